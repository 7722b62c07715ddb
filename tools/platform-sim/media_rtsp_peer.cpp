/*
 * Serves one RTSP client: it cuts requests and interleaved frames out of the input, answers the
 * requests and, after PLAY, streams looped video and audio at their own pace. Each turn of the
 * loop waits for input no longer than until the next item is due, handles what came and then sends
 * what is due. The first request picks the media, SETUP the channels, and PLAY starts the clock
 * behind the stamps. A failed write, an answered TEARDOWN or the script's close time sets m_done,
 * which ends the loop.
 */
#include "tools/platform-sim/media_rtsp_peer.h"

#include "tools/platform-sim/media_rtp.h"
#include "tools/platform-sim/media_rtsp_text.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <thread>

namespace sim {

namespace {

using namespace std::chrono_literals;

constexpr auto kRtspIdleTurn = 50ms;
constexpr auto kRtspTextPause = 5ms;      // between the pieces of a split answer
constexpr auto kRtspBodyDelay = 300ms;    // header block, then the body this much later
constexpr auto kRtspDataEvery = 2s;       // payload type 98 packets
// Limits the catching up after a delay, so that audio, reports and client requests still get their
// turn; the remaining pictures follow in the next turns.
constexpr int kRtspMaxPicturesPerTurn = 5;
// The video sequence numbers wrap within the first seconds of a stream.
constexpr uint16_t kRtspFirstVideoSequence = 0xFFC0;
constexpr uint16_t kRtspFirstAudioSequence = 1;
constexpr uint32_t kRtspSenderSsrc = 0x53494D56;
constexpr uint32_t kCodecNoticeH264 = 1;
constexpr uint32_t kCodecNoticeH265 = 3;

// Request headers that are not parameters of a SET_PARAMETER.
bool IsProtocolHeader(const std::string& name)
{
    static constexpr std::string_view kNames[] = {"cseq",   "user-agent", "session", "content-length",
                                                  "content-type", "content-base", "accept", "require",
                                                  "proxy-require", "authorization", "date"};
    std::string lower(name.size(), '\0');
    std::transform(name.begin(), name.end(), lower.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    return std::find(std::begin(kNames), std::end(kNames), lower) != std::end(kNames);
}

void PutLittle32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

uint64_t WallClockUs()
{
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count());
}

} // namespace

RtspPeer::RtspPeer(MediaPeerIo& io, RtspScript script, MediaLibrary& media, MediaSetupLookup lookup,
                   MediaRecordUpdate update, uint32_t sessionNumber)
    : m_io(io), m_script(std::move(script)), m_media(media), m_lookup(std::move(lookup)), m_update(std::move(update))
{
    char id[16];
    // Session number 1 gives 5A3C0001. Just the low 16 bits count, so ids repeat after 65536
    // numbers.
    std::snprintf(id, sizeof(id), "%08X", 0x5A3C0000u + (sessionNumber & 0xFFFFu));
    m_sessionId = id;
}

void RtspPeer::Run(std::vector<uint8_t> first)
{
    // The bytes handed in may already hold a whole request, so they are handled before waiting for
    // more.
    m_in = std::move(first);
    ProcessInput();
    while (!m_done && !m_io.Stopping()) {
        auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(kRtspIdleTurn);
        if (m_playing) {
            // Overdue work gives a negative time, clamped to 0, so Read takes what is there and
            // returns at once. Work due in 12 ms makes the wait 12 ms instead of 50.
            const auto due = std::chrono::duration_cast<std::chrono::milliseconds>(NextDue() - Clock::now());
            wait = std::clamp(due, 0ms, wait);
        }
        if (!m_io.Read(m_in, static_cast<int>(wait.count())))
            break;
        ProcessInput();
        if (m_playing && !m_done)
            SendDue();
    }
}

// Consumes complete items from the front of m_in and leaves an unfinished one there for the next
// read to complete. A '$' starts an interleaved frame, a capital letter a request; other bytes are
// skipped one at a time until one of these turns up.
void RtspPeer::ProcessInput()
{
    size_t at = 0;
    while (at < m_in.size() && !m_done) {
        const uint8_t c = m_in[at];
        if (c == '$') {
            if (m_in.size() - at < 4)
                break;
            // Length bytes 0x00 0x1C mean 28, so the frame takes 32 bytes with its own header.
            const size_t length = (static_cast<size_t>(m_in[at + 2]) << 8) | m_in[at + 3];
            if (m_in.size() - at - 4 < length)
                break;
            if (m_in[at + 1] == m_videoRtcp) {
                std::vector<uint8_t> frame(m_in.begin() + static_cast<std::ptrdiff_t>(at),
                                           m_in.begin() + static_cast<std::ptrdiff_t>(at + 4 + length));
                m_update([&](MediaConnRecord& r) { r.rtcpFromClient.push_back(std::move(frame)); });
            }
            at += 4 + length;
            continue;
        }
        if (std::isupper(c)) {
            RtspRequestRecord request;
            std::string body;
            size_t used = 0;
            const std::string_view rest(reinterpret_cast<const char*>(m_in.data() + at), m_in.size() - at);
            const RtspCut cut = CutRtspRequest(rest, request, body, used);
            if (cut == RtspCut::Incomplete)
                break;
            at += used;
            if (cut == RtspCut::Whole)
                HandleRequest(request, body);
            continue;
        }
        ++at;   // neither an interleaved frame nor a request
    }
    m_in.erase(m_in.begin(), m_in.begin() + static_cast<std::ptrdiff_t>(std::min(at, m_in.size())));
}

// Runs once, on the first request of whatever method, since later steps dereference m_video and
// m_audio. A path that does not parse leaves m_setup as it was. At 25 pictures a second the
// interval is 40000 us; a rate of 0 keeps the earlier interval.
void RtspPeer::ChooseMedia(const std::string& pathText)
{
    std::string device;
    int channel = 0;
    if (!pathText.empty() && ParsePathText(pathText, device, channel))
        m_setup = m_lookup(device, channel);
    m_video = m_media.Video(m_setup.video, m_setup.videoFile);
    m_audio = m_media.Audio(m_setup.audio);
    if (m_video->frameRate > 0)
        m_pictureInterval = std::chrono::microseconds(1000000 / m_video->frameRate);
    m_mediaChosen = true;
}

// Works in a fixed order: collect parameters, choose the media, update the record, answer, then
// act on PLAY or TEARDOWN. The record comes before the answer, so whoever sees the client react
// finds the request already there.
void RtspPeer::HandleRequest(const RtspRequestRecord& request, const std::string& body)
{
    std::vector<std::pair<std::string, std::string>> parameters;
    if (request.method == "SET_PARAMETER") {
        for (const auto& [name, value] : request.headers)
            if (!IsProtocolHeader(name))
                parameters.emplace_back(name, value);
        // Parameters may come in the body too, one "name: value" a line.
        std::string_view rest = body;
        // A line "Volume: 5" ending in CR LF gives Volume and 5. The last line may lack its line
        // feed; lines without a colon, or with nothing before it, are skipped.
        while (!rest.empty()) {
            const size_t end = rest.find('\n');
            std::string_view line = rest.substr(0, end);
            rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
            if (!line.empty() && line.back() == '\r')
                line.remove_suffix(1);
            const size_t colon = line.find(':');
            if (colon == std::string_view::npos || colon == 0)
                continue;
            std::string_view value = line.substr(colon + 1);
            while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
                value.remove_prefix(1);
            parameters.emplace_back(std::string(line.substr(0, colon)), std::string(value));
        }
        for (const auto& parameter : parameters)
            if (parameter.first == "OpenAudio")
                m_sendAudioHead = true;   // the player learns the codec again
    }
    std::string pathText;
    if (!m_mediaChosen) {
        pathText = RtspPathText(request.uri);
        ChooseMedia(pathText);
    }
    const bool teardown = request.method == "TEARDOWN";
    m_update([&](MediaConnRecord& r) {
        r.requests.push_back(request);
        if (r.pathText.empty() && !pathText.empty())
            r.pathText = pathText;
        for (const auto& parameter : parameters)
            r.parameters.push_back(parameter);
        if (teardown)
            r.teardown = true;
    });
    // A silent script still records the request, but PLAY starts no stream and TEARDOWN does not
    // end the run.
    if (m_script.silent)
        return;

    RtspAnswer answer;
    answer.cseq = request.cseq;
    const std::string session = m_script.sessionTimeout ? m_sessionId + ";timeout=60" : m_sessionId;
    if (request.method == "OPTIONS") {
        answer.headers.emplace_back("Public", "OPTIONS, DESCRIBE, SETUP, PLAY, SET_PARAMETER, TEARDOWN");
    } else if (request.method == "DESCRIBE") {
        answer.headers.emplace_back("Content-Base", request.uri + "/");
        answer.contentType = "application/sdp";
        answer.body = BuildSdp(*m_video, m_setup.audio, m_sessionId);
    } else if (request.method == "SETUP") {
        // The client sets up the audio track first, then the video track,
        // both with the same URI.
        int rtp = 0;
        int rtcp = 0;
        const std::string transport = request.Header("Transport");
        // A Transport header that does not parse leaves the current channels in place but still
        // counts as a SETUP, so the next one is taken as video.
        if (ParseInterleaved(transport, rtp, rtcp)) {
            if (m_setups == 0) {
                m_audioRtp = rtp;
                m_audioRtcp = rtcp;
            } else {
                m_videoRtp = rtp;
                m_videoRtcp = rtcp;
            }
        }
        ++m_setups;
        answer.headers.emplace_back("Session", session);
        answer.headers.emplace_back("Transport", transport);
    } else if (request.method == "PLAY") {
        answer.headers.emplace_back("Session", session);
        answer.headers.emplace_back("Range", "npt=0.000-");
    } else if (request.method == "SET_PARAMETER" || teardown) {
        answer.headers.emplace_back("Session", session);
    } else {
        answer.status = 501;
        answer.reason = "Not Implemented";
    }
    // The answer goes out before StartStreaming sends the codec notice, so the client gets the
    // PLAY reply ahead of stream data. A second PLAY is answered but restarts neither the clock
    // nor the sequence numbers.
    Answer(request, std::move(answer));
    if (request.method == "PLAY" && !m_playing)
        StartStreaming();
    if (teardown)
        m_done = true;
}

void RtspPeer::Answer(const RtspRequestRecord& request, RtspAnswer answer)
{
    const RtspScript::Spoil spoil =
        request.method == m_script.spoilMethod ? m_script.spoil : RtspScript::Spoil::None;
    auto [head, body] = FormatRtspAnswer(std::move(answer), spoil);
    // Head and body leave in separate writes, so the client holds the head alone for a while. The
    // sleep blocks this loop, and no input is read meanwhile.
    if (spoil == RtspScript::Spoil::SplitBody && !body.empty()) {
        if (!m_io.Write(head, m_script.splitBytes, kRtspTextPause)) {
            m_done = true;
            return;
        }
        std::this_thread::sleep_for(kRtspBodyDelay);
        if (!m_io.Write(body, m_script.splitBytes, kRtspTextPause))
            m_done = true;
        return;
    }
    if (!m_io.Write(head + body, m_script.splitBytes, kRtspTextPause))
        m_done = true;
}

// The wall clock is read once, in StartStreaming; later stamps add the time elapsed since m_start,
// on the same scale as the picture and audio stamps.
uint64_t RtspPeer::StreamStampUs(Clock::time_point at) const
{
    return m_baseUs + static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(at - m_start).count());
}

// Sets what NextDue and SendDue count from: one start time, one base stamp and the first sequence
// numbers. m_nextReport and m_closeAt are set even when their script values are 0; both methods
// test those values before using the times.
void RtspPeer::StartStreaming()
{
    m_playing = true;
    m_start = Clock::now();
    m_baseUs = WallClockUs();
    m_videoSequence = kRtspFirstVideoSequence;
    m_audioSequence = kRtspFirstAudioSequence;
    m_sendAudioHead = true;
    m_nextData = m_start + kRtspDataEvery;
    m_nextReport = m_start + m_script.senderReportEvery;
    m_closeAt = m_start + m_script.closeAfter;

    // The codec notice: the client reads the video codec at offset 4.
    std::vector<uint8_t> notice;
    PutLittle32(notice, 16);
    PutLittle32(notice, m_video->codec == VideoCodec::H265 ? kCodecNoticeH265 : kCodecNoticeH264);
    // Width in the low half, height in the high half: 320 x 240 gives 0x00F00140.
    PutLittle32(notice, static_cast<uint32_t>(m_video->width) | (static_cast<uint32_t>(m_video->height) << 16));
    PutLittle32(notice, static_cast<uint32_t>(m_video->frameRate));
    SendAudio(kRtpTypeNotice, m_baseUs, notice.data(), notice.size());
}

// Finds the earliest time at which SendDue will have work; m_nextData is a candidate in every
// case, so there is a result even without media. The conditions must match those in SendDue: an
// item due here but not sent there would hold the wait at 0 and keep the loop spinning.
RtspPeer::Clock::time_point RtspPeer::NextDue() const
{
    Clock::time_point due = m_nextData;
    const bool videoLeft = !m_video->pictures.empty() &&
                           (m_script.maxVideoFrames == 0 || m_pictures < m_script.maxVideoFrames);
    // Times come from a count, not from adding to the last one, so lateness does not build up: at
    // 40000 us, picture 3 is due 120 ms after the start.
    if (videoLeft)
        due = std::min(due, m_start + m_pictureInterval * m_pictures);
    if (!m_audio->frames.empty())
        due = std::min(due, m_start + m_audio->frameDuration * m_audioFrames);
    if (m_script.senderReportEvery.count() > 0)
        due = std::min(due, m_nextReport);
    if (m_script.closeAfter.count() > 0)
        due = std::min(due, m_closeAt);
    return due;
}

bool RtspPeer::Send(const std::vector<uint8_t>& bytes)
{
    // Stream data goes without pauses: a pause per piece would slow the
    // stream below its rate.
    if (!m_io.Write(bytes, m_script.splitBytes))
        m_done = true;
    return !m_done;
}

// Sound, data and the codec notice share the audio channel and one run of sequence numbers, each
// packet with the marker set.
void RtspPeer::SendAudio(uint8_t payloadType, uint64_t stampUs, const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> packet = MakeRtpPacket(payloadType, true, m_audioSequence++, stampUs, data, size);
    Send(Interleave(static_cast<uint8_t>(m_audioRtp), packet));
}

// Builds the picture's packets into one buffer and writes them together. The stamp comes from the
// picture number, not the time of sending, so a late picture keeps its place.
void RtspPeer::SendPicture()
{
    const VideoPicture& picture = m_video->pictures[static_cast<size_t>(m_pictures) % m_video->pictures.size()];
    const uint64_t stamp = m_baseUs + static_cast<uint64_t>(m_pictureInterval.count()) * static_cast<uint64_t>(m_pictures);
    const std::vector<RtpPayload> payloads = PacketisePicture(picture, m_video->codec == VideoCodec::H265);
    std::vector<uint8_t> out;
    bool lostMiddle = false;
    for (size_t i = 0; i < payloads.size(); ++i) {
        const RtpPayload& p = payloads[i];
        // The number is taken before the drop is decided, so a dropped packet leaves a gap that
        // the client can notice.
        const uint16_t sequence = m_videoSequence++;
        ++m_videoPacketNumber;
        bool drop = m_script.dropVideoPacketEvery > 0 && m_videoPacketNumber % m_script.dropVideoPacketEvery == 0;
        // Of 3 fragments index 1 goes, of 5 index 2. m_fuMiddleLost is set after the loop, so
        // every unit of this picture with 3 or more fragments loses its middle one, and later
        // pictures lose none this way.
        if (m_script.loseFuMiddle && !m_fuMiddleLost && p.fragmentCount >= 3 &&
            p.fragmentIndex == p.fragmentCount / 2) {
            drop = true;
            lostMiddle = true;
        }
        if (drop)
            continue;
        // The marker goes on the last payload; when that one is dropped, the picture ends without
        // a marker.
        const std::vector<uint8_t> packet =
            MakeRtpPacket(kRtpTypeVideo, i + 1 == payloads.size(), sequence, stamp, p.bytes.data(), p.bytes.size());
        const std::vector<uint8_t> framed = Interleave(static_cast<uint8_t>(m_videoRtp), packet);
        out.insert(out.end(), framed.begin(), framed.end());
        ++m_videoPacketsSent;
        m_videoOctetsSent += static_cast<uint32_t>(p.bytes.size());
    }
    m_fuMiddleLost = m_fuMiddleLost || lostMiddle;
    ++m_pictures;
    if (Send(out))
        m_update([](MediaConnRecord& r) { ++r.videoFramesSent; });
}

void RtspPeer::SendDue()
{
    const Clock::time_point now = Clock::now();
    for (int n = 0; n < kRtspMaxPicturesPerTurn && !m_done && !m_video->pictures.empty() &&
                    (m_script.maxVideoFrames == 0 || m_pictures < m_script.maxVideoFrames) &&
                    m_start + m_pictureInterval * m_pictures <= now;
         ++n)
        SendPicture();
    // The head goes before the audio frames of this turn, so the client has the codec when they
    // arrive.
    if (m_sendAudioHead && !m_done) {
        m_sendAudioHead = false;
        const PLAYCORE_AUDIO_HEAD head = MakeAudioHead(m_setup.audio);
        SendAudio(kRtpTypeAudio, StreamStampUs(now), reinterpret_cast<const uint8_t*>(&head), sizeof(head));
    }
    int audioSent = 0;
    while (!m_done && !m_audio->frames.empty() && m_start + m_audio->frameDuration * m_audioFrames <= now) {
        const std::vector<uint8_t>& frame = m_audio->frames[static_cast<size_t>(m_audioFrames % static_cast<int64_t>(m_audio->frames.size()))];
        const uint64_t stamp = m_baseUs + static_cast<uint64_t>(m_audio->frameDuration.count() * m_audioFrames);
        SendAudio(kRtpTypeAudio, stamp, frame.data(), frame.size());
        ++m_audioFrames;
        ++audioSent;
    }
    if (audioSent > 0 && !m_done)
        m_update([audioSent](MediaConnRecord& r) { r.audioPacketsSent += audioSent; });
    if (!m_done && now >= m_nextData) {
        // Adding the period to the planned time, not to now, keeps the rhythm when a turn comes
        // late.
        m_nextData += kRtspDataEvery;
        std::vector<uint8_t> data = {'S', 'I', 'M', 'D', 'A', 'T', 'A', 0};
        PutLittle32(data, ++m_dataPackets);
        SendAudio(kRtpTypeData, StreamStampUs(now), data.data(), data.size());
    }
    if (!m_done && m_script.senderReportEvery.count() > 0 && now >= m_nextReport) {
        m_nextReport += m_script.senderReportEvery;
        const std::vector<uint8_t> report =
            MakeSenderReport(kRtspSenderSsrc, StreamStampUs(now), m_videoPacketsSent, m_videoOctetsSent);
        if (Send(Interleave(static_cast<uint8_t>(m_videoRtcp), report)))
            m_update([](MediaConnRecord& r) { ++r.senderReportsSent; });
    }
    // Checked last, so what this turn had to send goes out before the run ends.
    if (m_script.closeAfter.count() > 0 && now >= m_closeAt)
        m_done = true;
}

} // namespace sim
