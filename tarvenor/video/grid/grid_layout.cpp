// Cell rectangles of a view page for its client size.
#include "tarvenor/video/grid/grid_layout.h"

#include <algorithm>

namespace view_grid {

namespace {

// Turns a page's client rectangle into a list of cells with rectangles and touches no window.
// ComputePageLayout insets the client area, takes off the toolbar strip or the playback margin,
// then picks one arrangement from the state: column mode first, then a single cell, then the
// split. The split helpers number their slots from 0, and GridPoolCell maps slot and page start
// onto the pool. A cell left out of the result counts as hidden, so an early return with few or no
// placements is a valid answer.
constexpr int kGridToolbarHeight = 25;
constexpr int kGridPlaybackTopMargin = 24;

// Wraps past the end of the pool: page start 6 and slot 3 in a pool of 8 give cell 1. The callers
// rule out a cellCount of 0 before the division.
int GridPoolCell(int pageStart, int slot, int cellCount) { return (pageStart + slot) % cellCount; }

} // namespace

// Outer edges keep the full gap and inner edges half of it. For an area 100 wide with 2 columns
// and gap 3, half is 1 and the cells span 3 to 49 and 51 to 97. Pixels left over by the integer
// division stay free at the right and bottom.
std::vector<CellPlacement> GridCells(GridRect area, int columns, int rows, int gap, int pageStart, int cellCount)
{
    std::vector<CellPlacement> placed;
    if (columns <= 0 || rows <= 0 || cellCount <= 0)
        return placed;
    const int width = (area.right - area.left) / columns;
    const int height = (area.bottom - area.top) / rows;
    if (width == 0 || height == 0)
        return placed;
    const int half = gap / 2;
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            const int slot = columns * i + j;
            // Slots run row by row, so the first one past the pool ends the whole grid; going on
            // would wrap round and place a cell twice.
            if (slot >= cellCount)
                return placed;
            GridRect r;
            r.left = j == 0 ? area.left + gap : area.left + width * j + half;
            r.top = i == 0 ? area.top + gap : area.top + height * i + half;
            r.right = area.left + width * (j + 1) - (j == columns - 1 ? gap : half);
            r.bottom = area.top + height * (i + 1) - (i == rows - 1 ? gap : half);
            placed.push_back({GridPoolCell(pageStart, slot, cellCount), r});
        }
    }
    return placed;
}

// Places 2n cells: the big one, n - 1 down the right and n along the bottom, so n = 3 gives 1 + 2
// + 3 = 6. The order of the place calls is the slot order, and the big cell therefore shows the
// page's first cell.
std::vector<CellPlacement> BigPlusSmallCells(GridRect area, int n, int gap, int pageStart, int cellCount)
{
    std::vector<CellPlacement> placed;
    if (n < 2 || cellCount <= 0)
        return placed;
    const int width = (area.right - area.left) / n;
    const int height = (area.bottom - area.top) / n;
    const int half = gap / 2;
    int slot = 0;
    auto place = [&](GridRect r) {
        if (slot < cellCount)
            placed.push_back({GridPoolCell(pageStart, slot, cellCount), r});
        ++slot;
    };
    // The big cell covers n - 1 of the n columns and rows; with n = 3 and a 300 by 300 area that
    // is the top left 200 by 200, less the gaps.
    place({area.left + gap, area.top + gap, area.left + (n - 1) * width - half, area.top + (n - 1) * height - gap});
    for (int k = 0; k <= n - 2; ++k) {
        const bool last = k == n - 2;
        place({area.left + (n - 1) * width + half, k == 0 ? area.top + gap : area.top + k * height + half,
               area.right - gap, area.top + (k + 1) * height - (last ? gap : half)});
    }
    for (int k = 0; k <= n - 1; ++k) {
        const bool last = k == n - 1;
        // The bottom row is measured up from area.bottom, not down from the top, so pixels left
        // over from the height division fall above this row.
        place({k == 0 ? area.left + gap : area.left + k * width + half, area.bottom - height,
               area.left + (k + 1) * width - (last ? gap : half), area.bottom - gap});
    }
    return placed;
}

PageLayout ComputePageLayout(const CViewGridState& state, const LayoutInput& input)
{
    PageLayout layout;
    GridRect area{input.client.left + 1, input.client.top + 1, input.client.right - 1, input.client.bottom - 1};
    if (input.hostKind != 0 || input.fullScreen) {
        if (input.hostKind == 2)
            area.top += kGridPlaybackTopMargin;
    } else {
        // The toolbar area is taken before the strip is cut off, so it still begins at the top of
        // the inset area. A client of 800 by 600 at the origin gives the cells 2, 26, 799, 599.
        layout.toolbarShown = true;
        layout.toolbarArea = area;
        area = {area.left + 1, area.top + kGridToolbarHeight, area.right, area.bottom};
    }

    const int cellCount = state.CellCount();
    if (state.IsColumnMode()) {
        int slots = kColumnCells;
        int top = area.top;
        const bool hook = input.hookCellEdition;
        // The hook cell takes a fifth equal share above the four cells. Its share is skipped even
        // when layoutType3 is false and no hook rectangle is returned.
        const int parts = hook ? kColumnCells + 1 : kColumnCells;
        const int each = (area.bottom - area.top) / parts;
        if (hook) {
            if (input.layoutType3)
                layout.hookCell = GridRect{area.left, top, area.right, top + each};
            top += each;
        }
        slots = std::min(slots, cellCount);
        for (int k = 0; k < slots; ++k) {
            // The last cell runs to the bottom edge and takes up the division remainder: a height
            // of 502 without the hook gives three cells of 125 and one of 127. In a pool smaller
            // than four, the last existing cell fills the rest.
            const bool last = k == kColumnCells - 1 || k == slots - 1;
            const int bottom = last ? area.bottom : top + each;
            layout.cells.push_back({GridPoolCell(state.PageStart(), k, cellCount), {area.left, top, area.right, bottom}});
            top = bottom;
        }
        return layout;
    }

    // Must match IsCellShown, which reports just the focus cell in this case. The page start and
    // the gap play no part here.
    if (state.IsMaximised() || state.SplitMode() == 1) {
        layout.cells.push_back({state.Focus(), {area.left, area.top, area.right, area.bottom - 1}});
        return layout;
    }

    const int start = state.PageStart();
    switch (state.SplitMode()) {
    case 2:
    case 3:
    case 4:
    case 6:
    case 8:
    case 10:
        layout.cells = GridCells(area, state.SplitMode(), state.SplitMode(), input.gap, start, cellCount);
        break;
    case 11: layout.cells = BigPlusSmallCells(area, 3, input.gap, start, cellCount); break;
    case 12: layout.cells = BigPlusSmallCells(area, 4, input.gap, start, cellCount); break;
    case 13: layout.cells = GridCells(area, 2, 1, input.gap, start, cellCount); break;
    // An unlisted mode places no cells, which leaves the page empty.
    default: break;
    }
    return layout;
}

} // namespace view_grid
