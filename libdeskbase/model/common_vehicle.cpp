// Exported functions on vehicle handles: each refuses 0 and any handle that
// is not a live vehicle (device arguments likewise must be live devices),
// giving the empty value of its type, and forwards to one vehicle operation.
//
// The exports of the push path (status, position, extended data, device
// information, group) check and change the vehicle under the vehicle
// manager's main lock held shared: an update of the manager cannot delete
// the vehicle in between, while lists and searches, which hold it shared
// too, go on. Those that can change the vehicle's group then have the
// manager file it under its new group.
#include "libdeskbase/model/common_vehicle.h"

#include "libdeskbase/model/device/dev_base.h"
#include "libdeskbase/model/live_handles.h"
#include "libdeskbase/model/vehicle/vehicle_base.h"
#include "libdeskbase/model/managers/vehicle_mgr.h"
#include "libdeskbase/model/managers/vmgr_device.h"

#include <cstdlib>
#include <vector>

using deskbase::HandleOf;
using deskbase::LiveDevice;
using deskbase::LiveVehicle;

namespace {

// Converts a vehicle's device list into handles to those same devices; the devices are not cloned
// here.
void CopyOutDevices(const std::vector<CDevBase*>& devices, long** out, int& count)
{
    std::vector<long> handles;
    handles.reserve(devices.size());
    for (const CDevBase* d : devices)
        handles.push_back(HandleOf(d));
    deskbase::CopyOutArray(handles, out, count);
}

} // namespace

// A dead handle and a stored value of 0 look the same to the caller.
int COMMONVEHICLE_GetDevInt(long veh, int index)
{
    CVehicleBase* v = LiveVehicle(veh);
    return v ? v->GetDevInt(index) : 0;
}

std::wstring COMMONVEHICLE_GetDevStr(long veh, int index, long sub)
{
    CVehicleBase* v = LiveVehicle(veh);
    return v ? v->GetDevStr(index, sub) : std::wstring();
}

// Passes 0 as sub, so a text index that needs a device handle has to go through the other
// overload.
std::wstring COMMONVEHICLE_GetDevStr(long veh, int index) { return COMMONVEHICLE_GetDevStr(veh, index, 0L); }

long COMMONVEHICLE_GetDevInfo(long veh, int selector, int sub)
{
    CVehicleBase* v = LiveVehicle(veh);
    return v ? HandleOf(v->GetDevInfo(selector, sub)) : 0;
}

long COMMONVEHICLE_GetDevInfo(long veh, int selector) { return COMMONVEHICLE_GetDevInfo(veh, selector, 0); }

void COMMONVEHICLE_SetDevInfo(long veh, const _tagGPSDevInfo* rec)
{
    // Tested before the lock is taken, so a call without a record never waits for an update of the
    // manager.
    if (!rec)
        return;
    deskbase::WithVehicleManagerShared([&] {
        if (CVehicleBase* v = LiveVehicle(veh)) {
            // The order matters: FollowGroup files the vehicle by the group it has now, so the
            // record has to be applied first. Called the other way round, it would leave the
            // vehicle under its old group.
            v->SetDevInfo(rec);
            deskbase::VehicleManager().FollowGroup(v);
        }
    });
}

// Hands out the vehicle's own pointer and makes no copy, so do not keep it longer than the vehicle
// lives.
_tagGPSDevInfo* COMMONVEHICLE_GetDeviceInfo(long veh)
{
    CVehicleBase* v = LiveVehicle(veh);
    return v ? v->GetDeviceInfo() : nullptr;
}

// Same sequence as COMMONVEHICLE_SetDevInfo for the other record type: apply the record, then
// refile the vehicle, both in one shared section.
void COMMONVEHICLE_UpdateDevInfo(long veh, const _tagGPSDEVDevInfo* rec)
{
    if (!rec)
        return;
    deskbase::WithVehicleManagerShared([&] {
        if (CVehicleBase* v = LiveVehicle(veh)) {
            v->UpdateDevInfo(rec);
            deskbase::VehicleManager().FollowGroup(v);
        }
    });
}

void COMMONVEHICLE_SetVehiIDNO(long veh, const char* number)
{
    if (CVehicleBase* v = LiveVehicle(veh))
        v->SetVehiIDNO(number);
}

// Gives null rather than an empty string for a dead handle, so test the result before using it as
// text.
const char* COMMONVEHICLE_GetVehiIDNO(long veh)
{
    CVehicleBase* v = LiveVehicle(veh);
    return v ? v->GetVehiIDNO() : nullptr;
}

char* COMMONVEHICLE_GetVehicleIDNOForChar(long veh)
{
    CVehicleBase* v = LiveVehicle(veh);
    // The vehicle returns const text; the cast merely fits the exported signature. Treat the
    // characters as read-only.
    return v ? const_cast<char*>(v->GetVehicleIDNOForChar()) : nullptr;
}

void COMMONVEHICLE_SetOnline(long veh, int on)
{
    if (CVehicleBase* v = LiveVehicle(veh))
        v->SetOnline(on);
}

void COMMONVEHICLE_SetGroup(long veh, int groupId)
{
    deskbase::WithVehicleManagerShared([&] {
        if (CVehicleBase* v = LiveVehicle(veh)) {
            v->SetGroup(groupId);
            // Setting the number in the vehicle does not by itself move it in the manager; this
            // call does, and without it group lists could still show the vehicle in its former
            // place.
            deskbase::VehicleManager().FollowGroup(v);
        }
    });
}

void COMMONVEHICLE_SetProtocol(long veh, int value)
{
    // The value is narrowed to one char, so a number outside its range is changed on the way: 300
    // arrives as 44 with 8-bit chars.
    if (CVehicleBase* v = LiveVehicle(veh))
        v->SetProtocol(static_cast<char>(value));
}

void COMMONVEHICLE_SetAlarm(long veh, int on)
{
    if (CVehicleBase* v = LiveVehicle(veh))
        v->SetAlarm(on);
}

void COMMONVEHICLE_SetVehiState(long veh, int state)
{
    if (CVehicleBase* v = LiveVehicle(veh))
        v->SetVehiState(state);
}

void COMMONVEHICLE_SetIOStatusAlarm(long veh, int on)
{
    if (CVehicleBase* v = LiveVehicle(veh))
        v->SetIOStatusAlarm(on);
}

int COMMONVEHICLE_UpdateVehiRunning(long veh, const _GPSVehicleState* st, int flag)
{
    if (!st)
        return 0;
    // Declared outside the lambda to carry the answer out of the locked section. It starts at 0,
    // which is what a dead vehicle handle leaves in it.
    int result = 0;
    deskbase::WithVehicleManagerShared([&] {
        if (CVehicleBase* v = LiveVehicle(veh))
            result = v->UpdateVehiRunning(st, flag);
    });
    return result;
}

// Runs under the shared lock like the status update, but needs no FollowGroup because a position
// record does not set the group.
int COMMONVEHICLE_SetVehicleGPS(long veh, const _tagGPSVehicleGps* gps)
{
    if (!gps)
        return 0;
    int result = 0;
    deskbase::WithVehicleManagerShared([&] {
        if (CVehicleBase* v = LiveVehicle(veh))
            result = v->SetVehicleGPS(gps);
    });
    return result;
}

const _tagGPSVehicleGps* COMMONVEHICLE_GetVehicleGPS(long veh)
{
    CVehicleBase* v = LiveVehicle(veh);
    return v ? v->GetVehicleGPS() : nullptr;
}

const _GPSVehicleState* COMMONVEHICLE_GetVehiRunning(long veh)
{
    CVehicleBase* v = LiveVehicle(veh);
    return v ? v->GetVehiRunning() : nullptr;
}

_tagGPSTime COMMONVEHICLE_GetVehiTime(long veh)
{
    CVehicleBase* v = LiveVehicle(veh);
    // Time value 0 stands for a dead handle; the type has no null, so callers have to compare with
    // 0.
    return v ? v->GetVehiTime() : _tagGPSTime(0);
}

const _GPSVehicleState* COMMONVEHICLE_GetVehiInitialStatus(long veh)
{
    CVehicleBase* v = LiveVehicle(veh);
    return v ? v->GetVehiInitialStatus() : nullptr;
}

void COMMONVEHICLE_SetUpdateVehiRunning(long veh, int value)
{
    if (CVehicleBase* v = LiveVehicle(veh))
        v->SetUpdateVehiRunning(value);
}

void COMMONVEHICLE_SetVehiFixGPS(long veh, int a, int b, int c, int d)
{
    if (CVehicleBase* v = LiveVehicle(veh))
        v->SetVehiFixGPS(a, b, c, d);
}

void COMMONVEHICLE_SetGPSAddress(long veh, const std::wstring& t)
{
    if (CVehicleBase* v = LiveVehicle(veh))
        v->SetGPSAddress(t);
}

void COMMONVEHICLE_SetGPSCity(long veh, const std::wstring& t)
{
    if (CVehicleBase* v = LiveVehicle(veh))
        v->SetGPSCity(t);
}

void COMMONVEHICLE_SetParseAddressState(long veh, int s)
{
    if (CVehicleBase* v = LiveVehicle(veh))
        v->SetParseAddressState(s);
}

void COMMONVEHICLE_SetParseAddressSuc(long veh, int ok)
{
    if (CVehicleBase* v = LiveVehicle(veh))
        v->SetParseAddressSuc(ok);
}

// Longitude comes first. Both values are plain ints, so swapped arguments compile without a word;
// COMMONVEHICLE_IsParseAddressGpsSame uses the same order.
void COMMONVEHICLE_SetParseAddressGps(long veh, int lng, int lat)
{
    if (CVehicleBase* v = LiveVehicle(veh))
        v->SetParseAddressGps(lng, lat);
}

bool COMMONVEHICLE_IsParseAddressGpsSame(long veh, int lng, int lat)
{
    CVehicleBase* v = LiveVehicle(veh);
    // false is also the answer for a dead handle, so it does not prove that the coordinates
    // differ.
    return v ? v->IsParseAddressGpsSame(lng, lat) : false;
}

void COMMONVEHICLE_ParseCurGPS(long veh)
{
    if (CVehicleBase* v = LiveVehicle(veh))
        v->ParseCurGPS();
}

int COMMONVEHICLE_IsDiskAlarm(long veh, std::wstring& text)
{
    CVehicleBase* v = LiveVehicle(veh);
    return v ? v->IsDiskAlarm(text) : 0;
}

int COMMONVEHICLE_GetLostInfo(long veh, _tagGPSTime& last, int& seconds)
{
    CVehicleBase* v = LiveVehicle(veh);
    // When this gives 0 for a dead handle, last and seconds hold whatever the caller had in them,
    // so read the result first.
    return v ? v->GetLostInfo(last, seconds) : 0;
}

// Returns nothing, so a dead handle goes unreported. Preset state and days to values that can be
// recognised as unset.
void COMMONVEHICLE_GetConstsStatus(long veh, int& state, int& days)
{
    if (CVehicleBase* v = LiveVehicle(veh))
        v->GetConstsStatus(state, days);
}

void COMMONVEHICLE_SetEleDeclaration(long veh, const std::wstring& t)
{
    if (CVehicleBase* v = LiveVehicle(veh))
        v->SetEleDeclaration(t);
}

void COMMONVEHICLE_SetDriverNameEx(long veh, const std::wstring& t)
{
    if (CVehicleBase* v = LiveVehicle(veh))
        v->SetDriverNameEx(t);
}

void COMMONVEHICLE_SetDriverID(long veh, const std::wstring& t)
{
    if (CVehicleBase* v = LiveVehicle(veh))
        v->SetDriverID(t);
}

void COMMONVEHICLE_SetLicense(long veh, const std::wstring& t)
{
    if (CVehicleBase* v = LiveVehicle(veh))
        v->SetLicense(t);
}

void COMMONVEHICLE_SetOrgName(long veh, const std::wstring& t)
{
    if (CVehicleBase* v = LiveVehicle(veh))
        v->SetOrgName(t);
}

_tagGPSVehicleStateExDataAlarm COMMONVEHICLE_GetGPSVehicleStateExData(long veh)
{
    // The empty braces zero the record, so a dead handle gives defined contents instead of
    // leftover memory.
    _tagGPSVehicleStateExDataAlarm data{};
    if (CVehicleBase* v = LiveVehicle(veh))
        v->GetGPSVehicleStateExData(&data);
    return data;
}

void COMMONVEHICLE_SetGPSVehicleStateExData(long veh, _tagGPSVehicleStateExDataAlarm data)
{
    deskbase::WithVehicleManagerShared([&] {
        // data is this call's own copy and its address ends with the call, so the pointer serves
        // the vehicle for the length of SetGPSVehicleStateExData only.
        if (CVehicleBase* v = LiveVehicle(veh))
            v->SetGPSVehicleStateExData(&data);
    });
}

void COMMONVEHICLE_AddDevice(long veh, long dev)
{
    CVehicleBase* v = LiveVehicle(veh);
    CDevBase* d = LiveDevice(dev);
    // Both handles must be live. If either is not, nothing changes and the caller is not told.
    if (v && d)
        v->AddDevice(d);
}

void COMMONVEHICLE_DelDevice(long veh, long dev)
{
    CVehicleBase* v = LiveVehicle(veh);
    CDevBase* d = LiveDevice(dev);
    if (v && d)
        v->DelDevice(d);
}

void COMMONVEHICLE_ClearDevice(long veh)
{
    if (CVehicleBase* v = LiveVehicle(veh))
        v->ClearDevice();
}

// The vehicle takes the handles themselves; handles that are not live
// devices are left out (nobody could delete them).
void COMMONVEHICLE_SetUpDateDeviceList(long veh, long* devs, int n)
{
    CVehicleBase* v = LiveVehicle(veh);
    // Leaving here means no vehicle took the devices, so they remain the caller's to delete.
    if (!v)
        return;
    // Stays empty for null devs or n of 0 or less and is still handed over below, so such a call
    // gives the vehicle an empty list instead of leaving its devices alone. With {D1, dead, D2}
    // the vehicle gets {D1, D2}.
    std::vector<CDevBase*> list;
    if (devs && n > 0) {
        list.reserve(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            if (CDevBase* d = LiveDevice(devs[i]))
                list.push_back(d);
    }
    v->SetUpDateDeviceList(list);
}

// For a dead vehicle out and count are not set to an empty result; they keep their old values.
// Start them at null and 0, or a stale count may be taken for a new list.
void COMMONVEHICLE_GetDevList(long veh, long** out, int& count)
{
    if (CVehicleBase* v = LiveVehicle(veh))
        CopyOutDevices(v->GetDevList(), out, count);
}

void COMMONVEHICLE_GetDevTTS(long veh, long** out, int& count)
{
    if (CVehicleBase* v = LiveVehicle(veh))
        CopyOutDevices(v->GetDevTTS(), out, count);
}

// Allocates whenever out is not null, also for a vehicle without devices.
void COMMONMVEHICLE_GetAllDevIDNO(long veh, _tagGPSDeviceIDNO** out, int& count)
{
    if (CVehicleBase* v = LiveVehicle(veh))
        v->GetAllDevIDNO(out, count);
}

long COMMONVEHICLE_GetDevice(long veh, const char* number)
{
    CVehicleBase* v = LiveVehicle(veh);
    // && binds tighter than ?:, so both the vehicle and the number are tested before the lookup.
    return v && number ? HandleOf(v->GetDevice(number)) : 0;
}

char* COMMONVEHICLE_GetMainDevIDNO(long veh)
{
    CVehicleBase* v = LiveVehicle(veh);
    return v ? v->GetMainDevIDNO() : nullptr;
}

// dev is only compared with the listed devices; one that is not live is
// none of them.
long COMMONVEHICLE_GetOtherInTwoDev(long veh, long dev)
{
    CVehicleBase* v = LiveVehicle(veh);
    // LiveDevice turns a dead handle into null, so the vehicle never gets a stale address to
    // compare.
    return v ? HandleOf(v->GetOtherInTwoDev(LiveDevice(dev))) : 0;
}

bool COMMONVEHICLE_IsExistMoudleChn(long veh, unsigned int n)
{
    CVehicleBase* v = LiveVehicle(veh);
    return v ? v->IsExistMoudleChn(n) : false;
}

bool COMMONVEHICLE_IsExistMoudleIOIn(long veh, unsigned int n)
{
    CVehicleBase* v = LiveVehicle(veh);
    return v ? v->IsExistMoudleIOIn(n) : false;
}

bool COMMONVEHICLE_IsExistMoudleIOOut(long veh, unsigned int n)
{
    CVehicleBase* v = LiveVehicle(veh);
    return v ? v->IsExistMoudleIOOut(n) : false;
}

// reason is written by the vehicle alone. After a 0 for a dead handle it still holds the caller's
// value, so preset it if it is going to be shown.
int COMMONVEHICLE_IsEnableOpenVedio(long veh, int& reason)
{
    CVehicleBase* v = LiveVehicle(veh);
    return v ? v->IsEnableOpenVedio(reason) : 0;
}

int COMMONVEHICLE_IsEnableGPS(long /*veh*/, const _GPSVehicleState& /*st*/) { return 0; }

// Asks the manager only; the address is never followed here.
long COMMONVEHICLE_CheckVehiclePoint(long veh)
{
    // Handle 0 is settled here, so the manager is never asked about a null pointer.
    if (veh == 0)
        return 0;
    const auto* vehicle = reinterpret_cast<const CVehicleBase*>(veh);
    // The pointer travels back as a long, so the whole handle scheme needs a long at least as wide
    // as a pointer.
    return reinterpret_cast<long>(deskbase::VehicleManager().CheckVehiclePoint(vehicle));
}
