#include "libdeskbase/model/texts/status_alarm.h"

namespace deskbase {

namespace {
// Status word 2: alarms 205, 206 (bits 15, 16) and 300-306 (bits 25-31).
constexpr uint32_t kStatus2Alarms = (1u << 15) | (1u << 16) | 0xFE000000u;
// Status word 4: every bit from 3 up is an alarm.
constexpr uint32_t kStatus4Alarms = 0xFFFFFFF8u;
} // namespace

bool IsAlarmStatus(const _tagGPSVehicleGps& gps, CDevBase*)
{
    return (gps.uiStatus2 & kStatus2Alarms) != 0 || (gps.uiStatus4 & kStatus4Alarms) != 0;
}

} // namespace deskbase
