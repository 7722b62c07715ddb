// The links the device trees use, and the channel images they decide.
#include "tarvenor/fleet/tree/tree_links.h"

#include "libdeskbase/model/common_dev_img.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/vehicle/vehi_props.h"

#include <atomic>

namespace devtree {
namespace tree_links_detail {
// Atomic because the loader's thread reads the link while the main thread may replace it. This
// covers the pointer alone; the object's lifetime is up to whoever installs it.
std::atomic<IChannelStates*> g_channelStates{nullptr};
std::atomic<IRealListLink*> g_realList{nullptr};
} // namespace tree_links_detail
using namespace tree_links_detail;

void SetChannelStates(IChannelStates* states) { g_channelStates.store(states); }
IChannelStates* GetChannelStates() { return g_channelStates.load(); }
void SetRealListLink(IRealListLink* link) { g_realList.store(link); }
IRealListLink* GetRealListLink() { return g_realList.load(); }

int ChannelIcon(long vehicle, int channel)
{
    // Loaded once, so that removing the link during the call cannot turn the pointer null between
    // the test and the uses below.
    IChannelStates* states = GetChannelStates();
    if (!states)
        return COMMONDEVIMG_GetChnIcon(0, 0, 0);
    const int vehicleId = COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_ID);
    // The main stream is asked first, so when both streams are recorded its recorder flag picks
    // the image. Recording is settled before the preview test, hence a channel both recorded and
    // open shows as recorded.
    for (int stream : {1, 0}) {
        bool flag = false;
        if (states->IsRecording(vehicleId, channel, stream, flag))
            return COMMONDEVIMG_GetChnIcon(1, flag ? 1 : 0, 0);
    }
    if (states->IsOpen(vehicleId, channel, 1) || states->IsOpen(vehicleId, channel, 0))
        return COMMONDEVIMG_GetChnIcon(0, 0, 1);
    return COMMONDEVIMG_GetChnIcon(0, 0, 0);
}

} // namespace devtree
