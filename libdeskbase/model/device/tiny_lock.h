#pragma once
// A one-byte lock for the short copies inside a model object (a status
// record, a text, a few flags): tens of thousands of objects each carry one,
// where a std::mutex would cost 40 bytes apiece. Not re-entrant; hold it only
// around copies, never around calls into other objects.
#include <atomic>
#include <cstdint>
#include <thread>

namespace deskbase {

class TinyLock {
public:
    TinyLock() = default;
    TinyLock(const TinyLock&) = delete;
    TinyLock& operator=(const TinyLock&) = delete;

    void lock() noexcept
    {
        for (unsigned spins = 0; m_locked.exchange(1, std::memory_order_acquire) != 0;) {
            // Wait on a plain load so that waiters do not fight over the line.
            while (m_locked.load(std::memory_order_relaxed) != 0) {
                if (++spins >= 64)
                    std::this_thread::yield();
            }
        }
    }
    bool try_lock() noexcept { return m_locked.exchange(1, std::memory_order_acquire) == 0; }
    void unlock() noexcept { m_locked.store(0, std::memory_order_release); }

private:
    std::atomic<uint8_t> m_locked{0};
};
static_assert(sizeof(TinyLock) == 1);

} // namespace deskbase
