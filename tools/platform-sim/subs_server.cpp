/*
 * Accepts subscription links, reads their device lists and sends them framed records. Adopt gives
 * each socket a Link and a reader thread, which runs Handshake, then Frames on whatever arrives,
 * and closes the socket at the end. Records leave through SendRecord and Send, from the pusher
 * thread, the alarm listener or a direct PushRecord. Impl::mutex guards the link table and each
 * link's info, while a link's sendMutex guards its socket against mixed frames and closing;
 * senders copy their targets and release the first before taking the second. Start must come
 * before Adopt or Listen.
 */
#include "tools/platform-sim/subs_server.h"

#include "base/net_head.h"
#include "base/sock.h"
#include "base/subs_records.h"
#include "tools/platform-sim/fleet.h"
#include "tools/platform-sim/push_kinds.h"
#include "tools/platform-sim/request_journal.h"

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

namespace sim {

namespace {

constexpr int kSubsPollMs = 100;
constexpr int kOpenWaitMs = 5000;
constexpr int kSendMs = 5000;

struct Link {
    int id = 0;
    int socket = -1;
    SubsLinkInfo info;
    bool open = false;              // handshake done and not closed (under Impl::mutex)
    std::atomic<bool> closing{false};
    std::atomic<bool> done{false};  // the reader has ended
    std::mutex sendMutex;
    std::thread reader;

    // Wakes the reader; the reader closes the socket itself (under the
    // send lock, so a shutdown never meets a closed descriptor).
    void Close()
    {
        std::lock_guard<std::mutex> lock(sendMutex);
        CloseLocked();
    }
    // The caller holds sendMutex. The exchange lets only the first closer shut the socket down;
    // once the reader has set closing and closed the descriptor, a later call does nothing.
    void CloseLocked()
    {
        if (!closing.exchange(true))
            ::shutdown(socket, SHUT_RDWR);
    }
};

std::string DeviceText(const char* id, size_t size)
{
    return std::string(id, strnlen(id, size));
}

} // namespace

struct SubsServer::Impl {
    explicit Impl(Fleet& f) : fleet(f) {}

    Fleet& fleet;
    mutable std::mutex mutex;
    std::condition_variable changed;
    std::map<int, std::shared_ptr<Link>> links;
    int nextId = 1;
    bool running = false;
    int pushIntervalMs = 1000;
    std::function<bool(const std::string&)> sessionCheck;

    std::atomic<bool> stop{false};
    std::thread pusher;
    int alarmListener = -1;
    // The fleet may still run a listener it copied before the removal; the
    // gate lets Stop wait for such a call and turns later ones away.
    struct AlarmGate {
        std::mutex mutex;
        SubsServer* owner = nullptr;
    };
    // Made anew when Start brings the server up, so a listener left from an earlier run keeps its
    // own gate, whose owner stays null.
    std::shared_ptr<AlarmGate> alarmGate;
    std::atomic<RequestJournal*> journal{nullptr};

    int listenSocket = -1;
    uint16_t listenPort = 0;
    std::thread acceptor;

    void Reader(const std::shared_ptr<Link>& link, std::vector<uint8_t> bytes);
    bool Handshake(Link& link, std::vector<uint8_t>& bytes);
    bool Frames(Link& link, std::vector<uint8_t>& bytes);
    bool Send(Link& link, const void* data, size_t length);
    bool SendRecord(Link& link, const void* record, size_t length);
    void Push();
    void Accept();
    SubsServer* owner = nullptr;
    void ReapFinished();
};

bool SubsServer::Impl::Send(Link& link, const void* data, size_t length)
{
    std::lock_guard<std::mutex> lock(link.sendMutex);
    if (link.closing.load())
        return false;
    if (SockSendAll(link.socket, data, static_cast<int>(length), kSendMs) == static_cast<int>(length))
        return true;
    // A partial send would leave the peer in the middle of a frame, so the link is given up.
    // CloseLocked is used because sendMutex is already held.
    link.CloseLocked();
    return false;
}

bool SubsServer::Impl::SendRecord(Link& link, const void* record, size_t length)
{
    // Written as a subtraction so that a huge length cannot wrap around and pass the limit.
    if (length > kSubsMaxFrameBytes - kStreamRecordHeadSize)
        return false;
    std::vector<uint8_t> frame(kStreamRecordHeadSize + length);
    _tagStreamRecordHead head;
    StreamRecordInit(head, length, 0, kSubsMsgRecord);
    std::memcpy(frame.data(), &head, sizeof(head));
    if (length > 0)
        std::memcpy(frame.data() + sizeof(head), record, length);
    return Send(link, frame.data(), frame.size());
}

// Completes and checks the opening request and answers it.
bool SubsServer::Impl::Handshake(Link& link, std::vector<uint8_t>& bytes)
{
    uint8_t piece[4096];
    // Adds up poll slices: with 100 ms each and a limit of 5000, the peer gets at most 50 reads to
    // deliver the request. A piece may hold more than the request; the surplus stays in bytes.
    for (int waited = 0; bytes.size() < kSubsOpenLength; waited += kSubsPollMs) {
        if (waited >= kOpenWaitMs || link.closing.load() || stop.load())
            return false;
        int n = SockRecvWait(link.socket, piece, sizeof(piece), kSubsPollMs);
        if (n < 0)
            return false;
        bytes.insert(bytes.end(), piece, piece + n);
    }
    _tagNetHead head;
    _tagSubsOpen open;
    if (!NetHeadRead(bytes.data(), bytes.size(), head) || head.uiLength != kSubsOpenLength)
        return false;
    std::memcpy(&open, bytes.data() + kNetHeadSize, sizeof(open));
    // A wrong command or kind ends the link without a reply; only the session check below is
    // answered with a refusal.
    if (!NetHeadMatch(head, kSubsLinkType, kSubsLinkOpen) ||
        (open.uiKind != kSubsKindRunning && open.uiKind != kSubsKindAlarm))
        return false;
    // Device lists sent right behind the request remain here for the first Frames call.
    bytes.erase(bytes.begin(), bytes.begin() + kSubsOpenLength);

    const std::string session = DeviceText(head.szSession, sizeof(head.szSession));
    std::function<bool(const std::string&)> check;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Copied so that the check runs with the mutex free and may itself call Links, for
        // example.
        check = sessionCheck;
    }
    const bool accepted = !check || check(session);
    _tagNetHead reply;
    NetHeadInit(reply, kSubsLinkType, kSubsLinkOpenReply, kNetHeadSize, session.c_str(), head.usSequence);
    reply.ucResult = accepted ? 0 : 1;
    if (!Send(link, &reply, sizeof(reply)) || !accepted)
        return false;

    // Opened only after the reply has gone out, so no pushed record can arrive ahead of it.
    std::lock_guard<std::mutex> lock(mutex);
    link.info.kind = open.uiKind;
    link.info.session = session;
    link.open = true;
    changed.notify_all();
    return true;
}

// Takes every complete frame off the front; false on bytes that are not a
// frame of this link.
bool SubsServer::Impl::Frames(Link& link, std::vector<uint8_t>& bytes)
{
    // pos marks the start of the next unread frame. With frames of 120 and 130 bytes followed by
    // 50 bytes of an unfinished one, pos ends at 250 and those 50 stay for the next call.
    size_t pos = 0;
    while (bytes.size() - pos >= kStreamFrameHeadSize) {
        const uint8_t* frame = bytes.data() + pos;
        if (std::memcmp(frame, "@@@", 3) != 0)
            return false;
        const uint32_t length = StreamFrameLength(frame);
        // The lower bound also makes sure that pos advances; the upper one keeps a bad length from
        // making the buffer grow without end.
        if (length < kStreamFrameHeadSize || length > kSubsMaxFrameBytes)
            return false;
        if (bytes.size() - pos < length)
            break;
        _tagStreamFrameHead fh;
        StreamFrameHeadRead(frame, length, fh);
        if (StreamFrameType(fh) == kStreamFrameData) {
            if (length < kStreamRecordHeadSize)
                return false;
            _tagStreamRecordHead rh;
            std::memcpy(&rh, frame, sizeof(rh));
            if (rh.uiWord8 == kSubsMsgDeviceList) {
                const uint32_t count = rh.uiWord12;
                // The count is limited before the multiplication, and the payload must match it
                // exactly: 3 devices need 3 * sizeof(_tagSubsDevice) bytes. A count of 0 passes
                // and empties the list.
                if (count > kSubsMaxDevices || length - kStreamRecordHeadSize != count * sizeof(_tagSubsDevice))
                    return false;
                std::vector<std::string> devices;
                for (uint32_t i = 0; i < count; ++i) {
                    _tagSubsDevice entry;
                    std::memcpy(&entry, frame + kStreamRecordHeadSize + i * sizeof(entry), sizeof(entry));
                    devices.push_back(DeviceText(entry.szDevIDNO, sizeof(entry.szDevIDNO)));
                }
                std::lock_guard<std::mutex> lock(mutex);
                link.info.devices = std::move(devices);
                ++link.info.listUpdates;
                changed.notify_all();
            }
        }
        pos += length;
    }
    bytes.erase(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(pos));
    return true;
}

void SubsServer::Impl::Reader(const std::shared_ptr<Link>& link, std::vector<uint8_t> bytes)
{
    // Frames runs once before any further read, since the list may already have arrived with the
    // opening request.
    if (Handshake(*link, bytes) && Frames(*link, bytes)) {
        uint8_t piece[65536];
        while (!stop.load() && !link->closing.load()) {
            int n = SockRecvWait(link->socket, piece, sizeof(piece), kSubsPollMs);
            if (n < 0)
                break;
            bytes.insert(bytes.end(), piece, piece + n);
            if (n > 0 && !Frames(*link, bytes))
                break;
        }
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        link->open = false;
        changed.notify_all();
    }
    {
        std::lock_guard<std::mutex> lock(link->sendMutex);
        // Set under sendMutex together with the close, so a sender holding a copy of the link sees
        // closing and never writes to a reused descriptor number.
        link->closing.store(true);
        SockClose(link->socket);
    }
    link->done.store(true);
}

// Joins readers that have ended. Called from Adopt, so ended links stay in the table until the
// next connection arrives or Stop runs.
void SubsServer::Impl::ReapFinished()
{
    std::vector<std::shared_ptr<Link>> finished;
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (auto it = links.begin(); it != links.end();) {
            if (it->second->done.load()) {
                finished.push_back(it->second);
                it = links.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto& link : finished)
        if (link->reader.joinable())
            link->reader.join();
}

void SubsServer::Impl::Push()
{
    auto last = std::chrono::steady_clock::now();
    while (!stop.load()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(kSubsPollMs));
        int interval = 0;
        std::vector<std::pair<std::shared_ptr<Link>, std::vector<std::string>>> targets;
        {
            std::lock_guard<std::mutex> lock(mutex);
            interval = pushIntervalMs;
            // At the default of 1000 a round starts on the first 100 ms tick at or after one
            // second; an interval of 0 or less pauses the rounds, and a new setting counts from
            // the next tick.
            if (interval <= 0 || std::chrono::steady_clock::now() - last < std::chrono::milliseconds(interval))
                continue;
            // Copied out, because one send can wait up to kSendMs and must not hold the mutex
            // meanwhile.
            for (auto& [id, link] : links)
                if (link->open && link->info.kind == kSubsKindRunning)
                    targets.emplace_back(link, link->info.devices);
        }
        last = std::chrono::steady_clock::now();
        for (auto& [link, devices] : targets) {
            for (const auto& device : devices) {
                if (!fleet.Changes().HasDevice(fleet, device))
                    continue;
                const _GPSVehicleState running = fleet.RunningRecord(device);
                const _tagVehiStateExData stateEx = fleet.StateExRecord(device);
                // A failed send ends this link's round; the other links go on.
                if (!SendRecord(*link, &running, sizeof(running)) || !SendRecord(*link, &stateEx, sizeof(stateEx)))
                    break;
            }
        }
    }
}

void SubsServer::Impl::Accept()
{
    while (!stop.load()) {
        if (SockSelect(listenSocket, kSockWaitRead, kSubsPollMs) <= 0)
            continue;
        int s = ::accept(listenSocket, nullptr, nullptr);
        if (s < 0)
            continue;
        // Handed over as the directory server does, with nothing read yet.
        owner->Adopt(s, {});
    }
}

SubsServer::SubsServer(Fleet& fleet) : m_impl(std::make_unique<Impl>(fleet))
{
    m_impl->owner = this;
}

SubsServer::~SubsServer()
{
    Stop();
}

bool SubsServer::Start()
{
    Impl& d = *m_impl;
    std::lock_guard<std::mutex> lock(d.mutex);
    if (d.running)
        return true;
    d.stop.store(false);
    d.running = true;
    d.pusher = std::thread([&d] { d.Push(); });
    d.alarmGate = std::make_shared<Impl::AlarmGate>();
    d.alarmGate->owner = this;
    // The listener holds the gate by shared pointer and reaches the server only through it, so a
    // late call finds a null owner instead of a destroyed server.
    d.alarmListener = d.fleet.AddAlarmListener([gate = d.alarmGate, &fleet = d.fleet](const _tagGPSVehicleAlarm& alarm) {
        std::lock_guard<std::mutex> guard(gate->mutex);
        if (gate->owner == nullptr)
            return;
        // Each alarm as the record of its kind.
        const std::vector<uint8_t> record = BuildPushRecord(fleet, alarm);
        const std::string device = DeviceText(alarm.szDevIDNO, sizeof(alarm.szDevIDNO));
        const int reached = gate->owner->PushRecord(kSubsKindAlarm, device, record.data(), record.size());
        if (RequestJournal* journal = gate->owner->m_impl->journal.load(); journal && reached > 0)
            journal->Write(JournalLine("alarm-push")
                               .Text("device", device)
                               .Text("id", DeviceText(alarm.szAlarmId, sizeof(alarm.szAlarmId)))
                               .Number("type", alarm.sAlarmType));
    });
    return true;
}

void SubsServer::Stop()
{
    Impl& d = *m_impl;
    {
        std::lock_guard<std::mutex> lock(d.mutex);
        // Cleared first and under the mutex, so an Adopt that comes later closes its socket
        // instead of adding a link.
        d.running = false;
    }
    d.stop.store(true);
    if (d.alarmListener >= 0) {
        d.fleet.RemoveAlarmListener(d.alarmListener);
        d.alarmListener = -1;
        // Impl::mutex must not be held here: the alarm call being waited for takes it in
        // PushRecord.
        std::lock_guard<std::mutex> guard(d.alarmGate->mutex);
        d.alarmGate->owner = nullptr;
    }
    if (d.pusher.joinable())
        d.pusher.join();
    // Joined before its socket is closed, so the acceptor never polls a closed or reused number.
    if (d.acceptor.joinable())
        d.acceptor.join();
    if (d.listenSocket >= 0) {
        ::close(d.listenSocket);
        d.listenSocket = -1;
        d.listenPort = 0;
    }
    std::map<int, std::shared_ptr<Link>> links;
    {
        std::lock_guard<std::mutex> lock(d.mutex);
        // Swapped out, because each reader takes the mutex on its way out and joining under it
        // would deadlock.
        links.swap(d.links);
    }
    for (auto& [id, link] : links) {
        link->Close();
        if (link->reader.joinable())
            link->reader.join();
    }
}

bool SubsServer::Accepts(const _tagNetHead& head) const
{
    return NetHeadMatch(head, kSubsLinkType, kSubsLinkOpen) && head.uiLength == kSubsOpenLength;
}

// Owns the socket from the call on, also when the server is not running. Links that come through
// Listen pass empty firstBytes and let Handshake read the request.
void SubsServer::Adopt(int socket, std::vector<uint8_t> firstBytes)
{
    Impl& d = *m_impl;
    d.ReapFinished();
    SockSetNonBlocking(socket);
    std::lock_guard<std::mutex> lock(d.mutex);
    if (!d.running) {
        SockClose(socket);
        return;
    }
    auto link = std::make_shared<Link>();
    link->socket = socket;
    // Numbers go on across Stop and Start, so a restart does not hand out an earlier link's id
    // again.
    link->id = d.nextId++;
    link->info.id = link->id;
    d.links.emplace(link->id, link);
    // Started under the mutex, so ReapFinished cannot meet the link before its reader is assigned.
    link->reader = std::thread([&d, link, bytes = std::move(firstBytes)]() mutable { d.Reader(link, std::move(bytes)); });
}

bool SubsServer::Listen(const std::string& bindAddress, uint16_t port)
{
    Impl& d = *m_impl;
    if (d.listenSocket >= 0 || !d.running)
        return false;
    uint32_t address = 0;
    if (inet_pton(AF_INET, bindAddress.c_str(), &address) != 1)
        return false;
    int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0)
        return false;
    SockSetReuseAddr(s);
    sockaddr_in local;
    SockMakeAddress(local, address, port);
    socklen_t size = sizeof(local);
    // getsockname writes the bound address back into local, which yields the real port when port
    // was 0.
    if (::bind(s, reinterpret_cast<sockaddr*>(&local), sizeof(local)) != 0 || ::listen(s, 16) != 0 ||
        ::getsockname(s, reinterpret_cast<sockaddr*>(&local), &size) != 0) {
        ::close(s);
        return false;
    }
    SockSetNonBlocking(s);
    d.listenSocket = s;
    d.listenPort = ntohs(local.sin_port);
    d.acceptor = std::thread([&d] { d.Accept(); });
    return true;
}

uint16_t SubsServer::ListenPort() const
{
    return m_impl->listenPort;
}

void SubsServer::SetPushInterval(int ms)
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->pushIntervalMs = ms;
}

void SubsServer::SetSessionCheck(std::function<bool(const std::string&)> check)
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->sessionCheck = std::move(check);
}

std::vector<SubsLinkInfo> SubsServer::Links() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    std::vector<SubsLinkInfo> result;
    for (const auto& [id, link] : m_impl->links)
        if (link->open)
            result.push_back(link->info);
    return result;
}

// Wakes on opened or ended links and new device lists, and judges a copy with the mutex free, so
// the predicate may itself call Links.
bool SubsServer::WaitFor(CFunctionRef<bool(const std::vector<SubsLinkInfo>&)> predicate,
                         std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        if (predicate(Links()))
            return true;
        std::unique_lock<std::mutex> lock(m_impl->mutex);
        if (m_impl->changed.wait_until(lock, deadline) == std::cv_status::timeout) {
            lock.unlock();
            return predicate(Links());
        }
    }
}

void SubsServer::SetJournal(RequestJournal* journal) { m_impl->journal = journal; }

// Counts a link once its socket took the whole frame, not when the client has read it. A device
// listed twice still gets the record once per link.
int SubsServer::PushRecord(uint32_t kind, const std::string& deviceId, const void* record, size_t length)
{
    std::vector<std::shared_ptr<Link>> targets;
    {
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        for (auto& [id, link] : m_impl->links) {
            const auto& devices = link->info.devices;
            if (link->open && link->info.kind == kind &&
                std::find(devices.begin(), devices.end(), deviceId) != devices.end())
                targets.push_back(link);
        }
    }
    int reached = 0;
    for (auto& link : targets)
        if (m_impl->SendRecord(*link, record, length))
            ++reached;
    return reached;
}

int SubsServer::DropLinks()
{
    std::vector<std::shared_ptr<Link>> targets;
    {
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        for (auto& [id, link] : m_impl->links)
            if (link->open) {
                // Cleared at once, so Links omits it and a second drop does not count it, though
                // its reader may still be ending.
                link->open = false;
                targets.push_back(link);
            }
    }
    for (auto& link : targets)
        link->Close();
    return static_cast<int>(targets.size());
}

bool SubsServer::DropLink(int id)
{
    std::shared_ptr<Link> target;
    {
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        auto it = m_impl->links.find(id);
        if (it == m_impl->links.end() || !it->second->open)
            return false;
        it->second->open = false;
        target = it->second;
    }
    target->Close();
    return true;
}

} // namespace sim
