// The registry's entry points: which alarms the plug-in shows and their names.
#include "plugin/alarm/libpluginalarm_standard/pa_export.h"
#include "plugin/alarm/libpluginalarm_standard/registry.h"

#include <cstring>

PA_EXPORT int32_t PA_IsShowAlarm(const void* alarmBody)
{
    if (!alarmBody)
        return 0;
    int16_t type = 0;
    // The body arrives as untyped bytes, so memcpy reads the 16-bit type without needing
    // alignment. IsKnown receives it widened with its sign, matching the int16_t types in the
    // registration rows.
    std::memcpy(&type, static_cast<const char*>(alarmBody) + kAlarmBodyTypeOffset, sizeof(type));
    return CArmTypeRegistry::GetInstance().IsKnown(type);
}

PA_EXPORT int32_t PA_GetAlarmShield(void* user, AlarmTypeNameCallback callback)
{
    return CArmTypeRegistry::GetInstance().EnumNames(user, callback);
}

PA_EXPORT int32_t PA_FindAlarmShield(int32_t alarmType, _tagAlarmTypeName* name)
{
    return CArmTypeRegistry::GetInstance().FindName(alarmType, name);
}
