// The plan of downloads after login.
#include "tarvenor/shell/login/login_plan.h"

#include "tarvenor/shell/tasks/login_tasks.h"

// Makes the five download tasks and hands them to the runner as one chain of three and two single
// tasks. QueueLoginPlan calls each maker in the factory once and uses the result straight away, so
// every maker must be set and must return a task. Ownership moves from the local pointers into the
// chain and then to the runner, and Start comes last.
LoginPlanFactory DefaultLoginPlanFactory()
{
    LoginPlanFactory factory;
    factory.appInfo = [] { return std::unique_ptr<CTaskBase>(new CTaskGetAppInfo()); };
    factory.devDown = [] { return std::unique_ptr<CTaskBase>(new CTaskDevDown()); };
    factory.devStatus = [] { return std::unique_ptr<CTaskBase>(new CTaskDevStatus()); };
    factory.userInfo = [] { return std::unique_ptr<CTaskBase>(new CTaskUserInfo()); };
    factory.alarmShield = [] { return std::unique_ptr<CTaskBase>(new CTaskAlarmShiled()); };
    return factory;
}

void QueueLoginPlan(CTaskRunner& runner, intptr_t user, CTaskRunner::FinishCallback finish,
                    const LoginPlanFactory& factory)
{
    std::unique_ptr<CTaskBase> appInfo = factory.appInfo();
    std::unique_ptr<CTaskBase> devDown = factory.devDown();
    std::unique_ptr<CTaskBase> devStatus = factory.devStatus();
    // Done while the local pointers still own the tasks; the moves below leave them null.
    for (CTaskBase* task : {appInfo.get(), devDown.get(), devStatus.get()})
        task->SetRetryCount(0);
    // Status after the device list, the device list after the application
    // information (its request depends on it).
    devDown->SetNextTask(std::move(devStatus));
    // The chain is linked from its end, because after this move devDown is null and could no
    // longer take a next task.
    appInfo->SetNextTask(std::move(devDown));

    std::unique_ptr<CTaskBase> userInfo = factory.userInfo();
    std::unique_ptr<CTaskBase> alarmShield = factory.alarmShield();
    userInfo->SetRetryCount(0);
    alarmShield->SetRetryCount(0);

    // Only the head of the chain is queued, as it already owns the other two. Adding those here as
    // well would break the order.
    runner.AddTask(std::move(appInfo));
    runner.AddTask(std::move(userInfo));
    runner.AddTask(std::move(alarmShield));
    runner.SetFinishCallback(user, finish);
    runner.Start(4);
}
