// Finding the monitor of a point or a rectangle, and the list tests set.
#include "controls/layout/monitors.h"

#include <gtest/gtest.h>

namespace {

const std::vector<MonitorInfo> kTwo = {
    {wxRect(0, 0, 1920, 1080), wxRect(0, 0, 1920, 1040), true},
    {wxRect(1920, 0, 1280, 1024), wxRect(1920, 0, 1280, 1024), false},
};

TEST(Monitors, PointAndNearestRectangle)
{
    EXPECT_EQ(MonitorFromPoint(kTwo, wxPoint(10, 10)), 0);
    EXPECT_EQ(MonitorFromPoint(kTwo, wxPoint(1920, 10)), 1);
    EXPECT_EQ(MonitorFromPoint(kTwo, wxPoint(1920, 1030)), -1);
    EXPECT_EQ(MonitorFromPoint({}, wxPoint(0, 0)), -1);
    struct Case {
        wxRect rect;
        int expected;
    };
    const Case cases[] = {
        {wxRect(100, 100, 400, 300), 0},
        {wxRect(1800, 100, 400, 300), 1},   // more of it on the second
        {wxRect(1700, 100, 400, 300), 0},   // more of it on the first
        {wxRect(3400, 2000, 100, 100), 1},  // off every monitor: the nearest
        {wxRect(-500, -500, 100, 100), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MonitorNearest(kTwo, c.rect), c.expected) << c.rect.x << "," << c.rect.y;
    EXPECT_EQ(MonitorNearest(std::vector<MonitorInfo>{}, wxRect(0, 0, 10, 10)), -1);
}

TEST(Monitors, ATestListStandsForTheDisplayUntilCleared)
{
    SetMonitorsForTesting(kTwo);
    EXPECT_EQ(ListMonitors(), kTwo);
    SetMonitorsForTesting({});
    // Without a display server the toolkit's list may be empty; it is not ours.
    EXPECT_NE(ListMonitors(), kTwo);
}

} // namespace
