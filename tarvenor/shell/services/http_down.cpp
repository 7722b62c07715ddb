// One download to a file on a worker thread, notices posted to the owner.
#include "tarvenor/shell/services/http_down.h"

#include "base/log_writer.h"
#include "controls/window/messaging.h"
#include "platform/ini/atomic_file.h"

// Fetches one address at a time on a worker thread. Start stores the request in members and Run
// copies it under m_lock, so later changes to address or limits touch only the next download. The
// body gathers in memory and goes to the file in one write after the length check, while Notify
// posts each step to the owner. The destructor stops the thread here, before the members that Run
// uses are destroyed.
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
    if (IsThreadRunning()) {
        if (!IsThreadFinished())
            return 0;
        StopThread(-1); // the last download's thread has ended: release it
    }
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
    // Target and message are read afresh for each notice, so SetNotify takes effect even during a
    // download; kNoTarget silences it.
    if (target != wnd::kNoTarget)
        wnd::Post(target, message, static_cast<WPARAM>(kind), static_cast<LPARAM>(value));
}

namespace {

void LogDown(const char* what) { CLogWriter::Write(CLogWriter::GetInstance(), 2, "[logo]%s", what); }

} // namespace

uint32_t CHttpDown::Run()
{
    std::string url;
    std::string filePath;
    std::string allowedHost;
    deskbase::HttpGetLimits limits;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        url = m_url;
        filePath = m_filePath;
        allowedHost = m_allowedHost;
        limits = m_limits;
        m_lastStatus = 0;
    }
    // The file is written whole at the end; a folder that cannot take it
    // fails before anything is fetched.
    if (filePath.empty() || !platform::ini::ParentFolderExists(filePath)) {
        LogDown("open savefile fail");
        Notify(kEnd, kFailed);
        return 0;
    }

    // Stays 0 until a reply is accepted, so the checks after the transfer can tell a refused reply
    // from one that broke off.
    long long length = 0;
    deskbase::HttpGetObserver observer;
    observer.onHead = [&](long status, long long announced) {
        if (status != 200) {
            LogDown("200");
            return false;
        }
        // Without an announced length the end check would have nothing to compare with, so such a
        // reply is refused.
        if (announced <= 0) {
            LogDown("m_nFileLen =< 0");
            return false;
        }
        length = announced;
        Notify(kStart, announced);
        return true;
    };
    observer.onBody = [&](size_t received) {
        Notify(kProgress, static_cast<int64_t>(received));
        return true;
    };
    observer.stopRequested = [this] { return IsStopRequested(); };

    std::string body;
    long status = 0;
    const int result = deskbase::HttpGetBounded(url, allowedHost, limits, body, &status, observer);
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_lastStatus = status;
    }
    // A connection closed before the announced length arrived fails in the
    // transfer; the length is checked again before the file is replaced.
    bool complete = result == deskbase::kHttpGetOk && length > 0 && body.size() == static_cast<size_t>(length);
    // A stop is no error, and refused replies, which leave length at 0, have already logged their
    // own line.
    if (result != deskbase::kHttpGetOk && result != deskbase::kHttpGetStopped && length > 0)
        LogDown("exception");
    if (complete && !platform::ini::WriteFileAtomically(filePath, body)) {
        LogDown("open savefile fail");
        complete = false;
    }
    // Posted last, so on kComplete the file is already in place. The thread may still be ending
    // when the notice arrives, and a Start called at once can then return 0.
    Notify(kEnd, complete ? kComplete : kFailed);
    return 0;
}
