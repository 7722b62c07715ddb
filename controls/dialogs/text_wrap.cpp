#include "controls/dialogs/text_wrap.h"

#include <wx/dc.h>

namespace {

wxString ExpandTabs(const wxString& line)
{
    wxString out;
    for (wxUniChar c : line) {
        if (c == '\t') {
            do
                out += ' ';
            while (out.length() % 8 != 0);
        } else if (c != '\r') {
            out += c;
        }
    }
    return out;
}

int Width(wxDC& dc, const wxString& text)
{
    return dc.GetTextExtent(text).x;
}

// Breaks one paragraph (no line feeds) into lines no wider than width.
void WrapParagraph(wxDC& dc, const wxString& paragraph, int width, std::vector<wxString>& lines)
{
    if (paragraph.empty() || Width(dc, paragraph) <= width) {
        lines.push_back(paragraph);
        return;
    }
    wxString line;
    size_t pos = 0;
    const size_t length = paragraph.length();
    while (pos < length) {
        // The next word with the blanks before it.
        size_t end = pos;
        while (end < length && paragraph[end] == ' ')
            ++end;
        while (end < length && paragraph[end] != ' ')
            ++end;
        const wxString piece = paragraph.substr(pos, end - pos);
        if (Width(dc, line + piece) <= width) {
            line += piece;
            pos = end;
            continue;
        }
        if (!line.empty()) {
            lines.push_back(line);
            line.clear();
            // The blanks at a break are dropped.
            while (pos < length && paragraph[pos] == ' ')
                ++pos;
            continue;
        }
        // A word wider than the line: as many characters as fit (at least one).
        wxString word = piece;
        word.Trim(false);
        if (word.empty()) {
            pos = end;
            continue;
        }
        size_t count = 1;
        while (count < word.length() && Width(dc, word.substr(0, count + 1)) <= width)
            ++count;
        lines.push_back(word.substr(0, count));
        pos = end - (word.length() - count);
    }
    if (!line.empty())
        lines.push_back(line);
}

} // namespace

std::vector<wxString> WrapTextLines(wxDC& dc, const wxString& text, int width)
{
    std::vector<wxString> lines;
    size_t start = 0;
    // Up to the last line feed and the piece after it, unless that is empty.
    while (start < text.length()) {
        size_t end = text.find('\n', start);
        if (end == wxString::npos)
            end = text.length();
        WrapParagraph(dc, ExpandTabs(text.substr(start, end - start)), std::max(width, 1), lines);
        start = end + 1;
    }
    return lines;
}

int WrapLineHeight(wxDC& dc)
{
    return dc.GetCharHeight();
}

void DrawWrappedText(wxDC& dc, const wxString& text, const wxRect& rect)
{
    if (rect.width <= 0 || rect.height <= 0 || text.empty())
        return;
    wxDCClipper clip(dc, rect);
    const int lineHeight = WrapLineHeight(dc);
    int y = rect.y;
    for (const wxString& line : WrapTextLines(dc, text, rect.width)) {
        if (y >= rect.GetBottom() + 1)
            break;
        dc.DrawText(line, rect.x, y);
        y += lineHeight;
    }
}
