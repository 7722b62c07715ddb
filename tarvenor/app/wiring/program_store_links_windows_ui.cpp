// The program's answers to the alarm store about the alarm handling window,
// the alarm picture window, the report page and a media-file alarm's picture.
#include "tarvenor/alarm/deal/dlg_alarm_deal.h"
#include "tarvenor/alarm/picture/dlg_alarm_pic.h"
#include "tarvenor/app/wiring/program_store_links.h"
#include "tarvenor/app/main_window/melbrant_dlg.h"

bool CProgramStoreLinks::GetAlarmDealWindow(wnd::TargetId& target, int& index)
{
    CDlgAlarmDeal* deal = m_main ? m_main->FindAlarmDeal() : nullptr;
    if (!deal)
        return false;
    target = deal->GetTargetId();
    index = deal->GetAlarmIndex();
    return true;
}

bool CProgramStoreLinks::IsAlarmPictureShown()
{
    CDlgAlarmPic* pictures = m_main ? m_main->FindAlarmPicDlg() : nullptr;
    return pictures && pictures->IsShown();
}

void CProgramStoreLinks::ShowAlarmPicture(const _tagGPSVehicleAlarm& record)
{
    if (m_main)
        m_main->ShowAlarmPicture(record);
}

void CProgramStoreLinks::ShowReportPage(const _tagGPSVehicleAlarm& record, int subType)
{
    if (m_main)
        m_main->ShowAlarmReport(record, subType);
}

void CProgramStoreLinks::DownloadAndShowPicture(const _tagGPSVehicleAlarm& record)
{
    if (m_main)
        m_main->DownloadAndShowPicture(record);
}
