// The main window's opening of the parameter configuration window.
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrdev.h"
#include "libdeskbase/model/device/dev_props.h"
#include "tarvenor/devices/params/dlg_paramer_conf.h"
#include "tarvenor/app/main_window/melbrant_dlg.h"

// Opens the parameter configuration window modally for a request that carries a device id and a
// page kind; another name or fewer than two values returns false.
bool CMelbrantDlg::RequestParamConf(const std::string& window, const std::vector<long>& values)
{
    if (window != "ShowParamConfModal" || values.size() < 2)
        return false;
    ShowParamConfModal(COMMONMGRDEV_FindDvsDeviceByID(static_cast<int>(values[0])), static_cast<int>(values[1]));
    return true;
}

void CMelbrantDlg::ShowParamConfModal(long device, int pageKind)
{
    // A device of 0 opens nothing, though RequestParamConf still answers true.
    if (!device)
        return;
    CDlgParamerConf dlg(this);
    dlg.SetDeviceId(COMMONDEV_GetDevInt(device, DEV_INT_ID));
    dlg.SetPageKind(pageKind);
    dlg.DoModal();
}
