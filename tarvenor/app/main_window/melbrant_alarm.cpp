// The main window's alarm dispatch: pushed alarms to the plug-ins and what
// their handling codes ask for, the linkage of alarm actions (sound, video,
// real-time list, recording countdowns, snapshots), the linkage recording
// records, the check-post prompt, relation changes and the snapshot queue's
// timer. The decisions are in alarm_dispatch_rules.
#include "base/alarm_plugin_records.h"
#include "base/fleet_records.h"
#include "base/log_writer.h"
#include "base/status_records.h"
#include "controls/base/language.h"
#include "tarvenor/video/recording/video_record.h"
#include "controls/window/messaging.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrdev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/device/dev_props.h"
#include "libdeskbase/model/geo/gps_convert.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/mgr_config.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/svr_ver.h"
#include "libdeskbase/settings/user_privileges.h"
#include "platform/code_page.h"
#include "platform/local_clock.h"
#include "tarvenor/alarm/deal/dlg_alarm_deal.h"
#include "tarvenor/fleet/device_pane/dlg_pane_dev.h"
#include "tarvenor/fleet/event_pane/dlg_pane_event.h"
#include "tarvenor/fleet/event_pane/pane_ids.h"
#include "tarvenor/fleet/panes/event_info.h"
#include "tarvenor/fleet/push_data/vehicle_running.h"
#include "tarvenor/fleet/realtime_list/real_vehi_data.h"
#include "tarvenor/app/main_window/alarm_dispatch_rules.h"
#include "tarvenor/app/main_window/alarm_dispatcher.h"
#include "tarvenor/app/main_window/melbrant_dlg.h"
#include "tarvenor/shell/messages/main_messages.h"
#include "tarvenor/shell/plugins/alarm_plugin_mgr.h"
#include "tarvenor/shell/services/msg_helpers.h"
#include "tarvenor/shell/services/timer_manager.h"
#include "tarvenor/video/recording/capture_record_list.h"
#include "tarvenor/video/preview/dlg_pane_preview.h"
#include "tarvenor/video/snapshots/media_file_record.h"
#include "tarvenor/video/snapshots/snapshot_windows.h"
#include "tarvenor/shell/tasks/snapshot_task_queue.h"
#include "tarvenor/video/sound/play_wav.h"

#include <cstring>
#include <deque>
#include <functional>
#include <memory>

using namespace mainmsg;
using namespace alarm_dispatch;

namespace {

constexpr uint32_t kSnapshotQueueMs = 500;
constexpr int kEventKindLinkage = 104;
constexpr int kTextRecordStart = 39705;
constexpr int kTextRecordStop = 39706;
constexpr int kTextRecordStartTitle = 39707;
constexpr int kTextRecordStartBody = 39708;
constexpr int kTextRecordStopTitle = 39709;
constexpr int kTextRecordStopBody = 39710;
constexpr int kTextRecordVehicle = 39782;
constexpr int kText162Prompt = 35018;
constexpr int kText162Tail = 31158;
constexpr int kPopupSeconds = 5;
constexpr int kDeviceProp162 = 38;
// Byte position in the raw relation record, read directly rather than through a member of
// _tagGPSDEVDevInfo.
constexpr size_t kRelationDeviceOffset = 36;
constexpr int kRealEventVehicle = 3;

// Copies the record into a local, so callers can change fields without touching the sender's
// bytes. There is no size check here: the record must already be known to hold a whole alarm.
_tagGPSVehicleAlarm AlarmOf(const uint8_t* record)
{
    _tagGPSVehicleAlarm alarm{};
    std::memcpy(&alarm, record, sizeof alarm);
    return alarm;
}

std::string DeviceIdText(const _tagGPSVehicleAlarm& alarm)
{
    // The id may fill the whole field without a terminator, so the length is bounded by the
    // field's size.
    return std::string(alarm.szDevIDNO, strnlen(alarm.szDevIDNO, sizeof alarm.szDevIDNO));
}

int Privilege(int id) { return CStaticObject<CUserPrivilegeManger>::GetInstance()->IsPrivilege(id); }

// Local time as seconds since midnight, from 0 to 86399: 01:02:03 gives 3723. LinkageByAction
// compares it with the action's time window through ActionApplies.
int SecondOfDay()
{
    const SYSTEMTIME now = platform::GetLocalTime();
    return now.wHour * 3600 + now.wMinute * 60 + now.wSecond;
}

// "%1"/"%2" of a language text.
std::wstring FormatPercent(std::wstring text, const std::wstring& first, const std::wstring& second)
{
    // The search resumes behind the inserted value, so a value that contains the mark itself is
    // not replaced again and the loop ends.
    const auto replace = [&text](const std::wstring& mark, const std::wstring& value) {
        for (size_t at = text.find(mark); at != std::wstring::npos; at = text.find(mark, at + value.size()))
            text.replace(at, mark.size(), value);
    };
    replace(L"%1", first);
    replace(L"%2", second);
    return text;
}

// "%d" of a language text.
std::wstring FormatNumber(const std::wstring& text, int value)
{
    std::wstring out = text;
    // Replaces the first "%d" and leaves a text without one unchanged: "%d s" with 30 becomes "30
    // s".
    const size_t at = out.find(L"%d");
    if (at != std::wstring::npos)
        out.replace(at, 2, std::to_wstring(value));
    return out;
}

// The alarm's first formatted text, the title of its linked video cell.
std::wstring LinkageAlarmText(const _tagGPSVehicleAlarm& alarm, int deviceId)
{
    _tagAlarmNameText name{};
    char16_t description[260] = {};
    CAlarmPluginMgr::GetInstance()->FormatAlarmString(alarm, deviceId, &name, description, 260);
    // Forces a terminator into the last element, so the conversion stops inside the buffer even
    // when the name fills it.
    name.szName[259] = 0;
    return platform::Utf16ToWide(name.szName);
}

} // namespace

namespace {

// The main window as the dispatcher's host. A step may run a modal box
// (a prompt, a download's progress) in which the window closes: the steps
// after it find the window gone and do nothing.
class MainWindowDispatchHost : public IAlarmDispatchHost {
public:
    MainWindowDispatchHost(CMelbrantDlg& window, std::function<bool()> stillOpen)
        : m_window(window), m_stillOpen(std::move(stillOpen))
    {
    }
    void OnPlatformUserState(const uint8_t* record, std::size_t size) override
    {
        if (m_stillOpen())
            m_window.OnPlatformUserState(record, size);
    }
    void OnHandleStep(HandleStep step, int code, const uint8_t* record, std::size_t size) override
    {
        if (m_stillOpen())
            m_window.OnAlarmStep(step, code, record, size);
    }

private:
    // A plain reference that may outlive the window it names, so m_stillOpen must be asked before
    // each use.
    CMelbrantDlg& m_window;
    std::function<bool()> m_stillOpen;
};

} // namespace

void CMelbrantDlg::DispatchAlarm(const uint8_t* record, std::size_t size)
{
    // Alarms that arrive before the window has started, or that are too short, are dropped before
    // they are counted or forwarded.
    if (!m_bStarted || record == nullptr || size < kAlarmRecordSize)
        return;
    ++m_dispatchedAlarms;
    // Forwarding comes before routing, so the alarm centre also gets platform user states, for
    // which Dispatch runs no steps.
    ForwardToAlarmCentre(record, size);
    // The weak reference becomes empty when the window is destroyed, which lets the host notice a
    // close during a step. For the same reason no member may be used after Dispatch returns: the
    // window may be gone by then.
    MainWindowDispatchHost host(*this, [self = wxWeakRef<CMelbrantDlg>(this)] { return IsStillOpen(self); });
    CAlarmDispatcher().Dispatch(record, size, host);
}


// Carries out a code that is already known. Unlike DispatchAlarm it neither counts nor forwards
// the alarm, asks the plug-ins for no code and uploads no picture, so the same record can pass
// through here without repeating those effects.
void CMelbrantDlg::HandleAlarmCode(int code, const uint8_t* record, std::size_t size)
{
    if (record == nullptr || size < kAlarmRecordSize)
        return;
    MainWindowDispatchHost host(*this, [self = wxWeakRef<CMelbrantDlg>(this)] { return IsStillOpen(self); });
    CAlarmDispatcher::CarryOut(code, record, size, host);
}

// Carries out one step of a handling code. The steps of one alarm arrive as separate calls, and
// each call copies the record and looks the device up again, so nothing is carried from step to
// step. The size was checked by DispatchAlarm or HandleAlarmCode before the steps began.
void CMelbrantDlg::OnAlarmStep(HandleStep step, int /*code*/, const uint8_t* record, std::size_t size)
{
    const _tagGPSVehicleAlarm alarm = AlarmOf(record);
    // Zero when the device is unknown. The steps that need a device test for that themselves; the
    // others still run.
    const long device = COMMONMGRDEV_FindDvsDeviceByIDNO(DeviceIdText(alarm).c_str());
    switch (step) {
    case HandleStep::OnlineChange:
        if (device) {
            if (CDlgPaneDev* pane = GetPaneDev())
                pane->ApplyOnlineChange(alarm);
            // Counts as online when the alarm is the online type and the arrears property is 0. An
            // online alarm from a device with arrears 1 is therefore passed on as 0, the same as
            // an offline one.
            const bool online = alarm.sAlarmType == kTypeOnline && COMMONDEV_GetDevInt(device, DEV_INT_ARREARS) == 0;
            ::UpdateRunningDevice(*CVehicleRunning::GetInstance(), device, online ? 1 : 0);
        }
        break;
    case HandleStep::LinkageByAction:
        // The last argument tells the two linkage steps apart: true makes the action's time window
        // and the end-of-alarm rules count, false runs the linkage regardless of them.
        LinkageByAction(record, size, true);
        break;
    case HandleStep::LinkageAlways:
        LinkageByAction(record, size, false);
        break;
    case HandleStep::PostCheckPost:
        // On a failed post the payload, still ours, frees the copy.
        wnd::Post(GetTargetId(), UM_ALARM_RECORD, 0, 0, MakeRecordPayload(NOTIFY_ALARM, record, kAlarmRecordSize));
        break;
    case HandleStep::EventEntry:
        AddAlarmEventEntry(record, size);
        break;
    case HandleStep::Prompt162:
        ShowPrompt162(record);
        break;
    case HandleStep::PluginProcess:
        CAlarmPluginMgr::GetInstance()->AlarmProcess(0, alarm);
        break;
    case HandleStep::MediaList:
        // Only while the media list exists.
        snapshot_windows::AddMediaAlarm(alarm);
        break;
    case HandleStep::PassToPreview:
        // A terminal's picture file: the preview cells that show the
        // vehicle's pictures fetch it. The dispatch runs on this thread,
        // from the posted notify.
        if (device) {
            if (CDlgPanePreview* preview = GetPanePreview())
                preview->NotifyNewPicture(media_file::MakePictureRecord(media_file::FromAlarm(alarm)));
        }
        break;
    case HandleStep::Talkback:
        OnTalkbackRequest(DeviceIdText(alarm));
        break;
    case HandleStep::BatchCommand: {
        // The text window shows the device's short text as a result line.
        const long vehicle = device ? COMMONMGRVEHI_FindVehicleFromDev(DeviceIdText(alarm).c_str()) : 0;
        // The text is bounded by the field's size, since it may lack a terminator, and is
        // converted from the ANSI code page before it is shown. An unknown device gives vehicle 0
        // and the text is still passed on.
        ShowUploadedText(vehicle, platform::AnsiToWide(std::string_view(alarm.szDesc, strnlen(alarm.szDesc, sizeof alarm.szDesc))));
        break;
    }
    case HandleStep::PlatformRequest:
        ShowPlatformRequest(alarm);
        break;
    case HandleStep::DownloadPicture:
        DownloadAndShowPicture(alarm);
        break;
    }
}

// Fetches the action configured for the alarm, lets ExecuteLinkage carry it out when it applies,
// then adds the event entry. With timeWindow set, an action outside its hours is skipped but the
// entry still follows. Without it, the action runs whatever the time, is not treated as an end and
// leads to no prompt.
void CMelbrantDlg::LinkageByAction(const uint8_t* record, std::size_t size, bool timeWindow)
{
    const _tagGPSVehicleAlarm alarm = AlarmOf(record);
    const long device = COMMONMGRDEV_FindDvsDeviceByIDNO(DeviceIdText(alarm).c_str());
    const long vehicle = device ? COMMONMGRVEHI_FindVehicleFromDev(DeviceIdText(alarm).c_str()) : 0;
    if (timeWindow && (!device || !vehicle)) {
        AddAlarmEventEntry(record, size);
        if (alarm.sAlarmType == kTypePrompt162)
            ShowPrompt162(record);
        return;
    }
    _tagArmActionLink link{};
    // The link's id is the vehicle's (property 1), as the linkage's device id.
    link.nVehicleID = vehicle ? COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_ID) : 0;
    // The timed path looks the action up under a type derived from the alarm's type and sub-type;
    // the other path uses the sub-type itself as the action type.
    link.nAlarmType = timeWindow ? ActionType(alarm.sAlarmType, alarm.sSubType) : alarm.sSubType;
    // The result matters to the timed path alone, through ActionApplies. The other path goes on
    // with whatever link holds, which is zero wherever the plug-ins wrote nothing.
    const int filled = CAlarmPluginMgr::GetInstance()->GetDevAction(alarm, &link);
    if (!timeWindow || ActionApplies(filled, link, SecondOfDay())) {
        const std::vector<int> channels = LinkedChannels(alarm.sAlarmType, alarm.sSubType);
        // An end alarm is planned from the same action as its start, with this flag telling
        // PlanLinkage which of the two it is.
        const bool end = timeWindow && IsLinkageEnd(alarm.sAlarmType, alarm.sSubType, link.nAlarmType);
        // An alarm without a device or vehicle can get this far when timeWindow is false. It then
        // has nothing to act on and goes straight to the event entry.
        if (vehicle && device)
            ExecuteLinkage(vehicle, device, record, link.item, channels, end);
    }
    // Added after the linkage, whether or not an action was carried out.
    AddAlarmEventEntry(record, size);
    if (timeWindow && alarm.sAlarmType == kTypePrompt162)
        ShowPrompt162(record);
}

// Collects what the decision depends on into LinkageFacts, lets PlanLinkage turn the facts and the
// action item into steps, and performs them in the order given. Privileges, limits and channel
// choices belong in the planner; the switch below should stay a plain carrying out.
void CMelbrantDlg::ExecuteLinkage(long vehicle, long device, const uint8_t* record, const _tagArmActionItemEx& item,
                                  const std::vector<int>& channels, bool end)
{
    (void)device;
    const _tagGPSVehicleAlarm alarm = AlarmOf(record);
    CTimerManager* timers = CTimerManager::GetInstance();
    LinkageFacts facts;
    facts.deviceId = COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_ID);
    facts.channelCount = COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_CHN_COUNT);
    facts.end = end;
    facts.privilegeVideo = Privilege(kPrivilegeVideo) != 0;
    facts.privilegeSound = Privilege(kPrivilegeSound) != 0;
    facts.privilegeRealList = Privilege(kPrivilegeRealList) != 0;
    facts.privilegeRecord = Privilege(kPrivilegeRecord) != 0;
    facts.hasPreview = GetPanePreview() != nullptr;
    int reason = 0;
    facts.videoAllowed = COMMONVEHICLE_IsEnableOpenVedio(vehicle, reason) != 0;
    facts.serverV7 = CStaticObject<CSvrVer>::GetInstance()->IsSvrVerV7();
    // The same setting that OnLinkageRecord reads as its main stream flag, so planning and
    // recording must go on using one source for it.
    facts.recordStream = CStaticObject<CConfigPelquinINI>::GetInstance()->ReadIniInt(INI_ID_DRAGMAINSTREAM);
    facts.alarmType = alarm.sAlarmType;
    facts.alarmSubType = alarm.sSubType;
    facts.channels = channels;
    // Passed as callbacks, so the planner can ask about a particular countdown key or the
    // recording limit when it needs to. The captured timer manager is a pointer, and the answers
    // reflect its state at the time of asking.
    facts.hasCountdown = [timers](const std::wstring& key) { return timers->HasTimer(key) != 0; };
    facts.recordLimitOk = [] { return CVideoRecord::GetInstance()->CheckRecordLimit() != 0; };
    CDlgPanePreview* preview = GetPanePreview();

    // PlanLinkage is called once, before the first step runs, so timers added by the steps below
    // do not influence that call.
    for (const LinkageStep& step : PlanLinkage(facts, item)) {
        switch (step.kind) {
        case LinkageStep::PlaySound:
            PlayAlarmSound(CStaticObject<CMgrConfig>::GetInstance()->GetAlarmWavPath() + platform::AnsiToWide(step.file),
                           step.count);
            break;
        case LinkageStep::StopSound:
            m_pSound->Close();
            m_nSoundRepeat = 0;
            break;
        case LinkageStep::AddRealVehicle:
            // The vehicle is added before its row is selected, because a vehicle new to the list
            // has no row to select until then.
            if (CDlgPaneEvent* events = GetPaneEvent()) {
                events->AddRealVehicles(&facts.deviceId, 1);
                events->SelectRealVehicleRow(facts.deviceId);
            }
            break;
        case LinkageStep::StartRecording: {
            // Seconds become milliseconds: 30 gives 30000. The timer is stored under the step's
            // key, which is how a later plan finds the running countdown through hasCountdown and
            // how ExpireCountdown ends it.
            timers->AddTimer(step.key, static_cast<uint32_t>(step.seconds) * 1000u);
            LinkageRecord start{};
            start.deviceId = facts.deviceId;
            start.channel = step.channel;
            start.seconds = step.seconds;
            // Zero marks a start; OnLinkageRecord takes any other value as a stop. The channel
            // stays zero-based in the record.
            start.stop = 0;
            start.alarmType = alarm.sAlarmType;
            start.alarmSubType = alarm.sSubType;
            // Recording is not started here. The message carries a copy of the record, and
            // OnLinkageRecord starts the recorder and adds the event and popup.
            wnd::Send(GetTargetId(), UM_LINKAGE_RECORD, 0, 0, wnd::MessagePayload::Copy(start));
            break;
        }
        case LinkageStep::ExpireCountdown:
            // Ends the countdown through the timer manager instead of stopping the recorder here;
            // StopRecording is the step that addresses the recorder directly.
            timers->ExpireTimer(step.key);
            break;
        case LinkageStep::Snapshot:
            // Count and interval are narrowed to 16 bits, so the planner's values must not exceed
            // 32767.
            CSnapshotTaskQueue::GetInstance()->AddSnapshot(facts.deviceId, step.channel,
                                                           static_cast<int16_t>(step.count),
                                                           static_cast<int16_t>(step.interval), 1, alarm.sAlarmType,
                                                           alarm.sSubType);
            break;
        case LinkageStep::OpenVideo:
            // Stream type, action and closing time come from the action item, not from the step,
            // so they are the same for each channel opened by this plan.
            if (preview)
                preview->OpenLinkageVideo(facts.deviceId, step.channel, item.cStreamType, item.cAction,
                                          item.sPreviewCloseSeconds, LinkageAlarmText(alarm, facts.deviceId));
            break;
        case LinkageStep::CloseFlaggedVideo:
            if (preview)
                preview->CloseFlaggedChannelCells(facts.deviceId, step.channel, step.stream);
            break;
        case LinkageStep::CloseVideo:
            if (preview)
                preview->CloseChannelAll(facts.deviceId, step.channel, step.stream);
            break;
        case LinkageStep::ShowAlarmWindow:
            if (CDlgAlarmDeal* deal = GetAlarmDeal()) {
                // Centred only when it is hidden, so a further alarm does not move a window the
                // user has already placed.
                if (!deal->IsShown())
                    deal->CentreOnParent();
                deal->Show(true);
            }
            break;
        case LinkageStep::StopRecording:
            // Goes straight to the recorder, so this stop produces no linkage record from this
            // step.
            CVideoRecord::GetInstance()->StopRecord(facts.deviceId, step.channel);
            break;
        }
    }
}

// Adds the alarm to the event pane, provided both its device and that device's vehicle are known.
// Alarms from unknown devices leave no entry, even though the callers invoke this without
// checking.
void CMelbrantDlg::AddAlarmEventEntry(const uint8_t* record, std::size_t size)
{
    CDlgPaneEvent* events = GetPaneEvent();
    if (!events || record == nullptr || size < kAlarmRecordSize)
        return;
    _tagGPSVehicleAlarm alarm = AlarmOf(record);
    const std::string deviceId = DeviceIdText(alarm);
    const long device = COMMONMGRDEV_FindDvsDeviceByIDNO(deviceId.c_str());
    if (!device || !COMMONMGRVEHI_FindVehicleFromDev(deviceId.c_str()))
        return;
    // Must be saved before GPSConvert, which works on alarm.Gps in place. The pane receives both
    // the converted alarm and the position as the device sent it.
    const _tagGPSVehicleGps received = alarm.Gps;
    CStaticObject<CGpsConvert>::GetInstance()->GPSConvert(deviceId.c_str(), &alarm.Gps);
    events->AddStatusEvent(&alarm, &received);
}

// Shows a notice naming the vehicle. It appears only when the device is known, its property
// kDeviceProp162 is not 0 and it belongs to a vehicle; otherwise the call ends silently, so
// callers need not test these first.
void CMelbrantDlg::ShowPrompt162(const uint8_t* record)
{
    const _tagGPSVehicleAlarm alarm = AlarmOf(record);
    const long device = COMMONMGRDEV_FindDvsDeviceByIDNO(DeviceIdText(alarm).c_str());
    if (!device || COMMONDEV_GetDevInt(device, kDeviceProp162) == 0)
        return;
    const long vehicle = COMMONMGRVEHI_FindVehicleFromDev(DeviceIdText(alarm).c_str());
    if (!vehicle)
        return;
    CLanguage* language = CLanguage::GetInstance();
    ShowMsgTip(language->GetString(kText162Prompt) + COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_NAME) + L"," +
                   language->GetString(kText162Tail),
               std::wstring(), kMsgTipNotice);
}

// Handles both the start and the stop of a linkage recording: it remembers the record, posts an
// event, switches the recorder and shows a popup. An unknown vehicle costs the event its text and
// suppresses the popup, but the recorder is still switched.
void CMelbrantDlg::OnLinkageRecord(const LinkageRecord& record)
{
    m_lastLinkage = record;
    m_linkageCount++;
    // An alarm flood with recording linkage must not grow the history for the whole run.
    constexpr std::size_t kLinkageRecordsKept = 64;
    m_linkageRecords.push_back(record);
    // One record is added per call, so removing one is enough to keep the limit. The 65th record
    // pushes out the first.
    if (m_linkageRecords.size() > kLinkageRecordsKept)
        m_linkageRecords.pop_front();
    CLanguage* language = CLanguage::GetInstance();
    const bool stop = record.stop != 0;
    const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(record.deviceId);
    const std::wstring vehicleName = vehicle ? COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_NAME) : std::wstring();
    // 1. The event entry.
    _tagEventInfo* event = EventPool().Alloc();
    *event = _tagEventInfo{};
    event->time = platform::GetLocalTime();
    event->kind = kEventKindLinkage;
    event->warn = 1;
    // Channels are zero-based in the record and shown from one: channel 0 appears as 1.
    if (vehicle)
        event->text = FormatPercent(language->GetString(stop ? kTextRecordStop : kTextRecordStart), vehicleName,
                                    std::to_wstring(record.channel + 1));
    // From here the payload owns the pool row, and its deleter returns the row to the pool it came
    // from. Without an event pane the row is not posted and goes back when the payload is
    // destroyed.
    wnd::MessagePayload payload = wnd::MessagePayload::Handle(
        event, [](void* row) { EventPool().Free(static_cast<_tagEventInfo*>(row)); });
    // The payload is moved into the post, so event must not be used after this point.
    if (CDlgPaneEvent* events = GetPaneEvent())
        wnd::Post(events->GetTargetId(), event_pane::UM_EVENT_ADD, 0, 0, std::move(payload));
    // 2. The recording of the channel.
    CLogWriter::Write(CLogWriter::GetInstance(), 2, "CMelbrantDlg linkage record dev %d chn %d sec %d stop %d",
                      record.deviceId, record.channel, record.seconds, record.stop);
    CVideoRecord* records = CVideoRecord::GetInstance();
    // A start for a channel that is already recording leaves the running recording as it is, so
    // repeated alarms do not restart it under a new alarm key.
    if (stop) {
        records->StopRecord(record.deviceId, record.channel);
    } else if (!records->IsRecording(record.deviceId, record.channel)) {
        // For type 113 the sub-type is folded into the key above the low 16 bits, so different
        // sub-types get different keys: sub-type 2 gives 2 * 65536 + 113 = 131185. Other types are
        // their own key.
        const int alarmKey = record.alarmType == 113 ? record.alarmSubType * 0x10000 + 113 : record.alarmType;
        // Any non-zero setting is reduced to 1.
        const int mainStream =
            CStaticObject<CConfigPelquinINI>::GetInstance()->ReadIniInt(INI_ID_DRAGMAINSTREAM) ? 1 : 0;
        records->StartRecord(record.deviceId, record.channel, mainStream, alarmKey);
    }
    // 3. The popup.
    if (vehicle) {
        // Two lines: the vehicle label and name, then the channel's name and the start or stop
        // text with its seconds filled in. The channel name is looked up by the zero-based number,
        // unlike the event text above.
        const std::wstring body = language->GetString(kTextRecordVehicle) + L":" + vehicleName + L"\r\n" +
                                  COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_CHN_NAME, record.channel) + L":" +
                                  FormatNumber(language->GetString(stop ? kTextRecordStopBody : kTextRecordStartBody),
                                               record.seconds);
        ShowPopupTip(body, language->GetString(stop ? kTextRecordStopTitle : kTextRecordStartTitle), false,
                     kPopupSeconds);
    }
}

// Brings the device tree, the vehicle data, the real-time list and the position subscription in
// line with a changed relation. A temporary vehicle holds the new shape while the real one still
// has the old, so the pane can be given both before the real one is updated.
void CMelbrantDlg::ApplyRelationChange(const uint8_t* record, std::size_t size)
{
    if (!m_bStarted || record == nullptr || size < sizeof(_tagGPSDEVDevInfo))
        return;
    _tagGPSDEVDevInfo info;
    std::memcpy(&info, record, sizeof info);
    // 1. The vehicle that holds the device named at byte 36.
    const char* text = reinterpret_cast<const char*>(record + kRelationDeviceOffset);
    // At most 32 bytes are taken, so an id that fills its field needs no terminator.
    const std::string deviceId(text, strnlen(text, 32));
    // The vehicle is found through the device id, not through the id in the record; a device
    // without a vehicle changes nothing.
    const long vehicle = COMMONMGRVEHI_FindVehicleFromDev(deviceId.c_str());
    if (!vehicle)
        return;
    // 2. A temporary vehicle filled from the record (its devices go with it).
    const std::unique_ptr<void, void (*)(void*)> temporary(
        reinterpret_cast<void*>(COMMONFACTORYVEHI_CreateObject(info.nDevType)),
        [](void* handle) { COMMONFACTORYVEHI_DeleteObject(reinterpret_cast<long>(handle)); });
    // Borrowed from temporary, which deletes the object on return, so whoever receives this handle
    // must not keep it. It is 0 when no object could be created for the type; the pane is still
    // told, with 0 as the new vehicle.
    const long newVehicle = reinterpret_cast<long>(temporary.get());
    if (newVehicle)
        COMMONVEHICLE_UpdateDevInfo(newVehicle, &info);
    // A sixth-generation vehicle is its own device: the temporary vehicle gets
    // one like the existing device, whose relation takes the record's id.
    if (newVehicle && CStaticObject<CSvrVer>::GetInstance()->IsSvrVerV6()) {
        const long existing = COMMONMGRDEV_FindDvsDeviceByIDNO(deviceId.c_str());
        _tagGPSVehiDevRelation* old = existing ? COMMONDEV_GetDevRelationInfo(existing) : nullptr;
        const _tagGPSDevInfo* vehicleRecord = COMMONVEHICLE_GetDeviceInfo(newVehicle);
        if (old && vehicleRecord) {
            // Computed as a separate value while old is still unchanged. The assignment to
            // old->nDevID has to stay below, or the temporary relation would be derived from the
            // new id.
            const _tagGPSVehiDevRelation relation = alarm_dispatch::TemporaryDeviceRelation(*vehicleRecord, *old);
            if (const long device = COMMONFACTORYDEV_CreateObject(relation.nDevType)) {
                COMMONDEV_SetDevRelationInfo(device, &relation);
                COMMONDEV_SetDevVehicleHandle(device, newVehicle);
                // Hands the device to the temporary vehicle, which takes it along when it is
                // deleted. Deleting it here as well would free it twice.
                COMMONVEHICLE_AddDevice(newVehicle, device);
            }
            // Written through the pointer into the existing device's relation, even when no
            // temporary device could be created.
            old->nDevID = info.nID;
        }
    }
    // 3. The tree items move to the new shape; the real vehicle takes the record.
    if (CDlgPaneDev* pane = GetPaneDev())
        pane->ApplyRelationChange(vehicle, newVehicle);
    // Must follow the pane's call, which needs the real vehicle in its old shape to compare with
    // the new one.
    COMMONVEHICLE_UpdateDevInfo(vehicle, &info);
    // 4. Its real-time row, when it has one, is made again.
    const int vehicleId = COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_ID);
    CRealVehiData* realList = CRealVehiData::GetInstance();
    if (realList->FindRow(vehicleId)) {
        realList->PushRealEvent(kRealEventVehicle, vehicleId, 0, 1);
        realList->PushRealEvent(kRealEventVehicle, vehicleId, 0, 0);
    }
    // 5. Its device follows the position subscription.
    if (const long device = COMMONMGRDEV_FindDvsDeviceByIDNO(deviceId.c_str()))
        ::UpdateRunningDevice(*CVehicleRunning::GetInstance(), device, 1);
}

// Queues a single picture with interval 0. The alarm type and sub-type are 0 because no alarm
// stands behind it, unlike the linkage snapshots.
void CMelbrantDlg::QueueChannelSnapshot(int vehicleId, int channel)
{
    CSnapshotTaskQueue::GetInstance()->AddSnapshot(vehicleId, channel, 1, 0, 0, 0, 0);
}

// Connects the queue and the capture list to this window, then starts the timer that drives them.
// Two of the callbacks hold a bare this, so StopSnapshotQueue must run before the window is
// destroyed.
void CMelbrantDlg::StartSnapshotQueue()
{
    // Reaped on this window's timer; the sinks go with StopSnapshotQueue.
    CSnapshotTaskQueue::GetInstance()->SetPictures(CCaptureRecordList::GetInstance());
    // Posts the failure instead of updating the pane inside the callback. Both ids travel in the
    // message parameters, so there is no payload to free if the post fails. The pane is looked up
    // at each failure because it may not exist.
    CSnapshotTaskQueue::GetInstance()->SetFailureSink([this](int32_t vehicleId, int32_t channel) {
        if (CDlgPaneEvent* events = GetPaneEvent())
            wnd::Post(events->GetTargetId(), event_pane::UM_SNAPSHOT_FAILED, static_cast<WPARAM>(vehicleId),
                      static_cast<LPARAM>(channel));
    });
    CCaptureRecordList::GetInstance()->SetPictureViewer(
        [this](const std::wstring& file) { snapshot_windows::ShowSnapshotPicture(this, file); });
    // Started last, so the first tick finds the picture list and the failure sink in place.
    SetTimer(TIMER_SNAPSHOT_QUEUE, kSnapshotQueueMs);
}

// Undoes StartSnapshotQueue. The timer goes first, so no further tick starts a job. The jobs are
// stopped while their sinks are still set, and only then are the callbacks that refer to this
// window removed.
void CMelbrantDlg::StopSnapshotQueue()
{
    KillTimer(TIMER_SNAPSHOT_QUEUE);
    CSnapshotTaskQueue* queue = CSnapshotTaskQueue::GetInstance();
    queue->StopAll();
    queue->SetFailureSink(nullptr);
    queue->SetPictures(nullptr);
    CCaptureRecordList::GetInstance()->SetPictureViewer(nullptr);
}

// Finished jobs are reaped before due ones are started. Each call is given its own budget of
// kTimerBudgetMs, so one tick may spend twice that on the window's thread.
void CMelbrantDlg::OnSnapshotQueueTick()
{
    CSnapshotTaskQueue* queue = CSnapshotTaskQueue::GetInstance();
    queue->ReapFinished(CSnapshotTaskQueue::kTimerBudgetMs);
    queue->StartDueJobs(CSnapshotTaskQueue::kTimerBudgetMs);
}
