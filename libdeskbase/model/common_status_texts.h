#pragma once
// Exported status and alarm texts of position records, and the I/O
// alarm-status store. Handles are device or vehicle handles as named; 0 (or
// a handle that is no live object) gives no text and 0.
#include "base/status_records.h"
#include "libdeskbase/deskbase_api.h"
#include "platform/win_types.h"

#include <string>

// Appends the separator unless the text is empty or already ends with it.
DESKBASE_API void COMMON_AddSeparator(std::wstring& text, const std::wstring& separator);
// Appends a non-empty part after the separator.
DESKBASE_API void COMMON_AddStringStatus(std::wstring& text, const std::wstring& part, const std::wstring& separator);
// The fence flags of status word 2 into the text.
DESKBASE_API void COMMON_GetMapFenceStatus(unsigned int status2, std::wstring& text);
// Appends the status, alarm and extra texts of the record for the device.
DESKBASE_API void COMMON_FormatStatus2String(const _tagGPSVehicleGps& gps, long dev, std::wstring& status,
                                             std::wstring& alarm, std::wstring& extra, int withTemperatures);
// 1 when the record shows an alarm for the device.
DESKBASE_API int COMMON_IsAlarmStatus(const _tagGPSVehicleGps& gps, long dev);
// Parked time or overspeed of the record.
DESKBASE_API void COMMON_FormatSpeedStatus2Str(const _tagGPSVehicleGps& gps, std::wstring& status,
                                               std::wstring& alarm);
// The vehicle's temperature sensors of the record.
DESKBASE_API void COMMON_FormatTemperatureInfo(const _tagGPSVehicleGps& gps, long veh, std::wstring& text);
// Fee state of the vehicle that holds the device, or of the vehicle.
DESKBASE_API void COMMON_FormatCostsStatus(long dev, std::wstring& text);
DESKBASE_API void COMMON_FormatCostsStatusEx(long veh, std::wstring& text);
// 1 when the record shows video loss on one of the vehicle's channels 1-8.
DESKBASE_API int COMMON_IsVideoLost(long veh, const _tagGPSVehicleGps* gps);

// The I/O alarm-status store: one report (vehicle id, input number, packed
// device time), and a time the caller keeps there.
DESKBASE_API void COMMONJUXAIO_UpdateAlarmStatus(unsigned int id, unsigned int type, _tagGPSTime time);
DESKBASE_API SYSTEMTIME COMMONJUXAIO_GetUpdateTime();
DESKBASE_API void COMMONJUXAIO_SetUpdateTime(const SYSTEMTIME& time);
