// The order of a device-tree level.
#include "tarvenor/fleet/tree/tree_compare.h"

#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/live_registry.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "tarvenor/fleet/tree/tree_labels.h"

#include <cwchar>

namespace devtree {
namespace tree_compare_detail {

// The kind query of the model stands in for reading the object's class name.
bool IsVehicleData(LPARAM data) { return data != 0 && deskbase::IsLive(data, deskbase::ObjKind::Vehicle); }
bool IsGroupData(LPARAM data) { return data != 0 && deskbase::IsLive(data, deskbase::ObjKind::Group); }

// The C standard promises only the sign of wcscmp's result, so an answer of 32 becomes 1 here.
int Sign(int value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); }

// Both CompareTreeItems and CompareTreeSortKeys end here for two vehicles, which keeps their
// orders the same.
int CompareVehicles(bool onlineA, int typeA, const std::wstring& labelA, bool onlineB, int typeB,
                    const std::wstring& labelB)
{
    if (onlineA != onlineB)
        return onlineA ? -1 : 1;
    // Compared rather than subtracted, so types far apart cannot overflow an int.
    if (typeA != typeB)
        return typeA > typeB ? 1 : -1;
    return Sign(std::wcscmp(labelA.c_str(), labelB.c_str()));
}

} // namespace tree_compare_detail
using namespace tree_compare_detail;

int CompareTreeItems(LPARAM a, LPARAM b, LPARAM /*sortParam*/)
{
    const bool vehicleA = IsVehicleData(a);
    const bool vehicleB = IsVehicleData(b);
    if (vehicleA != vehicleB)
        return vehicleA ? 1 : -1;
    if (vehicleA) {
        return CompareVehicles(COMMONVEHICLE_GetDevInt(a, VEHI_INT_ONLINE) != 0,
                               COMMONVEHICLE_GetDevInt(a, VEHI_INT_DEV_TYPE), VehicleLabel(a),
                               COMMONVEHICLE_GetDevInt(b, VEHI_INT_ONLINE) != 0,
                               COMMONVEHICLE_GetDevInt(b, VEHI_INT_DEV_TYPE), VehicleLabel(b));
    }
    // Vehicles are already dealt with, so what is no group here belongs after the groups. For a
    // group and a channel index 5, this test passes and the next answers -1, group first.
    if (!IsGroupData(a))
        return 1;
    if (!IsGroupData(b))
        return -1;
    return Sign(std::wcscmp(GroupName(a).c_str(), GroupName(b).c_str()));
}

// The key is a snapshot: a vehicle going online afterwards does not move until a new key is made.
// Data of neither kind keeps the default Other and an empty text.
TreeSortKey MakeTreeSortKey(LPARAM data)
{
    TreeSortKey key;
    if (IsVehicleData(data)) {
        key.kind = TreeSortKey::Vehicle;
        key.online = COMMONVEHICLE_GetDevInt(data, VEHI_INT_ONLINE) != 0;
        key.devType = COMMONVEHICLE_GetDevInt(data, VEHI_INT_DEV_TYPE);
        key.text = VehicleLabel(data);
    } else if (IsGroupData(data)) {
        key.kind = TreeSortKey::Group;
        key.text = GroupName(data);
    }
    return key;
}

int CompareTreeSortKeys(const TreeSortKey& a, const TreeSortKey& b)
{
    // The enum values are the order of the level, Group 0, Other 1, Vehicle 2, so renumbering them
    // would reorder the tree.
    if (a.kind != b.kind)
        return a.kind < b.kind ? -1 : 1;
    switch (a.kind) {
    case TreeSortKey::Vehicle:
        return CompareVehicles(a.online, a.devType, a.text, b.online, b.devType, b.text);
    case TreeSortKey::Group:
        return Sign(std::wcscmp(a.text.c_str(), b.text.c_str()));
    default:
        // Two items of neither kind are equal, so a stable sort leaves channels in their existing
        // order.
        return 0;
    }
}

} // namespace devtree
