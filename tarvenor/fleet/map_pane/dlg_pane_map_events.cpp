// The map pane's answers to the operator: markers from drawn shapes, the
// other map events, the vehicle and alarm-marker menus, dispatch and the
// map type switch.
#include "tarvenor/fleet/map_pane/dlg_pane_map.h"

#include "controls/base/language.h"
#include "controls/window/messaging.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_status_panel.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/mapobj/my_map_store.h"
#include "libdeskbase/model/texts/alarm_type_texts.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/layout_switches.h"
#include "libdeskbase/settings/library_objects.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/versions_mgr.h"
#include "libsvrlink/svrlink_command.h"
#include "tarvenor/fleet/map_pane/map_events.h"
#include "tarvenor/fleet/map_pane/map_pane_actions.h"
#include "tarvenor/fleet/map_pane/map_pane_env.h"
#include "tarvenor/fleet/realtime_list/model_copies.h"
#include "tarvenor/shell/export/map_object_helpers.h"
#include "tarvenor/fleet/menus/menu_fragments.h"
#include "tarvenor/shell/menus/menu_manager.h"
#include "tarvenor/shell/services/app_ui_context.h"
#include "tarvenor/shell/services/msg_helpers.h"

#include <cwchar>

using namespace mappane;

namespace pane_map_events {

constexpr int32_t kTextShapeTooLong = 80015;
constexpr int32_t kTextSaveViewAsk = 69433;
constexpr int32_t kTextSaveViewDone = 69432;
constexpr int32_t kTextEngineMissing = 27081;
constexpr int32_t kTextRestartAsk = 39054;
constexpr int kEditionCallService = 5;
constexpr int kEditionDispatch = 11;

// Only a result of 1 counts as yes; any other way of leaving the box is a no.
bool PaneConfirmed(int32_t textId) { return ShowMsgTipById(textId, std::wstring(), kMsgTipQuestion) == 1; }

// The editor runs modally and takes Enter and Esc for itself.
class ModalPopupScope {
public:
    // Keeps the popup pointer as the key that pairs the begin call with the end call. Leaving the
    // scope ends the popup, even when the editor throws.
    explicit ModalPopupScope(const void* popup) : m_popup(popup)
    {
        CAppUiContext::GetInstance()->BeginModalPopup(m_popup, true, true);
    }
    ~ModalPopupScope() { CAppUiContext::GetInstance()->EndModalPopup(m_popup); }
    // A copy would end the same popup a second time, so copying is ruled out.
    ModalPopupScope(const ModalPopupScope&) = delete;
    ModalPopupScope& operator=(const ModalPopupScope&) = delete;

private:
    const void* m_popup;
};

} // namespace pane_map_events

using namespace pane_map_events;

// ------------------------------------------------------------------ map events

void CDlgPaneMap::OnMapEvent(int kind, const std::wstring& first, const std::wstring& second,
                             const std::wstring& third)
{
    // Shapes leave before the switch. The null last argument tells CreateMarker to build the
    // marker from the three texts.
    if (IsShapeEvent(kind)) {
        CreateMarker(kind, first, second, third, nullptr);
        return;
    }
    switch (kind) {
    case MAP_EVENT_SEARCH_AREA:
        // Stored before the parent is told, because the message carries no data: a receiver has to
        // fetch the area through GetSearchArea.
        m_searchArea = MakeSearchArea(first, second, third, PaneSetting(INI_ID_MAP_MAPTYPE));
        SendToParent(UM_MAP_SEARCH_AREA, 0, 0);
        break;
    case MAP_EVENT_FULL_SCREEN:
        GetMapPaneActions().ToggleFullScreen();
        break;
    case MAP_EVENT_CONTEXT_MENU:
        ShowMapMenu();
        break;
    case MAP_EVENT_SAVE_VIEW:
        SaveView(first, second, third);
        break;
    case MAP_EVENT_MAP_TYPE:
        // Decimal parse: "12" gives 12, and text that does not begin with a number gives 0.
        SwitchMapType(static_cast<int>(std::wcstol(first.c_str(), nullptr, 10)));
        break;
    default:
        break;
    }
}

// Works in two ways. With a prepared marker, the kind and the texts are ignored and a copy is
// edited; without one, the marker comes from the texts of the drawn shape. Returns true only when
// the operator confirmed the editor, and only then is the marker drawn and stored.
bool CDlgPaneMap::CreateMarker(int kind, const std::wstring& first, const std::wstring& second,
                               const std::wstring& third, const _tagGPSMapMarkerEx* prepared)
{
    IMapPaneActions& actions = GetMapPaneActions();
    if (prepared) {
        // Sub 6: the caller's marker, edited in a copy the caller's lists stay with.
        _tagGPSMapMarkerEx marker = *prepared;
        bool confirmed = false;
        {
            // The inner block ends the modal popup before AddConfirmedMarker runs, so drawing and
            // storing happen outside the modal state.
            ModalPopupScope modal(this);
            confirmed = actions.EditMarker(marker);
        }
        if (confirmed)
            AddConfirmedMarker(marker);
        return confirmed;
    }
    // Checked before anything is built, so a shape that is too long gets a notice and never
    // reaches the editor.
    if (ShapeTextsTooLong(kind, first, second)) {
        ShowMsgTipById(kTextShapeTooLong, std::wstring(), kMsgTipNotice);
        return false;
    }
    _tagGPSMapMarkerEx marker{};
    // Declared after the marker, so it is destroyed first, and at function level, so it outlasts
    // the AddConfirmedMarker call below, which still reads the marker.
    MapMarkerTextsGuard lists(marker);
    bool confirmed = false;
    {
        ModalPopupScope modal(this);
        // A line is converted to a marker here and then edited like a prepared one. Other kinds
        // hand their raw texts to the editor call, which fills the marker itself.
        if (kind == MAP_EVENT_LINE) {
            MakeLineMarker(first, second, third, marker);
            confirmed = actions.EditMarker(marker);
        } else {
            confirmed = actions.EditMarkerFromMap(kind, first, second, third, marker);
        }
    }
    if (confirmed)
        AddConfirmedMarker(marker);
    return confirmed;
}

// Draws, then stores, then announces. The draw command carries the address of the caller's marker,
// so it is sent rather than posted: the marker has to stay alive while each pane handles it. A
// mode without a live pane is skipped, and this pane gets its own drawing by the same message if
// its mode is one of the two.
void CDlgPaneMap::AddConfirmedMarker(const _tagGPSMapMarkerEx& marker)
{
    // Both maps that draw the operator's markers.
    for (const int mode : {kModeRealtime, kModeTrack})
        if (CDlgPaneMap* pane = FindPane(mode))
            wnd::Send(pane->GetTargetId(), UM_MAP_COMMAND, kCmdDrawMarker, reinterpret_cast<LPARAM>(&marker));
    // Outside the loop, so the marker is stored once, even when neither pane is live.
    CStaticObject<CVMgrMyMapInfomation>::GetInstance()->AddMapMarkerEx(marker);
    // The flag is true for every type other than point and line.
    const int type = marker.marker.nType;
    GetMapPaneActions().MarkerAdded(marker, type != MAP_MARKER_POINT && type != MAP_MARKER_LINE);
}

void CDlgPaneMap::ShowMapMenu()
{
    CMenuManager menu;
    menu.CreatePopup();
    int cursor = 0;
    menu_fragments::AddMapTypeItems(menu, cursor, menu_fragments::Current());
    // 0 means nothing was chosen. Other ids take the same path as a map type command from
    // elsewhere.
    const int chosen = menu.TrackAtCursor(this);
    if (chosen != 0)
        OnMapTypeCommand(chosen);
}

void CDlgPaneMap::SaveView(const std::wstring& first, const std::wstring& second, const std::wstring& third)
{
    if (!PaneConfirmed(kTextSaveViewAsk))
        return;
    const _tagUserMapConfig config = MakeSaveViewConfig(first, second, third);
    // The pane holds at most one request, so the handle of an earlier save is released before a
    // new one is made.
    if (m_configRequest) {
        SVRLINK_MCReleaseHandle(m_configRequest);
        m_configRequest = nullptr;
    }
    SVRLINK_MCHANDLE request = nullptr;
    // The target id travels as the user value instead of the pane's address, so an answer that
    // comes after the pane is gone has no dead pointer to follow.
    void* user = reinterpret_cast<void*>(static_cast<intptr_t>(GetTargetId()));
    // 0 is success, and the pane then owns the handle. A failed call may still have filled in a
    // handle, which would leak if it were not released here.
    if (SVRLINK_MCSetUsrMapConfig(&config, user, &CDlgPaneMap::OnConfigResultCB, &request) == 0)
        m_configRequest = request;
    else if (request)
        SVRLINK_MCReleaseHandle(request);
}

void CDlgPaneMap::OnConfigResultCB(_tagMngCmdMsg* msg, void* user)
{
    // The payload takes over the message together with the function that frees it. The callback
    // touches no pane member; the result is shown later, when OnConfigSaved handles the posted
    // message.
    wnd::MessagePayload payload =
        wnd::MessagePayload::Handle(msg, [](void* m) { SVRLINK_MCReleaseMsg(static_cast<_tagMngCmdMsg*>(m)); });
    // A refused post leaves the message in the payload, which releases it.
    wnd::Post(static_cast<wnd::TargetId>(reinterpret_cast<intptr_t>(user)), UM_MAP_CONFIG_SAVED, 0, 0,
              std::move(payload));
}

void CDlgPaneMap::OnConfigSaved(wnd::MessagePayload& payload)
{
    const auto* msg = static_cast<const _tagMngCmdMsg*>(payload.PeekHandle());
    // Without a held request the answer is dropped, for instance a second answer after the first
    // one released the handle.
    if (!msg || !m_configRequest)
        return;
    // A nonzero result is an error code, shown as its text.
    if (msg->nResult != 0)
        ShowMsgTip(IDIRErrorString(msg->nResult), std::wstring(), kMsgTipNotice);
    else
        ShowMsgTipById(kTextSaveViewDone, std::wstring(), kMsgTipNotice);
    // Clearing the member along with the release keeps the next SaveView from releasing the same
    // handle twice.
    if (m_configRequest) {
        SVRLINK_MCReleaseHandle(m_configRequest);
        m_configRequest = nullptr;
    }
}

// ------------------------------------------------------------------ map type

void CDlgPaneMap::OnMapTypeCommand(int command)
{
    // A command that stands for no map type yields an empty value and is ignored.
    if (const auto type = MapTypeOfCommand(command))
        SwitchMapType(*type);
}

void CDlgPaneMap::SwitchMapType(int mapType)
{
    const int current = PaneSetting(INI_ID_MAP_MAPTYPE);
    // Choosing the current type asks nothing and restarts nothing.
    if (mapType == current)
        return;
    IMapPaneActions& actions = GetMapPaneActions();
    // Either answer goes on to the restart question; yes also opens the web client.
    if (actions.IsMapEngineMissing(current) && PaneConfirmed(kTextEngineMissing))
        actions.OpenWebClient();
    if (!PaneConfirmed(kTextRestartAsk))
        return;
    // Written only after the restart is confirmed, and before it is requested. The running map is
    // not changed here, so a refusal leaves the setting as it was.
    PaneSettings()->WriteIniInt(INI_ID_MAP_MAPTYPE, mapType);
    actions.RequestRestart();
}

// ------------------------------------------------------------------ menus

void CDlgPaneMap::OnMenuClick(long vehicleHandle, int item, int subItem)
{
    IMapPaneActions& actions = GetMapPaneActions();
    // A handle that is not in the table gives id 0, which skips the vehicle lookup and leads to
    // the alarm marker check.
    const auto known = m_vehicles.find(vehicleHandle);
    const int vehicleId = known == m_vehicles.end() ? 0 : known->second;
    MenuClickSubject subject;
    long vehicle = 0;
    // The lookup and the flag reads share one block, and the flags are copied into the subject, so
    // the click can be classified from plain values afterwards.
    fleet::WithVehicles([&] {
        vehicle = vehicleId != 0 ? COMMONMGRVEHI_FindDvsDeviceByID(vehicleId) : 0;
        if (vehicle == 0)
            return;
        subject.vehicleFound = true;
        subject.anyVoru = COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_ANY_VORU) != 0;
        subject.anyVehicleStyle = COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_ANY_VEHICLE_STYLE) != 0;
        subject.anyMobileStyle = COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_ANY_MOBILE_STYLE) != 0;
    });
    // Asked only when no vehicle was found, so a vehicle takes precedence over an alarm marker
    // with the same handle.
    int alarmId = 0;
    if (!subject.vehicleFound) {
        alarmId = actions.AlarmIdOfMarker(vehicleHandle);
        subject.alarmMarker = alarmId != 0;
    }
    switch (ClassifyMenuClick(subject)) {
    case MenuClickTarget::VehicleMenu:
        OnVehicleMenu(vehicleId, vehicle, subject, item, subItem);
        break;
    case MenuClickTarget::MobileItem:
        if (item != 0)
            break;
        // The dispatch edition sends the vehicle id to this pane itself; other editions send it to
        // the parent.
        if (PaneEdition(kEditionDispatch))
            wnd::Send(GetTargetId(), UM_MAP_DISPATCH, static_cast<WPARAM>(vehicleId));
        else
            SendToParent(UM_MAP_VEHICLE_ITEM, static_cast<WPARAM>(vehicleId), 0);
        break;
    case MenuClickTarget::AlarmMarker:
        // Item 0 uses the vehicle message but carries the alarm id in place of a vehicle id. Items
        // 2 and 3 pass on only the item number.
        if (item == 0)
            SendToParent(UM_MAP_VEHICLE_ITEM, static_cast<WPARAM>(alarmId), 0);
        else if (item == 1)
            SendToParent(UM_MAP_ALARM_MARKER_ITEM, static_cast<WPARAM>(alarmId), 0);
        else if (item == 2 || item == 3)
            actions.AlarmMarkerAction(item);
        break;
    case MenuClickTarget::None:
        break;
    }
}

void CDlgPaneMap::OnVehicleMenu(int vehicleId, long vehicle, const MenuClickSubject& subject, int item, int subItem)
{
    IMapPaneActions& actions = GetMapPaneActions();
    switch (item) {
    case 0: {
        // The layout changes before the channel is worked out, so it switches from 1 to 3 even
        // when the sub-item names no channel.
        CLayoutMgr* layout = CStaticObject<CLayoutMgr>::GetInstance();
        if (layout->GetCurLayoutType() == 1)
            layout->SetCurLayoutType(3, 0);
        if (const auto channel = MenuVideoChannel(subject, subItem))
            OpenVideo(vehicleId, vehicle, *channel);
        break;
    }
    case 1:
    case 2: {
        const long device = COMMONVEHICLE_GetDevInfo(vehicle, VEHI_DEV_LAST_MOUDLE0);
        if (device == 0)
            break;
        // Item 2 takes its channel from the sub-item. Item 1 ignores the sub-item, and the edition
        // decides between a service request and a direct call.
        if (item == 2)
            actions.StartVoiceCall(device, 3, MenuListenChannel(subItem));
        else if (PaneEdition(kEditionCallService))
            actions.RequestCallService(device);
        else
            actions.StartVoiceCall(device, 2, 98);
        break;
    }
    case 3:
        if (const auto channel = MenuVideoChannel(subject, subItem))
            actions.AddSnapshot(vehicleId, *channel);
        break;
    case 4:
    case 5:
        // Item 4 asks for order 1 and item 5 for order 2; a 0 in return means there is no such
        // device and nothing happens.
        if (const long device = COMMONVEHICLE_GetDevInfo(vehicle, VEHI_DEV_BY_ORDER, item - 3))
            actions.DeviceMenuAction(device, subItem);
        break;
    default:
        break;
    }
}

void CDlgPaneMap::OpenVideo(int vehicleId, long vehicle, int channel)
{
    // An offline device stops here, before any video is opened.
    if (!CheckVideoDeviceOnline(vehicle, true))
        return;
    GetMapPaneActions().OpenVehicleVideo(vehicleId, channel, PaneSetting(INI_ID_DRAGMAINSTREAM));
}

void CDlgPaneMap::OnMenuRefresh(long vehicleHandle)
{
    const auto known = m_vehicles.find(vehicleHandle);
    // For an unknown handle the menu stays as it is.
    if (known == m_vehicles.end())
        return;
    const long map = m_map.load();
    fleet::WithVehicles([&] {
        if (const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(known->second))
            menu_fragments::BuildMapVehicleMenu(map, vehicleHandle, vehicle);
    });
}

void CDlgPaneMap::FillStatus(long vehicleHandle, wchar_t* text, int capacity)
{
    if (!text || capacity <= 0)
        return;
    // Set first, so each early return below leaves the caller an empty, terminated text.
    text[0] = 0;
    const auto known = m_vehicles.find(vehicleHandle);
    if (known == m_vehicles.end())
        return;
    std::wstring status;
    fleet::WithVehicles([&] {
        const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(known->second);
        _GPSVehicleState running{};
        // With no vehicle or no running state to copy, the status stays empty and an empty text is
        // written.
        if (vehicle == 0 || !fleet::CopyVehicleRunning(vehicle, running))
            return;
        const long device = COMMONVEHICLE_GetDevInfo(vehicle, VEHI_DEV_NO_MOUDLE0_OR_FIRST);
        status = COMMON_GetVehicleRunningStaus(running.Gps, device, 0, 0.0f, 0, std::wstring());
    });
    // Capacity counts the terminator: with 64, at most 63 characters are copied. wcsncpy adds no
    // terminator when it cuts the text, so the last element is set by hand.
    std::wcsncpy(text, status.c_str(), static_cast<size_t>(capacity - 1));
    text[capacity - 1] = 0;
}

void CDlgPaneMap::SendToParent(uint32_t msg, WPARAM wParam, LPARAM lParam)
{
    wnd::Send(wnd::TargetOf(GetParent()), msg, wParam, lParam);
}
