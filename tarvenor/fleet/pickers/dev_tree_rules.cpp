// Results of the vehicle tree dialogs by the kind of the selected item.
#include "tarvenor/fleet/pickers/dev_tree_rules.h"

namespace dev_tree_rules {

ListResult ResultOnOk(const ListOptions& options, const Selection& selection, const ListResult& current)
{
    // Starting from the current result lets a branch that sets nothing keep the earlier answer.
    ListResult result = current;
    switch (selection.kind) {
    case ItemKind::None:
    case ItemKind::Root:
    case ItemKind::Group:
        if (!options.withVehicles)
            result.id = selection.kind == ItemKind::Group ? selection.groupId : -1;
        break;
    case ItemKind::Channel:
        result.id = selection.vehicleId;
        result.channel = selection.channel;
        break;
    case ItemKind::Vehicle:
        result.id = selection.vehicleId;
        // Drops the channel of an earlier choice: id 7 with channel 2, followed by vehicle 8,
        // gives 8 and -1.
        result.channel = -1;
        break;
    case ItemKind::Other:
        break;
    }
    return result;
}

bool DoubleClickIsOk(const ListOptions& options, ItemKind kind)
{
    if (options.checkMode)
        return false;
    // In a group picker the last test holds for every kind, None and Other included.
    return kind == ItemKind::Vehicle || kind == ItemKind::Channel || !options.withVehicles;
}

int SelectionNotice(ItemKind kind, int vehicleId)
{
    return kind == ItemKind::Vehicle && vehicleId > 0 ? vehicleId : -1;
}

bool PickMovesSelection(const void* found, const void* selected, const void* selectedParent)
{
    // The parent test keeps a selected channel selected when its own vehicle is picked. The
    // pointers are only compared, never read.
    return found && found != selected && found != selectedParent;
}

} // namespace dev_tree_rules
