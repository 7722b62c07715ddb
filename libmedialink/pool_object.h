#pragma once
// Base of the network objects that sessions create and never delete
// themselves: the library's sweep deletes one once no session refers to it
// (reference count 0) and the socket pool has let it go (released flag set).
#include <atomic>
#include <cstdint>

class CPoolObject {
public:
    virtual ~CPoolObject() = default;

    bool IsDeletable() const { return m_refCount.load() == 0 && m_released.load() != 0; }

protected:
    std::atomic<int32_t> m_refCount{0}; // 1 while a session owns the object
    std::atomic<int32_t> m_released{1}; // 1 until callbacks are registered, 1 again once the pool freed it
};
