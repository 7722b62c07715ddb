#pragma once
// The running-state subscription: follows a map of devices (kept in device
// number order) and hands pushed 104-byte running states and 552-byte
// extended states to their callbacks. A worker sends the device list to
// libsubslink once a second when it changed.
#include "base/mutex_lock.h"
#include "base/status_records.h"
#include "base/thread_base.h"
#include "libsvrlink/subscribe/subscribe_base.h"

#include <map>

using VRRunningCB = void (*)(const _GPSVehicleState* record, void* user);
using VRStateExDataCB = void (*)(const _tagVehiStateExData* record, void* user);

class CIVRVehiRun : public CSubscribeBase {
public:
    static constexpr int kSyncMs = 1000;

    CIVRVehiRun();
    ~CIVRVehiRun() override;

    // Set before starting (not locked).
    void SetRunningCB(void* user, VRRunningCB fn);
    void SetStateExDataCB(void* user, VRStateExDataCB fn);

    // 0 when added (id cut to 31 characters), 1 when the number is present.
    int AddDevice(int devNumber, const char* devIdno);
    // 0 when removed, 1 when not present.
    int DelDevice(int devNumber);

    // 1 when the worker already runs; else starts the subscription and the worker, 0.
    int StartVRChan();
    // 1 when no worker runs; else stops the worker and the subscription, 0.
    int StopVRChan();

    void OnSubsData(int value1, const uint8_t* record, int length, int value4) override;

private:
    static uint32_t SyncThread(void* self);
    void SyncDevices();

    VRRunningCB m_runningFn = nullptr;
    void* m_runningUser = nullptr;
    VRStateExDataCB m_stateExFn = nullptr;
    void* m_stateExUser = nullptr;

    CMutexLock m_lock;
    std::map<int32_t, _tagSubsDevice> m_devices;
    bool m_listChanged = true;
    CThreadBase m_thread;
};
