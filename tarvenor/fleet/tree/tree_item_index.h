#pragma once
// The custom vehicle lists of the device pane's tree: numbered lists of
// member vehicles shown as extra top-level items above the root (a head
// "%s(%d)" of the list name and the member count, the members as vehicle
// items with their channels under it, not in the tree's item maps), saved
// in the user's TreeInfo.ini (setting 129 ADDITIONAL_<id> VehiID), with
// their enabled switch and maximum from settings 131 and 132; setting 133
// shows them. List 1 is the attention list (named by language text 17002),
// list 3 has no name; both are saved.
//
// Every operation that takes a list id takes 0 for every list, in id order.
// The lists and their members are guarded by the index's lock; the tree
// operations run on the main thread.
#include "base/mutex_lock.h"
#include "controls/skin/static_object.h"
#include "controls/trees/tree_ctrl.h"
#include "tarvenor/fleet/tree/tree_item_list.h"

#include <functional>
#include <map>
#include <vector>

class CMenuManager;

class CTreeItemIndex : public CStaticObject<CTreeItemIndex> {
public:
    static constexpr int kAttentionList = 1;
    static constexpr int kSecondList = 3;
    // The attention command of the device tree menus.
    static constexpr int kAttentionCommand = 33294;

    CTreeItemIndex() = default;

    // Lists 1 and 3, loaded.
    void Init();
    // Saves every list, then empties the index.
    void SaveAndClear();
    void LoadList(int listId);
    void SaveList(int listId);

    // The record (null for an unknown list). Main thread, or under the
    // caller's understanding that the index is not changed meanwhile.
    devtree::CTreeItemList* Find(int listId);
    // The list's member vehicle ids in id order, copied under the lock (any
    // thread); empty for an unknown list.
    std::vector<int> MemberIds(int listId);
    HTREEITEM FindMemberItem(int listId, int vehicleId);
    // The list whose head is the item (0: any list), else -1.
    int FindIdByItem(int listId, HTREEITEM item);
    // The head of the nearest list with an id at most listId that is shown;
    // TVI_FIRST when there is none.
    HTREEITEM PrevListHead(int listId);

    // ---- the lists in the tree
    // After a tree load: heads and member items for the lists that have
    // members and are enabled (setting 133 on).
    void BuildList(CTreeCtrl* tree, int listId);
    // The attention command's addition.
    void AddVehicle(CTreeCtrl* tree, int listId, long vehicle);
    void RemoveVehicle(CTreeCtrl* tree, int listId, int vehicleId);
    // The tree was emptied: every item is forgotten, the members stay.
    void ClearItems(int listId);
    void SetMemberIcon(CTreeCtrl* tree, int listId, int vehicleId);
    void SetMemberLabel(CTreeCtrl* tree, int listId, int vehicleId);
    void SyncMemberChannels(CTreeCtrl* tree, int listId, int vehicleId);
    // listId 0: the vehicle's item in the hierarchy takes the check state
    // (when it has a check box), then its member items copy it; with a list
    // id only that list's member copies the hierarchy item.
    void SyncCheckState(CTreeCtrl* tree, int listId, int vehicleId, bool checked);
    void RecalcHeadCheck(int listId, CTreeCtrl* tree);
    // With setting 133 on: the attention entry, "remove" (text 17001) when
    // the vehicle is in list 1, else "add" (17000).
    void AddAttentionMenuItem(CMenuManager* menu, int position, long vehicle);

private:
    // Calls fn for listId, or for every list in id order when it is 0.
    void ForLists(int listId, const std::function<void(int id, devtree::CTreeItemList& list)>& fn);
    // The head of a list that has none yet, placed after the nearest lower
    // head; copies the check state of the hierarchy item of vehicleId.
    HTREEITEM InsertHead(CTreeCtrl* tree, int listId, devtree::CTreeItemList& list);
    // A member item under the head, with channels, copying the hierarchy
    // item's check state.
    HTREEITEM InsertMember(CTreeCtrl* tree, devtree::CTreeItemList& list, long vehicle);
    void SetHeadText(CTreeCtrl* tree, const devtree::CTreeItemList& list);
    static void CopyCheckState(CTreeCtrl* tree, HTREEITEM from, HTREEITEM to);

    CMutexLock m_lock;
    std::map<int, devtree::CTreeItemList> m_lists;
};
