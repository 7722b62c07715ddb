#pragma once
// The drop-down menus of a view page's toolbar: their items, which are
// greyed or ticked, and what the aspect, play-priority and channel-group
// commands decide.
#include "tarvenor/video/grid/cell_snapshot.h"
#include "tarvenor/video/grid/grid_state.h"

#include <optional>
#include <vector>

namespace view_grid {

enum GridCommand : int {
    kCmdAspectFill = 32910,
    kCmdAspect4x3 = 32912,
    kCmdAspect16x9 = 32911,
    kCmdPriorityRealTime = 32913,
    kCmdPriorityFluency = 32914,
    kCmdCapture = 32820,
    kCmdRemoteSnapshot = 32798,
    kCmdOpenFocus = 32936,
    kCmdOpenFocusAlt = 32004,
    kCmdOpenAll = 32933,
    kCmdPollingWindow = 32943,
    kCmdStopFocus = 32935,
    kCmdStopFocusAlt = 32005,
    kCmdStopAll = 32934,
    kCmdStopForgetFocus = 32842,
    kCmdStopForgetAll = 32843,
    kCmdGroupFirst = 60100,
    kCmdGroupLast = 60300,
};

struct MenuItem {
    int command;    // 0: a separator
    int textId;
    bool enabled = true;
    bool checked = false;
    bool operator==(const MenuItem&) const = default;
};
using Menu = std::vector<MenuItem>;

// What the menus need of the page besides its cells.
struct MenuContext {
    int edition = 0;
    bool snapshotPrivilege = false; // 625
    int aspect = 0;                 // setting 25
    int playPriority = 0;           // setting 24
};

Menu CaptureMenu(const CViewGridState& state, const CellSnapshots& cells, const MenuContext& context);
Menu OpenMenu(const CViewGridState& state, const CellSnapshots& cells, const MenuContext& context);
Menu StopMenu(const CViewGridState& state, const CellSnapshots& cells);
Menu AspectMenu(const MenuContext& context);
Menu PlayPriorityMenu(const MenuContext& context);

// Setting 25 of an aspect command, setting 24 of a play-priority command.
std::optional<int> AspectOfCommand(int command);
std::optional<int> PlayPriorityOfCommand(int command);

// A channel-group command: the group index, or nothing outside 60100 .. 60300.
std::optional<int> GroupIndexOfCommand(int command);

enum class GroupAction {
    StopEverywhere, // some page shows the group: every page stops it
    OpenInCell,     // the current page opens it in the free cell
    NoFreeCell,     // message text 66020
};
GroupAction DecideGroupToggle(bool anyPageShowsGroup, int freeCell);
inline constexpr int kNoFreeCellText = 66020;

} // namespace view_grid
