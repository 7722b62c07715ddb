/*
 * Composes the record's texts in alarm-only mode and reports whether the alarm text got anything;
 * the other two are thrown away.
 */
#include "libdeskbase/model/texts/status_alarm.h"

#include "libdeskbase/model/texts/status_compose.h"

namespace deskbase {

bool IsAlarmStatus(const _tagGPSVehicleGps& gps, CDevBase* device)
{
    if (!device)
        return false;
    std::wstring status, alarm, extra;
    ComposeStatusTexts(gps, device, StatusTexts{status, alarm, extra}, false, true);
    return !alarm.empty();
}

} // namespace deskbase
