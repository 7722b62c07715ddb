/*
 * Sends device commands to the login's server over one UDP socket, matches replies by sequence
 * number and hands the results to callbacks. Queue enters a command in the table and sends it at
 * once on the caller's thread; the worker receives replies, resends and reports timeouts. Table,
 * messages and cached address share m_lock, which is also held while a callback runs. A command
 * lives by its count: one reference for the report, which passes to the message, and one for a
 * handle the caller took. StopWork moves commands still referenced to m_held until they are
 * released.
 */
#include "libsvrlink/command/mng_cmd_mgr.h"

#include "base/debug_print.h"
#include "base/log_writer.h"
#include "base/net_head.h"
#include "base/tick.h"
#include "libsvrlink/login/login_state.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// Replies taken from the server; every other datagram is dropped.
bool IsAcceptedReply(uint8_t type, uint16_t command)
{
    static constexpr uint16_t kType1[] = {10};
    static constexpr uint16_t kType2[] = {4,  6,  8,  10, 12, 16, 18, 20, 22, 24, 26, 28, 30,
                                          35, 37, 47, 49, 51, 53, 55, 57, 63, 65, 69, 84};
    static constexpr uint16_t kType6[] = {2, 8, 20, 24, 28, 30, 35, 37, 39, 41, 43, 55, 71, 95};
    static constexpr uint16_t kType7[] = {3, 5};
    // Searches the list chosen by the header type, so the same command number can be accepted for
    // one type and dropped for another: 4 passes for type 2 but not for type 6.
    auto in = [command](const auto& list) {
        return std::find(std::begin(list), std::end(list), command) != std::end(list);
    };
    switch (type) {
    case 1: return in(kType1);
    case 2: return in(kType2);
    case 6: return in(kType6);
    case 7: return in(kType7);
    default: return false;
    }
}

} // namespace

CIMngCmdMgr& CIMngCmdMgr::Instance()
{
    // A function-local object: created at first use, destroyed at unload
    // before the library's older objects (the login, the log writer).
    static CIMngCmdMgr manager;
    return manager;
}

CIMngCmdMgr::CIMngCmdMgr() = default;

CIMngCmdMgr::~CIMngCmdMgr()
{
    // The worker is stopped before m_lock is taken, because it may need that lock to finish its
    // round. Only then can the socket it reads from be closed.
    m_thread.StopThread(-1);
    CAutoLock lock(&m_lock);
    if (m_sock != INVALID_SOCKET) {
        SockClose(m_sock);
        m_sock = INVALID_SOCKET;
    }
    m_messages.clear();
    m_table.clear();
    m_held.clear();
}

int CIMngCmdMgr::StartWork()
{
    std::lock_guard<std::mutex> work(m_workLock);
    if (m_thread.IsThreadRunning())
        return 1;
    {
        CAutoLock lock(&m_lock);
        // The socket has to exist before the thread starts, since the worker copies it once. If
        // the thread does not start, the socket stays open and the next call uses it again.
        if (m_sock == INVALID_SOCKET && SockCreateUdp(m_sock) != 0)
            return 1;
    }
    // Taken here, not on the worker: the first tick is due 500 ms after the start.
    m_startTick = platform::GetTickCount();
    return m_thread.StartThread(&CIMngCmdMgr::ThreadEntry, this) == 1 ? 0 : 1;
}

int CIMngCmdMgr::StopWork()
{
    // The worker cannot wait for its own end, so a call from inside a result callback is refused.
    if (m_thread.IsWorkerThread())
        return 1;
    std::lock_guard<std::mutex> work(m_workLock);
    m_thread.StopThread(-1);

    std::vector<std::unique_ptr<CIMngCmd>> doomed;
    CAutoLock lock(&m_lock);
    if (m_sock != INVALID_SOCKET) {
        SockClose(m_sock);
        m_sock = INVALID_SOCKET;
    }
    // An unreported command with a held handle goes from 2 references to 1 and moves to m_held;
    // without a handle it goes from 1 to 0 and is deleted. A reported one counts only its
    // unreleased message and handle.
    for (auto& [sequence, cmd] : m_table) {
        // A command not yet reported still carries the table's reference.
        if (!cmd->m_reported)
            --cmd->m_refs;
        if (cmd->m_refs.load() <= 0)
            doomed.push_back(std::move(cmd));
        else
            m_held.push_back(std::move(cmd));
    }
    m_table.clear();
    lock.Unlock();
    return 0;
}

// Function and user change together under the lock that Report's callers hold, so the worker never
// sees a mixed pair. Report skips this callback when user is null.
void CIMngCmdMgr::RegMsgCB(void* user, MngCmdMsgCB fn)
{
    CAutoLock lock(&m_lock);
    m_msgFn = fn;
    m_msgUser = user;
}

int CIMngCmdMgr::ReleaseMsg(_tagMngCmdMsg* msg)
{
    if (msg == nullptr)
        return 1;
    CAutoLock lock(&m_lock);
    // The pointer serves only as a key until it is found, so an unknown or already released
    // message gives 1 without being read.
    const auto it = m_messages.find(msg);
    if (it == m_messages.end())
        return 1;
    CIMngCmd* cmd = it->second.cmd;
    m_messages.erase(it);
    if (cmd != nullptr && IsKnown(cmd))
        DropReference(*cmd);
    return 0;
}

int CIMngCmdMgr::ReleaseHandle(void* handle)
{
    if (handle == nullptr)
        return 1;
    auto* cmd = static_cast<CIMngCmd*>(handle);
    CAutoLock lock(&m_lock);
    // IsKnown compares addresses only and has to come first, as the flag may be read only from a
    // living command. The flag makes a second release of the same handle fail.
    if (!IsKnown(cmd) || !cmd->m_handleHeld)
        return 1;
    // Under the command's lock: no callback of this command runs after this.
    cmd->ClearCallback();
    cmd->m_handleHeld = false;
    DropReference(*cmd);
    return 0;
}

int CIMngCmdMgr::Queue(std::unique_ptr<CIMngCmd> cmd, void** handle)
{
    if (handle != nullptr)
        *handle = nullptr;
    if (!cmd)
        return kRefused;
    if (!LoginEstablished())
        return kNotLoggedIn;
    const LoginServer server = LoginCurrentServer();

    CAutoLock lock(&m_lock);
    // The next sequence number not in use; the counter wraps from 65535 to 0.
    bool found = false;
    uint16_t sequence = m_sequence;
    // Tries all 65536 numbers, the last being m_sequence itself. With the counter at 65535 and
    // number 0 still in the table, 0 is passed over and 1 is taken. The loop counter is wider than
    // 16 bits so that it can end.
    for (uint32_t i = 0; i <= 0xFFFF; ++i) {
        sequence = static_cast<uint16_t>(sequence + 1);
        if (m_table.find(sequence) == m_table.end()) {
            found = true;
            break;
        }
    }
    if (!found)
        return kRefused;
    // m_sequence moves on only after the datagram is built, so a refused command uses up no number
    // and leaves the caller's handle null.
    if (cmd->BuildDatagram(server.session.c_str(), sequence) == 0)
        return kRefused;
    m_sequence = sequence;
    cmd->m_sequence = sequence;
    cmd->m_refs = 1;
    CIMngCmd& queued = *cmd;
    m_table.emplace(sequence, std::move(cmd));
    if (handle != nullptr) {
        *handle = &queued;
        ++queued.m_refs;
        queued.m_handleHeld = true;
    }
    // Still under m_lock: a quick reply waits in OnReply until the entry and its references are
    // complete.
    Send(queued);
    return kQueued;
}

size_t CIMngCmdMgr::CommandCount()
{
    CAutoLock lock(&m_lock);
    return m_table.size() + m_held.size();
}

// Counts only commands in the table; CommandCount adds those left over in m_held.
size_t CIMngCmdMgr::TableCount()
{
    CAutoLock lock(&m_lock);
    return m_table.size();
}

size_t CIMngCmdMgr::MessageCount()
{
    CAutoLock lock(&m_lock);
    return m_messages.size();
}

// The next Queue starts its search one above this value.
void CIMngCmdMgr::SetSequenceCounter(uint16_t sequence)
{
    CAutoLock lock(&m_lock);
    m_sequence = sequence;
}

uint32_t CIMngCmdMgr::ThreadEntry(void* self)
{
    return static_cast<CIMngCmdMgr*>(self)->Process();
}

uint32_t CIMngCmdMgr::Process()
{
    SOCKET sock = INVALID_SOCKET;
    {
        CAutoLock lock(&m_lock);
        sock = m_sock;   // closed only after this worker has ended
    }
    uint32_t lastTick = m_startTick;
    while (!m_thread.IsStopRequested()) {
        sockaddr_in from{};
        const int received = SockRecvFromWait(sock, m_recv.data(), static_cast<int>(m_recv.size()), &from,
                                              kRecvWaitMs);
        if (received < 0) {
            // An earlier datagram refused by the peer: clear it and go on; any
            // other failure waits a little instead of spinning.
            if (SockFixUdpConnReset(sock) != 0)
                m_thread.WaitStop(kRecvWaitMs);
        } else if (received > 0) {
            HandleDatagram(static_cast<size_t>(received), from);
            ++m_datagramCount;
        }
        const uint32_t now = platform::GetTickCount();
        // Unsigned subtraction stays right when the tick count wraps: from 4294967196 to 400 is
        // 500 ms. Taking now as the new base means a long delay is followed by one tick, not a
        // burst.
        if (static_cast<uint32_t>(now - lastTick) >= kTickMs) {
            lastTick = now;
            Tick();
            ++m_tickCount;
        }
    }
    return 0;
}

void CIMngCmdMgr::HandleDatagram(size_t size, const sockaddr_in& from)
{
    _tagNetHead head{};
    if (!NetHeadRead(m_recv.data(), size, head) || !NetHeadIsValid(head, size) ||
        !IsAcceptedReply(head.ucType, head.usCommand))
        return;
    sockaddr_in server{};
    {
        // The lock covers only the cached address; OnReply takes it again for the table.
        CAutoLock lock(&m_lock);
        if (!ServerAddress(server))
            return;
    }
    // Replies come from the login's server, nowhere else.
    if (server.sin_addr.s_addr != from.sin_addr.s_addr || server.sin_port != from.sin_port)
        return;
    OnReply(head.usSequence, head.ucResult, m_recv.data() + kNetHeadSize, size - kNetHeadSize);
}

// Finds the command by sequence number alone. A repeated or late reply finds it gone or already
// reported, and then at most removes an entry without references.
void CIMngCmdMgr::OnReply(uint16_t sequence, uint8_t result, const uint8_t* payload, size_t length)
{
    std::unique_ptr<CIMngCmd> doomed;   // deleted after the lock is released
    CAutoLock lock(&m_lock);
    const auto it = m_table.find(sequence);
    if (it == m_table.end())
        return;
    CIMngCmd& cmd = *it->second;
    // A command already reported (timed out) is not reported a second time.
    if (!cmd.m_replied && !cmd.m_reported) {
        // Only the first such answer is passed over. After a resend m_tries is 2, and the same
        // result is reported to the caller.
        if (result == kMngCmdResultDevNoResp && cmd.m_tries == 1) {
            // The device did not answer the first send: the tick resends it.
            CLogWriter::Write(CLogWriter::GetInstance(), 1,
                              "CIMngCmdMgr[%08X]::DoCmdSMSRtn GPS_ERR_DEV_NO_RESP Retran",
                              static_cast<unsigned>(sequence));
        } else {
            cmd.m_replied = true;
            cmd.m_tries = 0;
            // The payload is kept before the report, because the message values are read from the
            // command. An unusable payload changes only a zero result; an error code from the
            // server stays as it is.
            const bool kept = cmd.KeepReply(payload, length);
            int32_t code = result;
            if (code == 0 && !kept)
                code = kMngCmdResultBadReply;
            Report(cmd, code);
        }
    }
    // The callback may have queued commands; find this one again.
    const auto again = m_table.find(sequence);
    if (again != m_table.end() && again->second->m_refs.load() <= 0) {
        doomed = std::move(again->second);
        m_table.erase(again);
    }
}

// Removes commands without references, then resends or gives up on those still waiting. With
// m_maxTries 3, Queue makes the first send, ticks make the second and third, and the timeout
// follows kGiveUpMs after the third.
void CIMngCmdMgr::Tick()
{
    std::vector<std::unique_ptr<CIMngCmd>> doomed;   // deleted after the lock is released
    CAutoLock lock(&m_lock);
    for (auto it = m_table.begin(); it != m_table.end();) {
        CIMngCmd& cmd = *it->second;
        if (cmd.m_refs.load() <= 0) {
            doomed.push_back(std::move(it->second));
            it = m_table.erase(it);
            continue;
        }
        if (!cmd.m_reported && !cmd.m_replied) {
            if (cmd.m_tries < cmd.m_maxTries && IsTimeElapsed(cmd.m_lastSendTick, kResendMs)) {
                Send(cmd);
            } else if (cmd.m_tries >= cmd.m_maxTries && IsTimeElapsed(cmd.m_lastSendTick, kGiveUpMs)) {
                DebugPrint("CIMngCmdMgr::ManageMngCmd(%d)", static_cast<int>(cmd.m_sequence));
                Report(cmd, kMngCmdResultTimeout);
            }
        }
        ++it;
    }
}

void CIMngCmdMgr::Send(CIMngCmd& cmd)
{
    // The try is counted even when there is no socket or address, so a command that cannot be sent
    // still reaches its timeout.
    ++cmd.m_tries;
    cmd.m_lastSendTick = platform::GetTickCount();
    sockaddr_in server{};
    if (m_sock == INVALID_SOCKET || cmd.DatagramLength() == 0 || !ServerAddress(server))
        return;
    // The result is not checked: a datagram lost here is resent by the tick.
    SockSendTo(m_sock, cmd.Datagram(), static_cast<int>(cmd.DatagramLength()), server, kSendWaitMs);
}

// Called with m_lock held. The command's own callback takes precedence, and the general one is
// used only when there is none or its message could not be made. The table's reference passes to
// the message, and ReleaseMsg drops it later.
void CIMngCmdMgr::Report(CIMngCmd& cmd, int32_t result)
{
    cmd.m_reported = true;
    {
        CAutoLock cmdLock(&cmd.CallbackLock());
        if (MngCmdMsgCB fn = cmd.CallbackFn()) {
            if (_tagMngCmdMsg* msg = MakeMessage(cmd, result)) {
                fn(msg, cmd.CallbackUser());
                return;
            }
        }
    }
    if (m_msgFn != nullptr && m_msgUser != nullptr) {
        DebugPrint(" CIMngCmdMgr::CBCmdMsg %d-%d", static_cast<int>(m_sequence), static_cast<int>(result));
        if (_tagMngCmdMsg* msg = MakeMessage(cmd, result)) {
            m_msgFn(msg, m_msgUser);
            return;
        }
    }
    // Nobody will release a message that was not made.
    --cmd.m_refs;
}

// The message may hold pointers into the command, which is why the command must outlive it. The
// table of messages owns it until ReleaseMsg; null means memory ran out.
_tagMngCmdMsg* CIMngCmdMgr::MakeMessage(CIMngCmd& cmd, int32_t result)
{
    std::unique_ptr<_tagMngCmdMsg> msg(new (std::nothrow) _tagMngCmdMsg{});
    if (!msg)
        return nullptr;
    msg->nKind = cmd.Kind();
    msg->nResult = result;
    cmd.MsgValues(msg->nValue);
    msg->hCommand = &cmd;
    // The address is taken before the move, since msg is empty afterwards and the address is both
    // key and result.
    _tagMngCmdMsg* raw = msg.get();
    try {
        m_messages.emplace(raw, HeldMessage{std::move(msg), &cmd});
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return raw;
}

void CIMngCmdMgr::DropReference(CIMngCmd& cmd)
{
    // A command in the table is not deleted here, because the drop may come from inside its
    // callback, while Report still holds that command's lock.
    if (--cmd.m_refs > 0)
        return;
    // Commands in the table go at the next tick or reply; a held one (left
    // over from StopWork) has no tick any more and goes now.
    const auto it = std::find_if(m_held.begin(), m_held.end(),
                                 [&cmd](const std::unique_ptr<CIMngCmd>& held) { return held.get() == &cmd; });
    if (it != m_held.end())
        m_held.erase(it);
}

// Walks both owners by address without touching the command, so it can be asked about a pointer
// that may no longer be valid.
bool CIMngCmdMgr::IsKnown(const CIMngCmd* cmd) const
{
    for (const auto& [sequence, queued] : m_table)
        if (queued.get() == cmd)
            return true;
    return std::any_of(m_held.begin(), m_held.end(),
                       [cmd](const std::unique_ptr<CIMngCmd>& held) { return held.get() == cmd; });
}

bool CIMngCmdMgr::ServerAddress(sockaddr_in& address)
{
    const LoginServer server = LoginCurrentServer();
    // Resolves the host only when the login's host or port has changed. A failure is remembered
    // too, so an unresolvable host is not looked up again at every send. Callers hold m_lock,
    // which guards the cache.
    if (!m_serverCached || server.host != m_serverHost || server.port != m_serverPort) {
        m_serverCached = true;
        m_serverHost = server.host;
        m_serverPort = server.port;
        uint32_t network = 0;
        m_serverResolved = !server.host.empty() && SockResolve(server.host.c_str(), network) == 0;
        if (m_serverResolved)
            SockMakeAddress(m_serverAddr, network, server.port);
    }
    if (!m_serverResolved)
        return false;
    address = m_serverAddr;
    return true;
}
