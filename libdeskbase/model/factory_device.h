#pragma once
// Which class a new device gets: CDevDvs for device type 3, CDevVORU for
// every other value. A process-wide object built while the library loads.
#include "libdeskbase/deskbase_api.h"

class CDevBase;

class DESKBASE_API CFactoryDevice {
public:
    CFactoryDevice() = default;
    virtual ~CFactoryDevice() = default;
    CFactoryDevice(const CFactoryDevice&) = delete;
    CFactoryDevice& operator=(const CFactoryDevice&) = delete;

    // A new device owned by the caller (deleted through its virtual
    // destructor); null when memory runs out.
    CDevBase* CreateObject(int devType);
};

namespace deskbase {
DESKBASE_API CFactoryDevice& DeviceFactory();
} // namespace deskbase
