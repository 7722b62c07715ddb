// The record timeline's arithmetic: the day's rectangle, segments, and what
// a point of it means, at the edges of the day and across segments.
#include "controls/sliders/record_timeline_geometry.h"

#include <gtest/gtest.h>

namespace timeline_geometry_test {

using namespace record_timeline;

// A 1000 x 300 client area: timeline x 1..961 (960 wide), y 1..266.
Timeline DayOf1000()
{
    return TimelineIn(wxRect(0, 0, 1000, 300));
}

TEST(TimelineGeometry, DayIsAMultipleOf48PixelsWithRoomForLabels)
{
    const Timeline line = DayOf1000();
    EXPECT_EQ(line.left, 1);
    EXPECT_EQ(line.top, 1);
    EXPECT_EQ(line.right, 961);
    EXPECT_EQ(line.Width(), 960);
    EXPECT_EQ(line.bottom, 300 - 300 / 16 - 16);  // 266
    EXPECT_EQ(RowHeight(line, 4), (266 - 1 - 16) / 4);  // 62
    EXPECT_EQ(HourWidth(line), 40);
}

TEST(TimelineGeometry, SecondsAndChannelsUnderAPoint)
{
    const Timeline line = DayOf1000();
    struct Case {
        int x, second;
    } xs[] = {
        {1, 0},                 // 00:00:00 at the left edge
        {0, -90},               // left of the day
        {481, 43200},           // 12:00:00 at the middle
        {960, 86310},           // the last pixel: 23:58:30
        {961, 86400},           // the right edge itself
    };
    for (const Case& c : xs)
        EXPECT_EQ(SecondAtX(line, c.x), c.second) << c.x;

    struct Row {
        int y, channel;
    } ys[] = {{1, 0}, {62, 0}, {63, 1}, {248, 3}, {260, 4}, {0, 0}, {-70, -1}};
    for (const Row& r : ys)
        EXPECT_EQ(ChannelAtY(line, 4, r.y), r.channel) << r.y;
}

TEST(TimelineGeometry, SegmentsAtTheEdgesOfTheDay)
{
    const Timeline line = DayOf1000();
    struct Case {
        int channel, start, end;
        wxRect rect;
    } cases[] = {
        {0, 0, 1, wxRect(1, 1, 1, 62)},                // 00:00:00, shorter than a pixel
        {1, 86399, 86400, wxRect(960, 63, 1, 62)},     // 23:59:59 up to the day's end
        {2, 23 * 3600, 86400, wxRect(921, 125, 40, 62)},
        {3, 3600, 7200, wxRect(41, 187, 40, 62)},
        {0, 0, 86400, wxRect(1, 1, 960, 62)},          // the whole day ends at the right edge
        {0, 80000, 90000, wxRect(889, 1, 72, 62)},     // past the day: cut at the right edge
    };
    for (const Case& c : cases)
        EXPECT_EQ(SegmentRect(line, 4, c.channel, c.start, c.end), c.rect) << c.start << "-" << c.end;

    // The seconds under the first and last pixel of a segment lie within it.
    const wxRect morning = SegmentRect(line, 4, 0, 6 * 3600, 7 * 3600 + 30 * 60);
    EXPECT_EQ(SecondAtX(line, morning.GetLeft()), 6 * 3600);
    EXPECT_EQ(SecondAtX(line, morning.GetRight()), 7 * 3600 + 30 * 60 - 90);
}

TEST(TimelineGeometry, SegmentsPastMidnightAndEmptyOnes)
{
    struct Case {
        int start, end;
        bool added;
        int endAfter;
    } cases[] = {
        {23 * 3600, 3600, true, 86400},   // 23:00 to 01:00 runs to the day's end
        {3600, 3600, false, 3600},        // start equals end
        {3600, 7200, true, 7200},
        {86400, 100, false, 86400},       // starts at the end of the day: nothing left
    };
    for (const Case& c : cases) {
        int end = c.end;
        EXPECT_EQ(NormalizeSegment(c.start, end), c.added) << c.start << "-" << c.end;
        EXPECT_EQ(end, c.endAfter);
    }
}

TEST(TimelineGeometry, NoChannelsOrNoRoomDividesByNothing)
{
    const Timeline line = DayOf1000();
    EXPECT_EQ(RowHeight(line, 0), 0);
    EXPECT_EQ(ChannelAtY(line, 0, 100), -1);
    EXPECT_EQ(SegmentRect(line, 0, 0, 0, 3600).GetHeight(), 0);

    const Timeline tiny = TimelineIn(wxRect(0, 0, 30, 20));
    EXPECT_LE(tiny.Width(), 0);
    EXPECT_EQ(SecondAtX(tiny, 10), 0);
    EXPECT_EQ(ChannelAtY(tiny, 4, 10), -1);
}

TEST(TimelineGeometry, CursorLabelTextAndPlace)
{
    EXPECT_EQ(CursorLabelText(86399, 2, 4, 150, "Rear"), "Rear 23:59:59");
    EXPECT_EQ(CursorLabelText(0, 0, 4, 1, "Front"), "00:00:00");   // y not below the top
    EXPECT_EQ(CursorLabelText(3723, 4, 4, 300, "x"), "01:02:03");   // below the last row
    EXPECT_EQ(CursorLabelText(3723, -1, 4, 30, "x"), "01:02:03");

    const Timeline line = DayOf1000();
    const wxSize text(80, 14);
    // Room on the right: just right of the cursor, above it.
    EXPECT_EQ(CursorLabelRect(line, 400, 100, text), wxRect(402, 86, 80, 14));
    // 10 pixels from the right edge: to the left of the cursor, 2 pixels in.
    EXPECT_EQ(CursorLabelRect(line, 951, 100, text), wxRect(961 - 2 - 80, 86, 80, 14));
    // Too near the top: at the top of the window.
    EXPECT_EQ(CursorLabelRect(line, 400, 10, text), wxRect(402, 2, 80, 14));
}

} // namespace timeline_geometry_test
