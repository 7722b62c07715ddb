/*
 * Answers type 4 queries by playing scripts. For each request ServeTcp lets Pick choose a script,
 * sends the reply header, the record frames and the end frame in that order, and then reads from
 * the connection until it ends. The control methods and Pick share the script maps under one
 * mutex, while the network work runs on a private copy of the script without the lock. The default
 * scripts are built from the request's payload and the fleet, with a count record ahead of the
 * records it announces.
 */
#include "tools/platform-sim/query_server.h"

#include "base/av_parse.h"
#include "base/query_records.h"
#include "tools/platform-sim/alarm_history.h"
#include "tools/platform-sim/data_listener.h"
#include "tools/platform-sim/fleet.h"
#include "tools/platform-sim/sim_wire.h"
#include "tools/platform-sim/track_in_fence.h"
#include "tools/platform-sim/track_routes.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

namespace sim {

namespace {

// Record bodies whose layout belongs to the caller: zero bytes of this size.
constexpr size_t kPlainRecordBytes = 256;
constexpr size_t kReadBytes = 4096;
constexpr uint32_t kParseBytes = 65536;
constexpr int kPollMs = 100;

// Takes the raw memory of the record, so T has to be a plain struct or number; a type holding
// pointers would put addresses on the wire.
template <typename T>
std::vector<uint8_t> Bytes(const T& record)
{
    std::vector<uint8_t> out;
    PutRecord(out, &record, sizeof(record));
    return out;
}

std::vector<uint8_t> U32(uint32_t value) { return Bytes(value); }

// The fixed body of a request; false when fewer bytes arrived.
template <typename T>
bool ReadBody(const std::vector<uint8_t>& payload, T& body)
{
    // Surplus bytes are fine, because id lists follow the fixed body. On false the body is left
    // untouched, so a caller's zeroed struct stays zero.
    if (payload.size() < sizeof(T))
        return false;
    std::memcpy(&body, payload.data(), sizeof(T));
    return true;
}

// Up to count device ids of 32 bytes at offset, as many as arrived.
std::vector<std::string> ReadIds(const std::vector<uint8_t>& payload, size_t offset, int32_t count)
{
    std::vector<std::string> ids;
    for (int32_t i = 0; i < count; ++i) {
        const size_t at = offset + static_cast<size_t>(i) * kQueryDevIdBytes;
        // Testing at against the size first keeps the subtraction from wrapping. An id that
        // arrived in part is dropped: with count 3 and 70 bytes behind the offset, two ids are
        // returned. A zero or negative count gives none.
        if (at > payload.size() || payload.size() - at < kQueryDevIdBytes)
            break;
        ids.push_back(FieldText(reinterpret_cast<const char*>(payload.data() + at), kQueryDevIdBytes));
    }
    return ids;
}

void AddZeroRecords(QueryScript& script, uint32_t countKind, uint32_t kind, size_t bytes, uint32_t n)
{
    // The count record goes out even for n = 0, so an empty answer still states its count.
    script.records.push_back({countKind, U32(n)});
    for (uint32_t i = 0; i < n; ++i)
        script.records.push_back({kind, std::vector<uint8_t>(bytes, 0)});
}

// The device ids follow the list of alarm types, so the width of one entry is needed to find where
// they start.
uint32_t AlarmEntryWidth(uint16_t command)
{
    if (command == kQueryCmdAlarmEx)
        return kAlarmTypeEntryEx;
    if (command == kQueryCmdAlarmMore)
        return kAlarmTypeEntryMore;
    return kAlarmTypeEntryPlain;
}

QueryScript AlarmDefault(Fleet& fleet, uint16_t command, const std::vector<uint8_t>& payload)
{
    QueryScript script;
    _tagAlarmQuery body{};
    if (!ReadBody(payload, body))
        return script;
    const uint32_t width = AlarmEntryWidth(command);
    // A negative count would turn into a huge offset once cast to size_t, so it is treated as no
    // types.
    const int32_t types = std::max(body.nTypeCount, 0);
    int16_t alarmType = 2;
    // Only the first requested type is used, for all the records of the answer; without one the
    // type is 2. The type is the first four bytes of the entry, whatever the entry's width.
    if (types > 0 && payload.size() >= sizeof(body) + sizeof(int32_t)) {
        int32_t first = 0;
        std::memcpy(&first, payload.data() + sizeof(body), sizeof(first));
        alarmType = static_cast<int16_t>(first);
    }
    const size_t idsAt = sizeof(body) + static_cast<size_t>(types) * width;
    std::vector<std::string> ids = ReadIds(payload, idsAt, body.nDevCount);
    // A request from which no id can be read is answered for the whole fleet. Ids that were read
    // but are unknown to the fleet are skipped below instead.
    if (ids.empty())
        ids = fleet.Devices();
    std::vector<QueryRecord> records;
    for (const std::string& id : ids)
        if (fleet.HasDevice(id))
            records.push_back({kQueryKindAlarm, Bytes(fleet.AlarmRecord(id, alarmType))});
    // Counted after the unknown devices are dropped, so the number matches the records that
    // follow: three ids with one unknown announce 2.
    script.records.push_back({kQueryKindAlarmCount, U32(static_cast<uint32_t>(records.size()))});
    script.records.insert(script.records.end(), records.begin(), records.end());
    return script;
}

// A point per 30 s of the vehicle's route over the asked range.
QueryScript TrackDefault(Fleet& fleet, uint16_t command, const std::vector<uint8_t>& payload)
{
    return TrackAnswer(fleet, command, payload, TrackAnswerOptions{});
}

QueryScript DefaultScript(Fleet& fleet, const _tagNetHead& head, const std::vector<uint8_t>& payload)
{
    QueryScript script;
    switch (head.usCommand) {
    case kQueryCmdAlarm:
    case kQueryCmdAlarmEx:
        return AlarmDefault(fleet, head.usCommand, payload);
    case kQueryCmdAlarmMore:
        return AlarmHistoryAnswer(fleet, payload);
    case kQueryCmdTrack:
    case kQueryCmdTrack808:
        return TrackDefault(fleet, head.usCommand, payload);
    case kQueryCmdTrackInFence:
    case kQueryCmdTrackInFence808:
        return TrackInFenceScript(fleet, payload);
    case kQueryCmdCheckPost: {
        // This count record is three 32-bit words instead of one; the first announces the single
        // record that follows.
        const int32_t counts[3] = {1, 0, 0};
        std::vector<uint8_t> count(reinterpret_cast<const uint8_t*>(counts),
                                   reinterpret_cast<const uint8_t*>(counts) + sizeof(counts));
        script.records.push_back({kQueryKindCheckPostCount, count});
        script.records.push_back({kQueryKindCheckPost, std::vector<uint8_t>(kPlainRecordBytes, 0)});
        return script;
    }
    case kQueryCmdDloadTask: {
        _tagDloadTaskQuery body{};
        // The number of records follows the ids that really arrived, not the announced count:
        // nDevCount 5 with two complete ids gives 2. A body that is too short gives 0.
        const uint32_t n = ReadBody(payload, body)
                               ? static_cast<uint32_t>(ReadIds(payload, sizeof(body), body.nDevCount).size())
                               : 0;
        AddZeroRecords(script, kQueryKindDloadTaskCount, kQueryKindDloadTask, kDloadTaskRecordBytes, n);
        return script;
    }
    case kQueryCmdTransPort: {
        _tagTransPortQuery body{};
        const uint32_t n = ReadBody(payload, body)
                               ? static_cast<uint32_t>(ReadIds(payload, sizeof(body), body.nDevCount).size())
                               : 0;
        AddZeroRecords(script, kQueryKindTransPortCount, kQueryKindTransPort, kPlainRecordBytes, n);
        return script;
    }
    case kQueryCmdCustom:
        AddZeroRecords(script, kQueryKindCustomCount, kQueryKindCustom, kPlainRecordBytes, 1);
        return script;
    case kQueryCmdUsrLog:
        AddZeroRecords(script, kQueryKindUsrLogCount, kQueryKindUsrLog, kPlainRecordBytes, 1);
        return script;
    default:
        return script; // the reply and the end frame
    }
}

// Sleeps ms in short steps; false when the server stops meanwhile.
bool Sleep(std::chrono::milliseconds ms, const std::atomic<bool>& stopping)
{
    // Sleeping at most 10 ms at a time lets a stop be noticed quickly even in a long delay. The
    // rest is truncated to whole milliseconds, so the last fraction passes in zero-length sleeps
    // until the end is reached.
    const auto end = std::chrono::steady_clock::now() + ms;
    while (std::chrono::steady_clock::now() < end) {
        if (stopping)
            return false;
        std::this_thread::sleep_for(std::min<std::chrono::milliseconds>(
            std::chrono::milliseconds(10),
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now())));
    }
    return !stopping;
}

// Records sent unpaced go out together up to this many bytes.
constexpr size_t kQueryBatchBytes = 64 * 1024;

bool SendPieces(TcpReplyChannel& channel, const std::vector<uint8_t>& bytes, int splitBytes)
{
    if (splitBytes <= 0)
        return channel.Send(bytes);
    // Ten bytes with splitBytes 4 go out as 4, 4 and 2. The pause between pieces makes it likely
    // that the client receives them separately; none follows the last piece.
    for (size_t at = 0; at < bytes.size(); at += static_cast<size_t>(splitBytes)) {
        const size_t end = std::min(bytes.size(), at + static_cast<size_t>(splitBytes));
        if (!channel.Send(std::vector<uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                               bytes.begin() + static_cast<std::ptrdiff_t>(end))))
            return false;
        if (end < bytes.size())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

} // namespace

// The mutex guards the three maps; the two counters are atomic and are read without it. The fleet
// is held by reference and must outlive the server.
struct QueryServer::Impl {
    explicit Impl(Fleet& f) : fleet(f) {}

    QueryScript Pick(const _tagNetHead& head, const std::vector<uint8_t>& payload);
    void ReadUntilClosed(TcpReplyChannel& channel);

    Fleet& fleet;
    mutable std::mutex lock;
    std::map<uint16_t, std::deque<QueryScript>> queued;
    std::map<uint16_t, QueryProvider> standing;
    std::map<uint16_t, size_t> served;
    std::atomic<int> keepAlives{0};
    std::atomic<int> open{0};
};

QueryScript QueryServer::Impl::Pick(const _tagNetHead& head, const std::vector<uint8_t>& payload)
{
    QueryProvider provider;
    {
        std::lock_guard<std::mutex> g(lock);
        // Counted before a script is chosen, so requests answered by the default count as well.
        ++served[head.usCommand];
        auto q = queued.find(head.usCommand);
        if (q != queued.end() && !q->second.empty()) {
            // A queued script is removed as it is taken, so it answers exactly one request; the
            // next one gets the following script or falls through to the standing provider.
            QueryScript script = std::move(q->second.front());
            q->second.pop_front();
            return script;
        }
        auto s = standing.find(head.usCommand);
        if (s != standing.end())
            provider = s->second;
    }
    // The provider is copied under the lock but called after it is released. It may therefore call
    // the server's own control methods without a deadlock, and a slow one does not hold up other
    // connections. An empty provider counts as none and leads to the default.
    return provider ? provider(head, payload) : DefaultScript(fleet, head, payload);
}

void QueryServer::Impl::ReadUntilClosed(TcpReplyChannel& channel)
{
    const int fd = channel.Descriptor();
    CAVParse parse;
    parse.AllocBuffer(kParseBytes);
    uint8_t chunk[kReadBytes];
    while (!channel.Stopping()) {
        pollfd p{fd, POLLIN, 0};
        // The timeout brings the loop back to its Stopping test even when the client sends
        // nothing.
        const int ready = ::poll(&p, 1, kPollMs);
        if (ready < 0)
            return;
        if (ready == 0)
            continue;
        // Reading no more than the free space means the chunk fits the parser. That space must not
        // be zero here: recv with length 0 would return 0, which the next test takes for a closed
        // connection.
        const ssize_t n = ::recv(fd, chunk, std::min<size_t>(sizeof(chunk), parse.FreeSpace()), 0);
        if (n <= 0)
            return;
        // Input the parser rejects discards what it has buffered, but the connection is kept and
        // reading goes on.
        if (parse.InputData(chunk, static_cast<uint32_t>(n)) != 0) {
            parse.Reset();
            continue;
        }
        while (const AVParseFrame* frame = parse.GetFrame()) {
            if (frame->type == kStreamFrameKeepAlive)
                ++keepAlives;
            parse.ReleaseFrame(frame);
        }
        parse.Compact();
        // A buffer still full after compacting holds an incomplete frame that can no longer grow,
        // so it is dropped to make room for the next recv.
        if (parse.FreeSpace() == 0)
            parse.Reset();
    }
}

std::vector<QueryRecord> ScriptRecords(const QueryScript& script)
{
    std::vector<QueryRecord> out = script.records;
    // The collecting emit returns true each time, so produce runs to its own end; one that only
    // stops when emit refuses would not return. Each record is copied because it is valid only
    // during the call.
    if (script.produce)
        script.produce([&](const QueryRecord& r) {
            out.push_back(r);
            return true;
        });
    return out;
}

QueryServer::QueryServer(Fleet& fleet) : m_impl(std::make_unique<Impl>(fleet)) {}

QueryServer::~QueryServer() = default;

void QueryServer::SetProvider(uint16_t command, QueryProvider provider)
{
    std::lock_guard<std::mutex> g(m_impl->lock);
    m_impl->standing[command] = std::move(provider);
}

void QueryServer::SetScript(uint16_t command, QueryScript script)
{
    // The script is captured by value and copied out for each request, so it answers repeatedly,
    // unlike a queued one.
    SetProvider(command, [script](const _tagNetHead&, const std::vector<uint8_t>&) { return script; });
}

void QueryServer::QueueScripts(uint16_t command, std::vector<QueryScript> scripts)
{
    std::lock_guard<std::mutex> g(m_impl->lock);
    // New scripts go behind those still waiting for the same command, so several calls play in the
    // order they were made.
    for (QueryScript& s : scripts)
        m_impl->queued[command].push_back(std::move(s));
}

// The served and keep-alive totals are kept, so a test that clears scripts between steps has to
// compare differences.
void QueryServer::ClearScripts()
{
    std::lock_guard<std::mutex> g(m_impl->lock);
    m_impl->queued.clear();
    m_impl->standing.clear();
}

size_t QueryServer::Served(uint16_t command) const
{
    std::lock_guard<std::mutex> g(m_impl->lock);
    auto it = m_impl->served.find(command);
    return it != m_impl->served.end() ? it->second : 0;
}

int QueryServer::KeepAlives() const { return m_impl->keepAlives; }

int QueryServer::OpenConnections() const { return m_impl->open; }

bool QueryServer::ServesTcp(const _tagNetHead& head) const { return head.ucType == kNetTypeQuery; }

bool QueryServer::ServeTcp(const _tagNetHead& head, const std::vector<uint8_t>& payload, TcpReplyChannel& channel)
{
    Impl& d = *m_impl;
    // Counting by scope brings the number down again on every return path, including a failed send
    // or a stop during the delay.
    struct OpenCount {
        explicit OpenCount(std::atomic<int>& n) : count(n) { ++count; }
        ~OpenCount() { --count; }
        std::atomic<int>& count;
    } openCount(d.open);

    const QueryScript script = d.Pick(head, payload);
    if (script.replyDelay.count() > 0 && !Sleep(script.replyDelay, channel.Stopping()))
        return false;
    const uint16_t replyCommand = script.replyCommand != 0 ? script.replyCommand
                                                           : static_cast<uint16_t>(head.usCommand + 1);
    if (!channel.Send(MakeReply(head, replyCommand, script.result, nullptr, 0)))
        return false;
    // A non-zero result sends the header alone, without records or end frame; closeAfter still
    // decides how the connection ends.
    if (script.result == 0) {
        // Without pacing the frames go out in large batches: one send per
        // record costs the server more than making the records.
        const bool batch = script.recordGap.count() <= 0 && script.splitBytes <= 0;
        std::vector<uint8_t> pending;
        // A frame is appended before the size is tested, so pending can pass the limit by up to
        // one frame; the extra room spares a reallocation for small ones.
        pending.reserve(kQueryBatchBytes + 1024);
        const auto flush = [&] {
            const bool ok = pending.empty() || channel.Send(pending);
            pending.clear();
            return ok;
        };
        size_t sent = 0;
        const QueryRecordEmit send = [&](const QueryRecord& r) {
            // The counter runs on from the fixed records into the produced ones, so the gap also
            // falls between those two groups. No gap precedes the first record: three records with
            // a gap of 200 ms wait 400 ms in all.
            if (sent++ > 0 && script.recordGap.count() > 0 && !Sleep(script.recordGap, channel.Stopping()))
                return false;
            if (!batch) {
                std::vector<uint8_t> frame;
                AppendRecordFrame(frame, 0, r.kind, r.body.data(), r.body.size());
                return SendPieces(channel, frame, script.splitBytes);
            }
            AppendRecordFrame(pending, 0, r.kind, r.body.data(), r.body.size());
            return pending.size() < kQueryBatchBytes || flush();
        };
        bool ok = true;
        for (size_t i = 0; i < script.records.size() && ok; ++i)
            ok = send(script.records[i]);
        // produce returns nothing, so the lambda also stores each send's outcome in ok; that is
        // how a failure gets back here.
        if (ok && script.produce)
            script.produce([&](const QueryRecord& r) { return ok = send(r); });
        // The last partial batch must leave before the end frame, or the client would see the end
        // ahead of those records. Without batching pending is empty and the flush succeeds at
        // once.
        if (!ok || !flush())
            return false;
        if (script.sendEnd && !SendPieces(channel, MakeFrame(kStreamFrameEnd), script.splitBytes))
            return false;
    }
    if (script.closeAfter)
        return false;
    // Staying here keeps the connection counted as open until the client closes it, reading fails
    // or the server stops.
    d.ReadUntilClosed(channel);
    return false;
}

} // namespace sim
