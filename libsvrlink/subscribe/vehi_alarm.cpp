#include "libsvrlink/subscribe/vehi_alarm.h"

#include "base/debug_print.h"
#include "base/subs_records.h"
#include "platform/debug_output.h"

#include <cstring>

CIVAVehiAlarm::CIVAVehiAlarm() : CSubscribeBase(SUBSLINK_KIND_ALARM) {}

CIVAVehiAlarm::~CIVAVehiAlarm()
{
    CloseSubscribe();
}

void CIVAVehiAlarm::SetAlarmInfoCB(void* user, VAAlarmInfoCB fn)
{
    m_alarmUser = user;
    m_alarmFn = fn;
}

int CIVAVehiAlarm::SetAlarmDevice(const char* devIds, int count)
{
    if (count < 0) {
        SUBSLINK_SetSubsDevice(m_handle, nullptr, 0);
        return 0;
    }
    if ((count > 0 && devIds == nullptr) || static_cast<uint32_t>(count) >= kSubsMaxDevices)
        return 1;
    SUBSLINK_DEVICE* buffer = nullptr;
    if (SUBSLINK_CreateDevInfo(m_handle, &buffer, count + 1) != 0 || buffer == nullptr)
        return 1;
    // A line per device only while detail traces are on: a large fleet would
    // otherwise write one per device at every login.
    const bool detail = platform::DebugDetailOn();
    for (int i = 0; i < count; ++i) {
        SUBSLINK_DEVICE& entry = buffer[i];
        std::memset(&entry, 0, sizeof(entry));
        const char* id = devIds + static_cast<size_t>(i) * kDevIdBytes;
        std::memcpy(entry.szDevIDNO, id, strnlen(id, sizeof(entry.szDevIDNO) - 1));
        if (detail)
            DebugPrint("%s", entry.szDevIDNO);
    }
    SUBSLINK_DEVICE& notify = buffer[count];
    std::memset(&notify, 0, sizeof(notify));
    std::strncpy(notify.szDevIDNO, kSubsNotifyDevice, sizeof(notify.szDevIDNO) - 1);
    SUBSLINK_SetSubsDevice(m_handle, buffer, count + 1);
    return 0;
}

int CIVAVehiAlarm::StartVAChan()
{
    return SUBSLINK_StartWork(m_handle);
}

int CIVAVehiAlarm::StopVAChan()
{
    return SUBSLINK_StopWork(m_handle);
}

void CIVAVehiAlarm::OnSubsData(int /*value1*/, const uint8_t* record, int length, int /*value4*/)
{
    if (m_alarmFn != nullptr && record != nullptr && length >= static_cast<int>(sizeof(_tagGPSVehicleAlarm)))
        m_alarmFn(reinterpret_cast<const _tagGPSVehicleAlarm*>(record), length, m_alarmUser);
}
