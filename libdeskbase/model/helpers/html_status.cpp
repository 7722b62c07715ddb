// Labelled HTML status lines.
#include "libdeskbase/model/helpers/html_status.h"

namespace html_status_lines {

// Appends labelled status lines to a growing HTML string. The public functions differ in two
// choices, whether the value is escaped and whether the line ends in a break or in spaces, and all
// meet in AppendProStatusLine.
constexpr const wchar_t* kLineBreak = L"<br/>";
constexpr const wchar_t* kSameLine = L"&nbsp&nbsp&nbsp&nbsp&nbsp";

// Escapes the label but inserts valueHtml as it is, so the value must arrive escaped exactly once;
// a second pass would show the references as text.
void AppendProStatusLine(std::wstring& out, const std::wstring& label, const std::wstring& valueHtml,
                         const wchar_t* ending)
{
    out += L"<span class =\"b\">";
    out += HtmlEscape(label);
    out += L":</span>";
    out += valueHtml;
    out += ending;
}

} // namespace html_status_lines

std::wstring HtmlEscape(const std::wstring& text)
{
    std::wstring out;
    out.reserve(text.size());
    // A single pass into a new string, so the & of a reference just written is not escaped again.
    for (const wchar_t c : text) {
        switch (c) {
        case L'&': out += L"&amp;"; break;
        case L'<': out += L"&lt;"; break;
        case L'>': out += L"&gt;"; break;
        case L'"': out += L"&quot;"; break;
        case L'\'': out += L"&#39;"; break;
        default: out += c; break;
        }
    }
    return out;
}

// Takes plain text: markup in value would appear as literal characters, which is what
// FormatProStatusHtml is for.
void FormatProStatus(std::wstring& out, const std::wstring& label, const std::wstring& value)
{
    html_status_lines::AppendProStatusLine(out, label, HtmlEscape(value), html_status_lines::kLineBreak);
}

void COMMON_FormatProStatus(std::wstring& out, const std::wstring& label, const std::wstring& value)
{
    FormatProStatus(out, label, value);
}

void FormatProStatusEx(std::wstring& out, const std::wstring& label, const std::wstring& value)
{
    html_status_lines::AppendProStatusLine(out, label, HtmlEscape(value), html_status_lines::kSameLine);
}

namespace deskbase {

void FormatProStatusHtml(std::wstring& out, const std::wstring& label, const std::wstring& valueHtml)
{
    html_status_lines::AppendProStatusLine(out, label, valueHtml, html_status_lines::kLineBreak);
}

void FormatProStatusExHtml(std::wstring& out, const std::wstring& label, const std::wstring& valueHtml)
{
    html_status_lines::AppendProStatusLine(out, label, valueHtml, html_status_lines::kSameLine);
}

} // namespace deskbase
