/*
 * Picks a new device's class from its type number, allocating without exceptions.
 */
#include "libdeskbase/model/factory_device.h"

#include "libdeskbase/model/dev_base.h"

#include <new>

CDevBase* CFactoryDevice::CreateObject(int devType)
{
    if (devType == DEV_TYPE_DVS)
        return new (std::nothrow) CDevDvs;
    return new (std::nothrow) CDevVORU;
}
