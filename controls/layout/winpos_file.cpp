// Reading the shipped layout file.
#include "controls/layout/winpos_file.h"

#include "base/module_path.h"
#include "controls/base/wide_helpers.h"
#include "platform/ini_profile.h"


namespace {

// The read buffer of the file's users held 259 characters with the terminator.
constexpr size_t kWinPosValueChars = 258;

} // namespace

// The file name is appended directly, so the module folder has to end in a separator.
std::string WinPosFilePath()
{
    return GetModuleDir() + "WinPos.ini";
}

WinPosRect ParseWinPosRect(std::wstring_view value)
{
    int numbers[4] = {0, 0, 0, 0};
    int count = 0;
    size_t pos = 0;
    while (count < 4 && pos < value.size()) {
        const size_t comma = value.find(L',', pos);
        const size_t end = comma == std::wstring_view::npos ? value.size() : comma;
        // An empty piece is skipped and does not count as a 0, so later numbers move up:
        // "10,,30,40" gives 10, 30, 40, 0.
        if (end > pos)
            numbers[count++] = WideToIntSaturated(value.substr(pos, end - pos));
        // After the last piece this lies beyond the end, which stops the loop.
        pos = end + 1;
    }
    return {numbers[0], numbers[1], numbers[2], numbers[3]};
}

WinPosRect ReadWinPosRect(const std::wstring& section, const std::wstring& key, const std::string& path)
{
    std::wstring value = platform::ProfileGetString(section, key, L"", path);
    // Cut before parsing, so a number that crosses the limit is read from its remaining digits.
    if (value.size() > kWinPosValueChars)
        value.resize(kWinPosValueChars);
    return ParseWinPosRect(value);
}

WinPosRect ReadWinPosRect(const std::wstring& section, const std::wstring& key)
{
    return ReadWinPosRect(section, key, WinPosFilePath());
}

int ReadTopTagDirection(const std::string& path)
{
    return platform::ProfileGetInt(kWinPosTopTag, L"TOP_DIRECTION", 1, path);
}

int ReadTopTagDirection()
{
    return ReadTopTagDirection(WinPosFilePath());
}

int ReadTopTagApartFrame(const std::string& path)
{
    const int value = platform::ProfileGetInt(kWinPosTopTag, L"TOP_APART_FRAME", 0, path);
    // Out-of-range values fall back to 0 and are not clamped: 16384 is kept, 16385 gives 0.
    return value < 0 || value > kWinPosCoordLimit ? 0 : value;
}

int ReadTopTagApartFrame()
{
    return ReadTopTagApartFrame(WinPosFilePath());
}

bool IsUsableWinPosRect(const WinPosRect& rect)
{
    // Checking each coordinate first bounds the later width and height subtractions to 32768, so
    // they cannot overflow.
    for (const int v : {rect.left, rect.top, rect.right, rect.bottom}) {
        if (v < -kWinPosCoordLimit || v > kWinPosCoordLimit)
            return false;
    }
    // Equal edges pass, so empty rectangles, the null one included, are usable.
    return rect.right >= rect.left && rect.bottom >= rect.top;
}
