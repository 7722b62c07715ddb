// A view page's split modes against its pool, and its paging ring, focus,
// maximise, column mode and swap decisions.
#include "tarvenor/video/grid/grid_state.h"
#include "tarvenor/video/grid/split_modes.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace view_grid_state_test {

using view_grid::CViewGridState;

// Counts straight up and does not wrap: Range(2, 9) is 2 to 10. Pages that cross the end of the
// pool are therefore written out in full. The count must not be negative.
std::vector<int> Range(int from, int count)
{
    std::vector<int> cells(static_cast<size_t>(count));
    std::iota(cells.begin(), cells.end(), from);
    return cells;
}

TEST(ViewGridSplitModes, StoredModeAgainstBestViewNumber)
{
    struct Case {
        int stored;
        int bestViewNum;
        int mode;
        // Can be true even when the mode equals the stored value, as in the case 4 with 4.
        bool rewrite;
    };
    // Modes 11, 12 and 13 are kept whatever the pool, while a square mode must lie below setting
    // 80. Traced for 10 with 7: 10 is not below 7, so 7 is tried, which has no layout, and the
    // next square below is 6.
    const Case cases[] = {
        {10, 4, 4, true},  // too large for the pool: setting 80's mode, written back
        {4, 4, 4, true},   // not below setting 80: written back unchanged
        {3, 4, 3, false},  {2, 10, 2, false}, {11, 4, 11, false}, {12, 2, 12, false}, {13, 1, 13, false},
        {10, 5, 4, true},  // no 5 x 5 layout: the largest square below
        {10, 7, 6, true},  {10, 9, 8, true},  {8, 10, 8, false},
        {5, 10, 4, true},  // a stored value without a layout falls back too
        {0, 4, 1, true},   {-3, 4, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stored << " with " << c.bestViewNum);
        const view_grid::InitialSplit split = view_grid::InitialSplitMode(c.stored, c.bestViewNum);
        EXPECT_EQ(split.mode, c.mode);
        EXPECT_EQ(split.rewrite, c.rewrite);
    }
    // The count is the square of the number, held between 1 and 100: 4 gives 16, 0 gives 1, and 12
    // gives 100 instead of 144.
    EXPECT_EQ(view_grid::CellCountOf(4), 16);
    EXPECT_EQ(view_grid::CellCountOf(0), 1);
    EXPECT_EQ(view_grid::CellCountOf(12), 100);
    // Offered although the setting is only 1, whereas 6, 8 and 10 need a setting at least as
    // large. 5 is refused even with 10, as it has no layout.
    EXPECT_TRUE(view_grid::IsSplitButtonOffered(4, 1));
    EXPECT_FALSE(view_grid::IsSplitButtonOffered(6, 5));
    EXPECT_TRUE(view_grid::IsSplitButtonOffered(8, 8));
    EXPECT_FALSE(view_grid::IsSplitButtonOffered(10, 9));
    EXPECT_FALSE(view_grid::IsSplitButtonOffered(5, 10));
}

TEST(ViewGridPaging, NineSplitSlidesOverSixteenCellsAsARing)
{
    // The start moves by nine modulo sixteen: 0, 9, then 18 - 16 = 2. Two steps back return to 0,
    // and one more gives -9 + 16 = 7.
    CViewGridState state(16, 3);
    EXPECT_EQ(state.PageCells(), Range(0, 9));
    ASSERT_TRUE(state.CanScroll());
    ASSERT_TRUE(state.ScrollPage(true));
    EXPECT_EQ(state.PageCells(), (std::vector<int>{9, 10, 11, 12, 13, 14, 15, 0, 1}));
    EXPECT_EQ(state.Focus(), 0); // still on the page, round the ring
    EXPECT_TRUE(state.IsCellOnPage(0));
    EXPECT_FALSE(state.IsCellOnPage(2));
    ASSERT_TRUE(state.ScrollPage(true));
    EXPECT_EQ(state.PageCells(), Range(2, 9));
    EXPECT_EQ(state.Focus(), 2); // the focus left the page: it follows to the page start
    ASSERT_TRUE(state.ScrollPage(false));
    ASSERT_TRUE(state.ScrollPage(false));
    EXPECT_EQ(state.PageStart(), 0);
    ASSERT_TRUE(state.ScrollPage(false));
    EXPECT_EQ(state.PageStart(), 7);
}

TEST(ViewGridPaging, FullPageScrollsOnlyWhileMaximised)
{
    CViewGridState state(16, 4);
    // The page already holds all sixteen cells. Once maximised, scrolling moves the focus by one
    // cell instead, so it is possible again.
    EXPECT_FALSE(state.CanScroll());
    EXPECT_FALSE(state.ScrollPage(true));
    EXPECT_EQ(state.Focus(), 0);
    ASSERT_TRUE(state.ToggleMaximise());
    ASSERT_TRUE(state.ScrollPage(true));
    EXPECT_EQ(state.Focus(), 1);
    // The start stays put because the new focus is already on the page.
    EXPECT_EQ(state.PageStart(), 0);
    ASSERT_TRUE(state.ScrollPage(false));
    ASSERT_TRUE(state.ScrollPage(false));
    EXPECT_EQ(state.Focus(), 15); // wraps at the pool's start
    EXPECT_TRUE(state.IsCellShown(15));
    EXPECT_FALSE(state.IsCellShown(0));
}

TEST(ViewGridPaging, MaximisedFocusDragsThePageAlong)
{
    CViewGridState state(16, 2);
    state.SetFocusCell(3);
    ASSERT_TRUE(state.ToggleMaximise());
    ASSERT_TRUE(state.ScrollPage(true));
    EXPECT_EQ(state.Focus(), 4);
    // Cell 4 is outside the page 0 to 3, so the page moves on by its four cells. Going back to
    // cell 3 returns it to 0.
    EXPECT_EQ(state.PageStart(), 4);
    ASSERT_TRUE(state.ScrollPage(false));
    EXPECT_EQ(state.Focus(), 3);
    EXPECT_EQ(state.PageStart(), 0);
    ASSERT_TRUE(state.ScrollPage(false));
    EXPECT_EQ(state.Focus(), 2);
    EXPECT_EQ(state.PageStart(), 0);
}

TEST(ViewGridPaging, ColumnModeMovesByFourAndWraps)
{
    struct Case {
        int cellCount;
        bool forward;
        // The expected page start after each scroll in turn, beginning from 0.
        std::vector<int> starts;
    };
    // Going down, a start past the pool returns to 0: with nine cells 8 + 4 = 12 becomes 0. Going
    // up from 0 leads to the last full column, 9 - 4 = 5, and then to 1.
    const Case cases[] = {
        {16, true, {4, 8, 12, 0}},
        {16, false, {12, 8}},
        {9, true, {4, 8, 0}},
        {9, false, {5, 1}},
        {1, true, {0, 0}}, // a pool smaller than the column never reads past it
        {1, false, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cellCount << (c.forward ? " down" : " up"));
        CViewGridState state(c.cellCount, 2);
        state.SetColumnMode(true);
        for (int start : c.starts) {
            ASSERT_TRUE(state.ScrollPage(c.forward));
            EXPECT_EQ(state.PageStart(), start);
            // In column mode the focus goes to the page start with every scroll.
            EXPECT_EQ(state.Focus(), start);
            for (int cell : state.PageCells())
                EXPECT_LT(cell, c.cellCount);
        }
    }
}

TEST(ViewGridPaging, SingleCellModePagesTheFocus)
{
    CViewGridState state(4, 1);
    ASSERT_TRUE(state.CanScroll());
    ASSERT_TRUE(state.ScrollPage(true));
    EXPECT_EQ(state.PageStart(), 1);
    EXPECT_EQ(state.Focus(), 1);
    EXPECT_TRUE(state.IsCellShown(1));
    EXPECT_FALSE(state.IsCellShown(0));
    // A single cell already fills the page, so maximising is refused.
    EXPECT_FALSE(state.ToggleMaximise());
}

TEST(ViewGridPaging, SplitLargerThanThePoolShowsEachCellOnce)
{
    // Setting 80 = 2: four cells, yet "9" and "16" are offered.
    for (int mode : {3, 4, 10, 12}) {
        SCOPED_TRACE(mode);
        CViewGridState state(4, 2);
        // The last cell of the pool: a focus wrongly reset by the larger split would show up as 0
        // below.
        state.SetFocusCell(3);
        ASSERT_TRUE(state.SetSplitMode(mode));
        EXPECT_EQ(state.PageCells(), Range(0, 4));
        EXPECT_FALSE(state.CanScroll());
        EXPECT_FALSE(state.ScrollPage(true));
        EXPECT_EQ(state.Focus(), 3);
    }
}

TEST(ViewGridSplit, ChangeRestoresAndMovesALostFocus)
{
    CViewGridState state(16, 4);
    // Choosing the current mode again changes nothing and returns false, unless the second
    // argument forces it.
    EXPECT_FALSE(state.SetSplitMode(4));
    EXPECT_TRUE(state.SetSplitMode(4, true)); // edition 18 switches again
    state.SetFocusCell(9);
    state.ToggleMaximise();
    // Nine is not among the first four cells, so the focus falls back to 0. The change also ends
    // the maximised state.
    ASSERT_TRUE(state.SetSplitMode(2));
    EXPECT_EQ(state.Focus(), 0);
    EXPECT_FALSE(state.IsMaximised());
    state.SetFocusCell(2);
    // The focus leaves with the old page and lands on 4, the new start. The next split then
    // returns the start to 0.
    ASSERT_TRUE(state.ScrollPage(true));
    EXPECT_EQ(state.PageStart(), 4);
    ASSERT_TRUE(state.SetSplitMode(3));
    EXPECT_EQ(state.PageStart(), 0);
    EXPECT_EQ(state.Focus(), 4); // below nine: kept
}

TEST(ViewGridFocus, SetFocusSwapColumnAndMaximise)
{
    CViewGridState state(16, 4);
    EXPECT_EQ(state.SetFocusCell(5).changed, true);
    // previous holds the focus from before the call, here the same cell, so changed is false.
    const CViewGridState::FocusChange again = state.SetFocusCell(5);
    EXPECT_FALSE(again.changed);
    EXPECT_EQ(again.previous, 5);
    // The pool's cells are 0 to 15. A number outside it is refused and leaves the focus alone.
    EXPECT_FALSE(state.SetFocusCell(16).changed);
    EXPECT_FALSE(state.SetFocusCell(-1).changed);
    EXPECT_EQ(state.Focus(), 5);

    EXPECT_TRUE(state.SwapCells(5, 12));
    // The focus follows its content to the other cell. A swap with a cell outside the pool is
    // refused.
    EXPECT_EQ(state.Focus(), 12);
    EXPECT_FALSE(state.SwapCells(5, 16));

    state.SetColumnMode(true);
    EXPECT_EQ(state.PageStart(), 0);
    EXPECT_EQ(state.Focus(), 0); // 12 is not among the first four
    // Column mode does not allow maximising; after leaving it the same call succeeds.
    EXPECT_FALSE(state.ToggleMaximise());
    state.SetFocusCell(2);
    // Leaving column mode keeps the focus, as cell 2 is on the full page as well.
    state.SetColumnMode(false);
    EXPECT_EQ(state.Focus(), 2);
    EXPECT_TRUE(state.ToggleMaximise());
    EXPECT_TRUE(state.IsMaximised());
}

} // namespace view_grid_state_test
