// Library start and stop, array release, the device, vehicle and group
// factories and the group exports. Handles are object addresses; every
// export checks with the live registry that its handle names a live object
// of the right kind.
#include "controls/base/language.h"
#include "libdeskbase/model/common_array.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/device/dev_base.h"
#include "libdeskbase/model/device/dev_group.h"
#include "libdeskbase/model/device/factory_device.h"
#include "libdeskbase/model/device/factory_vehicle.h"
#include "libdeskbase/model/live_handles.h"
#include "libdeskbase/model/vehicle/vehicle_base.h"

#include <cstdlib>
#include <new>

using deskbase::LiveGroup;

namespace {

// The delete exports are one operation: whatever live device, vehicle or
// group the handle names is destroyed (a vehicle takes its listed devices
// with it); anything else (0, a stale or foreign address) is left alone.
void DeleteModelObject(long handle)
{
    if (deskbase::IsLive(handle, deskbase::ObjKind::Device))
        delete reinterpret_cast<CDevBase*>(handle);
    else if (deskbase::IsLive(handle, deskbase::ObjKind::Vehicle))
        delete reinterpret_cast<CVehicleBase*>(handle);
    else if (deskbase::IsLive(handle, deskbase::ObjKind::Group))
        delete reinterpret_cast<CDevGroup*>(handle);
}

} // namespace

void LIBCOMMON_Initialize() {}

void LIBCOMMON_UnInitialize() { CLanguage::ReleaseInstance(); }

void LIBCOMMON_Release(void* p) { std::free(p); }

long COMMONFACTORYDEV_CreateObject(int devType)
{
    return reinterpret_cast<long>(deskbase::DeviceFactory().CreateObject(devType));
}

void COMMONFACTORYDEV_DeleteObject(long h) { DeleteModelObject(h); }

long COMMONFACTORYVEHI_CreateObject(int devType)
{
    return reinterpret_cast<long>(deskbase::VehicleFactory().CreateObject(devType));
}

void COMMONFACTORYVEHI_DeleteObject(long h) { DeleteModelObject(h); }

long COMMONFACTORYGROUP_CreateObject() { return reinterpret_cast<long>(new (std::nothrow) CDevGroup); }

void COMMONFACTORYGROUP_DeleteObject(long h) { DeleteModelObject(h); }

void COMMONGROUP_SetGroupInfo(long group, const _tagGPSDEVGroup* rec)
{
    if (CDevGroup* g = LiveGroup(group))
        g->SetGroupInfo(rec);
}

_tagGPSDEVGroup* COMMONGROUP_GetGroupInfo(long group)
{
    CDevGroup* g = LiveGroup(group);
    return g ? g->GetGroupInfo() : nullptr;
}

std::wstring COMMONGROUP_GetGroupName(long group)
{
    const CDevGroup* g = LiveGroup(group);
    return g ? g->GetGroupName() : std::wstring();
}

void COMMONGROUP_GetUTFGroupName(long group, char* out)
{
    if (const CDevGroup* g = LiveGroup(group))
        g->GetUTFGroupName(out);
}
