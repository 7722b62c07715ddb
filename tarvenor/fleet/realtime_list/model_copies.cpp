// Copies of running records under the model's locks.
#include "tarvenor/fleet/realtime_list/model_copies.h"

#include "libdeskbase/model/device/dev_base.h"
#include "libdeskbase/model/live_handles.h"
#include "libdeskbase/model/managers/vehicle_mgr.h"
#include "libdeskbase/model/vehicle/vehicle_base.h"

namespace fleet {

// Looks a handle up and copies its running record within one shared hold of the vehicle manager's
// lock, so the object found stays valid until the copy is done. A handle that is not live leaves
// out untouched and gives false.
bool CopyVehicleRunning(long vehicle, _GPSVehicleState& out)
{
    bool copied = false;
    deskbase::WithVehicleManagerShared([&] {
        if (CVehicleBase* v = deskbase::LiveVehicle(vehicle)) {
            v->CopyVehiRunning(out);
            copied = true;
        }
    });
    return copied;
}

bool CopyDeviceRunning(long device, _GPSVehicleState& out)
{
    bool copied = false;
    deskbase::WithVehicleManagerShared([&] {
        if (CDevBase* d = deskbase::LiveDevice(device)) {
            d->CopyVehiRunning(out);
            copied = true;
        }
    });
    return copied;
}

// The work has finished when this returns, so callers may capture their locals by reference.
void WithVehicles(const std::function<void()>& work) { deskbase::WithVehicleManagerShared(work); }

} // namespace fleet
