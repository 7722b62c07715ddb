#pragma once
// Which cell of a view page a channel goes to: finding a shown channel, a
// free cell, the cell for an opened channel (with the column layout's
// replacement of another vehicle), and the cell alarm-linked video takes
// (with the linkage ring when every cell is busy).
#include "tarvenor/video/grid/cell_snapshot.h"
#include "tarvenor/video/grid/grid_state.h"

#include <optional>
#include <string>

namespace view_grid {

// The first active cell showing that live channel.
std::optional<int> FindChannelCell(const CellSnapshots& cells, int vehicle, int channel, int mainStreamFlag);

// The focus cell when idle, else the first shown idle cell other than the
// focus, else -1.
int FindFreeCell(const CViewGridState& state, const CellSnapshots& cells);

// The cell for OpenInFreeCell: the cell numbered like the channel when it
// is shown and idle, else as FindFreeCell; -1 when none.
int ChooseCellForChannel(const CViewGridState& state, const CellSnapshots& cells, int channel);

// In column mode, the cell an opening channel of vehicle replaces first
// (closed before the choice): pageStart + alarm-flagged cells of the column
// + batchIndex, when it is shown, active, not flagged and shows another
// vehicle. Nothing outside column mode or for batchIndex -1.
std::optional<int> ColumnCellToClose(const CViewGridState& state, const CellSnapshots& cells, int vehicle,
                                     int batchIndex);

struct LinkageChoice {
    int cell = -1;
    bool closeFirst = false; // every cell was busy: it is closed and taken over
    int pageScrolls = 0;     // forward scrolls so the cell comes onto the page
};
// The cell alarm-linked video opens in when no cell shows the channel yet:
// the idle focus cell, else the first idle cell of the pool, else cell
// linkageRing (which then advances 0, 1, 2, 3, 0, ...).
LinkageChoice ChooseLinkageCell(const CViewGridState& state, const CellSnapshots& cells, int& linkageRing);

// The formatted alarm text cut before its last blank (empty when it has
// none), and the title "%s - %s - %s" of a flagged linkage cell.
std::wstring CutBeforeLastBlank(const std::wstring& text);
std::wstring LinkageTitle(const std::wstring& deviceName, const std::wstring& channelName,
                          const std::wstring& alarmText);

} // namespace view_grid
