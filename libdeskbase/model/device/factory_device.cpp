/*
 * Chooses the class of a new device by its type and builds device copies that take over the
 * source's relation record.
 */
#include "libdeskbase/model/device/factory_device.h"

#include "libdeskbase/model/device/dev_base.h"

#include <new>

CDevBase* CFactoryDevice::CreateObject(int devType)
{
    if (devType == DEV_TYPE_DVS)
        return new (std::nothrow) CDevDvs;
    return new (std::nothrow) CDevVORU;
}

namespace deskbase {

void DeviceDeleter::operator()(CDevBase* dev) const { delete dev; }

DevicePtr CopyDevice(CDevBase* src)
{
    if (!src)
        return nullptr;
    DevicePtr dev(DeviceFactory().CreateObject(src->GetDevType()));
    if (!dev)
        return nullptr;
    dev->ShareRelationOf(*src);
    dev->SetOnline(src->GetOnline());
    _GPSVehicleState running{};
    src->CopyVehiRunning(running);
    // A new device has had no record yet, so this one is taken whatever its time.
    dev->UpdateVehiRunning(&running, 1);
    return dev;
}

} // namespace deskbase
