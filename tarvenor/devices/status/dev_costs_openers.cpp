// The device pane's cost statistics through the real-time bottom bar.
#include "tarvenor/devices/status/dev_costs_openers.h"

#include "controls/base/language.h"
#include "libdeskbase/model/common_array.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "tarvenor/fleet/tree/tree_item_index.h"
#include "tarvenor/fleet/tree/tree_item_list.h"

namespace dev_costs_open {

namespace {

// These three are passed unchanged to the library queries for kinds 1 and 2; kinds 3 and 4 look
// vehicles up by id without them.
constexpr int kCostsOnline = 17;
constexpr int kCostsDevType = 273;
constexpr int kCostsArrears = 273;
constexpr int kCostsNoPage = -1;

// Takes over an array the library allocated: the handles are copied out and the array is released
// even when the count is 0. The caller must not use the pointer afterwards.
std::vector<long> CostsTakeArray(long* items, int count)
{
    std::vector<long> out;
    if (items && count > 0)
        out.assign(items, items + count);
    if (items)
        LIBCOMMON_Release(items);
    return out;
}

} // namespace

// Kind 1 is all vehicles, 2 a group, 3 a single vehicle and 4 a list of the tree index. Ids that
// are not found are left out, so the result may be empty. Kind 3 sets no caption, and an unknown
// kind returns an empty target.
TargetVehicles VehiclesOfTarget(int kind, int id)
{
    TargetVehicles target;
    long* items = nullptr;
    int count = 0;
    switch (kind) {
    case 1:
        COMMONMGRVEHI_GetAllDevMap(&items, count, kCostsOnline, kCostsDevType, kCostsArrears);
        target.vehicles = CostsTakeArray(items, count);
        target.caption = CLanguage::GetInstance()->GetString(11003);
        break;
    case 2:
        COMMONMGRVEHI_GetGroupDev(id, &items, count, kCostsOnline, kCostsDevType, kCostsArrears);
        target.vehicles = CostsTakeArray(items, count);
        if (const long group = COMMONMGRVEHI_FindDvsGroupByID(id))
            target.caption = COMMONGROUP_GetGroupName(group);
        break;
    case 3:
        if (const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(id))
            target.vehicles.push_back(vehicle);
        break;
    case 4: {
        CTreeItemIndex* index = CStaticObject<CTreeItemIndex>::GetInstance();
        for (int vehicleId : index->MemberIds(id))
            if (const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(vehicleId))
                target.vehicles.push_back(vehicle);
        if (const devtree::CTreeItemList* list = index->Find(id))
            target.caption = list->name;
        break;
    }
    default: break;
    }
    return target;
}

// The result tells whether the window name belongs here, not whether anything was shown: too few
// values or an empty callback still return true. The values are kind and id, so {3, 42} looks up
// vehicle 42 and passes it to show with an empty caption.
bool RequestWindow(const ShowStatistics& show, const std::string& window, const std::vector<long>& values)
{
    if (window != "CostStatistics")
        return false;
    if (values.size() < 2 || !show)
        return true;
    const TargetVehicles target = VehiclesOfTarget(static_cast<int>(values[0]), static_cast<int>(values[1]));
    show(kCostsNoPage, target.vehicles, target.caption);
    return true;
}

} // namespace dev_costs_open
