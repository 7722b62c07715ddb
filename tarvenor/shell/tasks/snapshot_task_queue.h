#pragma once
// The snapshot task queue: manual and alarm-linked snapshot requests as jobs,
// each due job started as a snapshot task with at most 10 running at once,
// finished pictures handed to the media list and failures reported. One
// global object, driven by the main window's timer 17: ReapFinished, then
// StartDueJobs, each within a time budget tested before every element.
#include "base/mutex_lock.h"
#include "controls/skin/static_object.h"
#include "tarvenor/shell/tasks/snapshot_job.h"
#include "tarvenor/shell/tasks/snapshot_pictures.h"
#include "tarvenor/shell/tasks/task_snapshot.h"

#include <cstdint>
#include <functional>
#include <list>
#include <memory>

class CSnapshotTaskQueue : public CStaticObject<CSnapshotTaskQueue> {
public:
    static constexpr size_t kMaxRunning = 10;
    static constexpr uint32_t kTimerBudgetMs = 50;

    // The task a due job starts as (tests give their own).
    using TaskFactory = std::function<std::unique_ptr<CTaskSnapshot>()>;
    // The current time in seconds since 1970 (tests give their own).
    using Clock = std::function<int64_t()>;
    // A failed snapshot (vehicle id, channel): the main window tells its event pane.
    using FailureSink = std::function<void(int32_t vehicleId, int32_t channel)>;

    CSnapshotTaskQueue();
    ~CSnapshotTaskQueue();

    // A job due now: count pictures, interval seconds apart.
    void AddSnapshot(int32_t vehicleId, int32_t channel, int16_t count, int16_t intervalSeconds, int32_t alarmFlag,
                     int16_t alarmType, int16_t alarmSubType);
    // Starts jobs whose due time lies strictly in the past, up to 10 running.
    void StartDueJobs(uint32_t budgetMs);
    // Reports done tasks (capture list or failure sink) and deletes them.
    void ReapFinished(uint32_t budgetMs);
    // Stops and deletes every running task; the jobs stay.
    void StopAll();
    // Deletes every job.
    void ClearJobs();

    void SetTaskFactory(TaskFactory factory);
    void SetClock(Clock clock);
    void SetFailureSink(FailureSink sink);
    // Where finished pictures go (not owned); without it they are dropped.
    void SetPictures(ISnapshotPictures* pictures);

    size_t GetJobCount() const;
    size_t GetRunningCount() const;
    // A copy of the queued jobs, front first.
    std::list<SnapshotJob> GetJobs() const;

private:
    int64_t Now() const;

    mutable CMutexLock m_jobLock;
    std::list<std::unique_ptr<SnapshotJob>> m_jobs;
    mutable CMutexLock m_taskLock;
    std::list<std::unique_ptr<CTaskSnapshot>> m_running;
    TaskFactory m_factory;
    Clock m_clock;
    FailureSink m_failureSink;
    ISnapshotPictures* m_pictures = nullptr;
};
