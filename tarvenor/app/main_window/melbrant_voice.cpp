// The main window's voice calls: the camera pane's voice page carries them
// out; the device tree, the prompts and the preview cells reach it here.
#include "base/log_writer.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrdev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/device/dev_props.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "tarvenor/app/main_window/melbrant_dlg.h"
#include "tarvenor/app/work_area/dlg_pane_cam.h"
#include "tarvenor/video/voice/sessions/voice_call_service.h"

// Calls are ignored until the started flag is set, and for device 0. Past that point the device is
// remembered and the request counted before the lookup, so a call to an unknown device still shows
// in both fields.
void CMelbrantDlg::StartVoipCall(int deviceId)
{
    if (!m_bStarted || deviceId == 0)
        return;
    m_lastVoipDevice = deviceId;
    ++m_voipCallRequests;
    if (!COMMONMGRDEV_FindDvsDeviceByID(deviceId)) {
        CLogWriter::Write(CLogWriter::GetInstance(), 2, "CMelbrantDlg voice call to unknown device %d", deviceId);
        return;
    }
    if (CDlgPaneCam* cam = GetPaneCam())
        cam->StartVoipCall(deviceId, mainmsg::kVoipCallMode, mainmsg::kVoipCallChannel);
}

// Without a camera pane there is no voice page to ask, and the answer is 1.
int CMelbrantDlg::ConfirmEndVoipCall()
{
    CDlgPaneCam* cam = GetPaneCam();
    return cam ? cam->ConfirmEndVoipCall() : 1;
}

// True means the request was recognised, even if no camera pane was there to carry it out.
bool CMelbrantDlg::RequestVoice(const std::string& window, const std::vector<long>& values)
{
    CDlgPaneCam* cam = GetPaneCam();
    // The mode and channel come from the request, so this goes straight to the pane and leaves
    // StartVoipCall's last device and counter unchanged.
    if (window == "StartVoipCall" && values.size() == 3) {
        if (cam)
            cam->StartVoipCall(static_cast<int32_t>(values[0]), static_cast<int>(values[1]), static_cast<int>(values[2]));
        return true;
    }
    if (window == "HangUpVoipCall" && !values.empty()) {
        if (cam)
            cam->HangUpVoipCall();
        return true;
    }
    if (window == "RequestCall" && !values.empty()) {
        // The call service of edition 5 calls the device's vehicle phone.
        const long device = COMMONMGRDEV_FindDvsDeviceByID(static_cast<int>(values[0]));
        // An unknown device still counts as a handled request.
        if (!device)
            return true;
        // A device without a vehicle is still called, with an empty phone text.
        const long vehicle = COMMONMGRVEHI_FindVechicleFromDevID(static_cast<int>(values[0]));
        const std::wstring phone = vehicle ? COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_TEXT_G) : std::wstring();
        CVoiceTalkBackZurv::GetInstance()->RequestCall(COMMONDEV_GetDevStr(device, DEV_STR_IDNO), phone, true);
        return true;
    }
    return false;
}
