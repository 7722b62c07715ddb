#pragma once
// Where a voice session's messages go: a target id and a message number,
// written on the main thread before a session starts and read by the media
// library's threads, which only post.
#include "controls/window/target_registry.h"

#include <atomic>
#include <cstdint>

class CVoiceNotify {
public:
    void Set(wnd::TargetId window, uint32_t message)
    {
        m_message.store(message, std::memory_order_relaxed);
        m_window.store(window, std::memory_order_release);
    }
    // Posts message(code, 0) to the window; nothing when none is set or it is gone.
    void Post(int code) const;

    wnd::TargetId Window() const { return m_window.load(std::memory_order_acquire); }
    uint32_t Message() const { return m_message.load(std::memory_order_relaxed); }

private:
    std::atomic<wnd::TargetId> m_window{wnd::kNoTarget};
    std::atomic<uint32_t> m_message{0};
};
