// Where the main window puts its panes before the work area holds them.
#include "tarvenor/shell/main_window/main_pane_layout.h"

#include <gtest/gtest.h>

TEST(MainPaneLayout, EventPaneAlongTheBottomDevicePaneLeftMapInTheRest)
{
    struct Case {
        wxSize client;
        int left, bottom;
        wxRect wantLeft, wantCentre, wantBottom;
    };
    const Case cases[] = {
        {{1000, 700}, 280, 200, {0, 0, 280, 500}, {280, 0, 720, 500}, {0, 500, 1000, 200}},
        {{1000, 700}, 0, 0, {0, 0, 0, 700}, {0, 0, 1000, 700}, {0, 700, 1000, 0}},
        // A pane larger than the window gets what there is.
        {{200, 100}, 280, 150, {0, 0, 200, 0}, {200, 0, 0, 0}, {0, 0, 200, 100}},
        // A window with no client area yet.
        {{0, 0}, 280, 200, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {{-5, -5}, -1, -1, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const MainPaneRects r = PlaceMainPanes(c.client, c.left, c.bottom);
        EXPECT_EQ(r.left, c.wantLeft) << c.client.x << "x" << c.client.y;
        EXPECT_EQ(r.centre, c.wantCentre) << c.client.x << "x" << c.client.y;
        EXPECT_EQ(r.bottom, c.wantBottom) << c.client.x << "x" << c.client.y;
    }
}
