#pragma once
// The process-wide slot of one pane interface. The main thread sets it when
// the pane starts and clears it when the pane goes; any thread may read it.
// Readers get shared ownership, so a call that came in from a library or
// worker thread finishes on a live object even when the pane is cleared
// meanwhile: the pane's link object goes with its last reader.
#include <memory>
#include <mutex>
#include <utility>

template <class Pane>
class CPaneSlot {
public:
    std::shared_ptr<Pane> Get() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_pane;
    }

    void Set(std::shared_ptr<Pane> pane)
    {
        std::shared_ptr<Pane> old;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            old = std::exchange(m_pane, std::move(pane));
        }
        // old is released here, outside the lock: its destructor may take
        // the pane's own locks.
    }

private:
    mutable std::mutex m_lock;
    std::shared_ptr<Pane> m_pane;
};
