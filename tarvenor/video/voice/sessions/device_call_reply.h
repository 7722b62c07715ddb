#pragma once
// Reading the call service's reply: the result code of a body in braces.
#include <cstddef>
#include <string_view>

namespace device_call {

// The reply body is read up to this many characters (code page).
constexpr size_t kMaxReplyLength = 1023;

// 1 with the code when the UTF-8 body, in the code page and cut to
// kMaxReplyLength characters, is wrapped in braces and holds the quoted value
// of "ErrorCode"; else 0.
int ParseCallReply(std::string_view utf8Body, int& code);

} // namespace device_call
