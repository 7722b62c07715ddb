// The task runner's worker: reap finished tasks, report the finish, start pending ones.
#include "tarvenor/shell/tasks/task_runner.h"

#include <chrono>

namespace {
constexpr int kPassIntervalMs = 10;
constexpr int32_t kDefaultLimit = 4;
constexpr int32_t kMaxLimit = 15;
} // namespace

CTaskRunner::~CTaskRunner()
{
    StopThread();
    std::lock_guard<std::mutex> guard(m_listLock);
    m_pending.clear(); // never started: follow-ups go with them
    for (auto& task : m_running)
        task->Stop();
    m_running.clear();
}

void CTaskRunner::AddTask(CTaskBase* task)
{
    if (!task)
        return;
    task->SetDoneSignal(this);
    std::lock_guard<std::mutex> guard(m_listLock);
    m_pending.emplace_back(task);
}

void CTaskRunner::SetFinishCallback(intptr_t user, FinishCallback callback)
{
    std::lock_guard<std::mutex> guard(m_callbackLock);
    m_user = user;
    m_callback = callback;
}

void CTaskRunner::Start(int32_t limit)
{
    m_failures = 0;
    m_limit = (limit >= 1 && limit <= kMaxLimit) ? limit : kDefaultLimit;
    if (IsThreadRunning())
        RequestStopAndWake();
    CThreadBase::StopThread(-1);
    {
        std::lock_guard<std::mutex> guard(m_wakeLock);
        m_woken = false;
    }
    CThreadBase::StartThread();
}

void CTaskRunner::StopThread()
{
    if (!IsThreadRunning())
        return;
    RequestStopAndWake();
    CThreadBase::StopThread(-1);
}

void CTaskRunner::OnTaskDone()
{
    {
        std::lock_guard<std::mutex> guard(m_wakeLock);
        m_woken = true;
    }
    m_wakeCondition.notify_one();
}

void CTaskRunner::RequestStopAndWake()
{
    RequestStop();
    OnTaskDone();
}

bool CTaskRunner::WaitForPass()
{
    std::unique_lock<std::mutex> guard(m_wakeLock);
    m_wakeCondition.wait_for(guard, std::chrono::milliseconds(kPassIntervalMs), [this] { return m_woken; });
    m_woken = false;
    return IsStopRequested();
}

bool CTaskRunner::IsRunning() const
{
    return IsThreadRunning() && !IsThreadFinished();
}

uint32_t CTaskRunner::Run()
{
    // A pass every interval, and at once when a task reports done; after a
    // pass that reaped a task, the next one (finish check, follow-ups) at once.
    bool reaped = false;
    while (reaped ? !IsStopRequested() : !WaitForPass()) {
        if (!Pass(reaped))
            break;
    }
    return 0;
}

bool CTaskRunner::Pass(bool& reaped)
{
    reaped = false;
    std::unique_lock<std::mutex> lists(m_listLock);
    const bool wasIdle = m_running.empty();
    for (auto it = m_running.begin(); it != m_running.end();) {
        CTaskBase* task = it->get();
        if (!task->IsDone()) { // done is read before failed (written in the other order)
            ++it;
            continue;
        }
        task->Stop();
        if (task->IsFailed()) {
            if (task->GetRetryCount() > 0) {
                task->SetRetryCount(task->GetRetryCount() - 1);
                task->SetResult(false, false);
                m_pending.push_back(std::move(*it));
            } else {
                ++m_failures;
            }
        } else if (std::unique_ptr<CTaskBase> next = task->TakeNextTask()) {
            next->SetDoneSignal(this);
            m_pending.push_back(std::move(next));
        }
        it = m_running.erase(it); // deletes a task that was not moved back to pending
        reaped = true;
    }

    if (wasIdle && (m_failures.load() > 0 || m_pending.empty())) {
        // After a failure nothing pending starts: drop it, so that the next
        // plan does not run this one's follow-ups.
        m_pending.clear();
        FinishCallback callback;
        intptr_t user;
        {
            std::lock_guard<std::mutex> guard(m_callbackLock);
            callback = m_callback;
            user = m_user;
        }
        if (!callback)
            return false;
        const int32_t failures = m_failures;
        lists.unlock(); // the callback may add tasks or clear itself
        callback(failures, user);
        lists.lock();
    }

    while (m_failures.load() == 0 && !m_pending.empty() && static_cast<int32_t>(m_running.size()) < m_limit) {
        std::unique_ptr<CTaskBase> task = std::move(m_pending.front());
        m_pending.pop_front();
        task->Start();
        m_running.push_back(std::move(task));
    }
    return true;
}
