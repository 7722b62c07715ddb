// A call-service request run on its own worker.
#include "tarvenor/video/voice/sessions/device_call_task.h"

#include "controls/window/messaging.h"
#include "tarvenor/video/voice/sessions/voice_call_service.h"

#include <utility>

// Runs one service request on a worker and counts it down from the shared counter once: Start
// launches Work, which posts the outcome, counts down and reports done, while Stop cuts the
// request and joins the worker.
CTaskDeviceCall::CTaskDeviceCall(DeviceCallRequest request, std::atomic<int>& pending)
    : m_request(std::move(request)), m_pending(pending)
{
}

CTaskDeviceCall::~CTaskDeviceCall()
{
    // Joins the worker first, so that m_counted is read only when Work can no longer change it.
    Stop();
    if (m_counted)
        --m_pending; // never started, or stopped before it could post
}

void CTaskDeviceCall::Start()
{
    if (m_worker.StartThread(&CTaskDeviceCall::WorkerEntry, this) == 0) {
        --m_pending;
        m_counted = false;
        SetResult(true, true);
    }
}

void CTaskDeviceCall::Stop()
{
    // Set before the cut, so that a worker woken by it sees the stop and posts nothing.
    m_worker.RequestStop();
    m_abort.Cut();
    m_worker.StopThread(-1);
}

uint32_t CTaskDeviceCall::WorkerEntry(void* self)
{
    static_cast<CTaskDeviceCall*>(self)->Work();
    return 0;
}

void CTaskDeviceCall::Work()
{
    int code = 0;
    const int answered = CVoiceTalkBackZurv::RequestCallResult(m_request.host, m_request.port, m_request.url, code, &m_abort);
    if (!m_worker.IsStopRequested())
        wnd::Post(m_request.target, m_request.message, static_cast<WPARAM>(answered), static_cast<LPARAM>(code));
    m_counted = false;
    --m_pending;
    SetResult(false, true);
}
