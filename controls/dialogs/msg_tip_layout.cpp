#include "controls/dialogs/msg_tip_layout.h"

#include <algorithm>

std::vector<wxString> SplitMsgLines(const wxString& message)
{
    std::vector<wxString> lines;
    size_t start = 0;
    while (start < message.length()) {
        const size_t end = message.find('\n', start);
        if (end == wxString::npos) {
            lines.push_back(message.substr(start));
            break;
        }
        lines.push_back(message.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

int MsgTipMaxLineWidth(int screenWidth)
{
    // A tiny screen still divides by something.
    return std::max(screenWidth * 88 / 100 - 120, 1);
}

wxSize MsgTipSizeFromExtents(const std::vector<wxSize>& extents, int screenWidth)
{
    const int limit = MsgTipMaxLineWidth(screenWidth);
    int widest = 0;
    int lineHeight = 0;
    int rows = 0;
    for (const wxSize& extent : extents) {
        if (extent.x > widest) {
            widest = extent.x;
            lineHeight = extent.y;
        }
        rows += (limit + extent.x - 1) / limit;
    }
    int width = std::min(widest + 120, limit);
    if (width < 301)
        width = 300;
    const int height = std::max(lineHeight * rows + 135, 175);
    return wxSize(width, height);
}
