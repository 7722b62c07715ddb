#pragma once
// Which class a new device gets: CDevDvs for device type 3, CDevVORU for
// every other value. A process-wide object built while the library loads.
#include "libdeskbase/deskbase_api.h"

#include <memory>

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

// An owned device; the device's virtual destructor runs.
struct DeviceDeleter {
    void operator()(CDevBase* dev) const;
};
using DevicePtr = std::unique_ptr<CDevBase, DeviceDeleter>;

// The device copy of the vehicles and the device manager: a new device of
// the source's type with its relation record, online state and status
// record (taken as newer); nothing else. Null when the factory fails.
DESKBASE_API DevicePtr CopyDevice(CDevBase* src);
} // namespace deskbase
