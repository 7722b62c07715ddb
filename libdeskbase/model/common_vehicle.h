/*
 * Lets code outside the library create vehicles, change them and read them through plain long
 * handles instead of object pointers. Records, texts and device lists go in through the setters
 * and stay in the vehicle, where the getters find them. Functions that can change the group also
 * refile the vehicle in the vehicle manager, so callers need no second step for that. Overloads
 * and std::wstring in the signatures mean that callers must be C++ code built with a matching
 * compiler and runtime.
 */
#pragma once
// Exported functions on vehicle handles and the vehicle factory. A handle
// that is 0, or not a live vehicle, does nothing and gives 0, false, null,
// an empty text or an all-zero record, leaving out-parameters untouched.
#include "base/fleet_records.h"
#include "base/status_records.h"
#include "libdeskbase/deskbase_api.h"
#include "libdeskbase/model/common_array.h"

#include <string>

// A forward declaration is enough because the record is used through a pointer here; code that
// reads the returned array needs the full definition.
struct _tagGPSDeviceIDNO;

DESKBASE_API long COMMONFACTORYVEHI_CreateObject(int devType);
// h has to be a vehicle handle. Device and group handles are longs as well, so the compiler
// accepts any of them.
DESKBASE_API void COMMONFACTORYVEHI_DeleteObject(long h);

DESKBASE_API int COMMONVEHICLE_GetDevInt(long veh, int index);
// sub is pointer-sized: text index 28 takes a device handle.
DESKBASE_API std::wstring COMMONVEHICLE_GetDevStr(long veh, int index, long sub);
// Same as the overload above with sub 0.
DESKBASE_API std::wstring COMMONVEHICLE_GetDevStr(long veh, int index);
// sub is an int here, unlike in COMMONVEHICLE_GetDevStr, so it must not be used to carry a handle:
// where long is wider than int the upper part would be lost.
DESKBASE_API long COMMONVEHICLE_GetDevInfo(long veh, int selector, int sub);
DESKBASE_API long COMMONVEHICLE_GetDevInfo(long veh, int selector);
// A null rec is ignored. The same holds for COMMONVEHICLE_UpdateDevInfo.
DESKBASE_API void COMMONVEHICLE_SetDevInfo(long veh, const _tagGPSDevInfo* rec);
DESKBASE_API _tagGPSDevInfo* COMMONVEHICLE_GetDeviceInfo(long veh);
DESKBASE_API void COMMONVEHICLE_UpdateDevInfo(long veh, const _tagGPSDEVDevInfo* rec);
DESKBASE_API void COMMONVEHICLE_SetVehiIDNO(long veh, const char* number);
DESKBASE_API const char* COMMONVEHICLE_GetVehiIDNO(long veh);
DESKBASE_API char* COMMONVEHICLE_GetVehicleIDNOForChar(long veh);
DESKBASE_API void COMMONVEHICLE_SetOnline(long veh, int on);
DESKBASE_API void COMMONVEHICLE_SetGroup(long veh, int groupId);
// v is an int in the signature, but the vehicle receives it as a single char.
DESKBASE_API void COMMONVEHICLE_SetProtocol(long veh, int v);
DESKBASE_API void COMMONVEHICLE_SetAlarm(long veh, int on);
DESKBASE_API void COMMONVEHICLE_SetVehiState(long veh, int state);
DESKBASE_API void COMMONVEHICLE_SetIOStatusAlarm(long veh, int on);
// 0 also answers a null st or a dead handle, so it does not say which of these happened.
DESKBASE_API int COMMONVEHICLE_UpdateVehiRunning(long veh, const _GPSVehicleState* st, int flag);
DESKBASE_API int COMMONVEHICLE_SetVehicleGPS(long veh, const _tagGPSVehicleGps* gps);
// Points at the vehicle's record, not at a copy; copy the fields that must outlast the vehicle.
DESKBASE_API const _tagGPSVehicleGps* COMMONVEHICLE_GetVehicleGPS(long veh);
DESKBASE_API const _GPSVehicleState* COMMONVEHICLE_GetVehiRunning(long veh);
DESKBASE_API _tagGPSTime COMMONVEHICLE_GetVehiTime(long veh);
DESKBASE_API const _GPSVehicleState* COMMONVEHICLE_GetVehiInitialStatus(long veh);
DESKBASE_API void COMMONVEHICLE_SetUpdateVehiRunning(long veh, int v);
DESKBASE_API void COMMONVEHICLE_SetVehiFixGPS(long veh, int a, int b, int c, int d);
DESKBASE_API void COMMONVEHICLE_SetGPSAddress(long veh, const std::wstring& t);
DESKBASE_API void COMMONVEHICLE_SetGPSCity(long veh, const std::wstring& t);
DESKBASE_API void COMMONVEHICLE_SetParseAddressState(long veh, int s);
DESKBASE_API void COMMONVEHICLE_SetParseAddressSuc(long veh, int ok);
DESKBASE_API void COMMONVEHICLE_SetParseAddressGps(long veh, int lng, int lat);
DESKBASE_API bool COMMONVEHICLE_IsParseAddressGpsSame(long veh, int lng, int lat);
DESKBASE_API void COMMONVEHICLE_ParseCurGPS(long veh);
DESKBASE_API int COMMONVEHICLE_IsDiskAlarm(long veh, std::wstring& text);
DESKBASE_API int COMMONVEHICLE_GetLostInfo(long veh, _tagGPSTime& last, int& seconds);
DESKBASE_API void COMMONVEHICLE_GetConstsStatus(long veh, int& state, int& days);
DESKBASE_API void COMMONVEHICLE_SetEleDeclaration(long veh, const std::wstring& t);
DESKBASE_API void COMMONVEHICLE_SetDriverNameEx(long veh, const std::wstring& t);
DESKBASE_API void COMMONVEHICLE_SetDriverID(long veh, const std::wstring& t);
DESKBASE_API void COMMONVEHICLE_SetLicense(long veh, const std::wstring& t);
DESKBASE_API void COMMONVEHICLE_SetOrgName(long veh, const std::wstring& t);
DESKBASE_API _tagGPSVehicleStateExDataAlarm COMMONVEHICLE_GetGPSVehicleStateExData(long veh);
// Takes the record by value, so the caller may reuse or drop its own as soon as the call returns.
DESKBASE_API void COMMONVEHICLE_SetGPSVehicleStateExData(long veh, _tagGPSVehicleStateExDataAlarm data);
DESKBASE_API void COMMONVEHICLE_AddDevice(long veh, long dev);
DESKBASE_API void COMMONVEHICLE_DelDevice(long veh, long dev);
DESKBASE_API void COMMONVEHICLE_ClearDevice(long veh);
// Live devices pass to a live vehicle, so the caller must not delete them afterwards. The devs
// array itself is just read and stays the caller's.
DESKBASE_API void COMMONVEHICLE_SetUpDateDeviceList(long veh, long* devs, int n);
DESKBASE_API void COMMONVEHICLE_GetDevList(long veh, long** out, int& count);
DESKBASE_API void COMMONVEHICLE_GetDevTTS(long veh, long** out, int& count);
// The prefix is spelled COMMONMVEHICLE, unlike its neighbours. Callers bind to the exported name,
// so changing the spelling would break them.
DESKBASE_API void COMMONMVEHICLE_GetAllDevIDNO(long veh, _tagGPSDeviceIDNO** out, int& count);
DESKBASE_API long COMMONVEHICLE_GetDevice(long veh, const char* number);
DESKBASE_API char* COMMONVEHICLE_GetMainDevIDNO(long veh);
// The vehicle handle comes first, then the device handle; the result is a device handle, or 0 for
// a dead vehicle.
DESKBASE_API long COMMONVEHICLE_GetOtherInTwoDev(long veh, long dev);
DESKBASE_API bool COMMONVEHICLE_IsExistMoudleChn(long veh, unsigned int n);
DESKBASE_API bool COMMONVEHICLE_IsExistMoudleIOIn(long veh, unsigned int n);
DESKBASE_API bool COMMONVEHICLE_IsExistMoudleIOOut(long veh, unsigned int n);
DESKBASE_API int COMMONVEHICLE_IsEnableOpenVedio(long veh, int& reason);
DESKBASE_API int COMMONVEHICLE_IsEnableGPS(long veh, const _GPSVehicleState& st);
DESKBASE_API long COMMONVEHICLE_CheckVehiclePoint(long veh);
