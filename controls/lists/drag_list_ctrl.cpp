// The hold-press list: timer 1 from the press, the message when it fires.
#include "controls/lists/drag_list_ctrl.h"

#include "controls/window/messaging.h"

CDragListCtrl::~CDragListCtrl() = default;

void CDragListCtrl::OnLeftButtonDown(wxMouseEvent& event)
{
    SetTimer(kHoldTimer, kHoldMs);
    CXListCtrl::OnLeftButtonDown(event);
}

void CDragListCtrl::OnLeftButtonUp(wxMouseEvent& event)
{
    // A release before the 300 ms are over cancels the hold, so a short click sends no message.
    KillTimer(kHoldTimer);
    CXListCtrl::OnLeftButtonUp(event);
}

void CDragListCtrl::OnTimerTick(uint32_t id)
{
    if (id == kHoldTimer) {
        // Stopped before the message goes out, so one press reports one hold at most.
        KillTimer(kHoldTimer);
        if (m_holdMessage != 0)
            wnd::Send(wnd::TargetOf(GetParent()), m_holdMessage, 0, 0);
    }
    CXListCtrl::OnTimerTick(id);
}
