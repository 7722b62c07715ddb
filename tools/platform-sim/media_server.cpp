#include "tools/platform-sim/media_server.h"

#include "base/media_records.h"
#include "base/net_records.h"
#include "tools/platform-sim/data_listener.h"
#include "tools/platform-sim/media_conn_peer.h"
#include "tools/platform-sim/media_peer.h"
#include "tools/platform-sim/media_rtsp_peer.h"
#include "tools/platform-sim/media_source.h"
#include "tools/platform-sim/sim_socket.h"
#include "tools/platform-sim/sim_wire.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>

namespace sim {

namespace {

constexpr int kMediaFirstBytesWaitMs = 20000;   // for the first bytes of a connection
constexpr int kMediaAcceptTurnMs = 100;
constexpr uint32_t kDefaultAudioEncoderType = 1; // G.711 A-law

} // namespace

struct MediaServer::Impl {
    explicit Impl(Fleet& f) : fleet(f) {}

    Fleet& fleet;
    Fd listenFd;
    uint16_t port = 0;
    std::unique_ptr<MediaLibrary> media;
    std::thread acceptThread;
    std::atomic<bool> stopping{false};
    std::atomic<uint32_t> encoderType{kDefaultAudioEncoderType};
    std::atomic<uint32_t> sessionCounter{0};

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
    struct Live {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
        int fd = -1;
        std::shared_ptr<MediaOutbox> outbox;
    };
    std::vector<Live> live;

    void AcceptLoop();
    void Serve(Fd fd, std::shared_ptr<MediaConnRecord> record, std::shared_ptr<MediaOutbox> outbox);
    MediaChannelSetup Setup(const std::string& device, int channel) const;

    void Update(const std::shared_ptr<MediaConnRecord>& record, const std::function<void(MediaConnRecord&)>& f)
    {
        {
            std::lock_guard<std::mutex> guard(mutex);
            f(*record);
        }
        changed.notify_all();
    }

    // Joins the threads of ended connections (under the lock).
    void Reap()
    {
        for (auto it = live.begin(); it != live.end();) {
            if (it->done->load()) {
                it->thread.join();
                it = live.erase(it);
            } else {
                ++it;
            }
        }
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
    if (d.listenFd.Valid())
        return true;
    d.listenFd = BindSocket(SOCK_STREAM, bindAddress, port);
    if (!d.listenFd.Valid() || ::listen(d.listenFd.Get(), 64) != 0) {
        d.listenFd.Reset();
        return false;
    }
    d.port = LocalPort(d.listenFd.Get());
    d.media = std::make_unique<MediaLibrary>(mediaDir);
    d.stopping = false;
    d.acceptThread = std::thread(&Impl::AcceptLoop, &d);
    return true;
}

void MediaServer::Stop()
{
    Impl& d = *m_impl;
    if (!d.listenFd.Valid())
        return;
    d.stopping = true;
    if (d.acceptThread.joinable())
        d.acceptThread.join();
    std::vector<Impl::Live> live;
    {
        std::lock_guard<std::mutex> guard(d.mutex);
        for (const Impl::Live& l : d.live)
            ::shutdown(l.fd, SHUT_RDWR);
        live.swap(d.live);
    }
    for (Impl::Live& l : live)
        l.thread.join();
    d.listenFd.Reset();
    d.port = 0;
}

uint16_t MediaServer::Port() const
{
    return m_impl->port;
}

void MediaServer::SetChannelSetup(const std::string& device, int channel, const MediaChannelSetup& setup)
{
    std::lock_guard<std::mutex> guard(m_impl->mutex);
    m_impl->setups[{device, channel}] = setup;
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
    _tagBcStatus record{};
    CopyText(record.szDevIDNO, device);
    record.iStatus = status;
    const std::vector<uint8_t> frame =
        MakeFrame(kMediaFrameBcStatus, std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(&record),
                                                            reinterpret_cast<const uint8_t*>(&record) + sizeof(record)));
    std::lock_guard<std::mutex> guard(m_impl->mutex);
    for (const Impl::Live& l : m_impl->live)
        if (l.outbox->broadcast && !l.done->load())
            l.outbox->Push(frame);
}

void MediaServer::Reset()
{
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

bool MediaServer::WaitFor(const std::function<bool(const std::vector<MediaConnRecord>&)>& predicate,
                          std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> lock(m_impl->mutex);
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
    const auto it = setups.find({device, channel});
    return it == setups.end() ? MediaChannelSetup() : it->second;
}

void MediaServer::Impl::AcceptLoop()
{
    while (!stopping) {
        pollfd p{listenFd.Get(), POLLIN, 0};
        if (::poll(&p, 1, kMediaAcceptTurnMs) <= 0)
            continue;
        const int fd = ::accept4(listenFd.Get(), nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        std::lock_guard<std::mutex> guard(mutex);
        if (stopping) {
            ::close(fd);
            break;
        }
        Reap();
        auto record = std::make_shared<MediaConnRecord>();
        records.push_back(record);
        auto outbox = std::make_shared<MediaOutbox>();
        auto done = std::make_shared<std::atomic<bool>>(false);
        try {
            std::thread thread([this, fd, record, outbox, done] {
                Serve(Fd(fd), record, outbox);
                done->store(true);
            });
            live.push_back(Live{std::move(thread), done, fd, outbox});
        } catch (const std::system_error&) {
            ::close(fd);
            record->finished = true;
        }
        changed.notify_all();
    }
}

void MediaServer::Impl::Serve(Fd fd, std::shared_ptr<MediaConnRecord> record, std::shared_ptr<MediaOutbox> outbox)
{
    MediaPeerIo io(fd.Get(), stopping);
    const MediaRecordUpdate update = [this, record](const std::function<void(MediaConnRecord&)>& f) {
        Update(record, f);
    };
    const MediaSetupLookup lookup = [this](const std::string& device, int channel) { return Setup(device, channel); };

    // The first bytes tell the protocol: a method name is RTSP, the marks of
    // a command header a media connection.
    std::vector<uint8_t> first;
    MediaConnRecord::Kind kind = MediaConnRecord::Kind::Unknown;
    for (int waited = 0; kind == MediaConnRecord::Kind::Unknown && waited < kMediaFirstBytesWaitMs;
         waited += kMediaAcceptTurnMs) {
        if (!io.Read(first, kMediaAcceptTurnMs) || stopping)
            break;
        if (first.empty())
            continue;
        if (std::isupper(first[0])) {
            kind = MediaConnRecord::Kind::Rtsp;
        } else if (first[0] == kNetHeadMark1) {
            if (first.size() < 2)
                continue;
            if (first[1] != kNetHeadMark2)
                break;
            kind = MediaConnRecord::Kind::Conn;
        } else {
            break;
        }
    }

    if (kind == MediaConnRecord::Kind::Rtsp) {
        RtspScript script;
        {
            std::lock_guard<std::mutex> guard(mutex);
            script = rtspDefault;
            if (!rtspQueue.empty()) {
                script = std::move(rtspQueue.front());
                rtspQueue.pop_front();
            }
        }
        Update(record, [](MediaConnRecord& r) { r.kind = MediaConnRecord::Kind::Rtsp; });
        RtspPeer peer(io, std::move(script), *media, lookup, update, ++sessionCounter);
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
        Update(record, [](MediaConnRecord& r) { r.kind = MediaConnRecord::Kind::Conn; });
        MediaConnPeer peer(io, std::move(script), *media, lookup, update, outbox);
        peer.Run(std::move(first));
    }
    const bool closedByClient = io.ClosedByClient();
    outbox->broadcast = false;
    {
        std::lock_guard<std::mutex> guard(mutex);
        fd.Reset();
        for (Live& l : live)
            if (l.outbox == outbox)
                l.fd = -1;
    }
    Update(record, [closedByClient](MediaConnRecord& r) {
        r.closedByClient = closedByClient;
        r.finished = true;
    });
}

} // namespace sim
