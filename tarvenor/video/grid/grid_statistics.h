#pragma once
// The counts behind a preview tab: how many cells of a page are active and
// what they play, and the tab colour that follows from it.
#include "tarvenor/video/grid/cell_snapshot.h"

#include <cstdint>

namespace view_grid {

// RGB(30, 144, 255) as a COLORREF (0x00BBGGRR): the tab of a page with
// active cells.
constexpr uint32_t kActiveTabColour = 0x00FF901Eu;

struct CellCounts {
    uint32_t tabColour = 0;
    int active = 0;
    int live = 0;
    int polling = 0;
    int pictures = 0;
    int liveFlagged = 0;
    int liveUnflagged = 0;
    bool operator==(const CellCounts&) const = default;
};

// ownColour: the tab's own colour, kept while no cell is active.
CellCounts CountCells(const CellSnapshots& cells, uint32_t ownColour);

} // namespace view_grid
