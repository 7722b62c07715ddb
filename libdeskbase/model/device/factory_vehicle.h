#pragma once
// Makes vehicles (the device type argument is not used). A process-wide
// object built while the library loads.
#include "libdeskbase/deskbase_api.h"

class CVehicleBase;

class DESKBASE_API CFactoryVehicle {
public:
    CFactoryVehicle() = default;
    virtual ~CFactoryVehicle() = default;
    CFactoryVehicle(const CFactoryVehicle&) = delete;
    CFactoryVehicle& operator=(const CFactoryVehicle&) = delete;

    // A new vehicle owned by the caller; null when memory runs out.
    CVehicleBase* CreateObject(int devType);
};

namespace deskbase {
DESKBASE_API CFactoryVehicle& VehicleFactory();
} // namespace deskbase
