// The marker and region tabs of the event pane.
#include "tarvenor/fleet/mapobj/map_object_tabs.h"

#include "base/log_writer.h"
#include "controls/base/language.h"
#include "controls/dialogs/dlg_loading.h"
#include "controls/window/messaging.h"
#include "controls/window/notify_record.h"
#include "libdeskbase/model/mapobj/map_records.h"
#include "libdeskbase/model/mapobj/my_map_store.h"
#include "libdeskbase/model/regions/admin_region.h"
#include "libdeskbase/model/texts/alarm_type_texts.h"
#include "libdeskbase/settings/svr_ver.h"
#include "libsvrlink/svrlink_command.h"
#include "tarvenor/fleet/event_pane/pane_ids.h"
#include "tarvenor/fleet/map_pane/dlg_pane_map.h"
#include "tarvenor/fleet/map_pane/map_container_services.h"
#include "tarvenor/fleet/map_pane/map_pane_messages.h"
#include "tarvenor/fleet/mapobj/map_marker_list_data.h"
#include "tarvenor/fleet/mapobj/marker_list_rules.h"
#include "tarvenor/fleet/panes/fleet_windows.h"
#include "tarvenor/fleet/realtime_list/real_list_layout.h"
#include "tarvenor/shell/menus/menu_manager.h"
#include "tarvenor/shell/messages/main_messages.h"
#include "tarvenor/shell/services/msg_helpers.h"
#include "tarvenor/shell/tasks/task_map_tab.h"

#include <wx/utils.h>

#include <algorithm>

using namespace marker_list;

// Named, not anonymous: the unity build puts other files' helpers beside these.
namespace map_object_tabs_detail {

// Counted in wide characters, not bytes. It sizes the cell buffer and is also the limit told to
// Getdispinfo, so the two must stay the same number.
constexpr int kRegionTextChars = 1024;

std::wstring TabText(int32_t id) { return CLanguage::GetInstance()->GetString(id); }
CMapMarkerListData* Data() { return CMapMarkerListData::GetInstance(); }
CVMgrMyMapInfomation* Markers() { return CStaticObject<CVMgrMyMapInfomation>::GetInstance(); }
CAdministrativeRegion* Regions() { return CStaticObject<CAdministrativeRegion>::GetInstance(); }

// A region of the region tab by its id: cities and districts as well as
// provinces (FindRegion knows provinces only).
const _tagAdministrativeRegions* SelectedRegion(int id)
{
    CAdministrativeRegion* regions = Regions();
    // A null entry is skipped and the walk goes on. The pointer returned is the one GetSelData
    // gave, not a copy, so callers use it at once or keep only its nID.
    for (int i = 0; i < regions->GetSelIDCount(); ++i)
        if (const _tagAdministrativeRegions* region = regions->GetSelData(i); region && region->nID == id)
            return region;
    return nullptr;
}

// Builds the popup from the planned entries. For an export entry the command and the text come
// from the fleet constants, and the entry's own command and textId are ignored.
void Track(const std::vector<MenuEntry>& entries, wxWindow* owner, wnd::TargetId pane)
{
    CMenuManager menu;
    menu.CreatePopup();
    for (const MenuEntry& entry : entries) {
        if (entry.kind == MenuEntry::kSeparator)
            menu.AddSeparator();
        else if (entry.kind == MenuEntry::kExport)
            menu.AddItem(fleet::kCommandExportList, TabText(fleet::kTextExportList));
        else
            menu.AddItem(entry.command, TabText(entry.textId));
    }
    // 0 means that nothing was chosen. The choice is posted, so the pane handles it after this
    // function has returned and the menu object is gone; keys and double clicks take the same
    // route and end in OnCommand.
    if (const int command = menu.TrackAtCursor(owner); command != 0)
        wnd::Post(pane, mainmsg::WM_COMMAND, static_cast<WPARAM>(command), 0);
}

} // namespace map_object_tabs_detail

using namespace map_object_tabs_detail;

// ------------------------------------------------------------------ lists

CXListCtrlMapInfo::CXListCtrlMapInfo(wxWindow* parent, wxWindowID id, CMapObjectTabs& tabs)
    : CXListCtrl(parent, id, wxDefaultPosition, wxDefaultSize, LVS_REPORT | LVS_OWNERDATA), m_tabs(tabs)
{
}

// The check state is not stored in the list. It is worked out from the marker's handle on each
// call, so redrawing a row is enough to bring its check box up to date.
int CXListCtrlMapInfo::GetItemDataV(int item) { return m_tabs.IsMarkerDrawn(item) ? 1 : 0; }

void CXListCtrlMapInfo::OnKeyDownEvent(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    // These three keys end here even when MarkerListKey finds nothing to do for them, so the base
    // list never sees them. Every other key goes on to the base class.
    if (key == WXK_DELETE || key == WXK_F5 || key == WXK_SPACE) {
        m_tabs.OnMarkerKey(key, event.ShiftDown());
        return;
    }
    CXListCtrl::OnKeyDownEvent(event);
}

CXListCtrlAdministrativeRegion::CXListCtrlAdministrativeRegion(wxWindow* parent, wxWindowID id,
                                                               CMapObjectTabs& tabs)
    : CXListCtrl(parent, id, wxDefaultPosition, wxDefaultSize, LVS_REPORT | LVS_OWNERDATA), m_tabs(tabs)
{
}

// Unlike the marker list, which looks in a local table, each call here sends a query to the map
// pane and waits for the answer.
int CXListCtrlAdministrativeRegion::GetItemDataV(int item) { return m_tabs.IsRegionShown(item) ? 1 : 0; }

// ------------------------------------------------------------------ host

namespace map_object_tabs_detail {

// Borrowed, not owned. While it is null, openWindow in DefaultHost() returns without opening
// anything.
IMapObjectWindows* g_mapObjectWindows = nullptr;

} // namespace map_object_tabs_detail

void SetMapObjectWindows(IMapObjectWindows* windows) { g_mapObjectWindows = windows; }
IMapObjectWindows* GetMapObjectWindows() { return g_mapObjectWindows; }

// The functions capture nothing and look up their object on each call. A map pane may therefore
// appear or go away, and the windows may be installed, after the tabs were built.
CMapObjectTabs::Host CMapObjectTabs::DefaultHost()
{
    Host host;
    host.realtimeMap = [] {
        mapcontainer::IHostedMapPane* map = CurrentMapPane();
        return map ? map->Target() : wnd::kNoTarget;
    };
    host.trackMap = [] {
        CDlgPaneMap* map = CDlgPaneMap::FindPane(mappane::kModeTrack);
        return map ? map->GetTargetId() : wnd::kNoTarget;
    };
    host.generation7 = [] { return CStaticObject<CSvrVer>::GetInstance()->IsSvrVerV7(); };
    host.openWindow = [](int command, int id) {
        IMapObjectWindows* windows = GetMapObjectWindows();
        if (!windows)
            return;
        switch (command) {
        case CMD_EDIT_MARKER: {
            _tagGPSMapMarkerEx* stored = nullptr;
            // The id was read from a list row, and the table may have lost the marker since; then
            // no editor opens.
            if (!Markers()->FindMapMarkerEx(id, &stored) || !stored)
                return;
            // The editor works on a copy of its own: the table may be reloaded while it is open.
            std::string longitudes = stored->pJingDu ? stored->pJingDu : "";
            std::string latitudes = stored->pWeiDu ? stored->pWeiDu : "";
            // The copy points into the two local strings, so they must outlive the EditMarker call
            // and the editor must not keep these pointers after it returns. A null coordinate text
            // has become an empty string, so both pointers are valid.
            _tagGPSMapMarkerEx copy{stored->marker, longitudes.data(), latitudes.data()};
            windows->EditMarker(copy);
            return;
        }
        case CMD_VEHICLES_IN_MARKER: {
            _tagGPSMapMarker marker{};
            if (Markers()->FindMapMarker(id, marker))
                windows->SearchInMarker(marker);
            return;
        }
        case CMD_VEHICLES_IN_REGION:
            // If the region has left the selection in the meantime, SelectedRegion gives null,
            // which SearchInRegion accepts as "no region".
            windows->SearchInRegion(SelectedRegion(id));
            return;
        case CMD_PICK_REGIONS:
            windows->PickRegions();
            return;
        // Not a menu command: OnMarkerDeleted passes -1 to have the upload window drop its row.
        // The id is the plain marker id, as in the other cases.
        case -1:
            windows->DropUploadMarker(id);
            return;
        default:
            return;
        }
    };
    return host;
}

// ------------------------------------------------------------------ tabs

CMapObjectTabs::CMapObjectTabs(wxWindow* parent, wnd::TargetId pane, Host host)
    : m_pane(pane), m_host(std::move(host))
{
    using namespace event_pane;
    // Both lists are children of the parent window, but they keep a reference to this object and
    // ask it for check states. The tabs must therefore stay alive as long as the lists can still
    // be drawn or take keys.
    m_markerList = new CXListCtrlMapInfo(parent, IDC_LIST_MARKERS, *this);
    m_markerList->SetExtendedStyle(m_markerList->GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT |
                                   LVS_EX_CHECKBOXES);
    // Columns go in by their enum value, so a list column number can be passed straight to
    // GetCellText and Sort. Hidden columns are inserted too, with width 0; leaving them out would
    // break that match.
    for (int c = 0; c < CMapMarkerListData::kColumnCount; ++c) {
        const CMapMarkerListData::ColumnLayout& layout = CMapMarkerListData::GetColumnLayout(c);
        m_markerList->InsertColumnEx(c, CMapMarkerListData::GetColumnHeading(c), LVCFMT_LEFT,
                                     layout.hidden ? 0 : layout.width);
    }
    m_markerList->SetIdStatusColumns(CMapMarkerListData::kColumnRelation, CMapMarkerListData::kColumnStatus);
    m_markerList->AddColorColumn(CMapMarkerListData::kColumnColour);
    // SortCallback is static, so this pointer travels along as its owner argument.
    m_markerList->SetVirtualSortHandler(this, &CMapObjectTabs::SortCallback);
    // The list holds no texts of its own and fetches each cell by row and column. Whoever changes
    // the listed ids must therefore also set the item count or refresh the list.
    m_markerList->SetOwnerDataSource(
        [](int item, int column) { return wxString(Data()->GetCellText(item, column)); });

    m_regionList = new CXListCtrlAdministrativeRegion(parent, IDC_LIST_REGIONS, *this);
    m_regionList->SetExtendedStyle(m_regionList->GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT |
                                   LVS_EX_CHECKBOXES);
    m_regionList->InsertColumnEx(0, L"ID", LVCFMT_LEFT, 55);
    m_regionList->InsertColumnEx(1, TabText(69101), LVCFMT_LEFT, 160);
    m_regionList->InsertColumnEx(2, TabText(69403), LVCFMT_LEFT, 390);
    m_regionList->InsertColumnEx(3, TabText(69404), LVCFMT_LEFT, 390);
    // Columns 4 and 5 have width 0 and carry no visible text; SetIdStatusColumns below refers to
    // them by these numbers.
    m_regionList->InsertColumnEx(4, L"Relation", LVCFMT_LEFT, 0);
    m_regionList->InsertColumnEx(5, L"Status", LVCFMT_LEFT, 0);
    m_regionList->SetIdStatusColumns(4, 5);
    m_regionList->SetOwnerDataSource([](int item, int column) {
        // Zeroed first, so a request that writes nothing yields an empty cell. The wxString
        // returned below copies the text before the buffer goes away.
        wchar_t text[kRegionTextChars] = {};
        RegionListDispItem request;
        request.mask = RegionListDispItem::kText;
        request.item = item;
        request.subItem = column;
        request.pszText = text;
        request.cchTextMax = kRegionTextChars;
        Regions()->Getdispinfo(&request);
        return wxString(text);
    });
    m_markerList->Hide();
    m_regionList->Hide();
}

CMapObjectTabs::~CMapObjectTabs() { Shutdown(); }

// The timer is stopped before its hook is dropped, since without the hook it could not be stopped
// any more. A second call, such as the destructor's after the pane's own, finds no hook, no task
// and no requests, and does nothing.
void CMapObjectTabs::Shutdown()
{
    if (m_timer)
        m_timer(TIMER_MARKER_RELOAD, 0);
    m_timer = nullptr;
    if (m_task)
        m_task->Stop();
    m_task.reset();
    // Requests still waiting for a reply are given back here, because ReleaseDeleteRequest will
    // not find them once the vector is empty.
    for (void* request : m_deleteRequests)
        SVRLINK_MCReleaseHandle(request);
    m_deleteRequests.clear();
    // The lists and the overlay are children of the pane and go with it.
}

// Any map value other than kTrackMap means the real-time map. The result 0 can be the map's own
// answer or mean that the map is absent; callers that test for "shown" treat both as not shown.
long CMapObjectTabs::MapCommand(int map, int command, intptr_t arg)
{
    const wnd::TargetId target = map == kTrackMap ? m_host.trackMap() : m_host.realtimeMap();
    if (target == wnd::kNoTarget)
        return 0;
    // Sent, not posted: the call waits for the map's answer. That is what lets callers pass
    // pointers to local records in arg.
    return static_cast<long>(wnd::Send(target, mappane::UM_MAP_COMMAND, static_cast<WPARAM>(command), arg));
}

bool CMapObjectTabs::IsMarkerDrawn(int row) const
{
    const int id = Data()->GetIdAt(row);
    // A row outside the list has the id -1 and counts as not drawn.
    return id >= 0 && Data()->IsShownOnRealtimeMap(id);
}

bool CMapObjectTabs::IsRegionShown(int row) const
{
    const _tagAdministrativeRegions* region = Regions()->GetSelData(row);
    const wnd::TargetId map = m_host.realtimeMap();
    if (!region || map == wnd::kNoTarget)
        return false;
    // MapCommand is not const and cannot be called from here, so the query that ToggleRegion makes
    // through it is sent directly.
    return wnd::Send(map, mappane::UM_MAP_COMMAND, mappane::kCmdIsRegionShown, reinterpret_cast<LPARAM>(region)) != 0;
}

void CMapObjectTabs::RefreshMarkerList()
{
    // The count drops to 0 before Fill rebuilds the ids. Otherwise the list could ask for rows of
    // the old count while the new ids are already in place.
    m_markerList->SetItemCount(0);
    m_markerList->SetItemCount(Data()->Fill());
    m_markerList->Refresh();
}

void CMapObjectTabs::RefreshRegionList()
{
    // Until the region table is initialised the list keeps the rows it has.
    if (!Regions()->IsInitSuc())
        return;
    m_regionList->SetItemCount(Regions()->GetSelIDCount());
    m_regionList->Refresh();
}

// The first selected row, or -1 when there is none. GetIdAt turns -1 into the id -1, so callers
// test only the id.
int CMapObjectTabs::SelectedMarkerRow() const { return m_markerList->GetNextItem(-1, LVNI_SELECTED); }

// ------------------------------------------------------------------ input

bool CMapObjectTabs::OnNotify(const NMHDR* header)
{
    // False tells the pane that the notification belongs to someone else. For the two lists the
    // answer is true even when the code is not handled below.
    if (!header || (header->idFrom != event_pane::IDC_LIST_MARKERS && header->idFrom != event_pane::IDC_LIST_REGIONS))
        return false;
    const auto* nm = reinterpret_cast<const NMListView*>(header);
    const bool markers = header->idFrom == event_pane::IDC_LIST_MARKERS;
    switch (header->code) {
    case NM_CLICK:
        if (markers)
            OnMarkerClick(nm->iItem, nm->iSubItem);
        else
            OnRegionClick(nm->iItem, nm->iSubItem);
        break;
    case NM_DBLCLK:
        // Posted, so the modal editor does not open inside the list's own mouse handling. The
        // command carries no row: OnCommand takes the marker from the selection at that time, not
        // from the row in this notification.
        if (markers)
            wnd::Post(m_pane, mainmsg::WM_COMMAND, CMD_EDIT_MARKER, 0);
        else
            wnd::Post(m_pane, mainmsg::WM_COMMAND, CMD_PICK_REGIONS, 0);
        break;
    case NM_RCLICK:
        if (markers)
            ShowMarkerMenu(nm->iItem);
        else
            ShowRegionMenu(nm->iItem);
        break;
    default:
        break;
    }
    return true;
}

void CMapObjectTabs::OnMarkerClick(int row, int column)
{
    const int id = Data()->GetIdAt(row);
    if (id < 0)
        return;
    // Column 0 carries the check box, so a click anywhere in that column toggles the marker and
    // does not locate it.
    if (column == 0) {
        ToggleMarker(row, true);
        return;
    }
    // Elsewhere in a drawn marker's row: show it.
    if (Data()->IsShownOnRealtimeMap(id)) {
        MapCommand(kRealtimeMap, mappane::kCmdShowVehicle, 0);
        MapCommand(kRealtimeMap, mappane::kCmdLocateMarker, id);
    }
}

// Carries out the steps that PlanMarkerToggle derives from four facts: drawn now, known to the
// model, mouse or key, and track map present. A mouse click passes true for click; the space key
// passes false for every selected row.
void CMapObjectTabs::ToggleMarker(int row, bool click)
{
    const int id = Data()->GetIdAt(row);
    if (id < 0)
        return;
    _tagGPSMapMarkerEx* marker = nullptr;
    const bool inModel = Markers()->FindMapMarkerEx(id, &marker) && marker;
    const bool trackMap = m_host.trackMap() != wnd::kNoTarget;
    for (const MapStep& step : PlanMarkerToggle(Data()->IsShownOnRealtimeMap(id), inModel, click, trackMap)) {
        switch (step.command) {
        // The marker pointer is used here without another check, so the plan may contain a draw
        // step only when inModel is true.
        case mappane::kCmdDrawMarker: {
            // Each map gets its own copy: drawing may touch the record.
            _tagGPSMapMarkerEx copy = *marker;
            // The address of the local copy is valid only because MapCommand waits for the map.
            // The copy is shallow: its coordinate texts are still those of the table.
            MapCommand(step.map, step.command, reinterpret_cast<intptr_t>(&copy));
            break;
        }
        case mappane::kCmdShowVehicle:
            MapCommand(step.map, step.command, 0);
            break;
        default:
            MapCommand(step.map, step.command, id);
            break;
        }
    }
    // Must come after the steps, because the check box is read from the handle table while the row
    // is drawn.
    m_markerList->RedrawItems(row, row);
}

void CMapObjectTabs::OnRegionClick(int row, int column)
{
    const _tagAdministrativeRegions* region = Regions()->GetSelData(row);
    if (!region)
        return;
    // Outside column 0 the region is selected on the map whether or not it is shown there, whereas
    // a marker must already be drawn to be located.
    if (column == 0)
        ToggleRegion(row);
    else
        MapCommand(kRealtimeMap, mappane::kCmdSelectRegion, reinterpret_cast<intptr_t>(region));
}

void CMapObjectTabs::ToggleRegion(int row)
{
    const _tagAdministrativeRegions* region = Regions()->GetSelData(row);
    if (!region)
        return;
    // The map itself is asked, as no local table records which regions are shown. With no
    // real-time map the answer is 0, and the plan is made for a region that is not shown.
    const bool shown = MapCommand(kRealtimeMap, mappane::kCmdIsRegionShown, reinterpret_cast<intptr_t>(region)) != 0;
    for (const MapStep& step : PlanRegionToggle(shown, m_host.trackMap() != wnd::kNoTarget))
        MapCommand(step.map, step.command, reinterpret_cast<intptr_t>(region));
    m_regionList->RedrawItems(row, row);
}

void CMapObjectTabs::OnMarkerKey(int keyCode, bool shiftDown)
{
    const KeyAction action = MarkerListKey(keyCode, IsReloading());
    if (action.toggleSelected) {
        // Each search starts after the row just handled, and toggling leaves the selection alone,
        // so every selected row is visited once. Each row goes by its own state: in a mixed
        // selection some markers may be drawn and others removed.
        for (int row = m_markerList->GetNextItem(-1, LVNI_SELECTED); row >= 0;
             row = m_markerList->GetNextItem(row, LVNI_SELECTED))
            ToggleMarker(row, false);
        return;
    }
    if (action.command == 0)
        return;
    // The command is handled later, when the key may already be up, so Shift is recorded now.
    // Shift+Delete stores 1 and plain Delete stores 0; DeleteSelectedMarker reads the value and
    // puts it back to -1.
    if (action.command == CMD_DELETE_MARKER)
        m_deleteShift = shiftDown ? 1 : 0;
    wnd::Post(m_pane, mainmsg::WM_COMMAND, static_cast<WPARAM>(action.command), 0);
}

void CMapObjectTabs::ShowMarkerMenu(int row)
{
    const int id = Data()->GetIdAt(row);
    // Stays 0 when the click was outside the rows or the model no longer has the marker. In the
    // second case the menu is still planned for a valid row.
    int kind = 0;
    _tagGPSMapMarkerEx* marker = nullptr;
    if (id >= 0 && Markers()->FindMapMarkerEx(id, &marker) && marker)
        kind = marker->marker.nType;
    Track(MarkerMenuEntries(id >= 0, m_host.generation7(), kind, Data()->GetCount()), m_markerList, m_pane);
}

void CMapObjectTabs::ShowRegionMenu(int row)
{
    Track(RegionMenuEntries(Regions()->GetSelData(row) != nullptr, m_regionList->GetSelectedCount()), m_regionList,
          m_pane);
}

// Receives what the menus, keys and double clicks posted to the pane. A command of the tabs
// returns true even when no row is selected, so the pane does not look for another handler.
bool CMapObjectTabs::OnCommand(int command)
{
    switch (command) {
    case CMD_DELETE_MARKER:
        DeleteSelectedMarker();
        return true;
    case CMD_RELOAD_MARKERS:
        StartReload();
        return true;
    case CMD_EDIT_MARKER:
    case CMD_VEHICLES_IN_MARKER: {
        const int id = Data()->GetIdAt(SelectedMarkerRow());
        if (id >= 0)
            m_host.openWindow(command, id);
        // The editor is modal: a saved edit is in the model when it returns.
        if (command == CMD_EDIT_MARKER)
            RefreshMarkerList();
        return true;
    }
    case CMD_VEHICLES_IN_REGION: {
        const _tagAdministrativeRegions* region =
            Regions()->GetSelData(m_regionList->GetNextItem(-1, LVNI_SELECTED));
        if (region)
            m_host.openWindow(command, region->nID);
        return true;
    }
    case CMD_PICK_REGIONS:
        m_host.openWindow(command, 0);
        return true;
    default:
        return false;
    }
}

// ------------------------------------------------------------------ sorting

int CMapObjectTabs::SortCallback(CXListCtrl*, int column, bool ascending, void* owner)
{
    auto* tabs = static_cast<CMapObjectTabs*>(owner);
    // False means that the column and direction are those of the last sort, so nothing moved and
    // no redraw is needed. After a real sort the row count is unchanged, and a refresh is enough.
    if (!Data()->Sort(column, ascending))
        return 0;
    tabs->m_markerList->Refresh();
    return 1;
}

// ------------------------------------------------------------------ deletion

void CMapObjectTabs::DeleteSelectedMarker()
{
    // A recorded 0 or 1 comes from the Delete key. With -1 the command came another way, such as
    // the menu, and the key is read as it is now.
    const bool shift = m_deleteShift >= 0 ? m_deleteShift == 1 : wxGetKeyState(WXK_SHIFT);
    // Cleared before any early return, so a later deletion from the menu cannot pick up an old
    // Shift state.
    m_deleteShift = -1;
    const int id =
        MarkerIdToDelete(*Data(), SelectedMarkerRow(), shift, m_markerList->GetSelectedCount());
    if (id < 0)
        return;
    // A deletion still waiting keeps its request: its reply, which may come
    // after this one's, is handled too.
    SVRLINK_MCHANDLE handle = nullptr;
    // The user value is the pane's target id, not a pointer to this object, so the callback on the
    // library's thread never touches the tabs.
    const int sent = SVRLINK_MCDelMapMarker(static_cast<uint32_t>(id),
                                            reinterpret_cast<void*>(static_cast<uintptr_t>(m_pane)),
                                            &CMapObjectTabs::OnDeleteReply, &handle);
    if (sent != 0) {
        CLogWriter::Write(CLogWriter::GetInstance(), 3, "CMapObjectTabs marker %d not deleted: %d", id, sent);
        // A failed call may still have set a handle. It is not stored in m_deleteRequests, so it
        // must be released here.
        if (handle)
            SVRLINK_MCReleaseHandle(handle);
        // No request went out: the row stays and the operator learns why.
        ShowMsgTip(IDIRErrorString(sent), std::wstring(), kMsgTipNotice);
        return;
    }
    // The reply is only posted from the library's thread and handled on this one, so even a very
    // fast reply is processed after its handle has been stored.
    if (handle)
        m_deleteRequests.push_back(handle);
}

void CMapObjectTabs::OnDeleteReply(_tagMngCmdMsg* msg, void* user)
{
    // Library thread: hand the message on; a failed post releases it here.
    const auto pane = static_cast<wnd::TargetId>(reinterpret_cast<uintptr_t>(user));
    wnd::Post(pane, event_pane::UM_MARKER_DELETED, 0, 0, wnd::MessagePayload::Handle(msg, [](void* message) {
                  SVRLINK_MCReleaseMsg(static_cast<_tagMngCmdMsg*>(message));
              }));
}

void CMapObjectTabs::ReleaseDeleteRequest(void* request)
{
    // Only a handle that is still listed is released, and it leaves the list at once, so no
    // request is released twice.
    const auto it = std::find(m_deleteRequests.begin(), m_deleteRequests.end(), request);
    if (it == m_deleteRequests.end())
        return;
    SVRLINK_MCReleaseHandle(*it);
    m_deleteRequests.erase(it);
}

void CMapObjectTabs::OnMarkerDeleted(wnd::MessagePayload& payload)
{
    // The payload keeps the message and releases it after the handler.
    const auto* msg = static_cast<const _tagMngCmdMsg*>(payload.PeekHandle());
    if (!msg)
        return;
    const bool pending = IsPendingDeleteReply(m_deleteRequests, msg->hCommand);
    // The id comes from the reply, because the selection may have changed since the deletion was
    // sent.
    const int id = static_cast<int>(msg->nValue[0]);
    int kind = 0;
    _tagGPSMapMarkerEx* marker = nullptr;
    // The kind has to be read before DelMapMarkerEx below removes the record; the plan needs it to
    // decide about the upload row.
    if (Markers()->FindMapMarkerEx(id, &marker) && marker)
        kind = marker->marker.nType;
    const DeleteReplyPlan plan = PlanDeleteReply(pending, msg->nResult, kind);
    if (plan.showError)
        ShowMsgTip(IDIRErrorString(msg->nResult), std::wstring(), kMsgTipNotice);
    if (plan.removeMarker) {
        // Both maps and the upload window drop the marker first, then the model does. The list is
        // refilled last: Fill reads the model, so an earlier refresh would list the marker again.
        MapCommand(kRealtimeMap, mappane::kCmdDeleteMarker, id);
        MapCommand(kTrackMap, mappane::kCmdDeleteMarker, id);
        if (plan.removeUploadRow)
            m_host.openWindow(-1, id);
        Markers()->DelMapMarkerEx(id);
        RefreshMarkerList();
        ShowMsgTipById(kTextDeleted, std::wstring(), kMsgTipNotice);
    }
    // Releases the request handle only; the message itself stays with the payload.
    if (pending)
        ReleaseDeleteRequest(msg->hCommand);
}

// ------------------------------------------------------------------ reload

void CMapObjectTabs::StartReload()
{
    // A second reload replaces the one still running, so at most one task exists. While m_task is
    // set, IsReloading() is true and MarkerListKey is told so.
    if (m_task) {
        m_task->Stop();
        m_task.reset();
    }
    // Created on the first reload and reused afterwards; as a child of the marker list it is not
    // deleted here.
    if (!m_loading)
        m_loading = new CDlgLoading(m_markerList);
    // The table is emptied and the list refilled from it before the task starts, so no row refers
    // to a deleted marker while the new ones load.
    Markers()->DeleteAllMarker();
    RefreshMarkerList();
    m_markerList->Enable(false);
    m_loading->ShowCentered(m_markerList);
    m_task = std::make_unique<CTaskMapTab>();
    m_task->Start();
    // The task is polled, not waited for. With ticks every 500 ms, a load that takes 1200 ms is
    // noticed at the third tick, after about 1500 ms.
    if (m_timer)
        m_timer(TIMER_MARKER_RELOAD, kReloadPollMs);
}

void CMapObjectTabs::OnTimer(uint32_t id)
{
    if (id != TIMER_MARKER_RELOAD)
        return;
    // The timer is stopped on every tick and started again only while the task is still running,
    // so it never outlasts the reload.
    if (m_timer)
        m_timer(TIMER_MARKER_RELOAD, 0);
    // A tick that was already under way when Shutdown dropped the task ends here.
    if (!m_task)
        return;
    if (!m_task->IsDone()) {
        if (m_timer)
            m_timer(TIMER_MARKER_RELOAD, kReloadPollMs);
        return;
    }
    ReloadDone();
}

void CMapObjectTabs::ReloadDone()
{
    // Needs a task; OnTimer, the only caller, has checked that. The task is dropped before the
    // refresh, so IsReloading() is false by the time the list can be used again.
    m_task->Stop();
    m_task.reset();
    RefreshMarkerList();
    m_markerList->Enable(true);
    if (m_loading)
        m_loading->HideLoading();
    // With another tab in front the list is not on screen, and taking the focus would pull it away
    // from what the operator is using.
    if (m_markerList->IsShownOnScreen()) {
        m_markerList->SetFocus();
        m_markerList->Raise();
    }
}
