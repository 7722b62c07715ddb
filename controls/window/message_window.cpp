/*
 * Gives a window numbered messages and timers on the main thread. Construction registers the
 * object under a target id; messages then arrive through ReceiveMessage and run the handler bound
 * in m_handlers. Timer ticks go through Tick, which may hand them over to be held, and end in
 * DeliverTick. Detaching clears the id first, and that cleared id is what later ticks and SetTimer
 * calls test.
 */
#include "controls/window/message_window.h"

#include "controls/window/main_thread.h"
#include "controls/window/message_queue.h"

#include <wx/app.h>
#include <wx/window.h>

namespace wnd {

CMessageWindow::CMessageWindow(wxWindow* self)
    : m_self(self), m_id(kNoTarget), m_timers([this](uint32_t id) { Tick(id); })
{
    WND_ASSERT_MAIN_THREAD();
    m_id = RegisterTarget(this);
}

CMessageWindow::~CMessageWindow()
{
    DetachMessages();
}

void CMessageWindow::DetachMessages()
{
    WND_ASSERT_MAIN_THREAD();
    // The exchange makes a second call harmless: after Destroy() has detached, the destructor
    // reads kNoTarget here and does not unregister again.
    const TargetId id = m_id.exchange(kNoTarget);
    if (id != kNoTarget)
        UnregisterTarget(id);
    m_timers.KillAll();
    m_timerCallbacks.clear();
}

void CMessageWindow::OnMessage(uint32_t msg, MessageHandler handler)
{
    if (!WND_ON_MAIN_THREAD())
        return;
    if (handler)
        m_handlers[msg] = std::move(handler);
    else
        m_handlers.erase(msg);
}

bool CMessageWindow::SetTimer(uint32_t id, uint32_t ms, std::function<void()> onTick)
{
    if (!WND_ON_MAIN_THREAD() || m_id == kNoTarget)
        return false;
    if (!m_timers.Set(id, ms))
        return false;
    // Reached only once the timer has started, so a failed restart keeps the earlier callback.
    // Setting an id without a callback drops the old one, and its ticks go to OnTimerTick again.
    if (onTick)
        m_timerCallbacks[id] = std::move(onTick);
    else
        m_timerCallbacks.erase(id);
    return true;
}

bool CMessageWindow::KillTimer(uint32_t id)
{
    if (!WND_ON_MAIN_THREAD())
        return false;
    m_timerCallbacks.erase(id);
    return m_timers.Kill(id);
}

bool CMessageWindow::IsTimerRunning(uint32_t id) const
{
    return m_timers.IsRunning(id);
}

LRESULT CMessageWindow::HandleMessage(uint32_t msg, WPARAM wParam, LPARAM lParam, MessagePayload& payload)
{
    if (!WND_ON_MAIN_THREAD())
        return 0;
    auto it = m_handlers.find(msg);
    if (it == m_handlers.end())
        return 0;
    // Copied: the handler may rebind its message or destroy the window.
    MessageHandler handler = it->second;
    return handler(wParam, lParam, payload);
}

void CMessageWindow::OnTimerTick(uint32_t) {}

LRESULT CMessageWindow::ReceiveMessage(uint32_t msg, WPARAM wParam, LPARAM lParam, MessagePayload& payload)
{
    return HandleMessage(msg, wParam, lParam, payload);
}

void CMessageWindow::ReceiveHeldTimer(uint32_t timerId)
{
    // Killed (or the window detached) since the tick was held: nothing.
    if (AcceptsMessages() && m_timers.IsRunning(timerId))
        DeliverTick(timerId);
}

bool CMessageWindow::AcceptsMessages() const
{
    if (m_id == kNoTarget)
        return false;
    if (!m_self)
        return true;
    if (m_self->IsBeingDeleted())
        return false;
    // A top-level window stays on the application's pending list between Destroy() and its actual
    // deletion; this test covers that interval.
    return !(wxTheApp && wxTheApp->IsScheduledForDestruction(m_self));
}

void CMessageWindow::Tick(uint32_t id)
{
    const TargetId target = m_id;
    if (target == kNoTarget || !AcceptsMessages())
        return;
    // True means the tick was taken over and must not run now as well; a held tick comes back
    // through ReceiveHeldTimer.
    if (detail::HoldTimerTick(target, id))
        return;
    DeliverTick(id);
}

void CMessageWindow::DeliverTick(uint32_t id)
{
    auto it = m_timerCallbacks.find(id);
    if (it != m_timerCallbacks.end()) {
        std::function<void()> callback = it->second; // may kill its timer
        callback();
    } else {
        OnTimerTick(id);
    }
}

CMessageWindow* FindMessageWindow(TargetId id)
{
    // The cast of a null pointer is null, so an unknown id and a target of another class both give
    // nullptr.
    return dynamic_cast<CMessageWindow*>(FindTarget(id));
}

TargetId TargetOf(const wxWindow* window)
{
    auto* messageWindow = dynamic_cast<const CMessageWindow*>(window);
    return messageWindow ? messageWindow->GetTargetId() : kNoTarget;
}

} // namespace wnd
