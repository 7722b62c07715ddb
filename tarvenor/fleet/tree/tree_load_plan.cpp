// The items of a whole device tree, read from the model.
#include "tarvenor/fleet/tree/tree_load_plan.h"

#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_dev_img.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "libdeskbase/settings/app_info.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/svr_ver.h"
#include "tarvenor/fleet/tree/model_array.h"
#include "tarvenor/fleet/tree/tree_compare.h"
#include "tarvenor/fleet/tree/tree_group_rule.h"
#include "tarvenor/fleet/tree/tree_item_kind.h"
#include "tarvenor/fleet/tree/tree_labels.h"
#include "tarvenor/fleet/tree/tree_links.h"
#include "tarvenor/shell/services/edition_hooks.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

namespace devtree {

namespace tree_load_plan_detail {

// Online vehicles and offline ones alike.
constexpr int kOnlineAndOffline = 17;

struct GroupEntry {
    long handle = 0;
    int id = 0;
    std::wstring name;
};

// A tree item with group children: its group children (sorted by name when
// emitted) and the group keys whose vehicles hang under it.
struct PlanNode {
    // Stays -1 until the group is emitted. On the first node it also stands for a build without a
    // root, whose top items then have no parent.
    int32_t item = -1;
    std::vector<size_t> children; // indices into the node list
    // A group with its own item starts with its own id here; ids of sub-groups that get no item of
    // their own are added, so that their vehicles show under this one.
    std::vector<int> vehicleKeys;
    GroupEntry group;
};

} // namespace tree_load_plan_detail
using namespace tree_load_plan_detail;

TreeLoadOptions TreeLoadOptions::ForSession(const std::wstring& rootText)
{
    TreeLoadOptions options;
    options.rootText = rootText;
    // The Qorb edition loads its groups from the top key -1.
    options.topKey = CVersionForQorb::GetInstance()->IsQorbEdition() ? -1 : 0;
    options.serverIsV6 = CStaticObject<CSvrVer>::GetInstance()->IsSvrVerV6();
    options.loginUser = CStaticObject<CMgrAppInfo>::GetInstance()->GetLoginUsr();
    options.expandGroups = CStaticObject<CConfigPelquinINI>::GetInstance()->ReadIniInt(INI_ID_EXTEND_TREE) != 0;
    return options;
}

CTreeLoadBuilder::CTreeLoadBuilder(TreeLoadOptions options, Sink sink, const std::atomic<int32_t>* stop,
                                   std::function<void()> onStep)
    : m_options(std::move(options)), m_sink(std::move(sink)), m_stop(stop), m_onStep(std::move(onStep))
{
}

// Without a stop flag the build runs to its end. The flag is polled between steps, so a stop takes
// effect at the next check and not inside a model call.
bool CTreeLoadBuilder::Stopped() const
{
    return m_stop && m_stop->load() != 0;
}

// The index counts over the whole build, not within the portion, so a parent index stays right
// after the parent has been handed to the sink. If portions held 200 items, the 201st would get
// index 200 and open the second portion.
int32_t CTreeLoadBuilder::Emit(TreeLoadItem&& item)
{
    const auto index = static_cast<int32_t>(m_made++);
    m_portion.push_back(std::move(item));
    if (m_portion.size() >= m_portionSize)
        Flush();
    return index;
}

void CTreeLoadBuilder::Flush()
{
    if (m_portion.empty())
        return;
    // Swapped into a local so that m_portion is already empty when the sink takes ownership of the
    // items.
    std::vector<TreeLoadItem> portion;
    portion.swap(m_portion);
    m_portion.reserve(m_portionSize);
    if (m_sink)
        m_sink(std::move(portion));
}

// Works in three passes: the groups are arranged into nodes, then group items are emitted parents
// first, then vehicles with their channels. False means that it was stopped; the items made up to
// then have still been delivered, so the receiver has to deal with a partial tree.
bool CTreeLoadBuilder::Build()
{
    m_portion.reserve(m_portionSize);
    const bool expandGroups = m_options.expandGroups;

    int32_t rootIndex = -1;
    if (m_options.withRoot) {
        TreeLoadItem root;
        root.text = m_options.countLabels ? RootCountLabel(m_options.rootText) : m_options.rootText;
        root.image = kRootImage;
        root.kind = TreeItemKind::Root;
        root.expand = m_options.expandRoot || expandGroups;
        rootIndex = Emit(std::move(root));
    }

    // Every group of the model, by parent id, in the order the model lists them.
    ModelArray<long> groups;
    COMMONMGRVEHI_GetGroup(&groups.data, groups.count);
    std::map<int, std::vector<GroupEntry>> byParent;
    for (long handle : groups) {
        const _tagGPSDEVGroup* info = COMMONGROUP_GetGroupInfo(handle);
        // A group without a record is left out, and its sub-groups with it, since the walk reaches
        // them through its id.
        if (!info)
            continue;
        byParent[info->nParentID].push_back({handle, info->nID, GroupName(handle)});
    }

    // Which item each group's sub-groups and vehicles hang under.
    std::vector<PlanNode> nodes(1);
    nodes[0].item = rootIndex;
    nodes[0].vehicleKeys.push_back(m_options.topKey);
    // Holds the top key from the start, so a group carrying that id is not entered below itself.
    // With groups 5 and 6 naming each other as parent under a walked group, the second meeting
    // fails the insert and the walk ends.
    std::set<int> visited{m_options.topKey}; // a group listed as its own ancestor is walked once
    struct Pending {
        int key;
        size_t node;
    };
    // An explicit stack instead of recursion, so deep nesting costs no call stack. The last entry
    // is taken first; group items do not depend on that order across parents, as each level is
    // sorted later.
    std::vector<Pending> walk{{m_options.topKey, 0}};
    while (!walk.empty() && !Stopped()) {
        const Pending at = walk.back();
        walk.pop_back();
        const auto children = byParent.find(at.key);
        if (children == byParent.end())
            continue;
        for (const GroupEntry& group : children->second) {
            if (!visited.insert(group.id).second)
                continue;
            size_t under = at.node;
            // The parent's key decides, not the group itself. If key 0 gives no items, group 7
            // below it adds its id to the first node's vehicle keys, and its sub-group 9, judged
            // by key 7, may still become an item directly under the root.
            if (GroupGetsOwnItem(at.key, m_options.serverIsV6, m_options.loginUser)) {
                PlanNode node;
                node.group = group;
                node.vehicleKeys.push_back(group.id);
                nodes.push_back(std::move(node));
                under = nodes.size() - 1;
                // nodes is indexed afresh here because the push_back may have moved its elements;
                // a reference taken before it would dangle. That is also why children and the
                // stack hold indices.
                nodes[at.node].children.push_back(under);
            } else {
                nodes[at.node].vehicleKeys.push_back(group.id);
            }
            // Pushed in both cases, so the sub-groups of a group without an item are walked too
            // and hang under the nearest ancestor that has one.
            walk.push_back({group.id, under});
        }
    }

    // Group items, parents first, each level by name.
    std::vector<size_t> order{0};
    // The list grows while it is walked, which visits the nodes level by level. A node's item
    // index is thus set before its children read it as their parent.
    for (size_t i = 0; i < order.size() && !Stopped(); ++i) {
        PlanNode& parent = nodes[order[i]];
        // Names compare by character code, so "Z" comes before "a". Being stable, the sort leaves
        // groups of equal name in the order of the model.
        std::stable_sort(parent.children.begin(), parent.children.end(), [&nodes](size_t a, size_t b) {
            return std::wcscmp(nodes[a].group.name.c_str(), nodes[b].group.name.c_str()) < 0;
        });
        for (size_t child : parent.children) {
            PlanNode& node = nodes[child];
            TreeLoadItem item;
            item.text = m_options.countLabels ? GroupCountLabel(node.group.handle) : node.group.name;
            item.data = node.group.handle;
            item.parent = parent.item;
            item.id = node.group.id;
            item.image = kGroupImage;
            item.kind = TreeItemKind::Group;
            item.expand = expandGroups;
            node.item = Emit(std::move(item));
            order.push_back(child);
        }
    }

    // The vehicles of every item, after its groups, in the order of the level.
    if (m_options.withVehicles) {
        for (size_t index : order) {
            if (Stopped())
                break;
            if (!AddVehicles(nodes[index].vehicleKeys, nodes[index].item))
                break;
        }
    }
    // The last portion is usually not full and would stay behind without this; it runs after a
    // stop as well.
    Flush();
    return !Stopped();
}

bool CTreeLoadBuilder::AddVehicles(const std::vector<int>& keys, int32_t parent)
{
    struct Vehicle {
        long handle;
        TreeSortKey key;
    };
    std::vector<Vehicle> vehicles;
    // The vehicles of all keys go into one list before sorting, so those of groups without an item
    // mix with the parent's own vehicles instead of forming blocks.
    for (int key : keys) {
        ModelArray<long> list;
        COMMONMGRVEHI_GetGroupDev(key, &list.data, list.count, kOnlineAndOffline, -1, m_options.costFilter);
        for (long handle : list) {
            // The key is read from the model once per vehicle. Reading it inside the comparison
            // could give different answers during one sort, for example when a vehicle goes online
            // meanwhile.
            TreeSortKey sortKey;
            sortKey.kind = TreeSortKey::Vehicle;
            sortKey.online = COMMONVEHICLE_GetDevInt(handle, VEHI_INT_ONLINE) != 0;
            sortKey.devType = COMMONVEHICLE_GetDevInt(handle, VEHI_INT_DEV_TYPE);
            sortKey.text = VehicleLabel(handle);
            vehicles.push_back({handle, std::move(sortKey)});
        }
    }
    std::stable_sort(vehicles.begin(), vehicles.end(), [](const Vehicle& a, const Vehicle& b) {
        return CompareTreeSortKeys(a.key, b.key) < 0;
    });
    for (Vehicle& vehicle : vehicles) {
        if (Stopped())
            return false;
        TreeLoadItem item;
        // The label is moved out of the sort key, which is no longer needed once the sort is over.
        item.text = std::move(vehicle.key.text);
        item.data = vehicle.handle;
        item.parent = parent;
        item.id = COMMONVEHICLE_GetDevInt(vehicle.handle, VEHI_INT_ID);
        item.image = static_cast<int16_t>(COMMONDEVIMG_GetDevIcon(vehicle.handle));
        item.kind = TreeItemKind::Vehicle;
        const int32_t vehicleIndex = Emit(std::move(item));
        if (m_options.withChannels) {
            const int channels = COMMONVEHICLE_GetDevInt(vehicle.handle, VEHI_INT_CHN_COUNT);
            for (int channel = 0; channel < channels && !Stopped(); ++channel) {
                TreeLoadItem child;
                child.text = ChannelLabel(vehicle.handle, channel);
                // A channel carries its number as data, where groups and vehicles carry a model
                // handle, so code reading item data must tell the kind first.
                child.data = channel;
                child.parent = vehicleIndex;
                child.id = channel;
                child.image = static_cast<int16_t>(ChannelIcon(vehicle.handle, channel));
                child.kind = TreeItemKind::Channel;
                Emit(std::move(child));
            }
        }
        // Called once per vehicle, after its channels, and not for group items.
        if (m_onStep)
            m_onStep();
    }
    return !Stopped();
}

std::vector<TreeLoadItem> BuildTreeLoadItems(const TreeLoadOptions& options)
{
    std::vector<TreeLoadItem> all;
    // Portions arrive in the order they were made, so an item's place in the joined list equals
    // its build index and the parent fields can index the result directly.
    CTreeLoadBuilder builder(options, [&all](std::vector<TreeLoadItem>&& portion) {
        if (all.empty())
            all = std::move(portion);
        else
            std::move(portion.begin(), portion.end(), std::back_inserter(all));
    });
    // The sink has received everything when this returns, because Build flushes the remainder
    // itself. No stop flag is passed, so the result needs no check.
    builder.Build();
    return all;
}

} // namespace devtree
