// Opening a vehicle's live video through the preview pane.
#include "tarvenor/video/preview/open_device_video.h"

namespace preview_open {

// Decides whether and where a vehicle's channels open, while the host does the asking, warning and
// opening. The checks run first and leave early; then come all channels, or one channel that tries
// a free cell before the focus cell. An unknown vehicle returns an empty result, not a refused
// one.
OpenResult OpenDeviceVideo(IOpenDeviceVideoHost& host, int vehicleId, int channel, int mainStreamFlag,
                           const VehicleFacts& vehicle, const OpenSettings& settings)
{
    OpenResult result;
    if (!vehicle.found)
        return result;
    if (!settings.previewPrivilege || vehicle.blocked) {
        if (vehicle.hasVideoDevice && vehicle.channelCount > 0 && !settings.previewPrivilege)
            host.WarnPrivilege();
        result.refused = true;
        return result;
    }
    if (!host.CheckVideoDeviceOnline(vehicleId)) {
        result.refused = true;
        return result;
    }
    if (channel == -1) {
        for (int chn = 0; chn < vehicle.channelCount; ++chn) {
            if (host.FindOpenChannel(vehicleId, chn, mainStreamFlag) > 0)
                continue;
            // The count so far is also the batch index: with channels 0 to 3 and channel 1 already
            // shown, channels 0, 2 and 3 pass 0, 1 and 2.
            if (host.OpenInFreeCell(vehicleId, chn, mainStreamFlag, result.opened))
                ++result.opened;
        }
        return result;
    }
    if (const int cell = host.FindOpenChannel(vehicleId, channel, mainStreamFlag); cell > 0) {
        host.ShowChannelShown(cell);
        return result;
    }
    if (host.OpenInFreeCell(vehicleId, channel, mainStreamFlag, -1)) {
        result.opened = 1;
        return result;
    }
    // The cover setting counts only while the prompt is off.
    if (settings.coverTip) {
        if (!host.AskCover())
            return result;
    } else if (!settings.cover) {
        return result;
    }
    host.OpenInFocusCell(vehicleId, channel, mainStreamFlag);
    result.opened = 1;
    return result;
}

} // namespace preview_open
