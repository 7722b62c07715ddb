// The main window's part in the basic-data reminders: the reminder window,
// made on first use and kept when closed, opened by command 33347 and at
// the end of the start-up on a provincial-standard server.
#include "tarvenor/app/main_window/melbrant_dlg.h"

#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/static_object.h"
#include "libdeskbase/settings/svr_ver.h"
#include "tarvenor/alarm/expiry/chuan_tip_rules.h"
#include "tarvenor/alarm/expiry/dlg_chuan_tip.h"
#include "tarvenor/shell/services/child_windows.h"
#include "tarvenor/shell/work_area/work_area_state.h"

CDlgChuanTip* CMelbrantDlg::GetChuanTip() const
{
    return dynamic_cast<CDlgChuanTip*>(wxWindow::FindWindowById(CDlgChuanTip::kTemplateId, this));
}

wxWindow* CMelbrantDlg::GetChuanTipDlg() const { return GetChuanTip(); }

CDlgChuanTip* CMelbrantDlg::ShowChuanTip()
{
    CDlgChuanTip* window = GetChuanTip();
    if (!window)
        window = new CDlgChuanTip(this);
    main_children::ShowDialogForeground(window, true);
    return window;
}

void CMelbrantDlg::OpenChuanTipAfterLogin()
{
    const bool provincial =
        CStaticObject<CConfigPelquinINI>::GetInstance()->ReadIniInt(INI_ID_CHUAN_STANDARD) != 0;
    if (chuan_tip_rules::OpensAfterLogin(CStaticObject<CSvrVer>::GetInstance()->IsSvrVerV7(), provincial,
                                         work_area_state::ServerLevel()))
        ShowChuanTip();
}
