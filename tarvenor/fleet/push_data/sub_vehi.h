#pragma once
// The common shape of a pushed subscription that reports to a window: the
// window's target id and message, the library handle, and the operations a
// subscription overrides. The base's Open, Close and SetDevices do nothing.
#include "controls/window/message_payload.h"
#include "controls/window/target_registry.h"

#include <atomic>
#include <cstdint>

class CSubVehi {
public:
    CSubVehi() = default;
    virtual ~CSubVehi() = default;
    CSubVehi(const CSubVehi&) = delete;
    CSubVehi& operator=(const CSubVehi&) = delete;

    // Main thread, before Open.
    virtual void SetNotify(wnd::TargetId window, uint32_t message);
    virtual void Open() {}
    virtual void Close() {}
    // count device id texts of 32 bytes each.
    virtual void SetDevices(const char* /*ids*/, int /*count*/) {}
    // Posts the notify message to the notify window (any thread). False when
    // the window is gone: the payload then stays with the caller.
    virtual bool Post(WPARAM wParam, wnd::MessagePayload&& payload);

    wnd::TargetId GetNotifyWindow() const { return m_notifyWindow.load(); }
    uint32_t GetNotifyMessage() const { return m_notifyMessage.load(); }

protected:
    // Read by the library's thread while the main thread may set them.
    std::atomic<wnd::TargetId> m_notifyWindow{wnd::kNoTarget};
    std::atomic<uint32_t> m_notifyMessage{0};
    void* m_handle = nullptr; // the library's subscription; null while closed
};
