// The device pane: status channel, online changes, re-sort, reload, tree notifications.
#include "tarvenor/fleet/device_pane/dlg_pane_dev.h"

#include "base/command_records.h"
#include "base/log_writer.h"
#include "controls/base/language.h"
#include "controls/trees/dg_tree_ctrl.h"
#include "controls/window/messaging.h"
#include "controls/window/registered_message.h"
#include "libdeskbase/model/common_array.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_dev_img.h"
#include "libdeskbase/model/common_mgrdev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/images/dev_img_mgr.h"
#include "libdeskbase/model/texts/alarm_type_texts.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/layout_switches.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/ui_manager.h"
#include "libdeskbase/settings/versions_mgr.h"
#include "libsvrlink/svrlink.h"
#include "libsvrlink/svrlink_download.h"
#include "platform/tick_clock.h"
#include "tarvenor/fleet/device_pane/dev_drag.h"
#include "tarvenor/fleet/device_pane/device_pane_host.h"
#include "tarvenor/fleet/device_pane/pane_dev_commands.h"
#include "tarvenor/fleet/device_pane/pane_dev_entries.h"
#include "tarvenor/fleet/device_pane/pane_dev_menu.h"
#include "tarvenor/fleet/device_pane/pane_dev_messages.h"
#include "tarvenor/fleet/push_data/jt809_reply_tip.h"
#include "tarvenor/fleet/push_data/running_subscription.h"
#include "tarvenor/fleet/push_data/vehicle_running.h"
#include "tarvenor/fleet/realtime_list/real_vehi_data.h"
#include "tarvenor/fleet/tree/dev_ctrl_mgr.h"
#include "tarvenor/fleet/tree/tree_labels.h"
#include "tarvenor/fleet/event_pane/dlg_pane_event.h"
#include "tarvenor/fleet/event_pane/pane_ids.h"
#include "tarvenor/fleet/menus/tree_menus.h"
#include "tarvenor/fleet/pickers/dlg_dev_combobox.h"
#include "tarvenor/shell/messages/main_messages.h"
#include "tarvenor/shell/services/msg_helpers.h"
#include "tarvenor/shell/tasks/login_tasks.h"
#include "platform/local_clock.h"
#include "tarvenor/fleet/panes/event_info.h"

#include <wx/dcbuffer.h>
#include <wx/imaglist.h>
#include <wx/tipwin.h>

#include <cstring>
#include <map>
#include <vector>

using namespace panedev;

namespace {

constexpr int kTextRootLabel = 11003;
constexpr int kTextNoVideoPrivilege = 35104;
constexpr int kVideoPrivilege = 621;
constexpr int kEditionIndentedPicker = 12;
constexpr int kEditionFramedPicker = 18;
constexpr COLORREF kFramedPickerColour = 12025409;
constexpr COLORREF kFramedPickerColourSub = 5131854;
// A status pass that takes longer than this many milliseconds is written to the log.
constexpr uint32_t kSlowStatusPassMs = 100;
constexpr int kChannelIdleImage = 5;
constexpr int kTextRecordErrorTitle = 31066;
constexpr uint32_t kDeviceChangeEventKind = 103;
constexpr int kDeviceChangeEventText = 31064;
constexpr int kEditionSettingsPage = 18;
constexpr int kLayoutSettingsPage = 6;
constexpr uint32_t kRecordTipMs = 1000;
constexpr int kRecordTipHotSize = 5;

// Shared by all panes of the process; a change reaches a timer the next time that timer is set.
CDlgPaneDev::Timings g_timings;

CConfigPelquinINI* DevPaneSettings() { return CStaticObject<CConfigPelquinINI>::GetInstance(); }
CDevCtrlMgr* Mgr() { return CStaticObject<CDevCtrlMgr>::GetInstance(); }

uint32_t DeviceChangeMessage()
{
    // Registered once and then reused, so the library thread that posts the message and the pane
    // that handles it agree on the number.
    static const uint32_t msg = wnd::RegisterWindowMessage(L"tarvenor.pane-dev.device-change");
    return msg;
}

// The status gates of live panes by target id: a late status callback finds
// no gate, or a closed one, instead of a dead pane.
std::mutex g_gateLock;
// The map is reached from the pane's thread and from library callbacks, so it is used under
// g_gateLock. The shared pointer keeps a gate alive for a callback that still holds it after the
// pane has erased its entry.
std::map<wnd::TargetId, std::shared_ptr<std::atomic<intptr_t>>> g_gates;

std::shared_ptr<std::atomic<intptr_t>> FindGate(wnd::TargetId id)
{
    std::lock_guard<std::mutex> guard(g_gateLock);
    const auto it = g_gates.find(id);
    return it == g_gates.end() ? nullptr : it->second;
}

// Callbacks carry the pane's target id in the pointer-sized user value rather than its address, so
// a late call looks up an id and touches no pane object.
wnd::TargetId TargetFromUser(void* user) { return static_cast<wnd::TargetId>(reinterpret_cast<uintptr_t>(user)); }

// Gives 0 both for a null group and for one without info.
int GroupIdOf(long group)
{
    const _tagGPSDEVGroup* info = group ? COMMONGROUP_GetGroupInfo(group) : nullptr;
    return info ? info->nID : 0;
}

} // namespace

void CDlgPaneDev::SetTimings(const Timings& timings) { g_timings = timings; }

void CDlgPaneDev::ApplyTimings()
{
    // Only a re-sort timer that is already running is restarted with the new period; the other
    // timers take new values when they are next set.
    if (IsTimerRunning(TIMER_RESORT))
        SetTimer(TIMER_RESORT, ResortPeriod());
}

CDlgPaneDev::CDlgPaneDev(wxWindow* parent) : CDlgPaneDev(parent, nullptr) {}

// The gate starts at 0, which means closed, until Start opens the status channel. The host may be
// null, so its uses check for that first.
CDlgPaneDev::CDlgPaneDev(wxWindow* parent, std::unique_ptr<devpane::IDevicePaneHost> host)
    : CMessageWindowT<wxPanel>(parent, wxID_ANY, wxDefaultPosition, wxSize(240, 400)),
      m_statusGate(std::make_shared<std::atomic<intptr_t>>(0)),
      m_host(std::move(host))
{
    // The commands keep working through the entries object, so it has to exist first.
    m_entries = std::make_unique<devcmd::CPaneDevEntries>(*this);
    m_commands = std::make_unique<devcmd::CPaneDevCommands>(*m_entries);
    // wxAutoBufferedPaintDC in OnPaint requires this background style.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    {
        std::lock_guard<std::mutex> guard(g_gateLock);
        // The id is kept so that OnDestroyPane erases the same entry that is made here.
        m_gateId = GetTargetId();
        g_gates[m_gateId] = m_statusGate;
    }
    CreatePicker();
    CLogWriter::Write(CLogWriter::GetInstance(), 2, "DlgPaneDev start and before initTree");
    InitTree();
    CLogWriter::Write(CLogWriter::GetInstance(), 2, "DlgPaneDev start and after initTree");
    Bind(wxEVT_SIZE, &CDlgPaneDev::OnSize, this);
    Bind(wxEVT_PAINT, &CDlgPaneDev::OnPaint, this);
    Bind(wxEVT_CHAR_HOOK, &CDlgPaneDev::OnCharHook, this);
    BindMessages();
}

CDlgPaneDev::~CDlgPaneDev()
{
    OnDestroyPane();
}

bool CDlgPaneDev::Destroy()
{
    // The clean-up runs while the tree and the window still exist. The destructor calls it as well
    // for a pane deleted directly, and the second call returns at once.
    OnDestroyPane();
    return CMessageWindowT<wxPanel>::Destroy();
}

void CDlgPaneDev::CreatePicker()
{
    const CVersionsMgr* versions = CStaticObject<CVersionsMgr>::GetInstance();
    // The framed edition gets a coloured picker, with the colour chosen by its sub-version; others
    // use the picker's default.
    if (versions->IsVersions(kEditionFramedPicker))
        m_picker = new CDlgDevCombobox(this, versions->IsSubVersions(0) ? kFramedPickerColourSub : kFramedPickerColour);
    else
        m_picker = new CDlgDevCombobox(this);
    m_picker->Show();
}

void CDlgPaneDev::InitTree()
{
    // These sizes fit the initial 240 by 400 pane, 21 for the picker and 379 for the tree; OnSize
    // replaces them once the pane is laid out.
    m_tree = new CDGTreeCtrl(this, kTreeId, wxPoint(0, 21), wxSize(240, 379));
    const CUIManager* ui = CStaticObject<CUIManager>::GetInstance();
    m_tree->SetBkColor(ui->GetUIColorEx(1));
    m_tree->SetTextColor(ui->GetUIColorEx(163));
    m_tree->SetInsertMarkColor(255);
    // The pane owns the image list through m_images and gives the tree a plain pointer, so the
    // list must live as long as the tree uses it.
    m_images = std::make_unique<wxImageList>(18, 16, true, 32);
    deskbase::DevImgMgr().InitDevStateImgList(*m_images);
    m_tree->SetImageList(m_images.get(), TVSIL_NORMAL);
    // The tree reports drags, clicks and ticks as messages with these numbers, which BindMessages
    // connects to the handlers.
    m_tree->SetDragMessage(UM_TREE_DRAG);
    m_tree->SetRightClickMessage(UM_TREE_RCLICK);
    m_tree->SetCheckMessage(UM_TREE_CHECK);
    m_tree->SetClickMessage(UM_TREE_CLICK);
    // RunCommand works on the selected item, so a right click has to select its item before the
    // menu command runs.
    m_tree->SetSelectOnRightClick(true);
}

void CDlgPaneDev::BindMessages()
{
    // Several of these messages carry a vehicle id instead of a handle. The vehicle is looked up
    // on arrival, so one that has gone since the post is skipped.
    OnMessage(UM_VEHICLE_ONLINE, [this](WPARAM, LPARAM, wnd::MessagePayload& payload) {
        const auto* notice = payload.Peek<devpane::OnlineNotice>();
        if (notice && notice->deviceId[0]) {
            // The short notice is widened into an alarm record, because the model, the event pane
            // and the host take the change in that form.
            const _tagGPSVehicleAlarm record = devpane::MakeOnlineAlarm(notice->deviceId, notice->online != 0);
            ApplyOnlineChange(record);
        }
        payload.Reset();
        return LRESULT(0);
    });
    OnMessage(DeviceChangeMessage(), [this](WPARAM, LPARAM, wnd::MessagePayload&) {
        OnDeviceChangeNotice();
        return LRESULT(0);
    });
    OnMessage(WM_NOTIFY, [this](WPARAM, LPARAM record, wnd::MessagePayload&) { return OnTreeNotify(record); });
    OnMessage(UM_TREE_DRAG, [this](WPARAM item, LPARAM request, wnd::MessagePayload&) {
        return OnDragStart(reinterpret_cast<CTreeItemNode*>(item), request);
    });
    OnMessage(UM_TREE_CHECK, [this](WPARAM item, LPARAM state, wnd::MessagePayload&) {
        OnCheckToggled(reinterpret_cast<CTreeItemNode*>(item), state);
        return LRESULT(0);
    });
    OnMessage(UM_TREE_CLICK, [this](WPARAM item, LPARAM onCheckBox, wnd::MessagePayload&) {
        // A click on the check box also selects the item, so the tick and the selection stay on
        // the same row.
        if (onCheckBox == 1 && item)
            m_tree->SelectItem(reinterpret_cast<CTreeItemNode*>(item));
        return LRESULT(0);
    });
    OnMessage(UM_TREE_RCLICK, [this](WPARAM item, LPARAM, wnd::MessagePayload&) {
        ShowTreeMenu(reinterpret_cast<CTreeItemNode*>(item));
        return LRESULT(0);
    });
    // Commands of the tree's and other windows' menus (wParam the command id).
    OnMessage(mainmsg::WM_COMMAND, [this](WPARAM id, LPARAM, wnd::MessagePayload&) {
        RunCommand(static_cast<int>(id));
        return LRESULT(0);
    });
    OnMessage(UM_CHANNEL_STATE, [this](WPARAM vehicleId, LPARAM channel, wnd::MessagePayload&) {
        if (const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(static_cast<int>(vehicleId)))
            Mgr()->RefreshChannelIcons(vehicle, static_cast<int>(channel), m_tree);
        return LRESULT(0);
    });
    OnMessage(UM_VEHICLE_CHANGED, [this](WPARAM vehicleId, LPARAM partial, wnd::MessagePayload&) {
        const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(static_cast<int>(vehicleId));
        if (!vehicle)
            return LRESULT(0);
        // While this flag is set OnSelectionChanged ignores the tree, so the pane's own edits do
        // not pass for the operator's choice. It is a plain flag, not a counter: a nested update
        // would clear it too early for the outer one.
        m_itemUpdate = 1;
        HTREEITEM parent = nullptr;
        Mgr()->UpdateVehicleInAllTrees(vehicle, parent, partial != 0, true);
        m_itemUpdate = 0;
        return LRESULT(0);
    });
    OnMessage(UM_DEVICES_RELOADED, [this](WPARAM, LPARAM, wnd::MessagePayload&) {
        OnDevicesReloaded(true);
        return LRESULT(0);
    });
    OnMessage(UM_REBUILD_DEVICES, [this](WPARAM, LPARAM, wnd::MessagePayload&) {
        // The model's device info is updated with no records, and then the same reload steps
        // follow as after a finished download.
        COMMONMGRDEV_UpdateDevInfo(nullptr, 0);
        OnDevicesReloaded(false);
        return LRESULT(0);
    });
    OnMessage(UM_PICK_VEHICLE, [this](WPARAM vehicleId, LPARAM, wnd::MessagePayload&) {
        SelectVehicleItem(static_cast<int>(vehicleId));
        return LRESULT(0);
    });
    OnMessage(UM_PICK_VEHICLE_FOCUS, [this](WPARAM vehicleId, LPARAM, wnd::MessagePayload&) {
        SelectVehicleItem(static_cast<int>(vehicleId));
        m_tree->SetFocus();
        return LRESULT(0);
    });
    // Here the vehicle id comes in lParam, not in wParam as in the vehicle messages above.
    OnMessage(UM_VEHICLE_NAME_CHANGED, [this](WPARAM, LPARAM vehicleId, wnd::MessagePayload&) {
        const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(static_cast<int>(vehicleId));
        if (HTREEITEM item = vehicle ? Mgr()->FindVehicleItem(m_tree, static_cast<int>(vehicleId)) : nullptr)
            m_tree->SetItemText(item, COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_NAME));
        return LRESULT(0);
    });
    OnMessage(UM_JT809_REPLY, [](WPARAM, LPARAM, wnd::MessagePayload& payload) {
        ShowJT809ReplyTip(payload);
        return LRESULT(0);
    });
    OnMessage(UM_RECORD_ERROR, [this](WPARAM vehicleId, LPARAM channel, wnd::MessagePayload& payload) {
        // The stream of a recording failed: the operator is told, the recording stops.
        const int id = static_cast<int>(vehicleId);
        const int chn = static_cast<int>(channel);
        // A message without a code counts as 0, which has no text: the operator sees nothing, but
        // the recording is still stopped below.
        const int code = payload.GetValue<int>().value_or(0);
        // Three codes have a text of their own, for example -9 gives text 16033; any other code
        // gives 0 and skips the message.
        const int32_t textId = code == -17 ? 16149 : code == -9 ? 16033 : code == -2 ? 16004 : 0;
        const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(id);
        if (textId != 0 && vehicle && m_host) {
            const std::wstring text = COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_NAME) + L"(" +
                                      COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_CHN_NAME, chn) + L"):" +
                                      CLanguage::GetInstance()->GetString(textId);
            if (CDlgPaneEvent* events = m_host->EventPane()) {
                // The record from the pool is reset to defaults before it is filled, so no field
                // depends on what the pool handed out. It then goes to the event pane.
                _tagEventInfo* event = EventPool().Alloc();
                *event = _tagEventInfo{};
                event->kind = 104;
                event->warn = 1;
                event->time = platform::GetLocalTime();
                event->text = text;
                events->InsertEventRow(event, 0);
            }
            m_host->ShowPopupTip(text, CLanguage::GetInstance()->GetString(kTextRecordErrorTitle));
        }
        // The recording stops even when the code has no text or the vehicle is no longer in the
        // model.
        if (m_host)
            m_host->StopRecord(id, chn);
        return LRESULT(0);
    });
    OnMessage(UM_CLEAR_ALARM_COMMAND, [this](WPARAM, LPARAM, wnd::MessagePayload&) {
        // The command runs on whatever the tree has selected when the message arrives.
        RunCommand(33027);
        return LRESULT(0);
    });
}

// ---- start and loading

void CDlgPaneDev::Start()
{
    CLogWriter::Write(CLogWriter::GetInstance(), 2, "DlgPaneDev Start");
    // Set before the early return, so a repeated Start still brings the check boxes in line with
    // the current layout.
    m_tree->SetCheckBoxes(CStaticObject<CLayoutMgr>::GetInstance()->IsShowRealMap() != 0);
    if (m_statusChannel)
        return;
    // Marks that the device change callback is about to be registered. It is set even if the
    // status channel then fails to open, so OnDestroyPane still knows to unregister.
    m_started = true;
    const wnd::TargetId id = GetTargetId();
    void* user = reinterpret_cast<void*>(static_cast<uintptr_t>(id));
    SVRLINK_DEVDeviceChangeCB(user, &CDlgPaneDev::OnDeviceChange);
    SVRLINK_VSHANDLE channel = nullptr;
    if (SVRLINK_VSOpenVehiStatus(&channel) == 0 && channel) {
        m_statusChannel = channel;
        // The gate must be open before the status callback is set and the channel started, or the
        // first records would meet a closed gate.
        m_statusGate->store(reinterpret_cast<intptr_t>(channel));
        SVRLINK_VSSetStatusCB(channel, user, &CDlgPaneDev::OnStatusRecords);
        SVRLINK_VSStartVSChan(channel);
    }
    // This comes after the channel is opened, because the load also hands the channel its device
    // list.
    LoadDevInfo();
    // The first subscription waits for this timer instead of running inside Start.
    SetTimer(TIMER_FIRST_SUBSCRIPTION, g_timings.firstSubscriptionMs);
}

uint32_t CDlgPaneDev::ResortPeriod() const
{
    // A period set through SetTimings wins, then a positive value from the settings, then 10000
    // ms. A setting of 0 or below therefore gives ten seconds.
    if (g_timings.resortMs)
        return g_timings.resortMs;
    const int period = DevPaneSettings()->ReadIniInt(INI_ID_DEV_STATUS_CHANGE_TIME);
    return period > 0 ? static_cast<uint32_t>(period) : 10000u;
}

void CDlgPaneDev::LoadDevInfo()
{
    CLogWriter::Write(CLogWriter::GetInstance(), 2, "CDlgPaneDev LoadDevInfo start ");
    // OnCheckToggled ignores ticks while this is set, so starting the load does not send real-time
    // events.
    m_loading = 1;
    Mgr()->StartTreeLoad(m_tree, CLanguage::GetInstance()->GetString(kTextRootLabel));
    Mgr()->ResetCityCache();
    m_loading = 0;
    // Queued parents are items of the tree as it was before this load, so they are dropped and the
    // sort period starts again from here.
    KillTimer(TIMER_RESORT);
    m_resort.Clear();
    SetTimer(TIMER_RESORT, ResortPeriod());
    // The library hands back an array that must be released below, after both the status channel
    // and the host have been given it.
    _tagGPSDeviceIDNO* ids = nullptr;
    int count = 0;
    COMMONMGRDEV_GetAllDev(&ids, count);
    if (m_statusChannel)
        SVRLINK_VSSetStatusDevice(m_statusChannel, reinterpret_cast<const char*>(ids), count);
    // A vehicle that joined since the last load raises its alarms too.
    if (m_host)
        m_host->SetAlarmDevices(reinterpret_cast<const char*>(ids), count);
    LIBCOMMON_Release(ids);
}

void CDlgPaneDev::InitGPSSubscription(int withStatusDownload)
{
    CLogWriter::Write(CLogWriter::GetInstance(), 2, "InitGPSSubscription Start");
    // The first build ticks every online vehicle when the operator asked
    // for it; the map-group switch and the running channel's set are the
    // running subscription's fill.
    if (!withStatusDownload && CStaticObject<CLayoutMgr>::GetInstance()->IsShowRealMap() &&
        DevPaneSettings()->ReadIniInt(INI_ID_SELECT_ALL_ONLINE) && m_tree->HasCheckBoxes())
        wnd::Post(GetTargetId(), mainmsg::WM_COMMAND, tree_menus::kCmdSelectOnline, 0);
    CLogWriter::Write(CLogWriter::GetInstance(), 2, "InitGPSSubscription  UpdateEvenRun Before");
    CLogWriter::Write(CLogWriter::GetInstance(), 2, "InitGPSSubscription  UpdateEvenRun After");
    CVehicleRunning* running = CVehicleRunning::GetInstance();
    // Runs on both paths: after the first timer with 0, and after a device reload with 1.
    FillRunningSubscription(*running, withStatusDownload);
    if (withStatusDownload) {
        // An earlier download is closed first, since its handle would otherwise be overwritten and
        // could no longer be closed.
        StopStatusDownload();
        long* devices = nullptr;
        int count = 0;
        COMMONMGRDEV_GetAllDevMap(&devices, count, 17, 273, 17);
        // One 32-byte slot per device, zero-filled: three devices take 96 bytes and the third
        // starts at byte 64. A negative count is treated as 0.
        std::vector<char> ids(static_cast<size_t>(count > 0 ? count : 0) * 32, 0);
        for (int i = 0; i < count; ++i) {
            // At most 31 characters are copied, so the last byte of the slot stays 0 and ends the
            // text. A device without an id keeps an all-zero slot, so the slots still match the
            // count.
            const char* id = COMMONDEV_GetDevIDNOForChar(devices[i]);
            if (id)
                std::memcpy(ids.data() + i * 32, id, strnlen(id, 31));
        }
        LIBCOMMON_Release(devices);
        SVRLINK_DOWNHANDLE handle = nullptr;
        if (count > 0 && SVRLINK_DEVOpenDevStatusDown(&handle) == 0 && handle) {
            // The handle is stored before the download starts, so StopStatusDownload can already
            // reach it. Callback and device list are set before the start, so the first record has
            // somewhere to go.
            m_statusDown = handle;
            SVRLINK_DEVRegDevStatusCB(handle, reinterpret_cast<void*>(static_cast<uintptr_t>(GetTargetId())),
                                      &CDlgPaneDev::OnDevStatusDown);
            SVRLINK_DEVSetStatusDevice(handle, ids.data(), count);
            SVRLINK_DEVStartDevStatusDown(handle);
        }
    }
    // Set whether or not a status download was opened.
    m_subscriptionReady = true;
    CLogWriter::Write(CLogWriter::GetInstance(), 2, "InitGPSSubscription End");
}

void CDlgPaneDev::StopStatusDownload()
{
    if (!m_statusDown)
        return;
    // Stop, then close, then null: the cleared handle makes a repeated call return at once.
    SVRLINK_DEVStopDevStatusDown(m_statusDown);
    SVRLINK_DEVCloseDevStatusDown(m_statusDown);
    m_statusDown = nullptr;
}

// Works without the pane: the user value is ignored and records go straight to the shared running
// channel.
void CDlgPaneDev::OnDevStatusDown(int kind, const void* record, void*)
{
    // Only running-state records; the running channel takes them as pushed ones.
    if (kind == 1 && record)
        CVehicleRunning::OnRunningRaw(static_cast<const _GPSVehicleState*>(record), CVehicleRunning::GetInstance());
}

// ---- status channel and online changes

void CDlgPaneDev::OnStatusRecords(const _GPSVehicleState* records, const int8_t* online, int count, void* user)
{
    const wnd::TargetId target = TargetFromUser(user);
    // The local shared pointer keeps the gate alive for the whole pass, even if the pane is
    // destroyed meanwhile. No entry means the pane has gone, and the records are dropped.
    const std::shared_ptr<std::atomic<intptr_t>> gate = FindGate(target);
    if (!gate)
        return;
    CLogWriter::Write(CLogWriter::GetInstance(), 2, "%s:%d", "CDlgPaneDev::DoVehiStatus", count);
    const uint32_t start = platform::GetTickCount();
    // The pass gets the gate itself, so closing it from the pane's thread ends a pass already
    // under way. Each notice is posted as a copy, because the pane handles it later on its own
    // thread.
    const devpane::StatusPassResult result =
        devpane::ApplyStatusRecords(records, online, count, *gate, [target](const devpane::OnlineNotice& notice) {
            // A failed post frees the copy at once.
            wnd::Post(target, UM_VEHICLE_ONLINE, 0, notice.online, wnd::MessagePayload::Copy(notice));
        });
    // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 it
    // gives 32.
    const uint32_t spent = platform::GetTickCount() - start;
    if (spent > kSlowStatusPassMs)
        CLogWriter::Write(CLogWriter::GetInstance(), 2, "%s:%d/%d [Time]:%d ms", "CDlgPaneDev::DoVehiStatus",
                          result.changes, count, static_cast<int>(spent));
}

// The model changes first, and nothing else happens unless the state really changed. Then come the
// event row, the host's notice and the list row, and last the tree, so a vehicle without a tree
// item is still reported.
void CDlgPaneDev::ApplyOnlineChange(const _tagGPSVehicleAlarm& record)
{
    const devpane::OnlineOutcome outcome = devpane::ApplyOnlineToModel(record);
    if (!outcome.vehicle || !outcome.changed)
        return;
    const int vehicleId = COMMONVEHICLE_GetDevInt(outcome.vehicle, VEHI_INT_ID);
    CDlgPaneEvent* events = m_host ? m_host->EventPane() : nullptr;
    if (events) {
        const _tagGPSVehicleGps received = record.Gps;
        events->AddStatusEvent(&record, &received);
    }
    if (m_host)
        m_host->NoteOnlineChange(outcome.vehicle, reinterpret_cast<const uint8_t*>(&record) + 32, outcome.online);
    if (events)
        wnd::Send(events->GetTargetId(), event_pane::UM_VEHICLE_ROW_REFRESH, static_cast<WPARAM>(vehicleId), 0);
    // The vehicle may have no item in the tree; the icon, the counters and the sort are then
    // skipped.
    HTREEITEM item = Mgr()->FindVehicleItem(m_tree, vehicleId);
    if (!item)
        return;
    // With this setting a vehicle coming online is added to the real-time list as if it had been
    // ticked: kind 3 is a vehicle and the last 0 means ticked, as in OnCheckToggled.
    if (outcome.online && DevPaneSettings()->ReadIniInt(INI_ID_SELECT_ALL_ONLINE) && m_tree->HasCheckBoxes()) {
        CRealVehiData::GetInstance()->PushRealEvent(3, vehicleId, -1, 0);
        m_lastRealEvent = {3, vehicleId, 0};
    }
    Mgr()->UpdateVehicleIcon(outcome.vehicle, m_tree, item);
    // When the model says the counters do not move, the icon is renewed but labels and order stay
    // as they are.
    if (!outcome.moveCounters)
        return;
    HTREEITEM parent = m_tree->GetParentItem(item);
    if (!parent)
        return;
    // The sort is only queued, so several changes before the next TIMER_RESORT tick do not each
    // sort the tree at once.
    m_resort.Push(parent);
    MoveAncestorCounters(parent, outcome.online);
}

void CDlgPaneDev::MoveAncestorCounters(CTreeItemNode* item, bool online)
{
    // Walks from the vehicle's parent up to the root, adding 1 for online or taking 1 off for
    // offline. A level whose label cannot be adjusted keeps its text, and the walk goes on above
    // it.
    for (HTREEITEM level = item; level; level = m_tree->GetParentItem(level)) {
        std::wstring text;
        if (devtree::AdjustCountLabel(m_tree->GetItemText(level).ToStdWstring(), online ? 1 : -1, text))
            m_tree->SetItemText(level, text);
    }
}

void CDlgPaneDev::DrainResortQueue()
{
    // The timer is off while the queue drains and set again at the end, so the next period counts
    // from when the sorting finished.
    KillTimer(TIMER_RESORT);
    HTREEITEM parent = nullptr;
    ++m_resortDrains;
    while (m_resort.TakeFirst(parent)) {
        // A level that left the tree meanwhile is refused by the tree itself.
        if (m_tree->IsItem(parent))
            CDevCtrlMgr::SortChildren(m_tree, parent);
    }
    SetTimer(TIMER_RESORT, ResortPeriod());
}

// ---- device change and reload

void CDlgPaneDev::OnDeviceChange(int, void* user)
{
    // Library thread: the pane stops the reload, files the event row and
    // starts waiting on its own thread.
    wnd::Post(TargetFromUser(user), DeviceChangeMessage(), 0, 0);
}

void CDlgPaneDev::OnDeviceChangeNotice()
{
    CLogWriter::Write(CLogWriter::GetInstance(), 2, "CDlgPaneDev device change notice");
    // A reload still running is dropped, since this newer change starts another one. A poll timer
    // left from it then finds no task and ends by itself.
    DeleteReloadTask();
    if (CDlgPaneEvent* events = m_host ? m_host->EventPane() : nullptr) {
        _tagEventInfo* entry = EventPool().Alloc();
        *entry = _tagEventInfo{};
        entry->time = platform::GetLocalTime();
        entry->kind = kDeviceChangeEventKind;
        entry->text = CLanguage::GetInstance()->GetString(kDeviceChangeEventText);
        events->InsertEventRow(entry, 0);
    }
    // Starts the chain in OnTimerTick: wait until the tree loader is idle, pause, download, poll
    // for the end, then post UM_DEVICES_RELOADED.
    SetTimer(TIMER_WAIT_LOADER, g_timings.loaderPollMs);
}

// The task is moved out under the lock but stopped after it is released, so m_reloadLock is not
// held for however long Stop takes.
void CDlgPaneDev::DeleteReloadTask()
{
    std::unique_ptr<CTaskDevDown> task;
    {
        std::lock_guard<std::mutex> guard(m_reloadLock);
        task = std::move(m_reload);
    }
    if (task)
        task->Stop();
}

bool CDlgPaneDev::IsReloadRunning() const
{
    std::lock_guard<std::mutex> guard(m_reloadLock);
    // True as long as a task is held, including a finished one that the poll has not collected
    // yet.
    return m_reload != nullptr;
}

void CDlgPaneDev::OnDevicesReloaded(bool withEditionHook)
{
    // No edition hook of this program keeps device data between loads: the
    // load hands the new device list on (LoadDevInfo) and there is nothing
    // to clear before it.
    (void)withEditionHook;
    // The tree and device lists come first, then the preview titles, which use the new names, and
    // last the subscription. The 1 makes it replace the status download as well.
    LoadDevInfo();
    if (m_host)
        m_host->RefreshPreviewTitles();
    InitGPSSubscription(1);
}

// TIMER_RESORT sets itself again through the drain. The others act as one-shot steps: each is
// killed on entry and set again only if its step has to be repeated.
void CDlgPaneDev::OnTimerTick(uint32_t id)
{
    switch (id) {
    case TIMER_RESORT:
        DrainResortQueue();
        break;
    case TIMER_WAIT_LOADER:
        KillTimer(id);
        // A busy loader is asked to stop and looked at again after the poll period; it is deleted
        // only once it is idle, so the pane does not wait here.
        if (Mgr()->IsTreeLoadBusy(m_tree)) {
            Mgr()->StopTreeLoad(m_tree);
            SetTimer(TIMER_WAIT_LOADER, g_timings.loaderPollMs);
        } else {
            Mgr()->DeleteTreeLoad(m_tree);
            SetTimer(TIMER_RELOAD, g_timings.reloadDelayMs);
        }
        break;
    case TIMER_RELOAD: {
        KillTimer(id);
        // The running channel is closed before the device list is fetched anew; the subscription
        // built after the reload fills it again.
        CVehicleRunning::GetInstance()->Close();
        // A task that is still held is stopped first, so the assignment below does not replace a
        // running one.
        DeleteReloadTask();
        auto task = std::make_unique<CTaskDevDown>();
        task->Start();
        {
            std::lock_guard<std::mutex> guard(m_reloadLock);
            m_reload = std::move(task);
        }
        SetTimer(TIMER_POLL_RELOAD, g_timings.reloadPollMs);
        break;
    }
    case TIMER_POLL_RELOAD: {
        KillTimer(id);
        std::unique_ptr<CTaskDevDown> done;
        {
            std::lock_guard<std::mutex> guard(m_reloadLock);
            // The task leaves m_reload only when it is done, so a running one stays where
            // DeleteReloadTask can find and stop it.
            if (m_reload && m_reload->IsDone())
                done = std::move(m_reload);
        }
        if (!done) {
            // Polling goes on only while a task is held; after DeleteReloadTask has taken it away,
            // the timer is not set again.
            if (IsReloadRunning())
                SetTimer(TIMER_POLL_RELOAD, g_timings.reloadPollMs);
            break;
        }
        // Only a successful download leads to a reload of the tree; a failed one is just stopped
        // and dropped.
        if (!done->IsFailed())
            wnd::Post(GetTargetId(), UM_DEVICES_RELOADED, 0, 0);
        done->Stop();
        break;
    }
    case TIMER_FIRST_SUBSCRIPTION:
        KillTimer(id);
        InitGPSSubscription(0);
        break;
    default:
        break;
    }
}

// ---- refreshes from the event pane and the real-time list

void CDlgPaneDev::UpdateDeviceListStatus(const std::set<int>& vehicleIds)
{
    // Parents are gathered in a set so that each is sorted once: fifty changed vehicles in one
    // group cause a single sort. An item whose icon update does not return 1 adds no parent.
    std::set<HTREEITEM> parents;
    m_itemUpdate = 1;
    for (int id : vehicleIds) {
        const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(id);
        HTREEITEM item = vehicle ? Mgr()->FindVehicleItem(m_tree, id) : nullptr;
        if (item && Mgr()->UpdateVehicleIcon(vehicle, m_tree, item) == 1)
            if (HTREEITEM parent = m_tree->GetParentItem(item))
                parents.insert(parent);
    }
    m_itemUpdate = 0;
    if (parents.empty())
        return;
    CLogWriter::Write(CLogWriter::GetInstance(), 2, "CDlgPaneDev UpdateDeviceListStatus SortTreeCtrl(%d)",
                      static_cast<int>(parents.size()));
    // Redrawing is off during the sorts to avoid a repaint for each parent. Refresh then marks the
    // tree as dirty, and Update paints it at once.
    m_tree->SetRedraw(false);
    for (HTREEITEM parent : parents)
        CDevCtrlMgr::SortChildren(m_tree, parent);
    m_tree->SetRedraw(true);
    m_tree->Refresh();
    m_tree->Update();
}

bool CDlgPaneDev::IsTreeIconStale(int vehicleId) const
{
    const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(vehicleId);
    HTREEITEM item = vehicle ? Mgr()->FindVehicleItem(m_tree, vehicleId) : nullptr;
    int image = 0;
    int selected = 0;
    // Stale means that the tree's image differs from the icon the model gives now. A vehicle or
    // item that cannot be found counts as not stale.
    return item && m_tree->GetItemImage(item, image, selected) && image != COMMONDEVIMG_GetDevIcon(vehicle);
}

void CDlgPaneDev::RefreshCityTexts(const std::set<int>& deviceIds)
{
    m_itemUpdate = 1;
    // The ids are device ids, not vehicle ids, hence the different lookup. With the setting off
    // they do not matter, and the city labels of the whole tree are cleared.
    if (DevPaneSettings()->ReadIniInt(INI_ID_SHOW_CITY)) {
        for (int id : deviceIds)
            if (const long vehicle = COMMONMGRVEHI_FindVechicleFromDevID(id))
                Mgr()->UpdateCityLabel(vehicle, m_tree);
    } else {
        Mgr()->ClearCityLabels(m_tree);
    }
    m_itemUpdate = 0;
}

void CDlgPaneDev::RefreshVehicleQueued(long vehicle)
{
    HTREEITEM parent = nullptr;
    m_itemUpdate = 1;
    // The call hands back the item's parent through its reference argument; the parent is then
    // queued, so the sort waits for the timer.
    Mgr()->RefreshVehicleItem(vehicle, m_tree, parent, false);
    m_itemUpdate = 0;
    m_resort.Push(parent);
}

void CDlgPaneDev::SelectVehicleItem(int vehicleId)
{
    HTREEITEM item = vehicleId >= 0 ? Mgr()->FindVehicleItem(m_tree, vehicleId) : nullptr;
    // An item that is already selected is left alone, which avoids a second round of selection
    // handling. A negative id selects nothing.
    if (item && m_tree->GetSelectedItem() != item)
        m_tree->SelectItem(item);
}

void CDlgPaneDev::SelectVehicleItemAlways(int vehicleId)
{
    if (HTREEITEM item = Mgr()->FindVehicleItem(m_tree, vehicleId)) {
        // Unlike SelectVehicleItem, this selects again even when the item is already selected, and
        // scrolls it into view.
        m_tree->SelectItem(item);
        m_tree->EnsureVisible(item);
    }
}

// ---- commands and the tree's right click

int CDlgPaneDev::GetSendMsgFlag() const { return m_commands->GetSendMsgFlag(); }
void CDlgPaneDev::SetSendMsgFlag(int flag) { m_commands->SetSendMsgFlag(flag); }
void CDlgPaneDev::ResetSendMsgState() { m_commands->ResetSendMsgState(); }
bool CDlgPaneDev::IsMode18() const { return m_commands->IsMode18(); }

bool CDlgPaneDev::RunCommand(int commandId)
{
    // The selection is read at the moment of the call, so a posted command acts on the item
    // selected when it arrives.
    return m_commands->OnCommand(commandId, devcmd::ReadSelection(m_tree, m_tree->GetSelectedItem()));
}

bool CDlgPaneDev::RunVehicleCommand(int commandId, long vehicle, int deviceIndex)
{
    devcmd::Selection selection;
    selection.kind = devcmd::ItemKind::Vehicle;
    selection.vehicle = vehicle;
    // The device index belongs to the last tree menu, so it is put back after this command, which
    // does not go through the tree's selection.
    const int kept = m_commands->GetDeviceIndex();
    m_commands->SetDeviceIndex(deviceIndex);
    const bool known = m_commands->OnCommand(commandId, selection);
    m_commands->SetDeviceIndex(kept);
    return known;
}

void CDlgPaneDev::ShowTreeMenu(CTreeItemNode* item)
{
    if (!item)
        return;
    const tree_menus::TreeMenu built = tree_menus::BuildTreeMenu(tree_menus::CurrentForItem(m_tree, item));
    // Reset before the empty-menu return, so an index left by an earlier menu cannot carry over to
    // a later command.
    m_commands->SetDeviceIndex(0);
    if (built.Empty())
        return;
    // The commands are told which streams the menu showed as open, so they act on the state the
    // operator saw.
    m_commands->SetStreamsOpen(built.mainStreamShown, built.subStreamShown);
    const CMenuManager::Choice choice = built.menu.TrackChoiceAt(this, wxDefaultPosition);
    if (!choice.command)
        return;
    // The device is worked out from the top-level entry under which the command was chosen, and
    // must be set before the command runs.
    m_commands->SetDeviceIndex(devcmd::DeviceIndexOf(built.menu.GetItems(), choice.topIndex));
    RunCommand(choice.command);
}

// ---- relation change

void CDlgPaneDev::ApplyRelationChange(long oldVehicle, long newVehicle)
{
    if (!oldVehicle || !newVehicle)
        return;
    // The item is found by the old vehicle's id, so this has to run while both handles can still
    // be read.
    const int oldId = COMMONVEHICLE_GetDevInt(oldVehicle, VEHI_INT_ID);
    HTREEITEM item = Mgr()->FindVehicleItem(m_tree, oldId);
    if (!item)
        return;
    // Deleting a selected channel item can move the selection; with the flag set,
    // OnSelectionChanged does not take that as the operator's choice.
    m_itemUpdate = 1;
    m_tree->SetItemText(item, devtree::VehicleLabel(newVehicle));
    const int newCount = COMMONVEHICLE_GetDevInt(newVehicle, VEHI_INT_CHN_COUNT);
    const bool rename = COMMONVEHICLE_GetDevInt(oldVehicle, VEHI_INT_ANY_MOBILE_STYLE) == 0;
    std::vector<HTREEITEM> children;
    // The children are collected first, because deleting an item while walking its siblings would
    // break the walk.
    for (HTREEITEM c = m_tree->GetChildItem(item); c; c = m_tree->GetNextSiblingItem(c))
        children.push_back(c);
    for (size_t i = 0; i < children.size(); ++i) {
        // The position among the children is the channel number. Going from 8 channels to 4 keeps
        // items 0 to 3 and removes 4 to 7.
        if (static_cast<int>(i) >= newCount) {
            // A channel the vehicle lost: its cells close on every preview
            // page and its local recording stops before the item goes.
            const int channel = static_cast<int>(i);
            m_entries->ShowAreaWindow("CloseChannelAll",
                                      {oldId, channel, DevPaneSettings()->ReadIniInt(INI_ID_DRAGMAINSTREAM)});
            if (m_host)
                m_host->StopRecord(oldId, channel);
            m_tree->DeleteItem(children[i]);
        } else if (rename) {
            // The channel's cells on every preview page are titled again too.
            m_tree->SetItemText(children[i], devtree::ChannelLabel(newVehicle, static_cast<int>(i)));
            m_entries->ShowAreaWindow("RefreshVehicleTitles", {oldId, static_cast<long>(i)});
        }
    }
    // Runs only when the vehicle gained channels: with 4 items and a new count of 8 it adds
    // channels 4 to 7.
    for (int channel = static_cast<int>(children.size()); channel < newCount; ++channel) {
        HTREEITEM added = m_tree->InsertItem(devtree::ChannelLabel(newVehicle, channel), item);
        m_tree->SetItemImage(added, kChannelIdleImage, kChannelIdleImage);
        // State image 0 means no check box, so the added channel cannot be ticked.
        m_tree->SetItemState(added, 0, TVIS_STATEIMAGEMASK);
        // The item data of a channel is its number, which the selection, double-click, drag and
        // hover handlers read back.
        m_tree->SetItemData(added, channel);
    }
    m_itemUpdate = 0;
}

// ---- tree notifications

LRESULT CDlgPaneDev::OnTreeNotify(LPARAM record)
{
    const auto* note = reinterpret_cast<const NMTREEVIEW*>(record);
    if (!note)
        return 0;
    switch (note->hdr.code) {
    case TVN_SELCHANGEDW:
        OnSelectionChanged(note->itemNew.hItem);
        return 0;
    case NM_DBLCLK:
        return OnDoubleClick(note->itemNew.hItem, note->ptDrag);
    case NM_HOVER:
        OnHover(note->itemNew.hItem, note->ptDrag);
        return 0;
    default:
        return 0;
    }
}

void CDlgPaneDev::OnSelectionChanged(CTreeItemNode* item)
{
    // Selections caused by the pane's own tree edits are ignored; only changes made outside an
    // update are passed on.
    if (m_itemUpdate || !item)
        return;
    long vehicle = 0;
    int channel = -1;
    if (CDevCtrlMgr::IsVehicleItem(m_tree, item)) {
        // A vehicle item holds the vehicle handle as its data. A channel item holds only its
        // number, so its vehicle is read from the parent.
        vehicle = static_cast<long>(m_tree->GetItemData(item));
    } else if (CDevCtrlMgr::IsChannelItem(m_tree, item)) {
        vehicle = static_cast<long>(m_tree->GetItemData(m_tree->GetParentItem(item)));
        channel = static_cast<int>(m_tree->GetItemData(item));
    } else {
        // Root, group and custom list: the camera pane takes the target.
        if (!m_host)
            return;
        if (CDevCtrlMgr::IsRootItem(m_tree, item))
            m_host->FollowSelection(1, 0, -1);
        else if (CDevCtrlMgr::IsGroupItem(m_tree, item))
            m_host->FollowSelection(2, GroupIdOf(static_cast<long>(m_tree->GetItemData(item))), -1);
        else if (CDevCtrlMgr::IsCustomListItem(m_tree, item))
            m_host->FollowSelection(4, static_cast<int>(m_tree->GetItemData(item)), -1);
        return;
    }
    // The handle comes from item data, so it is checked against the model before anything is read
    // through it.
    if (!vehicle || !COMMONVEHICLE_CheckVehiclePoint(vehicle))
        return;
    // The real-time row, the track page's vehicle choice, the record search
    // and the camera pane follow the vehicle.
    m_lastVehicleId = COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_ID);
    if (!m_host)
        return;
    if (CDlgPaneEvent* events = m_host->EventPane())
        events->SelectRealVehicleRow(m_lastVehicleId);
    // The channel is -1 when the vehicle item itself was selected.
    m_host->FollowSelection(3, m_lastVehicleId, channel);
}

LRESULT CDlgPaneDev::OnDoubleClick(CTreeItemNode* item, const wxPoint& point)
{
    ++m_doubleClicks;
    // For NM_DBLCLK a non-zero result keeps a tree from its default expanding, so the setting
    // decides whether the node opens. Every path below returns this same value.
    const LRESULT result = DevPaneSettings()->ReadIniInt(INI_ID_EXPAND_NODE) ? 0 : 1;
    unsigned flags = 0;
    // A double click on the expand button or the indent is about the tree itself, so it opens no
    // video.
    HTREEITEM hit = m_tree->HitTest(point, &flags);
    if (!hit || !item || flags == TVHT_ONITEMBUTTON || flags == TVHT_ONITEMINDENT)
        return result;
    const bool vehicleItem = CDevCtrlMgr::IsVehicleItem(m_tree, item);
    const bool channelItem = !vehicleItem && CDevCtrlMgr::IsChannelItem(m_tree, item);
    if (!vehicleItem && !channelItem)
        return result;
    const long vehicle = static_cast<long>(m_tree->GetItemData(vehicleItem ? item : m_tree->GetParentItem(item)));
    if (!COMMONVEHICLE_CheckVehiclePoint(vehicle))
        return result;
    // The settings page of the work area picks the vehicle; anywhere else
    // the preview opens the channel, or every channel of the vehicle.
    if (CStaticObject<CVersionsMgr>::GetInstance()->IsVersions(kEditionSettingsPage) &&
        CStaticObject<CLayoutMgr>::GetInstance()->GetCurLayoutType() == kLayoutSettingsPage) {
        if (vehicleItem && m_host)
            m_host->PickSettingsVehicle(vehicle);
        return result;
    }
    // -1 asks for all channels of the vehicle.
    const int channel = vehicleItem ? -1 : static_cast<int>(m_tree->GetItemData(item));
    m_entries->ShowAreaWindow("OpenDeviceVideo", {COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_ID), channel,
                                                  DevPaneSettings()->ReadIniInt(INI_ID_DRAGMAINSTREAM)});
    return result;
}

LRESULT CDlgPaneDev::OnDragStart(CTreeItemNode* item, LPARAM lRequest)
{
    auto* request = reinterpret_cast<CDGTreeCtrl::DragRequest*>(lRequest);
    // A result of -1 refuses the drag and leaves the request unfilled; 0 means that data, size and
    // format are set.
    if (!item || !request)
        return -1;
    // Checked before any data is built, so without the video privilege no item of any kind can be
    // dragged.
    if (!CheckPrivilegeOrWarn(kVideoPrivilege))
        return -1;
    devpane::DevDrag drag;
    if (CDevCtrlMgr::IsChannelItem(m_tree, item)) {
        const long vehicle = static_cast<long>(m_tree->GetItemData(m_tree->GetParentItem(item)));
        if (!COMMONVEHICLE_CheckVehiclePoint(vehicle))
            return -1;
        drag = devpane::MakeChannelDrag(COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_ID),
                                        static_cast<int>(m_tree->GetItemData(item)));
    } else if (CDevCtrlMgr::IsVehicleItem(m_tree, item)) {
        const long vehicle = static_cast<long>(m_tree->GetItemData(item));
        drag = devpane::MakeNodeDrag(devpane::NodeKind::Vehicle, COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_ID));
    } else if (CDevCtrlMgr::IsRootItem(m_tree, item)) {
        drag = devpane::MakeNodeDrag(devpane::NodeKind::Root, 0);
    } else if (CDevCtrlMgr::IsGroupItem(m_tree, item)) {
        drag = devpane::MakeNodeDrag(devpane::NodeKind::Group, GroupIdOf(static_cast<long>(m_tree->GetItemData(item))));
    } else if (CDevCtrlMgr::IsCustomListItem(m_tree, item)) {
        drag = devpane::MakeNodeDrag(devpane::NodeKind::CustomList, static_cast<int>(m_tree->GetItemData(item)));
    } else {
        return -1;
    }
    // The two 32-bit values take 8 bytes in a new array. Nothing here frees it; it passes on with
    // the request.
    request->data = new uint8_t[sizeof(drag.values)];
    std::memcpy(request->data, drag.values, sizeof(drag.values));
    request->size = sizeof(drag.values);
    request->format = drag.format;
    wxRect rect;
    if (m_tree->GetItemRect(item, &rect, false))
        m_tree->RefreshRect(rect);
    return 0;
}

void CDlgPaneDev::OnCheckToggled(CTreeItemNode* item, LPARAM state)
{
    // Ticks set while the tree load starts are not the operator's and send nothing.
    if (m_loading || !item)
        return;
    const bool checked = state == 3;
    CRealVehiData* list = CRealVehiData::GetInstance();
    // Kinds are 1 root, 2 group, 3 vehicle and 4 custom list. The root keeps id 0, and a channel
    // item ends the call without an event.
    int kind = 0;
    int id = 0;
    if (CDevCtrlMgr::IsVehicleItem(m_tree, item)) {
        const long vehicle = static_cast<long>(m_tree->GetItemData(item));
        kind = 3;
        id = COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_ID);
    } else if (CDevCtrlMgr::IsRootItem(m_tree, item)) {
        kind = 1;
    } else if (CDevCtrlMgr::IsGroupItem(m_tree, item)) {
        kind = 2;
        id = GroupIdOf(static_cast<long>(m_tree->GetItemData(item)));
    } else if (CDevCtrlMgr::IsCustomListItem(m_tree, item)) {
        kind = 4;
        id = static_cast<int>(m_tree->GetItemData(item));
    } else {
        return;
    }
    // A tick brings the event pane's real-time vehicle tab forward.
    if (checked) {
        if (CDlgPaneEvent* events = m_host ? m_host->EventPane() : nullptr)
            events->SelectTab(PaneTab::Vehicle);
    }
    // The last argument is 0 for a tick and 1 for its removal; the same triple is kept in
    // m_lastRealEvent.
    list->PushRealEvent(kind, id, -1, checked ? 0 : 1);
    m_lastRealEvent = {kind, id, checked ? 0 : 1};
    // Only a vehicle ticked outside an update becomes the last vehicle; removing a tick leaves the
    // earlier choice.
    if (kind == 3 && checked && !m_itemUpdate)
        m_lastVehicleId = id;
}

void CDlgPaneDev::OnHover(CTreeItemNode* item, const wxPoint& point)
{
    // The recording hint: a channel being recorded shows its file name.
    if (!item || !m_host || !CDevCtrlMgr::IsChannelItem(m_tree, item))
        return;
    // A tip already open for this item stays, so hovering on does not make it flicker or start its
    // second anew.
    if (m_tip && m_tipItem == item)
        return;
    const long vehicle = static_cast<long>(m_tree->GetItemData(m_tree->GetParentItem(item)));
    if (!COMMONVEHICLE_CheckVehiclePoint(vehicle))
        return;
    const int vehicleId = COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_ID);
    const int channel = static_cast<int>(m_tree->GetItemData(item));
    // The main stream's file is looked for first, then the sub stream's; with neither, no tip is
    // shown.
    std::wstring file = m_host->RecordFileName(vehicleId, channel, 1);
    if (file.empty())
        file = m_host->RecordFileName(vehicleId, channel, 0);
    if (file.empty())
        return;
    if (m_tip)
        m_tip->Close();
    // A small hot rectangle at the mouse: moving off it closes the tip, and
    // it goes by itself after a second.
    const wxPoint at = m_tree->ClientToScreen(point);
    // Integer halving centres the square on the mouse: at (100, 200) with size 5 it starts at (98,
    // 198) and covers 98 to 102 across.
    wxRect hot(at.x - kRecordTipHotSize / 2, at.y - kRecordTipHotSize / 2, kRecordTipHotSize, kRecordTipHotSize);
    m_tip = new wxTipWindow(m_tree, file, 400, nullptr, &hot);
    m_tipItem = item;
    // Killing the timer in its own callback makes it fire once. The tip may have closed already
    // when the mouse moved, hence the test.
    SetTimer(TIMER_RECORD_TIP, kRecordTipMs, [this] {
        KillTimer(TIMER_RECORD_TIP);
        if (m_tip)
            m_tip->Close();
    });
}

// ---- layout and painting

void CDlgPaneDev::OnSize(wxSizeEvent& event)
{
    // Lets the default size handling run as well.
    event.Skip();
    const wxSize size = GetClientSize();
    const CVersionsMgr* versions = CStaticObject<CVersionsMgr>::GetInstance();
    // Framed editions indent the picker and drop the tree below it.
    const bool framed = versions->IsVersions(kEditionIndentedPicker) || versions->IsVersions(kEditionFramedPicker);
    const int treeTop = framed ? 31 : 21;
    if (m_picker) {
        // The framed layout leaves 30 free on the left and 60 on the right. The lower bound of 0
        // matters for narrow panes: a width of 80 would otherwise give -10.
        if (framed)
            m_picker->SetSize(30, 1, std::max(0, size.x - 90), 20);
        else
            m_picker->SetSize(0, 1, std::max(0, size.x - 1), 20);
    }
    if (m_tree)
        m_tree->SetSize(0, treeTop, size.x, std::max(0, size.y - treeTop));
}

void CDlgPaneDev::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    CStaticObject<CUIManager>::GetInstance()->DrawDlgPaneDev(dc, this);
}

void CDlgPaneDev::OnCharHook(wxKeyEvent& event)
{
    // Escape and Enter go to the focused control; the pane never closes on them.
    event.Skip();
}

// ---- end

void CDlgPaneDev::OnDestroyPane()
{
    // Reached from both Destroy and the destructor; the flag makes the second call do nothing.
    if (m_destroyed)
        return;
    m_destroyed = true;
    // First: a status pass running now ends before its next record.
    m_statusGate->store(0);
    {
        // From here on a late callback finds no entry for this pane and returns.
        std::lock_guard<std::mutex> guard(g_gateLock);
        g_gates.erase(m_gateId);
    }
    // The device change callback is taken back only if Start registered it.
    if (m_started)
        SVRLINK_DEVDeviceChangeCB(nullptr, nullptr);
    if (m_statusChannel) {
        // The channel is stopped before it is closed, and the gate is already shut by then, so a
        // pass still running can end early.
        SVRLINK_VSStopVSChan(m_statusChannel);
        SVRLINK_VSCloseVehiStatus(m_statusChannel);
        m_statusChannel = nullptr;
    }
    if (m_started)
        CVehicleRunning::GetInstance()->Close();
    DeleteReloadTask();
    StopStatusDownload();
    // The tree load is stopped before the manager forgets the tree. Both calls take m_tree, so
    // this has to happen while the tree still exists.
    Mgr()->StopTreeLoad(m_tree);
    Mgr()->UnregisterTreeCtrl(m_tree);
    if (m_tip)
        m_tip->Close();
}
