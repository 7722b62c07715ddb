#pragma once
// The window side of the message layer: a mixin for a wxWindow subclass
// (wxDialog, wxPanel, wxControl...) that takes messages and timers.
//
// Which to use:
//   - wx events for the window's own input and painting: mouse, keys, focus,
//     size, paint, and the clicks of its own child controls (wxEVT_BUTTON...).
//   - numbered messages (OnMessage, Post/Send in messaging.h) for whatever
//     other windows, libraries and threads tell it: a control telling its
//     parent (0x501, 0x511, 3000..3004), library callbacks, worker results,
//     timers with the system's ids.
// So every window that receives numbered messages is a message window, pages
// and child panels too; a control that tells its parent sends to
// TargetOf(GetParent()), and a post or send that finds no target is reported
// (unreached_target.h), never silent.
//
//   class CMyDlg : public wxDialog, public wnd::CMessageWindow {
//   public:
//       CMyDlg(wxWindow* parent) : wxDialog(parent, ...), CMessageWindow(this)
//       {
//           OnMessage(WM_MY_CLOSE, [this](WPARAM, LPARAM, wnd::MessagePayload&) {
//               Close(); return LRESULT(0); });
//           SetTimer(1, 500);
//       }
//       void OnTimerTick(uint32_t id) override;
//   };
//
// List the wx class before the mixin and pass `this`. The window gets its
// TargetId at construction and loses it at DetachMessages() or destruction,
// whichever comes first; from then on Post to it fails, queued messages are
// dropped (payloads released), waiting Sends are cancelled and timers stop.
// A top-level window's Destroy() only schedules its deletion: derive from
// CMessageWindowT<wxDialog> (below), or call DetachMessages() in your own
// Destroy(), so that the window stops taking messages at once. Messages are
// never delivered to a window that is being deleted in any case.
//
// Unhandled messages return 0 and their payloads are released.
// Every member is for the main thread only, except GetTargetId().
#include "controls/window/message_payload.h"
#include "controls/window/target_registry.h"
#include "controls/window/window_timers.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <unordered_map>

class wxWindow;

namespace wnd {

using MessageHandler = std::function<LRESULT(WPARAM wParam, LPARAM lParam, MessagePayload& payload)>;

class CMessageWindow : public IMessageTarget {
public:
    explicit CMessageWindow(wxWindow* self);
    virtual ~CMessageWindow();
    CMessageWindow(const CMessageWindow&) = delete;
    CMessageWindow& operator=(const CMessageWindow&) = delete;

    // The id to post to; kNoTarget once detached. Any thread.
    TargetId GetTargetId() const { return m_id; }
    wxWindow* GetMessageWindow() const { return m_self; }

    // Binds (or replaces; an empty handler removes) the handler of a message.
    void OnMessage(uint32_t msg, MessageHandler handler);

    // Timers by id: a tick calls OnTimerTick(id), or the callback given to
    // SetTimer for that id. Setting a running id restarts it with the new
    // period. False off the main thread or once detached.
    bool SetTimer(uint32_t id, uint32_t ms, std::function<void()> onTick = {});
    bool KillTimer(uint32_t id);
    bool IsTimerRunning(uint32_t id) const;

    // Stops messages and timers now (idempotent; the destructor calls it).
    void DetachMessages();

    // Calls the handler of msg directly (main thread; the same as Send to
    // GetTargetId() there). 0 when none is bound.
    LRESULT HandleMessage(uint32_t msg, WPARAM wParam, LPARAM lParam, MessagePayload& payload);

protected:
    virtual void OnTimerTick(uint32_t id);

private:
    LRESULT ReceiveMessage(uint32_t msg, WPARAM wParam, LPARAM lParam, MessagePayload& payload) override;
    void ReceiveHeldTimer(uint32_t timerId) override;
    bool AcceptsMessages() const override;
    void Tick(uint32_t id);
    void DeliverTick(uint32_t id);

    wxWindow* m_self;
    std::atomic<TargetId> m_id;
    std::unordered_map<uint32_t, MessageHandler> m_handlers;
    std::unordered_map<uint32_t, std::function<void()>> m_timerCallbacks;
    CWindowTimers m_timers;
};

// The window that a target id names (main thread), or nullptr.
CMessageWindow* FindMessageWindow(TargetId id);

// The id of a window if it is a CMessageWindow (kNoTarget otherwise), e.g.
// Send(TargetOf(GetParent()), 0x501, ...). Main thread.
TargetId TargetOf(const wxWindow* window);

// A wx window class with the mixin whose Destroy() detaches at once:
//   class CMyDlg : public wnd::CMessageWindowT<wxDialog> { ... };
// Its constructors are those of Base (two-step creation works too).
template <class Base>
class CMessageWindowT : public Base, public CMessageWindow {
public:
    template <class... Args>
    explicit CMessageWindowT(Args&&... args)
        : Base(std::forward<Args>(args)...), CMessageWindow(this)
    {
    }
    bool Destroy() override
    {
        DetachMessages();
        return Base::Destroy();
    }
};

} // namespace wnd
