// Exports of the vehicle and group manager: handle checks and copy-out
// around deskbase::VehicleManager(). Every handle returned is the manager's.
#include "libdeskbase/model/common_mgrvehi.h"

#include "base/status_records.h"
#include "libdeskbase/model/device/dev_base.h"
#include "libdeskbase/model/device/dev_group.h"
#include "libdeskbase/model/live_handles.h"
#include "libdeskbase/model/vehicle/vehicle_base.h"
#include "libdeskbase/model/managers/vehicle_mgr.h"
#include "libdeskbase/model/managers/vmgr_device.h"
#include "platform/code_page.h"

#include <vector>

using deskbase::HandleOf;
using deskbase::VehicleManager;

namespace {

// Turns manager objects into the long handles the exports hand out. Just the array is new; the
// handles still stand for the manager's own objects.
template <class T>
void CopyOutHandles(const std::vector<T*>& objects, long** out, int& count)
{
    std::vector<long> handles;
    handles.reserve(objects.size());
    for (const T* object : objects)
        handles.push_back(HandleOf(object));
    deskbase::CopyOutArray(handles, out, count);
}

// Caller handles that are live objects of the kind; the rest is dropped.
template <class T>
std::vector<T*> LiveObjects(const long* handles, int n, deskbase::ObjKind kind)
{
    // The order of the caller's array is kept and a handle given twice stays in twice. With
    // vehicles A and B and a group handle G, the input {A, G, B, A} asked for vehicles gives {A,
    // B, A}.
    std::vector<T*> list;
    if (!handles || n <= 0)
        return list;
    // Reached only with n above 0. A negative n cast to size_t would turn into a huge reservation.
    list.reserve(static_cast<size_t>(n));
    // IsLive gets the raw number before it is cast to a pointer, so a stale handle is dropped
    // without its address being followed here.
    for (int i = 0; i < n; ++i)
        if (deskbase::IsLive(handles[i], kind))
            list.push_back(reinterpret_cast<T*>(handles[i]));
    return list;
}

} // namespace

// Both arrays are filtered on their own, and the counts passed on are those of the filtered lists:
// five vehicle handles of which two are dead arrive as three. Null arrays or counts of 0 still
// lead to an update, with empty lists.
void COMMONMGRVEHI_UpdateVehiInfo(long* vehicles, int nVehicles, long* groups, int nGroups)
{
    const std::vector<CVehicleBase*> v = LiveObjects<CVehicleBase>(vehicles, nVehicles, deskbase::ObjKind::Vehicle);
    const std::vector<CDevGroup*> g = LiveObjects<CDevGroup>(groups, nGroups, deskbase::ObjKind::Group);
    // The two pointer arrays belong to v and g and are gone when this function returns, so the
    // manager can use them during the call only.
    VehicleManager().UpdateVehiInfo(v.data(), static_cast<int>(v.size()), g.data(), static_cast<int>(g.size()));
}

// A result of 0 leaves out and count as the caller had them, so check the result before reading
// either.
int COMMONMGRVEHI_GetChangeInfo(_tagChangeInfo_S** out, int& count)
{
    std::vector<_tagChangeInfo_S> records;
    if (!VehicleManager().GetChangeInfo(records))
        return 0;
    deskbase::CopyOutArray(records, out, count);
    return 1;
}

long COMMONMGRVEHI_FindDvsDeviceByID(int vehicleId) { return HandleOf(VehicleManager().FindDvsDeviceByID(vehicleId)); }

// A null number is answered with 0 here and does not reach the manager. The other lookups by char
// text do the same.
long COMMONMGRVEHI_FindDvsDeviceByIDNO(const char* vehicleNumber)
{
    return vehicleNumber ? HandleOf(VehicleManager().FindDvsDeviceByIDNO(vehicleNumber)) : 0;
}

long COMMONMGRVEHI_FindDevByName(const std::wstring& name) { return HandleOf(VehicleManager().FindDevByName(name)); }

long COMMONMGRVEHI_FindDevByNameAndPlate(const std::wstring& text)
{
    return HandleOf(VehicleManager().FindDevByNameAndPlate(text));
}

long COMMONMGRVEHI_FindVehicleFromDev(const char* deviceNumber)
{
    return deviceNumber ? HandleOf(VehicleManager().FindVehicleFromDev(deviceNumber)) : 0;
}

// Takes a device id, not a vehicle id. COMMON_FormatCostsStatus uses it to get from a device to
// its vehicle and casts the result back to CVehicleBase*.
long COMMONMGRVEHI_FindVechicleFromDevID(const int& deviceId)
{
    return HandleOf(VehicleManager().FindVechicleFromDevID(deviceId));
}

long COMMONMGRVEHI_FindDevByVehicleIDNO(const char* vehicleNumber)
{
    return vehicleNumber ? HandleOf(VehicleManager().FindDevByVehicleIDNO(vehicleNumber)) : 0;
}

long COMMONMGRVEHI_FindDevByVehicleID(int vehicleId) { return HandleOf(VehicleManager().FindDevByVehicleID(vehicleId)); }

long COMMONMGRVEHI_FindDvsGroupByID(int groupId) { return HandleOf(VehicleManager().FindDvsGroupByID(groupId)); }

long COMMONMGRVEHI_FindCompanyGroupByID(int groupId) { return HandleOf(VehicleManager().FindCompanyGroupByID(groupId)); }

int COMMONMGRVEHI_CheckGroupID(int groupId) { return VehicleManager().CheckGroupID(groupId); }

// The result is count as it stands after the copy-out, not the value the caller passed in.
int COMMONMGRVEHI_GetGroup(long** out, int& count)
{
    CopyOutHandles(VehicleManager().GetGroup(), out, count);
    return count;
}

// On entry count is the most wanted (0 or less: all).
int COMMONMGRVEHI_GetAllDevMap(long** out, int& count, int online, int devType, int arrears)
{
    // count is used twice: the manager reads it as the limit while the arguments are evaluated,
    // then the copy-out overwrites it. With 10 on entry and 3 matches it comes back as 3, so a
    // caller that reuses the variable must set it again or the next call is limited to 3.
    CopyOutHandles(VehicleManager().GetAllDevMap(count, online, devType, arrears), out, count);
    return count;
}

void COMMONMGRVEHI_SearchDevice(const std::wstring& text, long** out, int& count)
{
    // count goes into the search as well as out of it, so it must hold a meaningful value before
    // the call, as for COMMONMGRVEHI_GetAllDevMap.
    CopyOutHandles(VehicleManager().SearchDevice(text, count), out, count);
}

void COMMONMGRVEHI_SearchDevice(const std::wstring& a, const std::wstring& b, const std::wstring& c,
                                const std::wstring& d, const std::wstring& e, long** out, int& count)
{
    CopyOutHandles(VehicleManager().SearchDevice(a, b, c, d, e, count), out, count);
}

// count is not passed to the manager, so its value on entry sets no limit, unlike in the searches.
void COMMONMGRVEHI_GetGroupDev(int groupId, long** out, int& count, int online, int devType, int arrears)
{
    CopyOutHandles(VehicleManager().GetGroupDev(groupId, online, devType, arrears), out, count);
}

void COMMONMGRVEHI_GetGroupAllDev(int groupId, long** out, int& count, int online, int devType, int arrears)
{
    CopyOutHandles(VehicleManager().GetGroupAllDev(groupId, online, devType, arrears), out, count);
}

// Gives whole records rather than handles, so the manager's list goes to the copy-out without a
// conversion.
void COMMONMGRVEHI_GetAllDev(_tagGPSDeviceIDNO** out, int& count)
{
    deskbase::CopyOutArray(VehicleManager().GetAllDev(), out, count);
}

int COMMONMGRVEHI_GetCount(int kind) { return VehicleManager().GetCount(kind); }

// Told apart from the other overload by the number of arguments alone, with the group id first.
int COMMONMGRVEHI_GetCount(int groupId, int kind) { return VehicleManager().GetCount(groupId, kind); }

void COMMONMGRVEHI_GetStaticsInfoEx(int& a, int& b, int& c, int& d, int& e, int& f)
{
    VehicleManager().GetStaticsInfoEx(a, b, c, d, e, f);
}

// The same figures as COMMONMGRVEHI_GetStaticsInfoEx; the last two land in locals and are dropped.
void COMMONMGRVEHI_GetStaticsInfo(int& a, int& b, int& c, int& d)
{
    int e = 0;
    int f = 0;
    VehicleManager().GetStaticsInfoEx(a, b, c, d, e, f);
}

int COMMONMGRVEHI_UpdateVehiRunningByDevIDNO(const _GPSVehicleState* st, const _tagGPSVehicleGps* gps)
{
    // st must be checked because it is dereferenced to form the reference; gps stays a pointer, so
    // null can pass through.
    return st ? VehicleManager().UpdateRunningByDevIDNO(*st, gps) : 0;
}
