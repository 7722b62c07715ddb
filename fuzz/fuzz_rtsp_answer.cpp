// RTSP answers as they arrive: responses are cut from the front of a buffer,
// their headers looked up and their bodies read as SDP. Nothing may be read
// outside the buffer, and every step must make progress.
#include "libmedialink/rtsp/rtsp_response.h"
#include "libmedialink/rtsp/sdp_parser.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view buffer(reinterpret_cast<const char*>(data), size);
    while (!buffer.empty()) {
        const RtspResponse response = ParseRtspResponse(buffer);
        if (response.state == RtspResponse::State::Incomplete)
            break;
        if (response.consumed == 0 || response.consumed > buffer.size())
            std::abort();
        for (const char* name : {"CSeq:", "Session:", "Content-Length:", "Transport:"})
            if (const auto value = FindRtspHeader(response.header, name))
                if (value->data() < buffer.data() || value->data() + value->size() > buffer.data() + buffer.size())
                    std::abort();
        RtspTrack audio;
        RtspTrack video;
        ParseSdp(response.body, audio, video);
        buffer.remove_prefix(response.consumed);
    }
    RtspTrack audio;
    RtspTrack video;
    ParseSdp(std::string_view(reinterpret_cast<const char*>(data), size), audio, video);
    return 0;
}
