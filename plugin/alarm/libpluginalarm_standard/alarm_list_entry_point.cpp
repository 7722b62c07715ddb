// PA_GetAlarmLinkInfo: the alarm types of one vehicle for the host's editor.
#include "plugin/alarm/libpluginalarm_standard/alarm_list.h"
#include "plugin/alarm/libpluginalarm_standard/pa_export.h"

PA_EXPORT int32_t PA_GetAlarmLinkInfo(int32_t vehicleId, void* user, AlarmLinkInfoCallback callback)
{
    return GetAlarmLinkInfo(vehicleId, user, callback);
}
