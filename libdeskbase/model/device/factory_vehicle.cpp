#include "libdeskbase/model/device/factory_vehicle.h"

#include "libdeskbase/model/vehicle/vehicle_base.h"

#include <new>

// Every vehicle is a CVehicleBase; the device type plays no part.
CVehicleBase* CFactoryVehicle::CreateObject(int /*devType*/)
{
    return new (std::nothrow) CVehicleBase;
}
