#pragma once
// What the model's change list (COMMONMGRVEHI_GetChangeInfo) asks of a device
// tree that is already built, read from the model on any thread: the change
// records in order with the state each needs (a vehicle's label, icon,
// group and channels; whether the group or vehicle is still there), every
// group's name, parent and counter label, and the root's counter label. The
// window applies them to its tree (tree_change_apply.h).
#include "libdeskbase/model/managers/change_recorder.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace devtree {

// The change bits of a record (the model's, and the count change the tree
// adds for a group whose vehicles changed).
constexpr uint32_t kChangeGroup = 0x1;
constexpr uint32_t kChangeVehicle = 0x2;
constexpr uint32_t kChangeDeleted = 0x10;
constexpr uint32_t kChangeAdded = 0x20;
constexpr uint32_t kChangeName = 0x40;
constexpr uint32_t kChangeChannels = 0x80;
constexpr uint32_t kChangeMoved = 0x100;
constexpr uint32_t kChangeCounts = 0x200;

struct TreeGroupState {
    long handle = 0;
    int parentId = 0;
    std::wstring name;
    std::wstring countLabel; // "%s(%d/%d)"
};

struct TreeVehicleState {
    long handle = 0;
    int groupId = 0;
    std::wstring label;
    int16_t icon = 0;
    std::vector<std::wstring> channelNames;
    std::vector<int16_t> channelIcons;
};

struct TreeChange {
    uint32_t flags = 0;
    int32_t id = 0;
    bool exists = false;      // the group or vehicle is in the model
    TreeVehicleState vehicle; // for a vehicle that exists
};

struct TreeChangeSet {
    std::vector<TreeChange> changes;
    std::map<int, TreeGroupState> groups; // every group of the model by id
    std::map<long, int> groupIds;         // group handle -> id
    std::wstring rootLabel;
};

// False when stopped early (the set is then incomplete).
bool PrepareTreeChanges(const _tagChangeInfo_S* records, int count, const std::wstring& rootText,
                        TreeChangeSet& out, const std::atomic<int32_t>* stop = nullptr);

} // namespace devtree
