// Applying the model's change records to a built device tree.
#include "tarvenor/fleet/tree/tree_change_apply.h"

#include "controls/base/wide_helpers.h"
#include "tarvenor/fleet/tree/dev_ctrl_mgr.h"
#include "tarvenor/fleet/tree/tree_item_index.h"
#include "tarvenor/fleet/tree/tree_item_kind.h"
#include "tarvenor/fleet/tree/tree_links.h"
#include "tarvenor/fleet/tree/tree_root_ref.h"

namespace devtree {

namespace tree_change_apply_detail {

// Replays a prepared TreeChangeSet on the tree control, a few records per call. Apply walks the
// records from a position the caller keeps, and ApplyChange sends each to ApplyGroup, ApplyVehicle
// or both by its flag bits. Items are inserted, renamed and deleted at once, while count labels
// and sorting are only queued, keyed so that many changes in one group cost one label and one
// sort. Finish works off both queues and belongs after the last Apply. TreeRootRef gives the item
// of a group or vehicle id, and the custom lists are updated through Index().
CTreeItemIndex* Index() { return CStaticObject<CTreeItemIndex>::GetInstance(); }

// A trace line per change, the system's own texts (%ls: wide text on this platform).
void Trace(const wchar_t* format, const std::wstring& name) { DebugPrint(format, name.c_str()); }

} // namespace tree_change_apply_detail
using namespace tree_change_apply_detail;

std::wstring CTreeChangeApplier::GroupNameOf(int32_t id) const
{
    const auto group = m_changes.groups.find(id);
    return group == m_changes.groups.end() ? std::wstring() : group->second.name;
}

// Null is ignored, so callers can pass a parent without checking it. The set keeps one entry per
// level however often it is queued.
void CTreeChangeApplier::QueueSort(HTREEITEM item)
{
    if (item)
        m_sortQueue.insert(item);
}

bool CTreeChangeApplier::Apply(size_t& next, const std::function<bool()>& overBudget)
{
    TreeRootRef maps(m_tree);
    while (next < m_changes.changes.size()) {
        // The position moves on before the record is applied, so the next call never repeats it.
        // With 5 records and the budget spent after the third, next is 3 and the answer is false.
        const TreeChange& change = m_changes.changes[next++];
        ApplyChange(change.flags, change.id, &change, maps);
        // Asked after the work, so each call applies at least one record even when the budget is
        // already spent.
        if (overBudget && overBudget())
            break;
    }
    return next >= m_changes.changes.size();
}

// change is null when this file calls itself for a group's counts. ApplyGroup needs only the id,
// and ApplyVehicle treats null as a vehicle that does not exist.
void CTreeChangeApplier::ApplyChange(uint32_t flags, int32_t id, const TreeChange* change, TreeRootRef& maps)
{
    if (flags & kChangeGroup)
        ApplyGroup(flags, id, maps);
    if (flags & kChangeVehicle)
        ApplyVehicle(flags, id, change, maps);
}

void CTreeChangeApplier::ApplyGroup(uint32_t flags, int32_t id, TreeRootRef& maps)
{
    const auto found = m_changes.groups.find(id);
    if (found == m_changes.groups.end())
        return; // the group has left the model
    const TreeGroupState& group = found->second;
    if (flags & kChangeName) {
        Trace(L"分组名称变化:%ls", group.name);
        HTREEITEM item = maps.FindGroupItem(id);
        if (item && m_tree->GetItemText(item) != group.countLabel) {
            m_tree->SetItemText(item, group.countLabel);
            QueueSort(m_tree->GetParentItem(item));
        }
    }
    if (flags & kChangeAdded) {
        Trace(L"分组增加:%ls", group.name);
        HTREEITEM parent = maps.FindGroupItem(group.parentId);
        if (!parent)
            parent = CDevCtrlMgr::GetLastRootItem(m_tree);
        // Inserted with the plain name. The counts pass below queues the item, and Finish then
        // writes the label with the counter.
        HTREEITEM item = m_tree->InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, group.name, kGroupImage,
                                            kGroupImage, 0, 0, 0, parent, TVI_LAST);
        if (item) {
            m_tree->SetItemData(item, group.handle);
            // Must precede the counts pass, which looks the item up by id and stops at once if it
            // finds none.
            maps.SetGroupItem(id, item);
            QueueSort(parent);
            ApplyChange(kChangeGroup | kChangeCounts, id, nullptr, maps);
        }
    }
    if (flags & kChangeCounts) {
        Trace(L"分组数量变化:%ls", group.name);
        // The group and its ancestors, up to the first without an item.
        int32_t at = id;
        // The step limit ends the walk even if parent ids form a loop. With group 7 under 3, and 3
        // under an id without an item, groups 7 and 3 are queued and the third lookup stops the
        // walk.
        for (size_t steps = 0; steps <= m_changes.groups.size(); ++steps) {
            HTREEITEM item = maps.FindGroupItem(at);
            if (!item)
                break;
            m_labelQueue[at] = item;
            const auto up = m_changes.groups.find(at);
            if (up == m_changes.groups.end())
                break;
            at = up->second.parentId;
        }
    }
}

// from is the number of channel items already there: with 2 present and 4 names, channels 2 and 3
// are added. Names and icons share one index, as PrepareTreeChanges fills them in pairs.
void CTreeChangeApplier::AddChannels(HTREEITEM vehicleItem, const TreeVehicleState& state, size_t from)
{
    for (size_t channel = from; channel < state.channelNames.size(); ++channel) {
        const int icon = state.channelIcons[channel];
        HTREEITEM child = m_tree->InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, state.channelNames[channel],
                                             icon, icon, 0, 0, 0, vehicleItem, TVI_LAST);
        // Clearing the state image leaves the channel without a check box.
        m_tree->SetItemState(child, 0, TVIS_STATEIMAGEMASK);
        m_tree->SetItemData(child, static_cast<LPARAM>(channel));
    }
}

void CTreeChangeApplier::DeleteVehicle(int32_t id, bool moving, TreeRootRef& maps)
{
    DebugPrint(L"车辆删除:%d", id);
    if (HTREEITEM item = maps.FindVehicleItem(id)) {
        // The parent has to be read before the item is deleted, because the old group's counter
        // changes too.
        HTREEITEM parent = m_tree->GetParentItem(item);
        if (parent && CDevCtrlMgr::IsGroupItem(m_tree, parent)) {
            // A group item carries the group's handle as its data, so the id needed for the counts
            // comes from the reverse map.
            const auto group = m_changes.groupIds.find(m_tree->GetItemData(parent));
            if (group != m_changes.groupIds.end())
                ApplyChange(kChangeGroup | kChangeCounts, group->second, nullptr, maps);
        }
        m_tree->DeleteItem(item);
        // A move depends on this: the insertion in ApplyVehicle is skipped while the id still has
        // an item.
        maps.SetVehicleItem(id, nullptr);
    }
    if (moving)
        return; // the vehicle stays in the real-time list and in the custom lists
    if (IRealListLink* list = GetRealListLink())
        m_deletedWasListed = list->RemoveDeletedVehicle(id) || m_deletedWasListed;
    Index()->RemoveVehicle(m_tree, 0, id);
}

void CTreeChangeApplier::ApplyVehicle(uint32_t flags, int32_t id, const TreeChange* change, TreeRootRef& maps)
{
    // A vehicle already gone from the model carries no state, so only the deletion below applies
    // to it. Added and deleted within one batch, it is never inserted.
    const bool exists = change && change->exists;
    if (exists && (flags & kChangeName)) {
        Trace(L"车辆名称变化:%ls", change->vehicle.label);
        if (HTREEITEM item = maps.FindVehicleItem(id)) {
            m_tree->SetItemText(item, change->vehicle.label);
            Index()->SetMemberLabel(m_tree, 0, id);
            QueueSort(m_tree->GetParentItem(item));
        }
    }
    if (exists && (flags & kChangeChannels)) {
        Trace(L"车辆通道变化:%ls", change->vehicle.label);
        if (HTREEITEM item = maps.FindVehicleItem(id)) {
            const TreeVehicleState& state = change->vehicle;
            std::vector<HTREEITEM> channels;
            for (HTREEITEM child = m_tree->GetChildItem(item); child; child = m_tree->GetNextSiblingItem(child))
                channels.push_back(child);
            while (channels.size() > state.channelNames.size()) {
                m_tree->DeleteItem(channels.back());
                channels.pop_back();
            }
            for (size_t channel = 0; channel < channels.size(); ++channel)
                m_tree->SetItemText(channels[channel], state.channelNames[channel]);
            // The surplus is gone and the kept items are renamed, so only the missing tail is
            // added. Going from 4 channels to 2 drops the last two and adds none.
            AddChannels(item, state, channels.size());
            Index()->SyncMemberChannels(m_tree, 0, id);
        }
    }
    if (exists && (flags & kChangeMoved)) {
        Trace(L"车辆分组变化:%ls", change->vehicle.label);
        DeleteVehicle(id, true, maps);
        // A move is a deletion without list clean-up followed by an ordinary addition, so the
        // block below must come after this one.
        flags |= kChangeAdded;
    }
    if (exists && (flags & kChangeAdded)) {
        Trace(L"车辆增加:%ls", change->vehicle.label);
        const TreeVehicleState& state = change->vehicle;
        HTREEITEM group = maps.FindGroupItem(state.groupId);
        if (group && !maps.FindVehicleItem(id)) {
            HTREEITEM item = m_tree->InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, state.label, state.icon,
                                                state.icon, 0, 0, 0, group, TVI_LAST);
            if (item) {
                m_tree->SetItemData(item, state.handle);
                maps.SetVehicleItem(id, item);
                QueueSort(group);
                AddChannels(item, state, 0);
                ApplyChange(kChangeGroup | kChangeCounts, state.groupId, nullptr, maps);
            }
        }
    }
    if (flags & kChangeDeleted)
        DeleteVehicle(id, false, maps);
}

void CTreeChangeApplier::Finish()
{
    if (m_deletedWasListed)
        if (IRealListLink* list = GetRealListLink())
            list->MarkVehicleListForRefresh();
    {
        TreeRootRef maps(m_tree);
        for (const auto& [id, item] : m_labelQueue) {
            const auto group = m_changes.groups.find(id);
            // Apply may have run over several calls, and the item may have been deleted or
            // replaced since it was queued. Only an item that still stands for the same group is
            // written.
            if (group != m_changes.groups.end() && maps.FindGroupItem(id) == item && m_tree->IsItem(item))
                m_tree->SetItemText(item, group->second.countLabel);
        }
    }
    if (HTREEITEM root = CDevCtrlMgr::GetLastRootItem(m_tree))
        m_tree->SetItemText(root, m_changes.rootLabel);
    for (HTREEITEM item : m_sortQueue)
        if (m_tree->IsItem(item))
            CDevCtrlMgr::SortChildren(m_tree, item);
    m_sortQueue.clear();
    m_labelQueue.clear();
}

} // namespace devtree
