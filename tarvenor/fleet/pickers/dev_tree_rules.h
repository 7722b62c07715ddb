#pragma once
// What the vehicle tree dialogs decide, apart from their windows: the result
// of the list dialog's OK and double click by the kind of the selected item,
// the tree dialog's selection notice, and when a picked vehicle moves the
// selection.
namespace dev_tree_rules {

enum class ItemKind { None, Root, Group, Vehicle, Channel, Other };

struct ListOptions {
    bool checkMode = true;
    bool withChannels = true;
    bool withVehicles = true;
};

// The selected item as the list dialog reads it.
struct Selection {
    ItemKind kind = ItemKind::None;
    int groupId = -1;   // group items
    int vehicleId = -1; // vehicle and channel items (the channel's vehicle)
    int channel = -1;   // channel items
};

struct ListResult {
    int id = 0;
    int channel = -1;
};

// OK outside check mode: the result after OK from `current`. A group picker
// (no vehicles) answers the group id, -1 for the root or no item; a vehicle
// picker keeps the result for those.
ListResult ResultOnOk(const ListOptions& options, const Selection& selection, const ListResult& current);

// A double click outside check mode on a vehicle or channel item, or any
// item of a group picker, acts as OK.
bool DoubleClickIsOk(const ListOptions& options, ItemKind kind);

// The tree dialog's notice for a selection: the vehicle id of a vehicle item
// with a vehicle, else -1.
int SelectionNotice(ItemKind kind, int vehicleId);

// A picked vehicle's item is selected unless it is the selected item or
// that item's parent.
bool PickMovesSelection(const void* found, const void* selected, const void* selectedParent);

} // namespace dev_tree_rules
