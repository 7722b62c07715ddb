#pragma once
// RTSP request texts of the live-video connection.
#include <string>

enum class RtspMethod { Options = 1, Describe = 2, Setup = 3, Play = 4, SetParameter = 5, Teardown = 6 };

struct RtspRequest {
    RtspMethod method = RtspMethod::Options;
    std::string url;
    unsigned cseq = 0;
    std::string session;          // "" when none is known
    int rtpChannel = 0;           // SETUP
    int rtcpChannel = 0;
    std::string parameterName;    // SET_PARAMETER
    std::string parameterValue;
};

constexpr const char* kRtspUserAgent = "Vantrelo (6.1.0.1 2012-06-14)";

// Request line, "CSeq", "User-Agent", the method's own headers, empty line;
// every line ends with CR LF.
std::string FormatRtspRequest(const RtspRequest& request);
