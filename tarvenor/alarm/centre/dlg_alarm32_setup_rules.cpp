/*
 * Stateless helpers that turn the link's settings and code lists into strings, message ids and
 * choices for the settings window. They reach language texts only through the function or maps
 * passed in, so they can be called in any order. Codes travel as numbers and become hex text
 * through Hex3, in the receive list as well as in the conversion choices.
 */
#include "tarvenor/alarm/centre/dlg_alarm32_setup_rules.h"

#include "tarvenor/alarm/centre/centre_list_form.h"

#include <cwchar>

namespace alarm32_setup_rules {

// Pads to at least three digits: 10 gives 00A. A larger code grows past three, and the buffer
// holds the eight digits of a 32-bit value.
std::wstring Hex3(int code)
{
    wchar_t text[16];
    std::swprintf(text, 16, L"%03X", static_cast<unsigned>(code));
    return text;
}

int LinkStateTextId(bool linkUp)
{
    return linkUp ? 30102 : 30103;
}

std::wstring Title(const ServerView& view, TextOf text)
{
    return text(30100) + L" (" + text(LinkStateTextId(view.linkUp)) + L") " + view.ip + L":" +
           std::to_wstring(view.port) + L" " + view.user;
}

std::wstring StateText(const ServerView& view, TextOf text)
{
    std::wstring out = text(82502) + L":" + text(LinkStateTextId(view.linkUp)) + L"\r\n" + text(82503) + L":" +
                       view.ip + L":" + std::to_wstring(view.port) + L" " + view.user;
    if (view.passwordSessionOnly)
        out += L"\r\n" + text(kTextSessionOnlyPassword);
    return out;
}

CodeCheck CheckCode(const std::wstring& text, bool addMode, const std::set<int>& codes)
{
    for (wchar_t c : text)
        if (!((c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F')))
            return {std::nullopt, 30124};
    int code = 0;
    if (!text.empty())
        centre_list_form::ParseHex(text, code);
    // Checked only when adding, since an edited code is expected in the set. An empty box counts
    // as code 0, so it is refused here once 0 is listed.
    if (addMode && codes.count(code))
        return {std::nullopt, 30125};
    return {code, 0};
}

std::wstring ReceiveCell(int row, int column, const std::set<int>& codes, const std::map<int, std::wstring>& texts,
                         const std::set<int>& shielded, const std::wstring& shieldedText)
{
    if (row < 0 || static_cast<size_t>(row) >= codes.size())
        return {};
    // The set is sorted, so rows run by ascending code: with codes 10 and 31, row 1 is 31 and its
    // column 0 shows 2.
    const int code = *std::next(codes.begin(), row);
    switch (column) {
    case 0: return std::to_wstring(row + 1);
    case 1: return Hex3(code);
    case 2: {
        const auto found = texts.find(code);
        return found == texts.end() ? std::wstring() : found->second;
    }
    case 3: return shielded.count(code) ? shieldedText : std::wstring();
    default: return {};
    }
}

std::wstring ReceiveStatus(int code, bool shieldOn, const std::set<int>& shielded)
{
    return shieldOn && shielded.count(code) ? L"Warning" : L"";
}

std::vector<Choice> ConvertChoices(const std::set<int>& codes, const std::map<int, std::wstring>& texts)
{
    // The blank entry lets the user choose no conversion; its -1 cannot collide with a code from
    // CheckCode's short hex input.
    std::vector<Choice> choices{{L" ", -1}};
    for (int code : codes) {
        const auto found = texts.find(code);
        choices.push_back({L"(" + Hex3(code) + L")" + (found == texts.end() ? std::wstring() : found->second), code});
    }
    return choices;
}

} // namespace alarm32_setup_rules
