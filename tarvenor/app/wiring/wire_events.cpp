// The connections of the event pane, the map container and the menu fragments.
#include "tarvenor/app/wiring/wire_events.h"

#include "controls/window/message_payload.h"
#include "libdeskbase/model/common_mgrdev.h"
#include "libdeskbase/settings/alarm_shield.h"
#include "libdeskbase/settings/versions_mgr.h"
#include "tarvenor/alarm/deal/dlg_alarm_deal.h"
#include "tarvenor/shell/plugins/alarm_plugin_mgr.h"
#include "tarvenor/shell/settings/dlg_system_setup.h"
#include "controls/window/messaging.h"
#include "tarvenor/alarm/checkpost/check_post_list.h"
#include "tarvenor/alarm/checkpost/dlg_check_post_voice.h"
#include "tarvenor/alarm/linkage/alarm_linkage_open.h"
#include "tarvenor/alarm/markers/alarm_marker_manager.h"
#include "tarvenor/alarm/query/alarm_query_opener.h"
#include "tarvenor/alarm/store/alarm_data_manager.h"
#include "tarvenor/app/application/tarvenor_app.h"
#include "tarvenor/app/main_window/melbrant_dlg.h"
#include "tarvenor/app/wiring/wiring.h"
#include "tarvenor/app/work_area/dlg_pane_cam.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/device/dev_props.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "tarvenor/fleet/device_pane/dlg_pane_dev.h"
#include "tarvenor/fleet/event_pane/dlg_pane_event.h"
#include "tarvenor/video/preview/dlg_pane_preview.h"
#include "tarvenor/devices/send/dispatch_openers.h"
#include "tarvenor/fleet/event_pane/pane_ids.h"
#include "tarvenor/fleet/map_pane/map_pane_actions.h"
#include "tarvenor/fleet/mapobj/dlg_marker_point.h"
#include "tarvenor/video/recording/capture_record_list.h"
#include "tarvenor/video/recording/capture_record_texts.h"
#include "tarvenor/video/snapshots/dlg_multi_picture.h"

#include <wx/weakref.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

// The pane's command and message numbers are the ones the lists' menus send.
namespace {
// Takes both numbers as int, so constants declared with different types in the pane and in the
// lists are compared by value.
constexpr bool SamePaneCommand(int paneNumber, int listNumber) { return paneNumber == listNumber; }
} // namespace
// These checks tie two sets of constants that are declared apart. A number changed on one side
// only stops the build here, where it would otherwise send a menu entry to the wrong command or to
// none.
static_assert(event_pane::UM_CHECK_POST_CHANGED == CCheckPostList::kMsgChanged);
static_assert(SamePaneCommand(event_pane::CMD_CHECK_POST_DELETE, check_post::kCmdDelete));
static_assert(SamePaneCommand(event_pane::CMD_CHECK_POST_CLEAR, check_post::kCmdClear));
static_assert(SamePaneCommand(event_pane::CMD_CHECK_POST_REFRESH, check_post::kCmdRefresh));
static_assert(SamePaneCommand(event_pane::CMD_CHECK_POST_VOICE, check_post::kCmdVoiceSettings));
static_assert(SamePaneCommand(event_pane::CMD_ALARM_LINKAGE, ALARM_MENU_LINKAGE));
static_assert(SamePaneCommand(event_pane::CMD_ALARM_QUERY, ALARM_MENU_QUERY));
static_assert(SamePaneCommand(event_pane::CMD_ALARM_LISTEN, ALARM_MENU_LISTEN));
static_assert(SamePaneCommand(event_pane::CMD_ALARM_SNAPSHOT, ALARM_MENU_SNAPSHOT));
static_assert(SamePaneCommand(event_pane::CMD_ALARM_SHIELD_TYPE, ALARM_MENU_SHIELD_TYPE));
static_assert(SamePaneCommand(event_pane::CMD_ALARM_DEVICE, ALARM_MENU_DEVICE_CONTROL));
static_assert(SamePaneCommand(event_pane::CMD_ALARM_SEND_TEXT, ALARM_MENU_TEXT_MESSAGE));
static_assert(SamePaneCommand(event_pane::CMD_ALARM_DEAL, ALARM_MENU_HANDLE));
static_assert(SamePaneCommand(event_pane::CMD_ALARM_CLASSES, ALARM_MENU_CLASSES));
static_assert(SamePaneCommand(event_pane::CMD_ALARM_HANDLE_REPORT, ALARM_MENU_HANDLE_REPORT));
static_assert(SamePaneCommand(event_pane::CMD_CAPTURE_PLAY, capture_texts::kMenuPlay));
static_assert(SamePaneCommand(event_pane::CMD_CAPTURE_OPEN_FOLDER, capture_texts::kMenuOpenFolder));
static_assert(SamePaneCommand(event_pane::CMD_CAPTURE_ALARM_ACTION, capture_texts::kMenuAlarmAction));
static_assert(SamePaneCommand(event_pane::CMD_CAPTURE_CLEAR_ALL, capture_texts::kMenuClearAll));
static_assert(SamePaneCommand(event_pane::CMD_CAPTURE_STOP_RECORDING, capture_texts::kMenuStopRecording));
static_assert(SamePaneCommand(event_pane::CMD_CAPTURE_REMOVE, capture_texts::kMenuRemove));

namespace wiring {

// ---------------------------------------------------------------- alarm store

void CAlarmStoreRows::InitAlarmList(CXListCtrl* list) { m_store.InitAlarmList(list); }
int CAlarmStoreRows::GetAlarmCount() { return m_store.GetAlarmCount(); }
std::wstring CAlarmStoreRows::GetAlarmCellText(int row, int column) { return m_store.GetAlarmCellText(row, column); }
void CAlarmStoreRows::SetAlarmCellText(int row, int column, const std::wstring& text)
{
    m_store.SetAlarmCellText(row, column, text);
}

bool CAlarmStoreRows::IsShielded(const _tagGPSVehicleAlarm& record)
{
    // The shield list is searched by the alarm's type key, not by the single alarm, so one entry
    // covers the alarms that share that key.
    return CStaticObject<CVMgrDeviceUserAlarmShield>::GetInstance()->FindAlarmType(AlarmTypeKey(record)) != 0;
}

void CAlarmStoreRows::AddAlarm(const _tagGPSVehicleAlarm* record, const _tagGPSVehicleGps* received)
{
    m_store.AddAlarm(record, received);
}

void CAlarmStoreRows::RemoveAlarmAt(int row) { m_store.RemoveAlarmAt(row); }
void CAlarmStoreRows::RemoveHandledAlarms() { m_store.RemoveHandledAlarms(); }
void CAlarmStoreRows::ClearAlarms() { m_store.ClearAlarms(); }

bool CAlarmStoreRows::UpdateAlarmState(wnd::MessagePayload& alarmId, int flags)
{
    // Take hands the id over to this function, which frees it on return. A payload that yields no
    // AlarmIdKey leaves the store untouched and gives false.
    const std::unique_ptr<AlarmIdKey> id = alarmId.Take<AlarmIdKey>();
    if (!id)
        return false;
    m_store.UpdateAlarmState(*id, flags);
    return true;
}

void CAlarmStoreRows::LocateAlarm(int row) { m_store.LocateAlarm(row); }
void CAlarmStoreRows::HandleAlarm(int row) { m_store.HandleAlarm(row); }
void CAlarmStoreRows::ShowAlarmMenu(int row, wxWindow* parent) { m_store.ShowAlarmMenu(row, parent); }
// Goes through the linkage opener, which gets the store and the row, instead of a method of the
// store.
void CAlarmStoreRows::OpenLinkageSetup(int row, wxWindow* parent) { OpenAlarmSetupForRow(m_store, row, parent); }

// ---------------------------------------------------------------- media list

void CCaptureListRows::InitColumns(CXListCtrl* list) { m_list.InitColumns(list); }
int CCaptureListRows::GetCount() { return m_list.GetCount(); }
std::wstring CCaptureListRows::GetCellText(int row, int column) { return m_list.GetCellText(row, column); }
void CCaptureListRows::ShowContextMenu(int row, wxWindow* parent) { m_list.ShowContextMenu(row, parent); }
void CCaptureListRows::Activate(int row) { m_list.Activate(row); }
void CCaptureListRows::PlayRecordingFile(int row) { m_list.PlayRecordingFile(row); }
void CCaptureListRows::OpenContainingFolder(int row) { m_list.OpenContainingFolder(row); }
void CCaptureListRows::OpenAlarmAction(int row) { m_list.OpenAlarmAction(row); }
void CCaptureListRows::StopEntryRecording(int row) { m_list.StopEntryRecording(row); }
void CCaptureListRows::RemoveAt(int row) { m_list.RemoveAt(row); }
void CCaptureListRows::PurgeFinished() { m_list.PurgeFinished(); }

// The caller chooses the message number here; the check-post list below takes a target only.
void CCaptureListRows::SetViewTarget(wnd::TargetId target, uint32_t message) { m_list.SetViewTarget(target, message); }
void CCaptureListRows::ReleaseViewTarget(wnd::TargetId target) { m_list.ReleaseViewTarget(target); }

// ---------------------------------------------------------------- check-post list

void CCheckPostListRows::InitColumns(CXListCtrl* list) { m_list.InitColumns(list); }
int CCheckPostListRows::GetCount() { return m_list.GetCount(); }
std::wstring CCheckPostListRows::GetCellText(int row, int column) { return m_list.GetCellText(row, column); }
bool CCheckPostListRows::HasUnanswered() { return m_list.HasUnanswered(); }
// Ownership of the record passes to the list, and the caller's pointer is empty afterwards.
void CCheckPostListRows::Add(std::unique_ptr<_tagCheckPostRecord> record) { m_list.Add(std::move(record)); }
void CCheckPostListRows::RemoveAt(int row) { m_list.RemoveAt(row); }
void CCheckPostListRows::RemoveAll() { m_list.RemoveAll(); }
// No message number is passed; the pane's UM_CHECK_POST_CHANGED is held equal to the list's
// kMsgChanged by the first check above.
void CCheckPostListRows::SetViewTarget(wnd::TargetId target) { m_list.SetViewTarget(target); }
void CCheckPostListRows::ReleaseViewTarget(wnd::TargetId target) { m_list.ReleaseViewTarget(target); }
void CCheckPostListRows::OpenMessage(int row) { m_list.OpenMessage(row); }
void CCheckPostListRows::ShowMenu(int row, wxWindow* parent) { m_list.ShowMenu(row, parent); }

void CCheckPostListRows::OpenVoiceSettings(wxWindow* parent)
{
    // Lives on the stack, which works because RunModal returns only after the dialog has been
    // closed.
    CDlgCheckPostVoice dialog(parent);
    RunModal(dialog);
}

// ---------------------------------------------------------------- main window

namespace {

// The mode given to StartVoipCall when listening to an alarm's device.
constexpr int kVoiceListen = 3;
// The first value of the CDlgCmdSend request; the device's id follows it.
constexpr int kTargetDevice = 3;

// The event host keeps no window of its own and calls this for each request, so it follows the
// application's current main window. Null when there is no application object or no window yet.
CMelbrantDlg* AppMainWindow()
{
    CTarvenorApp* app = GetTarvenorApp();
    return app ? app->GetMainWindow() : nullptr;
}

} // namespace

void CMainWindowEventHost::ShowAlarmClassify()
{
    if (CMelbrantDlg* main = AppMainWindow())
        main->ShowAlarmClassify();
}

void CMainWindowEventHost::OpenAlarmHandleReport(int row)
{
    if (CMelbrantDlg* main = AppMainWindow())
        main->OpenAlarmHandleReport(row);
}

void CMainWindowEventHost::OpenAlarmDeal(int row)
{
    if (CMelbrantDlg* main = AppMainWindow())
        main->OpenAlarmDeal(row);
}

void CMainWindowEventHost::ShowChuanPlatform(int userId)
{
    if (CMelbrantDlg* main = AppMainWindow())
        main->ShowChuanPlatform(userId);
}

// Needs no main window: the query opens over the top-level window the caller passes.
void CMainWindowEventHost::OpenAlarmQuery(wxWindow* topLevel) { ShowAlarmQueryWindow(topLevel); }

namespace {

// The vehicle of the alarm at a row of the alarm store; 0 when none.
long AlarmVehicle(int row)
{
    // The alarm is copied out of the store, so the rest of the function does not depend on the row
    // staying where it is.
    _tagGPSVehicleAlarm record{};
    if (row < 0 || !CAlarmDataManager::GetInstance()->CopyAlarm(row, record))
        return 0;
    // The length is bounded by the field's size, because an id that fills the whole field has no
    // terminating zero.
    const std::string device(record.szDevIDNO, strnlen(record.szDevIDNO, sizeof record.szDevIDNO));
    // An empty id is not looked up and counts as no vehicle.
    return device.empty() ? 0 : COMMONMGRVEHI_FindVehicleFromDev(device.c_str());
}

} // namespace

void CMainWindowEventHost::ListenToAlarm(int row)
{
    CMelbrantDlg* main = AppMainWindow();
    // Each step gives 0 when the one before it did, so a nonzero device also proves that `main` is
    // set. That is why GetPaneCam can be called below without another test; keep the chain whole
    // when changing a step.
    const long vehicle = main ? AlarmVehicle(row) : 0;
    const long device = vehicle ? COMMONVEHICLE_GetDevInfo(vehicle, VEHI_DEV_LAST_MOUDLE0) : 0;
    // The call takes the device's id, read from the handle, and uses channel 0.
    if (CDlgPaneCam* cam = device ? main->GetPaneCam() : nullptr)
        cam->StartVoipCall(COMMONDEV_GetDevInt(device, DEV_INT_ID), kVoiceListen, 0);
}

void CMainWindowEventHost::SnapshotOfAlarm(int row)
{
    CMelbrantDlg* main = AppMainWindow();
    // A nonzero vehicle implies a main window, as in ListenToAlarm. The queue gets the vehicle's
    // id, not its handle, and channel 0.
    if (const long vehicle = main ? AlarmVehicle(row) : 0)
        main->QueueChannelSnapshot(COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_ID), 0);
}

void CMainWindowEventHost::ShieldAlarmType(int row)
{
    // Worked on as a copy; a negative row or one the store cannot copy ends the request with
    // nothing shielded.
    _tagGPSVehicleAlarm record{};
    if (row < 0 || !CAlarmDataManager::GetInstance()->CopyAlarm(row, record))
        return;
    // Only a type an alarm plug-in names is shielded, with its end type.
    _tagAlarmTypeName type{};
    // Fills `type` with the pair of start and end types that the key belongs to; 0 means no
    // plug-in names it.
    if (CAlarmPluginMgr::GetInstance()->FindAlarmShield(AlarmTypeKey(record), &type) == 0)
        return;
    // Start and end go in together, so the end of a shielded alarm is shielded along with its
    // beginning.
    CStaticObject<CVMgrDeviceUserAlarmShield>::GetInstance()->AddAlarmType(type.nStartType, type.nEndType);
    CMelbrantDlg* main = AppMainWindow();
    // The setup window is asked for under version 18 only. The shield entry has been added by
    // then, so the other versions lack just the page refresh.
    CDlgSystemSetup* setup = main && CStaticObject<CVersionsMgr>::GetInstance()->IsVersions(18) ? main->GetSystemSetup()
                                                                                                : nullptr;
    if (setup)
        setup->RefreshShieldPage();
}

void CMainWindowEventHost::SelectAlarmDevice(int row)
{
    CMelbrantDlg* main = AppMainWindow();
    const long vehicle = main ? AlarmVehicle(row) : 0;
    // AlarmVehicle returns a handle, while the tree is searched by vehicle id, hence the
    // conversion.
    if (CDlgPaneDev* pane = vehicle ? main->GetPaneDev() : nullptr)
        pane->SelectVehicleItemAlways(COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_ID));
}

void CMainWindowEventHost::SendTextToAlarm(int row)
{
    CMelbrantDlg* main = AppMainWindow();
    // The row's sign is tested before the version is, so a call without a valid row opens neither
    // window.
    if (!main || row < 0)
        return;
    // Under version 11 the window is requested with no values, so the alarm's own device plays no
    // part. The other versions go on to find that device and pass it along.
    if (CStaticObject<CVersionsMgr>::GetInstance()->IsVersions(11)) {
        main->RequestAreaWindow("ShowSendCmdForDevices", {});
        return;
    }
    _tagGPSVehicleAlarm record{};
    if (!CAlarmDataManager::GetInstance()->CopyAlarm(row, record))
        return;
    // Bounded like the id in AlarmVehicle, as the field may lack a terminating zero.
    const std::string idno(record.szDevIDNO, strnlen(record.szDevIDNO, sizeof record.szDevIDNO));
    // Looks for the device itself, not its vehicle, since the request below carries a device id.
    // An empty or unknown id gives 0 and no window is requested.
    const long device = idno.empty() ? 0 : COMMONMGRDEV_FindDvsDeviceByIDNO(idno.c_str());
    if (device)
        main->RequestAreaWindow("CDlgCmdSend", {kTargetDevice, COMMONDEV_GetDevInt(device, DEV_INT_ID)});
}

void CMainWindowEventHost::ReloadAlarmDeal(int index)
{
    CMelbrantDlg* main = AppMainWindow();
    // Posted to the handling window, so the reload happens after the current message is done; the
    // index travels in WPARAM. Nothing is sent when no handling window is found.
    if (CDlgAlarmDeal* deal = main ? main->FindAlarmDeal() : nullptr)
        wnd::Post(deal->GetTargetId(), CDlgAlarmDeal::UM_ALARM_RELOAD, static_cast<WPARAM>(index), 0);
}

// ---------------------------------------------------------------- the program's

event_pane::EventPaneSources ProgramEventPaneSources()
{
    // The adapters are built on the first call and last until the program ends. Later calls return
    // sources over the same four objects, so the event pane can come and go without affecting
    // them.
    static CAlarmStoreRows alarms(*CAlarmDataManager::GetInstance());
    static CCaptureListRows captures(*CCaptureRecordList::GetInstance());
    static CCheckPostListRows checkPosts(*CCheckPostList::GetInstance());
    static CMainWindowEventHost host;
    return {alarms, captures, checkPosts, host};
}

mapcontainer::MapContainerServices ProgramMapContainerServices()
{
    // Starts from the defaults and replaces three entries; the rest keep their default behaviour.
    mapcontainer::MapContainerServices services = mapcontainer::DefaultMapContainerServices();
    // The parent window owns the new grid and destroys it with its other children, so nobody
    // deletes it here.
    services.createPictureGrid = [](wxWindow* parent) -> wxWindow* { return new CDlgMultiPicture(parent); };
    services.alarmMarkerPosition = [](long handle, std::wstring& longitude, std::wstring& latitude) {
        // The range test comes before the cast because long is wider than int on some platforms.
        // There 4294967297 would be cut to 1 and return the position of a marker that was not
        // asked for.
        return handle > 0 && handle <= INT32_MAX &&
               CAlarmMarkerManager::GetInstance()->GetMarkerPosition(static_cast<int>(handle), longitude, latitude) != 0;
    };
    // An area drawn on the real-time map: the vehicles inside it.
    services.showAreaSearch = [](const _tagGPSMapMarkerEx& marker) {
        // Looked up when an area is drawn, so the services may be handed out before the main
        // window exists.
        if (CMelbrantDlg* main = AppMainWindow())
            main->ShowDevSearchFenceDlg(marker.marker, 0);
    };
    return services;
}

namespace {

// Sub-entries of the device entries of the map's vehicle menu.
enum MapDeviceEntry : int {
    // These values are the subItem numbers that DeviceMenuAction receives, so they must match the
    // positions the menu sends.
    kMapDeviceInfo = 0,
    kMapDeviceParameters = 1,
    kMapDeviceUpgrade = 2,
    // The four control entries must stay consecutive and in this order: DeviceControlCommand works
    // out the command from the distance to this one.
    kMapCutOil = 3,
    kMapRestoreOil = 4,
    kMapPowerOff = 5,
    kMapPowerOn = 6,
};
// The first of four consecutive command numbers, 32894 to 32897, one for each control entry.
constexpr int kCmdCutOil = 32894;
constexpr int kAlarmMarkerPictureItem = 2;
constexpr int kAlarmTypeDevicePicture = 130;
constexpr int kAlarmTypePictures = 38;

// The device pane's control command of a map device entry; 0 for the others.
int DeviceControlCommand(int subItem)
{
    // For kMapPowerOff, 5, the distance is 2 and the command 32896. For kMapDeviceUpgrade, 2, or
    // for 7 the result is 0, which the caller takes as nothing to run.
    return subItem >= kMapCutOil && subItem <= kMapPowerOn ? kCmdCutOil + (subItem - kMapCutOil) : 0;
}

// What the operator does on the maps that reaches outside them: the main
// window's full screen, the marker editor and the marker list, video,
// voice, snapshots, the device windows, the alarm markers and dispatch.
class CMainMapActions : public IMapPaneActions {
public:
    // The pointer goes straight into a weak reference, so these actions do not keep the window
    // alive.
    explicit CMainMapActions(CMelbrantDlg* main) : m_main(main) {}
    void MarkerAdded(const _tagGPSMapMarkerEx& marker, bool toAreaUpload) override
    {
        if (!m_main)
            return;
        // The marker list is refreshed for every added marker; the area upload gets it only when
        // asked.
        if (CDlgPaneEvent* events = m_main->GetPaneEvent())
            events->RefreshMarkerList();
        if (toAreaUpload)
            m_main->AreaUploadAddMarker(marker.marker);
    }
    void OpenVehicleVideo(int vehicleId, int channel, int stream) override
    {
        // The preview tells a channel it shows already and asks to cover a cell.
        if (CDlgPanePreview* preview = m_main ? m_main->GetPanePreview() : nullptr)
            preview->OpenDeviceVideo(vehicleId, channel, stream);
    }
    void RequestCallService(long device) override
    {
        // The request carries the device's id, since `device` is a handle.
        if (m_main)
            m_main->RequestAreaWindow("RequestCall", {COMMONDEV_GetDevInt(device, DEV_INT_ID)});
    }
    void StartVoiceCall(long device, int mode, int channel) override
    {
        // Mode and channel are passed on as the map gave them, unlike ListenToAlarm with its fixed
        // values.
        if (CDlgPaneCam* cam = m_main ? m_main->GetPaneCam() : nullptr)
            cam->StartVoipCall(COMMONDEV_GetDevInt(device, DEV_INT_ID), mode, channel);
    }
    void AddSnapshot(int vehicleId, int channel) override
    {
        if (m_main)
            m_main->QueueChannelSnapshot(vehicleId, channel);
    }
    // The first three entries open a window and return. Other numbers fall through to the control
    // commands, where they must pass the command, capability, vehicle and pane tests before
    // anything is sent to the device.
    void DeviceMenuAction(long device, int subItem) override
    {
        if (!m_main || !device)
            return;
        const int deviceId = COMMONDEV_GetDevInt(device, DEV_INT_ID);
        switch (subItem) {
        case kMapDeviceInfo:
            m_main->ShowDevInfoDlg(deviceId);
            return;
        case kMapDeviceParameters:
            // Takes the handle, whereas the entries around it pass the device's id.
            m_main->ShowParamConfModal(device, 0);
            return;
        case kMapDeviceUpgrade:
            // The device's protocol flag chooses which upgrade window is named; both get the same
            // two values.
            m_main->RequestAreaWindow(COMMONDEV_GetDevInt(device, DEV_INT_IS_PROTOCOL6) ? "CDlgDevUpgrade"
                                                                                        : "CDlgEquipmentPromote",
                                      {3, deviceId});
            return;
        default:
            break;
        }
        // Oil and power: the device pane's control commands on this device,
        // offered only to a device with that capability.
        const int command = DeviceControlCommand(subItem);
        // Cutting and restoring oil, 3 and 4, depend on DEV_INT_MOUDLE1; power off and on, 5 and
        // 6, on DEV_INT_MOUDLE2. An unknown number also picks one of the two, but its command is 0
        // and the next test stops it.
        const int capability = subItem <= kMapRestoreOil ? DEV_INT_MOUDLE1 : DEV_INT_MOUDLE2;
        if (command == 0 || !COMMONDEV_GetDevInt(device, capability))
            return;
        const char* idno = COMMONDEV_GetDevIDNOForChar(device);
        // A null or empty device number is not looked up and counts as no vehicle.
        const long vehicle = idno && *idno ? COMMONMGRVEHI_FindVehicleFromDev(idno) : 0;
        CDlgPaneDev* pane = m_main->GetPaneDev();
        if (!vehicle || !pane)
            return;
        // The pane's command names a vehicle and a device index, so the handle is turned into one:
        // 1 when the vehicle's device at order 2 is this device, otherwise 0.
        const int deviceIndex = COMMONVEHICLE_GetDevInfo(vehicle, VEHI_DEV_BY_ORDER, 2) == device ? 1 : 0;
        pane->RunVehicleCommand(command, vehicle, deviceIndex);
    }
    void ToggleFullScreen() override
    {
        if (m_main)
            m_main->ToggleFullScreen();
    }
    bool EditMarkerFromMap(int kind, const std::wstring& first, const std::wstring& second, const std::wstring& third,
                           _tagGPSMapMarkerEx& result) override
    {
        // The weak reference is resolved at the call, so the editor gets a null window once the
        // main window is gone.
        return RunMarkerEditorFromMap(m_main.get(), kind, first, second, third, result);
    }
    bool EditMarker(_tagGPSMapMarkerEx& marker) override { return RunMarkerEditor(m_main.get(), marker); }
    // A map object without a vehicle may be an alarm's marker; its id is its handle.
    int AlarmIdOfMarker(long handle) override
    {
        // Checked before the cast, as a long above INT32_MAX would lose its upper bits and could
        // match another alarm's marker: 4294967301 would become 5. Such a handle, a zero or a
        // negative one gives 0, meaning no alarm.
        const bool small = handle > 0 && handle <= INT32_MAX;
        return small && CAlarmMarkerManager::GetInstance()->HasMarkerId(static_cast<int>(handle)) ? static_cast<int>(handle) : 0;
    }
    // The vehicle command and the alarm marker's dispatch entry.
    void OpenDispatch(int vehicleId) override
    {
        // The opener is called even without a main window and then gets a null dialog.
        dispatch_open::OpenForVehicle(m_main ? m_main->GetSendCmdDlg() : nullptr, vehicleId);
    }
    void AlarmMarkerAction(int item) override
    {
        // Item numbers other than these two do nothing.
        if (item == dispatch_open::kAlarmMarkerDispatchItem)
            dispatch_open::DispatchNewestAlarm();
        else if (item == kAlarmMarkerPictureItem)
            ShowNewestAlarmPicture();
    }

private:
    // The newest alarm of the store, whatever marker was clicked: a device
    // picture is fetched and shown, an alarm's pictures open in their window.
    void ShowNewestAlarmPicture()
    {
        // Row 0 is the newest alarm. It is copied, so an alarm arriving meanwhile cannot change
        // the record being shown; when the copy fails, nothing opens.
        _tagGPSVehicleAlarm record{};
        if (!m_main || !CAlarmDataManager::GetInstance()->CopyAlarm(0, record))
            return;
        // The type decides between fetching a picture and opening the picture window; an alarm of
        // another type shows nothing.
        if (record.sAlarmType == kAlarmTypeDevicePicture)
            m_main->DownloadAndShowPicture(record);
        else if (record.sAlarmType == kAlarmTypePictures)
            m_main->ShowAlarmPicture(record);
    }

    // Turns null by itself when the main window is destroyed. The maps may hold these actions
    // longer than that, so test it before each use.
    wxWeakRef<CMelbrantDlg> m_main;
};

} // namespace

// The caller owns the actions.
std::unique_ptr<IMapPaneActions> MakeMapPaneActions(CMelbrantDlg& main) { return std::make_unique<CMainMapActions>(&main); }

// The event pane and the map container take their sources where the work
// area creates them (above), the maps their actions where the main window
// makes its bars (MakeMapPaneActions); nothing else is left to connect.
void ConnectEvents(CMelbrantDlg& /*main*/) {}

void DisconnectEvents(CMelbrantDlg& /*main*/) {}

} // namespace wiring
