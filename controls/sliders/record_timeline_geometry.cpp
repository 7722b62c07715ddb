/*
 * Lays out a day's timeline with one row per channel, and maps a point back to a second and a
 * channel. TimelineIn produces the line that the other geometry functions take; drawing and hit
 * testing agree only when they use the same line and channel count.
 */
#include "controls/sliders/record_timeline_geometry.h"

#include <cstdint>

namespace record_timeline {

Timeline TimelineIn(const wxRect& client)
{
    const int l = client.GetLeft();
    const int t = client.GetTop();
    const int r = client.GetLeft() + client.GetWidth();
    const int b = client.GetTop() + client.GetHeight();
    Timeline line;
    line.left = l + 1;
    line.top = t + 1;
    line.bottom = b - (b - t) / 16 - kTickArea;
    // Cuts the width to a multiple of 48, giving each half hour the same whole number of pixels. A
    // client 1000 wide at 0 has 999 pixels from the left edge; 39 are dropped, leaving 960, or 20
    // per half hour.
    line.right = r - ((r - (l + 1)) % 48);
    return line;
}

int RowHeight(const Timeline& line, int channelCount)
{
    // No channels (a vehicle without video) would divide by zero.
    if (channelCount <= 0)
        return 0;
    const int height = (line.bottom - line.top - kTickArea) / channelCount;
    return height > 0 ? height : 0;
}

wxRect SegmentRect(const Timeline& line, int channelCount, int channel, int startSecond, int endSecond)
{
    // Unsigned as the day's arithmetic is; 64 bits so a wide window cannot wrap.
    const uint64_t width = static_cast<uint32_t>(line.Width());
    int x1 = line.left + static_cast<int>(width * static_cast<uint32_t>(startSecond) / kSecondsPerDay);
    int x2 = line.left + static_cast<int>(width * static_cast<uint32_t>(endSecond) / kSecondsPerDay);
    // A segment shorter than a pixel would vanish: at 960 pixels a day, one pixel covers 90
    // seconds.
    if (x1 == x2)
        x2 = x1 + 1;
    if (x2 > line.right)
        x2 = line.right;
    const int row = RowHeight(line, channelCount);
    const int top = line.top + channel * row;
    return wxRect(x1, top, x2 - x1, row);
}

int SecondAtX(const Timeline& line, int x)
{
    const int width = line.Width();
    if (width <= 0)
        return 0;
    // Subtracting 1 removes the line's left edge for a client that starts at 0. At a width of 960,
    // x = 241 gives 240 * 86400 / 960 = 21600, which is 06:00.
    return static_cast<int>(static_cast<int64_t>(x - 1) * kSecondsPerDay / width);
}

int ChannelAtY(const Timeline& line, int channelCount, int y)
{
    const int row = RowHeight(line, channelCount);
    if (row <= 0)
        return -1;
    // Below the last row the result can reach channelCount or more, so callers must check it, as
    // CursorLabelText does.
    return (y - line.top) / row;
}

bool NormalizeSegment(int startSecond, int& endSecond)
{
    // An end before the start is taken as running to the end of the day: 82800 to 3600 becomes
    // 82800 to 86400. Equal times stay empty and give false.
    if (endSecond < startSecond)
        endSecond = kSecondsPerDay;
    return endSecond > startSecond;
}

wxString CursorLabelText(int second, int channel, int channelCount, int y, const wxString& channelName)
{
    const int hours = second / 3600;
    const int minutes = second % 3600 / 60;
    const int seconds = second % 60;
    if (channel >= 0 && channel < channelCount && y > 1)
        return wxString::Format("%s %02d:%02d:%02d", channelName, hours, minutes, seconds);
    return wxString::Format("%02d:%02d:%02d", hours, minutes, seconds);
}

wxRect CursorLabelRect(const Timeline& line, int x, int y, const wxSize& textSize)
{
    const int cx = textSize.x;
    const int cy = textSize.y;
    int left, right, top, bottom;
    // The label sits right of the cursor while it fits, and otherwise is pinned 2 pixels inside
    // the right edge.
    if (x + cx < line.right) {
        left = x + 2;
        right = x + cx + 2;
    } else {
        left = line.right - 2 - cx;
        right = line.right - 2;
    }
    if (y - cy > line.top) {
        top = y - cy;
        bottom = y;
    } else {
        top = 2;
        bottom = cy + 2;
    }
    return wxRect(left, top, right - left, bottom - top);
}

int HourWidth(const Timeline& line)
{
    return (line.Width() / 48) * 2;
}

} // namespace record_timeline
