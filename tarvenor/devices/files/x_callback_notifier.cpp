// Library events of the offline-file workers brought to the main thread.
#include "tarvenor/devices/files/x_callback_notifier.h"

#include "controls/window/messaging.h"

#include <cstdint>
#include <map>

namespace {

// Message target id -> worker; main thread only.
std::map<wnd::TargetId, xCallBackNotifierBase*>& NotifierRegistry()
{
    static std::map<wnd::TargetId, xCallBackNotifierBase*> registry;
    return registry;
}

} // namespace

xCallBackNotifierBase::xCallBackNotifierBase()
{
    // Off the main thread this gives null: the worker then has no registry entry and its user
    // value carries kNoTarget.
    m_window = xPUtil::CreateMsgWindow(&xCallBackNotifierBase::WindowProc);
    if (m_window)
        NotifierRegistry()[m_window->Id()] = this;
}

xCallBackNotifierBase::~xCallBackNotifierBase()
{
    DestroyMessageWindow();
}

void xCallBackNotifierBase::DestroyMessageWindow()
{
    if (!m_window)
        return;
    // The entry goes first because its key is read from m_window, which the reset below destroys.
    NotifierRegistry().erase(m_window->Id());
    m_window.reset();
}

void xCallBackNotifierBase::OnMessage(int, int) {}

void xCallBackNotifierBase::Stop() {}

int xCallBackNotifierBase::FinishAndNotify(bool notify)
{
    // Stop is virtual, so a derived worker has released its handle before m_onStopped runs.
    Stop();
    if (notify && m_onStopped)
        return m_onStopped(this);
    return 0;
}

void xCallBackNotifierBase::LibraryCallback(int message, int param, void* user)
{
    // The user value is an id packed into a pointer, never an address to follow. CallbackUser does
    // the opposite cast.
    const auto id = static_cast<wnd::TargetId>(reinterpret_cast<uintptr_t>(user));
    // Nothing is allocated: a failed post (worker gone) drops the event.
    wnd::Post(id, kLibraryEventMsg, static_cast<WPARAM>(message), static_cast<LPARAM>(param));
}

void* xCallBackNotifierBase::CallbackUser() const
{
    return reinterpret_cast<void*>(static_cast<uintptr_t>(MessageWindow()));
}

wnd::TargetId xCallBackNotifierBase::MessageWindow() const
{
    return m_window ? m_window->Id() : wnd::kNoTarget;
}

LRESULT xCallBackNotifierBase::WindowProc(wnd::TargetId window, uint32_t msg, WPARAM wParam, LPARAM lParam)
{
    if (msg != kLibraryEventMsg)
        return 0;
    auto& registry = NotifierRegistry();
    // The target knows only its id, so the registry leads back to the worker. An id without an
    // entry is answered with 0.
    auto found = registry.find(window);
    if (found == registry.end())
        return 0;
    // Narrowing back to int restores a negative value, such as -1, that the post widened.
    found->second->OnMessage(static_cast<int>(wParam), static_cast<int>(lParam));
    return 1;
}
