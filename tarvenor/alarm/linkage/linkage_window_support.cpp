// The linkage windows' shared control helpers.
#include "tarvenor/alarm/linkage/linkage_window_support.h"

#include "controls/dialogs/dialog_results.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "tarvenor/fleet/pickers/dlg_dev_list.h"

#include <wx/app.h>
#include <wx/timectrl.h>

namespace linkage_support {

// Reads the snapshot limit from the settings, converts between time pickers and seconds of the
// day, and runs the modal vehicle picker.
int MaxSnapshotCount()
{
    return CStaticObject<CConfigPelquinINI>::GetInstance()->ReadIniInt(INI_ID_ALARM_MAX_CAPTURE_COUNT);
}

int SecondOfDay(const wxTimePickerCtrl* picker)
{
    int hour = 0, minute = 0, second = 0;
    if (picker)
        picker->GetTime(&hour, &minute, &second);
    return hour * 3600 + minute * 60 + second;
}

void ShowSecondOfDay(wxTimePickerCtrl* picker, int seconds)
{
    if (!picker || seconds < 0 || seconds >= 86400)
        return;
    // For example, 45296 becomes 12:34:56: 45296 / 3600 is 12, 754 % 60 is 34 and 45296 % 60 is
    // 56.
    picker->SetTime(seconds / 3600, seconds / 60 % 60, seconds % 60);
}

bool PickVehicles(std::vector<int>& vehicleIds)
{
    CDlgDevList chooser(wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
    chooser.SetCheckMode(true);
    if (RunModal(chooser) != IDOK)
        return false;
    // The caller's list is replaced only here, so a cancelled picker leaves it as it was.
    vehicleIds.assign(chooser.GetCheckedSet().begin(), chooser.GetCheckedSet().end());
    return true;
}

} // namespace linkage_support
