// Opens the channel motion-detection window.
#include "tarvenor/devices/settings/motion_config_opener.h"

#include "platform/code_page.h"
#include "tarvenor/devices/settings/dlg_dev_chn_motion_detect_config.h"
#include "tarvenor/video/snapshots/down_snapshot.h"

#include <memory>

// Sets up a snapshot download for one vehicle channel, converting the target path from UTF-8 to
// wide text, and hands its ownership to the dialog before the modal run, so the call returns only
// after the dialog ends.
void OpenMotionDetectConfig(wxWindow* parent, int vehicleId, int channel, const std::string& snapshotPath)
{
    auto snapshot = std::make_unique<CDownSnapshot>();
    snapshot->SetTarget(platform::Utf8ToWide(snapshotPath));
    snapshot->SetChannel(vehicleId, channel);
    CDlgDevChnMotionDetectConfig dialog(parent);
    dialog.SetVehicleId(vehicleId);
    dialog.SetChannel(channel);
    dialog.SetLaunchParam(std::move(snapshot));
    RunModal(dialog);
}
