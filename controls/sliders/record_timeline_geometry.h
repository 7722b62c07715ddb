#pragma once
// The arithmetic of the record timeline: where the day, the channel rows and
// the segments lie in a client rectangle, and what a point of it means.
// Integer arithmetic, division toward zero. No window needed.
#include <wx/gdicmn.h>
#include <wx/string.h>

namespace record_timeline {

constexpr int kHoursPerDay = 24;
constexpr int kSecondsPerDay = kHoursPerDay * 3600;
constexpr int kMaxChannels = 12;   // segment lists kept
constexpr int kTickArea = 16;      // pixels above the bottom edge for the hour ticks

// The day's rectangle in a client rectangle (right and bottom exclusive, as
// the system's rectangles): one pixel in from the top left, the width cut to
// a multiple of 48, the hour labels below.
struct Timeline {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
};
Timeline TimelineIn(const wxRect& client);

// Height of one channel row; 0 when there are no channels or no room.
int RowHeight(const Timeline& line, int channelCount);

// A segment's rectangle (left, top, right, bottom as a wxRect of that
// extent): at least one pixel wide, never past the right edge.
wxRect SegmentRect(const Timeline& line, int channelCount, int channel, int startSecond, int endSecond);

// The second of the day at x; 0 when the timeline has no width.
int SecondAtX(const Timeline& line, int x);
// The channel row at y (may be negative or past the last row); -1 when the
// rows have no height.
int ChannelAtY(const Timeline& line, int channelCount, int y);

// A recording that runs past midnight (end < start) ends at the day's end;
// false when nothing is left to add (end <= start then).
bool NormalizeSegment(int startSecond, int& endSecond);

// "NAME hh:mm:ss" when the row is a channel and y > 1, else "hh:mm:ss".
wxString CursorLabelText(int second, int channel, int channelCount, int y, const wxString& channelName);
// Where the cursor label of textSize goes for a cursor at (x, y).
wxRect CursorLabelRect(const Timeline& line, int x, int y, const wxSize& textSize);

// The x of the hour ticks: hour width = (width / 48) * 2.
int HourWidth(const Timeline& line);

} // namespace record_timeline
