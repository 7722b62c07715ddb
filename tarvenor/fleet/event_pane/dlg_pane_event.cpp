// The event pane window.
#include "tarvenor/fleet/device_pane/dlg_pane_dev.h"
#include "tarvenor/fleet/panes/fleet_windows.h"
#include "tarvenor/fleet/event_pane/dlg_pane_event.h"

#include "tarvenor/shell/tasks/task_check_post.h"

#include "base/log_writer.h"
#include "controls/base/language.h"
#include "controls/dialogs/ole_drop_target.h"
#include "controls/window/messaging.h"
#include "controls/window/notify_record.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrdev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/device/dev_props.h"
#include "platform/code_page.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/texts/gps_texts.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/layout_switches.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/svr_ver.h"
#include "libdeskbase/settings/ui_manager.h"
#include "libdeskbase/settings/user_privileges.h"
#include "libdeskbase/settings/versions_mgr.h"
#include "platform/local_clock.h"
#include "platform/tick_clock.h"
#include "tarvenor/fleet/event_pane/address_request.h"
#include "tarvenor/fleet/event_pane/alarm_tab_rules.h"
#include "tarvenor/fleet/event_pane/capture_tab_rules.h"
#include "controls/window/clipboard_formats.h"
#include "tarvenor/fleet/event_pane/drop_rules.h"
#include "tarvenor/fleet/event_pane/event_pane_real_link.h"
#include "tarvenor/fleet/event_pane/pane_ids.h"
#include "tarvenor/fleet/event_pane/pane_tab_ctrl.h"
#include "tarvenor/fleet/event_pane/platform_rows.h"
#include "tarvenor/fleet/event_pane/refresh_rules.h"
#include "tarvenor/fleet/mapobj/map_object_tabs.h"
#include "tarvenor/fleet/mapobj/marker_list_rules.h"
#include "tarvenor/shell/tasks/login_tasks.h"
#include "libdeskbase/model/regions/admin_region.h"
#include "tarvenor/fleet/push_data/platform_message_text.h"
#include "tarvenor/fleet/push_data/vehicle_running.h"
#include "tarvenor/fleet/realtime_list/real_list_layout.h"
#include "tarvenor/fleet/realtime_list/real_vehi_data.h"
#include "tarvenor/shell/dialogs/dlg_attribute.h"
#include "tarvenor/shell/export/excel_export.h"
#include "tarvenor/shell/menus/menu_manager.h"
#include "tarvenor/shell/plugins/alarm_plugin_mgr.h"
#include "tarvenor/shell/messages/main_messages.h"
#include "tarvenor/shell/services/app_ui_context.h"
#include "tarvenor/shell/services/edition_hooks.h"

#include <algorithm>
#include <vector>

#include <wx/dataobj.h>
#include <wx/dcbuffer.h>

using namespace event_pane;

namespace {

// Shows the lists of events, alarms, vehicles, platform messages, captures, check posts and map
// objects as pages of one notebook. It is built in two stages: the constructor creates hidden
// lists and message handlers, and UM_EVENT_PANE_BUILD later makes the notebook. m_tabs mirrors the
// notebook's page order, so the two must change together. Changes in the stores mostly reach the
// screen through shared dirty flags, which a 100 ms timer reads to adjust counts and repaint. Menu
// choices are posted back to the pane and run in OnCommand. Teardown undoes the registrations
// once, whether Destroy or the destructor comes first.
constexpr int kPrivilegeStatusStrip = 507;
constexpr int kVehicleStringName = 1;
constexpr int kVehicleStringChannel = 3;
constexpr int kVehicleStringPlate = 26;
// The platform list keeps this many rows before a new one.
constexpr int kPlatformRowsKept = 511;
// Size of the text buffer handed to FormatAlarmString, and also the place of the null forced into
// both of its outputs. The name field of _tagAlarmNameText must hold at least this many
// characters.
constexpr int kPlatformTextChars = 260;

std::wstring Text(int id) { return CLanguage::GetInstance()->GetString(id); }

CConfigPelquinINI* EventPaneSettings() { return CStaticObject<CConfigPelquinINI>::GetInstance(); }

// Edition 18 with sub-edition 0 marks every plain event row "Normal".
bool IsNormalStatusEdition() { return CStaticObject<CVersionsMgr>::GetInstance()->IsVersions(18, 0) != 0; }

} // namespace

// Without a list of its own the pane works on the shared CRealVehiData instance. The sources are
// kept for the pane's lifetime and are used again in Teardown, so they must outlive it.
CDlgPaneEvent::CDlgPaneEvent(wxWindow* parent, const EventPaneSources& sources, CRealVehiData* list)
    : wnd::CMessageWindowT<wxPanel>(parent, wxID_ANY, wxDefaultPosition, wxSize(400, 240),
                                    wxTAB_TRAVERSAL | wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE),
      m_list(list ? *list : *CRealVehiData::GetInstance()),
      m_alarms(sources.alarms),
      m_captures(sources.captures),
      m_checkPosts(sources.checkPosts),
      m_host(sources.host),
      m_dirty(std::make_shared<PaneDirtyFlags>())
{
    // wxAutoBufferedPaintDC in OnPaint requires this background style; wxWidgets checks for it.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // The link is given the pane's target id and a share of the dirty flags, not the pane itself.
    // The flags are held by shared pointer, so marking them stays valid for as long as either side
    // keeps them.
    m_link = std::make_shared<CEventPaneRealLink>(m_list, GetTargetId(), m_dirty);
    SetCurrentEventPane(m_link);

    // Drops of the device tree: its channel and node formats.
    m_channelFormat = RegisterClipboardFormat(kDeviceChannelFormat);
    m_nodeFormat = RegisterClipboardFormat(kDeviceNodeFormat);
    m_dropData = new wxDataObjectComposite;
    // The true marks the channel format as the preferred one of the composite.
    m_dropData->Add(new wxCustomDataObject(ClipboardDataFormat(m_channelFormat)), true);
    m_dropData->Add(new wxCustomDataObject(ClipboardDataFormat(m_nodeFormat)));
    m_dropTarget = COleDropTargetEx::Register(this, m_dropData);

    CreateLists();
    // The handlers are in place before the media list learns the target id on the next step, so
    // its first post already finds one.
    BindMessages();
    // Recorders finish files on their own threads: the media list posts.
    m_captures.SetViewTarget(GetTargetId(), UM_CAPTURE_LIST_CHANGED);
    Bind(wxEVT_PAINT, &CDlgPaneEvent::OnPaint, this);
    Bind(wxEVT_SIZE, &CDlgPaneEvent::OnSize, this);
    Bind(wxEVT_LEFT_DOWN, &CDlgPaneEvent::OnLeftDown, this);
    Bind(wxEVT_MOTION, &CDlgPaneEvent::OnMotion, this);
    Bind(wxEVT_LEFT_UP, &CDlgPaneEvent::OnLeftUp, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CDlgPaneEvent::OnCaptureLost, this);
    // One wake of the main thread for the four list checks, not four.
    SetTimer(TIMER_LIST_CHECK, 100);
}

CDlgPaneEvent::~CDlgPaneEvent() { Teardown(); }

bool CDlgPaneEvent::Destroy()
{
    Teardown();
    return wnd::CMessageWindowT<wxPanel>::Destroy();
}

// Runs once: Destroy calls it and the destructor calls it again, and m_tornDown turns the second
// call into nothing. Timers and view targets go first, so that no tick or post is asked for while
// the lists are being taken apart.
void CDlgPaneEvent::Teardown()
{
    if (m_tornDown)
        return;
    m_tornDown = true;
    for (uint32_t timer : {TIMER_VEHICLE_REFRESH, TIMER_LIST_CHECK, TIMER_CHECK_POST_QUERY})
        KillTimer(timer);
    m_checkPosts.ReleaseViewTarget(GetTargetId());
    m_checkPostQuery.reset();
    // The current link is cleared only if it is still this pane's; another pane may have put its
    // own link there since, and that one has to stay.
    if (GetCurrentEventPane() == m_link)
        SetCurrentEventPane(nullptr);
    m_captures.ReleaseViewTarget(GetTargetId());
    CAppUiContext* ui = CAppUiContext::GetInstance();
    // The platform list is null when BuildPane never ran or the server isn't generation 7, hence
    // the test inside the loop.
    for (CXListCtrl* list : {m_eventList, m_alarmList, m_vehicleList, m_platformList, m_captureList, m_checkPostList})
        if (list)
            ui->UnregisterListCtrl(list);
    // The two map lists are fetched through m_mapObjects, so they are unregistered before Shutdown
    // ends it.
    if (m_mapObjects) {
        ui->UnregisterListCtrl(m_mapObjects->GetMarkerList());
        ui->UnregisterListCtrl(m_mapObjects->GetRegionList());
        m_mapObjects->Shutdown();
    }
    // Event records back to the pool; platform rows hold no records.
    ClearEvents();
    // Recordings still being written stay listed.
    m_captures.PurgeFinished();
}

// Creates the lists as hidden children of the pane; BuildTabs later moves the planned ones into
// the notebook. The platform list is missing here because it depends on the server's generation,
// which BuildPane asks for.
void CDlgPaneEvent::CreateLists()
{
    // The hidden list of the resource; never shown.
    m_hiddenList = new CXListCtrl(this, IDC_LIST_HIDDEN, wxDefaultPosition, wxSize(10, 10), LVS_REPORT);
    m_hiddenList->Hide();

    m_eventList = new CXListCtrl(this, IDC_LIST_EVENTS, wxDefaultPosition, wxDefaultSize, LVS_REPORT);
    m_eventList->SetExtendedStyle(m_eventList->GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    // The time column holds a whole date and time.
    const int timeWidth = std::max(120, m_eventList->GetTextExtent(L"0000-00-00 00:00:00").x + 16);
    m_eventList->InsertColumnEx(0, Text(kTextEventTime), LVCFMT_LEFT, timeWidth);
    m_eventList->InsertColumnEx(1, Text(kTextEventText), LVCFMT_LEFT, 120);
    // The two zero-width columns are never seen. They carry the row's relation and status for
    // SetIdStatusColumns, which is why their captions aren't taken from the language table.
    m_eventList->InsertColumnEx(2, L"Relation", LVCFMT_LEFT, 0);
    m_eventList->InsertColumnEx(3, L"Status", LVCFMT_LEFT, 0);
    m_eventList->SetIdStatusColumns(2, 3);
    if (IsNormalStatusEdition())
        m_eventList->SetStatusTextColor(L"Normal", MakeColorRef(255, 255, 255));

    // With LVS_OWNERDATA the list holds no rows of its own: it asks the source below for a cell
    // when it draws one. What it believes to exist is set by SetItemCount alone, so that count has
    // to follow the store.
    m_alarmList = new CXListCtrl(this, IDC_LIST_ALARMS, wxDefaultPosition, wxDefaultSize, LVS_REPORT | LVS_OWNERDATA);
    m_alarmList->SetOwnerDataSource(
        [this](int item, int column) { return wxString(m_alarms.GetAlarmCellText(item, column)); });

    m_vehicleList =
        new CXListCtrl(this, IDC_LIST_VEHICLES, wxDefaultPosition, wxDefaultSize, LVS_REPORT | LVS_OWNERDATA);
    m_list.InitListColumns(*m_vehicleList);
    m_vehicleList->SetOwnerDataSource([this](int item, int column) {
        // Starts out zeroed, so a cell that GetCellText leaves untouched reads as empty text. The
        // textMax below has to match this array's length.
        wchar_t text[512] = {};
        CRealVehiData::CellRequest request;
        request.item = item;
        request.subItem = column;
        request.text = text;
        request.textMax = 512;
        m_list.GetCellText(request);
        return wxString(text);
    });

    m_captureList =
        new CXListCtrl(this, IDC_LIST_CAPTURES, wxDefaultPosition, wxDefaultSize, LVS_REPORT | LVS_OWNERDATA);
    m_captureList->SetOwnerDataSource(
        [this](int item, int column) { return wxString(m_captures.GetCellText(item, column)); });

    m_checkPostList =
        new CXListCtrl(this, IDC_LIST_CHECK_POSTS, wxDefaultPosition, wxDefaultSize, LVS_REPORT | LVS_OWNERDATA);
    m_checkPostList->SetOwnerDataSource(
        [this](int item, int column) { return wxString(m_checkPosts.GetCellText(item, column)); });

    m_mapObjects = std::make_unique<CMapObjectTabs>(this, GetTargetId());
    // The map object tabs have no timer of their own and borrow the pane's; 0 ms stops it.
    // OnTimerTick hands back only TIMER_MARKER_RELOAD, so another id started through this hook
    // would need its own case there.
    m_mapObjects->SetTimerHook([this](uint32_t id, uint32_t ms) {
        if (ms)
            SetTimer(id, ms);
        else
            KillTimer(id);
    });

    CAppUiContext* ui = CAppUiContext::GetInstance();
    // m_platformList is still null at this point and is skipped; BuildPane registers and hides it
    // when it creates it.
    for (CXListCtrl* list : {m_eventList, m_alarmList, m_vehicleList, m_platformList, m_captureList, m_checkPostList,
                             static_cast<CXListCtrl*>(m_mapObjects->GetMarkerList()),
                             static_cast<CXListCtrl*>(m_mapObjects->GetRegionList())}) {
        if (list) {
            ui->RegisterListCtrl(list);
            list->Hide();
        }
    }
}

void CDlgPaneEvent::BindMessages()
{
    // TakeHandle takes the event record out of the payload, and InsertEventRow passes it on to the
    // event store.
    OnMessage(UM_EVENT_ADD, [this](WPARAM, LPARAM, wnd::MessagePayload& payload) {
        InsertEventRow(static_cast<_tagEventInfo*>(payload.TakeHandle()), 0);
        return LRESULT(0);
    });
    OnMessage(UM_EVENT_PANE_BUILD, [this](WPARAM, LPARAM, wnd::MessagePayload&) {
        BuildPane();
        return LRESULT(0);
    });
    OnMessage(UM_ALARM_REMOVE, [this](WPARAM index, LPARAM, wnd::MessagePayload&) {
        RemoveAlarm(static_cast<int>(index));
        return LRESULT(0);
    });
    OnMessage(UM_CHECK_POST_CHANGED, [this](WPARAM row, LPARAM, wnd::MessagePayload&) {
        // The cast goes through a signed type first, so a row sent as -1 arrives as -1; BuildTabs
        // uses that value too.
        RefreshCheckPostRows(static_cast<int>(static_cast<intptr_t>(row)));
        return LRESULT(0);
    });
    OnMessage(UM_CAPTURE_LIST_CHANGED, [this](WPARAM, LPARAM, wnd::MessagePayload&) {
        MarkCaptureListDirty();
        return LRESULT(0);
    });
    OnMessage(UM_VEHICLE_ROW_REFRESH, [this](WPARAM vehicleId, LPARAM, wnd::MessagePayload&) {
        RefreshVehicleRow(static_cast<int>(vehicleId));
        return LRESULT(0);
    });
    OnMessage(UM_SNAPSHOT_FAILED, [this](WPARAM vehicleId, LPARAM channel, wnd::MessagePayload&) {
        OnSnapshotFailed(static_cast<int>(vehicleId), static_cast<int>(channel));
        return LRESULT(0);
    });
    OnMessage(UM_MARKER_DELETED, [this](WPARAM, LPARAM, wnd::MessagePayload& payload) {
        if (m_mapObjects)
            m_mapObjects->OnMarkerDeleted(payload);
        return LRESULT(0);
    });
    OnMessage(UM_EVENT_PANE_START, [this](WPARAM, LPARAM, wnd::MessagePayload&) {
        if (m_mapObjects)
            m_mapObjects->RefreshRegionList();
        return LRESULT(0);
    });
    // Accepted and ignored: what their senders expect lies elsewhere.
    for (uint32_t msg : {uint32_t(UM_DOWNLOAD_END), uint32_t(UM_RUNNING_NOTICE), uint32_t(UM_ADDRESS_FAILED)})
        OnMessage(msg, [](WPARAM, LPARAM, wnd::MessagePayload&) { return LRESULT(0); });
    // Take moves the result out of the payload, so it is freed on leaving the handler.
    // ApplyAddressResult stands first in the condition: the vehicle's address and parse marks are
    // updated for any answer, and only the move on the map depends on the tests after it.
    OnMessage(UM_ADDRESS_PARSED, [this](WPARAM, LPARAM, wnd::MessagePayload& payload) {
        // Only the device pane's current vehicle is put on the map by its
        // address; the other rows stay where the operator left them.
        if (const std::unique_ptr<AddressResult> result = payload.Take<AddressResult>())
            if (ApplyAddressResult(*result) && result->success && !result->address.empty())
                if (const CDlgPaneDev* devices = CurrentDevicePane();
                    devices && devices->GetLastSelectedVehicle() == result->vehicleId)
                    m_list.RefreshRowPosition(result->vehicleId, 0, 1);
        return LRESULT(0);
    });
    OnMessage(UM_ROW_POSITION_REFRESH, [this](WPARAM vehicleId, LPARAM, wnd::MessagePayload&) {
        m_list.RefreshRowPosition(static_cast<int>(vehicleId), 0, 1);
        return LRESULT(0);
    });
    OnMessage(UM_ALARM_STATE, [this](WPARAM flags, LPARAM, wnd::MessagePayload& payload) {
        if (m_alarms.UpdateAlarmState(payload, static_cast<int>(flags)))
            MarkAlarmListDirty();
        return LRESULT(0);
    });
    OnMessage(WM_NOTIFY, [this](WPARAM, LPARAM l, wnd::MessagePayload&) {
        return OnNotify(reinterpret_cast<NMHDR*>(l));
    });
    // The pane's own menus post their choice here instead of calling OnCommand directly.
    OnMessage(mainmsg::WM_COMMAND, [this](WPARAM id, LPARAM, wnd::MessagePayload&) {
        OnCommand(static_cast<int>(id));
        return LRESULT(0);
    });
    // Entering and moving over the pane are answered alike, so the vehicle tab already comes
    // forward on the first of them.
    OnMessage(WM_DND_DRAGENTER, [this](WPARAM w, LPARAM, wnd::MessagePayload&) {
        return LRESULT(DragOverEffect(reinterpret_cast<const COleDropInfo*>(w)));
    });
    OnMessage(WM_DND_DRAGOVER, [this](WPARAM w, LPARAM, wnd::MessagePayload&) {
        return LRESULT(DragOverEffect(reinterpret_cast<const COleDropInfo*>(w)));
    });
    OnMessage(WM_DND_DROP, [this](WPARAM w, LPARAM, wnd::MessagePayload&) {
        return LRESULT(OnDrop(reinterpret_cast<const COleDropInfo*>(w)));
    });
    OnMessage(WM_DND_DRAGLEAVE, [](WPARAM, LPARAM, wnd::MessagePayload&) { return LRESULT(0); });
    // The drop goes through WM_DND_DROP.
    OnMessage(WM_DND_DROPEX, [](WPARAM, LPARAM, wnd::MessagePayload&) { return LRESULT(-1); });
}

// ------------------------------------------------------------------ tabs

void CDlgPaneEvent::BuildPane()
{
    // The notebook doubles as the mark that the pane is built; a second UM_EVENT_PANE_BUILD
    // changes nothing.
    if (m_tabCtrl)
        return;
    m_alarms.InitAlarmList(m_alarmList);
    m_captures.InitColumns(m_captureList);
    m_checkPosts.InitColumns(m_checkPostList);
    m_checkPosts.SetViewTarget(GetTargetId());
    // The server's generation is known only now, after the login.
    if (CStaticObject<CSvrVer>::GetInstance()->IsSvrVerV7()) {
        // From here on the list's existence stands for a generation-7 server: BuildTabs and
        // EnsureExtraTab test the pointer and don't ask CSvrVer again.
        m_platformList = new CXListCtrl(this, IDC_LIST_PLATFORM, wxDefaultPosition, wxDefaultSize, LVS_REPORT);
        m_platformList->SetExtendedStyle(m_platformList->GetExtendedStyle() | LVS_EX_GRIDLINES |
                                         LVS_EX_FULLROWSELECT);
        CAppUiContext::GetInstance()->RegisterListCtrl(m_platformList);
        m_platformList->Hide();
        const bool showPlate = EventPaneSettings()->ReadIniInt(INI_ID_IS_SHOW_PLATE) != 0;
        m_platformList->InsertColumnEx(0, Text(kTextPlatformVehicle), LVCFMT_LEFT, 80);
        // A hidden plate column gets width 0 instead of being left out, so the column numbers
        // AddPlatformRecordRow writes to stay the same in both cases.
        m_platformList->InsertColumnEx(1, Text(kTextPlatformPlate), LVCFMT_LEFT, showPlate ? 70 : 0);
        m_platformList->InsertColumnEx(2, Text(kTextPlatformType), LVCFMT_LEFT, 80);
        m_platformList->InsertColumnEx(3, Text(kTextPlatformTime), LVCFMT_LEFT, 130);
        m_platformList->InsertColumnEx(4, Text(kTextPlatformText), LVCFMT_LEFT, 1000);
        m_platformList->InsertColumnEx(5, L"Relation", LVCFMT_LEFT, 0);
        m_platformList->InsertColumnEx(6, L"Status", LVCFMT_LEFT, 0);
        m_platformList->SetIdStatusColumns(5, 6);
    }
    m_tabCtrl = new CPaneTabCtrl(this, IDC_TABS, GetTargetId());
    // The art provider asks for a page's colour while drawing. The page is turned into its index
    // and looked up in m_tabs, which works only as long as both keep the same order. No value
    // means the normal colour.
    m_tabArt = new CPaneTabArt([this](wxWindow* page) -> std::optional<COLORREF> {
        if (!m_tabCtrl)
            return std::nullopt;
        const int index = m_tabCtrl->GetPageIndex(page);
        if (m_tabs.IsAlert(index))
            return kAlertColour;
        return std::nullopt;
    });
    m_tabCtrl->SetArtProvider(m_tabArt);
    // Reads the provider back from the notebook, so m_tabArt points at the object the notebook
    // holds. The cast relies on that object being a CPaneTabArt.
    m_tabArt = static_cast<CPaneTabArt*>(m_tabCtrl->GetArtProvider());
    m_normalTabColour = m_tabArt->GetNormalColour();
    // Bound before the tabs are built, so selection events raised while building already reach
    // m_tabs.
    m_tabCtrl->Bind(wxEVT_AUINOTEBOOK_PAGE_CHANGED, &CDlgPaneEvent::OnTabChanged, this);
    BuildTabs();
    m_tabCtrl->Lower();
    m_lastRefreshTick = platform::GetTickCount();
    SetTimer(TIMER_VEHICLE_REFRESH, 1000);
    LayoutPane();
}

// Rebuilds the notebook from nothing and ends on the event tab. The lists keep their rows, since
// their windows are only moved between the pane and the notebook. EnsureExtraTab is the gentler
// way when just the check post tab comes or goes.
void CDlgPaneEvent::BuildTabs()
{
    if (!m_tabCtrl)
        return;
    // Pages go back to the pane before the notebook lets go of them.
    while (m_tabCtrl->GetPageCount() > 0) {
        wxWindow* page = m_tabCtrl->GetPage(0);
        // RemovePage detaches the page without destroying its window, which DeletePage would do;
        // the same lists are added again below. Index 0 is right on each pass because the
        // remaining pages move up.
        m_tabCtrl->RemovePage(0);
        page->Hide();
        page->Reparent(this);
    }
    PaneTabPlanInputs inputs;
    inputs.showRealMap = CStaticObject<CLayoutMgr>::GetInstance()->IsShowRealMap() != 0;
    inputs.generation7 = m_platformList != nullptr;
    marker_list::TabInputs mapObjects;
    mapObjects.markersEnabled = CSvrConfig::GetInstance()->IsMapMarkerEnabled();
    mapObjects.privilege611 = CStaticObject<CUserPrivilegeManger>::GetInstance()->IsPrivilege(611) != 0;
    mapObjects.showRealMap = inputs.showRealMap;
    mapObjects.edition17 = CStaticObject<CVersionsMgr>::GetInstance()->IsVersions(17) != 0;
    mapObjects.edition3 = CStaticObject<CVersionsMgr>::GetInstance()->IsVersions(3) != 0;
    mapObjects.regionsLoaded = CStaticObject<CAdministrativeRegion>::GetInstance()->IsInitSuc() != 0;
    mapObjects.generation7 = inputs.generation7;
    const marker_list::TabPlan mapObjectTabs = marker_list::PlanMapObjectTabs(mapObjects);
    inputs.markerTab = mapObjectTabs.marker;
    inputs.regionTab = mapObjectTabs.region;
    inputs.checkPostTab = inputs.generation7 && EventPaneSettings()->ReadIniInt(INI_ID_EVENT_MENU) != 0;
    const std::vector<PlannedTab> plan = PlanPaneTabs(inputs);
    // m_tabs takes the same plan that the loop below adds page by page, so an index means the same
    // tab in both.
    m_tabs.Rebuild(plan);
    for (const PlannedTab& planned : plan) {
        // The list is used without a null test, so the plan may name only tabs whose list exists.
        // For the platform tab that rests on generation7, which is set from the list's pointer.
        CXListCtrl* list = ListOf(planned.tab);
        list->Reparent(m_tabCtrl);
        m_tabCtrl->AddPage(list, Text(planned.textId), false);
        list->Show();
        // The marker tab starts with the marker table from the server.
        if (planned.tab == PaneTab::Marker)
            m_mapObjects->OnCommand(marker_list::CMD_RELOAD_MARKERS);
        if (planned.tab == PaneTab::Region)
            m_mapObjects->RefreshRegionList();
    }
    if (m_tabCtrl->GetPageCount() > 0) {
        // Page 0 is the fallback: SelectTab does nothing when the plan has no event tab, and the
        // first page then stays in front.
        m_tabCtrl->SetSelection(0);
        m_tabs.Select(0);
    }
    SelectTab(PaneTab::Event);
    RefreshCheckPostRows(-1);
}

// The Platform entry is null until BuildPane has made that list, and stays null on servers before
// generation 7.
CXListCtrl* CDlgPaneEvent::ListOf(PaneTab tab) const
{
    switch (tab) {
    case PaneTab::Vehicle: return m_vehicleList;
    case PaneTab::Alarm: return m_alarmList;
    case PaneTab::Event: return m_eventList;
    case PaneTab::Platform: return m_platformList;
    case PaneTab::Capture: return m_captureList;
    case PaneTab::Marker: return m_mapObjects->GetMarkerList();
    case PaneTab::Region: return m_mapObjects->GetRegionList();
    case PaneTab::CheckPost: return m_checkPostList;
    default: return nullptr;
    }
}

wxString CDlgPaneEvent::TabTitle(PaneTab tab) const
{
    const int index = m_tabs.IndexOf(tab);
    return m_tabCtrl && index >= 0 ? m_tabCtrl->GetPageText(static_cast<size_t>(index)) : wxString();
}

wxWindow* CDlgPaneEvent::GetTabCtrl() const { return m_tabCtrl; }

// A tab that isn't in the notebook is ignored, so callers needn't test for it. m_tabs is updated
// even when the notebook already shows the page, which brings the two back together if they had
// come apart.
void CDlgPaneEvent::SelectTab(PaneTab tab)
{
    const int index = m_tabs.IndexOf(tab);
    if (!m_tabCtrl || index < 0)
        return;
    if (m_tabCtrl->GetSelection() != index)
        m_tabCtrl->SetSelection(static_cast<size_t>(index));
    m_tabs.Select(index);
    RepaintTabs();
}

void CDlgPaneEvent::OnTabChanged(wxAuiNotebookEvent& event)
{
    m_tabs.Select(event.GetSelection());
    RepaintTabs();
    // Lets the notebook event go on to other handlers after the pane has noted the new tab.
    event.Skip();
}

COLORREF CDlgPaneEvent::GetTabColour(PaneTab tab) const
{
    return m_tabs.IsAlert(tab) ? kAlertColour : m_normalTabColour;
}

void CDlgPaneEvent::SetTabAlert(PaneTab tab)
{
    // Alert reports whether there is something to redraw, so events arriving on a tab that needs
    // no change cause no repaint.
    if (m_tabs.Alert(tab))
        RepaintTabs();
}

void CDlgPaneEvent::SetTabNormal(PaneTab tab)
{
    if (m_tabs.IsAlert(tab)) {
        m_tabs.SetNormal(tab);
        RepaintTabs();
    }
}

void CDlgPaneEvent::RepaintTabs()
{
    if (m_tabCtrl)
        m_tabCtrl->Refresh();
}

// ---------------------------------------------------------------- layout

bool CDlgPaneEvent::HasStrip() const
{
    // The strip needs both the real map layout and an unshielded privilege. The second call asks
    // for a shield, so 0 means that the strip may be shown.
    return CStaticObject<CLayoutMgr>::GetInstance()->IsShowRealMap() != 0 &&
           CStaticObject<CUserPrivilegeManger>::GetInstance()->IsPrivilegeShield(kPrivilegeStatusStrip) == 0;
}

wxRect CDlgPaneEvent::GetStripRect() const
{
    const wxSize client = GetClientSize();
    const event_pane::PaneLayout layout = event_pane::LayoutPane(client.x, client.y, HasStrip());
    if (!layout.hasStrip)
        return wxRect();
    return wxRect(layout.strip.left, layout.strip.top, layout.strip.Width(), layout.strip.Height());
}

void CDlgPaneEvent::LayoutPane()
{
    const wxSize client = GetClientSize();
    // The namespace has to be written out: inside the class, the plain name LayoutPane means this
    // method, which hides the free function. GetStripRect calls the same function with the same
    // inputs, so the painted strip and the tabs agree.
    const event_pane::PaneLayout layout = event_pane::LayoutPane(client.x, client.y, HasStrip());
    if (m_tabCtrl)
        m_tabCtrl->SetSize(layout.tabs.left, layout.tabs.top, layout.tabs.Width(), layout.tabs.Height());
    // The event list's text column and the alarm list's sixth column take
    // the width the other columns leave.
    const auto widen = [&client](CXListCtrl* list, int column) {
        // The alarm list has no columns until BuildPane calls InitAlarmList, while size events may
        // come earlier.
        if (!list || column >= list->GetColumnCount())
            return;
        int others = 0;
        for (int c = 0; c < list->GetColumnCount(); ++c)
            others += c == column ? 0 : list->GetColumnWidth(c);
        // With a client width of 800 and 150 taken by the other columns, 640 is left. The column
        // is only ever widened here, so a narrower pane or a wider setting by the operator leaves
        // its width alone.
        const int rest = client.x - 10 - others;
        if (list->GetColumnWidth(column) < rest)
            list->SetColumnWidth(column, rest);
    };
    widen(m_eventList, 1);
    widen(m_alarmList, 5);
    Refresh();
}

// Goes through a full rebuild, so the pane returns to the event tab whichever tab was in front.
void CDlgPaneEvent::RefreshLayout()
{
    BuildTabs();
    LayoutPane();
}

// Adds or removes just the check post tab when its setting has changed. The other pages stay in
// the notebook, and their alert colours and the current tab are carried over the rebuild of
// m_tabs.
void CDlgPaneEvent::EnsureExtraTab()
{
    if (!m_tabCtrl)
        return;
    const bool wanted = m_platformList && EventPaneSettings()->ReadIniInt(INI_ID_EVENT_MENU) != 0;
    // Wanted and present, or unwanted and absent: nothing to do, so repeated calls cost little and
    // disturb no tab.
    if (wanted == m_tabs.Has(PaneTab::CheckPost))
        return;
    // The tabs as they stand, with their colours and the current one.
    std::vector<PlannedTab> plan(static_cast<size_t>(m_tabs.TabCount()));
    std::vector<PaneTab> alerts;
    PaneTab current = PaneTab::Count; // none
    for (int t = 0; t < static_cast<int>(PaneTab::Count); ++t) {
        const auto tab = static_cast<PaneTab>(t);
        const int index = m_tabs.IndexOf(tab);
        if (index < 0)
            continue;
        // Each existing tab goes back to its own index, which fills the plan in the notebook's
        // order. The text and list ids stay 0, as these pages already have their window and title.
        plan[static_cast<size_t>(index)] = {tab, 0, 0};
        if (m_tabs.IsAlert(index))
            alerts.push_back(tab);
        if (m_tabs.Current() == index)
            current = tab;
    }
    if (wanted) {
        m_checkPostList->Reparent(m_tabCtrl);
        m_tabCtrl->AddPage(m_checkPostList, Text(kTextCheckPostTab), false);
        // Shown by the tab control when its tab is chosen.
        m_checkPostList->Hide();
        plan.push_back({PaneTab::CheckPost, kTextCheckPostTab, IDC_LIST_CHECK_POSTS});
    } else {
        // One index serves the notebook and the plan, and it is read before either changes, so
        // both lose the same entry.
        const int index = m_tabs.IndexOf(PaneTab::CheckPost);
        m_tabCtrl->RemovePage(static_cast<size_t>(index));
        m_checkPostList->Hide();
        m_checkPostList->Reparent(this);
        plan.erase(plan.begin() + index);
        // The tab in front is the one being removed, so no current tab is left and the event tab
        // is chosen further down.
        if (current == PaneTab::CheckPost)
            current = PaneTab::Count;
    }
    m_tabs.Rebuild(plan);
    // The alerts gathered above are put back on the new table before a tab is selected.
    for (PaneTab tab : alerts)
        m_tabs.Alert(tab);
    if (current != PaneTab::Count)
        SelectTab(current);
    else if (m_tabCtrl->GetPageCount() > 0)
        SelectTab(PaneTab::Event);
    RefreshCheckPostRows(-1);
    RepaintTabs();
}

void CDlgPaneEvent::SetHeightLimits(int minHeight, int maxHeight)
{
    m_minHeight = minHeight;
    m_maxHeight = maxHeight;
}

void CDlgPaneEvent::OnSize(wxSizeEvent& event)
{
    LayoutPane();
    event.Skip();
}

// The top edge drags the pane higher or lower within the height limits.
void CDlgPaneEvent::OnLeftDown(wxMouseEvent& event)
{
    // Presses below the grip belong to others and are passed on; only the top rows start a drag.
    if (event.GetY() >= kTopGripHeight) {
        event.Skip();
        return;
    }
    const wxRect rect = GetRect();
    // wxRect's right and bottom are the last pixels inside, while PaneRect's lie one beyond: a
    // pane with top 100 and height 240 has GetBottom 339 and is stored with bottom 340.
    m_dragStartRect = {rect.GetLeft(), rect.GetTop(), rect.GetRight() + 1, rect.GetBottom() + 1};
    // Kept in screen coordinates, because the pane's top edge moves during the drag and a client
    // position would shift with it.
    m_dragStartY = ClientToScreen(event.GetPosition()).y;
    m_dragging = true;
    // With the mouse captured, motion and release still arrive when the pointer leaves the narrow
    // grip.
    CaptureMouse();
}

void CDlgPaneEvent::OnMotion(wxMouseEvent& event)
{
    if (!m_dragging) {
        SetCursor(event.GetY() < kTopGripHeight ? wxCursor(wxCURSOR_SIZENS) : wxNullCursor);
        event.Skip();
        return;
    }
    PaneRect proposed = m_dragStartRect;
    // The move is measured from the start of the drag, not from the last event, so limits applied
    // on the way don't add up. Pulling up by 30 turns top 100 into 70, and a height of 240 into
    // 270 before the limits.
    proposed.top += ClientToScreen(event.GetPosition()).y - m_dragStartY;
    const PaneRect sized = ApplySizingRule(SizingEdge::Top, proposed, m_dragStartRect, m_minHeight, m_maxHeight);
    // The pane doesn't resize itself: it stores the height and lets m_place, if set, arrange it.
    // An unchanged height, as at a limit, triggers no new placement.
    if (sized.Height() != m_paneHeight) {
        m_paneHeight = sized.Height();
        if (m_place)
            m_place();
    }
}

void CDlgPaneEvent::OnLeftUp(wxMouseEvent& event)
{
    if (!m_dragging) {
        event.Skip();
        return;
    }
    m_dragging = false;
    // The capture may be gone by now, and wxWidgets doesn't allow releasing a mouse that isn't
    // captured.
    if (HasCapture())
        ReleaseMouse();
}

// The capture is already lost here, so only the drag state ends; the height reached so far stays.
// wxWidgets expects a window that captures the mouse to handle this event.
void CDlgPaneEvent::OnCaptureLost(wxMouseCaptureLostEvent&) { m_dragging = false; }

// ----------------------------------------------------------------- paint

std::vector<StripItem> CDlgPaneEvent::GetStripItems() const
{
    StripInputs inputs;
    inputs.rowTotal = m_list.GetRowCount();
    const auto counts = m_list.GetCounts();
    // The array in StripInputs must have room for at least as many counts as the vehicle list
    // returns.
    std::copy(counts.begin(), counts.end(), inputs.counts.begin());
    const CVersionsMgr* versions = CStaticObject<CVersionsMgr>::GetInstance();
    inputs.edition3 = versions->IsVersions(3) != 0;
    inputs.edition12 = versions->IsVersions(12) != 0;
    inputs.ioNameEnabled = EventPaneSettings()->ReadIniInt(INI_ID_IONAME_ENABLE) != 0;
    inputs.ioName = EventPaneSettings()->ReadIniStr(INI_ID_IONAME_TEXT);
    return StatusStripItems(inputs, &Text);
}

void CDlgPaneEvent::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    CStaticObject<CUIManager>::GetInstance()->DrawDlgPaneEvent(dc, this);
    const wxSize client = GetClientSize();
    // The grip of the top edge.
    dc.SetPen(wxPen(wxColour(128, 128, 128)));
    for (int y : {2, 4})
        dc.DrawLine(client.x / 2 - 20, y, client.x / 2 + 20, y);
    // Empty when the strip is hidden, and painting then ends after the grip.
    const wxRect strip = GetStripRect();
    if (strip.IsEmpty())
        return;
    dc.SetFont(GetFont());
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    // Items that run past the strip's width are cut off at its edge instead of being drawn over
    // the rest of the pane.
    dc.SetClippingRegion(strip);
    int x = strip.x;
    for (const StripItem& item : GetStripItems()) {
        // The gap belongs to the item that follows it: from x 0, an item with gap 10 and width 50
        // is drawn at 10, and the next one starts from 60 plus its own gap.
        x += item.gapBefore;
        dc.SetTextForeground(ToWxColour(item.colour));
        dc.DrawText(item.text, x, strip.y);
        x += dc.GetTextExtent(item.text).x;
    }
    dc.DestroyClippingRegion();
}

// ---------------------------------------------------------------- timers

void CDlgPaneEvent::OnTimerTick(uint32_t id)
{
    switch (id) {
    case TIMER_VEHICLE_REFRESH:
        OnVehicleRefreshTimer();
        break;
    // Watches the mouse by polling: while it is within the grip's height the timer keeps running,
    // and once it has left, the timer ends itself and the top rows are repainted.
    case TIMER_TOP_STRIP: {
        const int y = ScreenToClient(wxGetMousePosition()).y;
        if (y < 0 || y >= kTopGripHeight) {
            KillTimer(TIMER_TOP_STRIP);
            RefreshRect(wxRect(0, 0, GetClientSize().x, 10));
        }
        break;
    }
    case TIMER_CHECK_POST_QUERY:
        OnCheckPostQueryTimer();
        break;
    case TIMER_LIST_CHECK:
        OnListCheckTimer();
        break;
    case TIMER_MARKER_RELOAD:
        m_mapObjects->OnTimer(id);
        break;
    default:
        break;
    }
}

// The lists are filled by other threads, which mark them dirty: each tick
// takes their counts and repaints what changed.
void CDlgPaneEvent::OnListCheckTimer()
{
    const int alarmCount = m_alarms.GetAlarmCount();
    // A new count also sets the dirty flag, so the repaint follows in the same tick, just below.
    if (m_alarmList->GetItemCount() != alarmCount) {
        m_alarmList->SetItemCount(alarmCount);
        m_dirty->alarms = true;
    }
    // The flag is read and cleared in one step before the repaint. A mark set by another thread
    // meanwhile isn't lost but leads to a further repaint on the next tick.
    if (m_dirty->alarms.exchange(false))
        m_alarmList->Refresh();

    if (m_dirty->vehicles.exchange(false)) {
        // The strip shows the vehicle list's counts, so it is repainted for changed vehicles even
        // when another tab is in front.
        const wxRect strip = GetStripRect();
        if (!strip.IsEmpty())
            RefreshRect(strip);
        if (m_tabs.IsCurrent(PaneTab::Vehicle))
            m_vehicleList->Refresh();
    }
    // The count is followed only while the vehicle tab is in front. After a switch to it, the next
    // tick catches up; SelectRealVehicleRow can't wait for that and sets the count itself.
    if (m_tabs.IsCurrent(PaneTab::Vehicle) && m_vehicleList->GetItemCount() != m_list.GetRowCount()) {
        m_vehicleList->SetItemCount(m_list.GetRowCount());
        m_vehicleList->Refresh();
    }

    OnCaptureListCheck();
}

void CDlgPaneEvent::OnCaptureListCheck()
{
    const int count = m_captures.GetCount();
    // The decision compares against the count the list still shows, so it has to be taken before
    // SetItemCount below; afterwards both would be equal and new captures would raise no alert.
    const CaptureCountStep step = DecideCaptureCount(m_tabs.Has(PaneTab::Capture), m_tabs.IsCurrent(PaneTab::Capture),
                                                     m_captureList->GetItemCount(), count);
    if (step.alert)
        SetTabAlert(PaneTab::Capture);
    if (step.setCount) {
        m_captureList->SetItemCount(count);
        m_dirty->captures = true;
    }
    if (m_dirty->captures.exchange(false))
        m_captureList->Refresh();
}

void CDlgPaneEvent::OnVehicleRefreshTimer()
{
    const uint32_t now = platform::GetTickCount();
    // Read on each tick, so a changed update time counts without restarting the timer.
    const uint32_t interval = static_cast<uint32_t>(EventPaneSettings()->ReadIniInt(INI_ID_GPS_UPDATE_TIME));
    if (!IsVehicleRefreshDue(interval, m_lastRefreshTick, now))
        return;
    // Stopped during the refresh and started anew at the end, so a slow refresh isn't followed at
    // once by another tick.
    KillTimer(TIMER_VEHICLE_REFRESH);
    CVehicleRunning* running = CVehicleRunning::GetInstance();
    if (running->IsOpen()) {
        running->RefreshRunningRows(*m_link);
        if (m_tabs.IsCurrent(PaneTab::Vehicle))
            m_vehicleList->Refresh();
    }
    // Taken again after the work: the interval runs from the end of a refresh, not from its start.
    m_lastRefreshTick = platform::GetTickCount();
    SetTimer(TIMER_VEHICLE_REFRESH, 1000);
}

// Just sets a flag and touches no window; the repaint comes with the next list check, within about
// 100 ms. The same holds for the alarm and capture marks.
void CDlgPaneEvent::MarkVehicleListDirty() { m_dirty->vehicles = true; }
void CDlgPaneEvent::MarkAlarmListDirty() { m_dirty->alarms = true; }
void CDlgPaneEvent::MarkCaptureListDirty() { m_dirty->captures = true; }

void CDlgPaneEvent::MarkCaptureListDirty(CDlgPaneEvent* pane)
{
    if (pane)
        pane->MarkCaptureListDirty();
}

void CDlgPaneEvent::MarkVehicleListDirty(CDlgPaneEvent* pane)
{
    if (pane)
        pane->MarkVehicleListDirty();
}

void CDlgPaneEvent::MarkAlarmListDirty(CDlgPaneEvent* pane)
{
    if (pane)
        pane->MarkAlarmListDirty();
}

// ---------------------------------------------------------------- events

void CDlgPaneEvent::InsertEventRow(_tagEventInfo* event, int selectTab)
{
    if (!event)
        return;
    // The store takes the record over, shown or not, so the pane must not use it after a false
    // shown. The store is told whether the event tab is in front, since that bears on the tab's
    // alert.
    const CEventRowStore::InsertResult result = m_events.Insert(event, m_tabs.IsCurrent(PaneTab::Event));
    if (!result.shown)
        return; // the record is back in the pool
    if (result.alertEventTab)
        SetTabAlert(PaneTab::Event);
    // The store dropped a record to make room, so the list's last row goes too. List and store
    // must stay row for row alike, because OpenPlatformUserEvent uses the list's row as the
    // store's index.
    if (result.trimmed && m_eventList->GetItemCount() > 0)
        m_eventList->DeleteItem(m_eventList->GetItemCount() - 1);
    m_eventList->InsertItem(0, wxString(FormatSystemTime(event->time)));
    m_eventList->SetItemText(0, 1, wxString(event->text));
    // The row keeps a bare pointer to the store's record, which is good only as long as the store
    // holds that record.
    m_eventList->SetItemData(0, reinterpret_cast<LPARAM>(event));
    if (event->warn)
        m_eventList->SetItemWarning(0, true);
    else if (IsNormalStatusEdition())
        m_eventList->SetItemStatus(0, 0);
    if (selectTab)
        SelectTab(PaneTab::Event);
}

void CDlgPaneEvent::RefreshMarkerList()
{
    if (m_mapObjects)
        m_mapObjects->RefreshMarkerList();
}

void CDlgPaneEvent::ClearEvents()
{
    // The rows go before the records, since their item data points at them.
    if (m_eventList)
        m_eventList->DeleteAllItems();
    m_events.Clear();
}

// Reports a failed snapshot as a warning row. For a vehicle named "Van 7" with channel "CH2" the
// text starts with "(Van 7,CH2)". If the vehicle is gone, both names stay empty and the row is
// still added.
void CDlgPaneEvent::OnSnapshotFailed(int vehicleId, int channel)
{
    std::wstring name, channelName;
    const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(vehicleId);
    if (vehicle != 0) {
        name = COMMONVEHICLE_GetDevStr(vehicle, kVehicleStringName);
        channelName = COMMONVEHICLE_GetDevStr(vehicle, kVehicleStringChannel, channel);
    }
    // A record from the pool may hold an earlier event's values, so it is reset before it is
    // filled. InsertEventRow takes it over at the end, and nothing is freed here.
    _tagEventInfo* event = EventPool().Alloc();
    *event = _tagEventInfo{};
    event->time = platform::GetLocalTime();
    event->kind = EVENT_NOTICE;
    event->warn = 1;
    event->text = L"(" + name + L"," + channelName + L")" + Text(kTextSnapshotFailed);
    InsertEventRow(event, 0);
}

// ---------------------------------------------------------------- platform rows

void CDlgPaneEvent::AddPlatformRecordRow(uint32_t kind, const unsigned char* bytes, std::size_t size)
{
    // Without a generation-7 server there is no platform list, and the record is dropped.
    if (!m_platformList || !bytes)
        return;
    std::wstring deviceText, type, time, text;
    std::string deviceId;
    if (kind == mainmsg::NOTIFY_ALARM_132) {
        const std::optional<event_pane::PlatformRecord132> record = event_pane::ReadPlatformRecord132(bytes, size);
        if (!record)
            return;
        deviceId = record->deviceId;
        type = Text(kTextPlatformMessage);
        time = pushdata::FormatFullYearTime(record->gpsTime);
        text = event_pane::NumberedText(record->number, record->text);
    } else if (kind == mainmsg::NOTIFY_PLATFORM_RECORD) {
        // The bytes are copied into a local record only after the size test. The copy also avoids
        // reading the structure in place from a buffer that may not be aligned for it.
        if (size < sizeof(_tagGPSVehicleAlarm))
            return;
        _tagGPSVehicleAlarm record;
        std::memcpy(&record, bytes, sizeof record);
        deviceId = event_pane::RecordDeviceNumber(record);
        // A record of an unknown device adds no row, as its alarm text needs the device's id. The
        // other kind is more lenient: it falls back to the bare device number further down.
        const long device = COMMONMGRDEV_FindDvsDeviceByIDNO(deviceId.c_str());
        if (!device)
            return;
        _tagAlarmNameText name{};
        char16_t second[kPlatformTextChars] = {};
        CAlarmPluginMgr::GetInstance()->FormatAlarmString(record, COMMONDEV_GetDevInt(device, DEV_INT_ID), &name,
                                                          second, kPlatformTextChars);
        name.szName[kPlatformTextChars - 1] = 0;
        second[kPlatformTextChars - 1] = 0;
        type = std::wstring(name.szName, name.szName + std::char_traits<char16_t>::length(name.szName));
        time = std::wstring(second, second + std::char_traits<char16_t>::length(second));
        text = pushdata::FormatFullYearTime(record.Gps.GpsTime);
    } else {
        return;
    }
    const long vehicle = COMMONMGRVEHI_FindVehicleFromDev(deviceId.c_str());
    deviceText = vehicle ? COMMONVEHICLE_GetDevStr(vehicle, kVehicleStringName) : platform::AnsiToWide(deviceId);
    // Trims before inserting: at most 511 old rows stay, so the new one makes 512. The oldest rows
    // are at the bottom, because new ones enter at row 0.
    while (m_platformList->GetItemCount() > kPlatformRowsKept)
        m_platformList->DeleteItem(m_platformList->GetItemCount() - 1);
    m_platformList->InsertItem(0, wxString(deviceText));
    m_platformList->SetItemText(0, 1, vehicle ? wxString(COMMONVEHICLE_GetDevStr(vehicle, kVehicleStringPlate)) : wxString());
    m_platformList->SetItemText(0, 2, wxString(type));
    m_platformList->SetItemText(0, 3, wxString(time));
    m_platformList->SetItemText(0, 4, wxString(text));
    if (!m_tabs.IsCurrent(PaneTab::Platform))
        SetTabAlert(PaneTab::Platform);
}

// ---------------------------------------------------------------- alarms

void CDlgPaneEvent::AddStatusEvent(const _tagGPSVehicleAlarm* record, const _tagGPSVehicleGps* received)
{
    // A null record is allowed and skips the shield test; it can change the tab's colour but adds
    // no alarm.
    const bool shielded = record && m_alarms.IsShielded(*record);
    const AlarmAddDecision decision =
        DecideAlarmAdd(record, shielded, m_tabs.IsCurrent(PaneTab::Alarm), m_alarms.GetAlarmCount());
    // Three outcomes: no value leaves the colour alone, true alerts, false returns it to normal.
    // This is done before the add test, since a null record may reset the tab without adding
    // anything.
    if (decision.alertTab) {
        if (*decision.alertTab)
            SetTabAlert(PaneTab::Alarm);
        else
            SetTabNormal(PaneTab::Alarm);
    }
    if (!decision.add)
        return;
    const int before = m_alarms.GetAlarmCount();
    m_alarms.AddAlarm(record, received);
    const int after = m_alarms.GetAlarmCount();
    if (after != before) {
        // The new row goes on top: the selection moves down with its alarm,
        // so that a command chosen meanwhile acts on the alarm the operator picked.
        const int selected = m_alarmList->GetNextItem(-1, LVNI_SELECTED);
        // The count has to grow before the selection moves: with row 4 of 5 selected, the target
        // row 5 exists only once the list counts 6.
        m_alarmList->SetItemCount(after);
        if (selected >= 0 && selected + 1 < after) {
            m_alarmList->SetItemState(selected, 0, LVIS_SELECTED | LVIS_FOCUSED);
            m_alarmList->SetItemState(selected + 1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        }
    }
    m_alarmList->Refresh();
}

// -------------------------------------------------------------- vehicles

void CDlgPaneEvent::AddRealVehicles(const int* vehicleIds, int count) { m_link->AddRealVehicles(vehicleIds, count); }

void CDlgPaneEvent::RemoveRealVehicles(const int* vehicleIds, int count)
{
    m_link->RemoveRealVehicles(vehicleIds, count);
}

void CDlgPaneEvent::SelectRealVehicleRow(int vehicleId)
{
    const int index = m_list.IndexOfVehicle(vehicleId);
    if (index < 0)
        return;
    // The list check may not have run yet, and it skips this list while another tab is in front.
    // Without the new count, the index could lie beyond the rows the list knows.
    m_vehicleList->SetItemCount(m_list.GetRowCount());
    m_vehicleList->EnsureVisible(index, false);
    m_vehicleList->SetItemState(index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void CDlgPaneEvent::RefreshVehicleRow(int vehicleId)
{
    if (m_list.RefreshRow(vehicleId))
        MarkVehicleListDirty();
}

void CDlgPaneEvent::RequestAddress(int vehicleId) { m_link->RequestAddress(vehicleId); }

// ------------------------------------------------- notifications, commands

LRESULT CDlgPaneEvent::OnNotify(NMHDR* header)
{
    // The map object tabs see the notification first; one they handle goes no further.
    if (!header || (m_mapObjects && m_mapObjects->OnNotify(header)))
        return 0;
    // The record is read as a list view one only inside the cases below, whose ids all belong to
    // lists.
    const auto* nm = reinterpret_cast<const NMListView*>(header);
    switch (header->idFrom) {
    case IDC_LIST_ALARMS:
        if (header->code == NM_CLICK)
            m_alarms.LocateAlarm(nm->iItem);
        else if (header->code == NM_DBLCLK)
            m_alarms.HandleAlarm(nm->iItem);
        else if (header->code == NM_RCLICK)
            m_alarms.ShowAlarmMenu(nm->iItem, this);
        break;
    case IDC_LIST_VEHICLES:
        if (header->code == NM_CLICK)
            m_list.OnClickList(nm->iItem);
        else if (header->code == NM_RCLICK)
            m_list.ShowListMenu(this);
        break;
    case IDC_LIST_EVENTS:
        if (header->code == NM_RCLICK)
            ShowEventMenu();
        else if (header->code == NM_DBLCLK)
            OpenPlatformUserEvent(nm->iItem);
        break;
    case IDC_LIST_PLATFORM:
        if (header->code == NM_RCLICK)
            ShowPlatformMenu();
        break;
    case IDC_LIST_CHECK_POSTS:
        if (header->code == NM_DBLCLK)
            m_checkPosts.OpenMessage(nm->iItem);
        else if (header->code == NM_RCLICK)
            m_checkPosts.ShowMenu(nm->iItem, this);
        break;
    case IDC_LIST_CAPTURES:
        if (header->code == NM_DBLCLK)
            m_captures.Activate(nm->iItem);
        else if (header->code == NM_RCLICK)
            m_captures.ShowContextMenu(nm->iItem, this);
        break;
    default:
        break;
    }
    return 0;
}

void CDlgPaneEvent::ShowEventMenu()
{
    if (m_eventList->GetItemCount() == 0)
        return;
    CMenuManager menu;
    menu.CreatePopup();
    menu.AddItem(CMD_CLEAR_EVENTS, Text(kTextClearEvents));
    menu.AddSeparator();
    menu.AddItem(fleet::kCommandExportList, Text(fleet::kTextExportList));
    // 0 means nothing was chosen. The command is posted, not run here, so the menu has closed and
    // left the stack before OnCommand changes the list.
    if (const int command = menu.TrackAtCursor(this); command != 0)
        wnd::Post(GetTargetId(), mainmsg::WM_COMMAND, static_cast<WPARAM>(command), 0);
}

void CDlgPaneEvent::ShowPlatformMenu()
{
    if (!m_platformList || m_platformList->GetItemCount() == 0)
        return;
    CMenuManager menu;
    menu.CreatePopup();
    menu.AddItem(fleet::kCommandExportList, Text(fleet::kTextExportList));
    if (const int command = menu.TrackAtCursor(this); command != 0)
        wnd::Post(GetTargetId(), mainmsg::WM_COMMAND, static_cast<WPARAM>(command), 0);
}

// The alarm list as the edition hooks see it: the store's rows in the list's order.
class CDlgPaneEvent::EditionAlarmRows : public IEditionAlarmRows {
public:
    // Holds a bare reference to the pane; OnCommand creates it on the stack for a single hook
    // call, and it must not be kept longer.
    explicit EditionAlarmRows(CDlgPaneEvent& pane) : m_pane(pane) {}
    int SelectedRow() const override { return m_pane.m_alarmList->GetNextItem(-1, LVNI_SELECTED); }
    void DeleteRow(int row) override
    {
        // Removes the row from the store alone. The list's count is corrected by the next list
        // check, which compares the two.
        m_pane.m_alarms.RemoveAlarmAt(row);
        m_pane.MarkAlarmListDirty();
    }
    void SetRowText(int row, int column, const std::wstring& text) override
    {
        m_pane.m_alarms.SetAlarmCellText(row, column, text);
        m_pane.MarkAlarmListDirty();
    }
    // The store takes the alarm's markers off the map with its row (DeleteRow).
    void RemoveRowMarker(int) override {}

private:
    CDlgPaneEvent& m_pane;
};

// Runs the pane's commands on the row selected at this moment; without a selection most handlers
// receive -1. An id the switch doesn't name is offered to the capture list, the map objects and
// the check posts in that order, and is logged when none of them takes it.
void CDlgPaneEvent::OnCommand(int command)
{
    switch (command) {
    case CMD_CLEAR_EVENTS:
        ClearEvents();
        break;
    case CMD_CLEAR_ALARMS:
        // The list drops to 0 rows before the store is emptied, so it has no reason to ask for
        // cells that are gone.
        m_alarmList->SetItemCount(0);
        m_alarms.ClearAlarms();
        m_host.ReloadAlarmDeal(0);
        break;
    case CMD_REMOVE_HANDLED_ALARMS:
        m_alarms.RemoveHandledAlarms();
        // How many alarms remain is known only after the removal, so the count is read from the
        // store afterwards.
        m_alarmList->SetItemCount(m_alarms.GetAlarmCount());
        MarkAlarmListDirty();
        m_host.ReloadAlarmDeal(0);
        break;
    case CMD_REMOVE_ALARM: {
        const int row = m_alarmList->GetNextItem(-1, LVNI_SELECTED);
        if (row >= 0)
            RemoveAlarm(row);
        break;
    }
    case CMD_ALARM_SHIELD_TYPE:
        m_host.ShieldAlarmType(m_alarmList->GetNextItem(-1, LVNI_SELECTED));
        break;
    case CMD_ALARM_DEVICE:
        m_host.SelectAlarmDevice(m_alarmList->GetNextItem(-1, LVNI_SELECTED));
        break;
    case CMD_ALARM_SEND_TEXT:
        m_host.SendTextToAlarm(m_alarmList->GetNextItem(-1, LVNI_SELECTED));
        break;
    case CMD_ALARM_DEAL:
        OpenAlarmDeal(m_alarmList->GetNextItem(-1, LVNI_SELECTED));
        break;
    case CMD_ALARM_CLASSES:
        m_host.ShowAlarmClassify();
        break;
    case CMD_ALARM_HANDLE_REPORT:
        m_host.OpenAlarmHandleReport(m_alarmList->GetNextItem(-1, LVNI_SELECTED));
        break;
    case CMD_ALARM_LINKAGE:
        m_alarms.OpenLinkageSetup(m_alarmList->GetNextItem(-1, LVNI_SELECTED), this);
        break;
    case CMD_EXPORT_LIST:
        ExportCurrentList();
        break;
    case CMD_CHOOSE_ALARM_COLUMNS:
        ChooseAlarmColumns();
        break;
    case CMD_ALARM_QUERY:
        m_host.OpenAlarmQuery(wxGetTopLevelParent(this));
        break;
    case CMD_ALARM_LISTEN:
        m_host.ListenToAlarm(m_alarmList->GetNextItem(-1, LVNI_SELECTED));
        break;
    case CMD_ALARM_SNAPSHOT:
        m_host.SnapshotOfAlarm(m_alarmList->GetNextItem(-1, LVNI_SELECTED));
        break;
    case CMD_EDITION_REMOVE_ALARM:
    case CMD_EDITION_MARK_ALARM: {
        EditionAlarmRows rows(*this);
        if (command == CMD_EDITION_REMOVE_ALARM)
            CVersionForUndefine::GetInstance()->RemoveSelectedAlarm(rows);
        else
            CVersionForUndefine::GetInstance()->MarkSelectedAlarm(rows);
        break;
    }
    default:
        // Marked dirty after any capture command, as a removal or a stopped recording changes what
        // the rows show even if the count stays the same.
        if (RunCaptureCommand(m_captures, command, m_captureList->GetNextItem(-1, LVNI_SELECTED))) {
            MarkCaptureListDirty();
            break;
        }
        if (m_mapObjects && m_mapObjects->OnCommand(command))
            break;
        if (OnCheckPostCommand(command))
            break;
        CLogWriter::Write(CLogWriter::GetInstance(), 3, "CDlgPaneEvent command %d not handled here", command);
        break;
    }
}

// One alarm out of the list; on generation-7 servers the alarm handling
// window, whose rows follow the list, shows the row that took its place.
void CDlgPaneEvent::RemoveAlarm(int row)
{
    // Removing row 2 of 5 leaves 4 rows, and the handling window is then given row 2 again, which
    // holds the former row 3. The row is passed to the store as it came.
    m_alarms.RemoveAlarmAt(row);
    // The handling window clamps its row to the list: the list counts anew first.
    m_alarmList->SetItemCount(m_alarms.GetAlarmCount());
    MarkAlarmListDirty();
    if (CStaticObject<CSvrVer>::GetInstance()->IsSvrVerV7())
        m_host.ReloadAlarmDeal(row);
}

// A platform user's row opens the platform window on that user.
void CDlgPaneEvent::OpenPlatformUserEvent(int row)
{
    // List row and store index are the same because InsertEventRow keeps both in step. Negative
    // rows are turned away before the cast, which would make them huge.
    const _tagEventInfo* event = row >= 0 ? m_events.At(static_cast<size_t>(row)) : nullptr;
    if (!event || event->kind != EVENT_PLATFORM_USER)
        return;
    m_host.ShowChuanPlatform(event->id);
}

void CDlgPaneEvent::OpenAlarmDeal(int row)
{
    if (row >= 0)
        m_host.OpenAlarmDeal(row);
}

void CDlgPaneEvent::ExportCurrentList()
{
    if (!m_tabCtrl || m_tabs.Current() < 0)
        return;
    // The page in front is exported whichever list it is; the cast gives null for a page that
    // isn't a list.
    auto* list = dynamic_cast<CListCtrl*>(m_tabCtrl->GetPage(static_cast<size_t>(m_tabs.Current())));
    if (!list)
        return;
    const std::wstring title = m_tabCtrl->GetPageText(static_cast<size_t>(m_tabs.Current())).ToStdWstring();
    // No address lookups for the cells read while the vehicle list is written.
    const bool vehicles = list == m_vehicleList;
    // Suspending and resuming belong together: an early return added between them would leave the
    // vehicle list without address lookups.
    if (vehicles)
        m_list.SuspendAddressLookups(true);
    ExportListToExcel(title, list, title);
    if (vehicles)
        m_list.SuspendAddressLookups(false);
}

void CDlgPaneEvent::ChooseAlarmColumns()
{
    CDlgAttribute dialog(this);
    dialog.SetListCtrl(m_alarmList);
    CAppUiContext* ui = CAppUiContext::GetInstance();
    // Paired with EndModalPopup after the dialog closes; the dialog lives on this stack frame, so
    // it has to be signed off before the method returns.
    ui->BeginModalPopup(&dialog, true, true);
    RunModal(dialog);
    ui->EndModalPopup(&dialog);
}

// ----------------------------------------------------------------- drops

namespace {

// Maps a clipboard format to the pane's two registered ones; anything else is None, which the
// callers treat as a drag that isn't theirs.
DropFormat FormatOf(const wxDataFormat& format, uint32_t channel, uint32_t node)
{
    if (format == ClipboardDataFormat(channel))
        return DropFormat::DeviceChannel;
    if (format == ClipboardDataFormat(node))
        return DropFormat::DeviceNode;
    return DropFormat::None;
}

} // namespace

int32_t CDlgPaneEvent::DragOverEffect(const COleDropInfo* info)
{
    if (!info || !m_dropTarget)
        return DROPEFFECT_NONE;
    const DropFormat format = FormatOf(m_dropTarget->GetMatchingPair(), m_channelFormat, m_nodeFormat);
    // Brings the vehicle tab forward while the drag is still moving, so it is in front by the time
    // OnDrop asks for it. A foreign format leaves the tabs alone.
    if (format != DropFormat::None && m_tabs.Has(PaneTab::Vehicle) && !m_tabs.IsCurrent(PaneTab::Vehicle))
        SelectTab(PaneTab::Vehicle);
    return event_pane::DragOverEffect(format);
}

int32_t CDlgPaneEvent::OnDrop(const COleDropInfo* info)
{
    if (!info || !m_dropData)
        return 0;
    const wxDataFormat received = m_dropData->GetReceivedFormat();
    const DropFormat format = FormatOf(received, m_channelFormat, m_nodeFormat);
    // Null when the received format has no custom data object; DecideDrop is then given no bytes
    // and size 0.
    const auto* custom = dynamic_cast<const wxCustomDataObject*>(m_dropData->GetObject(received));
    const auto* bytes = custom ? static_cast<const uint8_t*>(custom->GetData()) : nullptr;
    const DropOutcome outcome =
        DecideDrop(format, bytes, custom ? custom->GetSize() : 0, m_tabs.IsCurrent(PaneTab::Vehicle));
    // The request is optional, while the answer is returned either way, so a refused drop still
    // gets its reply.
    if (outcome.request)
        m_list.PushRealEvent(outcome.request->kind, outcome.request->id, -1, 0);
    return outcome.answer;
}
