// The device pane's commands.
#include "tarvenor/fleet/device_pane/pane_dev_commands.h"

#include "controls/base/language.h"
#include "libdeskbase/model/common_array.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/device/dev_props.h"
#include "libdeskbase/model/texts/gps_texts.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/versions_mgr.h"
#include "platform/code_page.h"
#include "tarvenor/fleet/tree/tree_item_index.h"

#include <cwchar>

namespace devcmd {

namespace {

CConfigPelquinINI* Settings() { return CStaticObject<CConfigPelquinINI>::GetInstance(); }
bool Edition(int bit) { return CStaticObject<CVersionsMgr>::GetInstance()->IsVersions(bit) != 0; }
int VehicleId(long vehicle) { return COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_ID); }
// Zero stands for no device and gives id 0 without asking the model.
int DeviceId(long device) { return device ? COMMONDEV_GetDevInt(device, DEV_INT_ID) : 0; }
std::string DeviceIdno(long device)
{
    // The text is copied into a string, so callers do not hold the model's pointer; no device or
    // no id gives an empty string.
    const char* idno = device ? COMMONDEV_GetDevIDNOForChar(device) : nullptr;
    return idno ? std::string(idno) : std::string();
}
std::wstring Text(int id) { return CLanguage::GetInstance()->GetString(id); }

// Vehicles of a model array, released at once.
std::vector<long> TakeArray(long* items, int count)
{
    std::vector<long> out;
    if (items && count > 0)
        out.assign(items, items + count);
    // Released only after the copy above, and on the empty path as well, so no caller has to free
    // the model's array.
    LIBCOMMON_Release(items);
    return out;
}

constexpr int kPlayerQuillet = 0;
constexpr int kPlayerVarnok = 1;
constexpr int kPlayerBrenmar = 2;

} // namespace

// Clearing the flag makes the next SmsTargets run ask for a device user again; clearing the pair
// makes 32918 and 32921 start their prompt from empty texts.
void CPaneDevCommands::ResetSendMsgState()
{
    m_sendMsgFlag = 0;
    m_msgUser.clear();
    m_msgPassword.clear();
}

// True means the id is known, even when the selection gave it nothing to act on; false means no
// handler owns it. The handlers at the end are tried in turn until one returns true, so each must
// return false for every id that is not its own.
bool CPaneDevCommands::OnCommand(int id, const Selection& selection)
{
    if (IsIgnoredCommand(id))
        return true;
    if (const std::optional<ControlCommand> control = ControlCommandOf(id)) {
        SendControl(*control, selection);
        return true;
    }
    // Page 0 is a real page and a negative number means the id is none, hence the comparison with
    // 0 instead of a plain truth test.
    if (const int page = Jt808PageOf(id); page >= 0) {
        if (const auto vehicle = GetSelectedVehicle(selection))
            m_entries.ShowAreaWindow("CDlgDB", {page, VehicleId(vehicle->vehicle)});
        return true;
    }
    // Takes a target instead of a vehicle, so a selection that names no single vehicle can be used
    // as well.
    if (const std::optional<RealListRequest> real = RealListRequestOf(id)) {
        if (const std::optional<Target> target = GetSelectionTarget(selection))
            m_entries.PushRealEvent(target->kind, target->id, real->mask, real->remove);
        return true;
    }
    return OnVideoCommand(id, selection) || OnRecordCommand(id, selection) || OnVoiceCommand(id, selection) ||
           OnListCommand(id, selection) || OnSmsCommand(id, selection) || OnDeviceWindowCommand(id, selection);
}

// ---- video, pictures and previews

bool CPaneDevCommands::OnVideoCommand(int id, const Selection& selection)
{
    // Resolved before the id is known to be one of these; without a vehicle the placeholders 0 and
    // -1 are never used, because the check after the first switch returns.
    const std::optional<SelectedVehicle> selected = GetSelectedVehicle(selection);
    const long vehicleId = selected ? VehicleId(selected->vehicle) : 0;
    const int channel = selected ? selected->channel : -1;
    const int dragStream = Settings()->ReadIniInt(INI_ID_DRAGMAINSTREAM) ? 1 : 0;
    auto open = [&](int stream) { m_entries.ShowAreaWindow("OpenDeviceVideo", {vehicleId, channel, stream}); };
    auto closeAll = [&](int stream) { m_entries.ShowAreaWindow("CloseChannelAll", {vehicleId, channel, stream}); };
    // The first switch handles the two ids that need no vehicle and turns away foreign ones; the
    // second does the work for a selected vehicle. A new video command has to be added to both:
    // missing from the first it is reported as unknown, missing from the second it does nothing.
    switch (id) {
    case 32877:
    case 32878:
        // 32877 stores 1 and 32878 stores 0. Command 32818 and the recording commands read this
        // setting back as their stream number.
        m_entries.WriteSetting(INI_ID_DRAGMAINSTREAM, id == 32877 ? 1 : 0);
        return true;
    case 32874:
    case 32875:
    case 32818:
    case 33116:
    case 33117:
    case 32837:
    case 32965:
    case 32966:
    case 32798:
    case 32935:
        break;
    default:
        return false;
    }
    if (!selected)
        return true;
    switch (id) {
    case 32874: open(1); break;
    case 32875: open(0); break;
    case 32818: open(dragStream); break;
    // A toggle on the flag for stream 1: when set, the stream is closed, otherwise opened. The
    // flag is only read here, not changed. 33117 does the same with stream 0 and its own flag.
    case 33116:
        if (m_mainStreamOpen)
            closeAll(1);
        else
            open(1);
        break;
    case 33117:
        if (m_subStreamOpen)
            closeAll(0);
        else
            open(0);
        break;
    // Closes stream 1 and then stream 0, whatever the two open flags say.
    case 32837:
        closeAll(1);
        closeAll(0);
        break;
    case 32965: m_entries.ShowAreaWindow("OpenPicturePreview", {vehicleId}); break;
    case 32966: m_entries.ShowAreaWindow("ClosePicturePreview", {vehicleId}); break;
    case 32798: m_entries.AddSnapshot(static_cast<int>(vehicleId), channel); break;
    case 32935: CreateMotionSnapshot(selection); break;
    default: break;
    }
    return true;
}

// Works only on a channel item, since both the file and the window need a channel number. The file
// is made first and kept in m_snapshotFile, replacing the one from an earlier run; if it cannot be
// made, the window does not open.
void CPaneDevCommands::CreateMotionSnapshot(const Selection& selection)
{
    const std::optional<SelectedVehicle> selected = GetSelectedVehicle(selection);
    if (!selected || selection.kind != ItemKind::Channel)
        return;
    const int vehicleId = VehicleId(selected->vehicle);
    m_snapshotFile = CSnapshotTempFile::Create(m_entries.TempFolder(), vehicleId, selected->channel);
    if (!m_snapshotFile)
        return;
    m_entries.ShowAreaWindow("CDlgDevChnMotionDetectConfig", {vehicleId, selected->channel});
}

// ---- local recording

bool CPaneDevCommands::OnRecordCommand(int id, const Selection& selection)
{
    // This list has to match the switch below: an id added only there never reaches it.
    if (id != 32880 && id != 32883 && id != 32882 && id != 32962 && id != 32901)
        return false;
    const std::optional<SelectedVehicle> selected = GetSelectedVehicle(selection);
    if (!selected)
        return true;
    const long vehicleId = VehicleId(selected->vehicle);
    const int channel = selected->channel;
    const long stream = Settings()->ReadIniInt(INI_ID_DRAGMAINSTREAM) ? 1 : 0;
    const int channels = COMMONVEHICLE_GetDevInt(selected->vehicle, VEHI_INT_CHN_COUNT);
    switch (id) {
    // A vehicle item carries a negative channel, so the single-channel commands do nothing on it;
    // 32883 and 32962 cover the whole vehicle.
    case 32880:
        if (channel >= 0)
            m_entries.ShowAreaWindow("StartRecord", {vehicleId, channel, stream, 0});
        break;
    // Goes by the vehicle's channel count and ignores the selected channel: with 4 channels it
    // starts 0, 1, 2 and 3, and with a count of 0 it starts none.
    case 32883:
        for (int c = 0; c < channels; ++c)
            m_entries.ShowAreaWindow("StartRecord", {vehicleId, c, stream, 0});
        break;
    case 32882:
        if (channel >= 0)
            m_entries.ShowAreaWindow("StopRecord", {vehicleId, channel, stream});
        break;
    case 32962:
        for (int c = 0; c < channels; ++c)
            m_entries.ShowAreaWindow("StopRecord", {vehicleId, c, stream});
        break;
    // The folder is taken from the channel's record file name; when that yields no folder, nothing
    // is opened.
    case 32901:
        if (channel >= 0) {
            const std::string folder = RecordFolderOf(m_entries.RecordFileName(static_cast<int>(vehicleId), channel));
            if (!folder.empty())
                m_entries.OpenFolder(folder);
        }
        break;
    default:
        break;
    }
    return true;
}

// ---- voice

bool CPaneDevCommands::OnVoiceCommand(int id, const Selection& selection)
{
    if (id != 32821 && id != 32931 && id != 32851 && id != 32869 && id != 32868)
        return false;
    const std::optional<SelectedVehicle> selected = GetSelectedVehicle(selection);
    if (!selected)
        return true;
    // These two ids call the main device, while the others below use the VEHI_DEV_LAST_MOUDLE0
    // device. The order of the tests matters: edition 5 wins over the device's DEV_INT_MOUDLE4
    // flag, and the VoIP call is what remains when neither applies.
    if (id == 32821 || id == 32931) {
        const long device = COMMONVEHICLE_GetDevInfo(selected->vehicle, VEHI_DEV_MAIN);
        if (!device)
            return true;
        if (Edition(5))
            m_entries.ShowAreaWindow("RequestCall", {DeviceId(device)});
        else if (COMMONDEV_GetDevInt(device, DEV_INT_MOUDLE4))
            m_entries.ShowAreaWindow("ShowHalvikTalkBackDlg", {DeviceId(device)});
        else
            m_entries.ShowAreaWindow("StartVoipCall", {DeviceId(device), 2, kVehicleChannel});
        return true;
    }
    const long device = COMMONVEHICLE_GetDevInfo(selected->vehicle, VEHI_DEV_LAST_MOUDLE0);
    if (!device)
        return true;
    // Skips devices with DEV_INT_MOUDLE4 set, the ones that 32821 sends to the talk-back window
    // instead of a VoIP call. 32868 hangs up without this test.
    if (id == 32851) {
        if (!COMMONDEV_GetDevInt(device, DEV_INT_MOUDLE4))
            m_entries.ShowAreaWindow("HangUpVoipCall", {DeviceId(device)});
    } else if (id == 32869) {
        // Channel 0 is a real channel, so only a negative one is replaced: a vehicle item gives
        // kVehicleChannel, channel 2 stays 2.
        const int channel = selected->channel < 0 ? kVehicleChannel : selected->channel;
        m_entries.ShowAreaWindow("StartVoipCall", {DeviceId(device), 3, channel});
    } else {
        m_entries.ShowAreaWindow("HangUpVoipCall", {DeviceId(device)});
    }
    return true;
}

// ---- real-time list, selection and tree

bool CPaneDevCommands::OnListCommand(int id, const Selection& selection)
{
    // May be empty: every case below decides for itself whether it needs a vehicle, and some still
    // switch the page without one.
    const std::optional<SelectedVehicle> selected = GetSelectedVehicle(selection);
    switch (id) {
    case 32785:
        if (selected)
            m_entries.RemoveRealVehicle(VehicleId(selected->vehicle));
        return true;
    case 33294:
        // A toggle: membership is asked by vehicle id, then the opposite is set through the
        // vehicle handle.
        if (selected) {
            const bool member = m_entries.IsInAttention(VehicleId(selected->vehicle));
            m_entries.SetAttention(selected->vehicle, !member);
        }
        return true;
    case 33352: {
        // On vehicles and channels the command counts as handled but sorts nothing.
        if (selection.kind != ItemKind::Root && selection.kind != ItemKind::Group &&
            selection.kind != ItemKind::CustomList)
            return true;
        const int spent = m_entries.SortSelectedChildren();
        // Fast sorts stay silent; the time is shown only above kSlowSortMs. The text takes 7
        // characters and an int at most 11, so 64 is ample.
        if (spent > kSlowSortMs) {
            wchar_t text[64];
            std::swprintf(text, 64, L"本次排序耗时:%d", spent);
            m_entries.ShowMessage(text);
        }
        return true;
    }
    case 33109: {
        if (!selected)
            return true;
        // Needs a device that already has a running state; without one neither the window nor the
        // list request follows.
        const long device = COMMONVEHICLE_GetDevInfo(selected->vehicle, VEHI_DEV_PROTOCOL6);
        if (!device || !COMMONDEV_GetVehiRunning(device))
            return true;
        m_entries.ShowAreaWindow("DLL808_CallName", {DeviceId(device)});
        // The window above gets the device id, but this request names the vehicle by its own id
        // under kind 3. A mask of -1 has every bit set, and remove 0 makes it an addition.
        m_entries.PushRealEvent(3, VehicleId(selected->vehicle), -1, 0);
        return true;
    }
    case 33113: {
        if (!selected)
            return true;
        const int vehicleId = VehicleId(selected->vehicle);
        // Stopping comes first because it needs neither a device nor a position; a tracked vehicle
        // whose device has no running state can still be released.
        if (m_entries.IsMapTracking(vehicleId)) {
            m_entries.StopMapTracking(vehicleId);
            return true;
        }
        // Falls back to the main device when the vehicle has no device of the first kind.
        long device = COMMONVEHICLE_GetDevInfo(selected->vehicle, VEHI_DEV_LAST_MOUDLE0);
        if (!device)
            device = COMMONVEHICLE_GetDevInfo(selected->vehicle, VEHI_DEV_MAIN);
        const _GPSVehicleState* running = device ? COMMONDEV_GetVehiRunning(device) : nullptr;
        if (!running)
            return true;
        // Without a position there is nowhere to start from.
        const std::wstring longitude = GetLang(running->Gps);
        const std::wstring latitude = GetLat(running->Gps);
        if (!longitude.empty() && !latitude.empty())
            m_entries.StartMapTracking(vehicleId, longitude, latitude);
        return true;
    }
    case 33238:
    case 33239:
    case 33240:
    case 33241: {
        // Indexed by id - 33238, so the four ids must stay consecutive. The last two are not in
        // numeric order: 33240 sends 4 and 33241 sends 3.
        static const int types[] = {1, 2, 4, 3};
        if (!selected)
            return true;
        if (const long device = COMMONVEHICLE_GetDevInfo(selected->vehicle, VEHI_DEV_NO_MOUDLE0_OR_FIRST))
            m_entries.SendJt809(types[id - 33238], device);
        return true;
    }
    case 33335:
    case 33349:
    case 33356:
        // The last branch stands for 33356, the only id left, so another player id added to these
        // cases would need its own test.
        if (selected)
            m_entries.ShowPartnerPlayer(id == 33335 ? kPlayerQuillet : id == 33349 ? kPlayerVarnok : kPlayerBrenmar,
                                        selected->vehicle, selected->channel);
        return true;
    case 33350:
        StartOrtiskPlay(selection);
        return true;
    case 33264:
        // The page changes even without a vehicle. Here it is switched before the vehicle is
        // handed over, whereas 32862 sets the search device first and switches afterwards.
        m_entries.SwitchPage(4);
        if (selected)
            m_entries.ShowAreaWindow("SelectTrackVehicle", {VehicleId(selected->vehicle)});
        return true;
    case 32862:
        if (selected)
            m_entries.ShowAreaWindow("SetSearchDevice", {VehicleId(selected->vehicle), selected->channel});
        m_entries.SwitchPage(5);
        return true;
    default:
        return false;
    }
}

// Collects the player's title, address, port and snapshot setting from the settings and the device
// number and vehicle name from the model, then starts the program with them as arguments. Without
// a VEHI_DEV_LAST_MOUDLE0 device nothing is started.
void CPaneDevCommands::StartOrtiskPlay(const Selection& selection)
{
    const std::optional<SelectedVehicle> selected = GetSelectedVehicle(selection);
    if (!selected)
        return;
    const long device = COMMONVEHICLE_GetDevInfo(selected->vehicle, VEHI_DEV_LAST_MOUDLE0);
    if (!device)
        return;
    OrtiskPlayInputs inputs;
    inputs.title = Settings()->ReadIniStr(INI_ID_ORTISKOCX_PLAY_TITLE);
    inputs.address = Settings()->ReadIniStr(INI_ID_ORTISKOCX_SERVER_IP);
    inputs.port = Settings()->ReadIniInt(INI_ID_ORTISKOCX_PORT);
    inputs.deviceNumber = COMMONDEV_GetDevStr(device, DEV_STR_IDNO);
    inputs.vehicleName = COMMONVEHICLE_GetDevStr(selected->vehicle, VEHI_STR_NAME);
    inputs.saveSnapshots = Settings()->ReadIniInt(INI_ID_ORTISKOCX_IS_SAVE_SNAPSHOT);
    // The full path is used twice: as the program to start and as input to the argument list.
    const std::string program = m_entries.ProgramFolder() + kOrtiskPlayFile;
    m_entries.StartProgram(program, OrtiskPlayArgv(program, inputs));
}

// ---- device control commands

void CPaneDevCommands::SendControl(const ControlCommand& command, const Selection& selection)
{
    const std::optional<SelectedVehicle> selected = GetSelectedVehicle(selection);
    if (!selected)
        return;
    // m_deviceIndex picks which of the vehicle's devices takes the command; SendChannelControl
    // finds its device from the channel instead.
    const long device = CommandDevice(selected->vehicle, m_deviceIndex);
    if (!device)
        return;
    // Set before the prompt, so the kind is already in place while AskControl runs; it stays set
    // when the prompt is cancelled.
    m_controlKind = command.kind;
    const std::optional<std::wstring> text = m_entries.AskControl(command.kind, command.value, DeviceId(device));
    // Only a missing answer cancels. An empty text is still an answer and is sent.
    if (!text)
        return;
    m_entries.SendCtrl(DeviceIdno(device), ControlWord(command, selected->channel), *text);
}

// Like SendControl, but for a vehicle and channel named by the caller instead of the selection.
// The device is the one that serves that channel, and the prompt and control word get value 0. A
// zero vehicle, or a channel without a device, sends nothing.
void CPaneDevCommands::SendChannelControl(long vehicle, int channel, int kind)
{
    const long device = vehicle ? COMMONVEHICLE_GetDevInfo(vehicle, VEHI_DEV_BY_CHN, channel) : 0;
    if (!device)
        return;
    m_controlKind = kind;
    const std::optional<std::wstring> text = m_entries.AskControl(kind, 0, DeviceId(device));
    if (!text)
        return;
    m_entries.SendCtrl(DeviceIdno(device), ControlWord({kind, 0}, channel), *text);
}

// ---- SMS commands

bool CPaneDevCommands::CheckDevUser(int vehicleId, std::wstring& user, std::wstring& password)
{
    // The host's prompt starts from the remembered device user (the device
    // user cache) unless the pane has a pair of its own.
    const std::optional<DevUserAnswer> answer = m_entries.AskDevUser(vehicleId, user, password);
    // On cancel both references keep what the caller passed in. The answer's remember flag is not
    // used here; only SmsTargets acts on it.
    if (!answer)
        return false;
    user = answer->user;
    password = answer->password;
    return true;
}

// Opens the message window for the type, then fills it from the selection. A single vehicle is
// reported with SmsTargetChanged once it is added; a group or the root adds its vehicles one by
// one without that report. Any other selection leaves just the window.
void CPaneDevCommands::SmsTargets(int type, const Selection& selection)
{
    m_entries.ShowAreaWindow("CDlgDevSendMessage", {type});
    // Returns true only when the vehicle was added. single limits the duplicate message to a lone
    // vehicle, so a large group does not raise one for each vehicle already held.
    auto addVehicle = [this](long vehicle, bool single) {
        const int vehicleId = VehicleId(vehicle);
        if (m_entries.SmsHoldsVehicle(vehicleId)) {
            if (single)
                m_entries.ShowMessage(Text(kTextSmsHasVehicle));
            return false;
        }
        std::wstring user;
        std::wstring password;
        // Once the flag is set, the kept pair serves every further vehicle. With three vehicles
        // and remember ticked at the first prompt, the other two are added without asking;
        // unticked, each one asks.
        if (m_sendMsgFlag) {
            user = m_msgUser;
            password = m_msgPassword;
        } else {
            const std::optional<DevUserAnswer> answer = m_entries.AskDevUser(vehicleId, user, password);
            // Cancelling skips this vehicle only; a group run goes on and asks for the next.
            if (!answer)
                return false;
            // The pair is kept even without remember, so 32918 and 32921 can start from it; the
            // flag alone decides whether prompts are skipped.
            user = m_msgUser = answer->user;
            password = m_msgPassword = answer->password;
            if (answer->remember)
                m_sendMsgFlag = answer->remember;
        }
        m_entries.SmsAddVehicle(vehicleId, user, password);
        return true;
    };
    if (const std::optional<SelectedVehicle> selected = GetSelectedVehicle(selection)) {
        if (addVehicle(selected->vehicle, true))
            m_entries.ShowAreaWindow("SmsTargetChanged", {3, VehicleId(selected->vehicle)});
        return;
    }
    if (selection.kind != ItemKind::Group && selection.kind != ItemKind::Root)
        return;
    // The group and the root use different filter values. The upgrade command 32908 passes the
    // same ones, so both places select the same vehicles for the same item.
    for (long vehicle : TargetVehicles(selection, selection.kind == ItemKind::Group ? 1 : 17,
                                       selection.kind == ItemKind::Group ? 17 : 4369, 17))
        addVehicle(vehicle, false);
}

bool CPaneDevCommands::OnSmsCommand(int id, const Selection& selection)
{
    switch (id) {
    case 32917: SmsTargets(0, selection); return true;
    case 32919: SmsTargets(1, selection); return true;
    case 32920: SmsTargets(2, selection); return true;
    case 32918:
    case 32921: {
        const std::optional<SelectedVehicle> selected = GetSelectedVehicle(selection);
        if (!selected)
            return true;
        const int vehicleId = VehicleId(selected->vehicle);
        // Local copies: CheckDevUser writes the answer into them, so the pair kept by SmsTargets
        // does not change.
        std::wstring user = m_msgUser;
        std::wstring password = m_msgPassword;
        // A cancelled prompt opens no window, yet the command still counts as handled.
        if (CheckDevUser(vehicleId, user, password))
            m_entries.ShowSmsNumberWindow(id == 32918 ? 0 : 1, vehicleId, user, password);
        return true;
    }
    default:
        return false;
    }
}

// ---- device windows

std::vector<long> CPaneDevCommands::TargetVehicles(const Selection& selection, int online, int devType,
                                                   int arrears) const
{
    long* items = nullptr;
    int count = 0;
    // Only the root and groups are expanded. Any other kind gives an empty list, which is why the
    // statistics below count a custom list through the tree index instead.
    if (selection.kind == ItemKind::Root) {
        COMMONMGRVEHI_GetAllDevMap(&items, count, online, devType, arrears);
    } else if (selection.kind == ItemKind::Group) {
        const std::optional<Target> target = GetSelectionTarget(selection);
        if (!target)
            return {};
        COMMONMGRVEHI_GetGroupDev(target->id, &items, count, online, devType, arrears);
    } else {
        return {};
    }
    // The model allocated the array; TakeArray copies it and releases it.
    return TakeArray(items, count);
}

bool CPaneDevCommands::OnDeviceWindowCommand(int id, const Selection& selection)
{
    // These three are independent: a vehicle can be selected while device is 0, and target can
    // exist without a vehicle. The cases therefore test exactly the one they use.
    const std::optional<SelectedVehicle> selected = GetSelectedVehicle(selection);
    const std::optional<Target> target = GetSelectionTarget(selection);
    const long device = selected ? CommandDevice(selected->vehicle, m_deviceIndex) : 0;
    const long vehicleId = selected ? VehicleId(selected->vehicle) : 0;
    // (3, device id) for a vehicle, the target otherwise.
    auto deviceOrTarget = [&](const char* window) {
        // A vehicle without a usable device opens nothing; it does not fall back to the target.
        if (selected) {
            if (device)
                m_entries.ShowAreaWindow(window, {3, DeviceId(device)});
        } else if (target) {
            m_entries.ShowAreaWindow(window, {target->kind, target->id});
        }
    };
    // Statistics over the target's vehicles; text 68030 without any.
    auto statistics = [&](const char* window, int arrears) {
        if (!target)
            return;
        // The count only decides between the message and the window; the window itself gets the
        // target, not the vehicles. A single vehicle counts as 1 without asking the model.
        size_t count = 0;
        if (selected)
            count = 1;
        else if (selection.kind == ItemKind::Root || selection.kind == ItemKind::Group)
            count = TargetVehicles(selection, 17, 273, arrears).size();
        else if (selection.kind == ItemKind::CustomList)
            count = CStaticObject<CTreeItemIndex>::GetInstance()->MemberIds(selection.listId).size();
        if (count == 0) {
            m_entries.ShowMessage(Text(kTextNoVehicles));
            return;
        }
        m_entries.ShowAreaWindow(window, {target->kind, target->id});
    };
    // This switch holds the commands that can also work on groups or with no selection at all.
    // Other ids leave it through default and go on to the two switches below.
    switch (id) {
    case 32898:
    case 33122:
        // With edition 11 the window opens without arguments, so the selection plays no part.
        if (Edition(11))
            m_entries.ShowAreaWindow("ShowSendCmdForDevices", {});
        else
            deviceOrTarget("CDlgCmdSend");
        return true;
    case 33003: deviceOrTarget("CDlgCmdSendTransparent"); return true;
    case 33013: deviceOrTarget("CDlgSendFileToDev"); return true;
    case 32949: statistics("CDlgDev3gFlowStatistic", 17); return true;
    case 33004: statistics("CostStatistics", 273); return true;
    case 33162: m_entries.ShowAreaWindow("CDlgSendWifiAreaConf", {}); return true;
    case 32806: m_entries.ShowAreaWindow("CDlgAlarmQuery", {}); return true;
    case 33354: m_entries.ShowAreaWindow("CDlgChuanPlatform", {-2}); return true;
    // Three scopes: (3, device id) for a vehicle, (2, group id) for a group and (1, 0) for
    // everything else, an empty selection included.
    case 33266:
        if (selected) {
            if (device)
                m_entries.ShowAreaWindow("CDlgAreaUpload", {3, DeviceId(device)});
        } else if (selection.kind == ItemKind::Group && target) {
            m_entries.ShowAreaWindow("CDlgAreaUpload", {2, target->id});
        } else {
            m_entries.ShowAreaWindow("CDlgAreaUpload", {1, 0});
        }
        return true;
    case 32908: {
        if (selected) {
            if (!device)
                return true;
            // Both conditions are needed: a device with DEV_INT_IS_PROTOCOL6 set and group 0 gets
            // CDlgDevUpgrade, while the same device with group 5 gets CDlgEquipmentPromote.
            const bool fileToServer = COMMONDEV_GetDevInt(device, DEV_INT_IS_PROTOCOL6) &&
                                      !COMMONDEV_GetDevInt(device, DEV_INT_PROTOCOL6_GROUP);
            m_entries.ShowAreaWindow(fileToServer ? "CDlgDevUpgrade" : "CDlgEquipmentPromote", {3, DeviceId(device)});
            return true;
        }
        if (!target || (selection.kind != ItemKind::Root && selection.kind != ItemKind::Group))
            return true;
        // A group id the model does not accept stops here, before the vehicles are looked up; the
        // root has no such check.
        if (selection.kind == ItemKind::Group && !COMMONMGRVEHI_CheckGroupID(target->id))
            return true;
        const std::vector<long> vehicles =
            TargetVehicles(selection, selection.kind == ItemKind::Group ? 1 : 17,
                           selection.kind == ItemKind::Group ? 17 : 4369, 17);
        if (vehicles.empty())
            return true;
        // The first vehicle decides for the whole target. front() relies on the empty check above.
        const bool fileToServer = COMMONVEHICLE_GetDevInt(vehicles.front(), VEHI_INT_PROTOCOL) == 6;
        m_entries.ShowAreaWindow(fileToServer ? "CDlgDevUpgrade" : "CDlgEquipmentPromote", {target->kind, target->id});
        return true;
    }
    default:
        break;
    }
    // The rest act on a vehicle's device.
    switch (id) {
    // A gate before the work: the first list needs the command device, the second only a vehicle,
    // because those commands look up their own device or pass the vehicle id. An id handled in the
    // last switch must be listed here too, or it is reported as unknown.
    case 32903:
    case 32915:
    case 32999:
    case 33032:
    case 33034:
    case 33119:
    case 32933:
        if (!device)
            return true;
        break;
    case 33159:
    case 33200:
    case 32950:
    case 33157:
    case 33292:
        if (!selected)
            return true;
        break;
    default:
        return false;
    }
    switch (id) {
    case 32903: m_entries.ShowAreaWindow("CDlgDevInfo", {DeviceId(device)}); break;
    case 32915: m_entries.ShowAreaWindow("ShowParamConfModal", {DeviceId(device), 0}); break;
    case 32999: m_entries.ShowAreaWindow("ShowParamConfModal", {DeviceId(device), 1}); break;
    case 33159:
        // Uses the vehicle's VEHI_DEV_PROTOCOL6 device whatever m_deviceIndex says; a vehicle
        // without one opens nothing.
        if (const long jt808 = COMMONVEHICLE_GetDevInfo(selected->vehicle, VEHI_DEV_PROTOCOL6))
            m_entries.ShowAreaWindow("ShowParamConfModal", {DeviceId(jt808), 0});
        break;
    case 33032: m_entries.ShowAreaWindow("ShowDoDevStatusModal", {DeviceId(device), 0}); break;
    case 33034: m_entries.ShowAreaWindow("ShowDoDevStatusModal", {DeviceId(device), 1}); break;
    case 33200:
        if (const long main = COMMONVEHICLE_GetDevInfo(selected->vehicle, VEHI_DEV_MAIN))
            m_entries.ShowAreaWindow("CDlgDeviaTimeSetup", {DeviceId(main)});
        break;
    case 33119: m_entries.ShowAreaWindow("CDlgOflTask", {DeviceId(device)}); break;
    case 33157: m_entries.ShowAreaWindow("CDlgTaskQuery", {vehicleId}); break;
    case 32933: {
        // Both the prompt and the setting address the device by its id text, not its number.
        // Without an answer the interval is left as it is.
        const std::string idno = DeviceIdno(device);
        if (const std::optional<int> interval = m_entries.AskGpsInterval(idno))
            m_entries.SetGpsInterval(idno, *interval);
        break;
    }
    case 32950:
        if (const long gps = COMMONVEHICLE_GetDevInfo(selected->vehicle, VEHI_DEV_LAST_MOUDLE0))
            m_entries.ShowAreaWindow("CDlgDev3gConfig", {DeviceId(gps)});
        break;
    case 33292: m_entries.ShowAreaWindow("CDlgDevReName", {vehicleId}); break;
    default: break;
    }
    return true;
}

} // namespace devcmd
