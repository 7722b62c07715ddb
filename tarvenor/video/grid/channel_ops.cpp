// Which cells a view page's channel operations touch.
#include "tarvenor/video/grid/channel_ops.h"

#include "tarvenor/video/grid/cell_choice.h"

#include <algorithm>

namespace view_grid {

namespace {
constexpr int kGridAutoCloseCells = 16;
}

// Collects every match in index order, where FindChannelCell stops at the first, so a channel open
// in several cells is fully covered.
std::vector<int> CellsShowingChannel(const CellSnapshots& cells, int vehicle, int channel, int mainStreamFlag,
                                     bool flaggedOnly)
{
    std::vector<int> found;
    for (size_t i = 0; i < cells.size(); ++i)
        if (cells[i].ShowsLive(vehicle, channel, mainStreamFlag) && (!flaggedOnly || cells[i].alarmFlag))
            found.push_back(static_cast<int>(i));
    return found;
}

std::vector<int> VehicleCells(const CellSnapshots& cells, int vehicle)
{
    std::vector<int> found;
    // Content is tested as well as the vehicle, because an idle cell may still carry the vehicle
    // of its assigned channel.
    for (size_t i = 0; i < cells.size(); ++i)
        if (cells[i].content == CellContent::Live && cells[i].vehicleId == vehicle)
            found.push_back(static_cast<int>(i));
    return found;
}

std::vector<int> ActiveCells(const CellSnapshots& cells)
{
    std::vector<int> found;
    for (size_t i = 0; i < cells.size(); ++i)
        if (cells[i].IsActive())
            found.push_back(static_cast<int>(i));
    return found;
}

std::vector<int> CellsToReopen(const CViewGridState& state, const CellSnapshots& cells)
{
    std::vector<int> found;
    for (size_t i = 0; i < cells.size(); ++i)
        if (state.IsCellShown(static_cast<int>(i)) && !cells[i].IsActive() && cells[i].hasAssigned)
            found.push_back(static_cast<int>(i));
    return found;
}

ReopenFocus DecideReopenFocus(const CViewGridState& state, const CellSnapshots& cells,
                              const CellSnapshots& currentPage)
{
    const int focus = state.Focus();
    // A focus outside the pool, such as -1, gives Nothing before any cell is read.
    if (focus < 0 || focus >= static_cast<int>(cells.size()))
        return {};
    const CellSnapshot& cell = cells[static_cast<size_t>(focus)];
    if (cell.IsActive() || !cell.hasAssigned)
        return {};
    // The search runs over currentPage, not cells, so the number counts cells of that page: index
    // 2 is reported as 3.
    if (const auto shown = FindChannelCell(currentPage, cell.vehicleId, cell.channel, cell.mainStreamFlag))
        return {ReopenFocus::Kind::AlreadyShown, *shown + 1};
    return {ReopenFocus::Kind::Reopen, 0};
}

std::vector<int> AutoCloseRestartCells(const CellSnapshots& cells)
{
    std::vector<int> found;
    // A pool of 9 is searched whole, one of 36 only up to index 15.
    const size_t count = std::min(cells.size(), static_cast<size_t>(kGridAutoCloseCells));
    for (size_t i = 0; i < count; ++i)
        if (cells[i].IsActive() && cells[i].content != CellContent::Polling)
            found.push_back(static_cast<int>(i));
    return found;
}

std::wstring VehicleChannelTitle(const std::wstring& vehicleName, const std::wstring& channelName)
{
    return vehicleName + L" - " + channelName + L" ";
}

std::vector<int> TitleCells(int hostKind, const CellSnapshots& cells, int vehicle, int channel)
{
    // Vehicle and channel play no part for this host kind; an empty pool gives no cell rather than
    // a wrong index.
    if (hostKind == 2)
        return cells.empty() ? std::vector<int>{} : std::vector<int>{0};
    // The 0 leaves out cells showing the main stream; alarm-flagged cells are included.
    return CellsShowingChannel(cells, vehicle, channel, 0, false);
}

// With switches 0x21, a current timer of (0, 10) and a close time of 30, the result is (0, 30)
// with a restart: a disabled timer stays disabled. With 0x01 it is (0, 0) without one.
CloseTimerChange CloseTimerForShownCell(int switches, int closeSeconds, CloseTimer current)
{
    if (!(switches & kLinkageAutoClose))
        return {{0, 0}, false};
    CloseTimer timer = current;
    if (timer.seconds != closeSeconds)
        timer.seconds = closeSeconds;
    return {timer, true};
}

// A new cell has no earlier state to keep, so 0x21 with 30 seconds gives (1, 30), enabled at once.
CloseTimer CloseTimerForNewCell(int switches, int closeSeconds)
{
    return (switches & kLinkageAutoClose) ? CloseTimer{1, closeSeconds} : CloseTimer{0, 0};
}

} // namespace view_grid
