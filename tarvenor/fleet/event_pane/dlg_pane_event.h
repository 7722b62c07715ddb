#pragma once
// The event pane: the tabbed strip along the bottom of the work area with the
// real-time vehicle list, the alarm list, the event list, (generation-7
// servers) the platform message list and the media list of captures and
// local recordings, the status strip above the tabs, the
// refresh timers that bring model changes to the screen, the top-edge drag
// that sizes it, and drops of the device tree. Its rules live in the plain
// classes beside it; this window applies them. Main thread only, except the
// link it sets as the current event pane (see event_pane_real_link.h).
#include "controls/lists/x_list_ctrl.h"
#include "controls/window/message_window.h"
#include "tarvenor/fleet/event_pane/event_pane_sources.h"
#include "tarvenor/fleet/event_pane/event_row_store.h"
#include "tarvenor/fleet/event_pane/pane_geometry.h"
#include "tarvenor/fleet/event_pane/pane_tabs.h"
#include "tarvenor/fleet/event_pane/status_strip.h"
#include "tarvenor/fleet/panes/event_rows.h"

#include <functional>
#include <memory>
#include <vector>

#include <wx/panel.h>

class CMapObjectTabs;
class CPaneTabArt;
class CPaneTabCtrl;
class CRealVehiData;
class CTaskCheckPost;
class COleDropTargetEx;
class wxAuiNotebookEvent;
class wxDataObjectComposite;
struct _tagGPSVehicleAlarm;
struct _tagGPSVehicleGps;
struct COleDropInfo;

namespace event_pane {
class CEventPaneRealLink;
struct PaneDirtyFlags;
} // namespace event_pane

class CDlgPaneEvent : public wnd::CMessageWindowT<wxPanel>, public IEventRows {
public:
    static constexpr COLORREF kAlertColour = 255;

    // sources: the tabs' rows and the windows the commands open; list: null
    // for the program's.
    CDlgPaneEvent(wxWindow* parent, const event_pane::EventPaneSources& sources, CRealVehiData* list = nullptr);
    ~CDlgPaneEvent() override;
    bool Destroy() override;

    // ---- what other parts call
    void InsertEventRow(_tagEventInfo* event, int selectTab) override;
    // A pushed alarm (null: only the tab colour rule of an empty list).
    void AddStatusEvent(const _tagGPSVehicleAlarm* record, const _tagGPSVehicleGps* received);
    // A platform row from the main window's device notice: kind 5137 a
    // type-132 record, 5138 an alarm record; the caller frees the bytes.
    void AddPlatformRecordRow(uint32_t kind, const unsigned char* bytes, std::size_t size);
    void AddRealVehicles(const int* vehicleIds, int count);
    void RemoveRealVehicles(const int* vehicleIds, int count);
    void SelectRealVehicleRow(int vehicleId);
    void RefreshVehicleRow(int vehicleId);
    void MarkVehicleListDirty();
    void MarkAlarmListDirty();
    void MarkCaptureListDirty();
    static void MarkVehicleListDirty(CDlgPaneEvent* pane);
    static void MarkAlarmListDirty(CDlgPaneEvent* pane);
    static void MarkCaptureListDirty(CDlgPaneEvent* pane);
    void SetHeightLimits(int minHeight, int maxHeight);
    void RefreshLayout();
    // The check-post tab after setting 86 changed: added at the end on a
    // generation-7 server with the setting on, else removed; the current
    // tab stays current while it is there.
    void EnsureExtraTab();
    void RequestAddress(int vehicleId);
    // The lists and tabs, once (UM_EVENT_PANE_BUILD does the same).
    void BuildPane();

    // ---- placing: the window that holds the pane places it at this height
    // and is told when it changes.
    int GetPaneHeight() const { return m_paneHeight; }
    using PlaceHandler = std::function<void()>;
    void SetPlaceHandler(PlaceHandler handler) { m_place = std::move(handler); }

    // ---- state for the holder and tests
    bool IsBuilt() const { return m_tabCtrl != nullptr; }
    const CPaneTabState& Tabs() const { return m_tabs; }
    // The colour of a tab: the alert colour or the tab control's normal one.
    COLORREF GetTabColour(PaneTab tab) const;
    void SelectTab(PaneTab tab);
    wxWindow* GetTabCtrl() const;
    CXListCtrl* GetEventList() const { return m_eventList; }
    CXListCtrl* GetAlarmList() const { return m_alarmList; }
    CXListCtrl* GetVehicleList() const { return m_vehicleList; }
    CXListCtrl* GetPlatformList() const { return m_platformList; }
    CXListCtrl* GetCaptureList() const { return m_captureList; }
    CXListCtrl* GetCheckPostList() const { return m_checkPostList; }
    // The check-post list's rows (-1: its item count) and its tab colour
    // (dlg_pane_event_check_post.cpp).
    void RefreshCheckPostRows(int row);
    // The marker and region tabs (their lists exist whether or not tabs carry them).
    CMapObjectTabs* GetMapObjectTabs() const { return m_mapObjects.get(); }
    void RefreshMarkerList();
    size_t GetEventCount() const { return m_events.Count(); }
    const _tagEventInfo* GetEventAt(size_t row) const { return m_events.At(row); }
    std::vector<event_pane::StripItem> GetStripItems() const;
    // Client coordinates; empty when the layout has no strip.
    wxRect GetStripRect() const;

private:
    class EditionAlarmRows;
    void BindMessages();
    // Timers, lists and records let go, once (Destroy or destruction).
    void Teardown();
    void CreateLists();
    void BuildTabs();
    void LayoutPane();
    CXListCtrl* ListOf(PaneTab tab) const;
    wxString TabTitle(PaneTab tab) const;
    bool HasStrip() const;
    void SetTabAlert(PaneTab tab);
    void SetTabNormal(PaneTab tab);
    void RepaintTabs();

    void OnTimerTick(uint32_t id) override;
    void OnVehicleRefreshTimer();
    void OnListCheckTimer();
    void OnCaptureListCheck();
    void OnCommand(int command);
    LRESULT OnNotify(NMHDR* header);
    void ShowEventMenu();
    void ShowPlatformMenu();
    void ExportCurrentList();
    void ChooseAlarmColumns();
    // Command 33069: the main window's alarm handling window at the row.
    void OpenAlarmDeal(int row);
    void RemoveAlarm(int row);
    void OpenPlatformUserEvent(int row);
    void ClearEvents();
    void OnSnapshotFailed(int vehicleId, int channel);
    // Check-post list commands; false for other commands.
    bool OnCheckPostCommand(int command);
    void StartCheckPostQuery();
    void OnCheckPostQueryTimer();

    int32_t DragOverEffect(const COleDropInfo* info);
    int32_t OnDrop(const COleDropInfo* info);

    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnTabChanged(wxAuiNotebookEvent& event);

    CRealVehiData& m_list;
    event_pane::IAlarmRows& m_alarms;
    event_pane::ICaptureRows& m_captures;
    event_pane::ICheckPostRows& m_checkPosts;
    event_pane::IEventPaneHost& m_host;
    std::shared_ptr<event_pane::PaneDirtyFlags> m_dirty;
    std::shared_ptr<event_pane::CEventPaneRealLink> m_link;

    CEventRowStore m_events;
    CPaneTabState m_tabs;
    CPaneTabCtrl* m_tabCtrl = nullptr;
    CPaneTabArt* m_tabArt = nullptr; // owned by the tab control
    COLORREF m_normalTabColour = 0;
    CXListCtrl* m_hiddenList = nullptr;
    CXListCtrl* m_eventList = nullptr;
    CXListCtrl* m_alarmList = nullptr;
    CXListCtrl* m_vehicleList = nullptr;
    CXListCtrl* m_platformList = nullptr;
    CXListCtrl* m_captureList = nullptr;
    std::unique_ptr<CMapObjectTabs> m_mapObjects;
    CXListCtrl* m_checkPostList = nullptr;
    std::unique_ptr<CTaskCheckPost> m_checkPostQuery;

    int m_minHeight = event_pane::kDefaultMinHeight;
    int m_maxHeight = event_pane::kDefaultMaxHeight;
    int m_paneHeight = 240;
    PlaceHandler m_place;
    // The top-edge drag: where it started on the screen and the pane's
    // rectangle (in the holder) then.
    bool m_dragging = false;
    int m_dragStartY = 0;
    event_pane::PaneRect m_dragStartRect;

    uint32_t m_lastRefreshTick = 0;
    COleDropTargetEx* m_dropTarget = nullptr; // owned by the window
    wxDataObjectComposite* m_dropData = nullptr; // owned by the drop target
    uint32_t m_channelFormat = 0;
    uint32_t m_nodeFormat = 0;
    bool m_tornDown = false;
};
