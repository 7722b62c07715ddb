/*
 * Plays the server end of TCP data connections, following scripts and recording what the client
 * sends. On accept, a connection gets a script and a record at a fixed index; its Serve call then
 * reads the request, replies, and runs the steps in order. Queued scripts come first, then the
 * chooser, then the responder, and last the default script. While a script pauses or waits,
 * incoming bytes are still cut into frames and moved to the record under the mutex. Each update
 * wakes WaitFor, which is how a test follows the progress.
 */
#include "tools/platform-sim/data_listener.h"

#include "base/net_head.h"
#include "base/session_records.h"
#include "tools/platform-sim/sim_socket.h"
#include "tools/platform-sim/tcp_acceptor.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>

namespace sim {

namespace {

// Applies separately to the request's header and to its payload.
constexpr int kIdleRequestMs = 20000;       // for the connect request to arrive
constexpr int kSendWaitMs = 20000;          // for the client to take bytes
// A request that announces more than 1 MiB ends the connection before memory is set aside for it.
constexpr uint32_t kMaxRequestPayload = 1 << 20;
// A longer announced length is taken as a chance match of the marker, not as a frame to wait for.
constexpr uint32_t kMaxClientFrame = 1 << 24;
// Gives the client time to read one piece before the next is sent.
constexpr auto kSplitPause = std::chrono::milliseconds(20);

// Writes the value in the host's byte order, as ReadU32 reads it.
void AppendU32(std::vector<uint8_t>& bytes, uint32_t value)
{
    uint8_t raw[4];
    std::memcpy(raw, &value, sizeof(raw));
    bytes.insert(bytes.end(), raw, raw + sizeof(raw));
}

uint32_t ReadU32(const uint8_t* bytes)
{
    uint32_t value = 0;
    std::memcpy(&value, bytes, sizeof(value));
    return value;
}

DataStep SendStep(std::vector<uint8_t> bytes, size_t splitBytes)
{
    DataStep step;
    step.kind = DataStep::Kind::Send;
    step.bytes = std::move(bytes);
    step.splitBytes = splitBytes;
    return step;
}

} // namespace

// ---- frames and scripts ----

std::vector<uint8_t> MakeFrame(uint8_t type, const std::vector<uint8_t>& payload)
{
    _tagStreamFrameHead head;
    // The length in the head counts the head itself, so an empty payload still announces
    // kStreamFrameHeadSize.
    StreamFrameInit(head, type, static_cast<uint32_t>(kStreamFrameHeadSize + payload.size()));
    std::vector<uint8_t> bytes(reinterpret_cast<const uint8_t*>(&head),
                               reinterpret_cast<const uint8_t*>(&head) + sizeof(head));
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    return bytes;
}

std::vector<uint8_t> MakeRecordFrame(uint32_t word8, uint32_t word12, const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> bytes;
    AppendRecordFrame(bytes, word8, word12, data.data(), data.size());
    return bytes;
}

void AppendRecordFrame(std::vector<uint8_t>& out, uint32_t word8, uint32_t word12, const uint8_t* data, size_t size)
{
    _tagStreamFrameHead head;
    // The two words count as part of the frame: 10 data bytes announce the head size plus 18.
    StreamFrameInit(head, kStreamFrameData, static_cast<uint32_t>(kStreamFrameHeadSize + 2 * sizeof(uint32_t) + size));
    // One growth for the whole frame: a long answer appends a frame per record.
    const size_t at = out.size();
    out.resize(at + sizeof(head) + 2 * sizeof(uint32_t) + size);
    // Taken after the resize, which may move the buffer. For the same reason data must not point
    // into out.
    uint8_t* to = out.data() + at;
    std::memcpy(to, &head, sizeof(head));
    std::memcpy(to + sizeof(head), &word8, sizeof(word8));
    std::memcpy(to + sizeof(head) + sizeof(word8), &word12, sizeof(word12));
    // An empty vector may hand over a null pointer, which memcpy does not accept even for zero
    // bytes.
    if (size > 0)
        std::memcpy(to + sizeof(head) + 2 * sizeof(uint32_t), data, size);
}

std::vector<uint8_t> MakeCodeFrame(uint8_t type, uint32_t code)
{
    std::vector<uint8_t> payload;
    AppendU32(payload, code);
    return MakeFrame(type, payload);
}

// Only adds a step; nothing is sent until a connection runs the script. Returning the script lets
// calls be chained in the order they will run.
DataScript& DataScript::Send(std::vector<uint8_t> bytes, size_t splitBytes)
{
    steps.push_back(SendStep(std::move(bytes), splitBytes));
    return *this;
}

DataScript& DataScript::Record(uint32_t word8, uint32_t word12, const std::vector<uint8_t>& data, size_t splitBytes)
{
    return Send(MakeRecordFrame(word8, word12, data), splitBytes);
}

DataScript& DataScript::End() { return Send(MakeFrame(kStreamFrameEnd)); }

DataScript& DataScript::Error(uint32_t code) { return Send(MakeCodeFrame(kStreamFrameError, code)); }

// The total goes first on the wire, then the part done.
DataScript& DataScript::Progress(uint32_t total, uint32_t done)
{
    std::vector<uint8_t> payload;
    AppendU32(payload, total);
    AppendU32(payload, done);
    return Send(MakeFrame(kStreamFrameUploadProgress, payload));
}

DataScript& DataScript::Result(uint32_t code) { return Send(MakeCodeFrame(kStreamFrameDeviceResult, code)); }

DataScript& DataScript::Pause(std::chrono::milliseconds ms)
{
    DataStep step;
    step.kind = DataStep::Kind::Pause;
    step.wait = ms;
    steps.push_back(std::move(step));
    return *this;
}

// The script goes on when count frames have arrived since the connection began or when the timeout
// ends, with no difference to the later steps.
DataScript& DataScript::WaitFrames(uint8_t type, size_t count, std::chrono::milliseconds timeout)
{
    DataStep step;
    step.kind = DataStep::Kind::WaitFrames;
    step.frameType = type;
    step.count = count;
    step.wait = timeout;
    steps.push_back(std::move(step));
    return *this;
}

DataScript& DataScript::Close()
{
    DataStep step;
    step.kind = DataStep::Kind::Close;
    steps.push_back(std::move(step));
    return *this;
}

size_t DataConnection::Count(uint8_t frameType) const
{
    // Keep-alive and goodbye frames are counted but not stored, so a search of frames would not
    // find them.
    if (frameType == kStreamFrameKeepAlive)
        return static_cast<size_t>(keepAlives);
    if (frameType == kStreamFrameGoodbye)
        return static_cast<size_t>(goodbyes);
    return static_cast<size_t>(
        std::count_if(frames.begin(), frames.end(), [&](const DataFrame& f) { return f.type == frameType; }));
}

// ---- the listener ----

struct DataListener::Impl {
    // Guards the members from here to openConnections; the threads of all connections and the test
    // share them.
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::deque<DataScript> queued;
    DataScript defaultScript;
    std::shared_ptr<DataResponder> responder;
    DataListener::ScriptChooser chooser;
    std::vector<DataConnection> connections;
    size_t openConnections = 0; // sockets not yet closed; Reset keeps records while any is
    // Last, so that it stops before the members its threads use go.
    TcpAcceptor acceptor;

    TcpAcceptor::Serve Accept();
    void Serve(size_t index, TcpAcceptor::Connection& connection, DataScript script, bool queuedScript);

    // Runs f on the record of connection index under the lock, then wakes waiters.
    template <typename F>
    void Update(size_t index, F f)
    {
        {
            std::lock_guard<std::mutex> guard(mutex);
            // Reset may have emptied the records once this connection stopped counting as open, so
            // the index is checked.
            if (index < connections.size())
                f(connections[index]);
        }
        // Notified after the lock is released, so a woken waiter can take it straight away.
        changed.notify_all();
    }
};

namespace {

// Reading side of one connection: collects bytes and cuts them into frames.
class FrameReader {
public:
    // Borrows both the socket and the stop flag; they must outlive the reader.
    FrameReader(int fd, const std::atomic<bool>& stopping) : m_fd(fd), m_stopping(stopping) {}

    bool Closed() const { return m_closed; }

    // Waits up to ms for bytes; appends the frames that completed to out.
    void Poll(int ms, std::vector<DataFrame>& out, int& keepAlives, int& goodbyes)
    {
        if (m_closed || m_stopping)
            return;
        pollfd p{m_fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, ms);
        // A timeout and a failed poll both mean no bytes this time; the caller's loop decides
        // whether to try again.
        if (ready <= 0)
            return;
        uint8_t chunk[65536];
        const ssize_t n = ::recv(m_fd, chunk, sizeof(chunk), MSG_DONTWAIT);
        // These errors only mean that nothing could be read now; the connection stays open.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            return;
        // Zero is the client's orderly close. Other errors count as closed too, which ends the
        // loops that read.
        if (n <= 0) {
            m_closed = true;
            return;
        }
        m_bytes.insert(m_bytes.end(), chunk, chunk + n);
        Cut(out, keepAlives, goodbyes);
    }

private:
    void Cut(std::vector<DataFrame>& out, int& keepAlives, int& goodbyes)
    {
        // Walks the collected bytes from the front; pos ends at the first byte that is still
        // needed. A frame may arrive in several reads, so an incomplete one must stay for the next
        // call.
        size_t pos = 0;
        for (;;) {
            // Find the next marker with a whole head behind it.
            while (pos + kStreamFrameHeadSize <= m_bytes.size() &&
                   std::memcmp(m_bytes.data() + pos, "@@@", 3) != 0)
                ++pos;
            // Fewer bytes than a head are left. They are kept, as they may be the start of the
            // next one.
            if (pos + kStreamFrameHeadSize > m_bytes.size())
                break;
            const uint32_t length = StreamFrameLength(m_bytes.data() + pos);
            // The lower bound also keeps the loop moving: a length of 0 would leave pos where it
            // is for good.
            if (length < kStreamFrameHeadSize || length > kMaxClientFrame) {
                ++pos; // not a frame: look for the next marker
                continue;
            }
            // The head is here but not the whole frame; wait for the rest.
            if (pos + length > m_bytes.size())
                break;
            const uint8_t* frame = m_bytes.data() + pos;
            // The other bits of this byte are masked off, so they do not affect how the frame is
            // sorted.
            const uint8_t type = frame[5] & kStreamFrameTypeBits;
            if (type == kStreamFrameKeepAlive) {
                ++keepAlives;
            } else if (type == kStreamFrameGoodbye) {
                ++goodbyes;
            } else {
                DataFrame f;
                f.type = type;
                size_t dataStart = kStreamFrameHeadSize;
                // A data frame too short to hold both words is still recorded, with everything
                // after its head as data.
                if (type == kStreamFrameData && length >= kStreamRecordHeadSize) {
                    f.word8 = ReadU32(frame + 8);
                    f.word12 = ReadU32(frame + 12);
                    dataStart = kStreamRecordHeadSize;
                }
                f.data.assign(frame + dataStart, frame + length);
                out.push_back(std::move(f));
            }
            pos += length;
        }
        // Drops what was consumed. After two whole frames and half of a third, pos is at the start
        // of the third and that half remains.
        m_bytes.erase(m_bytes.begin(), m_bytes.begin() + static_cast<std::ptrdiff_t>(std::min(pos, m_bytes.size())));
    }

    int m_fd;
    const std::atomic<bool>& m_stopping;
    bool m_closed = false;
    std::vector<uint8_t> m_bytes;
};

} // namespace

// On the accept thread: the connection takes the next script and record in
// accept order.
TcpAcceptor::Serve DataListener::Impl::Accept()
{
    std::lock_guard<std::mutex> guard(mutex);
    // Copied now, so a later SetDefaultScript does not change a connection already accepted.
    DataScript script = defaultScript;
    const bool queuedScript = !queued.empty();
    if (queuedScript) {
        script = std::move(queued.front());
        queued.pop_front();
    }
    // The index and the new record belong to one locked step, so records stand in accept order.
    const size_t index = connections.size();
    connections.emplace_back();
    // Raised here and not in Serve, so that Reset cannot remove the record before the connection
    // is being served.
    ++openConnections;
    changed.notify_all();
    // Mutable because the script is moved out when called; the callable therefore serves one
    // connection.
    return [this, index, queuedScript, script = std::move(script)](TcpAcceptor::Connection& connection) mutable {
        Serve(index, connection, std::move(script), queuedScript);
    };
}

void DataListener::Impl::Serve(size_t index, TcpAcceptor::Connection& connection, DataScript script,
                               bool queuedScript)
{
    const int s = connection.Socket();
    const std::atomic<bool>& stopping = acceptor.Stopping();
    std::vector<DataFrame> frames;
    int keepAlives = 0;
    int goodbyes = 0;
    FrameReader reader(s, stopping);
    // Moves what was read since the last call into the shared record. The local counters are added
    // and then zeroed, so a frame is not counted twice.
    auto flush = [&] {
        Update(index, [&](DataConnection& c) {
            for (DataFrame& f : frames)
                c.frames.push_back(std::move(f));
            c.keepAlives += keepAlives;
            c.goodbyes += goodbyes;
            c.closedByClient = reader.Closed();
        });
        frames.clear();
        keepAlives = 0;
        goodbyes = 0;
    };
    // Each way out of Serve goes through here once. The finished mark comes last, after the socket
    // is closed and the open count lowered, so a test that waits for it finds both already done.
    auto finish = [&] {
        flush();
        connection.Close();
        {
            std::lock_guard<std::mutex> guard(mutex);
            --openConnections;
        }
        Update(index, [](DataConnection& c) { c.finished = true; });
    };
    // Reads what the client sends for ms, or until pred holds.
    auto readFor = [&](std::chrono::milliseconds ms, const std::function<bool()>& pred) {
        const auto end = std::chrono::steady_clock::now() + ms;
        // The stop flag, the close, the condition and the time are checked before each short read.
        // A null pred means waiting for time alone, and a zero time reads nothing.
        while (!stopping && !reader.Closed() && !(pred && pred()) && std::chrono::steady_clock::now() < end) {
            // Short slices let a stop or a met condition be noticed within about 20 ms; the flush
            // comes before the next check because pred looks at the shared record.
            reader.Poll(20, frames, keepAlives, goodbyes);
            flush();
        }
    };

    if (s < 0) {
        finish();
        return;
    }
    // The request: a header and the payload it announces.
    _tagNetHead head{};
    // The marks and the lower length bound are checked before the subtraction, which would go
    // below zero for a length smaller than the header.
    if (!RecvAll(s, &head, sizeof(head), kIdleRequestMs, stopping) || head.ucMark1 != kNetHeadMark1 ||
        head.ucMark2 != kNetHeadMark2 || head.uiLength < kNetHeadSize ||
        head.uiLength - kNetHeadSize > kMaxRequestPayload) {
        finish();
        return;
    }
    std::vector<uint8_t> payload(head.uiLength - kNetHeadSize);
    if (!payload.empty() && !RecvAll(s, payload.data(), payload.size(), kIdleRequestMs, stopping)) {
        finish();
        return;
    }
    // Published before any reply, so a test can wait for the request even if the script never
    // answers.
    Update(index, [&](DataConnection& c) {
        c.gotRequest = true;
        c.type = head.ucType;
        c.command = head.usCommand;
        // Bounded, since a session that fills its field has no terminator.
        c.session.assign(head.szSession, strnlen(head.szSession, sizeof(head.szSession)));
        c.payload = payload;
    });

    std::shared_ptr<DataResponder> served;
    // A queued script was meant for this very connection, so neither the chooser nor the responder
    // is asked.
    if (!queuedScript) {
        DataListener::ScriptChooser choose;
        {
            std::lock_guard<std::mutex> guard(mutex);
            // Both are copied under the lock and called without it, so they may call the listener
            // themselves. The shared pointer keeps the responder alive if it is replaced
            // meanwhile.
            served = responder;
            choose = chooser;
        }
        if (choose) {
            // A chosen script also rules out the responder. With no choice, the responder is asked
            // next and the default script stands behind it.
            if (std::optional<DataScript> chosen = choose(head.ucType, head.usCommand, payload)) {
                script = std::move(*chosen);
                served = nullptr;
            }
        }
    }
    if (served != nullptr && served->Serves(head.ucType, head.usCommand, payload)) {
        std::vector<uint8_t> request(sizeof(head));
        std::memcpy(request.data(), &head, sizeof(head));
        request.insert(request.end(), payload.begin(), payload.end());
        // The responder gets the header and payload in one block and the socket itself, and sends
        // the whole answer. Neither the reply below nor the script's steps are used.
        served->Serve(request, s, stopping);
        finish();
        return;
    }
    if (!script.answer) {
        // In practice until the client closes or the listener stops; frames that arrive meanwhile
        // are still recorded.
        readFor(std::chrono::hours(24), nullptr);
        finish();
        return;
    }
    std::vector<uint8_t> reply(kNetHeadSize);
    // Only this reply has a body, the resume offset, and the length in its header must include
    // those four bytes.
    const bool sendConnect = head.ucType == kNetTypeData && head.usCommand == kDataCmdSendConnect;
    _tagNetHead replyHead;
    NetHeadInit(replyHead, head.ucType, static_cast<uint16_t>(head.usCommand + 1),
                static_cast<uint32_t>(kNetHeadSize + (sendConnect ? sizeof(uint32_t) : 0)), head.szSession,
                head.usSequence);
    replyHead.ucResult = script.result;
    std::memcpy(reply.data(), &replyHead, sizeof(replyHead));
    if (sendConnect)
        AppendU32(reply, script.resumeOffset);
    if (!SendAll(s, reply.data(), reply.size(), kSendWaitMs)) {
        finish();
        return;
    }

    for (const DataStep& step : script.steps) {
        // Checked between steps, so a client that has gone does not get the rest of the script.
        if (stopping || reader.Closed())
            break;
        bool closeNow = false;
        switch (step.kind) {
        case DataStep::Kind::Send: {
            // A split of 0 sends everything at once. Ten bytes split by 4 go out as 4, 4 and 2
            // with a pause between them; an empty step sends nothing, as the loop does not start.
            const size_t piece = step.splitBytes == 0 ? step.bytes.size() : step.splitBytes;
            bool ok = true;
            for (size_t at = 0; ok && at < step.bytes.size(); at += piece) {
                // Reading during the pause keeps client frames flowing into the record.
                if (at > 0)
                    readFor(kSplitPause, nullptr);
                ok = SendAll(s, step.bytes.data() + at, std::min(piece, step.bytes.size() - at), kSendWaitMs);
            }
            // The client closed or took no bytes in time, so the remaining steps are skipped.
            if (!ok)
                closeNow = true;
            break;
        }
        case DataStep::Kind::Pause:
            readFor(step.wait, nullptr);
            break;
        case DataStep::Kind::WaitFrames:
            readFor(step.wait, [&] {
                // Accept may grow the vector at the same moment, so the lock is needed. The index
                // holds because Reset keeps the records while a connection is open.
                std::lock_guard<std::mutex> guard(mutex);
                return connections[index].Count(step.frameType) >= step.count;
            });
            break;
        case DataStep::Kind::Close:
            closeNow = true;
            break;
        }
        // Leaves at once, without the hold or the last drain below.
        if (closeNow) {
            finish();
            return;
        }
    }
    // Keeps the connection open after the last step, so that the client is the one to end it.
    if (!script.closeAfterSteps)
        readFor(std::chrono::hours(24), nullptr);
    // A short drain so that frames sent just before the end are recorded.
    reader.Poll(0, frames, keepAlives, goodbyes);
    finish();
}

DataListener::DataListener() : m_impl(std::make_unique<Impl>()) {}

// Stops the acceptor while the whole Impl still exists, as its threads use the records and the
// mutex.
DataListener::~DataListener() { Stop(); }

bool DataListener::Start(const std::string& bindAddress, uint16_t port)
{
    Impl& d = *m_impl;
    // The callback holds a reference to Impl, which is valid until the acceptor has stopped.
    return d.acceptor.Start(bindAddress, port, [&d] { return d.Accept(); });
}

void DataListener::Stop()
{
    m_impl->acceptor.Stop();
}

uint16_t DataListener::Port() const { return m_impl->acceptor.Port(); }

// Each script is used by one connection, in accept order, behind those already queued.
void DataListener::QueueScripts(std::vector<DataScript> scripts)
{
    std::lock_guard<std::mutex> guard(m_impl->mutex);
    for (DataScript& s : scripts)
        m_impl->queued.push_back(std::move(s));
}

void DataListener::SetDefaultScript(DataScript script)
{
    std::lock_guard<std::mutex> guard(m_impl->mutex);
    m_impl->defaultScript = std::move(script);
}

// Looked up once the request has arrived, so it also applies to connections accepted earlier whose
// request is still to come.
void DataListener::SetScriptChooser(ScriptChooser chooser)
{
    std::lock_guard<std::mutex> guard(m_impl->mutex);
    m_impl->chooser = std::move(chooser);
}

void DataListener::SetResponder(std::shared_ptr<DataResponder> responder)
{
    std::lock_guard<std::mutex> guard(m_impl->mutex);
    m_impl->responder = std::move(responder);
}

void DataListener::Reset()
{
    // Clears the queue and the default script; the chooser and the responder stay as set.
    std::lock_guard<std::mutex> guard(m_impl->mutex);
    m_impl->queued.clear();
    m_impl->defaultScript = DataScript();
    // Records of live connections stay addressable: only finished ones go
    // when none is live.
    if (m_impl->openConnections == 0)
        m_impl->connections.clear();
}

// Returns a copy taken under the lock, which does not change as the connections go on.
std::vector<DataConnection> DataListener::Connections() const
{
    std::lock_guard<std::mutex> guard(m_impl->mutex);
    return m_impl->connections;
}

size_t DataListener::ConnectionCount() const
{
    std::lock_guard<std::mutex> guard(m_impl->mutex);
    return m_impl->connections.size();
}

bool DataListener::WaitFor(CFunctionRef<bool(const std::vector<DataConnection>&)> predicate,
                           std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> lock(m_impl->mutex);
    // The predicate runs with the mutex held, so it must look only at the vector it is given:
    // calling a listener method that locks would deadlock. It is tested once before waiting and
    // again at the timeout, and that last result is returned.
    return m_impl->changed.wait_for(lock, timeout, [&] { return predicate(m_impl->connections); });
}

} // namespace sim
