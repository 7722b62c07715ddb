// The alarm subscription and its callback.
#include "tarvenor/fleet/push_data/sub_vehi_alarm.h"

#include "libsvrlink/svrlink.h"
#include "tarvenor/fleet/push_data/alarm_notice_sort.h"

#include <new>
#include <utility>

CSubVehiAlarm::~CSubVehiAlarm()
{
    Close();
}

void CSubVehiAlarm::Open()
{
    if (m_handle)
        return;
    SVRLINK_VAHANDLE handle = nullptr;
    SVRLINK_VAOpenVehiAlarm(&handle);
    m_handle = handle;
    SVRLINK_VASetAlarmInfoCB(m_handle, this, &CSubVehiAlarm::OnAlarm);
    SVRLINK_VAStartVAChan(m_handle);
}

void CSubVehiAlarm::Close()
{
    if (!m_handle)
        return;
    SVRLINK_VAStopVAChan(m_handle);
    SVRLINK_VACloseVehiAlarm(m_handle);
    m_handle = nullptr;
}

void CSubVehiAlarm::SetDevices(const char* ids, int count)
{
    SVRLINK_VASetAlarmDevice(m_handle, ids, count);
}

void CSubVehiAlarm::OnAlarm(const _tagGPSVehicleAlarm* record, int length, void* user)
{
    auto* self = static_cast<CSubVehiAlarm*>(user);
    if (!self)
        return;
    try {
        std::optional<mainmsg::RecordCopy> copy = pushdata::SortAlarmRecord(record, length);
        if (!copy)
            return;
        const uint32_t kind = copy->kind;
        // On a refused post the payload is still ours and frees the copy here.
        wnd::MessagePayload payload = wnd::MessagePayload::Copy(std::move(*copy));
        self->Post(kind, std::move(payload));
    } catch (const std::bad_alloc&) {
        // No memory for the copy: the alarm is lost, as when the post fails.
    }
}
