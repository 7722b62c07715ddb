#pragma once
// The alarm subscription: alarms, online and offline events and platform
// notices of the operator's devices (and of the pseudo device the library
// adds) pushed by the server. Every record becomes a heap copy posted to the
// notify window (the main window, UM_DEVICE_NOTIFY) with its kind
// (alarm_notice_sort.h), so that all alarm handling runs on the main thread.
//
// Open, Close and SetDevices run on the main thread; the records arrive on
// a thread of the server library, where only the record is copied and posted.
#include "base/status_records.h"
#include "controls/skin/static_object.h"
#include "tarvenor/fleet/push_data/sub_vehi.h"

class CSubVehiAlarm : public CSubVehi, public CStaticObject<CSubVehiAlarm> {
public:
    // The program uses the one instance (GetInstance); tests make their own.
    CSubVehiAlarm() = default;
    // Closes the subscription when it is still open.
    ~CSubVehiAlarm() override;

    // Opens the library's alarm subscription with OnAlarm and starts it.
    // Their results are not used: a subscription that did not start stays
    // open and takes device lists; the library keeps its link itself.
    void Open() override;
    // Stops and closes it; no record is posted after Close returned.
    void Close() override;
    // Replaces the followed devices (the library adds the notice pseudo device).
    void SetDevices(const char* ids, int count) override;
    bool IsOpen() const { return m_handle != nullptr; }

    // The alarm callback (library thread), user value the subscription:
    // copies the record as its kind asks and posts it; a copy the window
    // does not take is freed at once.
    static void OnAlarm(const _tagGPSVehicleAlarm* record, int length, void* user);
};
