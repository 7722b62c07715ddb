#pragma once
// A replaceable handler that tests install in place of a default, read and
// replaced under its own lock.
#include <mutex>
#include <utility>

namespace wnd {

template <class Handler>
class HandlerSlot {
public:
    // Installs handler (an empty one restores the default); answers the one before.
    Handler Replace(Handler handler)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::swap(m_handler, handler);
        return handler;
    }
    // A copy, so that it runs outside the lock.
    Handler Current() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_handler;
    }

private:
    mutable std::mutex m_mutex;
    Handler m_handler;
};

} // namespace wnd
