// The drop-down menus of a view page's toolbar.
#include "tarvenor/video/grid/grid_menus.h"

namespace view_grid {

namespace {

// Builds the toolbar menus from the page state and a snapshot of its cells, and translates chosen
// commands back into setting values or a group index. The builders only read their arguments, so a
// menu reflects the moment it was built and has to be built again after cells change. Items about
// the focus cell go through GridMenuFocusCell, which gives null when the snapshots don't reach the
// focus index; those items are then greyed.
const CellSnapshot* GridMenuFocusCell(const CViewGridState& state, const CellSnapshots& cells)
{
    const int focus = state.Focus();
    return focus >= 0 && focus < static_cast<int>(cells.size()) ? &cells[static_cast<size_t>(focus)] : nullptr;
}

bool GridMenuFocusActive(const CViewGridState& state, const CellSnapshots& cells)
{
    const CellSnapshot* cell = GridMenuFocusCell(state, cells);
    return cell && cell->IsActive();
}

// A cell that isn't playing still qualifies if it has an assignment or a vehicle, so the remote
// snapshot can be enabled while the local capture is greyed.
bool GridMenuFocusHasChannel(const CViewGridState& state, const CellSnapshots& cells)
{
    const CellSnapshot* cell = GridMenuFocusCell(state, cells);
    return cell && (cell->hasAssigned || cell->vehicleId != 0);
}

} // namespace

Menu CaptureMenu(const CViewGridState& state, const CellSnapshots& cells, const MenuContext& context)
{
    Menu menu{{kCmdCapture, 10016, GridMenuFocusActive(state, cells)}};
    if (context.snapshotPrivilege)
        menu.push_back({kCmdRemoteSnapshot, 33031, GridMenuFocusHasChannel(state, cells)});
    return menu;
}

Menu OpenMenu(const CViewGridState& state, const CellSnapshots& cells, const MenuContext& context)
{
    const CellSnapshot* focus = GridMenuFocusCell(state, cells);
    const bool focusReopens = focus && !focus->IsActive() && focus->hasAssigned;
    bool anyReopens = false;
    // Only cells the layout shows count here: an idle assigned cell on another page doesn't enable
    // the item. StopMenu differs and looks at the whole pool, hidden cells included.
    for (size_t i = 0; i < cells.size(); ++i)
        if (state.IsCellShown(static_cast<int>(i)) && !cells[i].IsActive() && cells[i].hasAssigned)
            anyReopens = true;
    Menu menu{{kCmdOpenFocus, 33104, focusReopens}, {kCmdOpenAll, 33106, anyReopens}};
    // The separator is added together with the item below it, so edition 3 doesn't end on a bare
    // line.
    if (context.edition != 3) {
        menu.push_back({0, 0});
        menu.push_back({kCmdPollingWindow, 66021});
    }
    return menu;
}

Menu StopMenu(const CViewGridState& state, const CellSnapshots& cells)
{
    bool anyActive = false;
    for (const CellSnapshot& cell : cells)
        anyActive = anyActive || cell.IsActive();
    // The two forget items keep the default enabled state, even when no cell is active.
    return {{kCmdStopFocus, 33105, GridMenuFocusActive(state, cells)},
            {kCmdStopAll, 33107, anyActive},
            {0, 0},
            {kCmdStopForgetFocus, 33108},
            {kCmdStopForgetAll, 33109}};
}

Menu AspectMenu(const MenuContext& context)
{
    return {{kCmdAspectFill, 39503, true, context.aspect == 0},
            {kCmdAspect4x3, 39504, true, context.aspect == 1},
            {kCmdAspect16x9, 39505, true, context.aspect == 2}};
}

Menu PlayPriorityMenu(const MenuContext& context)
{
    // In edition 3 this is the sole item, and it stays unticked if the stored priority is 1.
    Menu menu{{kCmdPriorityRealTime, 39501, true, context.playPriority == 0}};
    if (context.edition != 3)
        menu.push_back({kCmdPriorityFluency, 39502, true, context.playPriority == 1});
    return menu;
}

// The ids don't follow the order of the setting values: 32911 is 2 and 32912 is 1, so subtracting
// the first id would swap the two ratios.
std::optional<int> AspectOfCommand(int command)
{
    switch (command) {
    case kCmdAspectFill: return 0;
    case kCmdAspect4x3: return 1;
    case kCmdAspect16x9: return 2;
    default: return std::nullopt;
    }
}

std::optional<int> PlayPriorityOfCommand(int command)
{
    switch (command) {
    case kCmdPriorityRealTime: return 0;
    case kCmdPriorityFluency: return 1;
    default: return std::nullopt;
    }
}

std::optional<int> GroupIndexOfCommand(int command)
{
    // Both ends belong to the range: 60100 gives index 0 and 60300 gives 200.
    if (command < kCmdGroupFirst || command > kCmdGroupLast)
        return std::nullopt;
    return command - kCmdGroupFirst;
}

// A group already shown on some page is stopped even if a cell is free. Cell 0 is a valid free
// cell; a negative value means there is none.
GroupAction DecideGroupToggle(bool anyPageShowsGroup, int freeCell)
{
    if (anyPageShowsGroup)
        return GroupAction::StopEverywhere;
    return freeCell >= 0 ? GroupAction::OpenInCell : GroupAction::NoFreeCell;
}

} // namespace view_grid
