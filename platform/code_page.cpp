/*
 * Converts text between a settable legacy code page, UTF-8, UTF-16 and wide strings. Input is
 * decoded to code points and then encoded for the target, so each format needs one decoder and one
 * encoder. Bytes that do not decode travel as kInvalid, which becomes U+FFFD or, in the legacy
 * code page, '?'. Legacy text made of plain ASCII skips iconv. The code page name is shared under
 * a mutex, while each thread keeps its own iconv descriptors and reopens them once it sees a new
 * name.
 */
#include "platform/code_page.h"

#include <array>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iconv.h>
#include <mutex>

namespace platform {

namespace {

// Marks an input position that did not decode; each target spells it its own way.
constexpr char32_t kInvalid = 0xFFFFFFFFu;
constexpr char32_t kReplacement = 0xFFFD;

const iconv_t kNoIconv = reinterpret_cast<iconv_t>(-1);
// Naming the byte order lets iconv output be read directly as char32_t, with no byte order mark in
// front.
const char* const kUtf32Native = std::endian::native == std::endian::little ? "UTF-32LE" : "UTF-32BE";

// The ASCII bytes a code page decodes, each alone, to the same code point:
// bit b of word b / 64. A text of such bytes only decodes as itself, since a
// byte that leads a longer character or changes a shift state does not.
using AsciiSame = std::array<uint64_t, 2>;

// Tries each of the 128 bytes alone through iconv. A code page that cannot be opened gives an
// empty table, which sends all non-empty text down the slow path.
AsciiSame AsciiSameOf(const std::string& name)
{
    AsciiSame same{};
    iconv_t cd = iconv_open(kUtf32Native, name.c_str());
    if (cd == kNoIconv)
        return same;
    for (unsigned b = 0; b < 0x80; ++b) {
        // Returns to the initial shift state, so one byte's trial does not affect the next.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char in = static_cast<char>(b);
        char* src = &in;
        size_t srcLeft = 1;
        char32_t out[2] = {};
        char* dst = reinterpret_cast<char*>(out);
        size_t dstLeft = sizeof(out);
        const size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        // The byte counts only if it was used up and gave exactly one code point equal to itself.
        // If a code page decodes 0x5C as a yen sign, bit 28 of word 1 stays clear.
        if (r != static_cast<size_t>(-1) && srcLeft == 0 && dstLeft == sizeof(out) - sizeof(char32_t) && out[0] == b)
            same[b / 64] |= uint64_t{1} << (b % 64);
    }
    iconv_close(cd);
    return same;
}

// The mutex guards the name; the table is atomic so that DecodesAsItself can read it without
// taking the lock.
struct LegacySetting {
    std::mutex mutex;
    std::string name = "GBK";
    std::array<std::atomic<uint64_t>, 2> asciiSame;

    LegacySetting() { SetAsciiSame(AsciiSameOf(name)); }
    void SetAsciiSame(const AsciiSame& same)
    {
        for (size_t i = 0; i < same.size(); ++i)
            asciiSame[i].store(same[i], std::memory_order_relaxed);
    }
};

LegacySetting& Setting()
{
    // Built on first use, which the language makes thread-safe, so conversions also work during
    // static initialisation.
    static LegacySetting setting;
    return setting;
}

// Names and numbers are mostly ASCII: such a text is widened without iconv.
bool DecodesAsItself(std::string_view in)
{
    const LegacySetting& setting = Setting();
    const uint64_t low = setting.asciiSame[0].load(std::memory_order_relaxed);
    const uint64_t high = setting.asciiSame[1].load(std::memory_order_relaxed);
    for (const char c : in) {
        const unsigned char b = static_cast<unsigned char>(c);
        // 'A' is 65, so it tests bit 1 of the high word. Empty text passes and converts to empty
        // text.
        if (b >= 0x80 || (((b < 64 ? low : high) >> (b % 64)) & 1u) == 0)
            return false;
    }
    return true;
}

// Surrogates are code points but not characters, so they are refused along with values above
// U+10FFFF.
bool IsScalar(char32_t cp)
{
    return cp < 0x110000 && (cp < 0xD800 || cp > 0xDFFF);
}

// iconv descriptors cannot be shared between threads: each thread keeps its own
// pair for the code page in force, reopened when the setting changes.
class ThreadIconv {
public:
    ThreadIconv() = default;
    ThreadIconv(const ThreadIconv&) = delete;
    ThreadIconv& operator=(const ThreadIconv&) = delete;
    ~ThreadIconv() { Close(); }

    iconv_t ToUtf32(const std::string& name) { return Get(name, m_decode, kUtf32Native, name.c_str()); }
    iconv_t FromUtf32(const std::string& name) { return Get(name, m_encode, name.c_str(), kUtf32Native); }

private:
    iconv_t Get(const std::string& name, iconv_t& cd, const char* to, const char* from)
    {
        // Both descriptors belong to one name, so a new name closes both, and each direction opens
        // again when it is next needed. A failed open leaves kNoIconv, so the next call tries
        // again.
        if (name != m_name) {
            Close();
            m_name = name;
        }
        if (cd == kNoIconv)
            cd = iconv_open(to, from);
        return cd;
    }

    void Close()
    {
        if (m_decode != kNoIconv)
            iconv_close(m_decode);
        if (m_encode != kNoIconv)
            iconv_close(m_encode);
        m_decode = m_encode = kNoIconv;
    }

    std::string m_name;
    iconv_t m_decode = kNoIconv;
    iconv_t m_encode = kNoIconv;
};

ThreadIconv& Descriptors()
{
    // The destructor closes the descriptors when the thread ends.
    thread_local ThreadIconv descriptors;
    return descriptors;
}

// ---- decoders: input -> code points, kInvalid for bytes that do not decode ----

// Calls sink(code point) for each character, kInvalid for each broken sequence;
// stops early when sink returns false.
template <class Sink>
void ForEachUtf8(std::string_view in, Sink sink)
{
    const size_t n = in.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char b0 = static_cast<unsigned char>(in[i]);
        if (b0 < 0x80) {
            if (!sink(b0))
                return;
            ++i;
            continue;
        }
        int need = 0;
        // These bounds hold for the first continuation byte, where some lead bytes allow a smaller
        // range; the loop widens them again for later bytes.
        unsigned char lo = 0x80, hi = 0xBF;
        char32_t cp = 0;
        // 0xC0 and 0xC1 could start only overlong forms, so they fall to the last branch with
        // stray continuation bytes and leads above 0xF4.
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            need = 1;
            cp = b0 & 0x1F;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            need = 2;
            cp = b0 & 0x0F;
            if (b0 == 0xE0)
                lo = 0xA0; // no overlong forms
            else if (b0 == 0xED)
                hi = 0x9F; // no surrogates
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            need = 3;
            cp = b0 & 0x07;
            if (b0 == 0xF0)
                lo = 0x90;
            else if (b0 == 0xF4)
                hi = 0x8F; // nothing above U+10FFFF
        } else {
            if (!sink(kInvalid))
                return;
            ++i;
            continue;
        }
        size_t j = i + 1;
        bool ok = true;
        for (int k = 0; k < need; ++k, ++j) {
            if (j >= n) {
                ok = false;
                break;
            }
            const unsigned char b = static_cast<unsigned char>(in[j]);
            if (b < lo || b > hi) {
                ok = false;
                break;
            }
            // Each byte adds six bits: E2 82 AC goes from 0x02 to 0x82 to 0x20AC.
            cp = (cp << 6) | (b & 0x3F);
            lo = 0x80;
            hi = 0xBF;
        }
        // A broken sequence counts once, up to the byte that broke it.
        if (!sink(ok ? cp : kInvalid))
            return;
        // After a break j is at the byte that did not fit, which is read again as a new start: E2
        // 41 gives kInvalid and then 'A'.
        i = j;
    }
}

std::u32string DecodeUtf8(std::string_view in)
{
    std::u32string out;
    out.reserve(in.size());
    ForEachUtf8(in, [&out](char32_t cp) {
        out.push_back(cp);
        return true;
    });
    return out;
}

std::u32string DecodeUtf16(std::u16string_view in)
{
    std::u32string out;
    out.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        const char32_t u = in[i];
        // A high surrogate joins the low one after it: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
        // 0x1F600. One without its partner falls to the next branch.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < in.size() && in[i + 1] >= 0xDC00 && in[i + 1] <= 0xDFFF) {
            out.push_back(0x10000 + ((u - 0xD800) << 10) + (in[i + 1] - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            out.push_back(kInvalid);
        } else {
            out.push_back(u);
        }
    }
    return out;
}

std::u32string DecodeWide(std::wstring_view in)
{
    std::u32string out;
    out.reserve(in.size());
    for (wchar_t w : in) {
        const char32_t cp = static_cast<char32_t>(w);
        // A wchar_t is taken as one whole code point, so surrogate values count as invalid here
        // and are not paired.
        out.push_back(IsScalar(cp) ? cp : kInvalid);
    }
    return out;
}

std::u32string DecodeLegacy(std::string_view in)
{
    std::u32string out;
    if (in.empty())
        return out;
    iconv_t cd = Descriptors().ToUtf32(LegacyCodePage());
    if (cd == kNoIconv) {
        // Without a converter ASCII still gets through, and each other byte counts as one invalid
        // character.
        for (char c : in)
            out.push_back(static_cast<unsigned char>(c) < 0x80 ? static_cast<char32_t>(c) : kInvalid);
        return out;
    }
    // The descriptor is reused between texts, so shift state left by an earlier one has to be
    // cleared.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    out.reserve(in.size());
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char32_t chunk[256];
    while (srcLeft > 0) {
        char* dst = reinterpret_cast<char*>(chunk);
        size_t dstLeft = sizeof(chunk);
        const size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        // Saved at once, because the append below may allocate and change errno.
        const int err = errno;
        // iconv can convert part of the input before it fails, so its output is kept before the
        // error is looked at.
        out.append(chunk, (sizeof(chunk) - dstLeft) / sizeof(char32_t));
        // A full chunk is not an error: src and srcLeft have moved on, and the next round goes on
        // with an empty chunk.
        if (r != static_cast<size_t>(-1) || err == E2BIG)
            continue;
        out.push_back(kInvalid);
        if (err == EINVAL) // a character cut off at the end
            break;
        ++src; // EILSEQ and anything else: skip one byte and go on
        --srcLeft;
    }
    return out;
}

// ---- encoders ----

void AppendUtf8(std::string& out, char32_t cp)
{
    // kInvalid is above the code point range, so it must be replaced before the length tests,
    // which would otherwise give it four bytes.
    if (cp == kInvalid)
        cp = kReplacement;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        // U+00E9 becomes C3 A9: the top bits 3 go into the lead byte and the low six, 0x29, into
        // the second.
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string EncodeUtf8(const std::u32string& cps)
{
    std::string out;
    out.reserve(cps.size());
    for (char32_t cp : cps)
        AppendUtf8(out, cp);
    return out;
}

std::u16string EncodeUtf16(const std::u32string& cps)
{
    std::u16string out;
    out.reserve(cps.size());
    for (char32_t cp : cps) {
        if (cp == kInvalid)
            cp = kReplacement;
        if (cp < 0x10000) {
            out.push_back(static_cast<char16_t>(cp));
        } else {
            // The reverse of the pairing in DecodeUtf16: 0x1F600 leaves 0xF600, whose top bits
            // 0x3D give D83D and whose low ten bits 0x200 give DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        }
    }
    return out;
}

std::wstring EncodeWide(const std::u32string& cps)
{
    std::wstring out;
    out.reserve(cps.size());
    for (char32_t cp : cps)
        out.push_back(static_cast<wchar_t>(cp == kInvalid ? kReplacement : cp));
    return out;
}

// Takes its own copy because characters are overwritten in that buffer during conversion.
std::string EncodeLegacy(std::u32string cps)
{
    std::string out;
    if (cps.empty())
        return out;
    for (char32_t& cp : cps) {
        if (cp == kInvalid)
            cp = U'?';
    }
    iconv_t cd = Descriptors().FromUtf32(LegacyCodePage());
    if (cd == kNoIconv) {
        for (char32_t cp : cps)
            out.push_back(cp < 0x80 ? static_cast<char>(cp) : '?');
        return out;
    }
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    out.reserve(cps.size() * 2);
    char* src = reinterpret_cast<char*>(cps.data());
    size_t srcLeft = cps.size() * sizeof(char32_t);
    char chunk[512];
    // Runs until the input is used up and one more call has closed the shift state; src becomes
    // null to mark that the closing call is due.
    for (;;) {
        char* dst = chunk;
        size_t dstLeft = sizeof(chunk);
        // The final call with no input writes what a stateful code page needs to end.
        const size_t r = srcLeft > 0 ? iconv(cd, &src, &srcLeft, &dst, &dstLeft)
                                     : iconv(cd, nullptr, nullptr, &dst, &dstLeft);
        const int err = errno;
        out.append(chunk, sizeof(chunk) - dstLeft);
        if (r != static_cast<size_t>(-1)) {
            // True only after a successful closing call, since src is still set when the last
            // character has just been converted.
            if (srcLeft == 0 && src == nullptr)
                break;
            if (srcLeft == 0)
                src = nullptr; // next round: the closing call
            continue;
        }
        if (err == E2BIG)
            continue;
        // A failing closing call arrives here with no input left, so there is no character to
        // replace and the loop ends.
        if (srcLeft < sizeof(char32_t))
            break;
        // The code page cannot hold this character: write '?' through iconv, so
        // that shift states stay right; skip it when even '?' does not convert.
        char32_t current;
        std::memcpy(&current, src, sizeof(current));
        // '?' itself did not convert, so it is stepped over; trying it again would loop forever.
        if (current == U'?') {
            src += sizeof(char32_t);
            srcLeft -= sizeof(char32_t);
        } else {
            const char32_t question = U'?';
            // Overwrites the character in place without moving src, so the next round converts the
            // '?' instead.
            std::memcpy(src, &question, sizeof(question));
        }
        // A skipped last character leaves nothing to convert, so the closing call comes next.
        if (srcLeft == 0)
            src = nullptr;
    }
    return out;
}

} // namespace

bool SetLegacyCodePage(const std::string& iconvName)
{
    // An empty name would mean the locale's code page, and "//" suffixes change
    // how failures behave: neither is a code page name.
    if (iconvName.empty() || iconvName.find('/') != std::string::npos)
        return false;
    // Both directions must open before anything is changed, so a refused name leaves the setting
    // in force as it was.
    iconv_t decode = iconv_open(kUtf32Native, iconvName.c_str());
    if (decode == kNoIconv)
        return false;
    iconv_close(decode);
    iconv_t encode = iconv_open(iconvName.c_str(), kUtf32Native);
    if (encode == kNoIconv)
        return false;
    iconv_close(encode);
    // Worked out before the lock is taken, which keeps the 128 iconv trials from holding up
    // threads that ask for the name.
    const AsciiSame same = AsciiSameOf(iconvName);
    LegacySetting& setting = Setting();
    std::lock_guard<std::mutex> lock(setting.mutex);
    setting.name = iconvName;
    setting.SetAsciiSame(same);
    return true;
}

std::string LegacyCodePage()
{
    LegacySetting& setting = Setting();
    std::lock_guard<std::mutex> lock(setting.mutex);
    // Returns a copy made under the lock, so the caller's name stays valid when the setting
    // changes.
    return setting.name;
}

std::string AnsiToUtf8(std::string_view ansi)
{
    if (DecodesAsItself(ansi))
        return std::string(ansi);
    return EncodeUtf8(DecodeLegacy(ansi));
}
std::string Utf8ToAnsi(std::string_view utf8) { return EncodeLegacy(DecodeUtf8(utf8)); }
std::wstring AnsiToWide(std::string_view ansi)
{
    // Each byte that passed is below 0x80, so widening it one by one gives the right code point
    // whether char is signed or not.
    if (DecodesAsItself(ansi))
        return std::wstring(ansi.begin(), ansi.end());
    return EncodeWide(DecodeLegacy(ansi));
}
std::string WideToAnsi(std::wstring_view wide) { return EncodeLegacy(DecodeWide(wide)); }

std::wstring Utf8ToWide(std::string_view utf8) { return EncodeWide(DecodeUtf8(utf8)); }
std::string WideToUtf8(std::wstring_view wide) { return EncodeUtf8(DecodeWide(wide)); }

std::u16string Utf8ToUtf16(std::string_view utf8) { return EncodeUtf16(DecodeUtf8(utf8)); }
std::string Utf16ToUtf8(std::u16string_view utf16) { return EncodeUtf8(DecodeUtf16(utf16)); }
std::u16string WideToUtf16(std::wstring_view wide) { return EncodeUtf16(DecodeWide(wide)); }
std::wstring Utf16ToWide(std::u16string_view utf16) { return EncodeWide(DecodeUtf16(utf16)); }

bool IsValidUtf8(std::string_view bytes)
{
    bool valid = true;
    ForEachUtf8(bytes, [&valid](char32_t cp) {
        // Returning the result as the sink's answer ends the scan at the first broken sequence.
        // Empty input counts as valid.
        valid = cp != kInvalid;
        return valid;
    });
    return valid;
}

} // namespace platform
