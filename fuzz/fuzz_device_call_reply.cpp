// The call service's reply on arbitrary bodies: the reader stays within its
// text, and on plain ASCII bodies it answers 1 exactly when the body (cut to
// its bound) is wrapped in braces and holds "ErrorCode": with a closing quote
// after the value's first character.
#include "tarvenor/video/voice/sessions/device_call_reply.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string body(reinterpret_cast<const char*>(data), size);
    int code = -1;
    const int found = device_call::ParseCallReply(body, code);
    if (found != 0 && found != 1)
        std::abort();
    if (found == 1 && code < 0)
        std::abort();

    bool ascii = true;
    for (unsigned char c : body)
        ascii = ascii && c != 0 && c < 0x80;
    if (!ascii)
        return 0;
    const std::string text = body.substr(0, device_call::kMaxReplyLength);
    int expected = 0;
    if (!text.empty() && text.front() == '{' && text.back() == '}') {
        const std::string key = "ErrorCode\":";
        const size_t at = text.find(key);
        if (at != std::string::npos && at + key.size() < text.size() &&
            text.find('"', at + key.size() + 1) != std::string::npos)
            expected = 1;
    }
    if (found != expected)
        std::abort();
    return 0;
}
