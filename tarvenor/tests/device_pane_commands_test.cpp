// The device pane's commands without a display: the selection rules, the
// control words, the handler's entry points per command and selection, the
// SMS user check, the motion-detection snapshot file, the device submenus of
// a two-device vehicle, and the outside player started with an argument
// vector (a stub program records what it got).
#include "controls/base/process_start.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrdev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/settings/setting_table.h"
#include "platform/code_page.h"
#include "tarvenor/fleet/device_pane/pane_dev_commands.h"
#include "tarvenor/fleet/device_pane/pane_dev_menu.h"
#include "tarvenor/fleet/device_pane/pane_dev_rules.h"
#include "tarvenor/tests/fleet_fixture.h"
#include "testsupport/eventually.h"
#include "testsupport/file_bytes.h"
#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace device_pane_commands_test {

using namespace devcmd;

// Drives CPaneDevCommands with command ids and selections and compares what it asks of the
// outside. The handler reaches windows, dialogs and devices through IPaneDevEntries, which
// RecordingEntries implements by logging a text line per action and answering questions from
// fields a test can set. Run empties the log, sends one command and returns the lines, so an
// expected list fixes both the calls and their order. The handler keeps state between commands,
// such as the device index and a remembered SMS user, so the order of steps in a test matters. The
// player test goes further and starts a real program.
std::string Join(const std::vector<long>& values)
{
    std::string text;
    for (long value : values)
        text += " " + std::to_string(value);
    return text;
}

// Every entry point the handler reaches, as one line each.
class RecordingEntries : public IPaneDevEntries {
public:
    std::vector<std::string> calls;
    // Scripted answers: a reset optional plays a dialog the user cancelled. The last value of
    // userAnswer decides whether the handler remembers the user, 0 for this time only and 1 for
    // later commands too.
    std::optional<std::wstring> controlAnswer = L"ok";
    std::optional<DevUserAnswer> userAnswer = DevUserAnswer{L"u", L"p", 0};
    std::optional<int> gpsAnswer = 30;
    int devUserAsked = 0;
    // Membership the handler asks about. The recording methods do not change these sets, so a test
    // fills them itself, and SmsAddVehicle leaves smsHolds as it was.
    std::set<int> smsHolds;
    std::set<int> attention;
    int sortMs = 0;
    std::string recordFile;
    std::string programFolder = "/opt/tarvenor/";
    std::string tempFolder;
    bool realStart = false;

    std::optional<std::wstring> AskControl(int kind, int value, int deviceId) override
    {
        calls.push_back("AskControl " + std::to_string(kind) + " " + std::to_string(value) + " " +
                        std::to_string(deviceId));
        return controlAnswer;
    }
    std::optional<int> AskGpsInterval(const std::string& idno) override
    {
        calls.push_back("AskGpsInterval " + idno);
        return gpsAnswer;
    }
    std::optional<DevUserAnswer> AskDevUser(int vehicleId, const std::wstring& user, const std::wstring&) override
    {
        ++devUserAsked;
        calls.push_back("AskDevUser " + std::to_string(vehicleId) + " " + platform::WideToUtf8(user));
        return userAnswer;
    }
    void ShowMessage(const std::wstring& text) override { calls.push_back("Message " + platform::WideToUtf8(text)); }
    void SendCtrl(const std::string& idno, uint32_t word, const std::wstring& text) override
    {
        // %X writes no leading zeros, so kind 13 with value 0 reads 0xD and with value 1 reads
        // 0x1000D. At most ten characters and the terminator go into the 16.
        char hex[16];
        std::snprintf(hex, sizeof hex, "0x%X", word);
        calls.push_back("SendCtrl " + idno + " " + hex + " " + platform::WideToUtf8(text));
    }
    void SetGpsInterval(const std::string& idno, int interval) override
    {
        calls.push_back("SetGpsInterval " + idno + " " + std::to_string(interval));
    }
    void SendJt809(int type, long device) override
    {
        calls.push_back("SendJt809 " + std::to_string(type) + " " + COMMONDEV_GetDevIDNOForChar(device));
    }
    void WriteSetting(int id, int value) override
    {
        calls.push_back("WriteSetting " + std::to_string(id) + " " + std::to_string(value));
    }
    void AddSnapshot(int vehicleId, int channel) override
    {
        calls.push_back("AddSnapshot " + std::to_string(vehicleId) + " " + std::to_string(channel));
    }
    // Windows of many kinds come through here by name, with their values appended by Join; one
    // without values leaves the bare name, as with CDlgSendWifiAreaConf.
    void ShowAreaWindow(const std::string& window, const std::vector<long>& values) override
    {
        calls.push_back(window + Join(values));
    }
    void SmsAddVehicle(int vehicleId, const std::wstring& user, const std::wstring& password) override
    {
        calls.push_back("SmsAddVehicle " + std::to_string(vehicleId) + " " + platform::WideToUtf8(user) + " " +
                        platform::WideToUtf8(password));
    }
    // Queries like this one answer without a line in the log, so they do not appear in the
    // expected lists.
    bool SmsHoldsVehicle(int vehicleId) override { return smsHolds.count(vehicleId) != 0; }
    void SwitchPage(int type) override { calls.push_back("SwitchPage " + std::to_string(type)); }
    void ShowPartnerPlayer(int player, long vehicle, int channel) override
    {
        calls.push_back("Player " + std::to_string(player) + " " +
                        std::to_string(COMMONVEHICLE_GetDevInt(vehicle, 1)) + " " + std::to_string(channel));
    }
    // Logs each argument in brackets, so that a space inside one stays visible. With realStart off
    // it reports success without starting anything. The :: is needed: the bare name would find
    // this member and call itself without end.
    bool StartProgram(const std::string& path, const std::vector<std::string>& argv) override
    {
        std::string text = "StartProgram " + path;
        for (const std::string& arg : argv)
            text += " [" + arg + "]";
        calls.push_back(text);
        return realStart ? ::StartProgram(path, argv) == 0 : true;
    }
    void OpenFolder(const std::string& folder) override { calls.push_back("OpenFolder " + folder); }
    std::string RecordFileName(int, int) override { return recordFile; }
    std::string ProgramFolder() override { return programFolder; }
    std::string TempFolder() override { return tempFolder; }
    void PushRealEvent(int kind, int id, int mask, int remove) override
    {
        calls.push_back("PushRealEvent " + std::to_string(kind) + " " + std::to_string(id) + " " +
                        std::to_string(mask) + " " + std::to_string(remove));
    }
    void RemoveRealVehicle(int vehicleId) override { calls.push_back("RemoveReal " + std::to_string(vehicleId)); }
    bool IsInAttention(int vehicleId) override { return attention.count(vehicleId) != 0; }
    void SetAttention(long vehicle, bool member) override
    {
        const int id = COMMONVEHICLE_GetDevInt(vehicle, 1);
        calls.push_back(std::string(member ? "AttentionAdd " : "AttentionRemove ") + std::to_string(id));
    }
    int SortSelectedChildren() override
    {
        calls.push_back("Sort");
        return sortMs;
    }
    bool IsMapTracking(int vehicleId) override { return tracked.count(vehicleId) != 0; }
    void StartMapTracking(int vehicleId, const std::wstring& longitude, const std::wstring& latitude) override
    {
        calls.push_back("StartTracking " + std::to_string(vehicleId) + " " + platform::WideToUtf8(longitude) + " " +
                        platform::WideToUtf8(latitude));
    }
    void StopMapTracking(int vehicleId) override { calls.push_back("StopTracking " + std::to_string(vehicleId)); }
    std::set<int> tracked;
};

// Every device positioning (capability bit 0).
void Positioning(std::vector<_tagGPSVehiDevRelation>& relations)
{
    for (_tagGPSVehiDevRelation& relation : relations)
        relation.uiCapability |= 1u;
}

// Four vehicles with two positioning devices each: vehicle i has id i + 1,
// devices "1000(i+1)" and "1000(i+1)-2".
class DevicePaneCommandsTest : public fleet_test::FleetTest {
protected:
    DevicePaneCommandsTest() : FleetTest(4, 2) {}
    // The edit marks all devices as positioning, so for commands that want the last positioning
    // device it is the one whose number ends in -2.
    fleet_test::RecordEdit Edit() override
    {
        return [](std::vector<_tagGPSDevInfo>&, std::vector<_tagGPSVehiDevRelation>& relations) {
            Positioning(relations);
        };
    }

    Selection VehicleItem(int index) const { return {ItemKind::Vehicle, Vehicle(index)}; }
    Selection ChannelItem(int index, int channel) const { return {ItemKind::Channel, Vehicle(index), channel}; }
    Selection GroupItem(int groupId) const
    {
        Selection selection;
        selection.kind = ItemKind::Group;
        selection.group = COMMONMGRVEHI_FindDvsGroupByID(groupId);
        return selection;
    }
    static Selection Root() { return {ItemKind::Root}; }
    static int DeviceIdOf(const std::string& idno)
    {
        return COMMONDEV_GetDevInt(COMMONMGRDEV_FindDvsDeviceByIDNO(idno.c_str()), 1);
    }
    // A true result means the command is known, even when it does nothing, so an empty list says
    // handled without effect. Only this command's calls are returned, while the handler's own
    // state carries over from earlier runs.
    std::vector<std::string> Run(int command, const Selection& selection)
    {
        entries.calls.clear();
        EXPECT_TRUE(handler.OnCommand(command, selection)) << command;
        return entries.calls;
    }

    // Declared before handler, which is built from it: members are initialised in the order of
    // their declaration.
    RecordingEntries entries;
    CPaneDevCommands handler{entries};
};

using Calls = std::vector<std::string>;

TEST_F(DevicePaneCommandsTest, SelectionRulesGiveVehicleChannelAndTarget)
{
    const int groupId = m_fleet.Vehicles()[0].group;
    struct Case {
        Selection selection;
        std::optional<std::pair<int, int>> vehicle; // vehicle id, channel
        std::optional<Target> target;
    };
    // A target is a kind and an id: 1 for the root with id 0, 2 for a group, 3 for a vehicle and 4
    // for a custom list. A channel's target is its whole vehicle, so channel 1 of vehicle 3 gives
    // {3, 3}. The channel itself comes back only from GetSelectedVehicle, where -1 means none.
    const Case cases[] = {
        {VehicleItem(1), std::make_pair(2, -1), Target{3, 2}},
        {ChannelItem(2, 1), std::make_pair(3, 1), Target{3, 3}},
        {GroupItem(groupId), std::nullopt, Target{2, groupId}},
        {Root(), std::nullopt, Target{1, 0}},
        {Selection{ItemKind::CustomList, 0, -1, 0, 7}, std::nullopt, Target{4, 7}},
        {Selection{}, std::nullopt, std::nullopt},
        // A vehicle handle the model does not know: no vehicle, no target.
        {Selection{ItemKind::Vehicle, 12345}, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto vehicle = GetSelectedVehicle(c.selection);
        // Has to stop the test on a mismatch, because c.vehicle is dereferenced below whenever
        // vehicle is set.
        ASSERT_EQ(vehicle.has_value(), c.vehicle.has_value()) << static_cast<int>(c.selection.kind);
        if (vehicle) {
            EXPECT_EQ(COMMONVEHICLE_GetDevInt(vehicle->vehicle, 1), c.vehicle->first);
            EXPECT_EQ(vehicle->channel, c.vehicle->second);
        }
        EXPECT_EQ(GetSelectionTarget(c.selection), c.target) << static_cast<int>(c.selection.kind);
    }
    EXPECT_EQ(GetSelectedGroup(GroupItem(groupId)), COMMONMGRVEHI_FindDvsGroupByID(groupId));
    EXPECT_EQ(GetSelectedGroup(VehicleItem(0)), 0);
    // The n-th device of a command.
    EXPECT_STREQ(COMMONDEV_GetDevIDNOForChar(CommandDevice(Vehicle(0), 0)), DeviceOf(0).c_str());
    EXPECT_STREQ(COMMONDEV_GetDevIDNOForChar(CommandDevice(Vehicle(0), 1)), (DeviceOf(0) + "-2").c_str());
    // With two devices per vehicle, index 2 is past the end and gives the handle 0.
    EXPECT_EQ(CommandDevice(Vehicle(0), 2), 0);
}

TEST(DevicePaneControlWords, KindValueAndChannelInTheWord)
{
    struct Case {
        int command;
        int channel;
        uint32_t word;
    };
    // The kind sits in the low 16 bits and a value or channel in the high 16. Kind 13 with value 1
    // is 1 * 0x10000 + 13 = 0x0001000D. Kinds 9 and 10 carry the channel there instead, and 0x62,
    // which is 98, when the channel is -1. For 33006 the channel has no effect: with channel 3 the
    // word is still value 1 and kind 14, 0x0001000E.
    const Case cases[] = {
        {32894, -1, 1},          {32895, 2, 2},           {32896, -1, 3},          {32897, -1, 4},
        {32899, -1, 5},          {32900, -1, 6},          {32994, -1, 7},          {32995, -1, 8},
        {32996, -1, 0x00620009}, {32996, 2, 0x00020009},  {32997, -1, 0x0062000A}, {32997, 0, 0x0000000A},
        {33000, -1, 0x0001000D}, {33001, -1, 0x0000000D}, {33005, -1, 0x0000000E}, {33006, 3, 0x0001000E},
        {33007, -1, 15},         {33027, -1, 18},
    };
    for (const Case& c : cases) {
        const auto command = ControlCommandOf(c.command);
        ASSERT_TRUE(command) << c.command;
        EXPECT_EQ(ControlWord(*command, c.channel), c.word) << c.command << " channel " << c.channel;
    }
    // A cell's device picture flips carry the cell's channel.
    EXPECT_EQ(ControlWord({16, 0}, 2), 0x00020010u);
    EXPECT_EQ(ControlWord({17, 0}, 0), 0x00000011u);
    EXPECT_FALSE(ControlCommandOf(32898));
}

TEST_F(DevicePaneCommandsTest, ControlCommandsAskTheDialogAndSendTheWordToTheMenusDevice)
{
    const std::string first = DeviceOf(0);
    const std::string second = first + "-2";
    const std::string id1 = std::to_string(DeviceIdOf(first));
    const std::string id2 = std::to_string(DeviceIdOf(second));
    // The dialog gets kind 9, value 0 and the device id. The channel enters only the word sent: no
    // channel gives 0x620009, channel 2 gives 0x20009.
    EXPECT_EQ(Run(32996, VehicleItem(0)), (Calls{"AskControl 9 0 " + id1, "SendCtrl " + first + " 0x620009 ok"}));
    EXPECT_EQ(Run(32996, ChannelItem(0, 2)), (Calls{"AskControl 9 0 " + id1, "SendCtrl " + first + " 0x20009 ok"}));
    EXPECT_EQ(Run(33000, VehicleItem(0)), (Calls{"AskControl 13 1 " + id1, "SendCtrl " + first + " 0x1000D ok"}));
    // Chosen from the second device's submenu: the second device.
    handler.SetDeviceIndex(1);
    EXPECT_EQ(Run(33001, VehicleItem(0)), (Calls{"AskControl 13 0 " + id2, "SendCtrl " + second + " 0xD ok"}));
    handler.SetDeviceIndex(0);
    // The clear-alarm kind is remembered; a cancelled dialog sends nothing.
    entries.controlAnswer.reset();
    // Kind 18 is noted even though the dialog gives no answer, so IsMode18 does not tell whether a
    // word was sent.
    EXPECT_EQ(Run(33027, VehicleItem(0)), (Calls{"AskControl 18 0 " + id1}));
    EXPECT_TRUE(handler.IsMode18());
    // No vehicle: nothing at all.
    EXPECT_EQ(Run(32894, Root()), Calls{});
}

TEST_F(DevicePaneCommandsTest, CommandsReachTheirEntryPoints)
{
    const int groupId = m_fleet.Vehicles()[0].group;
    const std::string gps = DeviceOf(1) + "-2"; // the last positioning device
    Setting(INI_ID_DRAGMAINSTREAM, 0);
    struct Case {
        int command;
        Selection selection;
        Calls calls;
    };
    // An empty list is still a handled command: 32798 on the root has no vehicle to take, 32880 on
    // a vehicle has no channel to record. Where a window takes a target, the numbers are those of
    // GetSelectionTarget, such as 1 0 for the root. Commands for one device choose it by their own
    // rules: 32869 calls the last positioning device, while 32903 and 32933 take the first. Both
    // devices of vehicle 2 position, so 33238 finds none without positioning and falls back to the
    // first.
    const Case cases[] = {
        {32874, VehicleItem(1), {"OpenDeviceVideo 2 -1 1"}},
        {32875, ChannelItem(1, 3), {"OpenDeviceVideo 2 3 0"}},
        {32818, ChannelItem(1, 0), {"OpenDeviceVideo 2 0 0"}},
        {32837, ChannelItem(1, 1), {"CloseChannelAll 2 1 1", "CloseChannelAll 2 1 0"}},
        {32877, Root(), {"WriteSetting 17 1"}},
        {32878, Root(), {"WriteSetting 17 0"}},
        {32965, VehicleItem(1), {"OpenPicturePreview 2"}},
        {32798, VehicleItem(1), {"AddSnapshot 2 -1"}},
        {32798, ChannelItem(1, 2), {"AddSnapshot 2 2"}},
        {32798, Root(), {}},
        {32880, ChannelItem(1, 2), {"StartRecord 2 2 0 0"}},
        {32880, VehicleItem(1), {}},
        {32882, ChannelItem(1, 2), {"StopRecord 2 2 0"}},
        {32785, VehicleItem(1), {"RemoveReal 2"}},
        {33301, Root(), {"PushRealEvent 1 0 -1 0"}},
        {33304, GroupItem(groupId), {"PushRealEvent 2 " + std::to_string(groupId) + " 1 1"}},
        {33305, VehicleItem(1), {"PushRealEvent 3 2 16 0"}},
        {33294, VehicleItem(1), {"AttentionAdd 2"}},
        {33352, VehicleItem(1), {}},
        {33352, Root(), {"Sort"}},
        {33044, VehicleItem(1), {"CDlgDB 0 2"}},
        {33375, ChannelItem(1, 0), {"CDlgDB 38 2"}},
        // The last device without positioning, else the first.
        {33238, VehicleItem(1), {"SendJt809 1 " + DeviceOf(1)}},
        {33240, VehicleItem(1), {"SendJt809 4 " + DeviceOf(1)}},
        {33335, ChannelItem(1, 2), {"Player 0 2 2"}},
        {33349, VehicleItem(1), {"Player 1 2 -1"}},
        {33356, VehicleItem(1), {"Player 2 2 -1"}},
        {33264, VehicleItem(1), {"SwitchPage 4", "SelectTrackVehicle 2"}},
        {32862, ChannelItem(1, 1), {"SetSearchDevice 2 1", "SwitchPage 5"}},
        {32903, VehicleItem(1), {"CDlgDevInfo " + std::to_string(DeviceIdOf(DeviceOf(1)))}},
        {32933, VehicleItem(1), {"AskGpsInterval " + DeviceOf(1), "SetGpsInterval " + DeviceOf(1) + " 30"}},
        {32869, VehicleItem(1), {"StartVoipCall " + std::to_string(DeviceIdOf(gps)) + " 3 98"}},
        {33266, Root(), {"CDlgAreaUpload 1 0"}},
        {33266, GroupItem(groupId), {"CDlgAreaUpload 2 " + std::to_string(groupId)}},
        {33354, Root(), {"CDlgChuanPlatform -2"}},
        {32949, Root(), {"CDlgDev3gFlowStatistic 1 0"}},
        {33004, VehicleItem(1), {"CostStatistics 3 2"}},
        {33004, Selection{ItemKind::CustomList, 0, -1, 0, 9}, {"Message There is no vehicle to count."}},
        {32908, VehicleItem(1), {"CDlgEquipmentPromote 3 " + std::to_string(DeviceIdOf(DeviceOf(1)))}},
        {33013, Root(), {"CDlgSendFileToDev 1 0"}},
        {33162, VehicleItem(1), {"CDlgSendWifiAreaConf"}},
        {32783, VehicleItem(1), {}},
        {33140, Root(), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Run(c.command, c.selection), c.calls) << c.command;
    EXPECT_FALSE(handler.OnCommand(12345, VehicleItem(1)));
}

TEST_F(DevicePaneCommandsTest, StreamMenuClosesWhatIsShownAndSlowSortsShowTheirTime)
{
    // The first flag stands for the stream that 33116 toggles, logged with a last number of 1, the
    // second for that of 33117, logged with 0. With true and false, the first command closes and
    // the second opens.
    handler.SetStreamsOpen(true, false);
    EXPECT_EQ(Run(33116, ChannelItem(0, 1)), Calls{"CloseChannelAll 1 1 1"});
    EXPECT_EQ(Run(33117, ChannelItem(0, 1)), Calls{"OpenDeviceVideo 1 1 0"});
    entries.attention.insert(1);
    EXPECT_EQ(Run(33294, VehicleItem(0)), Calls{"AttentionRemove 1"});
    // Tracking: stopped when the map tracks the vehicle, else started from
    // the GPS device's last position (none yet: nothing).
    entries.tracked.insert(1);
    EXPECT_EQ(Run(33113, VehicleItem(0)), Calls{"StopTracking 1"});
    EXPECT_EQ(Run(33113, VehicleItem(1)), Calls{});
    // The position belongs to the -2 device and is given in millionths of a degree, so 113250000
    // is passed on as "113.250000". The device model and the vehicle model are both updated with
    // it.
    const _GPSVehicleState record = fleet_test::Running(DeviceOf(1) + "-2", 113250000, 22500000);
    COMMONMGRDEV_UpdateVehiRunningByIDNO(&record);
    COMMONMGRVEHI_UpdateVehiRunningByDevIDNO(&record, &record.Gps);
    EXPECT_EQ(Run(33113, VehicleItem(1)), Calls{"StartTracking 2 113.250000 22.500000"});
    // 41 brings the message and 40 does not, so the time is reported only above 40 ms.
    entries.sortMs = 41;
    EXPECT_EQ(Run(33352, Root()), (Calls{"Sort", "Message 本次排序耗时:41"}));
    entries.sortMs = 40;
    EXPECT_EQ(Run(33352, Root()), Calls{"Sort"});
}

TEST_F(DevicePaneCommandsTest, SmsUserCheckIsAskedOnceWhenRemembered)
{
    // Not remembered: asked for each target.
    EXPECT_EQ(Run(32917, VehicleItem(0)),
              (Calls{"CDlgDevSendMessage 0", "AskDevUser 1 ", "SmsAddVehicle 1 u p", "SmsTargetChanged 3 1"}));
    EXPECT_EQ(entries.devUserAsked, 1);
    // This answer is one to remember, but it still has to be asked for once, so the count rises to
    // 2 and stays there for vehicle 3.
    entries.userAnswer = DevUserAnswer{L"admin", L"secret", 1};
    Run(32919, VehicleItem(1));
    EXPECT_EQ(entries.devUserAsked, 2);
    // Remembered: the same texts without asking.
    EXPECT_EQ(Run(32920, VehicleItem(2)),
              (Calls{"CDlgDevSendMessage 2", "SmsAddVehicle 3 admin secret", "SmsTargetChanged 3 3"}));
    EXPECT_EQ(entries.devUserAsked, 2);
    // A vehicle already in the SMS window: text 61021, nothing added.
    entries.smsHolds.insert(4);
    const Calls held = Run(32917, VehicleItem(3));
    ASSERT_EQ(held.size(), 2u);
    EXPECT_EQ(held[1].rfind("Message ", 0), 0u);
    EXPECT_NE(held[1], "Message ");
    // A group: every vehicle of it, one already held skipped silently.
    const Calls all = Run(32917, Root());
    EXPECT_EQ(std::count(all.begin(), all.end(), "SmsAddVehicle 4 admin secret"), 0);
    EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const std::string& s) { return s.rfind("Message", 0) == 0; }),
              0);
    // The number commands always ask.
    handler.ResetSendMsgState();
    // The reset drops the remembered user. The answer given here is again one to remember, yet
    // 32918 right after still asks; when that dialog is cancelled, no window opens.
    EXPECT_EQ(Run(32921, VehicleItem(0)), (Calls{"AskDevUser 1 ", "CDlgDevSendMsgModNum 1 1"}));
    entries.userAnswer.reset();
    EXPECT_EQ(Run(32918, VehicleItem(0)), (Calls{"AskDevUser 1 "}));
}

TEST_F(DevicePaneCommandsTest, MotionDetectionTakesAFreshTemporaryFileForAChannel)
{
    TempFolder temp;
    entries.tempFolder = temp.Path();
    EXPECT_EQ(Run(32935, VehicleItem(0)), Calls{});
    EXPECT_EQ(handler.GetSnapshotFile(), nullptr);
    EXPECT_EQ(Run(32935, ChannelItem(0, 3)), Calls{"CDlgDevChnMotionDetectConfig 1 3"});
    const CSnapshotTempFile* file = handler.GetSnapshotFile();
    ASSERT_NE(file, nullptr);
    // Copied now, because the next run replaces the snapshot file and the pointer must not be used
    // after that.
    const std::filesystem::path path(file->GetPath());
    // The file sits in a folder of its own below the temporary folder, hence two parents up. That
    // folder has to go together with the file.
    EXPECT_EQ(path.parent_path().parent_path(), std::filesystem::path(temp.Path()));
    EXPECT_EQ(path.filename().string().rfind("Pelquinbmp", 0), 0u);
    EXPECT_EQ(path.extension(), ".jpg");
    EXPECT_TRUE(std::filesystem::is_regular_file(path));
    EXPECT_EQ((file->GetVehicleId()), 1);
    EXPECT_EQ(file->GetChannel(), 3);
    // The next one is a new file; the old one and its folder are gone.
    Run(32935, ChannelItem(0, 1));
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(std::filesystem::exists(path.parent_path()));
    EXPECT_NE(handler.GetSnapshotFile()->GetPath(), path.string());
}

TEST_F(DevicePaneCommandsTest, RecordFolderOpensOnlyForARecordingChannel)
{
    // The record file name is still empty, which means the channel is not recording.
    EXPECT_EQ(Run(32901, ChannelItem(0, 1)), Calls{});
    entries.recordFile = "/home/op/Record/V1/ch2 2024.264";
    EXPECT_EQ(Run(32901, ChannelItem(0, 1)), Calls{"OpenFolder /home/op/Record/V1"});
    EXPECT_EQ(Run(32901, VehicleItem(0)), Calls{});
}

TEST(DevicePaneMenu, TheSubmenuOfAChoiceTellsItsDevice)
{
    CMenuManager menu;
    int cursor = 0;
    menu.InsertAt(cursor, {33264, L"track"});
    PopupMenuItem platform{0, L"platform", false, 10044};
    platform.submenu = {{33238, L"request"}};
    menu.InsertAt(cursor, platform);
    // Device submenus are told by these two text ids. The platform submenu has another one, 10044,
    // and must not be counted, or top index 2 would give device 1 instead of 0.
    for (int textId : {kTextDeviceSubmenuGps, kTextDeviceSubmenuOther}) {
        PopupMenuItem sub{0, L"device", false, textId};
        sub.submenu = {{32894, L"cut oil"}, {}, {33000, L"log"}};
        menu.InsertAt(cursor, sub);
    }
    // An empty device submenu still counts.
    PopupMenuItem empty{0, L"device", false, kTextDeviceSubmenuOther};
    empty.popup = true;
    menu.InsertAt(cursor, empty);
    // The result is the number of device submenus before the chosen one: index 4 has those at 2
    // and 3 before it, so it gives 2. Items that are not device submenus and indexes out of range,
    // -1 and 9, give 0, the first device.
    const std::pair<int, int> cases[] = {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 2}, {-1, 0}, {9, 0}};
    for (const auto& [topIndex, device] : cases)
        EXPECT_EQ(DeviceIndexOf(menu.GetItems(), topIndex), device) << topIndex;
}

// ---- the outside player

TEST(DevicePaneOrtiskPlay, TwelveCharacterDeviceNumbersLoseTheirLeadingZeros)
{
    // Only a length of exactly 12 is treated: 000012345678 becomes 12345678, while 11 or 13
    // characters keep their zeros. Twelve zeros keep one, so the argument does not turn empty.
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"000012345678", L"12345678"}, {L"00001234567", L"00001234567"}, {L"123456789012", L"123456789012"},
        {L"000000000000", L"0"},        {L"0000123456789", L"0000123456789"}, {L"", L""},
    };
    for (const auto& [number, passed] : cases)
        EXPECT_EQ(OrtiskDeviceNumber(number), passed) << platform::WideToUtf8(number);
}

class DevicePaneOrtiskPlayTest : public fleet_test::FleetTest {
protected:
    DevicePaneOrtiskPlayTest() : FleetTest(2, 1) {}
    // Vehicle 1 named a "b" c, its device numbered 000012345678.
    fleet_test::RecordEdit Edit() override
    {
        return [](std::vector<_tagGPSDevInfo>& vehicles, std::vector<_tagGPSVehiDevRelation>& relations) {
            // Copied before the name is overwritten: the relations refer to the vehicle by this
            // name and are matched with it below. They must be renamed too, or the device would no
            // longer belong to the vehicle.
            const std::string old = vehicles[0].szIDNO;
            fleet_test::PutText(vehicles[0].szIDNO, "a \"b\" c");
            for (_tagGPSVehiDevRelation& relation : relations) {
                if (old == relation.szVehiIDNO) {
                    fleet_test::PutText(relation.szVehiIDNO, "a \"b\" c");
                    fleet_test::PutText(relation.szDevIDNO, "000012345678");
                }
            }
            Positioning(relations);
        };
    }
};

TEST_F(DevicePaneOrtiskPlayTest, StartsTheProgramWithOneArgumentPerValue)
{
    TempFolder temp;
    const std::string folder = temp.Path() + "/";
    const std::string program = folder + kOrtiskPlayFile;
    const std::string record = temp.File("args");
    std::filesystem::create_directories(std::filesystem::path(program).parent_path());
    {
        // The stub writes each argument it got on a line of its own.
        std::ofstream stub(program);
        // The lines go to a .part file that is renamed at the end, so the file the test waits for
        // appears only once it is complete. Leaving the block closes the script before it is made
        // executable and started.
        stub << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << record << ".part'\nmv '"
             << record << ".part' '" << record << "'\n";
    }
    ASSERT_EQ(chmod(program.c_str(), 0755), 0);
    Setting(INI_ID_ORTISKOCX_PORT, 6605);
    Setting(INI_ID_ORTISKOCX_IS_SAVE_SNAPSHOT, 1);
    Store()->UpdateIniStr(INI_ID_ORTISKOCX_PLAY_TITLE, L"Live view");
    Store()->UpdateIniStr(INI_ID_ORTISKOCX_SERVER_IP, L"127.0.0.1");

    RecordingEntries entries;
    entries.programFolder = folder;
    entries.realStart = true;
    CPaneDevCommands handler(entries);
    ASSERT_TRUE(handler.OnCommand(33350, Selection{ItemKind::Vehicle, Vehicle(0)}));
    // The arguments were built during OnCommand, so both texts can go back to empty now, before
    // the next ASSERT can end the test early.
    Store()->UpdateIniStr(INI_ID_ORTISKOCX_PLAY_TITLE, L"");
    Store()->UpdateIniStr(INI_ID_ORTISKOCX_SERVER_IP, L"");
    // The command does not wait for the program to finish, so the test polls for its output.
    ASSERT_TRUE(Eventually([&] { return std::filesystem::exists(record); }));
    // In order: title, server, port, device number without its leading zeros, vehicle name,
    // snapshot setting. The space in the title and the quotes in the name survive because each
    // value is passed as its own argument.
    const std::vector<std::string> expected = {"Live view", "127.0.0.1", "6605", "12345678", "a \"b\" c", "1"};
    std::ifstream in(record);
    std::vector<std::string> got;
    for (std::string line; std::getline(in, line);)
        got.push_back(line);
    EXPECT_EQ(got, expected);

    // The text-made line (" %s %s %d %s %s %d") would have split the title
    // and mangled the name into two arguments without their quotes.
    const std::vector<std::string> fromText =
        SplitCommandLine(L"OrtiskPlay.exe Live view 127.0.0.1 6605 12345678 a \"b\" c 1");
    EXPECT_EQ(std::vector<std::string>(fromText.begin() + 1, fromText.end()),
              (std::vector<std::string>{"Live", "view", "127.0.0.1", "6605", "12345678", "a", "b", "c", "1"}));
}

} // namespace device_pane_commands_test
