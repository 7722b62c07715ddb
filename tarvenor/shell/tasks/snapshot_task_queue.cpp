/*
 * Turns snapshot requests into running tasks and passes on their results. A request waits in the
 * job list until it falls due; StartDueJobs then gives a task a copy of it, and a job with several
 * pictures stays queued for the next one. ReapFinished later takes done tasks out of the running
 * list, sending pictures to the media list and failures to the sink. Each list has its own lock;
 * where both are held, the job lock is taken first.
 */
#include "tarvenor/shell/tasks/snapshot_task_queue.h"

#include "platform/tick_clock.h"

#include <ctime>
#include <new>

namespace {

// A start tick of 0xFFFFFFF0 and a current tick of 0x10 give 32 ms elapsed. A budget of 0 is spent
// at once.
bool BudgetSpent(uint32_t startTick, uint32_t budgetMs)
{
    // Wrap-safe: the unsigned difference is the elapsed time.
    return platform::GetTickCount() - startTick >= budgetMs;
}

} // namespace

CSnapshotTaskQueue::CSnapshotTaskQueue() = default;

CSnapshotTaskQueue::~CSnapshotTaskQueue()
{
    StopAll();
    ClearJobs();
}

int64_t CSnapshotTaskQueue::Now() const
{
    return m_clock ? m_clock() : static_cast<int64_t>(std::time(nullptr));
}

void CSnapshotTaskQueue::AddSnapshot(int32_t vehicleId, int32_t channel, int16_t count, int16_t intervalSeconds,
                                     int32_t alarmFlag, int16_t alarmType, int16_t alarmSubType)
{
    auto job = std::make_unique<SnapshotJob>();
    job->vehicleId = vehicleId;
    job->channel = channel;
    job->alarmFlag = alarmFlag;
    job->remaining = count;
    job->interval = intervalSeconds;
    job->alarmType = alarmType;
    job->alarmSubType = alarmSubType;
    job->dueTime = Now();
    CAutoLock guard(&m_jobLock);
    m_jobs.push_back(std::move(job));
}

void CSnapshotTaskQueue::StartDueJobs(uint32_t budgetMs)
{
    {
        // This lock is released before the job lock is taken, which keeps the order of job lock
        // first, task lock second.
        CAutoLock guard(&m_taskLock);
        if (m_running.size() >= kMaxRunning)
            return;
    }
    const uint32_t startTick = platform::GetTickCount();
    const int64_t now = Now();
    CAutoLock jobs(&m_jobLock);
    for (auto it = m_jobs.begin(); it != m_jobs.end();) {
        if (BudgetSpent(startTick, budgetMs))
            break;
        SnapshotJob& job = **it;
        // Due only once the due time lies strictly in the past.
        if (job.dueTime >= now) {
            ++it;
            continue;
        }
        std::unique_ptr<CTaskSnapshot> task = m_factory ? m_factory() : std::unique_ptr<CTaskSnapshot>(new (std::nothrow) CTaskSnapshot());
        if (!task)
            continue; // the job stays and is tried again while the budget lasts
        // The task gets the job before the count drops, so a request for three pictures gives
        // tasks with remaining 3, 2 and 1.
        task->SetJob(job);
        --job.remaining;
        if (job.remaining > 0) {
            // The next time counts from the due time, not from the actual start, so delays don't
            // add up: due 100, interval 5 and started at 103 gives 105. A job that has fallen
            // behind still starts only one picture per pass.
            job.dueTime += job.interval;
            ++it;
        } else {
            it = m_jobs.erase(it);
        }
        task->Start();
        CAutoLock tasks(&m_taskLock);
        m_running.push_back(std::move(task));
        if (m_running.size() >= kMaxRunning)
            break;
    }
}

void CSnapshotTaskQueue::ReapFinished(uint32_t budgetMs)
{
    const uint32_t startTick = platform::GetTickCount();
    CAutoLock guard(&m_taskLock);
    for (auto it = m_running.begin(); it != m_running.end();) {
        if (BudgetSpent(startTick, budgetMs))
            break;
        CTaskSnapshot& task = **it;
        if (!task.IsDone()) {
            ++it;
            continue;
        }
        const SnapshotJob& job = task.GetJob();
        if (task.IsFailed()) {
            // The sink runs with the task lock held.
            if (m_failureSink)
                m_failureSink(job.vehicleId, job.channel);
        } else if (m_pictures) {
            const int index = m_pictures->AddSnapshotPicture(job, task.GetPicturePath());
            // Pictures from an alarm are kept in the list but don't replace what the user is
            // looking at; only manual ones are shown.
            if (index >= 0 && job.alarmFlag == 0)
                m_pictures->ShowPicture(index);
        }
        // The picture must have been handed over before this call. The job reference points into
        // the task, so the erase comes last.
        task.Stop(); // deletes the temporary picture
        it = m_running.erase(it);
    }
}

void CSnapshotTaskQueue::StopAll()
{
    CAutoLock guard(&m_taskLock);
    for (auto& task : m_running)
        task->Stop();
    m_running.clear();
}

void CSnapshotTaskQueue::ClearJobs()
{
    CAutoLock guard(&m_jobLock);
    m_jobs.clear();
}

void CSnapshotTaskQueue::SetTaskFactory(TaskFactory factory) { m_factory = std::move(factory); }

void CSnapshotTaskQueue::SetClock(Clock clock) { m_clock = std::move(clock); }

void CSnapshotTaskQueue::SetPictures(ISnapshotPictures* pictures) { m_pictures = pictures; }

void CSnapshotTaskQueue::SetFailureSink(FailureSink sink)
{
    // The same lock is held while ReapFinished calls the sink, so it can't be exchanged in the
    // middle of a call.
    CAutoLock guard(&m_taskLock);
    m_failureSink = std::move(sink);
}

size_t CSnapshotTaskQueue::GetJobCount() const
{
    CAutoLock guard(&m_jobLock);
    return m_jobs.size();
}

size_t CSnapshotTaskQueue::GetRunningCount() const
{
    CAutoLock guard(&m_taskLock);
    return m_running.size();
}

std::list<SnapshotJob> CSnapshotTaskQueue::GetJobs() const
{
    CAutoLock guard(&m_jobLock);
    std::list<SnapshotJob> jobs;
    for (const auto& job : m_jobs)
        jobs.push_back(*job);
    return jobs;
}
