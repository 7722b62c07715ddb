// The custom vehicle lists of the device pane's tree.
#include "tarvenor/fleet/tree/tree_item_index.h"

#include "controls/base/language.h"
#include "controls/trees/dg_tree_ctrl.h"
#include "libdeskbase/model/common_dev_img.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "tarvenor/fleet/tree/dev_ctrl_mgr.h"
#include "tarvenor/fleet/tree/tree_labels.h"
#include "tarvenor/fleet/tree/tree_list_members.h"
#include "tarvenor/shell/menus/menu_manager.h"




namespace tree_item_index_detail {

// Keeps numbered lists of vehicle ids and shows them in the tree as extra top-level heads with
// vehicle items below. Init creates the lists and loads them from the settings, BuildList gives
// the members their items, AddVehicle and RemoveVehicle change both sides, and SaveAndClear writes
// the ids back. Membership does not depend on the tree: a member may have no item, and stored
// handles are generally checked with LiveItem before use. The lists share m_lock, and ForLists is
// the usual way to them, with list id 0 meaning each list in turn.
constexpr int kAttentionName = 17002;
constexpr int kAttentionAddText = 17000;
constexpr int kAttentionRemoveText = 17001;

CConfigPelquinINI* Settings() { return CStaticObject<CConfigPelquinINI>::GetInstance(); }

bool ListsShown() { return Settings()->ReadIniInt(INI_ID_SHOW_ATTENTION) != 0; }

bool VehicleExists(int vehicleId) { return COMMONMGRVEHI_FindDvsDeviceByID(vehicleId) != 0; }

// A member item that is still an item of this tree.
HTREEITEM LiveItem(CTreeCtrl* tree, HTREEITEM item)
{
    return tree && tree->IsItem(item) ? item : nullptr;
}

} // namespace tree_item_index_detail

// The lock stays held while fn runs, and some callbacks come back here, as AddVehicle does through
// RemoveVehicle, so m_lock must allow re-entry by its own thread. fn may change a list but must
// not add or drop lists during the walk. An unknown id calls nothing.
void CTreeItemIndex::ForLists(int listId, const std::function<void(int id, devtree::CTreeItemList& list)>& fn)
{
    CAutoLock guard(&m_lock);
    if (listId != 0) {
        const auto it = m_lists.find(listId);
        if (it != m_lists.end())
            fn(it->first, it->second);
        return;
    }
    for (auto& [id, list] : m_lists)
        fn(id, list);
}

void CTreeItemIndex::Init()
{
    {
        CAutoLock guard(&m_lock);
        // emplace does not replace an existing entry and LoadList appends, so a repeated Init has
        // to start from no lists.
        m_lists.clear();
        devtree::CTreeItemList attention;
        attention.name = CLanguage::GetInstance()->GetString(tree_item_index_detail::kAttentionName);
        attention.saved = true;
        m_lists.emplace(kAttentionList, std::move(attention));
        devtree::CTreeItemList second;
        second.saved = true;
        m_lists.emplace(kSecondList, std::move(second));
    }
    // Loading fills only lists that exist, so it comes after both have been entered.
    LoadList(0);
}

void CTreeItemIndex::SaveAndClear()
{
    // Saving has to come first, since after the clear there is nothing left to write.
    SaveList(0);
    CAutoLock guard(&m_lock);
    m_lists.clear();
}

// Expects a freshly created list: ids are appended to order, so loading a list twice would enter
// them there twice. Members start without an item and get one in BuildList.
void CTreeItemIndex::LoadList(int listId)
{
    ForLists(listId, [](int id, devtree::CTreeItemList& list) {
        if (list.saved) {
            for (int member : devtree::ParseListMembers(tree_item_index_detail::Settings()->ReadIniStrEx(INI_ID_TREE_VEHI_ID, id))) {
                list.order.push_back(member);
                list.members.emplace(member, nullptr);
            }
        }
        list.enabled = devtree::ParseDecimal(tree_item_index_detail::Settings()->ReadIniStrEx(INI_ID_ADDITIONAL_ENABLE, id)) != 0;
        list.maxCount = devtree::ParseDecimal(tree_item_index_detail::Settings()->ReadIniStrEx(INI_ID_ADDITIONAL_MAX_COUNT, id));
    });
}

void CTreeItemIndex::SaveList(int listId)
{
    ForLists(listId, [](int id, devtree::CTreeItemList& list) {
        // order is written, not members, so the sequence in which the vehicles were entered comes
        // back with the next load.
        if (list.saved)
            tree_item_index_detail::Settings()->WriteIniStrEx(INI_ID_TREE_VEHI_ID, id, devtree::FormatListMembers(list.order));
    });
}

// The pointer is used after the lock is released, and it is dead once Init or SaveAndClear clears
// the lists. Here 0 is looked up as an ordinary id, not taken as every list.
devtree::CTreeItemList* CTreeItemIndex::Find(int listId)
{
    CAutoLock guard(&m_lock);
    const auto it = m_lists.find(listId);
    return it == m_lists.end() ? nullptr : &it->second;
}

// Returns a copy, so the caller can add or remove vehicles while walking it. As in Find, 0 is an
// ordinary id here.
std::vector<int> CTreeItemIndex::MemberIds(int listId)
{
    std::vector<int> ids;
    CAutoLock guard(&m_lock);
    const auto it = m_lists.find(listId);
    if (it != m_lists.end())
        for (const auto& member : it->second.members)
            ids.push_back(member.first);
    return ids;
}

HTREEITEM CTreeItemIndex::FindMemberItem(int listId, int vehicleId)
{
    HTREEITEM found = nullptr;
    if (vehicleId == 0)
        return nullptr;
    ForLists(listId, [&](int, devtree::CTreeItemList& list) {
        const auto member = list.members.find(vehicleId);
        // The first list with an item wins. A member without an item leaves found null, so the
        // next list is still tried.
        if (!found && member != list.members.end())
            found = member->second;
    });
    return found;
}

// Finds the list whose head the item is; a vehicle item below a head gives -1.
int CTreeItemIndex::FindIdByItem(int listId, HTREEITEM item)
{
    int found = -1;
    // A list that is not shown has a null head, so a null item would otherwise match it.
    if (!item)
        return -1;
    ForLists(listId, [&](int id, devtree::CTreeItemList& list) {
        if (found < 0 && list.head == item)
            found = id;
    });
    return found;
}

// Searches from the highest id down for the nearest shown list at or below listId. InsertHead
// passes its own id minus 1, which keeps the heads in id order: for list 5 it asks for 4 and gets
// the head of list 3 if that is shown, otherwise TVI_FIRST, the top of the tree.
HTREEITEM CTreeItemIndex::PrevListHead(int listId)
{
    CAutoLock guard(&m_lock);
    for (auto it = m_lists.rbegin(); it != m_lists.rend(); ++it)
        if (it->first <= listId && it->second.head)
            return it->second.head;
    return TVI_FIRST;
}

void CTreeItemIndex::CopyCheckState(CTreeCtrl* tree, HTREEITEM from, HTREEITEM to)
{
    if (!tree || !tree->IsItem(from) || !tree->IsItem(to))
        return;
    // The mask limits the write to the state image, so selection and expansion of the target stay
    // as they are.
    tree->SetItemState(to, tree->GetItemState(from, TVIS_STATEIMAGEMASK), TVIS_STATEIMAGEMASK);
}

// The head starts with the bare name; the callers add the member count through SetHeadText once
// the members are in.
HTREEITEM CTreeItemIndex::InsertHead(CTreeCtrl* tree, int listId, devtree::CTreeItemList& list)
{
    list.head = tree->InsertItem(TVIF_TEXT, list.name, 0, 0, 0, 0, 0, TVI_ROOT, PrevListHead(listId - 1));
    return list.head;
}

// Needs list.head to be in place, as the vehicle goes below it. The new item takes over the check
// state of the same vehicle's item in the group hierarchy.
HTREEITEM CTreeItemIndex::InsertMember(CTreeCtrl* tree, devtree::CTreeItemList& list, long vehicle)
{
    CDevCtrlMgr* mgr = CStaticObject<CDevCtrlMgr>::GetInstance();
    HTREEITEM item = mgr->InsertVehicleItem(tree, list.head, vehicle, true, false);
    CopyCheckState(tree, mgr->FindVehicleItem(tree, COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_ID)), item);
    return item;
}

void CTreeItemIndex::SetHeadText(CTreeCtrl* tree, const devtree::CTreeItemList& list)
{
    if (tree && list.head)
        tree->SetItemText(list.head, devtree::FormatListHeadLabel(list.name, list.MemberCount()));
}

// Can be run again on a tree that already shows the lists: live items are kept and only missing
// ones are inserted.
void CTreeItemIndex::BuildList(CTreeCtrl* tree, int listId)
{
    if (!tree || !tree_item_index_detail::ListsShown())
        return;
    ForLists(listId, [&](int id, devtree::CTreeItemList& list) {
        if (list.members.empty() || !list.enabled)
            return;
        // A handle that is no longer in this tree becomes null here, which makes the head be
        // inserted anew.
        list.head = tree_item_index_detail::LiveItem(tree, list.head);
        const bool newHead = !list.head;
        if (newHead)
            InsertHead(tree, id, list);
        bool headChecked = false;
        for (int vehicleId : list.Prune(tree_item_index_detail::VehicleExists)) {
            // A reference, so the handle of the inserted item lands in the list itself.
            HTREEITEM& item = list.members[vehicleId];
            if (tree_item_index_detail::LiveItem(tree, item))
                continue;
            item = InsertMember(tree, list, COMMONMGRVEHI_FindDvsDeviceByID(vehicleId));
            if (newHead && !headChecked) {
                // The new head starts with the state of the first item inserted. On a tree that is
                // not a CDGTreeCtrl the recalculation below does nothing and this state stays.
                CopyCheckState(tree, item, list.head);
                headChecked = true;
            }
        }
        if (list.MemberCount() > 0) {
            SetHeadText(tree, list);
        } else {
            // Pruning can leave no member, for example when the listed vehicles have left the
            // model, and an empty list shows no head.
            tree->DeleteItem(list.head);
            list.head = nullptr;
        }
        RecalcHeadCheck(id, tree);
    });
}

// Makes the vehicle the newest member of the list. One that is already in is taken out and entered
// again, so its old position is given up.
void CTreeItemIndex::AddVehicle(CTreeCtrl* tree, int listId, long vehicle)
{
    if (!tree || !vehicle)
        return;
    const int vehicleId = COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_ID);
    ForLists(listId, [&](int id, devtree::CTreeItemList& list) {
        // Leaves only this list's callback; with list id 0 the remaining lists are still handled.
        if (list.IsNewest(vehicleId))
            return;
        if (list.IsInOrder(vehicleId))
            RemoveVehicle(tree, id, vehicleId);
        // Asked after the vehicle's own old entry is gone, so that entry does not count when a
        // member is chosen to make room. 0 means nobody has to leave.
        if (const int oldest = list.MemberToEvict(tree_item_index_detail::VehicleExists))
            RemoveVehicle(tree, id, oldest);
        const bool shown = list.enabled && tree_item_index_detail::ListsShown();
        HTREEITEM item = nullptr;
        if (shown) {
            // Must follow the removals above, because taking out the last member deletes the head
            // and sets it to null.
            list.head = tree_item_index_detail::LiveItem(tree, list.head);
            const bool newHead = !list.head;
            if (newHead)
                InsertHead(tree, id, list);
            item = InsertMember(tree, list, vehicle);
            if (newHead)
                CopyCheckState(tree, item, list.head);
        }
        // A hidden list still takes the vehicle, with a null item, and BuildList can give it one
        // later. The entry comes before SetHeadText, which shows the member count.
        list.Enter(vehicleId, item, shown);
        if (shown)
            SetHeadText(tree, list);
    });
}

// Membership is taken out first, so it ends even without a tree or an item. The tree is touched
// only when there is a head and an item to delete.
void CTreeItemIndex::RemoveVehicle(CTreeCtrl* tree, int listId, int vehicleId)
{
    ForLists(listId, [&](int, devtree::CTreeItemList& list) {
        HTREEITEM item = nullptr;
        if (!list.Take(vehicleId, item))
            return;
        if (!tree || !list.head || !item)
            return;
        tree->DeleteItem(item);
        if (list.MemberCount() > 0) {
            SetHeadText(tree, list);
        } else {
            tree->DeleteItem(list.head);
            // Reset together with the deletion, so that the next AddVehicle or BuildList inserts a
            // new head.
            list.head = nullptr;
        }
    });
}

// Takes no tree and deletes nothing there; it only makes the lists drop their handles while the
// vehicles stay members.
void CTreeItemIndex::ClearItems(int listId)
{
    ForLists(listId, [](int, devtree::CTreeItemList& list) { list.ForgetItems(); });
}

void CTreeItemIndex::SetMemberIcon(CTreeCtrl* tree, int listId, int vehicleId)
{
    const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(vehicleId);
    if (!tree || !vehicle)
        return;
    const int image = COMMONDEVIMG_GetDevIcon(vehicle);
    ForLists(listId, [&](int, devtree::CTreeItemList& list) {
        const auto member = list.members.find(vehicleId);
        if (member != list.members.end())
            if (HTREEITEM item = tree_item_index_detail::LiveItem(tree, member->second))
                tree->SetItemImage(item, image, image);
    });
}

void CTreeItemIndex::SetMemberLabel(CTreeCtrl* tree, int listId, int vehicleId)
{
    const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(vehicleId);
    if (!tree || !vehicle)
        return;
    const std::wstring label = devtree::VehicleLabel(vehicle);
    ForLists(listId, [&](int, devtree::CTreeItemList& list) {
        const auto member = list.members.find(vehicleId);
        if (member != list.members.end())
            if (HTREEITEM item = tree_item_index_detail::LiveItem(tree, member->second))
                tree->SetItemText(item, label);
    });
}

// Brings the channel items below a list member in line with the model's channel count. Surplus
// items go from the end, so the kept ones still match their index: from 4 items to 2 channels,
// items 3 and 2 are deleted, and the other way round channels 2 and 3 are appended.
void CTreeItemIndex::SyncMemberChannels(CTreeCtrl* tree, int listId, int vehicleId)
{
    const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(vehicleId);
    if (!tree || !vehicle)
        return;
    const int channels = COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_CHN_COUNT);
    ForLists(listId, [&](int, devtree::CTreeItemList& list) {
        const auto member = list.members.find(vehicleId);
        HTREEITEM item = member == list.members.end() ? nullptr : tree_item_index_detail::LiveItem(tree, member->second);
        if (!item)
            return;
        std::vector<HTREEITEM> children;
        for (HTREEITEM child = tree->GetChildItem(item); child; child = tree->GetNextSiblingItem(child))
            children.push_back(child);
        while (static_cast<int>(children.size()) > channels) {
            tree->DeleteItem(children.back());
            children.pop_back();
        }
        for (int channel = static_cast<int>(children.size()); channel < channels; ++channel) {
            const int icon = CDevCtrlMgr::GetChannelIcon(vehicle, channel);
            HTREEITEM child = tree->InsertItem(devtree::ChannelLabel(vehicle, channel), icon, icon, item);
            tree->SetItemState(child, 0, TVIS_STATEIMAGEMASK);
            // The data is the channel index, the same as AddChannels stores in the group
            // hierarchy.
            tree->SetItemData(child, channel);
            children.push_back(child);
        }
        for (size_t channel = 0; channel < children.size(); ++channel)
            tree->SetItemText(children[channel], devtree::ChannelLabel(vehicle, static_cast<int>(channel)));
    });
}

// The hierarchy item is the source: it is set first, and the list members then copy from it. For a
// single list id it is not written, and its present state is what gets copied.
void CTreeItemIndex::SyncCheckState(CTreeCtrl* tree, int listId, int vehicleId, bool checked)
{
    if (!tree)
        return;
    HTREEITEM hierarchy = CStaticObject<CDevCtrlMgr>::GetInstance()->FindVehicleItem(tree, vehicleId);
    // State image 0 means the item has no check box, and it must not gain one here. Otherwise 3 is
    // written for checked and 1 for unchecked.
    if (listId == 0 && hierarchy && tree->GetStateImage(hierarchy) != 0)
        tree->SetItemState(hierarchy, INDEXTOSTATEIMAGEMASK(checked ? 3 : 1), TVIS_STATEIMAGEMASK);
    ForLists(listId, [&](int, devtree::CTreeItemList& list) {
        const auto member = list.members.find(vehicleId);
        if (member != list.members.end())
            CopyCheckState(tree, hierarchy, tree_item_index_detail::LiveItem(tree, member->second));
    });
}

void CTreeItemIndex::RecalcHeadCheck(int listId, CTreeCtrl* tree)
{
    // Only CDGTreeCtrl can recalculate check states. The cast gives null for another kind of tree
    // and for a null tree alike.
    auto* checks = dynamic_cast<CDGTreeCtrl*>(tree);
    if (!checks)
        return;
    ForLists(listId, [&](int, devtree::CTreeItemList& list) {
        if (HTREEITEM head = tree_item_index_detail::LiveItem(tree, list.head))
            checks->RecalcCheckState(head, false);
    });
}

void CTreeItemIndex::AddAttentionMenuItem(CMenuManager* menu, int position, long vehicle)
{
    if (!menu || !tree_item_index_detail::ListsShown())
        return;
    const int vehicleId = COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_ID);
    bool member = false;
    // member stays false when the list does not exist, and the menu then offers to add the
    // vehicle.
    ForLists(kAttentionList, [&](int, devtree::CTreeItemList& list) { member = list.IsMember(vehicleId); });
    const std::wstring text =
        CLanguage::GetInstance()->GetString(member ? tree_item_index_detail::kAttentionRemoveText : tree_item_index_detail::kAttentionAddText);
    const size_t count = menu->GetItems().size();
    // A negative position appends: with 6 entries, -1 becomes 6. Both texts share one command, so
    // the command id does not tell adding from removing.
    menu->InsertItem(position < 0 ? count : static_cast<size_t>(position), kAttentionCommand, text);
}
