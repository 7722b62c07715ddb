// The live-video RTSP connection.
#include "libmedialink/rtsp/sess_rtsp.h"

#include "base/debug_print.h"
#include "base/log_writer.h"
#include "base/media_tags.h"
#include "libmedialink/media_global.h"
#include "libmedialink/rtsp/rtcp_answer.h"
#include "libmedialink/rtsp/rtsp_frame_sink.h"
#include "libmedialink/rtsp/rtsp_path.h"
#include "libmedialink/session/io_base.h"
#include "libmedialink/session/media_messages.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// Runs the live-video connection from the first request to the delivery of frames. Received bytes
// collect in one buffer; until PLAY is answered they are read as responses, each of which triggers
// the next request, and afterwards as interleaved packets with an occasional response among them.
// Video goes through the depacketiser and the dispatcher, audio straight to the dispatcher, whose
// callback hands frames to the owner. Receiving works under the owner lock, while the request lock
// guards the sequence number, the URL, the session id and the table that matches answers to
// requests.
constexpr uint32_t kRtspRtpHeaderBytes = 12;
constexpr unsigned kRtspStatusOk = 200;

uint32_t RtspLittle32(const uint8_t* p)
{
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

// Makes the second word the high half, so that it decides a comparison first.
uint64_t RtspStampValue(RtpStamps stamps) { return (uint64_t{stamps.s2} << 32) | stamps.s1; }

unsigned RtspLogId(const void* object) { return static_cast<unsigned>(reinterpret_cast<uintptr_t>(object)); }

RtspTrack FreshRtspTrack(int rtpChannel)
{
    RtspTrack track;
    track.rtpChannel = rtpChannel;
    track.rtcpChannel = rtpChannel + 1;
    return track;
}

} // namespace

// The buffer is allocated without throwing and may be null, which ProcRecvData checks before using
// it.
CSessRTSP::CSessRTSP()
    : m_recv(new (std::nothrow) uint8_t[kRecvCapacity]),
      m_dispatch([this](const uint8_t* data, uint32_t length, uint32_t tag, uint32_t s1, uint32_t s2) {
          DeliverToOwner(data, length, tag, s1, s2);
      })
{
    m_audio = FreshRtspTrack(kAudioRtpChannel);
    m_video = FreshRtspTrack(kVideoRtpChannel);
}

CSessRTSP::~CSessRTSP() = default;

// Clears what an earlier connection left behind before the first request goes out, so that old
// answers, half frames or a failure cannot affect the new one. Without an owner the state is still
// reset, but nothing is sent.
void CSessRTSP::OnConnSuc()
{
    DebugPrint("CSessRTSP::OnConnSuc");
    CAutoLock owner(&OwnerLock());
    CIOBase* session = OwnerLocked();
    {
        CAutoLock guard(&m_requestLock);
        m_session.clear();
        m_url.clear();
        m_cseq = 0;
        m_pending.clear();
    }
    m_playing = 0;
    m_recvFill = 0;
    m_failed = false;
    m_audio = FreshRtspTrack(kAudioRtpChannel);
    m_video = FreshRtspTrack(kVideoRtpChannel);
    m_depacketizer.Reset();
    // H.264 is assumed until a codec notice says otherwise.
    m_depacketizer.SetH265(false);
    m_dispatch.Reset();
    m_dispatch.SetH265(false);
    m_h265 = 0;
    ResetFlow();
    if (session == nullptr)
        return;
    CGlobal& global = CGlobal::Instance();
    const std::string path = RtspPathText(global.GetSession(), session->DevId(), session->Channel(),
                                          session->StreamType(), global.GetInitFlag());
    {
        // The lock is released again before SendRequest, which takes it itself.
        CAutoLock guard(&m_requestLock);
        m_url = RtspUrl(CurrentHost(), ServerPort(), path);
    }
    SendRequest(RtspMethod::Options);
}

void CSessRTSP::SendBye() { SendRequest(RtspMethod::Teardown); }

void CSessRTSP::SetParameter(const char* name, const char* value)
{
    SendRequest(RtspMethod::SetParameter, -1, name ? name : "", value ? value : "");
}

// The request lock is held from numbering to sending, so requests from different threads are
// handed over in the order of their sequence numbers.
void CSessRTSP::SendRequest(RtspMethod method, int track, const char* name, const char* value)
{
    CAutoLock guard(&m_requestLock);
    RtspRequest request;
    request.method = method;
    request.url = m_url;
    // Incremented before use: the first request carries 1, as ParseRtspResponse treats 0 as
    // unusable.
    request.cseq = ++m_cseq;
    request.session = m_session;
    if (method == RtspMethod::Setup) {
        const RtspTrack& setup = track == 0 ? m_audio : m_video;
        request.rtpChannel = setup.rtpChannel;
        request.rtcpChannel = setup.rtcpChannel;
    }
    if (name)
        request.parameterName = name;
    if (value)
        request.parameterValue = value;
    // Recorded before sending, so that even an immediate answer finds its entry.
    m_pending[request.cseq] = PendingRequest{method, track};
    const std::string text = FormatRtspRequest(request);
    SendBytes(text.data(), text.size());
}

// Copies the data into a buffer of the socket pool. If none is to be had, or the data does not
// fit, nothing is sent and the caller is not told.
void CSessRTSP::SendBytes(const void* data, size_t length)
{
    SOCKPOOL_NETIO buffer{};
    if (SOCKPOOL_GetNetIOBuffer(&buffer) != 0)
        return;
    if (buffer.pData == nullptr || length > buffer.uiSize) {
        SOCKPOOL_FreeNetIOBuffer(&buffer);
        return;
    }
    std::memcpy(buffer.pData, data, length);
    buffer.uiLength = static_cast<uint32_t>(length);
    Send(&buffer);
}

int CSessRTSP::ProcRecvData(const uint8_t* data, uint32_t length, uint32_t /*extra*/)
{
    CAutoLock owner(&OwnerLock());
    if (OwnerLocked() == nullptr || !m_recv || m_failed || data == nullptr)
        return 0;
    // Input larger than the free space is taken in pieces. With 100000 bytes held and 5000
    // arriving, 2400 are copied and processed first, and the rest follows into the room this made.
    while (length > 0) {
        const uint32_t space = kRecvCapacity - m_recvFill;
        // An interleaved packet takes at most 4 + 65535 bytes and always fits, so the buffer fills
        // up only with a response that does not complete. Everything held is then discarded along
        // with the rest of this input.
        if (space == 0) {
            CLogWriter::Write(CLogWriter::GetInstance(), 1, "CSessRTSP[%08X]::ProcRecvData nLeaveLen <= 0",
                              RtspLogId(this));
            m_recvFill = 0;
            m_dispatch.Reset();
            break;
        }
        const uint32_t piece = std::min(space, length);
        std::memcpy(m_recv.get() + m_recvFill, data, piece);
        m_recvFill += piece;
        data += piece;
        length -= piece;
        AddFlowBytes(piece);
        Process();
        // Processing can fail the connection, and the rest of the input then has no use.
        if (m_failed || OwnerLocked() == nullptr)
            break;
    }
    return 0;
}

// Switches between the two ways of reading the buffer until it is empty or its front is
// incomplete. Bytes that arrive together with the PLAY answer are handled as packets in the same
// call.
void CSessRTSP::Process()
{
    while (!m_failed && m_recvFill > 0) {
        if (!IsPlaying()) {
            if (!ParseResponses(false) || !IsPlaying())
                return;
            continue;
        }
        if (HandleRTPPacket() == RtpStop::NeedMore)
            return;
        // The scan stopped at a response, which is now at the front. If it is incomplete, the
        // packets behind it wait as well.
        if (!ParseResponses(true))
            return;
    }
}

// Complete responses at the front of the buffer: all of them until PLAY is
// answered, or one (while playing, where a response interrupts the frames).
bool CSessRTSP::ParseResponses(bool one)
{
    bool progress = false;
    while (!m_failed && m_recvFill > 0) {
        const RtspResponse response =
            ParseRtspResponse(std::string_view(reinterpret_cast<const char*>(m_recv.get()), m_recvFill));
        if (response.state == RtspResponse::State::Incomplete)
            break;
        if (response.state == RtspResponse::State::Complete)
            HandleResponse(response);
        // Must follow HandleResponse, because the response's views point into the buffer that this
        // shifts.
        Consume(response.consumed);
        progress = true;
        // Once PLAY is answered, packets may follow directly, and they must not be parsed as
        // responses.
        if (one || IsPlaying())
            break;
    }
    return progress;
}

void CSessRTSP::FailExchange(const char* what, unsigned status)
{
    CLogWriter::Write(CLogWriter::GetInstance(), 1, "CSessRTSP[%08X]::HandleResponse %s status %u", RtspLogId(this),
                      what, status);
    // Stops the loops and makes ProcRecvData ignore further input until OnConnSuc clears the flag.
    m_failed = true;
    m_recvFill = 0;
    Fail(MEDIALINK_MSG_DISCONNECT);
}

void CSessRTSP::HandleResponse(const RtspResponse& response)
{
    PendingRequest request;
    {
        CAutoLock guard(&m_requestLock);
        const auto found = m_pending.find(response.cseq);
        // Each entry is erased when it is answered, so a repeated or unknown CSeq is ignored and
        // cannot advance the exchange twice.
        if (found == m_pending.end())
            return;
        request = found->second;
        m_pending.erase(found);
        // Later requests send back the id taken here; a SETUP answer without the header keeps the
        // one already known.
        if (request.method == RtspMethod::Setup)
            if (const auto session = FindRtspHeader(response.header, "Session:"))
                m_session = std::string(session->substr(0, kTextMax));
    }
    // A refused control request (a parameter the device does not know, a
    // late TEARDOWN) leaves the media running; a refused step of the
    // exchange fails the connection.
    if (response.status != kRtspStatusOk) {
        if (request.method == RtspMethod::SetParameter || request.method == RtspMethod::Teardown)
            return;
        FailExchange(request.method == RtspMethod::Options    ? "OPTIONS"
                     : request.method == RtspMethod::Describe ? "DESCRIBE"
                     : request.method == RtspMethod::Setup    ? "SETUP"
                                                              : "PLAY",
                     response.status);
        return;
    }
    // Each answer sends the next step, so only one step of the exchange is under way at a time:
    // OPTIONS, DESCRIBE, SETUP for track 0, SETUP for track 1, PLAY.
    switch (request.method) {
    case RtspMethod::Options:
        SendRequest(RtspMethod::Describe);
        break;
    case RtspMethod::Describe:
        ParseSdp(response.body, m_audio, m_video);
        SendRequest(RtspMethod::Setup, 0);
        break;
    case RtspMethod::Setup:
        if (request.track == 0)
            SendRequest(RtspMethod::Setup, 1);
        else
            SendRequest(RtspMethod::Play);
        break;
    case RtspMethod::Play:
        HandlePlayResponse();
        break;
    case RtspMethod::SetParameter:
    case RtspMethod::Teardown:
        break;
    }
}

void CSessRTSP::HandlePlayResponse()
{
    DebugPrint("CSessRTSP::HandlePlayResponse");
    // From here on ParseResponses stops and Process reads the buffer as packets.
    m_playing = 1;
    WithOwner([](CIOBase& session) { session.PostMsg(MEDIALINK_MSG_RUNNING); });
    SetConnectedForData();
}

// Walks over the complete packets and removes them all with one Consume at the end, which saves
// moving the buffer for each. Returns Response when the next bytes begin one, otherwise NeedMore.
CSessRTSP::RtpStop CSessRTSP::HandleRTPPacket()
{
    size_t at = 0;
    RtpStop stop = RtpStop::NeedMore;
    bool skipping = false;
    while (m_recvFill - at > 4 && !m_failed && OwnerLocked() != nullptr) {
        uint8_t* frame = m_recv.get() + at;
        if (frame[0] == '$') {
            skipping = false;
            // The length is big-endian: bytes 05 A0 mean 1440. A packet that is not all there
            // stays in the buffer for the next call.
            const uint32_t length = (uint32_t{frame[2]} << 8) | frame[3];
            if (length > m_recvFill - at - 4)
                break;
            HandleInterleaved(frame[1], frame + 4, length);
            at += 4 + length;
            continue;
        }
        if (StartsWithNoCase(std::string_view(reinterpret_cast<const char*>(frame), 4), "RTSP")) {
            stop = RtpStop::Response;
            break;
        }
        // Bytes that start neither a packet nor a response are passed one at a time until one is
        // found; the flag limits the message to one per run.
        if (!skipping)
            DebugPrint("CSessRTSP::HandleRTPPacket LostPacket");
        skipping = true;
        ++at;
    }
    Consume(at);
    return stop;
}

// Routes by channel number; channels without a branch here are ignored. The data is writable
// because the depacketiser may put a start code into the packet itself.
void CSessRTSP::HandleInterleaved(uint8_t channel, uint8_t* data, uint32_t length)
{
    if (channel == m_video.rtpChannel) {
        uint32_t frameLength = 0;
        uint32_t timestamp = 0;
        RtpStamps stamps;
        const uint32_t drops = m_depacketizer.DropCount();
        const uint8_t* frame = m_depacketizer.Input(data, length, frameLength, timestamp, stamps);
        // A lost piece of a picture spoils the key frame being gathered too:
        // parameter sets without their picture are no key frame.
        if (m_depacketizer.DropCount() != drops)
            m_dispatch.DropPending();
        // Comes after the pending frames are dropped, so that a frame returned by this same packet
        // is kept.
        if (frame)
            m_dispatch.Input(frame, frameLength, stamps);
    } else if (channel == m_video.rtcpChannel) {
        uint8_t answer[kRtcpAnswerBytes];
        if (MakeSenderReportAnswer(data, length, channel, answer))
            SendBytes(answer, sizeof answer);
    } else if (channel == m_audio.rtpChannel) {
        HandleAudio(data, length);
    }
}

void CSessRTSP::HandleAudio(const uint8_t* packet, uint32_t length)
{
    // Also keeps the payload length below from wrapping around.
    if (length < kRtspRtpHeaderBytes)
        return;
    RtpStamps stamps{RtspLittle32(packet + 4), RtspLittle32(packet + 8)};
    const RtpStamps video = m_dispatch.LastStamps();
    // Audio is never stamped later than the latest video: with second words 2 for audio and 1 for
    // video, it takes both words of the video stamp.
    if (RtspStampValue(stamps) > RtspStampValue(video))
        stamps = video;
    const uint8_t* payload = packet + kRtspRtpHeaderBytes;
    const uint32_t payloadLength = length - kRtspRtpHeaderBytes;
    // The mask removes the marker bit: 0xE1 becomes 97.
    switch (packet[1] & 0x7F) {
    case kAudioPayloadType:
        m_dispatch.Deliver(payload, payloadLength, kTagAudio, stamps);
        break;
    case kDataPayloadType:
        m_dispatch.Deliver(payload, payloadLength, kTagData, stamps);
        break;
    case kCodecNoticePayloadType: {
        // The second little-endian word of the notice selects the codec: 3 means H.265, any other
        // value or a shorter payload H.264.
        const bool h265 = payloadLength >= 8 && RtspLittle32(payload + 4) == 3;
        m_h265 = h265 ? 1 : 0;
        // Both stages are switched before the notice is delivered, so IsH265 already gives the new
        // answer when the owner receives it.
        m_depacketizer.SetH265(h265);
        m_dispatch.SetH265(h265);
        m_dispatch.Deliver(payload, payloadLength, kTagCodecNotice, stamps);
        break;
    }
    default:
        break;
    }
}

void CSessRTSP::DeliverToOwner(const uint8_t* data, uint32_t length, uint32_t tag, uint32_t stamp1,
                               uint32_t stamp2)
{
    CAutoLock owner(&OwnerLock());
    // With no owner, or one that is not a frame sink, the cast gives null and the frame is
    // dropped.
    if (auto* sink = dynamic_cast<CRtspFrameSink*>(OwnerLocked()))
        sink->OnFrame(data, length, tag, stamp1, stamp2);
}

void CSessRTSP::Consume(size_t bytes)
{
    // FailExchange may have emptied the buffer already; asking for more than is held just leaves
    // it empty and keeps the subtraction below from wrapping.
    if (bytes >= m_recvFill) {
        m_recvFill = 0;
        return;
    }
    if (bytes == 0)
        return;
    // The ranges may overlap, hence memmove: with 1000 bytes held and 300 consumed, 700 move to
    // the front.
    std::memmove(m_recv.get(), m_recv.get() + bytes, m_recvFill - bytes);
    m_recvFill -= static_cast<uint32_t>(bytes);
}
