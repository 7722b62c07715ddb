#pragma once
// The main window's timer 49: the one process-wide input-alarm status task,
// created on first use, started at most every 180 s (also across the wrap of
// the 32-bit tick counter) and forgotten once it reports done.
#include "tarvenor/shell/tasks/task_base.h"

#include <cstdint>
#include <functional>
#include <memory>

class CIOAlarmStatusPoll {
public:
    static constexpr uint32_t kStartIntervalMs = 180000;
    using TaskFactory = std::function<std::unique_ptr<CTaskBase>()>;

    // The program's poll (a CTaskIOAlarmStatuc); Reset ends its task.
    static CIOAlarmStatusPoll* GetInstance();

    // factory makes the task on first use (tests give their own).
    explicit CIOAlarmStatusPoll(TaskFactory factory);
    ~CIOAlarmStatusPoll();

    // One tick of timer 49: enabled is setting 200, timeout setting 201.
    // A running task that is done is stopped; a task not running is started
    // when timeout is not 0 and 180 s have passed since its last start.
    void OnTick(bool enabled, int timeout);
    // Stops and deletes the task (the main window goes).
    void Reset();

    bool IsRunning() const { return m_running; }
    CTaskBase* GetTask() const { return m_task.get(); }
    uint32_t GetLastStartTick() const { return m_lastStartTick; }

private:
    TaskFactory m_factory;
    std::unique_ptr<CTaskBase> m_task;
    bool m_running = false;
    uint32_t m_lastStartTick = 0;
};
