#pragma once
// How an ini file's bytes map to text: encoding detection, line splitting that
// keeps each line's own end, and conversion of single lines to and from UTF-8.
#include <string>
#include <string_view>
#include <vector>

namespace platform::ini {

enum class IniEncoding {
    Utf8,       // no BOM, bytes are valid UTF-8 (also plain ASCII and empty files)
    Utf8Bom,    // EF BB BF
    Utf16LeBom, // FF FE
    Utf16BeBom, // FE FF
    Legacy,     // anything else: the legacy code page
};

// One line as stored: its bytes in the file's encoding, without the line end,
// and the line end as ASCII ("\r\n", "\n", "\r", or "" for a last line without one).
struct RawLine {
    std::string raw;
    std::string eol;
};

IniEncoding DetectEncoding(std::string_view bytes);
std::string_view ByteOrderMark(IniEncoding encoding);

// Splits the file's bytes (BOM included; it is skipped) into lines.
std::vector<RawLine> SplitLines(std::string_view bytes, IniEncoding encoding);

// Text of one line (or a line end) between the file's encoding and UTF-8.
std::string DecodeText(std::string_view raw, IniEncoding encoding);
std::string EncodeText(std::string_view utf8, IniEncoding encoding);

} // namespace platform::ini
