// The HTTP command's reply reading on arbitrary bytes: the text grows piece
// by piece (the first byte sets the piece size) as the command receives it,
// is tested for completeness after every piece and parsed at the end. The
// body handed back is read in full.
#include "base/http_text.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {
volatile uint8_t g_httpSink = 0;
constexpr size_t kHttpReplyRoom = 2479;   // the command's buffer less its terminator
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t piece = static_cast<size_t>(data[0] % 64) + 1;
    const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string reply;
    for (size_t at = 0; at < input.size() && reply.size() < kHttpReplyRoom; at += piece) {
        const std::string_view chunk = input.substr(at, piece);
        if (chunk.size() > kHttpReplyRoom - reply.size())
            break;
        reply.append(chunk);
        if (HttpIsComplete(reply))
            break;
    }
    int status = 0;
    std::string body;
    if (HttpParseReply(reply, status, body) != 0) {
        for (char c : body)
            g_httpSink = static_cast<uint8_t>(g_httpSink + static_cast<uint8_t>(c));
        g_httpSink = static_cast<uint8_t>(g_httpSink + status);
    }
    g_httpSink = static_cast<uint8_t>(g_httpSink + HttpContentLength(reply));
    return 0;
}
