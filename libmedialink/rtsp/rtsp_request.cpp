// RTSP request formatting.
#include "libmedialink/rtsp/rtsp_request.h"

namespace {

// Formats one request as text: the request line and two common headers first, then the headers its
// method needs, then the empty line. It only reads the request it is given, so the caller must
// have filled in the sequence number, session and channels beforehand.
const char* RtspMethodName(RtspMethod method)
{
    switch (method) {
    case RtspMethod::Options: return "OPTIONS";
    case RtspMethod::Describe: return "DESCRIBE";
    case RtspMethod::Setup: return "SETUP";
    case RtspMethod::Play: return "PLAY";
    case RtspMethod::SetParameter: return "SET_PARAMETER";
    case RtspMethod::Teardown: return "TEARDOWN";
    }
    return "OPTIONS";
}

void AddRtspLine(std::string& text, const std::string& line)
{
    text += line;
    text += "\r\n";
}

} // namespace

std::string FormatRtspRequest(const RtspRequest& request)
{
    std::string text;
    // Both tracks are set up on the URL with a slash appended.
    const std::string uri = request.method == RtspMethod::Setup ? request.url + "/" : request.url;
    AddRtspLine(text, std::string(RtspMethodName(request.method)) + " " + uri + " RTSP/1.0");
    AddRtspLine(text, "CSeq: " + std::to_string(request.cseq));
    AddRtspLine(text, std::string("User-Agent: ") + kRtspUserAgent);
    switch (request.method) {
    case RtspMethod::Options:
    case RtspMethod::Describe:
        break;
    case RtspMethod::Setup:
        // The first SETUP has no session id to send yet; the next one repeats the id the server
        // gave.
        if (!request.session.empty())
            AddRtspLine(text, "Session: " + request.session);
        // The RTP and RTCP channel numbers, for example "interleaved=2-3" for video.
        AddRtspLine(text, "Transport: RTP/AVP/TCP;unicast;interleaved=" + std::to_string(request.rtpChannel) + "-" +
                          std::to_string(request.rtcpChannel));
        break;
    case RtspMethod::Play:
        AddRtspLine(text, "Session: " + request.session);
        AddRtspLine(text, "Range: npt=0.000-");
        break;
    case RtspMethod::SetParameter:
        AddRtspLine(text, "Session: " + request.session);
        // The parameter travels as a header line of its own, not in a body.
        AddRtspLine(text, request.parameterName + ": " + request.parameterValue);
        break;
    case RtspMethod::Teardown:
        AddRtspLine(text, "Session: " + request.session);
        break;
    }
    // The empty line ends the request; without it the server would go on waiting for headers.
    text += "\r\n";
    return text;
}
