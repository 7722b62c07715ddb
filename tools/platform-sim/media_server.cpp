/*
 * Runs the accepting side of the media port and tells the two protocols apart. The acceptor calls
 * Accept, which files a record and an outbox and hands back the function that serves the
 * connection; Serve reads the first bytes, takes a script and lets an RtspPeer or a MediaConnPeer
 * run to its end. Peers report through Update, which changes the record, wakes WaitFor and passes
 * journal lines on. Setups, scripts, records and outboxes share one mutex, so code called while it
 * is held must not call back into methods that lock it.
 */
#include "tools/platform-sim/media_server.h"

#include "base/media_records.h"
#include "base/net_records.h"
#include "tools/platform-sim/data_listener.h"
#include "tools/platform-sim/media_conn_peer.h"
#include "tools/platform-sim/media_journal.h"
#include "tools/platform-sim/media_peer.h"
#include "tools/platform-sim/media_rtsp_peer.h"
#include "tools/platform-sim/media_source.h"
#include "tools/platform-sim/sim_wire.h"
#include "tools/platform-sim/tcp_acceptor.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>

namespace sim {

namespace {

constexpr int kMediaFirstBytesWaitMs = 20000;   // for the first bytes of a connection
constexpr int kMediaReadTurnMs = 100;
constexpr uint32_t kDefaultAudioEncoderType = 1; // G.711 A-law

} // namespace

struct MediaServer::Impl {
    explicit Impl(Fleet& f) : fleet(f) {}

    Fleet& fleet;
    std::unique_ptr<MediaLibrary> media;
    std::atomic<uint32_t> encoderType{kDefaultAudioEncoderType};
    std::atomic<uint32_t> sessionCounter{0};
    std::atomic<RequestJournal*> journal{nullptr};

    // Guards the containers and script defaults below and the contents of the records; the atomics
    // above are read without it. It is mutable because const methods such as WaitFor lock it too.
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::map<std::pair<std::string, int>, MediaChannelSetup> setups;
    std::deque<RtspScript> rtspQueue;
    RtspScript rtspDefault;
    std::deque<MediaConnScript> connQueue;
    MediaConnScript connDefault;
    // Records in accept order; a connection keeps its own record alive, so
    // Reset can forget them while connections still run.
    std::vector<std::shared_ptr<MediaConnRecord>> records;
    // The outboxes of the connections still served, for broadcast status.
    std::vector<std::shared_ptr<MediaOutbox>> outboxes;
    // Last, so that it stops before the members its threads use go.
    TcpAcceptor acceptor;

    TcpAcceptor::Serve Accept();
    void Serve(TcpAcceptor::Connection& connection, const std::shared_ptr<MediaConnRecord>& record,
               const std::shared_ptr<MediaOutbox>& outbox);
    MediaChannelSetup Setup(const std::string& device, int channel) const;

    // Applies f to the record; the lines its change brings go to the journal.
    void Update(const std::shared_ptr<MediaConnRecord>& record, const std::function<void(MediaConnRecord&)>& f,
                MediaJournalWatch* watch = nullptr)
    {
        // Lines are gathered under the lock but written after its release, so a slow journal holds
        // up nobody waiting for the mutex. f runs with the mutex held and must not call Setup or
        // Update, as one thread cannot lock a std::mutex twice.
        std::vector<JournalLine> lines;
        {
            std::lock_guard<std::mutex> guard(mutex);
            f(*record);
            if (watch)
                lines = watch->Look(*record);
        }
        changed.notify_all();
        if (RequestJournal* to = journal.load())
            for (JournalLine& line : lines)
                to->Write(std::move(line));
    }
};

MediaServer::MediaServer(Fleet& fleet) : m_impl(std::make_unique<Impl>(fleet)) {}

MediaServer::~MediaServer()
{
    Stop();
}

bool MediaServer::Start(const std::string& bindAddress, uint16_t port, const std::string& mediaDir)
{
    Impl& d = *m_impl;
    // A second Start while listening succeeds and ignores its arguments.
    if (d.acceptor.Listening())
        return true;
    // The library has to exist before the acceptor runs, as Serve dereferences it for each
    // recognised connection.
    d.media = std::make_unique<MediaLibrary>(mediaDir);
    if (!d.acceptor.Start(bindAddress, port, [&d] { return d.Accept(); })) {
        d.media.reset();
        return false;
    }
    return true;
}

// Scripts, setups and records stay, so Connections can still be read after the server has stopped.
void MediaServer::Stop()
{
    m_impl->acceptor.Stop();
}

uint16_t MediaServer::Port() const
{
    return m_impl->acceptor.Port();
}

void MediaServer::SetChannelSetup(const std::string& device, int channel, const MediaChannelSetup& setup)
{
    std::lock_guard<std::mutex> guard(m_impl->mutex);
    // Wildcards are stored like other keys and sorted out on lookup, so the order of calls matters
    // only for the same key, where the later setup replaces the earlier.
    m_impl->setups[{device, channel}] = setup;
}

MediaChannelSetup MediaServer::ChannelSetup(const std::string& device, int channel) const
{
    return m_impl->Setup(device, channel);
}

void MediaServer::SetJournal(RequestJournal* journal)
{
    // Only the pointer is kept, so the journal must outlive the connections that may still write
    // to it.
    m_impl->journal = journal;
}

void MediaServer::SetAudioEncoderType(uint32_t type)
{
    m_impl->encoderType = type;
}

uint32_t MediaServer::AudioEncoderType() const
{
    return m_impl->encoderType;
}

void MediaServer::QueueRtspScripts(std::vector<RtspScript> scripts)
{
    std::lock_guard<std::mutex> guard(m_impl->mutex);
    for (RtspScript& s : scripts)
        m_impl->rtspQueue.push_back(std::move(s));
}

void MediaServer::SetDefaultRtspScript(RtspScript script)
{
    std::lock_guard<std::mutex> guard(m_impl->mutex);
    m_impl->rtspDefault = std::move(script);
}

void MediaServer::QueueConnScripts(std::vector<MediaConnScript> scripts)
{
    std::lock_guard<std::mutex> guard(m_impl->mutex);
    for (MediaConnScript& s : scripts)
        m_impl->connQueue.push_back(std::move(s));
}

void MediaServer::SetDefaultConnScript(MediaConnScript script)
{
    std::lock_guard<std::mutex> guard(m_impl->mutex);
    m_impl->connDefault = std::move(script);
}

void MediaServer::SendBroadcastStatus(const std::string& device, int32_t status)
{
    // The struct goes out as raw bytes, so it starts zeroed and members not set below are sent as
    // zero.
    _tagBcStatus record{};
    CopyText(record.szDevIDNO, device);
    record.iStatus = status;
    const std::vector<uint8_t> frame =
        MakeFrame(kMediaFrameBcStatus, std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(&record),
                                                            reinterpret_cast<const uint8_t*>(&record) + sizeof(record)));
    // Holding the mutex keeps Serve from removing an outbox during the walk.
    std::lock_guard<std::mutex> guard(m_impl->mutex);
    for (const auto& outbox : m_impl->outboxes)
        if (outbox->broadcast)
            outbox->Push(frame);
}

void MediaServer::Reset()
{
    // The outboxes, the journal and the session counter are left alone, so running connections can
    // still get broadcast status and session numbers go on counting.
    std::lock_guard<std::mutex> guard(m_impl->mutex);
    m_impl->setups.clear();
    m_impl->rtspQueue.clear();
    m_impl->rtspDefault = RtspScript();
    m_impl->connQueue.clear();
    m_impl->connDefault = MediaConnScript();
    m_impl->records.clear();
    m_impl->encoderType = kDefaultAudioEncoderType;
}

std::vector<MediaConnRecord> MediaServer::Connections() const
{
    std::lock_guard<std::mutex> guard(m_impl->mutex);
    std::vector<MediaConnRecord> out;
    out.reserve(m_impl->records.size());
    for (const auto& r : m_impl->records)
        out.push_back(*r);
    return out;
}

bool MediaServer::WaitFor(CFunctionRef<bool(const std::vector<MediaConnRecord>&)> predicate,
                          std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> lock(m_impl->mutex);
    // The predicate is tried at once, after each wake-up and a last time at the timeout, whose
    // answer is returned. It runs with the mutex held, so it must judge by its argument and not
    // call Connections or another locking method.
    return m_impl->changed.wait_for(lock, timeout, [&] {
        std::vector<MediaConnRecord> copy;
        copy.reserve(m_impl->records.size());
        for (const auto& r : m_impl->records)
            copy.push_back(*r);
        return predicate(copy);
    });
}

MediaChannelSetup MediaServer::Impl::Setup(const std::string& device, int channel) const
{
    std::lock_guard<std::mutex> guard(mutex);
    // Goes from the narrowest key to the widest: device D7 and channel 2 try D7 with 2, D7 with
    // -1, then kAnyMediaDevice with -1. A setup for kAnyMediaDevice with a single channel number
    // is not tried for D7.
    for (const auto& key : {std::make_pair(device, channel), std::make_pair(device, kAnyMediaChannel),
                            std::make_pair(kAnyMediaDevice, kAnyMediaChannel)}) {
        if (const auto it = setups.find(key); it != setups.end())
            return it->second;
    }
    return MediaChannelSetup();
}

// On the accept thread: the record goes in in accept order.
TcpAcceptor::Serve MediaServer::Impl::Accept()
{
    auto record = std::make_shared<MediaConnRecord>();
    auto outbox = std::make_shared<MediaOutbox>();
    {
        std::lock_guard<std::mutex> guard(mutex);
        records.push_back(record);
        outboxes.push_back(outbox);
    }
    changed.notify_all();
    return [this, record, outbox](TcpAcceptor::Connection& connection) { Serve(connection, record, outbox); };
}

void MediaServer::Impl::Serve(TcpAcceptor::Connection& connection, const std::shared_ptr<MediaConnRecord>& record,
                              const std::shared_ptr<MediaOutbox>& outbox)
{
    const std::atomic<bool>& stopping = acceptor.Stopping();
    MediaPeerIo io(connection.Socket(), stopping);
    // Under the record's lock, like the record itself.
    const auto watch = std::make_shared<MediaJournalWatch>();
    // update and lookup lock the same mutex, so a peer must not call lookup from inside a function
    // it passes to update.
    const MediaRecordUpdate update = [this, record, watch](const std::function<void(MediaConnRecord&)>& f) {
        Update(record, f, watch.get());
    };
    const MediaSetupLookup lookup = [this](const std::string& device, int channel) { return Setup(device, channel); };

    // The first bytes tell the protocol: a method name is RTSP, the marks of
    // a command header a media connection. A connection that arrives closed
    // (no thread for it) only gets its record finished.
    std::vector<uint8_t> first;
    MediaConnRecord::Kind kind = MediaConnRecord::Kind::Unknown;
    // A wait of 0 skips the loop, so no script is used up for such a connection.
    const int firstBytesWaitMs = connection.Socket() >= 0 ? kMediaFirstBytesWaitMs : 0;
    for (int waited = 0; kind == MediaConnRecord::Kind::Unknown && waited < firstBytesWaitMs;
         waited += kMediaReadTurnMs) {
        if (!io.Read(first, kMediaReadTurnMs) || stopping)
            break;
        if (first.empty())
            continue;
        if (std::isupper(first[0])) {
            kind = MediaConnRecord::Kind::Rtsp;
        } else if (first[0] == kNetHeadMark1) {
            // One mark alone decides nothing, so another turn waits for the second byte.
            if (first.size() < 2)
                continue;
            if (first[1] != kNetHeadMark2)
                break;
            kind = MediaConnRecord::Kind::Conn;
        } else {
            // Neither protocol: kind stays Unknown, and the connection is closed below without a
            // peer.
            break;
        }
    }

    if (kind == MediaConnRecord::Kind::Rtsp) {
        RtspScript script;
        {
            // A script is taken only once the protocol is known, so queued scripts go out in the
            // order connections are recognised, which can differ from the order of accept.
            // Checking and popping under one lock keeps two connections from taking the same
            // script.
            std::lock_guard<std::mutex> guard(mutex);
            script = rtspDefault;
            if (!rtspQueue.empty()) {
                script = std::move(rtspQueue.front());
                rtspQueue.pop_front();
            }
        }
        Update(record, [](MediaConnRecord& r) { r.kind = MediaConnRecord::Kind::Rtsp; }, watch.get());
        // The counter goes up before its value is used, so the first RTSP session gets number 1.
        RtspPeer peer(io, std::move(script), *media, lookup, update, ++sessionCounter);
        // The bytes already read go to the peer, which would otherwise miss the start of the first
        // request.
        peer.Run(std::move(first));
    } else if (kind == MediaConnRecord::Kind::Conn) {
        MediaConnScript script;
        {
            std::lock_guard<std::mutex> guard(mutex);
            script = connDefault;
            if (!connQueue.empty()) {
                script = std::move(connQueue.front());
                connQueue.pop_front();
            }
        }
        Update(record, [](MediaConnRecord& r) { r.kind = MediaConnRecord::Kind::Conn; }, watch.get());
        MediaConnPeer peer(io, std::move(script), *media, lookup, update, outbox);
        peer.Run(std::move(first));
    }
    const bool closedByClient = io.ClosedByClient();
    // Cleared first, so a broadcast sent between here and the removal below passes this connection
    // by.
    outbox->broadcast = false;
    connection.Close();
    {
        std::lock_guard<std::mutex> guard(mutex);
        outboxes.erase(std::remove(outboxes.begin(), outboxes.end(), outbox), outboxes.end());
    }
    // finished is set last: whoever waits for it finds the connection closed and its outbox gone.
    // Connections of unknown kind get here too.
    Update(
        record,
        [closedByClient](MediaConnRecord& r) {
            r.closedByClient = closedByClient;
            r.finished = true;
        },
        watch.get());
}

} // namespace sim
