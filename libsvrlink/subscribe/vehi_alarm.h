#pragma once
// The alarm subscription: follows a list of devices plus the pseudo device
// that brings the platform's notices, and hands every pushed record of at
// least 748 bytes to the alarm callback.
#include "base/status_records.h"
#include "libsvrlink/subscribe/subscribe_base.h"

using VAAlarmInfoCB = void (*)(const _tagGPSVehicleAlarm* record, int length, void* user);

class CIVAVehiAlarm : public CSubscribeBase {
public:
    static constexpr int kDevIdBytes = 32;

    CIVAVehiAlarm();
    ~CIVAVehiAlarm() override;

    void SetAlarmInfoCB(void* user, VAAlarmInfoCB fn);
    // devIds: count × 32 bytes. A negative count follows nothing; otherwise
    // the devices and the pseudo device. 0, or 1 when the ids are missing or
    // the list cannot be built.
    int SetAlarmDevice(const char* devIds, int count);
    int StartVAChan();
    int StopVAChan();

    void OnSubsData(int value1, const uint8_t* record, int length, int value4) override;

private:
    VAAlarmInfoCB m_alarmFn = nullptr;
    void* m_alarmUser = nullptr;
};
