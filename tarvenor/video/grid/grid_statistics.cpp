// The counts behind a preview tab.
#include "tarvenor/video/grid/grid_statistics.h"

namespace view_grid {

// Tallies the active cells in one pass, splitting live ones by alarm flag, and derives the tab
// colour from the total.
CellCounts CountCells(const CellSnapshots& cells, uint32_t ownColour)
{
    CellCounts counts;
    for (const CellSnapshot& cell : cells) {
        if (!cell.IsActive())
            continue;
        ++counts.active;
        switch (cell.content) {
        case CellContent::Live:
            ++counts.live;
            ++(cell.alarmFlag ? counts.liveFlagged : counts.liveUnflagged);
            break;
        case CellContent::Polling: ++counts.polling; break;
        case CellContent::Pictures: ++counts.pictures; break;
        // Other active content counts only in active, so the kinds may add up to less.
        default: break;
        }
    }
    counts.tabColour = counts.active > 0 ? kActiveTabColour : ownColour;
    return counts;
}

} // namespace view_grid
