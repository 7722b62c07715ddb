#pragma once
// One custom vehicle list of the device tree as plain data: its members in
// the order they were added, the tree items that show it (stored, never
// followed), its name, maximum, enabled and saved switches, and the rules
// that decide what an addition, a removal or a rebuild does to it.
// CTreeItemIndex (tree_item_index.h) applies them to the tree.
#include <functional>
#include <map>
#include <string>
#include <vector>

struct CTreeItemNode;
using HTREEITEM = CTreeItemNode*;

namespace devtree {

class CTreeItemList {
public:
    using VehicleExists = std::function<bool(int vehicleId)>;

    // members: vehicle id -> its item under the head (null while not shown).
    std::map<int, HTREEITEM> members;
    // Vehicle ids, oldest first.
    std::vector<int> order;
    HTREEITEM head = nullptr;
    int maxCount = 0; // 0: no maximum
    std::wstring name;
    bool enabled = true;
    bool saved = false;

    bool IsMember(int vehicleId) const { return members.count(vehicleId) != 0; }
    int MemberCount() const { return static_cast<int>(members.size()); }
    // The newest member is this vehicle: adding it again changes nothing.
    bool IsNewest(int vehicleId) const { return !order.empty() && order.back() == vehicleId; }
    // The vehicle has a place in the order (an addition moves it to the newest).
    bool IsInOrder(int vehicleId) const;
    // The member an addition removes first to stay within the maximum: the
    // oldest, when the list is full and that vehicle still exists; else 0.
    int MemberToEvict(const VehicleExists& exists) const;

    // Enters the vehicle with its item; a shown member also goes to the
    // newest place of the order.
    void Enter(int vehicleId, HTREEITEM item, bool shown);
    // Takes the vehicle out (its first place in the order and the member);
    // item := its item (or null). False when it is not a member.
    bool Take(int vehicleId, HTREEITEM& item);
    // The rebuild walk: ids missing from the members leave the order, members
    // whose vehicle is gone leave both. Returns the remaining order.
    std::vector<int> Prune(const VehicleExists& exists);
    // Every item becomes null; the members stay.
    void ForgetItems();
    // Is this item the head or one of the member items.
    bool HoldsItem(HTREEITEM item) const;
};

} // namespace devtree
