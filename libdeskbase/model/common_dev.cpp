// Exported functions on device handles: each refuses 0 and any handle that
// is not a live device, giving the empty value of its type.
#include "libdeskbase/model/common_dev.h"

#include "libdeskbase/model/device/dev_base.h"
#include "libdeskbase/model/live_note.h"
#include "libdeskbase/model/managers/vmgr_device.h"

// A handle the thread has just found (by number, or checked before) is
// answered from its note, without a call into the registry.
using deskbase::NotedLiveDevice;

namespace {
} // namespace

// A result of 0 can mean either no live device or a value of 0 from the device, so callers that
// must tell them apart have to check the handle first.
int COMMONDEV_GetDevInt(long dev, int index)
{
    CDevBase* d = NotedLiveDevice(dev);
    return d ? d->GetDevInt(index) : 0;
}

// The text is returned by value, so it stays valid after the device is gone. An empty text may
// also mean that the handle was refused.
std::wstring COMMONDEV_GetDevStr(long dev, int index, int sub)
{
    CDevBase* d = NotedLiveDevice(dev);
    return d ? d->GetDevStr(index, sub) : std::wstring();
}

// The explicit third argument selects the overload above, so this call does not recurse. Sub-index
// 0 is the default for callers that pass none.
std::wstring COMMONDEV_GetDevStr(long dev, int index) { return COMMONDEV_GetDevStr(dev, index, 0); }

// No copy is made here: the caller gets the very pointer the device returned and must not free it
// through this interface. The cast only drops const to fit the exported signature. Null means no
// live device, so check it before using the result as a C string.
char* COMMONDEV_GetDevIDNOForChar(long dev)
{
    CDevBase* d = NotedLiveDevice(dev);
    return d ? const_cast<char*>(d->GetIDNOForChar()) : nullptr;
}

char* COMMONDEV_GetIDNOForChar(long dev) { return COMMONDEV_GetDevIDNOForChar(dev); }

char* COMMONDEV_GetSimForChar(long dev)
{
    CDevBase* d = NotedLiveDevice(dev);
    return d ? const_cast<char*>(d->GetSimForChar()) : nullptr;
}

char* COMMONDEV_GetVehicleForChar(long dev)
{
    CDevBase* d = NotedLiveDevice(dev);
    return d ? const_cast<char*>(d->GetVehicleForChar()) : nullptr;
}

// Only the handle is checked here. The record pointer goes on as given, null included, so what a
// null record does is decided by the device's method.
void COMMONDEV_SetDevRelationInfo(long dev, const _tagGPSVehiDevRelation* rec)
{
    if (CDevBase* d = NotedLiveDevice(dev))
        d->SetDevRelationInfo(rec);
}

// The pointer is writable and no copy is made here, so a caller that needs the values for longer
// should copy the record.
_tagGPSVehiDevRelation* COMMONDEV_GetDevRelationInfo(long dev)
{
    CDevBase* d = NotedLiveDevice(dev);
    return d ? d->GetDevRelationInfo() : nullptr;
}

// The vehicle handle is handed on without a liveness check; only the device handle is tested.
void COMMONDEV_SetDevVehicleHandle(long dev, long vehicle)
{
    if (CDevBase* d = NotedLiveDevice(dev))
        d->SetDevVehicleHandle(vehicle);
}

long COMMONDEV_GetDevVehicleHandle(long dev)
{
    CDevBase* d = NotedLiveDevice(dev);
    return d ? d->GetDevVehicleHandle() : 0;
}

void COMMONDEV_SetIPPort(long dev, int ip, int port)
{
    if (CDevBase* d = NotedLiveDevice(dev))
        d->SetIPPort(ip, port);
}

void COMMONDEV_SetProtocol(long dev, int v)
{
    if (CDevBase* d = NotedLiveDevice(dev))
        d->SetProtocol(v);
}

void COMMONDEV_SetFactoryType(long dev, char v)
{
    if (CDevBase* d = NotedLiveDevice(dev))
        d->SetFactoryType(v);
}

void COMMONDEV_SetDiskType(long dev, char v)
{
    if (CDevBase* d = NotedLiveDevice(dev))
        d->SetDiskType(v);
}

void COMMONDEV_SetFlowStatus(long dev, int v)
{
    if (CDevBase* d = NotedLiveDevice(dev))
        d->SetFlowStatus(v);
}

// The flag is forwarded as it came, not reduced to 0 or 1.
void COMMONDEV_SetOnline(long dev, int on)
{
    if (CDevBase* d = NotedLiveDevice(dev))
        d->SetOnline(on);
}

void COMMONDEV_SetAlarm(long dev, int on)
{
    if (CDevBase* d = NotedLiveDevice(dev))
        d->SetAlarm(on);
}

// Under the device manager's lock held shared, so a concurrent update of the
// manager cannot delete the device between the check and the update, while
// the manager's lists and counters, which hold it shared too, go on.
int COMMONDEV_UpdateVehiRunning(long dev, const _GPSVehicleState* st, int flag)
{
    // Stays 0 when the look-up inside the lock finds no live device. The lambda writes the
    // device's answer here by reference.
    int result = 0;
    deskbase::WithDeviceManagerShared([&] {
        if (CDevBase* d = NotedLiveDevice(dev))
            result = d->UpdateVehiRunning(st, flag);
    });
    return result;
}

// Unlike the update above, this takes no device manager lock. Null means no live device and must
// be tested before reading the record.
const _GPSVehicleState* COMMONDEV_GetVehiRunning(long dev)
{
    CDevBase* d = NotedLiveDevice(dev);
    return d ? d->GetVehiRunning() : nullptr;
}

const _GPSVehicleState* COMMONDEV_GetVehiInitialStatus(long dev)
{
    CDevBase* d = NotedLiveDevice(dev);
    return d ? d->GetVehiInitialStatus() : nullptr;
}

void COMMONDEV_SetUpdateVehiRunning(long dev, int v)
{
    if (CDevBase* d = NotedLiveDevice(dev))
        d->SetUpdateVehiRunning(v);
}

// The device pointer is called p here because d is already the fourth value.
void COMMONDEV_SetVehiFixGPS(long dev, int a, int b, int c, int d)
{
    if (CDevBase* p = NotedLiveDevice(dev))
        p->SetVehiFixGPS(a, b, c, d);
}

// When the handle is refused the text keeps its earlier content, so read it only after a non-zero
// result.
int COMMONDEV_IsDiskAlarm(long dev, std::wstring& text)
{
    CDevBase* d = NotedLiveDevice(dev);
    return d ? d->IsDiskAlarm(text) : 0;
}

// With no live device both out-parameters keep the caller's values and the result is 0.
int COMMONDEV_GetLostInfo(long dev, _tagGPSTime& last, int& seconds)
{
    CDevBase* d = NotedLiveDevice(dev);
    return d ? d->GetLostInfo(last, seconds) : 0;
}

int COMMONDEV_GetLostInfoEx(long dev, _tagGPSTime& last, int& seconds, int minutes)
{
    CDevBase* d = NotedLiveDevice(dev);
    return d ? d->GetLostInfoEx(last, seconds, minutes) : 0;
}

// There is no result to test, so a caller should set state and days beforehand: with a stale
// handle they come back unchanged.
void COMMONDEV_GetConstsStatus(long dev, int& state, int& days)
{
    if (CDevBase* d = NotedLiveDevice(dev))
        d->GetConstsStatus(state, days);
}

void COMMONDEV_SetGPSAddress(long dev, const std::wstring& t)
{
    if (CDevBase* d = NotedLiveDevice(dev))
        d->SetGPSAddress(t);
}

void COMMONDEV_SetGPSCity(long dev, const std::wstring& t)
{
    if (CDevBase* d = NotedLiveDevice(dev))
        d->SetGPSCity(t);
}

void COMMONDEV_SetParseAddressState(long dev, int s)
{
    if (CDevBase* d = NotedLiveDevice(dev))
        d->SetParseAddressState(s);
}

void COMMONDEV_SetParseAddressSuc(long dev, int ok)
{
    if (CDevBase* d = NotedLiveDevice(dev))
        d->SetParseAddressSuc(ok);
}

// Longitude comes first, then latitude. Both are plain ints, so swapped arguments would compile;
// keep the order the same as in COMMONDEV_IsParseAddressGpsSame.
void COMMONDEV_SetParseAddressGps(long dev, int lng, int lat)
{
    if (CDevBase* d = NotedLiveDevice(dev))
        d->SetParseAddressGps(lng, lat);
}

int COMMONDEV_IsParseAddressGpsSame(long dev, int lng, int lat)
{
    CDevBase* d = NotedLiveDevice(dev);
    // The && binds tighter than the conditional, so a null device stops before the comparison and
    // gives 0. Any true answer becomes exactly 1.
    return d && d->IsParseAddressGpsSame(lng, lat) ? 1 : 0;
}

void COMMONDEV_ParseCurGPS(long dev)
{
    if (CDevBase* d = NotedLiveDevice(dev))
        d->ParseCurGPS();
}

void COMMONDEV_SetPTZStatus(long dev, int op, int bit)
{
    if (CDevBase* d = NotedLiveDevice(dev))
        d->SetPTZStatus(op, bit);
}

int COMMONDEV_GetPTZStatus(long dev, int word, int bit)
{
    CDevBase* d = NotedLiveDevice(dev);
    return d ? d->GetPTZStatus(word, bit) : 0;
}

// The number is passed on unchecked, and a false result does not tell a missing module from a
// refused handle.
bool COMMONDEV_IsExistMoudleChn(long dev, unsigned int n)
{
    CDevBase* d = NotedLiveDevice(dev);
    return d ? d->IsExistMoudleChn(n) : false;
}

bool COMMONDEV_IsExistMoudleIOIn(long dev, unsigned int n)
{
    CDevBase* d = NotedLiveDevice(dev);
    return d ? d->IsExistMoudleIOIn(n) : false;
}

bool COMMONDEV_IsExistMoudleIOOut(long dev, unsigned int n)
{
    CDevBase* d = NotedLiveDevice(dev);
    return d ? d->IsExistMoudleIOOut(n) : false;
}

// A refused handle gives 0 without writing a reason, so set reason before the call if it will be
// shown.
int COMMONDEV_IsEnableOpenVedio(long dev, int& reason)
{
    CDevBase* d = NotedLiveDevice(dev);
    return d ? d->IsEnableOpenVedio(reason) : 0;
}

// Without a device (0 or a stale handle) the channel stays as it is.
int COMMONDEV_GetRealChn(long dev, int chn)
{
    CDevBase* d = NotedLiveDevice(dev);
    // For example, channel 3 with a stale handle gives 3, not 0.
    return d ? d->GetRealChn(chn) : chn;
}

void COMMONDEV_UpdateDevInfo(long dev, const _tagGPSDEVDevInfo* rec)
{
    if (CDevBase* d = NotedLiveDevice(dev))
        d->UpdateDevInfo(rec);
}
