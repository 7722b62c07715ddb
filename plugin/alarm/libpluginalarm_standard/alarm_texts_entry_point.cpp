// PA_FormatAlarmString: an alarm's name and description for the host.
#include "plugin/alarm/libpluginalarm_standard/alarm_texts.h"
#include "plugin/alarm/libpluginalarm_standard/pa_export.h"

// Decodes the alarm body, has the texts chosen for the device and copies them into the host's
// buffers, with 1 returned before anything is read when the body or name buffer is null.
PA_EXPORT int32_t PA_FormatAlarmString(const void* alarmBody, int32_t deviceId, void* nameBuffer,
                                       char16_t* description, int32_t maxChars)
{
    if (!alarmBody || !nameBuffer)
        return 1;
    const AlarmText text = FormatAlarmForDevice(DecodeAlarmBody(alarmBody), deviceId);
    WriteAlarmText(text, nameBuffer, description, maxChars);
    return 0;
}
