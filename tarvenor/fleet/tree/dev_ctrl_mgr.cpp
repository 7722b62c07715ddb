// The device tree manager.
#include "tarvenor/fleet/tree/dev_ctrl_mgr.h"

#include "base/log_writer.h"
#include "controls/base/language.h"
#include "libdeskbase/model/common_dev_img.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "tarvenor/fleet/tree/model_array.h"
#include "tarvenor/fleet/tree/task_tree_init.h"
#include "tarvenor/fleet/tree/tree_compare.h"
#include "tarvenor/fleet/tree/tree_item_index.h"
#include "tarvenor/fleet/tree/tree_item_kind.h"
#include "tarvenor/fleet/tree/tree_labels.h"
#include "tarvenor/fleet/tree/tree_links.h"
#include "tarvenor/fleet/tree/tree_load_apply.h"
#include "tarvenor/fleet/tree/tree_load_plan.h"
#include "tarvenor/fleet/tree/tree_root_ref.h"

#include <cinttypes>
#include <unordered_map>

namespace dev_ctrl_mgr_detail {

// The model's text for an unknown place.
constexpr int kUnknownPlaceText = 20085;

// The pointer is widened to uintptr_t to match PRIXPTR, so the format must hold exactly one such
// conversion and nothing else that takes an argument.
void LogLine(int level, const char* format, const void* tree)
{
    CLogWriter::Write(CLogWriter::GetInstance(), level, format, static_cast<uintptr_t>(reinterpret_cast<intptr_t>(tree)));
}

// The sort callback over the keys read once per child.
int CompareCachedKeys(LPARAM a, LPARAM b, LPARAM cache)
{
    // The third argument is the address of the map SortChildren builds. at() throws for unknown
    // item data, so the map must hold a key for every child before the sort starts.
    const auto& keys = *reinterpret_cast<const std::unordered_map<LPARAM, devtree::TreeSortKey>*>(cache);
    return devtree::CompareTreeSortKeys(keys.at(a), keys.at(b));
}

} // namespace dev_ctrl_mgr_detail

// ------------------------------------------------------------------ CDevTreeCtrl

CDevTreeCtrl::CDevTreeCtrl(CTreeCtrl* tree, std::wstring rootText, bool partial, bool syncOnPartial,
                           bool withChannels, bool withVehicles)
    : m_tree(tree), m_rootText(std::move(rootText)), m_partial(partial), m_syncOnPartial(syncOnPartial),
      m_withChannels(withChannels), m_withVehicles(withVehicles)
{
}

// Chooses one of three routes. A full update refreshes the icons in every tree; a partial one is
// ignored by trees not registered for it, adds or removes the item in trees with m_syncOnPartial,
// and refreshes the icons in the rest.
void CDevTreeCtrl::UpdateVehicle(CDevCtrlMgr& mgr, long vehicle, HTREEITEM& parentOut, bool partial, bool keepParent)
{
    if (!m_tree)
        return;
    if (partial) {
        if (!m_partial)
            return;
        if (m_syncOnPartial) {
            // This route leaves parentOut untouched, even when an item is added or removed.
            mgr.SyncVehicleItem(vehicle, this);
            return;
        }
    }
    mgr.RefreshVehicleItem(vehicle, m_tree, parentOut, keepParent);
}

void CDevTreeCtrl::ReFill(CDevCtrlMgr& mgr)
{
    // A refill repeats the root text and the channel and vehicle choices given at registration.
    mgr.FillDeviceInfoEx(m_tree, m_rootText, m_withChannels, m_withVehicles);
}

// ------------------------------------------------------------------ registry and fill

CDevCtrlMgr::CDevCtrlMgr() = default;

CDevCtrlMgr::~CDevCtrlMgr()
{
    m_controls.clear();
    m_cityLabels.clear();
    // The main window ends the loader tasks first; any left go with the map.
    m_loaders.clear();
}

// The entry keeps the bare tree pointer and does not own the tree, so the tree has to be
// unregistered before it is destroyed. There is no check for duplicates: each call adds an entry,
// and RemoveTreeCtrl takes out one at a time.
void CDevCtrlMgr::RegisterTreeCtrl(CTreeCtrl* tree, const std::wstring& rootText, bool withChannels, bool partial,
                                   wxWindow* /*owner*/, bool syncOnPartial, bool withVehicles)
{
    m_controls.push_back(
        std::make_unique<CDevTreeCtrl>(tree, rootText, partial, syncOnPartial, withChannels, withVehicles));
}

void CDevCtrlMgr::ReFillDevInfo(CTreeCtrl* tree)
{
    CLogWriter::Write(CLogWriter::GetInstance(), 2, "%s", "CDevCtrlMgr ReFillDevInfo Start ");
    for (const auto& control : m_controls) {
        auto* treeControl = dynamic_cast<CDevTreeCtrl*>(control.get());
        // A null tree refills every registered control; otherwise only the controls whose tree
        // matches.
        if (!tree || (treeControl && treeControl->GetTree() == tree))
            control->ReFill(*this);
    }
}

// One parentOut is passed through all the controls, so a later tree that reports a parent replaces
// an earlier one, and the caller's value stays when none does.
void CDevCtrlMgr::UpdateVehicleInAllTrees(long vehicle, HTREEITEM& parentOut, bool partial, bool keepParent)
{
    for (const auto& control : m_controls)
        control->UpdateVehicle(*this, vehicle, parentOut, partial, keepParent);
}

void CDevCtrlMgr::RemoveTreeCtrl(CTreeCtrl* tree)
{
    for (auto it = m_controls.begin(); it != m_controls.end(); ++it) {
        auto* treeControl = dynamic_cast<CDevTreeCtrl*>(it->get());
        if (treeControl && treeControl->GetTree() == tree) {
            // Erasing invalidates the iterator, so the loop has to end here.
            m_controls.erase(it);
            return;
        }
    }
}

void CDevCtrlMgr::UnregisterTreeCtrl(CTreeCtrl* tree)
{
    // The loader is keyed by the tree's address: left behind, it would keep
    // a later tree made at the same address from ever loading.
    DeleteTreeLoad(tree);
    // By now the loader of this tree has been stopped and removed, so it is no longer there while
    // the items are deleted.
    ClearTree(tree);
    RemoveTreeCtrl(tree);
}

void CDevCtrlMgr::ClearTree(CTreeCtrl* tree)
{
    // The root data is found by the tree's key and goes before the items; a null tree skips only
    // the item removal.
    CStaticObject<CTreeRootMgr>::GetInstance()->DeleteTreeRootData(devtree::TreeKey(tree));
    if (tree)
        tree->DeleteAllItems();
}

// Fills the tree within the call, where StartTreeLoad hands the work to a task. The load items are
// built completely first and then applied in one pass, with the fill lock held until the method
// returns.
void CDevCtrlMgr::FillDeviceInfoEx(CTreeCtrl* tree, const std::wstring& rootText, bool withChannels,
                                   bool withVehicles)
{
    if (!tree)
        return;
    dev_ctrl_mgr_detail::LogLine(2, "DevCtrlMgr FillDeviceInfoEx Start[%08" PRIXPTR "] ", tree);
    CAutoLock guard(&m_fillLock);
    devtree::TreeLoadOptions options = devtree::TreeLoadOptions::ForSession(rootText);
    options.withChannels = withChannels;
    options.withVehicles = withVehicles;
    options.expandRoot = true;
    options.costFilter = 273; // paid, expiring and in arrears: any cost state
    const std::vector<devtree::TreeLoadItem> items = devtree::BuildTreeLoadItems(options);
    devtree::CTreeLoadApplier applier(tree);
    applier.Begin();
    // Redrawing is off during the bulk insert so the control does not repaint for each item. It
    // must be switched on again on every path, so a return added in between would leave the tree
    // frozen.
    tree->SetRedraw(false);
    size_t next = 0;
    applier.Apply(items, next);
    tree->SetRedraw(true);
    // There is no root when nothing was inserted for it; expanding and selecting are then skipped.
    if (HTREEITEM root = applier.GetRootItem()) {
        tree->Expand(root, TVE_EXPAND);
        tree->SelectItem(root);
    }
    dev_ctrl_mgr_detail::LogLine(2, "DevCtrlMgr FillDeviceInfoEx end[%08" PRIXPTR "]", tree);
}

// ------------------------------------------------------------------ lookups and kinds

HTREEITEM CDevCtrlMgr::FindVehicleItem(CTreeCtrl* tree, int vehicleId)
{
    return devtree::TreeRootRef(tree).FindVehicleItem(vehicleId);
}

HTREEITEM CDevCtrlMgr::FindGroupItem(CTreeCtrl* tree, int groupId)
{
    return devtree::TreeRootRef(tree).FindGroupItem(groupId);
}

HTREEITEM CDevCtrlMgr::GetLastRootItem(CTreeCtrl* tree)
{
    if (!tree)
        return nullptr;
    // Walks the top-level siblings to the end, so the cost grows with their number. An empty tree
    // gives null, and a single root gives itself.
    HTREEITEM last = tree->GetRootItem();
    for (HTREEITEM next = last; next; next = tree->GetNextSiblingItem(next))
        last = next;
    return last;
}

bool CDevCtrlMgr::IsVehicleItem(CTreeCtrl* tree, HTREEITEM item)
{
    int image = 0;
    int selected = 0;
    // An item's kind is read from its icon, not from its data, so any new icon must fit the image
    // tests in devtree. A null tree or a failed image read ends the chain with false before the
    // image value is used.
    return tree && tree->GetItemImage(item, image, selected) && devtree::IsVehicleImage(image);
}

bool CDevCtrlMgr::IsGroupItem(CTreeCtrl* tree, HTREEITEM item)
{
    int image = 0;
    int selected = 0;
    // Groups are recognised by the normal and selected images together, so both must be set when
    // such an item is made or changed.
    return tree && tree->GetItemImage(item, image, selected) && devtree::IsGroupImages(image, selected);
}

bool CDevCtrlMgr::IsChannelItem(CTreeCtrl* tree, HTREEITEM item)
{
    int image = 0;
    int selected = 0;
    return tree && tree->GetItemImage(item, image, selected) && devtree::IsChannelImages(image, selected);
}

bool CDevCtrlMgr::IsRootItem(CTreeCtrl* tree, HTREEITEM item)
{
    // Only the last top-level item counts: with A, B and C at the top, C is the root. The null
    // test matters because an empty tree returns null, which would otherwise equal a null item.
    return item && item == GetLastRootItem(tree);
}

bool CDevCtrlMgr::IsCustomListItem(CTreeCtrl* /*tree*/, HTREEITEM item)
{
    // The lookup uses the item handle alone, and -1 means that the index does not know it.
    return CStaticObject<CTreeItemIndex>::GetInstance()->FindIdByItem(0, item) != -1;
}

// ------------------------------------------------------------------ building and refresh

HTREEITEM CDevCtrlMgr::InsertVehicleItem(CTreeCtrl* tree, HTREEITEM parent, long vehicle, bool withChannels,
                                         bool registerItem)
{
    if (!tree)
        return nullptr;
    const int icon = COMMONDEVIMG_GetDevIcon(vehicle);
    HTREEITEM item = tree->InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, devtree::VehicleLabel(vehicle),
                                      icon, icon, 0, 0, 0, parent, TVI_LAST);
    if (!item)
        return nullptr;
    // A vehicle item carries the vehicle handle as its data, while its channel children carry the
    // channel number. Code that reads item data has to know which level it is on.
    tree->SetItemData(item, vehicle);
    // Registration under the vehicle id is what lets FindVehicleItem, and through it the icon,
    // sync and city updates, reach this item later.
    if (registerItem)
        devtree::TreeRootRef(tree).SetVehicleItem(COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_ID), item);
    if (withChannels) {
        const int channels = COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_CHN_COUNT);
        // Four channels give children with data 0 to 3 in that order; RefreshChannelIcons matches
        // on this number and not on the position.
        for (int channel = 0; channel < channels; ++channel) {
            const int channelIcon = GetChannelIcon(vehicle, channel);
            HTREEITEM child = tree->InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE,
                                               devtree::ChannelLabel(vehicle, channel), channelIcon, channelIcon,
                                               0, 0, 0, item, TVI_LAST);
            // State image 0 means none, so channel items show no check box.
            tree->SetItemState(child, 0, TVIS_STATEIMAGEMASK);
            tree->SetItemData(child, channel);
        }
    }
    return item;
}

// Adds the group's vehicles in the order the model returns them and registers each one. It does
// not sort; a caller that needs order calls SortChildren on the parent afterwards.
void CDevCtrlMgr::InsertGroupVehicles(CTreeCtrl* tree, HTREEITEM parent, int groupId, bool withChannels)
{
    if (!tree)
        return;
    devtree::ModelArray<long> vehicles;
    COMMONMGRVEHI_GetGroupDev(groupId, &vehicles.data, vehicles.count, 17, -1, 273);
    for (long vehicle : vehicles)
        InsertVehicleItem(tree, parent, vehicle, withChannels, true);
}

void CDevCtrlMgr::InsertGroupTree(CTreeCtrl* tree, HTREEITEM parent, int parentGroupId, bool withChannels,
                                  bool withVehicles)
{
    if (!tree)
        return;
    devtree::TreeLoadOptions options = devtree::TreeLoadOptions::ForSession(std::wstring());
    // Without a root, and with the parent group as top key, the list holds only what lies below
    // that group. SetBaseParent then hangs it under the existing item.
    options.withRoot = false;
    options.topKey = parentGroupId;
    options.withChannels = withChannels;
    options.withVehicles = withVehicles;
    options.costFilter = 273;
    const std::vector<devtree::TreeLoadItem> items = devtree::BuildTreeLoadItems(options);
    devtree::CTreeLoadApplier applier(tree);
    applier.SetBaseParent(parent);
    size_t next = 0;
    applier.Apply(items, next);
    // Sorts the direct children of parent only, not the deeper levels.
    SortChildren(tree, parent);
    if (options.expandGroups)
        tree->Expand(parent, TVE_EXPAND);
}

// Sorts one level with the given callback or, without one, by the devtree sort keys. In the second
// case each key is made once per distinct item data, so the many comparisons of a sort neither
// read the model again nor see it change midway.
void CDevCtrlMgr::SortChildren(CTreeCtrl* tree, HTREEITEM parent, PFNTVCOMPARE compare)
{
    if (!tree)
        return;
    TVSORTCB sort;
    sort.hParent = parent;
    if (compare) {
        // No lParam is set for a caller's callback, so it must decide from the two item data
        // values alone.
        sort.lpfnCompare = compare;
        tree->SortChildrenCB(sort);
        return;
    }
    std::unordered_map<LPARAM, devtree::TreeSortKey> keys;
    for (HTREEITEM child = tree->GetChildItem(parent); child; child = tree->GetNextSiblingItem(child)) {
        const LPARAM data = tree->GetItemData(child);
        // Children with equal data share one key, so the key is not built a second time.
        if (!keys.count(data))
            keys.emplace(data, devtree::MakeTreeSortKey(data));
    }
    sort.lpfnCompare = &dev_ctrl_mgr_detail::CompareCachedKeys;
    // The map is a local whose address goes to the callback. That works because SortChildrenCB
    // finishes sorting before it returns.
    sort.lParam = reinterpret_cast<LPARAM>(&keys);
    tree->SortChildrenCB(sort);
}

int CDevCtrlMgr::GetChannelIcon(long vehicle, int channel)
{
    return devtree::ChannelIcon(vehicle, channel);
}

// Channel -1 refreshes every channel child; any other number refreshes the one child with that
// data. A vehicle without an item in this tree is left alone.
void CDevCtrlMgr::RefreshChannelIcons(long vehicle, int channel, CTreeCtrl* tree)
{
    if (!vehicle || !tree)
        return;
    HTREEITEM item = FindVehicleItem(tree, COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_ID));
    if (!item)
        return;
    for (HTREEITEM child = tree->GetChildItem(item); child; child = tree->GetNextSiblingItem(child)) {
        const LPARAM index = tree->GetItemData(child);
        if (channel != -1 && index != channel)
            continue;
        const int icon = GetChannelIcon(vehicle, static_cast<int>(index));
        int image = 0;
        int selected = 0;
        tree->GetItemImage(child, image, selected);
        // The image is written only when it differs, which spares the control needless repainting
        // on frequent updates.
        if (icon != image)
            tree->SetItemImage(child, icon, icon);
        // A channel number occurs once under a vehicle, so the search for a single channel ends at
        // its match.
        if (channel != -1)
            break;
    }
}

// Returns 1 only when the icon changed and the change crosses the offline class; an unchanged
// icon, another kind of change, or a null tree or item gives 0. RefreshVehicleItem uses the 1 to
// decide whether to report the parent.
int CDevCtrlMgr::UpdateVehicleIcon(long vehicle, CTreeCtrl* tree, HTREEITEM item)
{
    if (!tree || !item)
        return 0;
    int result = 0;
    const int icon = COMMONDEVIMG_GetDevIcon(vehicle);
    int image = 0;
    int selected = 0;
    tree->GetItemImage(item, image, selected);
    if (icon != image) {
        result = devtree::CrossesOfflineClass(image, icon) ? 1 : 0;
        tree->SetItemImage(item, icon, icon);
        CStaticObject<CTreeItemIndex>::GetInstance()->SetMemberIcon(tree, 0,
                                                                     COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_ID));
    }
    // The channels are refreshed even when the vehicle's own icon stayed the same, since a
    // channel's icon can change by itself.
    RefreshChannelIcons(vehicle, -1, tree);
    return result;
}

void CDevCtrlMgr::RefreshVehicleItem(long vehicle, CTreeCtrl* tree, HTREEITEM& parentOut, bool keepParent)
{
    HTREEITEM item = FindVehicleItem(tree, COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_ID));
    // Anything but 1 ends here, and that includes a null tree or item, so both are set in the
    // lines below.
    if (UpdateVehicleIcon(vehicle, tree, item) != 1)
        return;
    HTREEITEM parent = tree->GetParentItem(item);
    // The caller's value is overwritten only for an item that has a parent and when keepParent is
    // false.
    if (parent && !keepParent)
        parentOut = parent;
}

// Keeps a tree that shows only vehicles in alarm. An item without an alarm is removed and an alarm
// without an item is inserted; when the two already agree nothing happens, and the icon is not
// refreshed either.
void CDevCtrlMgr::SyncVehicleItem(long vehicle, CDevTreeCtrl* control)
{
    if (!control || !control->GetTree())
        return;
    CTreeCtrl* tree = control->GetTree();
    const int vehicleId = COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_ID);
    const bool alarm = COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_ALARM) != 0;
    HTREEITEM item = FindVehicleItem(tree, vehicleId);
    if (item && !alarm) {
        tree->DeleteItem(item);
        // The registration has to be cleared along with the item, or FindVehicleItem would go on
        // returning the handle of a deleted item.
        devtree::TreeRootRef(tree).SetVehicleItem(vehicleId, nullptr);
    } else if (!item && alarm) {
        HTREEITEM parent = FindGroupItem(tree, COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_GROUP_ID));
        // When the vehicle's group has no item in this tree, the vehicle goes under the last
        // top-level item.
        if (!parent)
            parent = GetLastRootItem(tree);
        // Inserted without channels but registered, so the next sync finds the item and does not
        // add a second one.
        InsertVehicleItem(tree, parent, vehicle, false, true);
        // The insert puts the item at the end, so the level is sorted again to bring it to its
        // place.
        SortChildren(tree, parent);
    }
}

// ------------------------------------------------------------------ city labels

void CDevCtrlMgr::UpdateCityLabel(long vehicle, CTreeCtrl* tree)
{
    // The last text is remembered per vehicle id, not per tree, and the label is rebuilt only when
    // the text differs from it.
    const int vehicleId = COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_ID);
    const std::wstring city = COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_CITY);
    // A vehicle seen for the first time starts with an empty text.
    std::wstring& cached = m_cityLabels[vehicleId];
    // A first call with an empty city matches the new empty entry and returns, leaving the plain
    // label.
    if (city == cached)
        return;
    // cached refers into the map, so this stores the new text even if the vehicle has no item in
    // the tree.
    cached = city;
    const std::wstring label = devtree::FormatCityLabel(devtree::VehicleLabel(vehicle), city,
                                                        CLanguage::GetInstance()->GetString(dev_ctrl_mgr_detail::kUnknownPlaceText));
    if (HTREEITEM item = FindVehicleItem(tree, vehicleId))
        tree->SetItemText(item, label);
}

// Puts the plain vehicle label back on items that got a place text, then forgets all the texts.
// Entries holding the unknown-place text are passed over, as are vehicles that have left the tree
// or the model.
void CDevCtrlMgr::ClearCityLabels(CTreeCtrl* tree)
{
    if (m_cityLabels.empty())
        return;
    const std::wstring unknown = CLanguage::GetInstance()->GetString(dev_ctrl_mgr_detail::kUnknownPlaceText);
    for (const auto& [vehicleId, city] : m_cityLabels) {
        if (city == unknown)
            continue;
        HTREEITEM item = FindVehicleItem(tree, vehicleId);
        const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(vehicleId);
        if (item && vehicle)
            tree->SetItemText(item, devtree::VehicleLabel(vehicle));
    }
    // With the cache empty, the next non-empty city counts as a change and writes the label again.
    m_cityLabels.clear();
}

void CDevCtrlMgr::ResetCityCache()
{
    // Clears only the remembered texts and leaves the labels on screen as they are; with the
    // setting at 0 the cache stays too.
    if (CStaticObject<CConfigPelquinINI>::GetInstance()->ReadIniInt(INI_ID_SHOW_CITY) != 0)
        m_cityLabels.clear();
}

// ------------------------------------------------------------------ loader tasks

void CDevCtrlMgr::StartTreeLoad(CTreeCtrl* tree, const std::wstring& rootText)
{
    CAutoLock guard(&m_loaderLock);
    // An entry blocks a new start even when its loader has finished; DeleteTreeLoad must remove it
    // before the tree can be loaded again.
    if (m_loaders.count(tree))
        return;
    auto task = std::make_unique<CTaskTreeInit>();
    task->SetTree(tree);
    task->SetRootText(rootText);
    // The tree and the root text must be set before the task starts. The lock is still held, so
    // other callers see the task only once it is in the map.
    task->Start();
    m_loaders.emplace(tree, std::move(task));
}

// Only asks a busy loader to stop. The entry stays in the map, so IsTreeLoadBusy can still be
// polled and StartTreeLoad still refuses this tree.
void CDevCtrlMgr::StopTreeLoad(CTreeCtrl* tree)
{
    CAutoLock guard(&m_loaderLock);
    const auto it = m_loaders.find(tree);
    if (it != m_loaders.end() && it->second->IsBusy())
        it->second->RequestStop();
}

bool CDevCtrlMgr::IsTreeLoadBusy(CTreeCtrl* tree)
{
    CAutoLock guard(&m_loaderLock);
    const auto it = m_loaders.find(tree);
    // A tree that has no loader counts as not busy.
    return it != m_loaders.end() && it->second->IsBusy();
}

void CDevCtrlMgr::DeleteTreeLoad(CTreeCtrl* tree)
{
    CAutoLock guard(&m_loaderLock);
    const auto it = m_loaders.find(tree);
    if (it == m_loaders.end())
        return;
    // The task is stopped before erase destroys it, because the map holds its only owner.
    it->second->Stop();
    m_loaders.erase(it);
}

// Asks every busy loader to stop without removing any, so they can wind down side by side.
// IsAnyTreeLoadBusy tells when they are done, and DeleteAllTreeLoads removes the entries.
void CDevCtrlMgr::StopAllTreeLoads()
{
    CAutoLock guard(&m_loaderLock);
    for (auto& loader : m_loaders)
        if (loader.second->IsBusy())
            loader.second->RequestStop();
}

bool CDevCtrlMgr::IsAnyTreeLoadBusy()
{
    CAutoLock guard(&m_loaderLock);
    for (auto& loader : m_loaders)
        if (loader.second->IsBusy())
            return true;
    return false;
}

void CDevCtrlMgr::DeleteAllTreeLoads()
{
    CAutoLock guard(&m_loaderLock);
    // Every loader is stopped before the first one is destroyed.
    for (auto& loader : m_loaders)
        loader.second->Stop();
    m_loaders.clear();
}

// The map keeps ownership and the lock ends with the return, so the pointer must not be used after
// DeleteTreeLoad or DeleteAllTreeLoads has removed the entry.
CTaskTreeInit* CDevCtrlMgr::FindTreeLoad(CTreeCtrl* tree)
{
    CAutoLock guard(&m_loaderLock);
    const auto it = m_loaders.find(tree);
    return it == m_loaders.end() ? nullptr : it->second.get();
}
