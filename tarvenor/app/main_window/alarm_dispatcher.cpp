/*
 * Turns a raw alarm buffer into calls on the host. Dispatch checks the buffer, routes it, asks the
 * plug-ins for a code and walks that code's steps; CarryOut walks the steps of a code the caller
 * already has.
 */
#include "tarvenor/app/main_window/alarm_dispatcher.h"

#include "base/status_records.h"
#include "tarvenor/shell/plugins/alarm_plugin_mgr.h"

#include <cstring>

using namespace alarm_dispatch;

static_assert(alignof(_tagGPSVehicleAlarm) == 1, "read in place from a byte copy");

CAlarmDispatcher::CAlarmDispatcher(CAlarmPluginMgr* plugins)
    : m_plugins(plugins ? plugins : CAlarmPluginMgr::GetInstance())
{
}

int CAlarmDispatcher::Dispatch(const uint8_t* record, std::size_t size, IAlarmDispatchHost& host)
{
    // Guards the cast below, which reads fields straight from the caller's buffer. Longer buffers
    // pass, and the host gets their full size.
    if (record == nullptr || size < sizeof(_tagGPSVehicleAlarm))
        return -1;
    // A byte-packed record (alignment 1) of at least its size.
    const auto& alarm = *reinterpret_cast<const _tagGPSVehicleAlarm*>(record);
    if (RouteAlarm(alarm.sAlarmType, alarm.sSubType) == Route::PlatformUserState) {
        host.OnPlatformUserState(record, size);
        return -1;
    }
    const int code = m_plugins->GetAlarmHandle(alarm);
    for (const HandleStep step : HandleSteps(code))
        host.OnHandleStep(step, code, record, size);
    // Comes after the steps, so the upload does not depend on what the host did in them.
    if (IsAlarmPicture(alarm.sAlarmType))
        m_plugins->AlarmPicUpload(alarm);
    return code;
}

void CAlarmDispatcher::CarryOut(int code, const uint8_t* record, std::size_t size, IAlarmDispatchHost& host)
{
    for (const HandleStep step : HandleSteps(code))
        host.OnHandleStep(step, code, record, size);
}
