// Which cell of a view page a channel goes to.
#include "tarvenor/video/grid/cell_choice.h"

#include <algorithm>

namespace view_grid {

namespace {
constexpr int kGridLinkageRingSize = 4;

// An index outside the pool counts as not idle, so callers may pass a focus or channel number
// unchecked.
bool IsGridCellIdle(const CellSnapshots& cells, int index)
{
    return index >= 0 && index < static_cast<int>(cells.size()) && !cells[static_cast<size_t>(index)].IsActive();
}
} // namespace

// ShowsLive requires live content, so an idle cell that still holds the same channel numbers is no
// match.
std::optional<int> FindChannelCell(const CellSnapshots& cells, int vehicle, int channel, int mainStreamFlag)
{
    for (size_t i = 0; i < cells.size(); ++i)
        if (cells[i].ShowsLive(vehicle, channel, mainStreamFlag))
            return static_cast<int>(i);
    return std::nullopt;
}

int FindFreeCell(const CViewGridState& state, const CellSnapshots& cells)
{
    if (IsGridCellIdle(cells, state.Focus()))
        return state.Focus();
    // The pool and the layout can differ in size; the smaller one bounds the search.
    const int count = std::min(static_cast<int>(cells.size()), state.CellCount());
    for (int i = 0; i < count; ++i)
        if (i != state.Focus() && state.IsCellShown(i) && IsGridCellIdle(cells, i))
            return i;
    return -1;
}

int ChooseCellForChannel(const CViewGridState& state, const CellSnapshots& cells, int channel)
{
    // The range is tested before IsCellShown is asked, so a channel number beyond the layout falls
    // through to the free-cell search.
    if (channel >= 0 && channel < state.CellCount() && state.IsCellShown(channel) && IsGridCellIdle(cells, channel))
        return channel;
    return FindFreeCell(state, cells);
}

std::optional<int> ColumnCellToClose(const CViewGridState& state, const CellSnapshots& cells, int vehicle,
                                     int batchIndex)
{
    if (!state.IsColumnMode() || batchIndex < 0)
        return std::nullopt;
    int flagged = 0;
    for (int cell : state.PageCells())
        if (cell < static_cast<int>(cells.size()) && cells[static_cast<size_t>(cell)].alarmFlag)
            ++flagged;
    // Flagged cells are stepped over as if they came first in the column: page start 4, one
    // flagged cell and batch index 1 give cell 6.
    const int index = state.PageStart() + flagged + batchIndex;
    if (index >= state.CellCount() || index >= static_cast<int>(cells.size()))
        return std::nullopt;
    const CellSnapshot& cell = cells[static_cast<size_t>(index)];
    if (!state.IsCellShown(index) || !cell.IsActive() || cell.alarmFlag || cell.vehicleId == vehicle)
        return std::nullopt;
    return index;
}

// The ring position belongs to the caller and moves only when no idle cell was found. Unlike
// FindFreeCell, the search doesn't ask whether a cell is shown, which is why the choice carries
// pageScrolls.
LinkageChoice ChooseLinkageCell(const CViewGridState& state, const CellSnapshots& cells, int& linkageRing)
{
    LinkageChoice choice;
    const int count = std::min(static_cast<int>(cells.size()), state.CellCount());
    if (IsGridCellIdle(cells, state.Focus())) {
        choice.cell = state.Focus();
    } else {
        for (int i = 0; i < count; ++i) {
            if (IsGridCellIdle(cells, i)) {
                choice.cell = i;
                break;
            }
        }
    }
    // With eight busy cells and ring position 3, cell 3 is taken and the ring returns to 0, so
    // later cells are not taken over. The lower bound of 1 keeps the remainder defined for an
    // empty pool.
    if (choice.cell < 0) {
        // A pool smaller than the ring takes its cells in turn all the same.
        choice.cell = linkageRing % std::max(std::min(count, kGridLinkageRingSize), 1);
        choice.closeFirst = true;
        linkageRing = (linkageRing + 1) % kGridLinkageRingSize;
    }
    const int pageSize = state.IsColumnMode() ? std::min(kColumnCells, state.CellCount()) : state.PageSize();
    // Whole pages before the cell: cell 9 with four cells a page needs 2 scrolls. A page size of 0
    // gives none instead of a division by zero.
    choice.pageScrolls = pageSize > 0 ? choice.cell / pageSize : 0;
    return choice;
}

std::wstring CutBeforeLastBlank(const std::wstring& text)
{
    // "Door open 12:30" becomes "Door open"; with a trailing blank only that blank goes.
    const size_t blank = text.rfind(L' ');
    return blank == std::wstring::npos ? std::wstring() : text.substr(0, blank);
}

std::wstring LinkageTitle(const std::wstring& deviceName, const std::wstring& channelName,
                          const std::wstring& alarmText)
{
    return deviceName + L" - " + channelName + L" - " + alarmText;
}

} // namespace view_grid
