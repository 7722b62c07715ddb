#include "tarvenor/video/cells/view_text_rules.h"

namespace cells {

namespace {

// Height of the play button the text stands under.
constexpr int kViewTextButtonHeight = 48;
constexpr int kViewTextBottomGap = 10;

} // namespace

std::vector<std::wstring> CutViewTextLines(const std::wstring& text, int maxWidth, const TextWidth& width)
{
    std::vector<std::wstring> lines;
    size_t start = 0;
    while (start < text.size()) {
        // The first character always goes, whatever its width: every line
        // takes at least one and the cutting ends.
        size_t length = 1;
        while (start + length < text.size() && width(text.substr(start, length + 1)) < maxWidth)
            ++length;
        lines.push_back(text.substr(start, length));
        start += length;
    }
    return lines;
}

int ViewTextTop(int lines, int lineHeight, int clientHeight, bool lowerTip)
{
    const int textHeight = lines * lineHeight;
    int top = (textHeight + clientHeight + kViewTextButtonHeight) / 2;
    if (lowerTip) {
        top += (clientHeight - (top + textHeight)) / 2;
        if (top + textHeight > clientHeight - kViewTextBottomGap)
            top = clientHeight - kViewTextBottomGap - textHeight;
    }
    return top;
}

} // namespace cells
