// The main window's offline-task window, opened for the device the device
// pane names.
#include "tarvenor/app/main_window/melbrant_dlg.h"

#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrdev.h"
#include "tarvenor/devices/files/dlg_ofl_task.h"

// Opens the offline-task window modally for one device. False means the request names another
// window; with no values, no matching device or an empty device number it still returns true,
// since the request was recognised, but nothing opens.
bool CMelbrantDlg::RequestOfflineTask(const std::string& window, const std::vector<long>& values)
{
    if (window != "CDlgOflTask")
        return false;
    const long device = values.empty() ? 0 : COMMONMGRDEV_FindDvsDeviceByID(static_cast<int>(values[0]));
    const char* idno = device != 0 ? COMMONDEV_GetDevIDNOForChar(device) : nullptr;
    if (idno == nullptr || *idno == '\0')
        return true;
    CDlgOflTask dialog(this);
    dialog.SetDeviceIdno(idno);
    RunModal(dialog);
    return true;
}
