// The IDNO of a vehicle's main device.
#include "tarvenor/devices/files/main_device_idno.h"

#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/vehicle/vehi_props.h"

// Goes from the vehicle to its main device and on to the IDNO; a zero at either step gives null.
const char* MainDeviceIdno(long vehicle)
{
    const long device = vehicle != 0 ? COMMONVEHICLE_GetDevInfo(vehicle, VEHI_DEV_MAIN) : 0;
    return device != 0 ? COMMONDEV_GetDevIDNOForChar(device) : nullptr;
}
