#pragma once
// The event pane's marker and region tabs: the marker list over
// CMapMarkerListData and the list of the selected administrative regions,
// their clicks, keys and context menus, the map commands they send, the
// deletion of a marker on the server and the reload of the marker table.
// The pane creates it, hands it its notifications, commands, messages and
// timer, and carries its two lists in its tabs. Main thread only; the
// deletion callback only posts.
#include "controls/lists/x_list_ctrl.h"
#include "controls/window/target_registry.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CDlgLoading;
class CMapObjectTabs;
class CTaskMapTab;
struct NMHDR;
struct _tagAdministrativeRegions;
struct _tagGPSMapMarker;
struct _tagGPSMapMarkerEx;
struct _tagMngCmdMsg;

namespace wnd {
class MessagePayload;
}

// The marker list: check state = drawn on the real-time map.
class CXListCtrlMapInfo : public CXListCtrl {
public:
    CXListCtrlMapInfo(wxWindow* parent, wxWindowID id, CMapObjectTabs& tabs);
    int GetItemDataV(int item) override;

protected:
    void OnKeyDownEvent(wxKeyEvent& event) override;

private:
    CMapObjectTabs& m_tabs;
};

// The region list: check state = shown on the real-time map.
class CXListCtrlAdministrativeRegion : public CXListCtrl {
public:
    CXListCtrlAdministrativeRegion(wxWindow* parent, wxWindowID id, CMapObjectTabs& tabs);
    int GetItemDataV(int item) override;

private:
    CMapObjectTabs& m_tabs;
};

// The windows the tabs open in the main window: one object, which the
// composition root installs for the main window's life. Main thread.
class IMapObjectWindows {
public:
    virtual ~IMapObjectWindows() = default;

    // The marker editor over the main window, on the caller's copy of a marker.
    virtual void EditMarker(_tagGPSMapMarkerEx& marker) = 0;
    // The in-area vehicle search over a saved marker, or over a region (null: none).
    virtual void SearchInMarker(const _tagGPSMapMarker& marker) = 0;
    virtual void SearchInRegion(const _tagAdministrativeRegions* region) = 0;
    // The administrative region picker.
    virtual void PickRegions() = 0;
    // The area upload window drops the row of a deleted marker.
    virtual void DropUploadMarker(int id) = 0;
};

// Null removes them; without them the tabs open nothing.
void SetMapObjectWindows(IMapObjectWindows* windows);
IMapObjectWindows* GetMapObjectWindows();

class CMapObjectTabs {
public:
    // What the tabs ask of the program around them. DefaultHost() binds the
    // real-time map of the fleet view and the installed windows above; tests
    // give their own.
    struct Host {
        // Targets taking the map pane's UM_MAP_COMMAND; kNoTarget when absent.
        std::function<wnd::TargetId()> realtimeMap;
        std::function<wnd::TargetId()> trackMap;
        std::function<bool()> generation7;
        // 32955, 33331, 33333 and 33300 with the marker or region id (0 for
        // the picker), and the area upload row of a deleted marker (-id).
        std::function<void(int command, int id)> openWindow;
    };
    static Host DefaultHost();
    void SetHost(Host host) { m_host = std::move(host); }

    enum : uint32_t { TIMER_MARKER_RELOAD = 3, kReloadPollMs = 500 };

    // pane: the event pane that receives the posted commands, the deletion
    // replies and timer 3 (and hands them on here).
    CMapObjectTabs(wxWindow* parent, wnd::TargetId pane, Host host = DefaultHost());
    ~CMapObjectTabs();
    CMapObjectTabs(const CMapObjectTabs&) = delete;
    CMapObjectTabs& operator=(const CMapObjectTabs&) = delete;

    // Stops the reload and lets go of a waiting deletion (the pane closes).
    void Shutdown();

    CXListCtrlMapInfo* GetMarkerList() const { return m_markerList; }
    CXListCtrlAdministrativeRegion* GetRegionList() const { return m_regionList; }

    // The pane's timer service: (id, ms) starts, (id, 0) stops.
    void SetTimerHook(std::function<void(uint32_t id, uint32_t ms)> timer) { m_timer = std::move(timer); }

    // True when the notification was of one of the two lists.
    bool OnNotify(const NMHDR* header);
    // True when the command is one of the tabs'.
    bool OnCommand(int command);
    // UM_MARKER_DELETED: the library message in the payload.
    void OnMarkerDeleted(wnd::MessagePayload& payload);
    // UM_EVENT_PANE_START: the region rows.
    void RefreshRegionList();
    void OnTimer(uint32_t id);
    // The rows again from the model.
    void RefreshMarkerList();

    bool IsReloading() const { return m_task != nullptr; }
    bool IsDeletePending() const { return !m_deleteRequests.empty(); }
    CDlgLoading* GetLoadingOverlay() const { return m_loading; }

    // ---- for the lists
    bool IsMarkerDrawn(int row) const;
    bool IsRegionShown(int row) const;
    void OnMarkerKey(int keyCode, bool shiftDown);

private:
    void ToggleMarker(int row, bool click);
    void ToggleRegion(int row);
    void OnMarkerClick(int row, int column);
    void OnRegionClick(int row, int column);
    void ShowMarkerMenu(int row);
    void ShowRegionMenu(int row);
    void DeleteSelectedMarker();
    void StartReload();
    void ReloadDone();
    void OnMarkerSort(int column, bool ascending);
    static int SortCallback(CXListCtrl* list, int column, bool ascending, void* owner);
    static void OnDeleteReply(_tagMngCmdMsg* msg, void* user);
    void ReleaseDeleteRequest(void* request);
    int SelectedMarkerRow() const;
    long MapCommand(int map, int command, intptr_t arg);

    wnd::TargetId m_pane;
    Host m_host;
    std::function<void(uint32_t, uint32_t)> m_timer;
    CXListCtrlMapInfo* m_markerList = nullptr;                // child of the parent window
    CXListCtrlAdministrativeRegion* m_regionList = nullptr;   // the same
    CDlgLoading* m_loading = nullptr;                         // child of the marker list
    std::unique_ptr<CTaskMapTab> m_task;
    // The deletions sent and not yet answered, each by its request handle.
    std::vector<void*> m_deleteRequests;
    // Shift as it was when Delete was pressed; -1 when the command came otherwise.
    int m_deleteShift = -1;
};
