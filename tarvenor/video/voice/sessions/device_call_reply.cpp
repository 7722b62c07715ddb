// Reading the call service's reply.
#include "tarvenor/video/voice/sessions/device_call_reply.h"

#include "platform/code_page.h"
#include "tarvenor/shell/export/quoted_value.h"

#include <string>

namespace device_call {

int ParseCallReply(std::string_view utf8Body, int& code)
{
    std::string text = platform::Utf8ToAnsi(utf8Body);
    // A reply cut here passes the next check only if its last kept character happens to be a
    // closing brace.
    if (text.size() > kMaxReplyLength)
        text.resize(kMaxReplyLength);
    // front() and back() need a non-empty string, hence the order of the tests.
    if (text.empty() || text.front() != '{' || text.back() != '}')
        return 0;
    return FindQuotedIntValue(text.c_str(), "ErrorCode\":", code);
}

} // namespace device_call
