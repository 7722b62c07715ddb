/*
 * Turns ini file bytes into lines of UTF-8 text and back. The encoding is detected once from the
 * whole file and then passed to the other calls, so splitting, decoding and encoding must be given
 * the same value. Splitting works on undecoded bytes, which lets a caller keep a line's original
 * bytes beside its text. The conversions add no byte order mark; ByteOrderMark supplies it
 * separately.
 */
#include "platform/ini/ini_encoding.h"

#include "platform/code_page.h"

namespace platform::ini {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
constexpr std::string_view kUtf16BeBom = "\xFE\xFF";

// The UTF-16 code unit at byte i, in the byte order of the encoding.
char16_t UnitAt(std::string_view bytes, size_t i, bool bigEndian = false)
{
    // The casts keep bytes from 0x80 up from being sign-extended and spoiling the other half. The
    // caller must make sure that i + 1 lies inside bytes.
    const auto first = static_cast<unsigned char>(bytes[i]);
    const auto second = static_cast<unsigned char>(bytes[i + 1]);
    return static_cast<char16_t>(bigEndian ? (first << 8) | second : first | (second << 8));
}

// Splits on CR, LF and CRLF; `unit` is the width of one code unit (1 or 2 bytes).
template <class UnitReader>
std::vector<RawLine> Split(std::string_view body, size_t unit, UnitReader read)
{
    std::vector<RawLine> lines;
    size_t start = 0;
    size_t i = 0;
    // Stepping by whole units matters in UTF-16, where a unit such as 0x0D0A holds the byte values
    // of CR and LF but is no line end.
    while (i + unit <= body.size()) {
        const char32_t c = read(body, i);
        if (c != '\r' && c != '\n') {
            i += unit;
            continue;
        }
        RawLine line{std::string(body.substr(start, i - start)), c == '\r' ? "\r" : "\n"};
        i += unit;
        // CR followed by LF is one line end: "a\r\nb" gives "a" with "\r\n" and "b" with none,
        // while "\r\r\n" gives two empty lines.
        if (c == '\r' && i + unit <= body.size() && read(body, i) == '\n') {
            line.eol = "\r\n";
            i += unit;
        }
        lines.push_back(std::move(line));
        start = i;
    }
    // What follows the last line end, including an odd trailing byte of UTF-16.
    if (start < body.size())
        lines.push_back(RawLine{std::string(body.substr(start)), ""});
    return lines;
}

} // namespace

IniEncoding DetectEncoding(std::string_view bytes)
{
    // Marks are tested before the content, because text with a UTF-8 mark is also valid UTF-8 and
    // would lose its mark on writing.
    if (bytes.starts_with(kUtf16LeBom))
        return IniEncoding::Utf16LeBom;
    if (bytes.starts_with(kUtf16BeBom))
        return IniEncoding::Utf16BeBom;
    if (bytes.starts_with(kUtf8Bom))
        return IniEncoding::Utf8Bom;
    return IsValidUtf8(bytes) ? IniEncoding::Utf8 : IniEncoding::Legacy;
}

std::string_view ByteOrderMark(IniEncoding encoding)
{
    switch (encoding) {
    case IniEncoding::Utf8Bom:
        return kUtf8Bom;
    case IniEncoding::Utf16LeBom:
        return kUtf16LeBom;
    case IniEncoding::Utf16BeBom:
        return kUtf16BeBom;
    default:
        return {};
    }
}

std::vector<RawLine> SplitLines(std::string_view bytes, IniEncoding encoding)
{
    const std::string_view bom = ByteOrderMark(encoding);
    // For encodings without a mark bom is empty, starts_with is then true and the whole input is
    // kept.
    const std::string_view body = bytes.starts_with(bom) ? bytes.substr(bom.size()) : bytes;
    if (encoding == IniEncoding::Utf16LeBom)
        return Split(body, 2, [](std::string_view b, size_t i) -> char32_t { return UnitAt(b, i); });
    if (encoding == IniEncoding::Utf16BeBom)
        return Split(body, 2, [](std::string_view b, size_t i) -> char32_t { return UnitAt(b, i, true); });
    // UTF-8 and the legacy code pages in use keep bytes below 0x40 for ASCII
    // alone, so CR and LF bytes are always line ends.
    return Split(body, 1, [](std::string_view b, size_t i) -> char32_t { return static_cast<unsigned char>(b[i]); });
}

std::string DecodeText(std::string_view raw, IniEncoding encoding)
{
    switch (encoding) {
    case IniEncoding::Utf16LeBom:
    case IniEncoding::Utf16BeBom: {
        const bool bigEndian = encoding == IniEncoding::Utf16BeBom;
        std::u16string units;
        units.reserve(raw.size() / 2 + 1);
        for (size_t i = 0; i + 1 < raw.size(); i += 2)
            units.push_back(UnitAt(raw, i, bigEndian));
        // A cut-off last byte still shows in the text: 41 00 42 in little-endian order decodes to
        // "A" and U+FFFD.
        if (raw.size() % 2 != 0)
            units.push_back(u'\xFFFD');
        return Utf16ToUtf8(units);
    }
    case IniEncoding::Legacy:
        return AnsiToUtf8(raw);
    default:
        return std::string(raw);
    }
}

std::string EncodeText(std::string_view utf8, IniEncoding encoding)
{
    switch (encoding) {
    case IniEncoding::Utf16LeBom:
    case IniEncoding::Utf16BeBom: {
        const bool bigEndian = encoding == IniEncoding::Utf16BeBom;
        std::string bytes;
        const std::u16string units = Utf8ToUtf16(utf8);
        bytes.reserve(units.size() * 2);
        for (char16_t u : units) {
            // 'A' (0x0041) is written as 41 00 in little-endian and as 00 41 in big-endian order.
            const auto low = static_cast<char>(u & 0xFF);
            const auto high = static_cast<char>(u >> 8);
            bytes.push_back(bigEndian ? high : low);
            bytes.push_back(bigEndian ? low : high);
        }
        return bytes;
    }
    case IniEncoding::Legacy:
        return Utf8ToAnsi(utf8);
    default:
        return std::string(utf8);
    }
}

} // namespace platform::ini
