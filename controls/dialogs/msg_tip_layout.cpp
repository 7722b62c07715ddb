/*
 * Integer arithmetic that turns a message, its measured lines and its row count into a dialog size
 * and text rectangle.
 */
#include "controls/dialogs/msg_tip_layout.h"

#include <algorithm>

std::vector<wxString> SplitMsgLines(const wxString& message)
{
    std::vector<wxString> lines;
    size_t start = 0;
    // "a\n" leaves start at the length after one line, so no empty piece follows.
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

// 1920 gives 1689 - 120 = 1569.
int MsgTipMaxLineWidth(int screenWidth)
{
    // A tiny screen still divides by something.
    return std::max(screenWidth * 88 / 100 - 120, 1);
}

int MsgTipWidthFromExtents(const std::vector<wxSize>& extents, int screenWidth)
{
    int widest = 0;
    for (const wxSize& extent : extents)
        widest = std::max(widest, extent.x);
    const int width = std::min(widest + 120, MsgTipMaxLineWidth(screenWidth));
    return width < 301 ? 300 : width;
}

int MsgTipHeightForRows(int lineHeight, int rows)
{
    return std::max(lineHeight * rows + 135, 175);
}

wxRect MsgTipMessageRect(const wxSize& client)
{
    // The margins match the sizes above: 100 + 20 = 120 across, 75 + 60 = 135 down.
    return wxRect(wxPoint(100, 75), wxPoint(client.x - 20 - 1, client.y - 60 - 1));
}
