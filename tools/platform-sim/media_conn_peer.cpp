/*
 * Plays the platform's side of one media connection. Run reads a single request, records it,
 * answers as the script says and then either hands over to playback, sends an item, or enters a
 * timed loop. That loop sends audio, keep-alives and frames queued in the outbox while it goes on
 * reading the client. Incoming bytes gather in m_in, first cut into the request and later into
 * frames by the parser. m_done is the shared end signal: a failed read or write sets it and the
 * loops stop. What happened is reported through the m_update callback.
 */
#include "tools/platform-sim/media_conn_peer.h"

#include "base/av_parse.h"
#include "base/media_records.h"
#include "base/net_head.h"
#include "tools/platform-sim/data_listener.h"
#include "tools/platform-sim/media_item_answer.h"
#include "tools/platform-sim/sim_wire.h"

#include <algorithm>
#include <cstring>

namespace sim {

namespace {

using namespace std::chrono_literals;

// Limits the whole wait for a request, not each read, so a client that trickles bytes cannot
// extend it.
constexpr auto kConnRequestWait = std::chrono::seconds(20);
// The longest wait of a single read, and so roughly how long a stop request or a newly queued
// outbox frame can go unnoticed.
constexpr auto kConnTurn = 20ms;
constexpr auto kConnReplyPause = 5ms;      // between the pieces of a split reply
// Checked against the announced length before the body is awaited, so a huge claim is refused at
// once instead of being buffered.
constexpr uint32_t kConnMaxRequestBody = 4096;
constexpr uint32_t kConnParseBuffer = 1 << 20;

// Gives the base for audio stamps only. Pacing and timeouts use the steady clock, which a change
// of the system time does not move.
uint64_t ConnWallClockUs()
{
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count());
}

std::vector<uint8_t> AsBytes(const void* data, size_t size)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    return std::vector<uint8_t>(bytes, bytes + size);
}

// Type 22: u32 count, then count device entries; nothing when the count
// claims more entries than arrived.
bool DecodeBroadcastList(const std::vector<uint8_t>& payload, std::vector<std::pair<std::string, int32_t>>& list)
{
    uint32_t count = 0;
    if (payload.size() < sizeof(count))
        return false;
    std::memcpy(&count, payload.data(), sizeof(count));
    // Dividing the bytes present avoids a product that could overflow. With room for two entries a
    // count of 3 is refused, and a count of 1 is accepted with the rest ignored. The check
    // precedes the loop, so a refused list stays empty.
    if (count > (payload.size() - sizeof(count)) / sizeof(_tagBcDevice))
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        _tagBcDevice device{};
        std::memcpy(&device, payload.data() + sizeof(count) + i * sizeof(device), sizeof(device));
        list.emplace_back(FieldText(device.szDevIDNO, sizeof(device.szDevIDNO)), device.iChannel);
    }
    return true;
}

} // namespace

MediaConnPeer::MediaConnPeer(MediaPeerIo& io, MediaConnScript script, MediaLibrary& media, MediaSetupLookup lookup,
                             MediaRecordUpdate update, std::shared_ptr<MediaOutbox> outbox)
    : m_io(io),
      m_script(std::move(script)),
      m_media(media),
      m_lookup(std::move(lookup)),
      m_update(std::move(update)),
      m_outbox(std::move(outbox))
{
}

// Collects bytes until one whole request is there and cuts it off the front of m_in. Anything that
// came after it stays for TakeFrames. False means a bad head, a timeout, a closed connection or a
// stop, and Run then ends without a reply.
bool MediaConnPeer::ReadRequest(std::vector<uint8_t>& request)
{
    const auto end = std::chrono::steady_clock::now() + kConnRequestWait;
    for (;;) {
        if (m_in.size() >= kNetHeadSize) {
            _tagNetHead head{};
            NetHeadRead(m_in.data(), m_in.size(), head);
            // uiLength counts the head as well. The lower bound is tested first because the
            // subtraction after it is unsigned: a length of 0 would wrap to a huge number.
            if (head.ucMark1 != kNetHeadMark1 || head.ucMark2 != kNetHeadMark2 || head.uiLength < kNetHeadSize ||
                head.uiLength - kNetHeadSize > kConnMaxRequestBody)
                return false;
            if (m_in.size() >= head.uiLength) {
                request.assign(m_in.begin(), m_in.begin() + head.uiLength);
                m_in.erase(m_in.begin(), m_in.begin() + head.uiLength);
                return true;
            }
        }
        if (std::chrono::steady_clock::now() > end)
            return false;
        if (!m_io.Read(m_in, static_cast<int>(kConnTurn.count())) || m_io.Stopping())
            return false;
    }
}

// Feeds all of m_in to the parser, sorts the frames it yields and reports them in one update. m_in
// is empty afterwards; an unfinished frame waits inside the parser for the next call.
void MediaConnPeer::TakeFrames()
{
    size_t at = 0;
    std::vector<MediaClientFrame> frames;
    std::vector<std::vector<std::pair<std::string, int32_t>>> lists;
    int keepAlives = 0;
    int goodbyes = 0;
    if (m_parse.Capacity() == 0)
        m_in.clear();   // no buffer: nothing can be cut
    while (at < m_in.size()) {
        // Offers no more than the parser has room for, so a large read goes in over several
        // passes.
        const uint32_t piece = static_cast<uint32_t>(std::min<size_t>(m_in.size() - at, m_parse.FreeSpace()));
        if (piece == 0 || m_parse.InputData(m_in.data() + at, piece) != 0) {
            m_parse.Reset();   // a frame larger than the buffer: start over
            continue;
        }
        // Advances only once the parser has accepted the piece; after a reset the same bytes are
        // offered again.
        at += piece;
        while (const AVParseFrame* f = m_parse.GetFrame()) {
            if (f->type == kMediaFrameKeepAlive) {
                ++keepAlives;
            } else if (f->type == kMediaFrameBye) {
                ++goodbyes;
                m_byeSeen = true;
            } else {
                MediaClientFrame frame;
                frame.type = static_cast<uint8_t>(f->type);
                // The payload is copied without its frame head, because f points to the parser's
                // memory and is released at the end of this pass.
                frame.payload.assign(f->data + kStreamFrameHeadSize, f->data + f->length);
                std::vector<std::pair<std::string, int32_t>> list;
                // A list that cannot be decoded is still recorded as a plain frame, just not among
                // the decoded lists.
                if (frame.type == kMediaFrameBcList && DecodeBroadcastList(frame.payload, list))
                    lists.push_back(std::move(list));
                // Kept a second time in m_controls. This must come before the move below, which
                // empties the frame.
                if (frame.type == kMediaFramePlayCtrl)
                    m_controls.push_back(frame);
                frames.push_back(std::move(frame));
            }
            m_parse.ReleaseFrame(f);
        }
        m_parse.Compact();
    }
    m_in.clear();
    // Most idle turns bring nothing, and the record is then left untouched.
    if (frames.empty() && keepAlives == 0 && goodbyes == 0)
        return;
    m_update([&](MediaConnRecord& r) {
        for (MediaClientFrame& frame : frames)
            r.frames.push_back(std::move(frame));
        for (auto& list : lists)
            r.broadcastLists.push_back(std::move(list));
        r.keepAlives += keepAlives;
        r.goodbyes += goodbyes;
    });
}

// One reading step. Frames are taken even after a failed read, so that bytes already received are
// not lost when the client closes.
void MediaConnPeer::ReadTurn(std::chrono::milliseconds wait)
{
    if (!m_io.Read(m_in, static_cast<int>(wait.count())))
        m_done = true;
    TakeFrames();
}

// Returns false also when an earlier read or write has already ended the connection, so callers
// can simply stop on false.
bool MediaConnPeer::Send(const std::vector<uint8_t>& bytes)
{
    if (!m_io.Write(bytes, m_script.splitBytes))
        m_done = true;
    return !m_done;
}

// Sends the picture or query answer in the pieces that MakeItemAnswer cuts. True means the
// connection stays open and Run goes on to its loop; false means Run must return, after a failed
// write or a scripted early close.
bool MediaConnPeer::SendItemAnswer(uint32_t requestKind, uint32_t queryType, const std::string& queryParam)
{
    // Sends nothing but still returns true, so the client is left waiting on an open connection.
    if (m_script.itemSilent)
        return true;
    if (m_script.beforeItem)
        m_script.beforeItem();
    // A scripted item takes precedence; only an empty one is replaced by the default answer or the
    // library's snapshot.
    std::vector<uint8_t> item = m_script.item;
    uint32_t itemKind = kMediaItemPicture;
    if (requestKind == kMediaRequestQuery) {
        itemKind = kMediaItemQueryAnswer;
        if (item.empty())
            item = DefaultQueryAnswer(queryType, queryParam);
    } else if (item.empty()) {
        item = *m_media.File(kSnapshotPictureFile);
    }
    const ItemAnswer answer = MakeItemAnswer(m_script, itemKind, item);
    for (const std::vector<uint8_t>& frame : answer.frames)
        if (!Send(frame))
            return false;
    // Reached only when all frames went out, so an interrupted transfer leaves the count as it
    // was.
    m_update([&answer](MediaConnRecord& r) { r.itemPiecesSent = answer.pieces; });
    // SIZE_MAX stands for no early close; any other value ends the connection once the frames are
    // sent.
    return answer.closeAfterFrames == SIZE_MAX;
}

// Serves the connection from start to end; first holds bytes already read from the client. The
// order matters: the request is recorded before it is answered, and the reply goes out before any
// status, item or audio frame.
void MediaConnPeer::Run(std::vector<uint8_t> first)
{
    m_in = std::move(first);
    std::vector<uint8_t> request;
    if (!ReadRequest(request))
        return;
    _tagNetHead head{};
    NetHeadRead(request.data(), request.size(), head);
    _tagMediaDevReq devReq{};
    // A shorter body leaves devReq zeroed, so the device name is empty and the device fields of
    // the record are not set.
    const bool haveDevice = request.size() >= kNetHeadSize + sizeof(devReq);
    if (haveDevice)
        std::memcpy(&devReq, request.data() + kNetHeadSize, sizeof(devReq));
    const std::string device = FieldText(devReq.szDevIDNO, sizeof(devReq.szDevIDNO));
    // Snapshots and queries send a 624-byte record whose head is laid out
    // like the device request.
    _tagSnapReq snapReq{};
    _tagQTReq queryReq{};
    const bool haveItemRequest = head.usCommand == kMediaCmdConnItem && request.size() >= kNetHeadSize + sizeof(snapReq);
    if (haveItemRequest) {
        // Both records are views of the same bytes. Only the request kind tells which one is
        // meaningful, so it is tested before either is reported.
        std::memcpy(&snapReq, request.data() + kNetHeadSize, sizeof(snapReq));
        std::memcpy(&queryReq, request.data() + kNetHeadSize, sizeof(queryReq));
    }
    const std::string queryParam = FieldText(queryReq.szParam, sizeof(queryReq.szParam));
    m_update([&](MediaConnRecord& r) {
        r.type = head.ucType;
        r.command = head.usCommand;
        r.session = FieldText(head.szSession, sizeof(head.szSession));
        r.requestBodySize = static_cast<uint32_t>(request.size() - kNetHeadSize);
        r.requestBody.assign(request.begin() + kNetHeadSize, request.end());
        if (haveDevice) {
            r.requestKind = devReq.uiRequestKind;
            r.device = device;
            r.channel = devReq.uiChannel;
            r.streamType = devReq.iStreamType;
        }
        if (haveItemRequest && devReq.uiRequestKind == kMediaRequestSnapshot) {
            r.snapOption = snapReq.ucOption;
            r.snapInitFlag = snapReq.ucInitFlag;
        } else if (haveItemRequest && devReq.uiRequestKind == kMediaRequestQuery) {
            r.queryType = queryReq.uiQueryType;
            r.queryParam = queryParam;
        }
    });
    // Must come before TakeFrames, which throws its input away while the parser has no buffer. The
    // call below then handles frames that arrived right behind the request.
    m_parse.AllocBuffer(kConnParseBuffer);
    TakeFrames();

    // Without an answer the client is still read and recorded until it leaves or the peer is
    // stopped.
    if (!m_script.answer) {
        while (!m_done && !m_io.Stopping())
            ReadTurn(kConnTurn);
        return;
    }
    // A channel scripted to refuse its sessions answers with that result
    // (a query's word at the channel's place is its query type).
    if (haveDevice && devReq.uiRequestKind != kMediaRequestQuery) {
        const uint8_t refusal = m_lookup(device, static_cast<int>(devReq.uiChannel)).connRefusal;
        // A channel's refusal overrides the scripted result; 0 leaves the script's own value in
        // force.
        if (refusal != 0)
            m_script.result = refusal;
    }
    const bool accepted = m_script.result == 0 || m_script.result == 2;
    // Status frames may be queued from the moment the client can see the reply.
    if (accepted && devReq.uiRequestKind == kMediaRequestBroadcast)
        m_outbox->broadcast = true;
    // The reply's command is the request's plus one, and it is sent for refusals too. A refused
    // connection then carries on into the loop below without audio.
    if (!m_io.Write(MakeReply(head, static_cast<uint16_t>(head.usCommand + 1), m_script.result, nullptr, 0),
                    m_script.splitBytes, kConnReplyPause))
        return;
    if (accepted && m_script.sendStatus && !Send(MakeCodeFrame(kMediaFrameStatus, m_script.status)))
        return;
    if (accepted && haveItemRequest && devReq.uiRequestKind == kMediaRequestPlayback) {
        // Playback gets the body without its network head and serves the rest of the connection,
        // so the loop below never runs for it.
        ServePlayback(std::vector<uint8_t>(request.begin() + kNetHeadSize, request.end()));
        return;
    }
    if (accepted && haveItemRequest && !SendItemAnswer(devReq.uiRequestKind, queryReq.uiQueryType, queryParam))
        return;

    using Clock = std::chrono::steady_clock;
    // Audio, keep-alives and the scripted close are all timed from here, after the reply and any
    // item, so a slow item does not make the first audio late.
    const Clock::time_point start = Clock::now();
    const uint64_t baseUs = ConnWallClockUs();
    std::shared_ptr<const AudioTrack> audio;
    if (accepted && m_script.stream &&
        (devReq.uiRequestKind == kMediaRequestLiveAudio || devReq.uiRequestKind == kMediaRequestTalkback)) {
        audio = m_media.Audio(m_lookup(device, static_cast<int>(devReq.uiChannel)).audio);
        const PLAYCORE_AUDIO_HEAD audioHead = MakeAudioHead(audio->codec);
        const std::vector<uint8_t> headFrame = MakeFrame(kMediaFrameAudioHead, AsBytes(&audioHead, sizeof(audioHead)));
        if (!Send(headFrame))
            return;
        // The status frame was sent before streaming began, so its size is worked out again here
        // to include it in the stream's byte count.
        const int64_t statusBytes = m_script.sendStatus ? static_cast<int64_t>(MakeCodeFrame(kMediaFrameStatus, m_script.status).size()) : 0;
        m_update([&](MediaConnRecord& r) { r.streamBytes += statusBytes + static_cast<int64_t>(headFrame.size()); });
        // The audio head has gone out, but a track without frames is dropped here; the loop would
        // otherwise divide by zero when choosing a frame.
        if (audio->frames.empty())
            audio.reset();
    }
    int64_t audioFrames = 0;
    Clock::time_point nextKeepAlive = start + m_script.keepAliveEvery;
    const Clock::time_point closeAt = start + m_script.closeAfter;

    while (!m_done && !m_io.Stopping()) {
        // Each turn reads until the earliest thing due, and for no longer than one turn, so
        // sending needs no thread of its own.
        Clock::time_point due = Clock::now() + kConnTurn;
        if (audio)
            due = std::min(due, start + audio->frameDuration * audioFrames);
        if (m_script.keepAliveEvery.count() > 0)
            due = std::min(due, nextKeepAlive);
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(due - Clock::now());
        // Something overdue gives a negative wait, for example -5 ms, which becomes 0: the read
        // only polls and the sending follows at once.
        ReadTurn(std::clamp(wait, 0ms, std::chrono::duration_cast<std::chrono::milliseconds>(kConnTurn)));
        if (m_done)
            break;
        const Clock::time_point now = Clock::now();
        int audioSent = 0;
        int64_t audioBytes = 0;
        // Sends every frame whose time has come, so a delayed turn catches up. With 40 ms frames
        // and 100 ms elapsed, frames 0, 1 and 2 are due. A streamFrames of 0 or less sets no
        // limit.
        while (audio && !m_done && start + audio->frameDuration * audioFrames <= now &&
               (m_script.streamFrames <= 0 || audioFrames < m_script.streamFrames)) {
            // The remainder repeats the track: with 3 frames, number 4 is frame 1 again.
            const std::vector<uint8_t>& data =
                audio->frames[static_cast<size_t>(audioFrames % static_cast<int64_t>(audio->frames.size()))];
            // The stamp follows the frame's number and not its sending time, so stamps stay evenly
            // spaced even when frames go out late together. It is carried as two 32-bit halves.
            const uint64_t stamp = baseUs + static_cast<uint64_t>(audio->frameDuration.count() * audioFrames);
            _tagAudioSubHead sub{};
            sub.uiLength = static_cast<uint32_t>(data.size());
            sub.uiStampLow = static_cast<uint32_t>(stamp);
            sub.uiStampHigh = static_cast<uint32_t>(stamp >> 32);
            std::vector<uint8_t> payload = AsBytes(&sub, sizeof(sub));
            payload.insert(payload.end(), data.begin(), data.end());
            const std::vector<uint8_t> frame = MakeFrame(kMediaFrameAudio, payload);
            if (Send(frame)) {
                ++audioSent;
                audioBytes += static_cast<int64_t>(frame.size());
            }
            ++audioFrames;
        }
        if (audioSent > 0)
            m_update([audioSent, audioBytes](MediaConnRecord& r) {
                r.audioPacketsSent += audioSent;
                r.streamBytes += audioBytes;
            });
        if (m_script.keepAliveEvery.count() > 0 && now >= nextKeepAlive) {
            // Steps from the planned time and not from now, so delays do not add up. One
            // keep-alive at most goes out per turn.
            nextKeepAlive += m_script.keepAliveEvery;
            Send(MakeFrame(kMediaFrameKeepAlive));
        }
        // Queued frames are written from this loop, so they go between whole audio frames and
        // never into the middle of one.
        for (std::vector<uint8_t>& bytes : m_outbox->Take())
            Send(bytes);
        // Tested last, so whatever was due in this turn still goes out before the close. A
        // closeAfter of 0 keeps the connection open.
        if (m_script.closeAfter.count() > 0 && now >= closeAt)
            break;
    }
}

} // namespace sim
