// The main window's alarm handling window and alarm picture window: each
// made hidden on first use and kept (closing only hides them).
#include "tarvenor/alarm/deal/dlg_alarm_deal.h"
#include "tarvenor/alarm/picture/dlg_alarm_pic.h"
#include "tarvenor/fleet/event_pane/dlg_pane_event.h"
#include "tarvenor/shell/main_window/melbrant_dlg.h"

CDlgAlarmDeal* CMelbrantDlg::FindAlarmDeal() const { return static_cast<CDlgAlarmDeal*>(m_pAlarmDeal.get()); }

CDlgAlarmPic* CMelbrantDlg::FindAlarmPicDlg() const { return static_cast<CDlgAlarmPic*>(m_pAlarmPic.get()); }

// Null once the main window is closing, unless the alarm window was made before. If the event pane
// does not exist yet at creation, the window starts without pane and list, and OpenAlarmDeal hands
// them over later.
CDlgAlarmDeal* CMelbrantDlg::GetAlarmDeal()
{
    if (!m_pAlarmDeal && !IsClosing()) {
        auto* deal = new CDlgAlarmDeal(this);
        m_pAlarmDeal = deal;
        if (CDlgPaneEvent* events = GetPaneEvent()) {
            deal->SetEventPane(events);
            deal->SetAlarmList(events->GetAlarmList());
        }
    }
    return FindAlarmDeal();
}

CDlgAlarmPic* CMelbrantDlg::GetAlarmPicDlg()
{
    if (!m_pAlarmPic && !IsClosing())
        m_pAlarmPic = new CDlgAlarmPic(this);
    return FindAlarmPicDlg();
}

void CMelbrantDlg::OpenAlarmDeal(int row)
{
    CDlgAlarmDeal* deal = GetAlarmDeal();
    if (!deal)
        return;
    // Repeated on each open, since the event pane may have been missing when GetAlarmDeal made the
    // window.
    if (CDlgPaneEvent* events = GetPaneEvent()) {
        deal->SetEventPane(events);
        deal->SetAlarmList(events->GetAlarmList());
    }
    deal->SetAlarmIndex(row);
    // Centred only when hidden, so an open window stays where the operator put it.
    if (!deal->IsShown())
        deal->CentreOnParent();
    deal->Show(true);
    deal->Raise();
}

void CMelbrantDlg::ShowAlarmPicture(const _tagGPSVehicleAlarm& record)
{
    CDlgAlarmPic* pictures = GetAlarmPicDlg();
    // A record that arrives while the picture window is showing is not taken; the window keeps the
    // one it has.
    if (!pictures || pictures->IsShown())
        return;
    pictures->CentreOnParent();
    pictures->Show(true);
    pictures->ClearDownloadFlags();
    pictures->SetAlarmRecord(record);
}
