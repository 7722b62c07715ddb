#pragma once
// How a text goes to a terminal: the command form chosen by the server's
// text-command switch and text level (bytes 296 and 297 of the application
// information), the bytes put on the wire (cut at a character boundary to
// what the form carries, since the server library refuses longer texts),
// and how the echoed text of an answer is read back.
#include <cstddef>
#include <string>

namespace send_text {

enum class Form {
    None,        // nothing is sent
    Plain,       // legacy code page, at most 255 bytes (SVRLINK_MCSendText)
    Extended,    // UTF-8, at most 255 bytes (SVRLINK_MCSendTextEx)
    LongLegacy,  // legacy code page, at most 1023 bytes (a long form)
    LongUtf8,    // UTF-8, at most 1023 bytes (a long form)
};

enum class Encoding { Legacy, Utf8 };

inline constexpr size_t kShortTextBytes = 255;
inline constexpr size_t kLongTextBytes = 1023;

Form ChooseForm(int textSwitch, int textLevel);
bool IsLongForm(Form form);
// The bytes of the text in the form's encoding, cut to its size at a
// character boundary; empty for Form::None.
std::string Encode(Form form, const std::wstring& text);

// The encoding the echoed text of an answer is widened from: the one it
// was sent in.
Encoding EchoEncoding(int textSwitch, int textLevel);
std::wstring WidenEcho(Encoding encoding, const char* echoed);

} // namespace send_text
