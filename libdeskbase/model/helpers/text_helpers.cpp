// Small text helpers of the model.
#include "libdeskbase/model/helpers/text_helpers.h"

#include "controls/skin/control_helpers.h"
#include "libdeskbase/model/library_reads.h"

#include <cwchar>
#include <vector>

#include <wx/ctrlsub.h>



namespace text_helper_tables {

// Turns numbers into display texts and texts into numbers. The naming functions choose a text id
// from their argument and fetch it through LangText, while the pattern functions write their
// numbers out and let FormatPatternNumbers place them. Nothing is kept between calls.
constexpr size_t kSplitTextLimit = 1023;
// Indexed by type - 1, so the order matters. The ids do not run on evenly: types 10 and 11 use
// 69434 and 69435, type 12 uses 69428.
constexpr int kMarkerTypeTexts[12] = {69419, 69420, 69421, 69422, 69423, 69424,
                                      69425, 69426, 69427, 69434, 69435, 69428};
constexpr int kTextRunDirDown = 31092, kTextRunDirUp = 31093;
constexpr int kTextStationManual = 31094, kTextStationAuto = 31095;

// Replaces %1-%9 and %A-%Z by the numbers given, as the class library's
// pattern formatting does; one beyond them becomes '?'.
std::wstring FormatPatternNumbers(const wchar_t* pattern, const std::vector<std::wstring>& numbers)
{
    std::wstring out;
    if (!pattern)
        return out;
    for (const wchar_t* p = pattern; *p; ++p) {
        // Reading one ahead stays within the text, since *p is not the terminator here.
        const wchar_t next = p[1];
        const bool digit = next >= L'1' && next <= L'9';
        const bool letter = next >= L'A' && next <= L'Z';
        // A % without a digit 1-9 or capital letter after it is ordinary text, so "50%" stays
        // whole. Only one character is looked at: "%10" is the first number followed by 0.
        if (*p != L'%' || !(digit || letter)) {
            out += *p;
            continue;
        }
        // %1 to %9 are indexes 0 to 8, and the letters go on from there: %A is 9, %Z is 34.
        const size_t index = digit ? static_cast<size_t>(next - L'1') : static_cast<size_t>(next - L'A') + 9;
        out += index < numbers.size() ? numbers[index] : std::wstring(L"?");
        ++p;
    }
    return out;
}

} // namespace text_helper_tables

std::wstring GetVRKey(int device, int channel, int stream)
{
    return std::to_wstring(device) + L"-" + std::to_wstring(channel) + L"-" + std::to_wstring(stream);
}

void SplitStringToInt(const wchar_t* text, const wchar_t* delimiters, unsigned long* out, int max)
{
    if (!text || !delimiters || !out || max <= 0)
        return;
    // A number that crosses the length limit is cut there and stored shortened.
    const std::wstring copy(text, wcsnlen(text, text_helper_tables::kSplitTextLimit));
    // The count is not returned, so a caller that needs to know which elements were filled must
    // preset out.
    int stored = 0;
    size_t pos = 0;
    while (pos < copy.size() && stored < max) {
        const size_t start = copy.find_first_not_of(delimiters, pos);
        if (start == std::wstring::npos)
            break;
        size_t end = copy.find_first_of(delimiters, start);
        if (end == std::wstring::npos)
            end = copy.size();
        const std::wstring token = copy.substr(start, end - start);
        // A token without leading digits is stored as 0 and still takes a place: "12,,x,7" cut at
        // commas stores 12, 0, 7. A negative number wraps to a large unsigned one.
        out[stored++] = static_cast<unsigned long>(std::wcstol(token.c_str(), nullptr, 10));
        pos = end;
    }
}

std::wstring GetMarkerTypeName(int type)
{
    if (type < 1 || type > 12)
        return {};
    return deskbase::LangText(text_helper_tables::kMarkerTypeTexts[type - 1]);
}

void FullComboBoxMarkerType(wxItemContainer& box)
{
    // The box is not emptied first, so filling it twice doubles the entries. Type 1 has a name but
    // is not offered here.
    ComboAddItem(&box, wxString(), static_cast<uintptr_t>(-1));
    for (int type = 2; type <= 12; ++type)
        ComboAddItem(&box, wxString(GetMarkerTypeName(type)), static_cast<uintptr_t>(type));
}

std::wstring GetNetWorkStatus(int type)
{
    switch (type) {
    case 0: return deskbase::LangText(84505);
    case 1: return deskbase::LangText(84507);
    case 2: return deskbase::LangText(27113);
    case 3: return deskbase::LangText(84506);
    // Unlike the cases above, this is a fixed text that does not follow the language.
    default: return L"unknow net type";
    }
}

std::wstring GetColorByIndex(int index)
{
    switch (index) {
    case 1: return deskbase::LangText(84265);
    case 2: return deskbase::LangText(84264);
    case 3: return deskbase::LangText(84266);
    case 4: return deskbase::LangText(84268);
    default: return deskbase::LangText(84263);
    }
}

int FormatColorString2Int(const std::wstring& text)
{
    if (text.size() != 6)
        return 0;
    // The zeros matter: scanning stops at the first non-hexadecimal pair and leaves the remaining
    // colours alone. "FF8000" gives 255 + 128 * 256 + 0 = 33023.
    unsigned red = 0, green = 0, blue = 0;
    std::swscanf(text.c_str(), L"%02X%02X%02X", &red, &green, &blue);
    return static_cast<int>(red + green * 256 + blue * 65536);
}

std::wstring GetRunDir(int flag) { return deskbase::LangText(flag ? text_helper_tables::kTextRunDirUp : text_helper_tables::kTextRunDirDown); }

std::wstring GetAutoStation(int flag) { return deskbase::LangText(flag ? text_helper_tables::kTextStationAuto : text_helper_tables::kTextStationManual); }

std::wstring COMMON_AfxFormatStringInt(const wchar_t* pattern, int n)
{
    return text_helper_tables::FormatPatternNumbers(pattern, {std::to_wstring(n)});
}

std::wstring COMMON_AfxFormatStringInt2(const wchar_t* pattern, int a, int b)
{
    return text_helper_tables::FormatPatternNumbers(pattern, {std::to_wstring(a), std::to_wstring(b)});
}
