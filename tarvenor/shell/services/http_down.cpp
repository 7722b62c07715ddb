// One download to a file on a worker thread, notices posted to the owner.
#include "tarvenor/shell/services/http_down.h"

#include "controls/window/messaging.h"

CHttpDown::~CHttpDown() { Stop(); }

void CHttpDown::SetNotify(wnd::TargetId target, uint32_t message)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_target = target;
    m_message = message;
}

void CHttpDown::SetLimits(const deskbase::HttpGetLimits& limits)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_limits = limits;
}

int CHttpDown::Start(const std::string& url, const std::string& filePath, const std::string& allowedHost)
{
    if (IsThreadRunning())
        return 0;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_url = url;
        m_filePath = filePath;
        m_allowedHost = allowedHost;
    }
    return StartThread();
}

int CHttpDown::Stop()
{
    StopThread(-1);
    return 1;
}

long CHttpDown::LastStatus() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_lastStatus;
}

void CHttpDown::Notify(int kind, int64_t value) const
{
    wnd::TargetId target;
    uint32_t message;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        target = m_target;
        message = m_message;
    }
    if (target != wnd::kNoTarget)
        wnd::Post(target, message, static_cast<WPARAM>(kind), static_cast<LPARAM>(value));
}

uint32_t CHttpDown::Run()
{
    Notify(kEnd, kFailed);
    return 0;
}
