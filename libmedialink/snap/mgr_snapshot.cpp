// The timed-snapshot manager.
#include "libmedialink/snap/mgr_snapshot.h"

#include "base/debug_print.h"
#include "base/log_writer.h"
#include "base/tick.h"
#include "libmedialink/snap/down_snapshot.h"
#include "libmedialink/snap/snap_job_pool.h"

namespace {

// Keeps a map of snapshot jobs, one per device channel, and drives them from two threads. The step
// thread calls SweepTurn, which steps the jobs under the map lock. A job is given the delivery
// list when it is added; the delivery thread pops one record per turn from that list and hands it
// to the callback under the callback lock. The run lock puts opening and stopping in turn and is
// taken before the map lock.
void SnapRemovalTrace(int step)
{
    CLogWriter::Write(CLogWriter::GetInstance(), 2, "MEDIALINK_SNAPSHOT_TIMER_DEV_DEL CMgrSnapshot::SetSnapshotDev   %d",
                      step);
    DebugPrint("MEDIALINK_SNAPSHOT_TIMER_DEV_DEL CMgrSnapshot::SetSnapshotDev   %d", step);
}

} // namespace

CMgrSnapshot& CMgrSnapshot::GetInstance()
{
    static CMgrSnapshot manager;
    return manager;
}

// The pool is made first, so it outlives the manager that gives jobs back to it.
CMgrSnapshot::CMgrSnapshot() : m_pool(CSnapJobPool::Instance()), m_lastSweepTick(platform::GetTickCount()) {}

CMgrSnapshot::~CMgrSnapshot()
{
    StopTimer();
    GiveBackAll();
}

// A null id counts as an empty one: "cam" with channel 3 gives "cam&3", null with channel 0 gives
// "&0".
std::string CMgrSnapshot::Key(const char* devId, int channel)
{
    return std::string(devId != nullptr ? devId : "") + "&" + std::to_string(channel);
}

int CMgrSnapshot::OpenTimer()
{
    CAutoLock guard(&m_runLock);
    if (m_running)
        return 0;
    m_stepThread.StartThread(&CMgrSnapshot::StepThreadProc, this);
    m_deliveryThread.StartThread(&CMgrSnapshot::DeliveryThreadProc, this);
    m_running = 1;
    return 0;
}

int CMgrSnapshot::StopTimer()
{
    CAutoLock guard(&m_runLock);
    GiveBackAll();
    if (!m_running)
        return 0;
    // The map lock must not be held while waiting here: a sweep in progress needs it to finish.
    m_stepThread.StopThread(-1);
    // From the picture callback the delivery thread cannot wait for itself:
    // it is left to end after this call and joined at the next start.
    m_deliveryThread.StopThread(m_deliveryThread.IsWorkerThread() ? 0 : -1);
    // SetSnapshotDev does not take the run lock, so a job may have been added while the threads
    // were ending; this second pass gives it back too.
    GiveBackAll();
    m_delivery.Clear();
    m_running = 0;
    return 0;
}

void CMgrSnapshot::GiveBackAll()
{
    CAutoLock guard(&m_mapLock);
    for (auto& [key, job] : m_jobs) {
        // Release comes before Free, because the pool may hand a freed job out again. The map is
        // cleared under the same lock, so FindJob and SweepTurn cannot meet a job already given
        // back.
        job->Release();
        m_pool.Free(job);
    }
    m_jobs.clear();
}

int CMgrSnapshot::SetInterval(int ms)
{
    // Without the clamp, -1 would turn into 4,294,967,295 ms, a pause of about 49 days between
    // sweeps.
    m_sweepInterval = static_cast<uint32_t>(ms < 0 ? 0 : ms);
    return 0;
}

int CMgrSnapshot::SetDataCB(void* user, MEDIALINK_SnapTimerCB fn)
{
    // DeliverTurn holds this lock during the call, so a change from another thread waits for a
    // running callback, and function and user pointer always change as a pair.
    CAutoLock guard(&m_callbackLock);
    m_user = user;
    m_fn = fn;
    return 0;
}

int CMgrSnapshot::SetSnapshotDev(const char* devId, int channel, int type, int interval, int spacing, int count)
{
    CLogWriter::Write(CLogWriter::GetInstance(), 2,
                      L"end==================添加抓拍 [设备%s][通道%d][类型%d][定时抓拍间隔%d][连续抓拍间隔%d][连续抓拍数目%d]",
                      devId != nullptr ? devId : "", channel, type, interval, spacing, count);
    const std::string key = Key(devId, channel);
    // Refused unless a case succeeds: adding the same channel twice returns 0, then 1, and the
    // first job keeps its timing.
    int result = 1;
    {
        CAutoLock guard(&m_mapLock);
        const auto it = m_jobs.find(key);
        switch (type) {
        case kDevAdd:
            if (it == m_jobs.end()) {
                CDownSnapshot* job = m_pool.Alloc();
                job->Assign(devId, channel, &m_delivery);
                job->SetTiming(interval, spacing, count);
                m_jobs.emplace(key, job);
                result = 0;
            }
            break;
        case kDevRemove:
            SnapRemovalTrace(1);
            if (it != m_jobs.end()) {
                SnapRemovalTrace(2);
                CDownSnapshot* job = it->second;
                SnapRemovalTrace(3);
                job->Release();
                SnapRemovalTrace(4);
                m_pool.Free(job);
                SnapRemovalTrace(5);
                m_jobs.erase(it);
                SnapRemovalTrace(6);
                result = 0;
            }
            break;
        case kDevChange:
            if (it != m_jobs.end()) {
                it->second->SetTiming(interval, spacing, count);
                result = 0;
            }
            break;
        default:
            break;
        }
    }
    CLogWriter::Write(CLogWriter::GetInstance(), 2, "CMgrSnapshot::SetSnapshotDev   end");
    return result;
}

void CMgrSnapshot::SweepTurn()
{
    // Held for the whole sweep, so no job can be removed and given back to the pool while it is
    // being stepped.
    CAutoLock guard(&m_mapLock);
    if (!IsTimeElapsed(m_lastSweepTick, m_sweepInterval.load()))
        return;
    for (auto& [key, job] : m_jobs)
        job->Step();
    // Taken after the jobs have run, so the interval counts from the end of a sweep: at 5000 ms, a
    // sweep that takes 300 ms makes the next one due 5300 ms after it began.
    m_lastSweepTick = platform::GetTickCount();
}

bool CMgrSnapshot::DeliverTurn()
{
    SnapDelivery record;
    if (!m_delivery.Pop(record))
        return false;
    CAutoLock guard(&m_callbackLock);
    if (m_fn != nullptr)
        m_fn(record.devId, record.channel, reinterpret_cast<const char*>(record.picture.data()),
             static_cast<int>(record.picture.size()), m_user);
    // True means a record left the list, even if no callback was set and the picture was dropped.
    return true;
}

uint32_t CMgrSnapshot::StepThreadProc(void* self)
{
    auto* manager = static_cast<CMgrSnapshot*>(self);
    while (!manager->m_stepThread.WaitStop(kStepWaitMs))
        manager->SweepTurn();
    return 0;
}

uint32_t CMgrSnapshot::DeliveryThreadProc(void* self)
{
    auto* manager = static_cast<CMgrSnapshot*>(self);
    // One picture per wait of 100 ms: a backlog of 30 takes about 3 seconds to hand out.
    while (!manager->m_deliveryThread.WaitStop(kDeliveryWaitMs))
        manager->DeliverTurn();
    return 0;
}

size_t CMgrSnapshot::JobCount()
{
    CAutoLock guard(&m_mapLock);
    return m_jobs.size();
}

CDownSnapshot* CMgrSnapshot::FindJob(const char* devId, int channel)
{
    CAutoLock guard(&m_mapLock);
    const auto it = m_jobs.find(Key(devId, channel));
    return it == m_jobs.end() ? nullptr : it->second;
}
