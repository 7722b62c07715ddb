#pragma once
// The path of the live-video RTSP URL: the login session, the device channel
// and the stream type as text, base64-encoded.
#include <string>
#include <string_view>

// Base64 (RFC 4648 alphabet, "=" padding, no line breaks).
std::string Base64Encode(std::string_view bytes);

// "<session>,3,<device>,<channel>,<stream type as a signed byte>,<0 or 1>,0".
std::string RtspPathText(const std::string& session, const char* deviceId, int channel, int streamType,
                         int initFlag);

// "rtsp://<host>:<port>/<base64 of the path text>", at most 259 characters.
std::string RtspUrl(const std::string& host, int port, const std::string& pathText);
