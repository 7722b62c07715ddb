#pragma once
// Where a view page puts its cells for a client size: the toolbar strip,
// the column layout, the split grids (square, big-plus-small, two side by
// side) and the maximised cell. Cells not listed are hidden.
#include "tarvenor/video/grid/grid_state.h"

#include <optional>
#include <vector>

namespace view_grid {

struct GridRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const GridRect&) const = default;
};

struct CellPlacement {
    int cell;
    GridRect rect;
    bool operator==(const CellPlacement&) const = default;
};

struct LayoutInput {
    GridRect client;          // the page's client rectangle
    int gap = 0;              // pixels between cells (CUIManager::GetVideoInterval)
    int hostKind = 0;         // 0 preview page, 2 record playback, 4 polling window
    bool fullScreen = false;  // the main window is in full screen
    bool hookCellEdition = false; // the Qorb edition's hook cell exists
    bool layoutType3 = false;     // the work area is in layout type 3
};

struct PageLayout {
    bool toolbarShown = false;
    GridRect toolbarArea;                 // where the toolbar row starts (when shown)
    std::vector<CellPlacement> cells;     // shown cells; every other cell is hidden
    std::optional<GridRect> hookCell;     // shown hook cell
};

// The whole pass of RecalcLayout.
PageLayout ComputePageLayout(const CViewGridState& state, const LayoutInput& input);

// A columns x rows grid of the area, cells from pageStart on (wrapping over
// the pool); slots past the pool's size stay empty.
std::vector<CellPlacement> GridCells(GridRect area, int columns, int rows, int gap, int pageStart, int cellCount);
// One big cell and a right column and bottom row of small ones (n = 3 for
// six cells, 4 for eight).
std::vector<CellPlacement> BigPlusSmallCells(GridRect area, int n, int gap, int pageStart, int cellCount);

} // namespace view_grid
