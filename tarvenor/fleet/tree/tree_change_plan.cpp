// The state the change records of the model need, read on the loader's thread.
#include "tarvenor/fleet/tree/tree_change_plan.h"

#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_dev_img.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "tarvenor/fleet/tree/model_array.h"
#include "tarvenor/fleet/tree/tree_labels.h"
#include "tarvenor/fleet/tree/tree_links.h"

namespace devtree {

// Copies out of the model the names, labels, icons and ids that the tree update works from. The
// groups are read first, because a group record's exists flag is looked up among them, then the
// root label, then one TreeChange per record in the given order. The stop flag is polled before
// each group and each record.
bool PrepareTreeChanges(const _tagChangeInfo_S* records, int count, const std::wstring& rootText,
                        TreeChangeSet& out, const std::atomic<int32_t>* stop)
{
    auto stopped = [stop] { return stop && stop->load() != 0; };
    out = TreeChangeSet();
    ModelArray<long> groups;
    COMMONMGRVEHI_GetGroup(&groups.data, groups.count);
    for (long handle : groups) {
        if (stopped())
            return false;
        const _tagGPSDEVGroup* info = COMMONGROUP_GetGroupInfo(handle);
        // A handle without info gets no entry in either map, so later lookups treat the group as
        // gone.
        if (!info)
            continue;
        TreeGroupState& group = out.groups[info->nID];
        group.handle = handle;
        group.parentId = info->nParentID;
        group.name = GroupName(handle);
        group.countLabel = GroupCountLabel(handle);
        out.groupIds[handle] = info->nID;
    }
    out.rootLabel = RootCountLabel(rootText);

    // A negative count cast to size_t would ask for a huge reservation, so null records or a count
    // below 1 reserve nothing.
    out.changes.reserve(records && count > 0 ? static_cast<size_t>(count) : 0);
    for (int i = 0; records && i < count; ++i) {
        if (stopped())
            return false;
        TreeChange change;
        change.flags = records[i].uiFlags;
        change.id = records[i].nID;
        if (change.flags & kChangeGroup)
            change.exists = out.groups.count(change.id) != 0;
        if (change.flags & kChangeVehicle) {
            const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(change.id);
            // When a record has both bits, the vehicle's answer replaces the group's.
            change.exists = vehicle != 0;
            // A missing vehicle leaves the state empty, but the record is still stored, since a
            // deletion needs only its id and flags.
            if (vehicle) {
                TreeVehicleState& state = change.vehicle;
                state.handle = vehicle;
                state.groupId = COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_GROUP_ID);
                state.label = VehicleLabel(vehicle);
                state.icon = static_cast<int16_t>(COMMONDEVIMG_GetDevIcon(vehicle));
                const int channels = COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_CHN_COUNT);
                // Both vectors grow together, so one index serves a channel's name and its icon.
                for (int channel = 0; channel < channels; ++channel) {
                    state.channelNames.push_back(ChannelLabel(vehicle, channel));
                    state.channelIcons.push_back(static_cast<int16_t>(ChannelIcon(vehicle, channel)));
                }
            }
        }
        out.changes.push_back(std::move(change));
    }
    return true;
}

} // namespace devtree
