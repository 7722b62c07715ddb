#pragma once
// The five downloads after a successful login, queued on the login window's
// task runner: application information (then the device list, then the
// device status), user information and the alarm shield.
#include "tarvenor/shell/tasks/task_runner.h"

#include <cstdint>
#include <functional>
#include <memory>

class CTaskBase;

// Makes the tasks of the plan; the default makes the real download tasks.
// Tests may substitute any of them.
struct LoginPlanFactory {
    std::function<std::unique_ptr<CTaskBase>()> appInfo;
    std::function<std::unique_ptr<CTaskBase>()> devDown;
    std::function<std::unique_ptr<CTaskBase>()> devStatus;
    std::function<std::unique_ptr<CTaskBase>()> userInfo;
    std::function<std::unique_ptr<CTaskBase>()> alarmShield;
};

LoginPlanFactory DefaultLoginPlanFactory();

// Builds the chain (1 -> 2 -> 3), queues 1, 4 and 5 in that order, sets the
// finish callback with user and starts the runner with limit 4. Every task
// has retry count 0.
void QueueLoginPlan(CTaskRunner& runner, intptr_t user, CTaskRunner::FinishCallback finish,
                    const LoginPlanFactory& factory = DefaultLoginPlanFactory());
