// The main window's side of the platform messaging: the window made on first
// use, incoming platform messages handed to the platform link, and the
// unread-message events into the event pane.
#include "tarvenor/app/main_window/melbrant_dlg.h"

#include "tarvenor/alarm/platform/chuan_platform_mgr.h"
#include "tarvenor/alarm/platform/dlg_chuan_platform.h"
#include "tarvenor/fleet/event_pane/dlg_pane_event.h"
#include "tarvenor/fleet/panes/event_info.h"
#include "tarvenor/app/application/tarvenor_app.h"

namespace {

// The event pane of the running main window takes the row; without one the
// row goes back to its pool.
void InsertChuanEvent(_tagEventInfo* event)
{
    CTarvenorApp* app = GetTarvenorApp();
    CMelbrantDlg* main = app ? app->GetMainWindow() : nullptr;
    if (CDlgPaneEvent* pane = main ? main->GetPaneEvent() : nullptr)
        pane->InsertEventRow(event, 0);
    else
        EventPool().Free(event);
}

} // namespace

CDlgChuanPlatform* CMelbrantDlg::FindChuanPlatform() const
{
    return static_cast<CDlgChuanPlatform*>(m_pChuanPlatform.get());
}

CDlgChuanPlatform* CMelbrantDlg::GetChuanPlatform()
{
    if (!m_pChuanPlatform && !IsClosing()) {
        auto* window = new CDlgChuanPlatform(this);
        m_pChuanPlatform = window;
        CChuanPlatformMgr::GetInstance()->SetEventSink(&InsertChuanEvent);
        window->EnsureInit();
    }
    return FindChuanPlatform();
}

void CMelbrantDlg::ShowChuanPlatform(int userId)
{
    CDlgChuanPlatform* window = GetChuanPlatform();
    if (!window)
        return;
    if (!window->IsShown()) {
        window->CentreOnParent();
        window->Show(true);
    }
    window->Raise();
    window->SelectUserItem(userId);
}

void CMelbrantDlg::OnPlatformUserState(const uint8_t* record, std::size_t size)
{
    ++m_platformUserStates;
    // The first message makes the window, hidden, so that it can be shown
    // in its conversation before the operator ever opens it.
    if (GetChuanPlatform())
        CChuanPlatformMgr::GetInstance()->OnPlatformMessage(record, size);
}
