/*
 * Turns the growing record of one media connection into journal lines for its open, its broadcast
 * device lists and its end. MediaSessionKind names the session from the connection kind, command
 * and request, and Session writes the fields the lines share. MediaJournalWatch::Look is meant for
 * repeated calls on the same connection: its members remember what was already reported, so each
 * call returns only what is new. A connection that finishes without starting a session gets a
 * single "-unstarted" line instead of an open and close pair.
 */
#include "tools/platform-sim/media_journal.h"

#include "base/media_records.h"
#include "tools/platform-sim/media_conn_peer.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace sim {

namespace {

// The fields of an RTSP path text ("session,3,device,channel,stream,flag,0").
std::vector<std::string> PathFields(const std::string& pathText)
{
    std::vector<std::string> fields;
    std::string_view rest = pathText;
    for (;;) {
        const size_t comma = rest.find(',');
        // Without a further comma the count is npos and takes the rest. Empty fields are kept, so
        // "a,,b" gives three and an empty text gives one; positions therefore stay fixed.
        fields.emplace_back(rest.substr(0, comma));
        if (comma == std::string_view::npos)
            break;
        rest.remove_prefix(comma + 1);
    }
    return fields;
}

// The whole text must be a decimal number: "12" gives 12, while "12x" and an empty text give the
// fallback. Values beyond 64 bits clamp to the limit instead.
int64_t NumberOr(const std::string& text, int64_t fallback)
{
    if (text.empty())
        return fallback;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    return *end == '\0' ? value : fallback;
}

bool Played(const MediaConnRecord& record)
{
    return std::any_of(record.requests.begin(), record.requests.end(),
                       [](const RtspRequestRecord& r) { return r.method == "PLAY"; });
}

JournalLine Session(const std::string& kind, const MediaConnRecord& record)
{
    JournalLine line(kind);
    if (record.kind == MediaConnRecord::Kind::Rtsp) {
        const std::vector<std::string> fields = PathFields(record.pathText);
        // A path with too few fields still yields a line, with an empty device or -1 for the
        // missing numbers.
        line.Text("device", fields.size() > 2 ? fields[2] : std::string())
            .Number("channel", fields.size() > 3 ? NumberOr(fields[3], -1) : -1)
            .Number("stream", fields.size() > 4 ? NumberOr(fields[4], -1) : -1);
        return line;
    }
    line.Text("device", record.device)
        .Number("channel", static_cast<int32_t>(record.channel))
        .Number("stream", record.streamType);
    // The size check guarantees that the copy below stays inside the recorded body; a shorter
    // request is journaled without these fields.
    if (record.requestKind == kMediaRequestPlayback && record.requestBody.size() >= sizeof(_tagPlaybackReq)) {
        _tagPlaybackReq request{};
        std::memcpy(&request, record.requestBody.data(), sizeof request);
        // The name may fill its field without a terminator, so the length is bounded by the field.
        line.Text("file", std::string(request.szFile, strnlen(request.szFile, sizeof request.szFile)))
            .Number("startMs", request.iStartOffsetMs)
            .Number("endMs", request.iEndOffsetMs)
            .Number("first", request.iFirstValue);
    }
    if (record.requestKind == kMediaRequestSnapshot && record.command == kMediaCmdConnItem)
        line.Number("option", record.snapOption);
    return line;
}

} // namespace

// An empty result means that no session can be named yet: an RTSP connection without a path, or
// another one without a command. Look then reports no start.
std::string MediaSessionKind(const MediaConnRecord& record)
{
    if (record.kind == MediaConnRecord::Kind::Rtsp)
        return record.pathText.empty() ? std::string() : "live";
    if (record.kind != MediaConnRecord::Kind::Conn || record.command == 0)
        return {};
    if (record.command == kMediaCmdConnLive) {
        switch (record.requestKind) {
        case kMediaRequestLiveAudio: return "listen";
        case kMediaRequestTalkback: return "talkback";
        case kMediaRequestBroadcast: return "broadcast";
        default: break;
        }
    } else if (record.command == kMediaCmdConnItem) {
        switch (record.requestKind) {
        case kMediaRequestSnapshot: return "snapshot";
        case kMediaRequestQuery: return "query";
        case kMediaRequestPlayback: return "playback";
        default: break;
        }
    }
    // An unlisted pair still gets a name containing both numbers, so Look journals it like any
    // other session.
    return "media-" + std::to_string(record.command) + "-" + std::to_string(record.requestKind);
}

std::vector<JournalLine> MediaJournalWatch::Look(const MediaConnRecord& record)
{
    std::vector<JournalLine> lines;
    const std::string kind = MediaSessionKind(record);
    // Live video starts with PLAY; the connections of the other sessions with their request.
    const bool started = !kind.empty() && (record.kind != MediaConnRecord::Kind::Rtsp || Played(record));
    // A start is reported once. The same call can go on to add lists and the close line when the
    // record already holds them.
    if (started && !m_started) {
        m_started = true;
        lines.push_back(Session(kind + "-open", record));
    }
    if (m_started) {
        // The index persists between calls: after two lists were reported, a record with three
        // adds only the third. Lists that arrive before the start wait until the session is open.
        for (; m_broadcastLists < record.broadcastLists.size(); ++m_broadcastLists) {
            std::vector<std::string> devices;
            for (const auto& [device, channel] : record.broadcastLists[m_broadcastLists])
                devices.push_back(device + ":" + std::to_string(channel));
            lines.push_back(JournalLine("broadcast-devices").Texts("devices", devices));
        }
    }
    // A connection that ended before its session started (refused, cut,
    // or never asked for one) is recorded too.
    if (!m_started && !m_ended && record.finished) {
        // Keeps later looks at the finished record from repeating the line.
        m_ended = true;
        // An RTSP connection with a path but no PLAY becomes "live-unstarted"; one with no kind at
        // all becomes "media-unstarted".
        JournalLine line = Session((kind.empty() ? std::string("media") : kind) + "-unstarted", record);
        std::vector<std::string> methods;
        for (const RtspRequestRecord& request : record.requests)
            methods.push_back(request.method);
        line.Texts("rtsp", methods).Flag("closedByClient", record.closedByClient);
        lines.push_back(std::move(line));
    }
    // A teardown closes the session in the journal without waiting for the connection to finish;
    // m_ended then suppresses a second close line.
    if (m_started && !m_ended && (record.finished || record.teardown)) {
        m_ended = true;
        JournalLine line = Session(kind + "-close", record);
        line.Flag("teardown", record.teardown);
        if (record.kind == MediaConnRecord::Kind::Rtsp)
            line.Number("videoFrames", record.videoFramesSent);
        lines.push_back(std::move(line));
    }
    return lines;
}

} // namespace sim
