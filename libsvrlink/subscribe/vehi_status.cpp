#include "libsvrlink/subscribe/vehi_status.h"

#include "base/net_request.h"
#include "base/status_reply.h"
#include "base/tick.h"
#include "libsvrlink/login/login_state.h"

#include <sys/socket.h>

#include <algorithm>
#include <cstring>

CIVSVehiStatus::CIVSVehiStatus() = default;

CIVSVehiStatus::~CIVSVehiStatus()
{
    StopVSChan();
}

void CIVSVehiStatus::SetStatusCB(void* user, VSStatusCB fn)
{
    CAutoLock lock(&m_lock);
    m_statusUser = user;
    m_statusFn = fn;
}

int CIVSVehiStatus::SetStatusDevice(const char* devIds, int count)
{
    CAutoLock lock(&m_lock);
    m_devices.clear();
    if (count <= 0 || devIds == nullptr)
        return 0;
    m_devices.resize(static_cast<size_t>(count));
    for (size_t i = 0; i < m_devices.size(); ++i)
        std::memcpy(m_devices[i].data(), devIds + i * kDevIdBytes, kDevIdBytes);
    return 0;
}

int CIVSVehiStatus::StartVSChan()
{
    if (m_thread.IsThreadRunning())
        return 1;
    m_stopping.store(false);
    // Noted here rather than on the worker, so the five minutes count from the start call.
    m_startTick = platform::GetTickCount();
    m_thread.StartThread(&CIVSVehiStatus::StatusThread, this);
    return 0;
}

int CIVSVehiStatus::StopVSChan()
{
    if (!m_thread.IsThreadRunning())
        return 1;
    m_stopping.store(true);
    {
        // Breaks a running exchange: its waits fail at once. The worker
        // closes the socket itself (no descriptor is closed under its feet)
        // and takes no new one once stopping is set.
        CAutoLock lock(&m_sockLock);
        if (m_sock != INVALID_SOCKET)
            ::shutdown(m_sock, SHUT_RDWR);
    }
    m_thread.StopThread(-1);
    return 0;
}

uint32_t CIVSVehiStatus::StatusThread(void* self)
{
    return static_cast<CIVSVehiStatus*>(self)->StatusProcess();
}

uint32_t CIVSVehiStatus::StatusProcess()
{
    uint32_t tick = m_startTick;
    while (!m_thread.IsStopRequested() && !m_stopping.load()) {
        const uint32_t now = platform::GetTickCount(); // the poll's start counts, not its end
        if (IsTimeElapsed(tick, kPollEveryMs) && PollStatus() == 1)
            tick = now;
        for (int slept = 0; slept < kSleepMs && !m_stopping.load(); slept += kStopStepMs)
            if (m_thread.WaitStop(kStopStepMs))
                break;
    }
    return 0;
}

bool CIVSVehiStatus::HoldSocket(SOCKET s)
{
    CAutoLock lock(&m_sockLock);
    if (m_stopping.load())
        return false;
    m_sock = s;
    return true;
}

void CIVSVehiStatus::ReleaseSocket()
{
    CAutoLock lock(&m_sockLock);
    SockClose(m_sock);
    m_sock = INVALID_SOCKET;
}

int CIVSVehiStatus::PollStatus()
{
    {
        CAutoLock lock(&m_lock);
        if (m_devices.empty())
            return 0;
    }
    const LoginServer server = LoginCurrentServer();
    SOCKET s = INVALID_SOCKET;
    if (SockConnectHost(s, server.host.c_str(), server.port, kConnectMs) != 0)
        return 0;
    if (!HoldSocket(s)) {
        SockClose(s);
        return 0;
    }

    std::vector<uint8_t> request;
    uint32_t count = 0;
    {
        CAutoLock lock(&m_lock);
        count = static_cast<uint32_t>(m_devices.size());
        const _tagStatusReq head{count, 0};
        request.resize(sizeof(head) + count * kDevIdBytes);
        std::memcpy(request.data(), &head, sizeof(head));
        for (size_t i = 0; i < m_devices.size(); ++i)
            std::memcpy(request.data() + sizeof(head) + i * kDevIdBytes, m_devices[i].data(), kDevIdBytes);
    }

    int ok = 0;
    uint8_t result = 1;
    std::vector<uint8_t> reply;
    if (count > 0 &&
        NetTcpRequest(s, server.session.c_str(), kType, kCommand, request.data(), request.size(), kReplyCommand,
                      result, reply, kTransferMs, kTransferMs) == 0 &&
        result == 0) {
        // Only records that arrived whole are handed on, and their online
        // bytes only when the reply carried one for each.
        const StatusReplyView view = ReadStatusReply(reply.data(), reply.size(), count);
        if (view.count > 0) {
            ok = 1;
            VSStatusCB fn = nullptr;
            void* user = nullptr;
            {
                CAutoLock lock(&m_lock);
                fn = m_statusFn;
                user = m_statusUser;
            }
            if (fn != nullptr)
                fn(view.records, view.online, view.count, user);
        }
    }
    ReleaseSocket();
    return ok;
}
