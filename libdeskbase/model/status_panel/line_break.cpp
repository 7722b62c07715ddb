// The panel's line break rule.
#include "libdeskbase/model/status_panel/line_break.h"

#include "libdeskbase/model/helpers/html_status.h"

namespace deskbase {

namespace line_break_rule {
constexpr size_t kBreakAfterColumn = 25;
constexpr const wchar_t* kPanelBreak = L"<br/>";
} // namespace line_break_rule

size_t PanelBreakPosition(const std::wstring& text)
{
    // The search starts at 26, so a comma at 25 is passed over. A comma at 30 gives 31. When it is
    // the last character the result equals the text length, which substr still accepts.
    const size_t comma = text.find(L',', line_break_rule::kBreakAfterColumn + 1);
    return comma == std::wstring::npos ? std::wstring::npos : comma + 1;
}

std::wstring InsertPanelLineBreak(const std::wstring& text)
{
    const size_t at = PanelBreakPosition(text);
    if (at == std::wstring::npos)
        return text;
    return text.substr(0, at) + line_break_rule::kPanelBreak + text.substr(at);
}

std::wstring EscapeWithPanelLineBreak(const std::wstring& text)
{
    // The position is taken from the plain text, because escaping can lengthen it and would shift
    // the count.
    const size_t at = PanelBreakPosition(text);
    if (at == std::wstring::npos)
        return HtmlEscape(text);
    return HtmlEscape(text.substr(0, at)) + line_break_rule::kPanelBreak + HtmlEscape(text.substr(at));
}

} // namespace deskbase
