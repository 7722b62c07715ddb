#pragma once
// Exported functions of the device manager. The handles it returns are its
// own copies, valid until an update or FreeDevInfo removes them.
#include "libdeskbase/deskbase_api.h"
#include "libdeskbase/model/common_array.h"
#include "libdeskbase/model/managers/vmgr_device.h"

#include <string>

DESKBASE_API void COMMONMGRDEV_UpdateDevInfo(long* devices, int n);
DESKBASE_API int COMMONMGRDEV_FreeDevInfo();
DESKBASE_API long COMMONMGRDEV_FindDvsDeviceByID(int deviceId);
DESKBASE_API long COMMONMGRDEV_FindDvsDeviceByIDNO(const std::wstring& number);
DESKBASE_API long COMMONMGRDEV_FindDvsDeviceByIDNO(const char* number);
DESKBASE_API int COMMONMGRDEV_IsMatchOnline(long dev, int online);
DESKBASE_API int COMMONMGRDEV_IsMatchDevType(long dev, int devType);
DESKBASE_API int COMMONMGRDEV_IsMatchDevArrears(long dev, int arrears);
DESKBASE_API int COMMONMGRDEV_IsMatchDev(long dev, int online, int devType, int arrears);
DESKBASE_API int COMMONMGRDEV_GetAllDevMap(long** out, int& count, int online, int devType, int arrears);
DESKBASE_API void COMMONMGRDEV_GetAllDev(_tagGPSDeviceIDNO** out, int& count);
DESKBASE_API void COMMONMGRDEV_GetAllDeviceStatus(int** out, int& count);
DESKBASE_API void COMMONMGRDEV_GetStaticsInfo(int& total, int& online, int& lost, int& diskAlarm);
DESKBASE_API void COMMONMGRDEV_OffLineDevAddreeParse();
// Live push: find by the record's number and update under the manager's
// lock held shared (an update cannot delete the device meanwhile, lists and
// counters do not hold it up). 1 when a device took the record.
DESKBASE_API int COMMONMGRDEV_UpdateVehiRunningByIDNO(const _GPSVehicleState* st);
