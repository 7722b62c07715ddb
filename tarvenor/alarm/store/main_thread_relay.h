#pragma once
// Hands work from other threads to the main thread through the window
// layer's queue: at once when called on the main thread, else posted to a
// message target of its own and run when the main thread takes it.
#include "controls/window/target_registry.h"

#include <atomic>
#include <functional>

class CMainThreadRelay final : public wnd::IMessageTarget {
public:
    CMainThreadRelay() = default;
    // Unregisters: work still queued is dropped (main thread).
    ~CMainThreadRelay();
    CMainThreadRelay(const CMainThreadRelay&) = delete;
    CMainThreadRelay& operator=(const CMainThreadRelay&) = delete;

    // Registers the target once; main thread only (false elsewhere).
    bool Attach();
    bool IsAttached() const { return m_id.load() != wnd::kNoTarget; }

    // Runs the work now on the main thread, else queues it for the main
    // thread. False when it could not be queued (not attached, messaging
    // closed): the work is dropped.
    bool Run(std::function<void()> work);

private:
    LRESULT ReceiveMessage(uint32_t msg, WPARAM wParam, LPARAM lParam, wnd::MessagePayload& payload) override;
    void ReceiveHeldTimer(uint32_t) override {}

    std::atomic<wnd::TargetId> m_id{wnd::kNoTarget};
};
