// The model's answers for polling.
#include "tarvenor/video/polling/polling_vehicles.h"

#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/vehicle/vehi_props.h"

namespace polling {

// Looks the vehicle up afresh in the model on each call and reads its properties as integers; an
// id the model does not find (handle 0) is not eligible and has zero channels.
bool CModelPollingVehicles::IsEligible(int vehicleId) const
{
    const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(vehicleId);
    return vehicle != 0 && COMMONVEHICLE_GetDevInt(vehicle, kVehicleOnline) != 0 &&
           COMMONVEHICLE_GetDevInt(vehicle, kVehiclePollable) != 0;
}

int CModelPollingVehicles::GetChannelCount(int vehicleId) const
{
    const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(vehicleId);
    return vehicle != 0 ? COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_CHN_COUNT) : 0;
}

} // namespace polling
