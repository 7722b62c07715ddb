#pragma once
// Which cells a view page's channel operations touch: closing a channel
// (all cells, or only alarm-flagged ones), a vehicle's cells, stopping all,
// re-opening the focus cell or every shown idle cell, the auto-close
// restart, the vehicle titles, and the auto-close of alarm-linked video.
#include "tarvenor/video/grid/cell_snapshot.h"
#include "tarvenor/video/grid/grid_state.h"

#include <string>
#include <vector>

namespace view_grid {

// Active cells showing the live channel; flaggedOnly: only those alarm-linked
// video opened (switch 0x01).
std::vector<int> CellsShowingChannel(const CellSnapshots& cells, int vehicle, int channel, int mainStreamFlag,
                                     bool flaggedOnly);
// Active cells whose live channel belongs to the vehicle.
std::vector<int> VehicleCells(const CellSnapshots& cells, int vehicle);
std::vector<int> ActiveCells(const CellSnapshots& cells);
// Shown idle cells with an assigned channel (the open-all command).
std::vector<int> CellsToReopen(const CViewGridState& state, const CellSnapshots& cells);

struct ReopenFocus {
    enum class Kind { Nothing, AlreadyShown, Reopen };
    Kind kind = Kind::Nothing;
    int cellNumber = 0; // AlreadyShown: 1-based number of the cell showing it (message 16047)
};
// The "Start" button: an idle focus cell with an assigned channel re-opens
// it, unless the preview pane's current page (currentPage, often this page's
// own cells) shows that channel already.
ReopenFocus DecideReopenFocus(const CViewGridState& state, const CellSnapshots& cells,
                              const CellSnapshots& currentPage);
inline constexpr int kChannelShownText = 16047;

// Cells among the first 16 that are active and not polling.
std::vector<int> AutoCloseRestartCells(const CellSnapshots& cells);

// "%s - %s " (vehicle name, channel name; the trailing blank is kept), and
// the cells that take it: cell 0 on the record playback page (host kind 2),
// elsewhere the active cells showing (vehicle, channel) on the sub-stream.
std::wstring VehicleChannelTitle(const std::wstring& vehicleName, const std::wstring& channelName);
std::vector<int> TitleCells(int hostKind, const CellSnapshots& cells, int vehicle, int channel);

// The linkage item's switches.
inline constexpr int kLinkageOpenVideo = 0x01;
inline constexpr int kLinkageAutoClose = 0x20;

struct CloseTimer {
    int enabled = 0;
    int seconds = 0;
    bool operator==(const CloseTimer&) const = default;
};
struct CloseTimerChange {
    CloseTimer timer;
    bool restart = false; // the live player's auto-close countdown restarts
    bool operator==(const CloseTimerChange&) const = default;
};
// A cell that already shows the alarm's channel: with switch 0x20 its
// seconds become the close time (enabled state kept) and the countdown
// restarts; without it, auto-close is switched off.
CloseTimerChange CloseTimerForShownCell(int switches, int closeSeconds, CloseTimer current);
// A cell newly opened for the alarm: (1, close time) with 0x20, else (0, 0).
CloseTimer CloseTimerForNewCell(int switches, int closeSeconds);

} // namespace view_grid
