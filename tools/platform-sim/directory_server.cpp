/*
 * Answers a client's login, heartbeat, address and status requests on one port number for UDP and
 * TCP, with results that the setters script. UDP requests go from UdpLoop to HandleDatagram, and
 * their replies through QueueReply into a queue ordered by time that SenderLoop empties. TcpLoop
 * gives each accepted connection its own thread in ServeConnection, which answers through TcpReply
 * or hands the socket to the subscription server. What neither path answers itself is offered to
 * the added services, which must be in place before Start. Script state and request log share one
 * lock; the send queue and the connection list have their own.
 */
#include "tools/platform-sim/directory_server.h"

#include "base/login_records.h"
#include "base/media_records.h"
#include "base/net_head.h"
#include "base/status_records.h"
#include "tools/platform-sim/directory_service.h"
#include "tools/platform-sim/fleet.h"
#include "tools/platform-sim/sim_accounts.h"
#include "tools/platform-sim/sim_socket.h"
#include "tools/platform-sim/sim_wire.h"
#include "tools/platform-sim/subs_server.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <list>
#include <map>
#include <mutex>
#include <thread>

namespace sim {

namespace {

constexpr size_t kMaxDatagram = 65536;
// A TCP request larger than this is not served (the largest real one, a
// status poll, carries 32 bytes per device).
constexpr uint32_t kMaxTcpRequest = 4 * 1024 * 1024;
constexpr int kTcpIdleMs = 60000;
constexpr size_t kTruncatedReplyBytes = 40;
// The request log keeps at most this many entries (a long demo run would
// otherwise grow it without end); the older half goes first.
constexpr size_t kMaxLogEntries = 200000;
// The kind word of the media sessions' address requests.
constexpr uint32_t kMediaAddressKind = 1;

// Media address requests: kind word 1, or kind word 2 followed by the small
// request kind of a snapshot or a transparent query. Record search also uses
// kind word 2 but follows it with a device id text, and goes to the data listener.
bool IsMediaAddressRequest(uint32_t kind, const uint8_t* payload, size_t payloadSize)
{
    if (kind == kMediaAddressKind)
        return true;
    // The second word is read only when both have arrived. A shorter request is not taken for a
    // media one, and HandleDatagram then answers it with the data address.
    if (kind != kMediaKindWordItem || payloadSize < 2 * sizeof(uint32_t))
        return false;
    uint32_t requestKind = 0;
    std::memcpy(&requestKind, payload + sizeof(uint32_t), sizeof(requestKind));
    return requestKind == kMediaRequestSnapshot || requestKind == kMediaRequestQuery ||
           requestKind == kMediaRequestPlayback;
}

// A reply with its scripted faults already applied, apart from the split and the choice of socket,
// which SenderLoop carries out. The due time is on the steady clock, so setting the system time
// does not shift it.
struct PendingDatagram {
    std::chrono::steady_clock::time_point due;
    std::vector<uint8_t> bytes;
    sockaddr_in to{};
    bool forged = false;
    size_t splitAt = 0;   // > 0: sent as two datagrams cut here
};

// The worker keeps a reference to its entry, so entries live in a std::list, where adding and
// erasing others does not move them. The descriptor is -1 once the worker has closed it or handed
// it over.
struct TcpConnection {
    std::thread worker;
    std::atomic<int> fd{-1};
    std::atomic<bool> done{false};
};

} // namespace

struct DirectoryServer::Impl {
    Impl(Fleet& f, SubsServer& s) : fleet(f), subs(s) {}

    Fleet& fleet;
    SubsServer& subs;

    std::string bindAddress;
    uint16_t port = 0;
    // Both ports are atomic because they can be set while the UDP thread is answering; each is 0
    // until then.
    std::atomic<uint16_t> dataPort{0};
    std::atomic<uint16_t> mediaPort{0};
    Fd udp;
    Fd tcp;
    // Bound to a port of its own, so that forged datagrams reach the client from another source
    // port than the server's.
    Fd forger;
    std::atomic<bool> stopping{false};
    std::thread udpThread;
    std::thread tcpThread;
    std::thread senderThread;

    // Script state, under lock.
    mutable std::mutex lock;
    LoginOutcome globalOutcome;
    std::map<std::string, LoginOutcome> userOutcomes;
    std::deque<LoginOutcome> queuedOutcomes;
    Accounts accounts;
    uint32_t sessionCounter = 0;
    std::string lastSession;
    // lastClient means something only once this is true, which takes a login answered with result
    // 0.
    bool haveClient = false;
    sockaddr_in lastClient{};
    uint8_t addressRefusal = 0;
    uint8_t mediaAddressRefusal = 0;
    std::function<uint32_t()> mediaExtra;
    std::function<uint8_t(const std::string&, int)> mediaRefusal;
    bool addressOverride = false;
    std::string addr1, addr2, addr3;
    // 0 stands for the port given to SetDataPort.
    uint16_t addrPort = 0;
    uint32_t addrServerId = 0;
    uint8_t freePresetResult = 0;
    uint32_t freePresetValue = 0;
    uint8_t checkLoginResult = 0;
    uint8_t checkOnlineResult = 0;
    uint8_t statusResult = 0;
    std::chrono::milliseconds delay{0};
    bool silent = false;
    int dropDatagrams = 0;
    int forgeReplies = 0;
    Malform malform = Malform::None;
    // Replies still to be spoiled; malform has no effect once this is 0.
    int malformCount = 0;
    int tcpSplit = 0;

    // Observation.
    std::vector<RequestRecord> log;
    std::condition_variable logChanged;
    // These counters run on for the object's life: neither ClearRequests nor the trimming of the
    // log lowers them.
    int logins = 0;
    int heartbeats = 0;
    int logouts = 0;
    int noticeAnswers = 0;

    // Outgoing datagrams waiting for their time.
    std::mutex sendLock;
    // Signalled for a new reply and by Stop. SenderLoop also wakes by itself at least every 100 ms
    // while it waits.
    std::condition_variable sendWake;
    std::deque<PendingDatagram> sendQueue;

    // Guards the list and the change of an entry's descriptor to -1, so that Stop does not shut
    // down a descriptor number that has been closed or given away.
    std::mutex connLock;
    std::list<TcpConnection> connections;

    std::vector<std::shared_ptr<DirectoryService>> services;   // fixed after Start
    struct TcpChannel;
    struct UdpChannel;

    void UdpLoop();
    void TcpLoop();
    void SenderLoop();
    void ServeConnection(TcpConnection& conn);

    void HandleDatagram(const uint8_t* data, size_t size, const sockaddr_in& from);
    RequestRecord Record(RequestRecord::Channel channel, const uint8_t* data, size_t size,
                         const sockaddr_in& from);
    void Log(RequestRecord record);
    void QueueReply(std::vector<uint8_t> bytes, const sockaddr_in& to,
                    std::chrono::milliseconds extraDelay = std::chrono::milliseconds(0), bool forged = false);
    std::vector<uint8_t> LoginAnswer(const _tagNetHead& request, const std::string& user,
                                     const std::string& passwordDigest, const sockaddr_in& from);
    std::vector<uint8_t> AddressAnswer(const _tagNetHead& request, uint16_t replyCommand);
    std::vector<uint8_t> MediaAddressAnswer(const _tagNetHead& request, const uint8_t* body, size_t bodySize);
    bool TcpReply(int fd, const std::vector<uint8_t>& bytes);
    DirectoryService* TcpService(const _tagNetHead& head) const;
    DirectoryService* TextService(const std::vector<uint8_t>& first) const;
    std::vector<uint8_t> StatusReply(const _tagNetHead& request, const std::vector<uint8_t>& payload, bool& ok);
};

// Lets a service answer on the connection being served. Sending goes through TcpReply, so scripted
// silence, delay and splitting apply to services too. The descriptor is borrowed and stays with
// ServeConnection.
struct DirectoryServer::Impl::TcpChannel : public TcpReplyChannel {
    TcpChannel(DirectoryServer::Impl& server, int fd) : m_server(server), m_fd(fd) {}
    bool Send(const std::vector<uint8_t>& bytes) override { return m_server.TcpReply(m_fd, bytes); }
    int Descriptor() const override { return m_fd; }
    const std::atomic<bool>& Stopping() const override { return m_server.stopping; }

    DirectoryServer::Impl& m_server;
    int m_fd;
};

// Sends a service's answer back to the datagram's sender through QueueReply, so the scripted
// faults apply here as well and the service's delay is added to the scripted one.
struct DirectoryServer::Impl::UdpChannel : public UdpReplyChannel {
    UdpChannel(DirectoryServer::Impl& server, const sockaddr_in& to) : m_server(server), m_to(to) {}
    void Reply(std::vector<uint8_t> bytes, std::chrono::milliseconds delay, bool forged) override
    {
        m_server.QueueReply(std::move(bytes), m_to, delay, forged);
    }

    DirectoryServer::Impl& m_server;
    sockaddr_in m_to;
};

DirectoryServer::DirectoryServer(Fleet& fleet, SubsServer& subs) : m_impl(std::make_unique<Impl>(fleet, subs)) {}

DirectoryServer::~DirectoryServer()
{
    Stop();
}

// Returns true without changing anything when already started. False means a bad address, a port
// that could not be had, or no common port after fifty tries.
bool DirectoryServer::Start(const std::string& bindAddress, uint16_t port)
{
    Impl& d = *m_impl;
    if (d.udp.Valid())
        return true;
    sockaddr_in address{};
    if (!MakeAddress(bindAddress, 0, address))
        return false;
    // With port 0 the UDP socket picks the port and the TCP socket must get
    // the same number; another process may hold it for TCP, so try again.
    for (int attempt = 0; attempt < 50; ++attempt) {
        Fd udp = BindSocket(SOCK_DGRAM, bindAddress, port);
        if (!udp.Valid())
            return false;
        // If the system gave UDP port 40000, for example, TCP is then tried on 40000 too.
        const uint16_t bound = LocalPort(udp.Get());
        Fd tcp = BindSocket(SOCK_STREAM, bindAddress, bound);
        if (!tcp.Valid() || ::listen(tcp.Get(), 64) != 0) {
            // A fixed port leaves nothing else to try. With port 0 the loop goes round and asks
            // the system for another number.
            if (port != 0)
                return false;
            continue;
        }
        d.udp = std::move(udp);
        d.tcp = std::move(tcp);
        d.port = bound;
        break;
    }
    if (!d.udp.Valid())
        return false;
    // A failure here does not fail Start: SendRaw and SenderLoop check this socket before they use
    // it.
    d.forger = BindSocket(SOCK_DGRAM, bindAddress, 0);
    d.bindAddress = bindAddress;
    // Must be cleared before the threads start, because their loops end as soon as they see it
    // set. This is what lets Start work again after Stop.
    d.stopping = false;
    d.udpThread = std::thread([&d] { d.UdpLoop(); });
    d.tcpThread = std::thread([&d] { d.TcpLoop(); });
    d.senderThread = std::thread([&d] { d.SenderLoop(); });
    return true;
}

// The order matters: the three loops end first, so no connection can be added while the workers
// are being shut down and joined, and the sockets are reset only when no thread uses them. Calling
// it twice, or without Start, does no harm because each join is guarded.
void DirectoryServer::Stop()
{
    Impl& d = *m_impl;
    d.stopping = true;
    d.sendWake.notify_all();
    if (d.udpThread.joinable())
        d.udpThread.join();
    if (d.tcpThread.joinable())
        d.tcpThread.join();
    if (d.senderThread.joinable())
        d.senderThread.join();
    {
        std::lock_guard<std::mutex> g(d.connLock);
        for (TcpConnection& c : d.connections) {
            const int fd = c.fd.load();
            // A shutdown ends a worker's blocked read or write but leaves the descriptor open; the
            // worker closes it itself on its way out.
            if (fd >= 0)
                ::shutdown(fd, SHUT_RDWR);
        }
    }
    // Joined without connLock, because a finishing worker takes that lock to clear its descriptor
    // and would otherwise wait for ever. The accept loop has ended, so the list cannot change
    // here.
    for (TcpConnection& c : d.connections)
        if (c.worker.joinable())
            c.worker.join();
    d.connections.clear();
    d.udp.Reset();
    d.tcp.Reset();
    d.forger.Reset();
    // Replies still waiting are dropped, so a later Start does not send them.
    std::lock_guard<std::mutex> g(d.sendLock);
    d.sendQueue.clear();
}

// The workers read this list without a lock, so services must be added before Start. Order counts:
// the first service that claims a request gets it. A null pointer is ignored.
void DirectoryServer::AddService(std::shared_ptr<DirectoryService> service)
{
    if (service)
        m_impl->services.push_back(std::move(service));
}

uint16_t DirectoryServer::Port() const
{
    return m_impl->port;
}

const std::string& DirectoryServer::BindAddress() const
{
    return m_impl->bindAddress;
}

void DirectoryServer::SetDataPort(uint16_t port)
{
    m_impl->dataPort = port;
}

void DirectoryServer::SetMediaPort(uint16_t port)
{
    m_impl->mediaPort = port;
}

// The source is called on the UDP thread with no lock held, so it may itself call this server's
// methods.
void DirectoryServer::SetMediaRefusalSource(std::function<uint8_t(const std::string& device, int channel)> source)
{
    std::lock_guard<std::mutex> g(m_impl->lock);
    m_impl->mediaRefusal = std::move(source);
}

void DirectoryServer::SetMediaExtraSource(std::function<uint32_t()> source)
{
    std::lock_guard<std::mutex> g(m_impl->lock);
    m_impl->mediaExtra = std::move(source);
}

void DirectoryServer::SetMediaAddressRefusal(uint8_t result)
{
    std::lock_guard<std::mutex> g(m_impl->lock);
    m_impl->mediaAddressRefusal = result;
}

// ---- scripting

void DirectoryServer::SetLoginOutcome(const LoginOutcome& outcome)
{
    std::lock_guard<std::mutex> g(m_impl->lock);
    m_impl->globalOutcome = outcome;
}

void DirectoryServer::SetLoginOutcomeFor(const std::string& user, const LoginOutcome& outcome)
{
    std::lock_guard<std::mutex> g(m_impl->lock);
    m_impl->userOutcomes[user] = outcome;
}

void DirectoryServer::ClearLoginOutcomeFor(const std::string& user)
{
    std::lock_guard<std::mutex> g(m_impl->lock);
    m_impl->userOutcomes.erase(user);
}

// Adds behind outcomes still waiting. Each login that is answered uses up one, whichever user it
// comes from.
void DirectoryServer::QueueLoginOutcomes(std::vector<LoginOutcome> outcomes)
{
    std::lock_guard<std::mutex> g(m_impl->lock);
    for (LoginOutcome& o : outcomes)
        m_impl->queuedOutcomes.push_back(std::move(o));
}

void DirectoryServer::SetUserPassword(const std::string& user, const std::string& password)
{
    std::lock_guard<std::mutex> g(m_impl->lock);
    m_impl->accounts.SetPassword(user, password);
}

void DirectoryServer::RemoveUser(const std::string& user)
{
    std::lock_guard<std::mutex> g(m_impl->lock);
    m_impl->accounts.Remove(user);
}

void DirectoryServer::SetAcceptUnknownUsers(bool accept)
{
    std::lock_guard<std::mutex> g(m_impl->lock);
    m_impl->accounts.SetAcceptUnknown(accept);
}

// Only builds the outcome; it takes effect when passed to one of the login setters.
LoginOutcome DirectoryServer::Redirect(const std::string& address1, const std::string& address2,
                                       const std::string& address3, uint16_t port, uint16_t serverKind)
{
    LoginOutcome o;
    o.result = kLoginOutcomeRedirect;
    o.address1 = address1;
    o.address2 = address2;
    o.address3 = address3;
    o.redirectPort = port;
    o.serverKind = serverKind;
    return o;
}

std::string DirectoryServer::LastSession() const
{
    std::lock_guard<std::mutex> g(m_impl->lock);
    return m_impl->lastSession;
}

void DirectoryServer::SetAddressRefusal(uint8_t result)
{
    std::lock_guard<std::mutex> g(m_impl->lock);
    m_impl->addressRefusal = result;
}

void DirectoryServer::SetAddressAnswer(const std::string& address1, const std::string& address2,
                                       const std::string& address3, uint16_t port)
{
    std::lock_guard<std::mutex> g(m_impl->lock);
    // Three empty addresses switch back to the bind address. The port is kept either way: empty
    // addresses with port 7000 make AddressAnswer give the bind address with port 7000.
    m_impl->addressOverride = !(address1.empty() && address2.empty() && address3.empty());
    m_impl->addr1 = address1;
    m_impl->addr2 = address2;
    m_impl->addr3 = address3;
    m_impl->addrPort = port;
}

void DirectoryServer::SetAddressServerId(uint32_t id)
{
    std::lock_guard<std::mutex> g(m_impl->lock);
    m_impl->addrServerId = id;
}

void DirectoryServer::SetFreePresetAnswer(uint8_t result, uint32_t value)
{
    std::lock_guard<std::mutex> g(m_impl->lock);
    m_impl->freePresetResult = result;
    m_impl->freePresetValue = value;
}

void DirectoryServer::SetCheckLoginResult(uint8_t result)
{
    std::lock_guard<std::mutex> g(m_impl->lock);
    m_impl->checkLoginResult = result;
}

void DirectoryServer::SetCheckOnlineResult(uint8_t result)
{
    std::lock_guard<std::mutex> g(m_impl->lock);
    m_impl->checkOnlineResult = result;
}

void DirectoryServer::SetStatusResult(uint8_t result)
{
    std::lock_guard<std::mutex> g(m_impl->lock);
    m_impl->statusResult = result;
}

void DirectoryServer::SetReplyDelay(std::chrono::milliseconds delay)
{
    std::lock_guard<std::mutex> g(m_impl->lock);
    // A negative delay counts as none.
    m_impl->delay = delay < std::chrono::milliseconds(0) ? std::chrono::milliseconds(0) : delay;
}

void DirectoryServer::SetSilent(bool silent)
{
    std::lock_guard<std::mutex> g(m_impl->lock);
    m_impl->silent = silent;
}

void DirectoryServer::DropNextDatagrams(int n)
{
    std::lock_guard<std::mutex> g(m_impl->lock);
    m_impl->dropDatagrams = std::max(n, 0);
}

void DirectoryServer::ForgeNextReplies(int n)
{
    std::lock_guard<std::mutex> g(m_impl->lock);
    m_impl->forgeReplies = std::max(n, 0);
}

// The new kind and count replace what was left of an earlier call; 0 or a negative count ends the
// spoiling.
void DirectoryServer::MalformNextReplies(Malform how, int n)
{
    std::lock_guard<std::mutex> g(m_impl->lock);
    m_impl->malform = how;
    m_impl->malformCount = std::max(n, 0);
}

void DirectoryServer::SetTcpSplit(int pieceBytes)
{
    std::lock_guard<std::mutex> g(m_impl->lock);
    m_impl->tcpSplit = std::max(pieceBytes, 0);
}

// Sends a bare head that carries the session of the last accepted login. The lock is released
// before SendRaw, which takes the same non-recursive mutex.
bool DirectoryServer::SendNotice(uint16_t command, bool forged)
{
    _tagNetHead head{};
    {
        std::lock_guard<std::mutex> g(m_impl->lock);
        NetHeadInit(head, kNetTypeLogin, command, kNetHeadSize, m_impl->lastSession.c_str(), 0);
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(&head);
    return SendRaw(std::vector<uint8_t>(bytes, bytes + sizeof(head)), forged);
}

// Sends at once from the caller's thread and passes by the queue, so silence, delay and malforming
// do not touch it. False before the first accepted login, since there is no address to send to.
bool DirectoryServer::SendRaw(const std::vector<uint8_t>& bytes, bool forged)
{
    Impl& d = *m_impl;
    sockaddr_in to{};
    {
        std::lock_guard<std::mutex> g(d.lock);
        if (!d.haveClient)
            return false;
        to = d.lastClient;
    }
    const Fd& sock = forged ? d.forger : d.udp;
    if (!sock.Valid())
        return false;
    const ssize_t sent = ::sendto(sock.Get(), bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to),
                                  sizeof(to));
    return sent == static_cast<ssize_t>(bytes.size());
}

bool DirectoryServer::LastClient(sockaddr_in& address) const
{
    std::lock_guard<std::mutex> g(m_impl->lock);
    if (!m_impl->haveClient)
        return false;
    address = m_impl->lastClient;
    return true;
}

// ---- observation

std::vector<RequestRecord> DirectoryServer::Requests() const
{
    std::lock_guard<std::mutex> g(m_impl->lock);
    return m_impl->log;
}

// Lets a later WaitFor look at new requests alone; the login, heartbeat and logout counters stay
// as they are.
void DirectoryServer::ClearRequests()
{
    std::lock_guard<std::mutex> g(m_impl->lock);
    m_impl->log.clear();
}

// Requests already in the log satisfy the wait at once. The predicate runs with the lock held, so
// it must not call methods of this server that take the lock.
bool DirectoryServer::WaitFor(CFunctionRef<bool(const RequestRecord&)> predicate,
                              std::chrono::milliseconds timeout)
{
    Impl& d = *m_impl;
    std::unique_lock<std::mutex> g(d.lock);
    return d.logChanged.wait_for(g, timeout, [&] {
        return std::any_of(d.log.begin(), d.log.end(), [&](const RequestRecord& r) { return predicate(r); });
    });
}

bool DirectoryServer::WaitForCommand(uint8_t type, uint16_t command, std::chrono::milliseconds timeout)
{
    return WaitFor([&](const RequestRecord& r) { return r.valid && r.type == type && r.command == command; },
                   timeout);
}

// Counts what the log still holds, so unlike Logins() it drops back after ClearRequests or a
// trimming.
size_t DirectoryServer::Count(uint8_t type, uint16_t command) const
{
    std::lock_guard<std::mutex> g(m_impl->lock);
    return static_cast<size_t>(std::count_if(m_impl->log.begin(), m_impl->log.end(), [&](const RequestRecord& r) {
        return r.valid && r.type == type && r.command == command;
    }));
}

int DirectoryServer::Logins() const
{
    std::lock_guard<std::mutex> g(m_impl->lock);
    return m_impl->logins;
}

int DirectoryServer::Heartbeats() const
{
    std::lock_guard<std::mutex> g(m_impl->lock);
    return m_impl->heartbeats;
}

int DirectoryServer::Logouts() const
{
    std::lock_guard<std::mutex> g(m_impl->lock);
    return m_impl->logouts;
}

int DirectoryServer::NoticeAnswers() const
{
    std::lock_guard<std::mutex> g(m_impl->lock);
    return m_impl->noticeAnswers;
}

// ---- workers

RequestRecord DirectoryServer::Impl::Record(RequestRecord::Channel channel, const uint8_t* data, size_t size,
                                            const sockaddr_in& from)
{
    RequestRecord r;
    r.channel = channel;
    r.sender = from;
    r.senderPort = ntohs(from.sin_port);
    _tagNetHead head{};
    // When no head can be read, the sender and the raw bytes are still recorded, so the log shows
    // the datagram.
    if (!NetHeadRead(data, size, head)) {
        r.payload.assign(data, data + size);
        return r;
    }
    r.valid = NetHeadIsValid(head, size);
    // The head's fields are filled in even when the validity check fails; readers of the log must
    // look at valid first.
    r.type = head.ucType;
    r.command = head.usCommand;
    r.sequence = head.usSequence;
    r.session = FieldText(head.szSession, sizeof(head.szSession));
    r.payload.assign(data + kNetHeadSize, data + size);
    // The login fields are decoded only from a complete login record. A shorter one leaves the
    // user and password texts unset.
    if (r.valid && head.ucType == kNetTypeLogin &&
        (head.usCommand == kLoginCmdLogin || head.usCommand == kLoginCmdCheckLogin) &&
        r.payload.size() >= sizeof(_tagLoginData)) {
        _tagLoginData login{};
        std::memcpy(&login, r.payload.data(), sizeof(login));
        r.version = FieldText(login.szVersion, sizeof(login.szVersion));
        r.first = FieldText(login.szFirst, sizeof(login.szFirst));
        r.user = FieldText(login.szUser, sizeof(login.szUser));
        r.password = FieldText(login.szPassword, sizeof(login.szPassword));
        r.mode = login.uiMode;
        r.serverKind2 = login.uiServerKind2;
    }
    return r;
}

void DirectoryServer::Impl::Log(RequestRecord record)
{
    {
        std::lock_guard<std::mutex> g(lock);
        if (record.valid && record.type == kNetTypeLogin) {
            switch (record.command) {
            case kLoginCmdLogin: ++logins; break;
            case kLoginCmdHeartbeat: ++heartbeats; break;
            case kLoginCmdLogout: ++logouts; break;
            // A client answers a notice with the notice's command plus one.
            case kLoginNoticeLogout7 + 1:
            case kLoginNoticeLogout11 + 1:
            case kLoginNoticeDeviceChange + 1:
            case kLoginNoticeLogout15 + 1:
            case kLoginNoticeLogout17 + 1: ++noticeAnswers; break;
            default: break;
            }
        }
        // Dropping half at a time keeps the costly erase at the front rare: at 200000 entries
        // 100000 go, and the next trimming comes 100000 requests later.
        if (log.size() >= kMaxLogEntries)
            log.erase(log.begin(), log.begin() + static_cast<std::ptrdiff_t>(kMaxLogEntries / 2));
        log.push_back(std::move(record));
    }
    // Notified after the lock is released, so that a woken waiter can take it right away.
    logChanged.notify_all();
}

// Applies the script to a reply and puts it in the send queue; nothing is sent here. A count for
// forging or malforming is used up by the reply that takes it, and both can hit the same reply.
void DirectoryServer::Impl::QueueReply(std::vector<uint8_t> bytes, const sockaddr_in& to,
                                       std::chrono::milliseconds extraDelay, bool forged)
{
    PendingDatagram p;
    p.to = to;
    p.forged = forged;
    {
        std::lock_guard<std::mutex> g(lock);
        // Silence is tested first, so swallowed replies use up no forge or malform count. Replies
        // already queued when silence is set still go out.
        if (silent)
            return;
        // A scripted delay of 200 ms and 50 ms from a service make the reply due in 250 ms.
        p.due = std::chrono::steady_clock::now() + delay + extraDelay;
        if (forgeReplies > 0) {
            --forgeReplies;
            p.forged = true;
        }
        // Replies too short to hold a head are left alone and do not use up the count, since the
        // cases below write into the head.
        if (malformCount > 0 && malform != Malform::None && bytes.size() >= kNetHeadSize) {
            --malformCount;
            auto* head = reinterpret_cast<_tagNetHead*>(bytes.data());
            switch (malform) {
            case Malform::WrongMark: head->ucMark1 = 0x24; break;
            case Malform::WrongLength: head->uiLength += 1; break;
            case Malform::Truncated: bytes.resize(kTruncatedReplyBytes); break;
            case Malform::WrongCommand: head->usCommand = static_cast<uint16_t>(head->usCommand + 100); break;
            case Malform::WrongType: head->ucType = static_cast<uint8_t>(head->ucType + 10); break;
            // The bytes stay intact; SenderLoop sends the head and the rest as two datagrams.
            case Malform::Split: p.splitAt = kNetHeadSize; break;
            case Malform::WrongSequence: head->usSequence = static_cast<uint16_t>(head->usSequence + 1); break;
            case Malform::None: break;
            }
        }
    }
    // The script lock is released by now, so this function does not hold the two locks together.
    p.bytes = std::move(bytes);
    {
        // Ordered by due time; equal times keep their arrival order.
        std::lock_guard<std::mutex> g(sendLock);
        // Among replies due at 10, 20 and 20, a new one due at 20 goes behind both, because
        // upper_bound finds the first later entry.
        const auto at = std::upper_bound(sendQueue.begin(), sendQueue.end(), p.due,
                                         [](const auto& due, const PendingDatagram& q) { return due < q.due; });
        sendQueue.insert(at, std::move(p));
    }
    sendWake.notify_all();
}

// The waits are capped at 100 ms because stopping is set without sendLock, so a notification can
// fall between the test and the wait.
void DirectoryServer::Impl::SenderLoop()
{
    std::unique_lock<std::mutex> g(sendLock);
    while (!stopping) {
        if (sendQueue.empty()) {
            sendWake.wait_for(g, std::chrono::milliseconds(100));
            continue;
        }
        // Send by due time; with one delay for all, that is arrival order.
        const auto due = sendQueue.front().due;
        if (std::chrono::steady_clock::now() < due) {
            // A new reply may be due sooner than the one waited for, so the loop starts over and
            // reads the front again after each wake.
            sendWake.wait_until(g, std::min(due, std::chrono::steady_clock::now() + std::chrono::milliseconds(100)));
            continue;
        }
        // Taken out of the queue before unlocking, since others may insert while the datagram is
        // being sent.
        PendingDatagram p = std::move(sendQueue.front());
        sendQueue.pop_front();
        g.unlock();
        const Fd& sock = p.forged ? forger : udp;
        // A cut counts only when it falls inside the reply: at 40, a 100-byte reply goes out as 40
        // and 60 bytes, while a 30-byte one goes out whole.
        const size_t first = p.splitAt > 0 && p.splitAt < p.bytes.size() ? p.splitAt : p.bytes.size();
        if (sock.Valid()) {
            const auto* to = reinterpret_cast<const sockaddr*>(&p.to);
            ::sendto(sock.Get(), p.bytes.data(), first, 0, to, sizeof(p.to));
            if (first < p.bytes.size())
                ::sendto(sock.Get(), p.bytes.data() + first, p.bytes.size() - first, 0, to, sizeof(p.to));
        }
        g.lock();
    }
}

// Chooses the outcome, fixes the session text and builds the reply. A refused login also gets a
// session text in its answer, but that text is not kept as the last session.
std::vector<uint8_t> DirectoryServer::Impl::LoginAnswer(const _tagNetHead& request, const std::string& user,
                                                        const std::string& passwordDigest, const sockaddr_in& from)
{
    LoginOutcome outcome;
    std::string session;
    {
        std::lock_guard<std::mutex> g(lock);
        // The first match wins: a queued outcome, the user's own, a refusal from the password
        // check, then the global one. The first two skip the password check, and a global outcome
        // reaches only users who pass it.
        if (!queuedOutcomes.empty()) {
            outcome = queuedOutcomes.front();
            queuedOutcomes.pop_front();
        } else if (auto it = userOutcomes.find(user); it != userOutcomes.end()) {
            outcome = it->second;
        } else if (const uint8_t refusal = accounts.Check(user, passwordDigest); refusal != 0) {
            outcome.result = refusal;
        } else {
            outcome = globalOutcome;
        }
        session = outcome.session;
        // The counter comes first, so two sessions made by the same server differ even when the
        // clock part is equal. The first one starts with SIM00001, followed by eight hex digits.
        if (session.empty()) {
            char text[40];
            std::snprintf(text, sizeof(text), "SIM%05u%08X", ++sessionCounter,
                          static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
            session = text;
        }
        // Only an accepted login moves these, so after a refused one SendNotice still reaches the
        // client accepted before.
        if (outcome.result == 0) {
            lastSession = session;
            lastClient = from;
            haveClient = true;
        }
    }
    _tagLoginRet answer{};
    NetHeadInit(answer.head, kNetTypeLogin, kLoginCmdLogin + 1, sizeof(answer), session.c_str(),
                request.usSequence);
    answer.head.ucResult = outcome.result;
    CopyText(answer.szSession, session);
    if (outcome.result == kLoginOutcomeRedirect) {
        CopyText(answer.addr.szAddress1, outcome.address1);
        CopyText(answer.addr.szAddress2, outcome.address2);
        CopyText(answer.addr.szAddress3, outcome.address3);
        answer.addr.usPort = outcome.redirectPort;
    } else {
        // Without a redirect the answer names this server itself, in the second address; the first
        // and third stay empty.
        CopyText(answer.addr.szAddress2, bindAddress);
        answer.addr.usPort = port;
    }
    answer.addr.usServerKind = outcome.serverKind;
    std::vector<uint8_t> out;
    PutRecord(out, &answer, sizeof(answer));
    return out;
}

// Serves both data address commands; the caller passes the reply's command. A refusal goes out as
// a head with the result and no address record.
std::vector<uint8_t> DirectoryServer::Impl::AddressAnswer(const _tagNetHead& request, uint16_t replyCommand)
{
    _tagAddressRet answer{};
    uint8_t refusal = 0;
    {
        std::lock_guard<std::mutex> g(lock);
        refusal = addressRefusal;
        if (addressOverride) {
            CopyText(answer.addr.szAddress1, addr1);
            CopyText(answer.addr.szAddress2, addr2);
            CopyText(answer.addr.szAddress3, addr3);
        } else {
            CopyText(answer.addr.szAddress2, bindAddress);
        }
        // A scripted port wins, and does so even when the addresses are not overridden.
        answer.addr.usPort = addrPort != 0 ? addrPort : dataPort.load();
        answer.uiUnused = addrServerId;
    }
    if (refusal != 0)
        return MakeReply(request, replyCommand, refusal, nullptr, 0);
    return MakeReply(request, replyCommand, 0, &answer, sizeof(answer));
}

// Like AddressAnswer, but with the media port and one extra word behind the record. The scripted
// address port is not used here, though the overridden addresses are.
std::vector<uint8_t> DirectoryServer::Impl::MediaAddressAnswer(const _tagNetHead& request, const uint8_t* body,
                                                                size_t bodySize)
{
    _tagAddressRet record{};
    uint8_t refusal = 0;
    std::function<uint32_t()> extraSource;
    std::function<uint8_t(const std::string&, int)> refusalSource;
    {
        std::lock_guard<std::mutex> g(lock);
        refusal = mediaAddressRefusal;
        // The callbacks are copied under the lock and called after it is released, so they can use
        // this server without a deadlock.
        extraSource = mediaExtra;
        refusalSource = mediaRefusal;
        if (addressOverride) {
            CopyText(record.addr.szAddress1, addr1);
            CopyText(record.addr.szAddress2, addr2);
            CopyText(record.addr.szAddress3, addr3);
        } else {
            CopyText(record.addr.szAddress2, bindAddress);
        }
    }
    // A live session's block starts with its device request.
    uint32_t kind = 0;
    // The callback is asked only when no fixed refusal is set and the block is long enough for the
    // kind word and a whole device request. Its result then decides, with 0 meaning granted.
    if (refusal == 0 && refusalSource && bodySize >= sizeof(kind) + sizeof(_tagMediaDevReq)) {
        std::memcpy(&kind, body, sizeof(kind));
        _tagMediaDevReq device{};
        std::memcpy(&device, body + sizeof(kind), sizeof(device));
        if (kind == kMediaAddressKind)
            refusal = refusalSource(FieldText(device.szDevIDNO, sizeof(device.szDevIDNO)),
                                    static_cast<int>(device.uiChannel));
    }
    if (refusal != 0)
        return MakeReply(request, kMediaCmdAddress + 1, refusal, nullptr, 0);
    record.addr.usPort = mediaPort.load();
    // The extra word follows directly behind the record, so a change in the record's size would
    // move it; this stops the build instead.
    static_assert(sizeof(record) == kMediaAddrRecordSize);
    const uint32_t extra = extraSource ? extraSource() : 0;
    std::vector<uint8_t> payload;
    PutRecord(payload, &record, sizeof(record));
    PutRecord(payload, &extra, sizeof(extra));
    return MakeReply(request, kMediaCmdAddress + 1, 0, payload.data(), payload.size());
}

// Drops, logs, then answers, in that order. The built-in requests are tried before the services,
// and one that nobody claims is logged and gets no reply.
void DirectoryServer::Impl::HandleDatagram(const uint8_t* data, size_t size, const sockaddr_in& from)
{
    {
        std::lock_guard<std::mutex> g(lock);
        // A dropped datagram is not logged either, so to a test it looks as if it had been lost on
        // the way.
        if (dropDatagrams > 0) {
            --dropDatagrams;
            return;
        }
    }
    RequestRecord record = Record(RequestRecord::Udp, data, size, from);
    const bool valid = record.valid;
    // Copied out now, because the record is moved into the log just below.
    const std::string user = record.user;
    const std::string passwordDigest = record.password;
    const size_t payloadSize = record.payload.size();
    Log(std::move(record));
    if (!valid)
        return;   // wrong marks or a length that disagrees: ignored
    _tagNetHead head{};
    NetHeadRead(data, size, head);

    if (head.ucType == kNetTypeLogin) {
        switch (head.usCommand) {
        // A login too short for its record is logged but not answered, so the client sees a
        // time-out and no refusal.
        case kLoginCmdLogin:
            if (payloadSize >= sizeof(_tagLoginData))
                QueueReply(LoginAnswer(head, user, passwordDigest, from), from);
            return;
        case kLoginCmdHeartbeat:
            // The reply repeats the heartbeat's own command; the other replies built here use the
            // request's command plus one.
            QueueReply(MakeReply(head, kLoginCmdHeartbeat, 0, nullptr, 0), from);
            return;
        default:
            break;   // logout and notice answers need no reply; a service may take the rest
        }
    }
    // The standalone free-preset request carries no session; with a session it
    // is a device command and goes to the services.
    if (head.ucType == kNetTypeStatus && head.usCommand == kStatusCmdFreePreset && head.szSession[0] == '\0') {
        if (payloadSize < sizeof(_tagFreePreset))
            return;
        uint8_t result = 0;
        uint32_t value = 0;
        {
            std::lock_guard<std::mutex> g(lock);
            result = freePresetResult;
            value = freePresetValue;
        }
        // The value is sent along even when the result is a refusal.
        QueueReply(MakeReply(head, kStatusCmdFreePreset + 1, result, &value, sizeof(value)), from);
        return;
    }
    if (head.ucType == kNetTypeData && (head.usCommand == kDataCmdAddress || head.usCommand == kDataCmdQueryAddress)) {
        if (payloadSize < sizeof(uint32_t))
            return;
        uint32_t kind = 0;
        std::memcpy(&kind, data + kNetHeadSize, sizeof(kind));
        // The first payload word decides which listener the client is sent to; what is not
        // recognised as a media request gets the data address.
        if (head.usCommand == kMediaCmdAddress && IsMediaAddressRequest(kind, data + kNetHeadSize, payloadSize)) {
            QueueReply(MediaAddressAnswer(head, data + kNetHeadSize, payloadSize), from);
            return;
        }
        QueueReply(AddressAnswer(head, static_cast<uint16_t>(head.usCommand + 1)), from);
        return;
    }
    for (const std::shared_ptr<DirectoryService>& service : services) {
        // Services are asked in the order they were added and the first to accept ends the search.
        if (!service->ServesUdp(head))
            continue;
        const std::vector<uint8_t> payload(data + kNetHeadSize, data + size);
        UdpChannel channel(*this, from);
        service->ServeUdp(head, payload, from, channel);
        return;
    }
}

// Polls for 100 ms at a time so that Stop is noticed without traffic. One buffer serves all
// datagrams, which works because HandleDatagram copies what it keeps and returns before the next
// read.
void DirectoryServer::Impl::UdpLoop()
{
    std::vector<uint8_t> buffer(kMaxDatagram);
    while (!stopping) {
        pollfd p{udp.Get(), POLLIN, 0};
        const int ready = ::poll(&p, 1, 100);
        if (ready <= 0)
            continue;
        sockaddr_in from{};
        socklen_t fromSize = sizeof(from);
        // Does not block, since a datagram that poll reported may be gone by now, and a blocked
        // read would keep Stop waiting.
        const ssize_t got = ::recvfrom(udp.Get(), buffer.data(), buffer.size(), MSG_DONTWAIT,
                                       reinterpret_cast<sockaddr*>(&from), &fromSize);
        if (got < 0)
            continue;
        HandleDatagram(buffer.data(), static_cast<size_t>(got), from);
    }
}

// Accepts connections and starts one worker for each. It also joins finished workers, but just
// when a new connection comes in; those left over are joined by Stop.
void DirectoryServer::Impl::TcpLoop()
{
    while (!stopping) {
        pollfd p{tcp.Get(), POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0)
            continue;
        const int fd = ::accept(tcp.Get(), nullptr, nullptr);
        if (fd < 0)
            continue;
        std::lock_guard<std::mutex> g(connLock);
        // Forget finished connections.
        for (auto it = connections.begin(); it != connections.end();) {
            // The worker sets done as its last statement, so this join returns almost at once.
            if (it->done) {
                it->worker.join();
                it = connections.erase(it);
            } else {
                ++it;
            }
        }
        connections.emplace_back();
        TcpConnection& conn = connections.back();
        // Set before the thread starts, because the worker reads its descriptor from the entry
        // first.
        conn.fd = fd;
        conn.worker = std::thread([this, &conn] { ServeConnection(conn); });
    }
}

// Sends on the connection's own thread, so a delay holds up that client alone. False means the
// send failed and the connection should end.
bool DirectoryServer::Impl::TcpReply(int fd, const std::vector<uint8_t>& bytes)
{
    std::chrono::milliseconds wait{0};
    int split = 0;
    {
        std::lock_guard<std::mutex> g(lock);
        // Silence counts as success: the connection stays open and the client waits for an answer
        // that does not come.
        if (silent)
            return true;
        wait = delay;
        split = tcpSplit;
    }
    if (wait.count() > 0)
        std::this_thread::sleep_for(wait);
    size_t sent = 0;
    while (sent < bytes.size()) {
        size_t piece = bytes.size() - sent;
        // With a split of 40, a 100-byte reply goes out as 40, 40 and 20 bytes with a pause of 20
        // ms between them, so that the client is likely to receive it in pieces.
        if (split > 0)
            piece = std::min(piece, static_cast<size_t>(split));
        if (!SendAll(fd, bytes.data() + sent, piece, 10000))
            return false;
        sent += piece;
        if (split > 0 && sent < bytes.size())
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// The returned pointer stays owned by the services list, which does not change while the workers
// run.
DirectoryService* DirectoryServer::Impl::TextService(const std::vector<uint8_t>& first) const
{
    for (const std::shared_ptr<DirectoryService>& service : services) {
        if (service->ServesText(first))
            return service.get();
    }
    return nullptr;
}

DirectoryService* DirectoryServer::Impl::TcpService(const _tagNetHead& head) const
{
    for (const std::shared_ptr<DirectoryService>& service : services) {
        if (service->ServesTcp(head))
            return service.get();
    }
    return nullptr;
}

// Answers a poll with one state record for each id asked about and then the online bytes. ok stays
// false for a malformed request, on which the caller closes the connection without a reply.
std::vector<uint8_t> DirectoryServer::Impl::StatusReply(const _tagNetHead& request,
                                                        const std::vector<uint8_t>& payload, bool& ok)
{
    ok = false;
    if (payload.size() < sizeof(_tagStatusReq))
        return {};
    _tagStatusReq req{};
    std::memcpy(&req, payload.data(), sizeof(req));
    const size_t idBytes = payload.size() - sizeof(req);
    // Dividing the bytes that arrived, not multiplying the count, keeps a huge count from
    // overflowing: 96 id bytes allow at most 3 devices.
    if (req.uiCount > idBytes / 32)
        return {};   // more devices announced than arrived
    std::vector<uint8_t> records;
    records.reserve(req.uiCount * (sizeof(_GPSVehicleState) + 1));
    for (uint32_t i = 0; i < req.uiCount; ++i) {
        // The ids are packed fields of 32 bytes, so the third one starts 64 bytes behind the
        // request record.
        const char* id = reinterpret_cast<const char*>(payload.data() + sizeof(req) + i * 32);
        const _GPSVehicleState state = fleet.RunningRecord(FieldText(id, 32));
        PutRecord(records, &state, sizeof(state));
    }
    // After the records, one online byte per device, in the same order.
    for (uint32_t i = 0; i < req.uiCount; ++i) {
        const std::string id = FieldText(reinterpret_cast<const char*>(payload.data() + sizeof(req) + i * 32), 32);
        // An id the fleet does not have gets 0, so each id keeps its place in the list.
        records.push_back(fleet.Changes().HasDevice(fleet, id) && fleet.Changes().IsOnline(id) ? 1 : 0);
    }
    uint8_t result = 0;
    {
        std::lock_guard<std::mutex> g(lock);
        // A scripted result changes the head alone; the records are sent with it all the same.
        result = statusResult;
    }
    ok = true;
    return MakeReply(request, kStatusCmdPoll + 1, result, records.data(), records.size());
}

// Serves requests on one connection until the client leaves, a request is malformed, a send fails,
// a service ends it or Stop is called. Each round reads the head first, because its content
// decides who takes the connection and how much more to read.
void DirectoryServer::Impl::ServeConnection(TcpConnection& conn)
{
    const int fd = conn.fd;
    sockaddr_in peer{};
    socklen_t peerSize = sizeof(peer);
    ::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerSize);
    bool adopted = false;
    while (!stopping) {
        std::vector<uint8_t> bytes(kNetHeadSize);
        if (!RecvAll(fd, bytes.data(), kNetHeadSize, kTcpIdleMs, stopping))
            break;
        _tagNetHead head{};
        NetHeadRead(bytes.data(), bytes.size(), head);
        if (head.ucMark1 != kNetHeadMark1) {
            // Without the first mark this may be a text protocol. The service gets the bytes
            // already read, since they cannot be read from the socket again, and the connection
            // ends after its turn.
            if (DirectoryService* service = TextService(bytes)) {
                TcpChannel channel(*this, fd);
                service->ServeText(std::move(bytes), channel);
                break;
            }
        }
        // Asked before the marks and the length are checked, and with the head alone read: the
        // bytes behind it stay in the socket for the subscription server.
        if (subs.Accepts(head)) {
            Log(Record(RequestRecord::Tcp, bytes.data(), bytes.size(), peer));
            // The subscription server owns the socket from here on.
            {
                // Cleared before the handover, so that Stop no longer shuts down a socket that
                // belongs to the subscription server.
                std::lock_guard<std::mutex> g(connLock);
                conn.fd = -1;
            }
            subs.Adopt(fd, std::move(bytes));
            adopted = true;
            break;
        }
        // The length includes the head, so the lower bound keeps the subtraction below from
        // wrapping round, and the upper one limits the memory a single request can claim. The head
        // is logged before the connection is closed.
        if (head.ucMark1 != kNetHeadMark1 || head.ucMark2 != kNetHeadMark2 || head.uiLength < kNetHeadSize || head.uiLength > kMaxTcpRequest) {
            Log(Record(RequestRecord::Tcp, bytes.data(), bytes.size(), peer));
            break;
        }
        bytes.resize(head.uiLength);
        // A request that is a head alone has nothing more to read.
        if (head.uiLength > kNetHeadSize &&
            !RecvAll(fd, bytes.data() + kNetHeadSize, head.uiLength - kNetHeadSize, kTcpIdleMs, stopping))
            break;
        RequestRecord record = Record(RequestRecord::Tcp, bytes.data(), bytes.size(), peer);
        const std::vector<uint8_t> payload = record.payload;
        const std::string user = record.user;
        const std::string passwordDigest = record.password;
        Log(std::move(record));

        std::vector<uint8_t> reply;
        if (head.ucType == kNetTypeLogin && head.usCommand == kLoginCmdCheckLogin) {
            // This guard ends with the branch; it must be released before TcpReply, which takes
            // the same lock.
            std::lock_guard<std::mutex> g(lock);
            // A scripted result, else the user's password decides.
            const uint8_t result = checkLoginResult != 0 ? checkLoginResult : accounts.Check(user, passwordDigest);
            reply = MakeReply(head, kLoginCmdCheckLogin + 1, result, nullptr, 0);
        } else if (head.ucType == kNetTypeLogin && head.usCommand == kLoginCmdCheckOnline) {
            std::lock_guard<std::mutex> g(lock);
            reply = MakeReply(head, kLoginCmdCheckOnline + 1, checkOnlineResult, nullptr, 0);
        } else if (head.ucType == kNetTypeStatus && head.usCommand == kStatusCmdPoll) {
            bool ok = false;
            reply = StatusReply(head, payload, ok);
            if (!ok)
                break;
        } else if (DirectoryService* service = TcpService(head)) {
            TcpChannel channel(*this, fd);
            // The service sends its own replies through the channel, so the common reply below is
            // skipped. False from it closes the connection.
            if (!service->ServeTcp(head, payload, channel))
                break;
            continue;
        } else {
            continue;   // not served here: no reply
        }
        if (!TcpReply(fd, reply))
            break;
    }
    // The descriptor is cleared and closed under the lock, because the system may give its number
    // to a new socket at once and Stop must not shut that one down. An adopted socket is left
    // alone.
    if (!adopted) {
        std::lock_guard<std::mutex> g(connLock);
        conn.fd = -1;
        ::close(fd);
    }
    // Must stay last: once it is set, TcpLoop may join this thread and erase the entry.
    conn.done = true;
}

} // namespace sim
