#pragma once
// Handles of the exports to objects and back: 0 or anything that is not a
// live object of the kind asked for gives null.
#include "libdeskbase/model/live_registry.h"

class CDevBase;
class CVehicleBase;
class CDevGroup;

namespace deskbase {

inline CDevBase* LiveDevice(long handle)
{
    return IsLive(handle, ObjKind::Device) ? reinterpret_cast<CDevBase*>(handle) : nullptr;
}

inline CVehicleBase* LiveVehicle(long handle)
{
    return IsLive(handle, ObjKind::Vehicle) ? reinterpret_cast<CVehicleBase*>(handle) : nullptr;
}

inline CDevGroup* LiveGroup(long handle)
{
    return IsLive(handle, ObjKind::Group) ? reinterpret_cast<CDevGroup*>(handle) : nullptr;
}

template <class T>
long HandleOf(const T* object)
{
    return reinterpret_cast<long>(object);
}

} // namespace deskbase
