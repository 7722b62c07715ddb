#pragma once
// The timed-snapshot manager: for every registered device channel a job takes
// pictures on its schedule; a step thread sweeps the jobs, and a delivery
// thread hands the finished pictures to one callback, at most one per 100 ms,
// so the callback never runs on a pool thread.
#include "base/mutex_lock.h"
#include "base/thread_base.h"
#include "libmedialink/medialink.h"
#include "libmedialink/snap/snap_delivery.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <string>

class CDownSnapshot;
class CSnapJobPool;

class CMgrSnapshot {
public:
    static constexpr int kStepWaitMs = 1000;
    static constexpr int kDeliveryWaitMs = 100;
    static constexpr uint32_t kDefaultSweepMs = 100;

    enum DevAction { kDevAdd = 0, kDevRemove = 1, kDevChange = 2 };

    // The process-wide manager.
    static CMgrSnapshot& GetInstance();

    CMgrSnapshot();
    ~CMgrSnapshot();
    CMgrSnapshot(const CMgrSnapshot&) = delete;
    CMgrSnapshot& operator=(const CMgrSnapshot&) = delete;

    // Starts both threads when not running; 0.
    int OpenTimer();
    // Gives every job back; when running, stops both threads and drops the
    // undelivered pictures; 0. The picture callback must not call it.
    int StopTimer();
    int SetInterval(int ms);
    int SetDataCB(void* user, MEDIALINK_SnapTimerCB fn);
    // type 0 adds, 1 removes, 2 changes the timing of a device channel; 0
    // done, 1 refused (present, absent, or another type).
    int SetSnapshotDev(const char* devId, int channel, int type, int interval, int spacing, int count);

    // One turn of each thread, as the threads take them.
    void SweepTurn();
    bool DeliverTurn();

    bool IsRunning() const { return m_running.load() != 0; }
    size_t JobCount();
    size_t PendingDeliveries() { return m_delivery.Count(); }
    // The job of a registered device channel (null when absent); valid while
    // it stays registered.
    CDownSnapshot* FindJob(const char* devId, int channel);

private:
    static uint32_t StepThreadProc(void* self);
    static uint32_t DeliveryThreadProc(void* self);
    static std::string Key(const char* devId, int channel);
    void GiveBackAll();

    CSnapJobPool& m_pool;
    CMutexLock m_runLock;       // open and stop
    CMutexLock m_mapLock;
    std::map<std::string, CDownSnapshot*> m_jobs; // key "device&channel"
    CThreadBase m_stepThread;
    uint32_t m_lastSweepTick;   // under the map lock
    std::atomic<uint32_t> m_sweepInterval{kDefaultSweepMs};
    CSnapDeliveryList m_delivery;
    CThreadBase m_deliveryThread;
    CMutexLock m_callbackLock;
    MEDIALINK_SnapTimerCB m_fn = nullptr;
    void* m_user = nullptr;
    std::atomic<int> m_running{0};
};
