// Filling the running subscription from the model.
#include "tarvenor/fleet/push_data/running_subscription.h"

#include "libdeskbase/model/common_array.h"
#include "libdeskbase/model/common_mgrdev.h"
#include "libdeskbase/settings/library_objects.h"
#include "libdeskbase/settings/setting_table.h"
#include "tarvenor/fleet/push_data/vehicle_running.h"

#include <atomic>

namespace {

// Replaces the running subscription's device set with the devices the model returns for three
// fixed filters. The model's array serves for this one call: AddDevices reads the handles, then
// the array is released. Only a reload of 0 also reads the map-follow setting.
constexpr int kOnlineAndOffline = 0x11;
constexpr int kTypes123 = 0x111;
constexpr int kFeesPaidOrExpiring = 0x11;

std::atomic<bool> g_built{false};

} // namespace

int FillRunningSubscription(CVehicleRunning& running, int reload)
{
    if (reload == 0)
        running.SetMapFollow(CStaticObject<CConfigPelquinINI>::GetInstance()->ReadIniInt(INI_ID_IS_ENABLE_MAP_GROUP));
    long* devices = nullptr;
    int count = 0;
    COMMONMGRDEV_GetAllDevMap(&devices, count, kOnlineAndOffline, kTypes123, kFeesPaidOrExpiring);
    running.DelAllDevice();
    running.AddDevices(devices, count);
    LIBCOMMON_Release(devices);
    // Set once the devices are handed over and not set back here, so later reloads leave it true.
    g_built = true;
    return count;
}

bool IsRunningSubscriptionBuilt() { return g_built.load(); }
