// The main window's video requests of the device tree: live video and the
// picture preview on the preview pane, cell titles, local recording, and
// the record page's device.
#include "tarvenor/app/main_window/melbrant_dlg.h"
#include "tarvenor/video/preview/dlg_pane_preview.h"
#include "tarvenor/video/records/search_page/dlg_rec_search.h"
#include "tarvenor/video/recording/video_record.h"

namespace {

int Value(const std::vector<long>& values, size_t index) { return static_cast<int>(values[index]); }

} // namespace

bool CMelbrantDlg::RequestVideo(const std::string& window, const std::vector<long>& values)
{
    // Live video (vehicle, channel or -1 for all, main-stream flag): the
    // preview pane's current page opens, every page closes.
    if ((window == "OpenDeviceVideo" || window == "CloseChannelAll") && values.size() == 3) {
        if (CDlgPanePreview* preview = GetPanePreview()) {
            if (window == "OpenDeviceVideo")
                preview->OpenDeviceVideo(Value(values, 0), Value(values, 1), Value(values, 2));
            else
                preview->CloseChannelAll(Value(values, 0), Value(values, 1), Value(values, 2));
        }
        return true;
    }
    // The vehicle's pictures in a cell of the current page (once), or closed on every page.
    if ((window == "OpenPicturePreview" || window == "ClosePicturePreview") && values.size() == 1) {
        if (CDlgPanePreview* preview = GetPanePreview()) {
            const int vehicleId = Value(values, 0);
            if (window == "ClosePicturePreview")
                preview->ClosePictureCell(vehicleId);
            else if (!preview->FindPictureCell(vehicleId, nullptr))
                preview->OpenPictureCell(vehicleId);
        }
        return true;
    }
    // A vehicle's channel was renamed (vehicle, channel): every page's cells
    // of it take the names once the model holds them, after the request's
    // own handler has finished.
    if (window == "RefreshVehicleTitles" && values.size() == 2) {
        CallAfter([this, vehicleId = Value(values, 0), channel = Value(values, 1)] {
            if (CDlgPanePreview* preview = GetPanePreview())
                preview->RefreshVehicleTitles(vehicleId, channel);
        });
        return true;
    }
    // The record page searches the vehicle's channel (-1 all) next.
    if (window == "SetSearchDevice" && values.size() == 2) {
        if (auto* records = dynamic_cast<CDlgRecSearch*>(GetRecSearch()))
            records->SetSearchDevice(Value(values, 0), Value(values, 1));
        return true;
    }
    // Local recording (vehicle, channel, main-stream flag[, alarm type]).
    if (window == "StartRecord" && values.size() == 4) {
        CVideoRecord* records = CVideoRecord::GetInstance();
        if (records->CheckRecordLimit())
            records->StartRecord(Value(values, 0), Value(values, 1), Value(values, 2), Value(values, 3));
        return true;
    }
    if (window == "StopRecord" && values.size() >= 2) {
        CVideoRecord::GetInstance()->StopRecord(Value(values, 0), Value(values, 1));
        return true;
    }
    return false;
}
