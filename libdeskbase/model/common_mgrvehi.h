#pragma once
// Exported functions of the vehicle and group manager. Every handle they
// return is the manager's object: vehicles and groups stay valid while an
// update leaves them in the manager, devices of its vehicles until the next
// update.
#include "libdeskbase/deskbase_api.h"
#include "libdeskbase/model/managers/change_recorder.h"
#include "libdeskbase/model/common_array.h"

#include <string>

struct _tagGPSDeviceIDNO;
struct _GPSVehicleState;
struct _tagGPSVehicleGps;

DESKBASE_API void COMMONMGRVEHI_UpdateVehiInfo(long* vehicles, int nVehicles, long* groups, int nGroups);
DESKBASE_API int COMMONMGRVEHI_GetChangeInfo(_tagChangeInfo_S** out, int& count);
DESKBASE_API long COMMONMGRVEHI_FindDvsDeviceByID(int vehicleId);
DESKBASE_API long COMMONMGRVEHI_FindDvsDeviceByIDNO(const char* vehicleNumber);
DESKBASE_API long COMMONMGRVEHI_FindDevByName(const std::wstring& name);
DESKBASE_API long COMMONMGRVEHI_FindDevByNameAndPlate(const std::wstring& text);
DESKBASE_API long COMMONMGRVEHI_FindVehicleFromDev(const char* deviceNumber);
DESKBASE_API long COMMONMGRVEHI_FindVechicleFromDevID(const int& deviceId);
DESKBASE_API long COMMONMGRVEHI_FindDevByVehicleIDNO(const char* vehicleNumber);
DESKBASE_API long COMMONMGRVEHI_FindDevByVehicleID(int vehicleId);
DESKBASE_API long COMMONMGRVEHI_FindDvsGroupByID(int groupId);
DESKBASE_API long COMMONMGRVEHI_FindCompanyGroupByID(int groupId);
DESKBASE_API int COMMONMGRVEHI_CheckGroupID(int groupId);
DESKBASE_API int COMMONMGRVEHI_GetGroup(long** out, int& count);
DESKBASE_API int COMMONMGRVEHI_GetAllDevMap(long** out, int& count, int online, int devType, int arrears);
DESKBASE_API void COMMONMGRVEHI_SearchDevice(const std::wstring& text, long** out, int& count);
DESKBASE_API void COMMONMGRVEHI_SearchDevice(const std::wstring& a, const std::wstring& b, const std::wstring& c,
                                             const std::wstring& d, const std::wstring& e, long** out, int& count);
DESKBASE_API void COMMONMGRVEHI_GetGroupDev(int groupId, long** out, int& count, int online, int devType,
                                            int arrears);
DESKBASE_API void COMMONMGRVEHI_GetGroupAllDev(int groupId, long** out, int& count, int online, int devType,
                                               int arrears);
DESKBASE_API void COMMONMGRVEHI_GetAllDev(_tagGPSDeviceIDNO** out, int& count);
DESKBASE_API int COMMONMGRVEHI_GetCount(int kind);
DESKBASE_API int COMMONMGRVEHI_GetCount(int groupId, int kind);
DESKBASE_API void COMMONMGRVEHI_GetStaticsInfoEx(int& a, int& b, int& c, int& d, int& e, int& f);
DESKBASE_API void COMMONMGRVEHI_GetStaticsInfo(int& a, int& b, int& c, int& d);
// Live push: the vehicle carrying the record's device is found and updated
// under the manager's lock held shared (an update cannot delete it meanwhile,
// lists and searches do not hold it up); gps (may be null) becomes its
// position record when a device took the record. 1 when a device took it.
DESKBASE_API int COMMONMGRVEHI_UpdateVehiRunningByDevIDNO(const _GPSVehicleState* st, const _tagGPSVehicleGps* gps);
