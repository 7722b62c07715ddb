#pragma once
// One call-service request as a task: it runs on its own worker, posts the
// outcome to a target and reports done.
#include "base/thread_base.h"
#include "controls/window/target_registry.h"
#include "tarvenor/shell/tasks/task_base.h"
#include "tarvenor/video/voice/sessions/device_call_abort.h"

#include <atomic>
#include <cstdint>
#include <string>

// What the task posts: wParam 1 when the service answered, lParam the result code.
struct DeviceCallRequest {
    std::string host;
    uint16_t port = 0;
    std::string url;
    wnd::TargetId target = wnd::kNoTarget;
    uint32_t message = 0;
};

class CTaskDeviceCall : public CTaskBase {
public:
    // pending is counted down once the outcome was posted; it outlives the task.
    CTaskDeviceCall(DeviceCallRequest request, std::atomic<int>& pending);
    ~CTaskDeviceCall() override;

    void Start() override;
    // Cuts a request that still waits on the service short and waits for the worker.
    void Stop() override;

private:
    static uint32_t WorkerEntry(void* self);
    void Work();

    DeviceCallRequest m_request;
    std::atomic<int>& m_pending;
    CDeviceCallAbort m_abort;
    CThreadBase m_worker;
    bool m_counted = true; // m_pending still counts this task
};
