#pragma once
// What a device asks of its owning vehicle: the vehicle's name and its
// channel and input names, found by vehicle number through the vehicle
// manager (never through a stored vehicle address). The vehicle manager
// installs itself as the link while the library loads; until then every
// lookup finds no vehicle.
#include "libdeskbase/deskbase_api.h"

#include <string>

class IDevVehicleLink {
public:
    virtual ~IDevVehicleLink() = default;
    // Each answers false when no vehicle has the number `vehicleKey`.
    virtual bool GetVehicleName(const char* vehicleKey, std::wstring& name) = 0;
    // Channel and input counts of the vehicle's main device (its first device
    // flagged main, else its first device); false without a device.
    virtual bool GetMainDeviceCounts(const char* vehicleKey, int& chnCount, int& ioInCount) = 0;
    virtual bool GetChnName(const char* vehicleKey, int index, std::wstring& name) = 0;
    virtual bool GetIOInName(const char* vehicleKey, int index, std::wstring& name) = 0;
};

namespace deskbase {
// Null removes the link.
DESKBASE_API void SetDevVehicleLink(IDevVehicleLink* link);
DESKBASE_API IDevVehicleLink* GetDevVehicleLink();
} // namespace deskbase
