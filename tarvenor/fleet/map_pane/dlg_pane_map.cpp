// The map pane: creation of its map, toolbars, vehicles, markers, regions,
// tracking lines and the command message.
#include "tarvenor/fleet/map_pane/dlg_pane_map.h"

#include "base/log_writer.h"
#include "controls/window/messaging.h"
#include "libdeskbase/model/common_array.h"
#include "libdeskbase/model/common_dev_img.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_status_panel.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/helpers/text_helpers.h"
#include "libdeskbase/model/mapobj/my_map_store.h"
#include "libdeskbase/model/mapobj/user_map_config.h"
#include "libdeskbase/model/regions/admin_region.h"
#include "libdeskbase/model/texts/gps_texts.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/layout_switches.h"
#include "libdeskbase/settings/library_objects.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/user_privileges.h"
#include "libdeskbase/settings/versions_mgr.h"
#include "controls/base/language.h"
#include "tarvenor/fleet/mapobj/map_marker_list_data.h"
#include "tarvenor/fleet/mapobj/playback_track.h"
#include "tarvenor/fleet/map_pane/map_pane_link_impl.h"
#include "tarvenor/fleet/map_pane/map_pane_rules.h"
#include "tarvenor/fleet/map_pane/marker_popup.h"
#include "tarvenor/fleet/map_pane/map_pane_actions.h"
#include "tarvenor/fleet/map_pane/map_pane_env.h"
#include "tarvenor/fleet/realtime_list/model_copies.h"
#include "tarvenor/fleet/realtime_list/real_vehi_data.h"
#include "tarvenor/shell/services/msg_helpers.h"
#include "libsvrlink/svrlink_command.h"
#include "tarvenor/shell/export/map_object_helpers.h"
#include "tarvenor/shell/tasks/login_tasks.h"

#include <wx/dcclient.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

using namespace mappane;

namespace pane_map_core {

constexpr int kMapHostId = 1038;
constexpr int kPrivilegeMapMarker = 611;
// Edition in which OnSize leaves one pixel free around the map and OnPaint draws a frame there;
// both must test the same number.
constexpr int kEditionFramed = 12;
constexpr int32_t kTextMarkerTypeLabel = 69102;
constexpr int32_t kTextMarkerRemarkLabel = 39793;
constexpr int kLineLocateZoom = 12;

// Borrowed pointers to the existing panes: the constructor adds a pane and the destructor removes
// it, so FindPane meets no deleted one. No lock guards the vector.
std::vector<CDlgPaneMap*>& LivePanes()
{
    static std::vector<CDlgPaneMap*> panes;
    return panes;
}

// The text is passed as an argument of "%s", so a percent sign in it is not read as a format
// directive.
void PaneLog(const char* text) { CLogWriter::Write(CLogWriter::GetInstance(), 2, "%s", text); }

// The lists of a marker: a line's heap lists when it has them, else its fields.
std::string MarkerLongitudes(const _tagGPSMapMarkerEx& marker)
{
    // The fixed field may be filled to its last byte without a terminator, so its length is
    // bounded; a heap list is read up to its terminator.
    return marker.pJingDu ? std::string(marker.pJingDu)
                          : std::string(marker.marker.szJingDu, strnlen(marker.marker.szJingDu, kMapMarkerListBytes));
}
std::string MarkerLatitudes(const _tagGPSMapMarkerEx& marker)
{
    return marker.pWeiDu ? std::string(marker.pWeiDu)
                         : std::string(marker.marker.szWeiDu, strnlen(marker.marker.szWeiDu, kMapMarkerListBytes));
}

std::wstring MarkerColourText(const _tagGPSMapMarker& marker)
{
    // Bounded for the same reason as the lists. Each byte becomes one wide character, which suits
    // plain ASCII such as FF0000.
    const size_t n = strnlen(marker.szColor, sizeof marker.szColor);
    return std::wstring(marker.szColor, marker.szColor + n);
}

} // namespace pane_map_core

using namespace pane_map_core;

// Builds the host panel and the message handlers but no map; that waits for Start and its creation
// timer. The pane registers itself in LivePanes so that panes of other modes can find it.
CDlgPaneMap::CDlgPaneMap(wxWindow* parent, int mode)
    : wnd::CMessageWindowT<wxPanel>(parent, wxID_ANY), m_mode(mode)
{
    m_mapHost = new wxPanel(this, kMapHostId);
    Bind(wxEVT_SIZE, &CDlgPaneMap::OnSize, this);
    Bind(wxEVT_PAINT, &CDlgPaneMap::OnPaint, this);
    BindMessages();
    LivePanes().push_back(this);
    // The link is given the pane's target id instead of a pointer to the pane. It is shared
    // because the current map pane slot keeps it as well, which only the realtime pane fills.
    m_link = std::make_shared<CMapPaneLink>(GetTargetId());
    if (m_mode == kModeRealtime)
        SetCurrentMapPane(m_link);
}

CDlgPaneMap::~CDlgPaneMap()
{
    // Another realtime pane may have put its own link in the slot since, so the slot is cleared
    // only while it still holds this one.
    if (m_mode == kModeRealtime && GetCurrentMapPane() == m_link)
        SetCurrentMapPane(nullptr);
    // Others may hold the shared link longer than the pane lives, so its map handle is zeroed
    // before FreeMap makes that handle invalid.
    m_link->SetMap(0);
    // The handlers use the map and the records, so they are taken off before FreeMap clears both.
    DetachMessages();
    FreeMap();
    if (m_configRequest) {
        SVRLINK_MCReleaseHandle(m_configRequest);
        m_configRequest = nullptr;
    }
    auto& panes = LivePanes();
    panes.erase(std::remove(panes.begin(), panes.end(), this), panes.end());
}

// Returns the earliest registered pane of the mode, or null when there is none.
CDlgPaneMap* CDlgPaneMap::FindPane(int mode)
{
    for (CDlgPaneMap* pane : LivePanes())
        if (pane->m_mode == mode)
            return pane;
    return nullptr;
}

// MAP_IsLoadComplete answers 0 when loading is finished, the reverse of what its name suggests. A
// pane without a map counts as not loaded.
bool CDlgPaneMap::IsMapLoaded() const { return m_map.load() != 0 && MAP_IsLoadComplete(m_map.load()) == 0; }

// Connects the pane's window messages to its methods. Several of them are posted by the static map
// callbacks at the end of this file, which moves that work out of the map's own call and into the
// pane's message handling.
void CDlgPaneMap::BindMessages()
{
    OnMessage(UM_MAP_COMMAND, [this](WPARAM sub, LPARAM arg, wnd::MessagePayload& payload) {
        return OnCommand(sub, arg, payload);
    });
    OnMessage(UM_MAP_MENU_CLICK, [this](WPARAM vehicle, LPARAM items, wnd::MessagePayload&) {
        // Reverses the packing in OnClickMenuCB: the item is in the low 16 bits and the sub-item
        // in the next 16. For example, 0x00020003 is item 3, sub-item 2.
        OnMenuClick(static_cast<long>(vehicle), static_cast<int>(items & 0xFFFF),
                    static_cast<int>((static_cast<uint64_t>(items) >> 16) & 0xFFFF));
        return LRESULT(0);
    });
    OnMessage(UM_MAP_CONFIG_SAVED, [this](WPARAM, LPARAM, wnd::MessagePayload& payload) {
        OnConfigSaved(payload);
        return LRESULT(0);
    });
    OnMessage(UM_MAP_DISPATCH, [](WPARAM vehicleId, LPARAM, wnd::MessagePayload&) {
        GetMapPaneActions().OpenDispatch(static_cast<int>(vehicleId));
        return LRESULT(0);
    });
    OnMessage(UM_MAP_REFRESH, [this](WPARAM what, LPARAM, wnd::MessagePayload&) {
        // Read when the message is handled, not when it was posted, since the pane may have freed
        // its map in between.
        const long map = m_map.load();
        if (what == MAP_REFRESH_VEHICLE)
            MAP_RefreshMapVehicle(map);
        else if (what == MAP_REFRESH_OVERLAY)
            MAP_RefreshMapOverlay(map);
        else if (what == MAP_REFRESH_AREA)
            MAP_RefreshMapArea(map);
        return LRESULT(0);
    });
    OnMessage(UM_MAP_CLICKED, [this](WPARAM, LPARAM, wnd::MessagePayload&) {
        // The map's own window is the first child of the map host.
        const wxWindowList& children = m_mapHost->GetChildren();
        if (!children.empty())
            children.front()->SetFocus();
        return LRESULT(0);
    });
}

// ------------------------------------------------------------------ creation

void CDlgPaneMap::Start()
{
    // A second call does nothing, even while the first map is still awaited, so only one creation
    // timer is set up here.
    if (m_map.load() != 0 || m_started)
        return;
    m_started = true;
    PaneLog("CDlgPaneMap::Start");
    CLayoutMgr* layout = CStaticObject<CLayoutMgr>::GetInstance();
    // The map is not created here but on a later tick of this timer. When the rules give no timer
    // for the mode and layout, Start schedules no creation.
    if (const auto timer = CreationTimer(m_mode, layout->IsShowRealMap() != 0, layout->IsShowTrackMap() != 0,
                                         layout->IsShowPlaybackMap() != 0))
        SetTimer(timer->id, timer->ms);
    SetToolbars();
    PaneLog("CDlgPaneMap::End");
}

void CDlgPaneMap::OnTimerTick(uint32_t id)
{
    switch (id) {
    case kTimerLoad:
        // Polls once a second after CreateMap. The timer is stopped before OnLoaded, so the setup
        // there runs once for a created map.
        if (MAP_IsLoadComplete(m_map.load()) == 0) {
            KillTimer(kTimerLoad);
            OnLoaded();
        }
        break;
    case kTimerCreateTrack:
    case kTimerCreatePlayback:
    case kTimerCreateRealtime:
        OnCreationTick(id);
        break;
    case kTimerRepaint:
        // Makes the repaint timer a one-shot.
        KillTimer(kTimerRepaint);
        Refresh();
        break;
    default:
        break;
    }
}

// Tries to create the map on each tick. A plain return leaves the timer running and so means "try
// again later", while KillTimer ends the attempts. The maps come up in a chain: realtime waits for
// the user's map configuration, the track map for the loaded realtime map, and the playback map
// for the loaded track map.
void CDlgPaneMap::OnCreationTick(uint32_t id)
{
    if (m_map.load() != 0) {
        KillTimer(id);
        return;
    }
    if (id == kTimerCreateRealtime) {
        // CreateMap takes the centre and the zoom from this configuration, so it must have arrived
        // first.
        if (!CStaticObject<CUserMapConfig>::GetInstance()->IsLoadUserMapConfigFinish())
            return;
        if (GetMapPaneActions().IsMapEngineMissing(PaneSetting(INI_ID_MAP_MAPTYPE))) {
            // Stopped before the question opens, so that no tick can come in and start another
            // attempt while the user is still deciding.
            KillTimer(id);
            if (!m_askInstall)
                return; // asked once: the retry found it missing still
            // Cleared before asking, so the question appears at most once. Answer 1 opens the web
            // client and sets the timer again, now at 3000 ms; any other answer leaves it stopped.
            // If a later tick finds the engine still missing, the attempts end without a second
            // question.
            m_askInstall = false;
            if (ShowMsgTipById(27080, std::wstring(), kMsgTipQuestion) == 1) {
                GetMapPaneActions().OpenWebClient();
                SetTimer(id, 3000);
            }
            return;
        }
    } else {
        // The secondary maps wait for the map they follow.
        const CDlgPaneMap* first = FindPane(id == kTimerCreateTrack ? kModeRealtime : kModeTrack);
        if (!first || !first->IsMapLoaded())
            return;
    }
    // A failed creation keeps the timer, and the next tick tries again.
    if (CreateMap())
        KillTimer(id);
}

// Creates the map inside the host panel and registers its callbacks. True means only that a handle
// exists: the map is still loading, and the toolbars, markers and vehicles wait for OnLoaded,
// which the load timer triggers.
bool CDlgPaneMap::CreateMap()
{
    CUserMapConfig* config = CStaticObject<CUserMapConfig>::GetInstance();
    const std::wstring skin = MapSkinName(PaneSetting(INI_ID_UI_STYLE));
    // Only the realtime map follows the user's setting; the other modes pass 1.
    const int autoAddress = m_mode == kModeRealtime ? PaneSetting(INI_ID_MAP_AUTO_ADDRESS) : 1;
    std::vector<std::wstring> layerValues;
    const int layerCount = PaneSetting(INI_ID_MAP_TYPE_COUNT);
    for (int i = 0; i < layerCount; ++i)
        layerValues.push_back(PaneSettings()->ReadIniStrEx(INI_ID_MAP_TYPE_VALUE, i));
    const std::wstring layers = MapLayerList(layerValues);
    const std::wstring longitude = config->GetCentreLong();
    const std::wstring latitude = config->GetCentreLat();
    long map = 0;
    if (MAP_InitMap(PaneSetting(INI_ID_MAP_MAPTYPE), m_mapHost, config->GetMapZoom(), longitude.c_str(),
                    latitude.c_str(), 0, skin.c_str(), autoAddress, layers.c_str(), &map) != 0 ||
        map == 0) {
        PaneLog("load map fail");
        return false;
    }
    // Stored only after success, so a failed attempt leaves the pane as it was, and before the
    // callbacks are registered, so an early one finds the handle in place.
    m_map.store(map);
    m_link->SetMap(map);
    // Callbacks carry this id, not the address of the pane. FromUser and wnd::Post look the window
    // up by it, so a late callback does not touch a deleted pane.
    const long user = static_cast<long>(GetTargetId());
    MAP_SetClickMenuCB(map, user, &CDlgPaneMap::OnClickMenuCB);
    MAP_SetMapMarkerCB(map, user, &CDlgPaneMap::OnMarkerCB);
    // FreeMap withdraws these three under the same mode test; a callback added here needs its
    // counterpart there.
    if (m_mode == kModeRealtime) {
        MAP_SetMapRefreshCB(map, user, &CDlgPaneMap::OnRefreshCB);
        MAP_SetMenuRefresh(map, user, &CDlgPaneMap::OnMenuRefreshCB);
        MAP_SetStatusCB(map, user, &CDlgPaneMap::OnStatusCB);
    }
    SetTimer(kTimerLoad, 1000);
    return true;
}

// Finishes the setup that needs a loaded map. The realtime pane starts its overlay and, when the
// setting allows, grouping; realtime and track panes get toolbars and stored markers; the playback
// pane hands its map to the shared playback track instead.
void CDlgPaneMap::OnLoaded()
{
    const long map = m_map.load();
    if (m_mode == kModeRealtime) {
        MAP_StartOverlay(map);
        if (PaneSetting(INI_ID_IS_ENABLE_MAP_GROUP)) {
            MAP_SetEnableGroup(map, 1);
            MAP_StartWork(map);
        }
    }
    MAP_SetMapGlobalID(map, m_mode);
    // Registered here and not in CreateMap, so clicks are reported only once loading is complete.
    MAP_SetClickMap(map, m_mode, static_cast<long>(GetTargetId()), &CDlgPaneMap::OnClickMapCB);
    if (m_mode != kModePlayback) {
        SetToolbars();
        if (PaneSetting(INI_ID_MAPMARKER_B_MARKER))
            DrawAllMarkers();
    } else {
        CPlaybackTrack::GetInstance().SetMap(map);
    }
    m_ready = true;
    // Rows listed while the map was loading go on it now.
    if (m_mode == kModeRealtime)
        CRealVehiData::GetInstance()->PlaceRowsOnMap();
}

void CDlgPaneMap::SetToolbars()
{
    const long map = m_map.load();
    // Start and OnSize may call this before the map is ready. Such calls have no effect, and
    // OnLoaded makes the one that first sets the bars for realtime and track panes.
    if (map == 0 || MAP_IsLoadComplete(map) != 0)
        return;
    CLayoutMgr* layout = CStaticObject<CLayoutMgr>::GetInstance();
    // Gathers layout, settings and privilege in one plain value, so that ToolbarSteps decides
    // which bars to show and this method only applies the steps in the order given.
    ToolbarInput input;
    input.mode = m_mode;
    input.layoutType = layout->GetCurLayoutType();
    input.lostAndFound = PaneSetting(INI_ID_LOST_AND_FOUND) != 0;
    input.markerEnabled = CSvrConfig::GetInstance()->IsMapMarkerEnabled();
    input.markerPrivilege =
        CStaticObject<CUserPrivilegeManger>::GetInstance()->IsPrivilege(kPrivilegeMapMarker) != 0;
    for (const auto& [toolbar, show] : ToolbarSteps(input))
        MAP_ShowToolbar(map, toolbar, show);
}

// Takes down the map and everything that refers to it. The order matters: lines and callbacks go
// while the map exists, then the map itself, then the tables holding its handles. Without a map
// only the tables are cleared, so a repeated call is harmless.
void CDlgPaneMap::FreeMap()
{
    // The tracking lines belong to the map and are deleted before it is freed.
    for (const auto& [vehicleId, track] : m_tracks)
        MAP_TKDeleteTrack(track);
    m_tracks.clear();
    // Takes the handle and leaves 0 in one step, so the map is freed once and code asking for it
    // from here on finds none.
    const long map = m_map.exchange(0);
    m_ready = false;
    if (map != 0 && m_mode == kModePlayback && CPlaybackTrack::GetInstance().GetMap() == map) {
        // The playback track names this map: it starts again on the next one.
        CPlaybackTrack::GetInstance().DeleteTrack();
        // Cleared after DeleteTrack, which therefore still runs with the map handle set.
        CPlaybackTrack::GetInstance().SetMap(0);
    }
    if (map != 0) {
        if (m_mode == kModeRealtime) {
            // The callbacks are withdrawn and the map's work stopped before the free, so that the
            // map does not call into the pane while it is being taken down.
            MAP_SetMapRefreshCB(map, 0, nullptr);
            MAP_SetMenuRefresh(map, 0, nullptr);
            MAP_SetStatusCB(map, 0, nullptr);
            MAP_StopOverlay(map);
            MAP_StopWork(map);
        }
        MAP_FreeMap(map);
        if (m_mode == kModeRealtime)
            CStaticObject<CGPSAddreeParseManager>::GetInstance()->Free();
    }
    // Handles of a freed map name nothing on the next map of this mode.
    CMapMarkerListData::GetInstance()->RemoveMode(m_mode);
    // These tables hold handles of the map just freed. Clearing m_records also deletes the
    // records, after which OwnRecord answers null for entries that callers still keep.
    m_regions.clear();
    m_vehicles.clear();
    m_records.clear();
    m_alarmMarkers.clear();
}

void CDlgPaneMap::OnSize(wxSizeEvent& event)
{
    const wxSize client = GetClientSize();
    const int inset = PaneEdition(kEditionFramed) ? 1 : 0;
    // In the framed edition the host gives up one pixel on each side. The lower bound of 0 matters
    // for tiny windows: a client width of 1 would give 1 - 2 = -1.
    m_mapHost->SetSize(inset, inset, std::max(0, client.x - 2 * inset), std::max(0, client.y - 2 * inset));
    if (const long map = m_map.load())
        MAP_MoveWnd(map);
    SetToolbars();
    // Lets wxWidgets continue its own handling of the size event.
    event.Skip();
}

void CDlgPaneMap::OnPaint(wxPaintEvent&)
{
    // Created even when nothing is drawn: wxWidgets requires a paint DC in every paint handler, or
    // the window may be asked to repaint without end.
    wxPaintDC dc(this);
    if (!PaneEdition(kEditionFramed))
        return;
    dc.SetPen(wxPen(wxColour(160, 160, 160)));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    // The outline falls on the outermost pixels, the ones the inset in OnSize keeps clear of the
    // map host.
    dc.DrawRectangle(wxPoint(0, 0), GetClientSize());
}

// ------------------------------------------------------------------ commands

LRESULT CDlgPaneMap::OnCommand(WPARAM sub, LPARAM arg, wnd::MessagePayload& payload)
{
    const long map = m_map.load();
    // Entries handed on by the map pane slot arrive as a value: only the
    // pane's own live records are touched.
    if (const auto link = payload.GetValue<LinkEntry>()) {
        // Null for an entry this pane does not own, which turns show and refresh into no-ops.
        // Deleting does its own lookup.
        MAP_VehicleRecord* record = OwnRecord(link->entry);
        if (sub == kCmdDeleteVehicle)
            DeleteRecord(link->entry);
        else if (record && sub == kCmdShowVehicle)
            ShowVehicle(record);
        else if (record && sub == kCmdRefreshVehicle)
            UpdateVehicle(record);
        return 0;
    }
    // A marker in the payload is acted on only for kCmdDrawMarker. With any other sub it is
    // consumed, and the switch below is not reached.
    if (auto marker = payload.Take<_tagGPSMapMarkerEx>()) {
        if (sub == kCmdDrawMarker)
            DrawMarker(*marker);
        return 0;
    }
    switch (sub) {
    case kCmdSearchVehicle:
        return MAP_SearchVehicle(map);
    case kCmdInsertVehicle: {
        auto* caller = reinterpret_cast<MAP_VehicleRecord*>(arg);
        if (!caller)
            return 0;
        // The sender's structure is not put on the map. The pane makes a record of its own and
        // copies only the vehicle id.
        MAP_VehicleRecord* record = NewRecord(caller->vehicleId);
        // Written before the insertion, so the sender gets a usable entry even when the result is
        // 0. The record then stays off the map, and a later show or refresh by that entry can
        // still insert it.
        caller->handle = reinterpret_cast<long>(record);
        return InsertVehicle(record) ? 1 : 0;
    }
    case kCmdInsertNamed: {
        auto* args = reinterpret_cast<const MapNamedVehicleArgs*>(arg);
        if (!args || !args->record)
            return 0;
        // Made without a vehicle id, as this entry is named by the sender. The record is handed
        // back before the insertion and remains the pane's property, whatever the result.
        MAP_VehicleRecord* record = NewRecord(0);
        *args->record = record;
        record->handle = reinterpret_cast<long>(record);
        if (MAP_InsertVehicle(map, record) != 0) {
            // A handle of 0 means "not on the map" throughout this class; DeleteRecord relies on
            // it to skip the map call.
            record->handle = 0;
            return 0;
        }
        m_vehicles[record->handle] = record->vehicleId;
        MAP_SetVehicleName(map, record->handle, args->name ? args->name : L"");
        MAP_SetVehiIcon(map, record->handle, args->icon);
        // Kind 38 gets menu item 2 in addition to item 3, which is set in either case.
        // InsertAlarmMarker follows the same rule, so change both together.
        if (args->menuKind == 38)
            MAP_SetVehiMenu(map, record->handle, 2, PaneText(69600).c_str(), 0);
        MAP_SetVehiMenu(map, record->handle, 3, PaneText(33113).c_str(), 0);
        return 1;
    }
    case kCmdUpdateVehicle: {
        auto* args = reinterpret_cast<const MapUpdateVehicleArgs*>(arg);
        if (!args)
            return 0;
        // Works directly on the map handle the sender names, without a record or the update
        // setting. The map's 0 for success becomes 1 for the sender.
        return MAP_UpdateVehicle(map, args->vehicle, args->longitude, args->latitude, 0, 8, L"", args->time,
                                 args->popup) == 0
                   ? 1
                   : 0;
    }
    case kCmdDeleteVehicle:
        // Alarm marker handles and record entries arrive through the same command. The small alarm
        // handles are tried first; a number not found there is taken as an entry.
        if (!DeleteAlarmMarker(static_cast<long>(arg)))
            DeleteRecord(static_cast<long>(arg));
        return 0;
    case kCmdEditMarker: {
        auto* marker = reinterpret_cast<_tagGPSMapMarkerEx*>(arg);
        return marker && CreateMarker(0, {}, {}, {}, marker) ? 1 : 0;
    }
    case kCmdShowVehicle:
        if (auto* record = reinterpret_cast<MAP_VehicleRecord*>(arg))
            ShowVehicle(record);
        return 0;
    case kCmdSelectVehicle:
        MAP_SelectVehicle(map, static_cast<long>(arg));
        return 0;
    case kCmdMenuToolbar:
        MAP_ChangeToolbar(map, 6, static_cast<int>(arg));
        return 0;
    case kCmdRefreshVehicle:
        if (MAP_VehicleRecord* record = OwnRecord(static_cast<long>(arg)))
            UpdateVehicle(record);
        return 0;
    case kCmdIsLoaded:
        return IsMapLoaded() ? 1 : 0;
    case kCmdLocateMarker:
        LocateMarker(static_cast<int>(arg));
        return 0;
    case kCmdDrawMarker:
        if (auto* marker = reinterpret_cast<const _tagGPSMapMarkerEx*>(arg))
            DrawMarker(*marker);
        return 0;
    case kCmdDeleteMarker:
        DeleteMarker(static_cast<int>(arg));
        return 0;
    case kCmdFullScreenToolbar:
        // The toolbar value is the reverse of the layout state: 0 in full screen, 1 otherwise.
        MAP_ChangeToolbar(map, 5, CStaticObject<CLayoutMgr>::GetInstance()->IsFullScreen() ? 0 : 1);
        return 0;
    case kCmdShowRegion:
    case kCmdHideRegion:
    case kCmdIsRegionShown:
    case kCmdSelectRegion:
        if (auto* region = reinterpret_cast<const _tagAdministrativeRegions*>(arg))
            return RegionCommand(static_cast<int>(sub), *region);
        return 0;
    case kCmdInsertAlarmMarker:
        if (auto* args = reinterpret_cast<const MapAlarmMarkerArgs*>(arg))
            return InsertAlarmMarker(*args);
        return 0;
    default:
        return 0;
    }
}

// ------------------------------------------------------------------ vehicles

int CDlgPaneMap::InsertAlarmMarker(const MapAlarmMarkerArgs& args)
{
    const long map = m_map.load();
    if (map == 0)
        return 0;
    // The next free small handle; vehicle handles are addresses and never this small.
    int handle = m_lastAlarmMarker;
    // Counting goes on from the last handle given, so a number just released is not reused at
    // once. Past kMaxAlarmMarkerHandle it wraps to 1; if 1 is still in use, 2 is tried next. The
    // loop ends only if some number is free.
    do {
        handle = handle >= kMaxAlarmMarkerHandle ? 1 : handle + 1;
    } while (m_alarmMarkers.count(handle));
    MAP_VehicleRecord* record = NewRecord(0);
    record->handle = handle;
    if (MAP_InsertVehicle(map, record) != 0) {
        // Zeroed first, so that DeleteRecord frees the record without asking the map to delete a
        // vehicle it never accepted.
        record->handle = 0;
        DeleteRecord(reinterpret_cast<long>(record));
        return 0;
    }
    m_lastAlarmMarker = handle;
    // The record is stored under its address but is on the map under the small handle; this table
    // leads from one to the other.
    m_alarmMarkers[handle] = reinterpret_cast<long>(record);
    m_vehicles[handle] = 0;
    MAP_SetVehicleName(map, handle, args.name ? args.name : L"");
    MAP_SetVehiIcon(map, handle, args.icon);
    if (args.alarmType == 38)
        MAP_SetVehiMenu(map, handle, 2, PaneText(69600).c_str(), 0);
    MAP_SetVehiMenu(map, handle, 3, PaneText(33113).c_str(), 0);
    return handle;
}

// False tells OnCommand that the number is not an alarm marker, and it then tries it as a record
// entry.
bool CDlgPaneMap::DeleteAlarmMarker(long handle)
{
    const auto found = m_alarmMarkers.find(handle);
    if (found == m_alarmMarkers.end())
        return false;
    // Copied out first, because the erase invalidates the iterator.
    const long record = found->second;
    m_alarmMarkers.erase(found);
    DeleteRecord(record);
    return true;
}

// The pane owns the record and keys it by its own address. That address stays fixed until
// DeleteRecord or FreeMap, which is why it can serve as the entry senders keep and as the
// vehicle's map handle.
MAP_VehicleRecord* CDlgPaneMap::NewRecord(int vehicleId)
{
    auto record = std::make_unique<MAP_VehicleRecord>();
    record->vehicleId = vehicleId;
    MAP_VehicleRecord* raw = record.get();
    m_records[reinterpret_cast<long>(raw)] = std::move(record);
    return raw;
}

MAP_VehicleRecord* CDlgPaneMap::OwnRecord(long entry) const
{
    // The entry is only compared with the keys and not followed as a pointer, so an outdated or
    // foreign number is answered with null.
    const auto it = m_records.find(entry);
    return it == m_records.end() ? nullptr : it->second.get();
}

void CDlgPaneMap::DeleteRecord(long entry)
{
    const auto it = m_records.find(entry);
    if (it == m_records.end())
        return;
    // The map and m_vehicles are cleared through the record's handle, so both steps must come
    // before the erase that frees the record.
    if (it->second->handle != 0) {
        MAP_DeleteVehicle(m_map.load(), it->second->handle);
        m_vehicles.erase(it->second->handle);
    }
    m_records.erase(it);
}

// Puts a record on the map and, as far as the vehicle is known, gives it name, icon and last
// position. False means it is not on the map: the setting forbids it or the map refused.
bool CDlgPaneMap::InsertVehicle(MAP_VehicleRecord* record)
{
    if (!PaneSetting(INI_ID_IS_MAP_INSERT_VEHICLE))
        return false;
    const long map = m_map.load();
    // Set before the call, as the map receives the record with its handle already in it; taken
    // back to 0 on refusal.
    record->handle = reinterpret_cast<long>(record);
    if (MAP_InsertVehicle(map, record) != 0) {
        record->handle = 0;
        return false;
    }
    m_vehicles[record->handle] = record->vehicleId;
    // The returns inside leave only the lambda. A vehicle that is unknown or has no running state
    // stays on the map without the missing details, and the method still returns true.
    fleet::WithVehicles([&] {
        const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(record->vehicleId);
        if (vehicle == 0)
            return;
        MAP_SetVehicleName(map, record->handle, COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_TREE_LABEL).c_str());
        MAP_SetVehiIcon(map, record->handle, COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_ICON_TYPE));
        _GPSVehicleState running{};
        if (COMMONVEHICLE_GetVehiRunning(vehicle) == nullptr || !fleet::CopyVehicleRunning(vehicle, running))
            return;
        // Positions are stored in millionths of a degree, so 116400000 becomes 116.4. The mask
        // keeps the low 9 bits of the direction: 602 & 0x1FF is 90.
        MAP_SetVehicleInfo(map, record->handle, running.Gps.nLongitude / 1000000.0,
                           running.Gps.nLatitude / 1000000.0,
                           GetGpsDirection(static_cast<int>(running.Gps.uiDirection & 0x1FFu)),
                           COMMONDEVIMG_GetDevMapImg(vehicle));
    });
    return true;
}

// Selects a vehicle that is on the map already. Otherwise it first makes sure there is a position
// to display, then inserts, updates and selects it.
void CDlgPaneMap::ShowVehicle(MAP_VehicleRecord* record)
{
    const long map = m_map.load();
    if (record->handle != 0) {
        MAP_SelectVehicle(map, record->handle);
        return;
    }
    // Carries the answer out of the lambda, whose own return cannot end this method. It stays
    // false when the vehicle is unknown or has no running state.
    bool placeable = false;
    fleet::WithVehicles([&] {
        const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(record->vehicleId);
        _GPSVehicleState running{};
        if (vehicle != 0 && fleet::CopyVehicleRunning(vehicle, running))
            placeable = DisplayPosition(running.Gps).has_value();
    });
    if (!placeable)
        return;
    if (InsertVehicle(record))
        UpdateVehicle(record);
    MAP_SelectVehicle(map, record->handle);
}

// Moves a vehicle to its latest position and renews its popup texts, inserting it first if it is
// not on the map. When no position can be displayed, the method ends without moving it, so its
// last drawn place remains.
void CDlgPaneMap::UpdateVehicle(MAP_VehicleRecord* record)
{
    if (!PaneSetting(INI_ID_IS_MAP_UPDATE_INFO))
        return;
    if (record->handle == 0 && !InsertVehicle(record))
        return;
    const long map = m_map.load();
    fleet::WithVehicles([&] {
        const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(record->vehicleId);
        _GPSVehicleState running{};
        if (vehicle == 0 || !fleet::CopyVehicleRunning(vehicle, running))
            return;
        const _tagGPSVehicleGps& gps = running.Gps;
        const auto position = DisplayPosition(gps);
        if (!position)
            return;
        // Tracking lines grow only here, one point per update, so they also stand still while the
        // update setting is off. All lines started for this vehicle get the point.
        for (const auto& [vehicleId, track] : m_tracks)
            if (vehicleId == record->vehicleId) {
                MAP_TKPushPoint(track, position->first.c_str(), position->second.c_str());
                MAP_TKDrawPoint(track);
            }
        const long device = COMMONVEHICLE_GetDevInfo(vehicle, VEHI_DEV_NO_MOUDLE0_OR_FIRST);
        const std::wstring status = COMMON_GetVehicleRunningStaus(gps, device, 0, 0.0f, 0, std::wstring());
        const PopupTexts texts =
            VehiclePopupTexts(PaneSetting(INI_ID_MAP_MAPTYPE), PaneSetting(INI_ID_IS_SHOW_MAPINFO_SPEED) != 0,
                              PaneSetting(INI_ID_IS_SHOW_MAPINFO_TIME) != 0, FormatGpsSpeedAndDirection(gps),
                              FormatGpsTime(gps.GpsTime));
        MAP_UpdateVehicle(map, record->handle, position->first.c_str(), position->second.c_str(),
                          GetGpsDirection(static_cast<int>(gps.uiDirection & 0x1FFu)),
                          COMMONDEVIMG_GetDevMapImg(vehicle), texts.speed.c_str(), texts.time.c_str(),
                          status.c_str());
    });
}

void CDlgPaneMap::SetVehicleInfo(long vehicle, double longitude, double latitude, int direction, int image)
{
    MAP_SetVehicleInfo(m_map.load(), vehicle, longitude, latitude, direction, image);
}

// ------------------------------------------------------------------ markers

void CDlgPaneMap::LocateMarker(int markerId)
{
    const long handle = CMapMarkerListData::GetInstance()->GetHandle(markerId, m_mode);
    if (handle == 0)
        return;
    const long map = m_map.load();
    _tagGPSMapMarkerEx* marker = nullptr;
    CVMgrMyMapInfomation* store = CStaticObject<CVMgrMyMapInfomation>::GetInstance();
    if (store->FindMapMarkerEx(markerId, &marker) && marker && marker->marker.nType == MAP_MARKER_LINE) {
        const std::string longitudes = MarkerLongitudes(*marker);
        const std::string latitudes = MarkerLatitudes(*marker);
        if (!longitudes.empty() && !latitudes.empty())
            MAP_SetCenter(map, FirstListEntry(longitudes).c_str(), FirstListEntry(latitudes).c_str(),
                          kLineLocateZoom, 0);
        return;
    }
    MAP_SelectMarker(map, handle);
}

// Draws a stored marker, or draws it again if this map has it already. All texts are prepared
// first, so that the same update call serves both cases.
void CDlgPaneMap::DrawMarker(const _tagGPSMapMarkerEx& marker)
{
    const long map = m_map.load();
    if (map == 0)
        return;
    CMapMarkerListData* handles = CMapMarkerListData::GetInstance();
    CVMgrMyMapInfomation* store = CStaticObject<CVMgrMyMapInfomation>::GetInstance();
    const int id = marker.marker.nID;

    MarkerPopupInput popup;
    popup.markerId = id;
    const std::wstring picture = GetMarkerPicturePath(id);
    // With an error code the check does not throw on an unreadable path; the popup then simply has
    // no picture.
    std::error_code error;
    if (std::filesystem::exists(std::filesystem::path(picture), error))
        popup.picturePath = picture;
    popup.typeName = GetMarkerTypeName(marker.marker.nMarkerType);
    popup.remark = store->GetMarkerRemark(marker.marker);
    popup.uploadExtension = MarkerUploadExtension(marker.marker);
    popup.typeLabel = PaneText(kTextMarkerTypeLabel);
    popup.remarkLabel = PaneText(kTextMarkerRemarkLabel);
    const std::wstring html = MarkerPopupHtml(popup);

    std::wstring longitudes, latitudes;
    store->GetCurMapJingWeiDu(&marker, longitudes, latitudes);
    const std::wstring name = store->GetMarkerName(marker.marker);
    const std::wstring extra = MarkerExtraText(marker.marker);
    const std::wstring colour = MarkerColourText(marker.marker);
    auto update = [&](long handle) {
        return MAP_UpdateMarker(map, handle, MarkerDrawKind(marker.marker.nType), name.c_str(), longitudes.c_str(),
                                latitudes.c_str(), marker.marker.nMarkerType, colour.c_str(), html.c_str(),
                                extra.c_str()) == 0;
    };
    // A marker this map draws already is drawn again under its handle.
    if (const long drawn = handles->GetHandle(id, m_mode); drawn != 0 && update(drawn))
        return;
    // Reached when the marker is not on this map yet or the map refused its old handle. In both
    // cases the new handle is stored under the same id and mode.
    long handle = 0;
    if (MAP_InsertMarker(map, &handle) != 0)
        return;
    // The handle is recorded only once the marker is really drawn; otherwise the empty marker just
    // inserted is removed from the map again.
    if (update(handle))
        handles->SetHandle(id, handle, m_mode);
    else
        MAP_DeleteMarker(map, handle);
}

// Handles are kept per marker and mode, so the marker's drawings in panes of other modes stay.
void CDlgPaneMap::DeleteMarker(int markerId)
{
    CMapMarkerListData* handles = CMapMarkerListData::GetInstance();
    const long handle = handles->GetHandle(markerId, m_mode);
    if (handle == 0)
        return;
    MAP_DeleteMarker(m_map.load(), handle);
    handles->RemoveHandle(markerId, m_mode);
}

void CDlgPaneMap::DrawAllMarkers()
{
    CVMgrMyMapInfomation* store = CStaticObject<CVMgrMyMapInfomation>::GetInstance();
    // The store allocates this array and the pane must release it after the loop. Ids whose marker
    // can no longer be found are skipped.
    int* ids = nullptr;
    int count = 0;
    store->GetAllMyMapMarkerEx(&ids, count, 0);
    for (int i = 0; i < count; ++i) {
        _tagGPSMapMarkerEx* marker = nullptr;
        if (store->FindMapMarkerEx(ids[i], &marker) && marker)
            DrawMarker(*marker);
    }
    if (ids)
        LIBCOMMON_Release(ids);
}

// Draws a separate copy of a stored point marker with extra text in its label, and selects it. The
// returned handle is not entered in the marker list, so the caller must keep it and remove it with
// DeleteMarkerHandle. 0 means nothing was drawn.
long CDlgPaneMap::ShowNamedMarkerPoint(const uint8_t* record, const std::wstring& text)
{
    const long map = m_map.load();
    if (!record || map == 0)
        return 0;
    // The name is 8 bytes at offset 35, so the record must hold at least 43 bytes. The ninth,
    // zeroed byte ends a name that fills all 8.
    char name[9] = {};
    std::memcpy(name, record + 35, 8);
    _tagGPSMapMarkerEx* marker = nullptr;
    if (!CStaticObject<CVMgrMyMapInfomation>::GetInstance()->FindMapMarkerEx(name, &marker) || !marker ||
        marker->marker.nType != MAP_MARKER_POINT)
        return 0;
    long handle = 0;
    if (MAP_InsertMarker(map, &handle) != 0)
        return 0;
    const std::wstring wideName(name, name + strnlen(name, 8));
    const std::wstring label = wideName + L"    " + text;
    const std::string longitude = MarkerLongitudes(*marker);
    const std::string latitude = MarkerLatitudes(*marker);
    MAP_UpdateMarkerPoint(map, handle, wideName.c_str(), std::wstring(longitude.begin(), longitude.end()).c_str(),
                          std::wstring(latitude.begin(), latitude.end()).c_str(), label.c_str(), 0);
    MAP_SelectMarker(map, handle);
    return handle;
}

void CDlgPaneMap::DeleteMarkerHandle(long marker) { MAP_DeleteMarker(m_map.load(), marker); }

// Keeps at most one marker per region id. Showing answers 0 whether or not it worked;
// kCmdIsRegionShown tells the sender.
LRESULT CDlgPaneMap::RegionCommand(int sub, const _tagAdministrativeRegions& region)
{
    const long map = m_map.load();
    const auto shown = m_regions.find(region.nID);
    switch (sub) {
    case kCmdShowRegion: {
        // A region shown already is removed first and then drawn afresh, so no second marker stays
        // behind without a known handle.
        if (shown != m_regions.end()) {
            MAP_DeleteMarker(map, shown->second);
            m_regions.erase(shown);
        }
        long handle = 0;
        if (map == 0 || MAP_InsertMarker(map, &handle) != 0)
            return 0;
        const size_t n = std::char_traits<char16_t>::length(region.szDispName);
        const std::wstring name(region.szDispName, region.szDispName + std::min<size_t>(n, 127));
        std::wstring longitude, latitude;
        CAdministrativeRegion* regions = CStaticObject<CAdministrativeRegion>::GetInstance();
        regions->GetJingDu(region.nID, longitude);
        regions->GetWeiDu(region.nID, latitude);
        MAP_UpdateMarker(map, handle, 3, name.c_str(), longitude.c_str(), latitude.c_str(), 0, L"FF0000",
                         RegionPopupHtml(name).c_str(), L"");
        // Remembered so that hide, select and the next show can find the marker; FreeMap forgets
        // it together with the map.
        m_regions[region.nID] = handle;
        return 0;
    }
    case kCmdHideRegion:
        if (shown != m_regions.end()) {
            MAP_DeleteMarker(map, shown->second);
            m_regions.erase(shown);
        }
        return 0;
    case kCmdIsRegionShown:
        return shown != m_regions.end() ? 1 : 0;
    case kCmdSelectRegion:
        if (shown != m_regions.end())
            MAP_SelectMarker(map, shown->second);
        return 0;
    default:
        return 0;
    }
}

// ------------------------------------------------------------------ tracking

void CDlgPaneMap::StartTracking(int vehicleId, const std::wstring& longitude, const std::wstring& latitude)
{
    long track = 0;
    if (MAP_TKInsertTrack(m_map.load(), &track) != 0 || track == 0)
        return;
    MAP_TKSetTrackColor(track, L"FF0000");
    MAP_TKPushPoint(track, longitude.c_str(), latitude.c_str());
    m_tracks.emplace_back(vehicleId, track);
}

void CDlgPaneMap::StopTracking(int vehicleId)
{
    // Removes one line per call, the oldest of this vehicle; with none, nothing happens.
    const auto it = std::find_if(m_tracks.begin(), m_tracks.end(),
                                 [&](const auto& line) { return line.first == vehicleId; });
    if (it == m_tracks.end())
        return;
    MAP_TKDeleteTrack(it->second);
    m_tracks.erase(it);
}

bool CDlgPaneMap::IsTracking(int vehicleId) const
{
    return std::any_of(m_tracks.begin(), m_tracks.end(), [&](const auto& line) { return line.first == vehicleId; });
}

// ------------------------------------------------------------------ callbacks

CDlgPaneMap* CDlgPaneMap::FromUser(long user)
{
    return dynamic_cast<CDlgPaneMap*>(wnd::FindMessageWindow(static_cast<wnd::TargetId>(user)));
}

void CDlgPaneMap::OnClickMenuCB(long vehicle, int item, int subItem, long user)
{
    // Packs both numbers into 32 bits, 16 for each. The item is masked so that a negative one
    // cannot spill into the sub-item's half: -1 becomes 0xFFFF.
    const uint32_t items = (static_cast<uint32_t>(subItem) << 16) | (static_cast<uint32_t>(item) & 0xFFFF);
    wnd::Post(static_cast<wnd::TargetId>(user), UM_MAP_MENU_CLICK, static_cast<WPARAM>(vehicle),
              static_cast<LPARAM>(items));
}

// Handled at once and not posted, while the map's text pointers are still valid; null texts become
// empty strings.
void CDlgPaneMap::OnMarkerCB(int kind, const wchar_t* first, const wchar_t* second, const wchar_t* third, long user)
{
    if (CDlgPaneMap* pane = FromUser(user))
        pane->OnMapEvent(kind, first ? first : L"", second ? second : L"", third ? third : L"");
}

void CDlgPaneMap::OnRefreshCB(int what, long user)
{
    // Posted, so the refresh runs later from the pane's message handler and not inside the map's
    // own callback.
    wnd::Post(static_cast<wnd::TargetId>(user), UM_MAP_REFRESH, static_cast<WPARAM>(what));
}

void CDlgPaneMap::OnMenuRefreshCB(long vehicle, long user)
{
    if (CDlgPaneMap* pane = FromUser(user))
        pane->OnMenuRefresh(vehicle);
}

// The map expects the text in its buffer when this returns, so the pane fills it directly. If the
// pane is gone, the buffer is left untouched.
void CDlgPaneMap::OnStatusCB(long vehicle, wchar_t* text, int capacity, long user)
{
    if (CDlgPaneMap* pane = FromUser(user))
        pane->FillStatus(vehicle, text, capacity);
}

void CDlgPaneMap::OnClickMapCB(long user) { wnd::Post(static_cast<wnd::TargetId>(user), UM_MAP_CLICKED); }
