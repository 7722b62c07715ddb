// Timer 49's input-alarm status poll.
#include "tarvenor/shell/tasks/io_alarm_status_poll.h"

#include "platform/tick_clock.h"
#include "tarvenor/shell/tasks/task_io_alarm_status.h"

CIOAlarmStatusPoll* CIOAlarmStatusPoll::GetInstance()
{
    static CIOAlarmStatusPoll poll([] { return std::make_unique<CTaskIOAlarmStatuc>(); });
    return &poll;
}

CIOAlarmStatusPoll::CIOAlarmStatusPoll(TaskFactory factory) : m_factory(std::move(factory)) {}

CIOAlarmStatusPoll::~CIOAlarmStatusPoll() { Reset(); }

void CIOAlarmStatusPoll::OnTick(bool enabled, int timeout)
{
    // Disabling does not stop a running task; it is looked at again once enabled.
    if (!enabled)
        return;
    if (!m_task && m_factory)
        m_task = m_factory();
    if (!m_task)
        return;
    if (m_running) {
        // A tick that ends a task starts none, so the next start comes on a later tick at the
        // earliest.
        if (m_task->IsDone()) {
            m_task->Stop();
            m_running = false;
        }
        return;
    }
    const uint32_t now = platform::GetTickCount();
    // Unsigned difference: right across the counter's wrap.
    if (timeout != 0 && now - m_lastStartTick >= kStartIntervalMs) {
        m_task->Start();
        m_lastStartTick = now;
        m_running = true;
    }
}

// m_lastStartTick is kept, so a task made after a reset still waits out the interval.
void CIOAlarmStatusPoll::Reset()
{
    if (m_task)
        m_task->Stop();
    m_task.reset();
    m_running = false;
}
