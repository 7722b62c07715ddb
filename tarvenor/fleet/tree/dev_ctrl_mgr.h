#pragma once
// The device tree manager: one process-wide object that fills tree controls
// with the operator's groups, vehicles and channels from the model, keeps
// each item's icon, label and place current, finds the item of a vehicle or
// group through the tree's item maps, tells the kind of an item, keeps a
// registry of the trees it serves so that all can be refilled or updated at
// once, and owns the loader task of each tree that is built off the main
// thread (task_tree_init.h).
//
// Item kinds (tree_item_kind.h): root 0/0 (the last top-level item, data 0),
// group 1/1 (group handle), vehicle 15..144 (vehicle handle), channel 5..14
// (channel index, no check box), custom-list head (tree_item_index.h).
//
// Everything here runs on the main thread: the loader builds plain items on
// its own thread and the tree gets them on the main thread in portions.
#include "base/mutex_lock.h"
#include "controls/skin/static_object.h"
#include "controls/trees/tree_ctrl.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class CDevCtrlMgr;
class CTaskTreeInit;

// A control the manager serves.
class CDevCtrl {
public:
    virtual ~CDevCtrl() = default;
    // A vehicle changed: parentOut may receive a level to sort again.
    virtual void UpdateVehicle(CDevCtrlMgr& mgr, long vehicle, HTREEITEM& parentOut, bool partial,
                               bool keepParent) = 0;
    virtual void ReFill(CDevCtrlMgr& mgr) = 0;
};

// A registered tree window.
class CDevTreeCtrl : public CDevCtrl {
public:
    CDevTreeCtrl(CTreeCtrl* tree, std::wstring rootText, bool partial, bool syncOnPartial, bool withChannels,
                 bool withVehicles);

    void UpdateVehicle(CDevCtrlMgr& mgr, long vehicle, HTREEITEM& parentOut, bool partial, bool keepParent) override;
    void ReFill(CDevCtrlMgr& mgr) override;

    CTreeCtrl* GetTree() const { return m_tree; }
    const std::wstring& GetRootText() const { return m_rootText; }
    bool IsPartial() const { return m_partial; }
    bool IsSyncOnPartial() const { return m_syncOnPartial; }
    bool HasChannels() const { return m_withChannels; }
    bool HasVehicles() const { return m_withVehicles; }

private:
    CTreeCtrl* m_tree; // also the registration key
    std::wstring m_rootText;
    bool m_partial;       // the tree shows only some vehicles
    bool m_syncOnPartial; // in a partial tree, vehicles come and go instead of refreshing
    bool m_withChannels;
    bool m_withVehicles;
};

class CDevCtrlMgr : public CStaticObject<CDevCtrlMgr> {
public:
    CDevCtrlMgr();
    virtual ~CDevCtrlMgr(); // deletes the registered controls; loader tasks are the main window's to end first
    CDevCtrlMgr(const CDevCtrlMgr&) = delete;
    CDevCtrlMgr& operator=(const CDevCtrlMgr&) = delete;

    // ---- registry and fill
    // The owner window is not kept. Callers fill the tree first.
    void RegisterTreeCtrl(CTreeCtrl* tree, const std::wstring& rootText, bool withChannels, bool partial,
                          wxWindow* owner, bool syncOnPartial, bool withVehicles);
    // Refills the registered trees of this tree, or all of them for null.
    void ReFillDevInfo(CTreeCtrl* tree);
    void UpdateVehicleInAllTrees(long vehicle, HTREEITEM& parentOut, bool partial, bool keepParent);
    void RemoveTreeCtrl(CTreeCtrl* tree);
    // Deletes the tree's loader task (waiting for its worker), then
    // ClearTree and RemoveTreeCtrl: every tree window calls it when destroyed.
    void UnregisterTreeCtrl(CTreeCtrl* tree);
    // Drops the tree's item maps, then deletes every item.
    void ClearTree(CTreeCtrl* tree);
    // Builds the whole tree on this thread: root, groups, vehicles (with
    // channels) by the order of the levels.
    void FillDeviceInfoEx(CTreeCtrl* tree, const std::wstring& rootText, bool withChannels, bool withVehicles);
    size_t GetRegisteredCount() const { return m_controls.size(); }

    // ---- lookups (null when the tree has no item maps or the id no item)
    HTREEITEM FindVehicleItem(CTreeCtrl* tree, int vehicleId);
    HTREEITEM FindGroupItem(CTreeCtrl* tree, int groupId);
    static HTREEITEM GetLastRootItem(CTreeCtrl* tree);

    // ---- item kinds
    static bool IsVehicleItem(CTreeCtrl* tree, HTREEITEM item);
    static bool IsGroupItem(CTreeCtrl* tree, HTREEITEM item);
    static bool IsChannelItem(CTreeCtrl* tree, HTREEITEM item);
    static bool IsRootItem(CTreeCtrl* tree, HTREEITEM item);
    static bool IsCustomListItem(CTreeCtrl* tree, HTREEITEM item);

    // ---- building and refresh
    HTREEITEM InsertVehicleItem(CTreeCtrl* tree, HTREEITEM parent, long vehicle, bool withChannels, bool registerItem);
    void InsertGroupVehicles(CTreeCtrl* tree, HTREEITEM parent, int groupId, bool withChannels);
    void InsertGroupTree(CTreeCtrl* tree, HTREEITEM parent, int parentGroupId, bool withChannels, bool withVehicles);
    // Sorts the direct children of the item; a null comparison sorts by
    // CompareTreeItems (reading each child once).
    static void SortChildren(CTreeCtrl* tree, HTREEITEM parent, PFNTVCOMPARE compare = nullptr);
    static int GetChannelIcon(long vehicle, int channel);
    // channel -1: every channel of the vehicle.
    void RefreshChannelIcons(long vehicle, int channel, CTreeCtrl* tree);
    // 1 when the vehicle moved between offline and the other states.
    int UpdateVehicleIcon(long vehicle, CTreeCtrl* tree, HTREEITEM item);
    void RefreshVehicleItem(long vehicle, CTreeCtrl* tree, HTREEITEM& parentOut, bool keepParent);
    // Partial trees: a vehicle without the alarm flag leaves, one with it comes.
    void SyncVehicleItem(long vehicle, CDevTreeCtrl* control);

    // ---- city labels (setting 85)
    void UpdateCityLabel(long vehicle, CTreeCtrl* tree);
    void ClearCityLabels(CTreeCtrl* tree);
    void ResetCityCache();

    // ---- loader tasks, one per tree
    void StartTreeLoad(CTreeCtrl* tree, const std::wstring& rootText);
    void StopTreeLoad(CTreeCtrl* tree);
    bool IsTreeLoadBusy(CTreeCtrl* tree);
    void DeleteTreeLoad(CTreeCtrl* tree);
    void StopAllTreeLoads();
    bool IsAnyTreeLoadBusy();
    void DeleteAllTreeLoads();
    // The tree's task, or null (tests and the benchmark read its figures).
    CTaskTreeInit* FindTreeLoad(CTreeCtrl* tree);

private:
    CMutexLock m_fillLock;
    std::vector<std::unique_ptr<CDevCtrl>> m_controls; // in registration order
    std::map<int, std::wstring> m_cityLabels;          // vehicle id -> last city shown
    CMutexLock m_loaderLock;
    std::map<CTreeCtrl*, std::unique_ptr<CTaskTreeInit>> m_loaders;
};
