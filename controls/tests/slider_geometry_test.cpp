// The picture slider's arithmetic: groove, thumb and the position under a
// point.
#include "controls/sliders/picture_slider_geometry.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using picture_slider::LayoutIn;
using picture_slider::PosFromX;
using picture_slider::Settings;

// The PTZ pane's slider: 220 wide, margins 10, maximum 255: 200 px of track.
Settings PtzSettings()
{
    Settings s;
    s.leftMargin = 10;
    s.rightMargin = 10;
    s.maxPos = 255;
    return s;
}

TEST(PictureSliderGeometry, GrooveAndThumb)
{
    const Settings s = PtzSettings();
    const picture_slider::Layout layout = LayoutIn(wxRect(0, 0, 220, 18), s, 127);
    EXPECT_EQ(layout.groove, wxRect(10, 6, 200, 4));
    EXPECT_DOUBLE_EQ(layout.pixelsPerUnit, 200.0 / 255);
    // trunc(99.6) - 3 + 10
    EXPECT_EQ(layout.thumb, wxRect(106, 2, 7, 12));

    // At the ends the thumb stays inside the track.
    EXPECT_EQ(LayoutIn(wxRect(0, 0, 220, 18), s, 255).thumb, wxRect(203, 2, 7, 12));
    Settings noMargin;
    EXPECT_EQ(LayoutIn(wxRect(0, 0, 80, 18), noMargin, 0).thumb, wxRect(0, 2, 7, 12));
}

TEST(PictureSliderGeometry, PositionsBeyondTheRangeKeepTheThumbAtTheTrackEnds)
{
    // Owners store any position; the thumb then stays at the track's ends,
    // also where pixels x position passes the int range (125 px per unit).
    const Settings s;
    const wxRect client(0, 0, 1000, 18);
    for (int pos : {9, 100000, 20000000, INT_MAX})
        EXPECT_EQ(LayoutIn(client, s, pos).thumb, wxRect(993, 2, 7, 12)) << pos;
    for (int pos : {-20, -100000, -20000000, INT_MIN})
        EXPECT_EQ(LayoutIn(client, s, pos).thumb, wxRect(0, 2, 7, 12)) << pos;
    EXPECT_EQ(LayoutIn(client, s, 4).thumb, wxRect(497, 2, 7, 12));
}

TEST(PictureSliderGeometry, PositionUnderAPoint)
{
    Settings s;  // maximum 8
    s.leftMargin = 10;
    const double ppu = 10.0;  // 80 px of track
    struct Case {
        int x, pos;
    } cases[] = {
        {35, 3},   // 2.5 units: half rounds up
        {34, 2},   // 2.4 units
        {30, 2},
        {5, 0},    // left of the margin
        {-40, 0},
        {300, 8},  // beyond the track
        {90, 8},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PosFromX(c.x, s, ppu), c.pos) << c.x;
}

TEST(PictureSliderGeometry, NoScaleMeansNoPosition)
{
    Settings s;
    s.maxPos = 0;
    const picture_slider::Layout layout = LayoutIn(wxRect(0, 0, 100, 18), s, 5);
    EXPECT_EQ(layout.pixelsPerUnit, 0.0);
    EXPECT_EQ(PosFromX(50, s, layout.pixelsPerUnit), -1);
    EXPECT_EQ(PosFromX(50, Settings(), 0.0), -1);
}

} // namespace
