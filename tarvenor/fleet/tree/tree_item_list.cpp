// One custom vehicle list as plain data.
#include "tarvenor/fleet/tree/tree_item_list.h"

#include <algorithm>

namespace devtree {

// A linear search of the order, not of the members: a vehicle entered as not shown is a member and
// still gives false here.
bool CTreeItemList::IsInOrder(int vehicleId) const
{
    return std::find(order.begin(), order.end(), vehicleId) != order.end();
}

// Fullness is judged by the member count, while the candidate comes from the order, so a list
// whose members all lack a place has nothing to evict. With a maximum of 3 and members 4, 8 and 9
// added in that order, the answer is 4, or 0 once vehicle 4 has left the model.
int CTreeItemList::MemberToEvict(const VehicleExists& exists) const
{
    if (maxCount <= 0 || MemberCount() < maxCount || order.empty())
        return 0;
    return exists(order.front()) ? order.front() : 0;
}

// Does not look for an earlier place: a vehicle already in the order gets a second one, and Take
// removes one place per call.
void CTreeItemList::Enter(int vehicleId, HTREEITEM item, bool shown)
{
    if (shown)
        order.push_back(vehicleId);
    members[vehicleId] = item;
}

bool CTreeItemList::Take(int vehicleId, HTREEITEM& item)
{
    item = nullptr;
    const auto member = members.find(vehicleId);
    if (member == members.end())
        return false;
    const auto place = std::find(order.begin(), order.end(), vehicleId);
    if (place != order.end())
        order.erase(place);
    // The item is read before the erase, which invalidates the iterator.
    item = member->second;
    members.erase(member);
    return true;
}

std::vector<int> CTreeItemList::Prune(const VehicleExists& exists)
{
    std::vector<int> kept;
    kept.reserve(order.size());
    for (int id : order) {
        // This also drops a repeated id whose vehicle is gone, because its first occurrence has
        // already erased the member.
        if (!members.count(id))
            continue;
        if (!exists(id)) {
            members.erase(id);
            continue;
        }
        kept.push_back(id);
    }
    order = kept;
    return kept;
}

void CTreeItemList::ForgetItems()
{
    head = nullptr;
    for (auto& member : members)
        member.second = nullptr;
}

bool CTreeItemList::HoldsItem(HTREEITEM item) const
{
    // Members that are not shown hold null, so a null item would otherwise match one of them.
    if (!item)
        return false;
    if (item == head)
        return true;
    for (const auto& member : members)
        if (member.second == item)
            return true;
    return false;
}

} // namespace devtree
