/*
 * Declares a flat function interface over the model's objects, so callers hold a long instead of a
 * class pointer. A factory call yields the handle, the setters and getters take it as their first
 * argument, and a delete call ends its life. Each call looks the handle up again before forwarding
 * to the object, so a handle kept after deletion is refused as long as no new object of that kind
 * occupies the same address. Getters that return pointers hand out what the object gave, without a
 * copy made by the export.
 */
#pragma once
// Exported functions on device and group handles, and the factories. A
// handle is the object's address; 0, or a handle that is not a live object of
// the family's kind, does nothing and gives 0, false, null, an empty text or
// an all-zero record, leaving out-parameters untouched.
#include "base/fleet_records.h"
#include "base/status_records.h"
#include "libdeskbase/deskbase_api.h"
#include "libdeskbase/model/common_array.h"

#include <string>

// A forward declaration is enough because only a pointer to the record is passed; code that fills
// one needs the full definition.
struct _tagGPSDEVDevInfo;

// Does nothing at present; the matching stop call releases the language instance.
DESKBASE_API void LIBCOMMON_Initialize();
DESKBASE_API void LIBCOMMON_UnInitialize();

// Factories.
DESKBASE_API long COMMONFACTORYDEV_CreateObject(int devType);
// Shares one routine with the group and vehicle deletes: the kind is found from the live registry,
// not from the function's name. A group handle passed here is therefore destroyed as a group, and
// 0 or a stale handle is ignored.
DESKBASE_API void COMMONFACTORYDEV_DeleteObject(long h);
// Gives 0 when memory for the group runs out, as the allocation does not throw.
DESKBASE_API long COMMONFACTORYGROUP_CreateObject();
DESKBASE_API void COMMONFACTORYGROUP_DeleteObject(long h);

// Groups.
DESKBASE_API void COMMONGROUP_SetGroupInfo(long group, const _tagGPSDEVGroup* rec);
DESKBASE_API _tagGPSDEVGroup* COMMONGROUP_GetGroupInfo(long group);
DESKBASE_API std::wstring COMMONGROUP_GetGroupName(long group);
// No buffer size is passed, so the caller must provide enough room. For a refused handle nothing
// is written, not even a terminator.
DESKBASE_API void COMMONGROUP_GetUTFGroupName(long group, char* out);

// Devices.
DESKBASE_API int COMMONDEV_GetDevInt(long dev, int index);
DESKBASE_API std::wstring COMMONDEV_GetDevStr(long dev, int index, int sub);
// A separate overload rather than a default argument; it means sub-index 0.
DESKBASE_API std::wstring COMMONDEV_GetDevStr(long dev, int index);
DESKBASE_API char* COMMONDEV_GetDevIDNOForChar(long dev);
DESKBASE_API char* COMMONDEV_GetIDNOForChar(long dev);
DESKBASE_API char* COMMONDEV_GetSimForChar(long dev);
DESKBASE_API char* COMMONDEV_GetVehicleForChar(long dev);
DESKBASE_API void COMMONDEV_SetDevRelationInfo(long dev, const _tagGPSVehiDevRelation* rec);
DESKBASE_API _tagGPSVehiDevRelation* COMMONDEV_GetDevRelationInfo(long dev);
DESKBASE_API void COMMONDEV_SetDevVehicleHandle(long dev, long vehicle);
DESKBASE_API long COMMONDEV_GetDevVehicleHandle(long dev);
DESKBASE_API void COMMONDEV_SetIPPort(long dev, int ip, int port);
DESKBASE_API void COMMONDEV_SetProtocol(long dev, int v);
DESKBASE_API void COMMONDEV_SetFactoryType(long dev, char v);
DESKBASE_API void COMMONDEV_SetDiskType(long dev, char v);
DESKBASE_API void COMMONDEV_SetFlowStatus(long dev, int v);
DESKBASE_API void COMMONDEV_SetOnline(long dev, int on);
DESKBASE_API void COMMONDEV_SetAlarm(long dev, int on);
// Runs under the device manager's shared lock, unlike the other device calls here.
DESKBASE_API int COMMONDEV_UpdateVehiRunning(long dev, const _GPSVehicleState* st, int flag);
DESKBASE_API const _GPSVehicleState* COMMONDEV_GetVehiRunning(long dev);
DESKBASE_API const _GPSVehicleState* COMMONDEV_GetVehiInitialStatus(long dev);
DESKBASE_API void COMMONDEV_SetUpdateVehiRunning(long dev, int v);
DESKBASE_API void COMMONDEV_SetVehiFixGPS(long dev, int a, int b, int c, int d);
DESKBASE_API int COMMONDEV_IsDiskAlarm(long dev, std::wstring& text);
DESKBASE_API int COMMONDEV_GetLostInfo(long dev, _tagGPSTime& last, int& seconds);
DESKBASE_API int COMMONDEV_GetLostInfoEx(long dev, _tagGPSTime& last, int& seconds, int minutes);
DESKBASE_API void COMMONDEV_GetConstsStatus(long dev, int& state, int& days);
DESKBASE_API void COMMONDEV_SetGPSAddress(long dev, const std::wstring& t);
DESKBASE_API void COMMONDEV_SetGPSCity(long dev, const std::wstring& t);
DESKBASE_API void COMMONDEV_SetParseAddressState(long dev, int s);
DESKBASE_API void COMMONDEV_SetParseAddressSuc(long dev, int ok);
DESKBASE_API void COMMONDEV_SetParseAddressGps(long dev, int lng, int lat);
DESKBASE_API int COMMONDEV_IsParseAddressGpsSame(long dev, int lng, int lat);
DESKBASE_API void COMMONDEV_ParseCurGPS(long dev);
DESKBASE_API void COMMONDEV_SetPTZStatus(long dev, int op, int bit);
DESKBASE_API int COMMONDEV_GetPTZStatus(long dev, int word, int bit);
DESKBASE_API bool COMMONDEV_IsExistMoudleChn(long dev, unsigned int n);
DESKBASE_API bool COMMONDEV_IsExistMoudleIOIn(long dev, unsigned int n);
DESKBASE_API bool COMMONDEV_IsExistMoudleIOOut(long dev, unsigned int n);
DESKBASE_API int COMMONDEV_IsEnableOpenVedio(long dev, int& reason);
DESKBASE_API int COMMONDEV_GetRealChn(long dev, int chn); // handle 0: chn
DESKBASE_API void COMMONDEV_UpdateDevInfo(long dev, const _tagGPSDEVDevInfo* rec);
