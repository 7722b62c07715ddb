// Where a view page puts its toolbar and cells for a client size.
#include "tarvenor/video/grid/grid_layout.h"
#include "tarvenor/video/grid/toolbar_layout.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace view_grid_layout_test {

using view_grid::CellPlacement;
using view_grid::ComputePageLayout;
using view_grid::CViewGridState;
using view_grid::GridRect;
using view_grid::LayoutInput;

// Client 401 x 326: the area is (1, 1, 400, 325), with the toolbar (2, 26, 400, 325).
LayoutInput Input(int gap = 2)
{
    LayoutInput input;
    input.client = {0, 0, 401, 326};
    // Tests that check bare cell edges pass 0; the default of 2 shows how the gap is cut out of
    // the cells.
    input.gap = gap;
    return input;
}

// Keeps the placement order, so a test can check which pool cells are shown, and in which order,
// apart from their rectangles.
std::vector<int> CellsOf(const view_grid::PageLayout& layout)
{
    std::vector<int> cells;
    for (const CellPlacement& p : layout.cells)
        cells.push_back(p.cell);
    return cells;
}

TEST(ViewGridLayout, FourSplitWithGaps)
{
    // The cells share x 2 to 400 and y 26 to 325, so W = 398 / 2 = 199 and H = 299 / 2 = 149. The
    // inner edges, 201 and 175, give up 1 on each side (200 and 202, 174 and 176); the outer edges
    // move in by the full 2. The odd row is dropped: 26 + 298 - 2 = 322.
    const view_grid::PageLayout layout = ComputePageLayout(CViewGridState(16, 2), Input());
    EXPECT_TRUE(layout.toolbarShown);
    const std::vector<CellPlacement> expected = {
        {0, {4, 28, 200, 174}},
        {1, {202, 28, 398, 174}},
        {2, {4, 176, 200, 322}},
        {3, {202, 176, 398, 322}},
    };
    EXPECT_EQ(layout.cells, expected);
}

TEST(ViewGridLayout, BigPlusSmallSixCells)
{
    const view_grid::PageLayout layout = ComputePageLayout(CViewGridState(16, 11), Input());
    // W = 398 / 3 = 132, H = 299 / 3 = 99.
    const std::vector<CellPlacement> expected = {
        {0, {4, 28, 265, 222}},   {1, {267, 28, 398, 124}},  {2, {267, 126, 398, 222}},
        {3, {4, 226, 133, 323}},  {4, {135, 226, 265, 323}}, {5, {267, 226, 396, 323}},
    };
    EXPECT_EQ(layout.cells, expected);
    EXPECT_EQ(ComputePageLayout(CViewGridState(16, 12), Input()).cells.size(), 8u);
}

TEST(ViewGridLayout, PagesTakeCellsFromThePageStartRoundThePool)
{
    CViewGridState state(16, 3);
    // One page on moves the start from 0 to 9. Only seven cells are left up to 15, so the last two
    // places go round to 0 and 1.
    state.ScrollPage(true);
    EXPECT_EQ(CellsOf(ComputePageLayout(state, Input())), (std::vector<int>{9, 10, 11, 12, 13, 14, 15, 0, 1}));

    CViewGridState two(16, 13);
    const view_grid::PageLayout layout = ComputePageLayout(two, Input(0));
    // Without a gap the neighbours share the edge 2 + 199 = 201, and both take the full height.
    const std::vector<CellPlacement> expected = {{0, {2, 26, 201, 325}}, {1, {201, 26, 400, 325}}};
    EXPECT_EQ(layout.cells, expected);
}

TEST(ViewGridLayout, MaximisedAndSingleShowTheFocusOnly)
{
    CViewGridState state(16, 4);
    state.SetFocusCell(7);
    state.ToggleMaximise();
    // The gap of 2 is not applied to a single cell, and its bottom is 324, one above the end of
    // the area.
    const std::vector<CellPlacement> expected = {{7, {2, 26, 400, 324}}};
    EXPECT_EQ(ComputePageLayout(state, Input()).cells, expected);
    // Mode 1 gives the same rectangle without ToggleMaximise, so the expectation is used again.
    CViewGridState single(16, 1);
    single.SetFocusCell(7);
    EXPECT_EQ(ComputePageLayout(single, Input()).cells, expected);
}

TEST(ViewGridLayout, HostsAndFullScreenHideTheToolbar)
{
    struct Case {
        int hostKind;
        bool fullScreen;
        int top;
    };
    // Each case hides the toolbar for a different reason. Host kind 2 still keeps the top 24 rows
    // free (25 instead of 1); the other two start at the top of the area. With the toolbar gone
    // the cell also begins at x = 1 instead of 2.
    for (const Case& c : {Case{2, false, 25}, Case{4, false, 1}, Case{0, true, 1}}) {
        SCOPED_TRACE(c.hostKind);
        LayoutInput input = Input(0);
        input.hostKind = c.hostKind;
        input.fullScreen = c.fullScreen;
        const view_grid::PageLayout layout = ComputePageLayout(CViewGridState(16, 1), input);
        EXPECT_FALSE(layout.toolbarShown);
        ASSERT_EQ(layout.cells.size(), 1u);
        EXPECT_EQ(layout.cells[0].rect, (GridRect{1, c.top, 400, 324}));
    }
}

TEST(ViewGridLayout, ColumnModeStacksFourCellsAndTheHookCell)
{
    CViewGridState state(16, 4);
    state.SetColumnMode(true);
    state.ScrollPage(true);
    // Each cell is 299 / 4 = 74 high, and the last one takes the 3 rows left over, ending at 325
    // instead of 322. The gap of 2 has no effect in column mode.
    std::vector<CellPlacement> expected = {
        {4, {2, 26, 400, 100}}, {5, {2, 100, 400, 174}}, {6, {2, 174, 400, 248}}, {7, {2, 248, 400, 325}}};
    view_grid::PageLayout layout = ComputePageLayout(state, Input());
    EXPECT_EQ(layout.cells, expected);
    EXPECT_FALSE(layout.hookCell);

    LayoutInput hook = Input();
    hook.hookCellEdition = true;
    layout = ComputePageLayout(state, hook);
    EXPECT_FALSE(layout.hookCell); // shown only in layout type 3
    // The room for the hook cell is set aside even while it is not shown: five places of 299 / 5 =
    // 59 each, so the first cell starts at 26 + 59 = 85.
    EXPECT_EQ(layout.cells[0].rect, (GridRect{2, 85, 400, 144}));
    hook.layoutType3 = true;
    layout = ComputePageLayout(state, hook);
    ASSERT_TRUE(layout.hookCell);
    EXPECT_EQ(*layout.hookCell, (GridRect{2, 26, 400, 85}));
    // Starts at 26 + 4 * 59 = 262 and again takes the remaining rows.
    EXPECT_EQ(layout.cells[3].rect, (GridRect{2, 262, 400, 325}));
}

TEST(ViewGridLayout, SplitsLargerThanThePoolPlaceEachCellOnce)
{
    for (int mode : {3, 4, 8, 11, 12}) {
        SCOPED_TRACE(mode);
        // Starts from a split that fits the four cells and then changes, so the larger mode is
        // reached through SetSplitMode.
        CViewGridState state(4, 2);
        state.SetSplitMode(mode);
        const std::vector<int> cells = CellsOf(ComputePageLayout(state, Input()));
        EXPECT_EQ(cells, (std::vector<int>{0, 1, 2, 3}));
    }
    // The smallest pool: the column has four places, but only cell 0 exists and it must not be
    // repeated.
    CViewGridState tiny(1, 2);
    tiny.SetColumnMode(true);
    EXPECT_EQ(CellsOf(ComputePageLayout(tiny, Input())), std::vector<int>{0});
}

TEST(ViewGridLayout, TooSmallAClientPlacesNothing)
{
    LayoutInput input;
    input.client = {0, 0, 10, 28}; // cell height (27 - 26) / 2 = 0
    EXPECT_TRUE(ComputePageLayout(CViewGridState(16, 2), input).cells.empty());
}

TEST(ViewGridToolbar, OrderPositionsAndWidths)
{
    view_grid::ToolbarInput input;
    input.left = 1;
    input.top = 1;
    input.gap = 2;
    input.soundPrivilege = true;
    input.previewPrivilege = true;
    input.orientationMenu = true;
    const std::vector<view_grid::ToolbarSlot> slots = view_grid::ComputeToolbar(input);
    std::vector<int> ids;
    for (const auto& slot : slots)
        ids.push_back(slot.id);
    EXPECT_EQ(ids, (std::vector<int>{1004, 1019, 1005, 1008, 1009, 1006, 1007, 1776, 1775, 1010, 1011, 1012, 1013,
                                     1014, 1091, 1015, 1017, 1089, 1018, 1090, 1774, 1412}));
    // The numbers of a slot are id, x, y and width.
    EXPECT_EQ(slots.front(), (view_grid::ToolbarSlot{1004, 4, 2, 20}));
    EXPECT_EQ(slots[11], (view_grid::ToolbarSlot{1012, 235, 2, 40}));
    EXPECT_EQ(slots[13], (view_grid::ToolbarSlot{1014, 317, 2, 23}));
    EXPECT_EQ(slots[14], (view_grid::ToolbarSlot{1091, 340, 2, 17})); // no spacing after "CAP"
    EXPECT_EQ(slots.back(), (view_grid::ToolbarSlot{1412, 502, 2, 20}));

    // Puts 1404 at index 9, where 1010 stood before.
    input.bestViewNum = 10;
    EXPECT_EQ(view_grid::ComputeToolbar(input)[9].id, 1404);

    // Column mode, no privileges, edition 18.
    input.columnMode = true;
    // The input is reused, so bestViewNum is still 10, yet 1404 does not appear in the column. The
    // changes are made together; the test does not show which of them removes which button.
    input.soundPrivilege = false;
    input.previewPrivilege = false;
    input.edition = 18;
    const std::vector<view_grid::ToolbarSlot> column = view_grid::ComputeToolbar(input);
    ids.clear();
    for (const auto& slot : column)
        ids.push_back(slot.id);
    EXPECT_EQ(ids, (std::vector<int>{1010, 1011, 1012, 1013, 1014, 1091}));
    // In column mode the first button starts at (2, 4) instead of (4, 2) and is 16 wide. The next
    // follows after a space of 4.
    EXPECT_EQ(column.front(), (view_grid::ToolbarSlot{1010, 2, 4, 16}));
    EXPECT_EQ(column[1].x, 2 + 16 + 4);
}

TEST(ViewGridToolbar, SplitButtonsAndModes)
{
    // Each pair is a mode and its button id. Looking both ways makes sure that no two of these
    // modes share a button.
    const std::set<std::pair<int, int>> pairs = {{1, 1004}, {13, 1019}, {2, 1005},  {11, 1008}, {12, 1009},
                                                 {3, 1006}, {4, 1007},  {6, 1403},  {8, 1402},  {10, 1404}};
    for (const auto& [mode, id] : pairs) {
        EXPECT_EQ(view_grid::SplitButtonOf(mode), id);
        EXPECT_EQ(view_grid::SplitModeOfButton(id), mode);
    }
    // 0 stands for no match in these lookups: a mode without a button, an id without a text, or a
    // button that does not choose a split.
    EXPECT_EQ(view_grid::SplitButtonOf(5), 0);
    EXPECT_EQ(view_grid::ToolbarTextOf(1404), 82304);
    EXPECT_EQ(view_grid::ToolbarTextOf(1091), 10016);
    EXPECT_EQ(view_grid::ToolbarTextOf(1412), 69302);
    EXPECT_EQ(view_grid::ToolbarTextOf(1016), 0); // the hidden "Talk" button
    EXPECT_EQ(view_grid::SplitModeOfButton(1010), 0);
}

} // namespace view_grid_layout_test
