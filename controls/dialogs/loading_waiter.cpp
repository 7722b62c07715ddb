/*
 * Opens loading windows on the main thread and hands each the same event, which Signal later sets.
 */
#include "controls/dialogs/loading_waiter.h"

#include "controls/dialogs/dlg_loading.h"
#include "controls/dialogs/loading_event.h"
#include "controls/window/main_thread.h"

#include <wx/app.h>

namespace {

void OpenLoadingWindow(std::shared_ptr<CLoadingEvent> event, uint32_t ms)
{
    auto* dialog = new CDlgLoading(nullptr);
    dialog->SetWaitEvent(std::move(event), ms);
    dialog->SetDestroyOnClose(true);
    dialog->ShowCentered(nullptr);
}

} // namespace

CLoadingWaiter::CLoadingWaiter() : m_event(std::make_shared<CLoadingEvent>()) {}

CLoadingWaiter::~CLoadingWaiter() = default;

bool CLoadingWaiter::Show()
{
    if (!wxTheApp)
        return false;
    if (wnd::IsMainThread()) {
        OpenLoadingWindow(m_event, m_timeoutMs);
        return true;
    }
    // The lambda copies the shared event and the time-out rather than capturing this, so the
    // waiter may be gone when the main thread runs it.
    wxTheApp->CallAfter([event = m_event, ms = m_timeoutMs] { OpenLoadingWindow(event, ms); });
    return true;
}

void CLoadingWaiter::Signal()
{
    m_event->Set();
}
