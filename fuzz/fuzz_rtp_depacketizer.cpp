// Video and audio RTP as a peer might send it. The input is a codec byte
// and then interleaved frames ("$", channel, big-endian length, bytes) that
// go (1) packet by packet through the depacketiser and the key-frame
// grouping, and (2) in arbitrary pieces through the live-video connection's
// receive path after a canned RTSP exchange. Frames must stay inside their
// buffers and never exceed the size cap.
#include "libmedialink/rtsp/rtp_depacketizer.h"
#include "libmedialink/rtsp/rtsp_frame_sink.h"
#include "libmedialink/rtsp/sess_rtsp.h"
#include "libmedialink/rtsp/video_dispatch.h"
#include "libmedialink/session/io_base.h"
#include "components/libsockpool/sockpool.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A live-video session that only takes frames.
class FuzzRtspOwner : public CIOBase, public CRtspFrameSink {
public:
    FuzzRtspOwner() : CIOBase(1, 1, 3) { SetDevInfo("fuzz", 0, 1, 0); }
    void OnFrame(const uint8_t* data, uint32_t length, uint32_t, uint32_t, uint32_t) override
    {
        if (length > 0 && data == nullptr)
            std::abort();
        volatile uint8_t sink = length > 0 ? data[length - 1] : 0;
        (void)sink;
    }
};

std::string FuzzAnswer(unsigned cseq, const std::string& extra, const std::string& body = "")
{
    std::string text = "RTSP/1.0 200 OK\r\nCSeq: " + std::to_string(cseq) + "\r\n" + extra;
    if (!body.empty())
        text += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    return text + "\r\n" + body;
}

void FuzzDepacketize(bool h265, const uint8_t* data, size_t size)
{
    CRtpDepacketizer depacketizer;
    depacketizer.SetH265(h265);
    CVideoDispatch dispatch([](const uint8_t* frame, uint32_t length, uint32_t, uint32_t, uint32_t) {
        if (length > CVideoDispatch::kMaxPendingBytes || (length > 0 && frame == nullptr))
            std::abort();
    });
    dispatch.SetH265(h265);
    std::vector<uint8_t> packet;
    size_t at = 0;
    while (size - at >= 4) {
        const uint32_t length = (uint32_t{data[at + 2]} << 8) | data[at + 3];
        at += 4;
        const size_t take = std::min<size_t>(length, size - at);
        packet.assign(data + at, data + at + take);
        at += take;
        uint32_t frameLength = 0;
        uint32_t timestamp = 0;
        RtpStamps stamps;
        const uint8_t* frame =
            depacketizer.Input(packet.data(), static_cast<uint32_t>(packet.size()), frameLength, timestamp, stamps);
        if (frame) {
            if (frameLength > CRtpDepacketizer::kMaxFrameBytes + 65536)
                std::abort();
            dispatch.Input(frame, frameLength, stamps);
        }
    }
}

void FuzzReceivePath(const uint8_t* data, size_t size)
{
    static const bool pool = [] {
        SOCKPOOL_Initialize();
        return SOCKPOOL_StartSockPool(4, 16) == 0;
    }();
    (void)pool;
    FuzzRtspOwner owner;
    auto connection = std::make_unique<CSessRTSP>();
    connection->SetOwner(&owner);
    connection->OnConnSuc(); // OPTIONS, CSeq 1
    const std::string sdp = "v=0\r\nm=video 0 RTP/AVP 96\r\na=rtpmap:96 H264/90000\r\nm=audio 0 RTP/AVP 97\r\n";
    const std::string exchange = FuzzAnswer(1, "") + FuzzAnswer(2, "", sdp) + FuzzAnswer(3, "Session: 1\r\n") +
                                 FuzzAnswer(4, "Session: 1\r\n") + FuzzAnswer(5, "Session: 1\r\n");
    connection->ProcRecvData(reinterpret_cast<const uint8_t*>(exchange.data()), static_cast<uint32_t>(exchange.size()),
                             0);
    // The first byte after the codec byte picks the piece size.
    const size_t piece = size > 0 ? 1u + data[0] * 64u : 1u;
    for (size_t at = size > 0 ? 1 : 0; at < size; at += piece)
        connection->ProcRecvData(data + at, static_cast<uint32_t>(std::min(piece, size - at)), 0);
    connection->SetOwner(nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    FuzzDepacketize((data[0] & 1) != 0, data + 1, size - 1);
    FuzzReceivePath(data + 1, size - 1);
    return 0;
}
