// The main window's alarm dispatch decisions: routes, handling codes, the
// action's time window, the type-4 channel list, the linkage steps of an
// action item at the start and at the end of an alarm, and the check-post
// prompt's device record read only from the 748-byte alarm copy.
#include "libdeskbase/model/helpers/text_helpers.h"
#include "tarvenor/app/main_window/alarm_dispatch_rules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

namespace alarm_dispatch_rules_test {

using namespace alarm_dispatch;
using Step = LinkageStep;

TEST(AlarmDispatchRules, RoutesAndHandlingCodes)
{
    EXPECT_EQ(RouteAlarm(113, 43), Route::PlatformUserState);
    EXPECT_EQ(RouteAlarm(113, 42), Route::Plugins);
    EXPECT_EQ(RouteAlarm(43, 113), Route::Plugins);
    EXPECT_TRUE(IsAlarmPicture(130));
    EXPECT_FALSE(IsAlarmPicture(131));

    using H = HandleStep;
    const std::vector<std::pair<int, std::vector<H>>> table = {
        {0, {}}, {4, {}}, {8, {}}, {17, {}}, {-1, {}},
        {1, {H::OnlineChange}}, {2, {H::Talkback}}, {3, {H::PassToPreview}}, {5, {H::BatchCommand}},
        {6, {H::MediaList}}, {7, {H::PlatformRequest}}, {9, {H::LinkageByAction}}, {10, {H::LinkageAlways}},
        {11, {H::PostCheckPost}}, {12, {H::EventEntry, H::DownloadPicture}}, {13, {H::EventEntry, H::Prompt162}},
        {14, {H::EventEntry}}, {15, {H::LinkageByAction, H::PluginProcess}}, {16, {H::PluginProcess}},
    };
    for (const auto& [code, steps] : table)
        EXPECT_EQ(HandleSteps(code).ToVector(), steps) << code;
}

TEST(AlarmDispatchRules, TheActionAppliesInsideItsWindowBothEndsIncluded)
{
    _tagArmActionLink link{};
    link.nTimeEnable = 1;
    link.nBeginSecond = 3600;
    link.nEndSecond = 7200;
    const std::vector<std::tuple<int, int, int, bool>> table = {
        // filled, enabled, second, applies
        {1, 1, 3600, true}, {1, 1, 7200, true}, {1, 1, 5000, true},
        {1, 1, 3599, false}, {1, 1, 7201, false}, {1, 0, 5000, false}, {0, 1, 5000, false},
    };
    for (const auto& [filled, enabled, second, applies] : table) {
        link.nTimeEnable = enabled;
        EXPECT_EQ(ActionApplies(filled, link, second), applies) << filled << " " << enabled << " " << second;
    }
    EXPECT_EQ(ActionType(113, 22), 22);
    EXPECT_EQ(ActionType(11, 22), 11);
    // An end type comes back as its start type; type 113 is asked by its sub-type.
    EXPECT_FALSE(IsLinkageEnd(11, 0, 11));
    EXPECT_TRUE(IsLinkageEnd(61, 0, 11));
    EXPECT_FALSE(IsLinkageEnd(113, 22, 22));
    EXPECT_TRUE(IsLinkageEnd(113, 23, 22));
}

TEST(AlarmDispatchRules, TypeFourListsTheChannelsOfItsSubTypeBits)
{
    EXPECT_EQ(LinkedChannels(4, 0x0005), (std::vector<int>{0, 2}));
    EXPECT_EQ(LinkedChannels(4, static_cast<int16_t>(0xF801)), (std::vector<int>{0, 11})); // bits 12-15 ignored
    EXPECT_EQ(LinkedChannels(4, 0), std::vector<int>{});
    EXPECT_EQ(LinkedChannels(5, 0x0005), std::vector<int>{});
}

// The facts of a vehicle (device id 7, 4 channels) with every privilege.
LinkageFacts Facts(bool end, std::vector<int> channels = {}, std::set<std::wstring> countdowns = {})
{
    LinkageFacts facts;
    facts.deviceId = 7;
    facts.channelCount = 4;
    facts.end = end;
    facts.privilegeVideo = facts.privilegeSound = facts.privilegeRealList = facts.privilegeRecord = true;
    facts.hasPreview = true;
    facts.videoAllowed = true;
    facts.serverV7 = true;
    facts.recordStream = 1;
    facts.alarmType = 11;
    facts.channels = std::move(channels);
    facts.hasCountdown = [countdowns](const std::wstring& key) { return countdowns.count(key) != 0; };
    facts.recordLimitOk = [] { return true; };
    return facts;
}

_tagArmActionItemEx Item(uint8_t action)
{
    _tagArmActionItemEx item{};
    item.cAction = action;
    item.uPreviewChannels = 0b0110;
    item.cStreamType = 0;
    std::memcpy(item.szSoundFile, "alarm.wav", 9);
    item.nSoundCount = 3;
    item.sRecordSeconds = 10;
    item.uSnapshotChannels = 0b0011;
    item.sSnapshotInterval = 5;
    item.sSnapshotCount = 2;
    item.uRecordChannels = 0b1001;
    return item;
}

Step Make(Step::Kind kind)
{
    Step s;
    s.kind = kind;
    return s;
}
Step S(Step::Kind kind, int channel = 0, int stream = 0)
{
    Step s = Make(kind);
    s.channel = channel;
    s.stream = stream;
    return s;
}
Step Sound(const char* file, int count)
{
    Step s = Make(Step::PlaySound);
    s.file = file;
    s.count = count;
    return s;
}
Step Record(int channel, int seconds)
{
    Step s = Make(Step::StartRecording);
    s.channel = channel;
    s.seconds = seconds;
    s.key = GetVRKey(7, channel, 1);
    return s;
}
Step Expire(int channel)
{
    Step s = Make(Step::ExpireCountdown);
    s.key = GetVRKey(7, channel, 1);
    return s;
}
Step Snap(int channel)
{
    Step s = Make(Step::Snapshot);
    s.channel = channel;
    s.count = 2;
    s.interval = 5;
    return s;
}

TEST(AlarmDispatchRules, LinkageAtTheStartRunsEveryStepInOrder)
{
    const uint8_t all = 0x01 | 0x02 | 0x04 | 0x08 | 0x10 | 0x40;
    EXPECT_EQ(PlanLinkage(Facts(false), Item(all)),
              (std::vector<Step>{S(Step::OpenVideo, 1), S(Step::OpenVideo, 2), Sound("alarm.wav", 3),
                                 S(Step::AddRealVehicle), S(Step::ShowAlarmWindow), Record(0, 10), Record(3, 10),
                                 Snap(0), Snap(1)}));
    // A type-4 list overrides the video and recording masks, not the snapshot mask.
    EXPECT_EQ(PlanLinkage(Facts(false, {0, 2}), Item(0x01 | 0x10 | 0x40)),
              (std::vector<Step>{S(Step::OpenVideo, 0), S(Step::OpenVideo, 2), Record(0, 10), Record(2, 10), Snap(0),
                                 Snap(1)}));
}

TEST(AlarmDispatchRules, GatesOfEachStep)
{
    LinkageFacts facts = Facts(false);
    facts.privilegeVideo = facts.privilegeSound = facts.privilegeRealList = facts.privilegeRecord = false;
    facts.serverV7 = false;
    // Without privileges and generation 7 only the snapshots are left.
    EXPECT_EQ(PlanLinkage(facts, Item(0x5F)), (std::vector<Step>{Snap(0), Snap(1)}));
    facts = Facts(false);
    facts.videoAllowed = false;
    _tagArmActionItemEx noSound = Item(0x01 | 0x02);
    noSound.szSoundFile[0] = 0;
    EXPECT_EQ(PlanLinkage(facts, noSound), std::vector<Step>{});
    // The recorder's limit holds back listed channels only.
    facts = Facts(false, {1});
    facts.recordLimitOk = [] { return false; };
    EXPECT_EQ(PlanLinkage(facts, Item(0x10)), std::vector<Step>{});
    facts = Facts(false);
    facts.recordLimitOk = [] { return false; };
    EXPECT_EQ(PlanLinkage(facts, Item(0x10)), (std::vector<Step>{Record(0, 10), Record(3, 10)}));
    // A sound name fills its 35 bytes without a terminating zero.
    _tagArmActionItemEx longName = Item(0x02);
    std::memset(reinterpret_cast<char*>(&longName) + 9, 'a', 35);
    EXPECT_EQ(SoundFileName(longName), std::string(35, 'a'));
}

TEST(AlarmDispatchRules, AtTheEndMaskedChannelsStopAtOnceListedOnesRecordOnUntilTheirCountdown)
{
    const std::set<std::wstring> running = {GetVRKey(7, 0, 1), GetVRKey(7, 2, 1)};
    // Masked channels 0 and 3: a running countdown is made due, and both stop.
    EXPECT_EQ(PlanLinkage(Facts(true, {}, running), Item(0x10 | 0x02 | 0x40 | 0x08)),
              (std::vector<Step>{S(Step::StopSound), Expire(0), S(Step::StopRecording, 0, 1),
                                 S(Step::StopRecording, 3, 1)}));
    // Listed channels 0 and 2 (countdowns running) keep recording; 1 stops.
    EXPECT_EQ(PlanLinkage(Facts(true, {0, 1, 2}, running), Item(0x10)),
              (std::vector<Step>{S(Step::StopRecording, 1, 1)}));
    // Video at the end: masked channels close on the item's stream unless 0x20;
    // listed channels close their linkage cells when the video time is 0.
    EXPECT_EQ(PlanLinkage(Facts(true), Item(0x01)),
              (std::vector<Step>{S(Step::CloseVideo, 1, 0), S(Step::CloseVideo, 2, 0)}));
    EXPECT_EQ(PlanLinkage(Facts(true), Item(0x01 | 0x20)), std::vector<Step>{});
    EXPECT_EQ(PlanLinkage(Facts(true, {3}), Item(0x01)), (std::vector<Step>{S(Step::CloseFlaggedVideo, 3, 1)}));
    _tagArmActionItemEx keep = Item(0x01);
    keep.sPreviewCloseSeconds = 30;
    EXPECT_EQ(PlanLinkage(Facts(true, {3}), keep), std::vector<Step>{});
}

TEST(AlarmDispatchRules, TheCheckPostDeviceRecordReadsNothingPastTheAlarmCopy)
{
    // The 748-byte copy sits in a larger block whose tail must never be read.
    std::vector<uint8_t> block(1024, 0xEE);
    std::vector<uint8_t> alarm(748, 0);
    for (size_t i = 0; i < alarm.size(); ++i)
        alarm[i] = static_cast<uint8_t>(1 + i % 200);
    std::memcpy(block.data(), alarm.data(), alarm.size());
    const auto record = BuildCheckPostDeviceRecord(block.data(), 748);
    ASSERT_EQ(record.size(), 596u);
    EXPECT_EQ(std::vector<uint8_t>(record.begin(), record.begin() + 40),
              std::vector<uint8_t>(alarm.begin() + 164, alarm.begin() + 204));
    EXPECT_EQ(std::vector<uint8_t>(record.begin() + 40, record.begin() + 44),
              std::vector<uint8_t>(alarm.begin() + 152, alarm.begin() + 156));
    // 320 bytes of the long text are in the copy; the other 156 stay zero, as does the tail.
    EXPECT_EQ(std::vector<uint8_t>(record.begin() + 44, record.begin() + 364),
              std::vector<uint8_t>(alarm.begin() + 428, alarm.end()));
    for (size_t i = 364; i < record.size(); ++i)
        ASSERT_EQ(record[i], 0) << i;
    // A shorter copy gives what it holds.
    const auto shortRecord = BuildCheckPostDeviceRecord(block.data(), 170);
    EXPECT_EQ(shortRecord[5], alarm[169]);
    EXPECT_EQ(shortRecord[6], 0);
    EXPECT_EQ(shortRecord[40], alarm[152]);
    EXPECT_EQ(shortRecord[44], 0);
}

TEST(AlarmDispatchRules, ASixthGenerationRelationChangeKeepsTheReplacedDevicesProtocolMakerDiskAndFixBytes)
{
    _tagGPSDevInfo vehicle{};
    vehicle.nID = 77;
    std::strcpy(vehicle.szIDNO, "D77");
    vehicle.nDevType = 1;
    vehicle.ucChnCount = 3;
    _tagGPSVehiDevRelation existing{};
    existing.nDevID = 12;
    std::strcpy(existing.szChnList, "1,2,3,4,5,6,7,8");
    existing.cProtocol = 6;
    existing.cFactoryType = 18;
    existing.cDiskType = 2;
    existing.cFixGps1 = 1;
    existing.cFixGps2 = 3;
    existing.cAttribute = 9;
    existing.nFixGpsValue1 = 1234;

    const _tagGPSVehiDevRelation relation = TemporaryDeviceRelation(vehicle, existing);
    // From the vehicle's record: its id, number, type and channels.
    EXPECT_EQ(relation.nDevID, 77);
    EXPECT_STREQ(relation.szDevIDNO, "D77");
    EXPECT_EQ(relation.nDevType, 1);
    EXPECT_STREQ(relation.szChnList, "1,2,3");
    // Carried over from the device it replaces, and nothing else.
    EXPECT_EQ(relation.cProtocol, 6);
    EXPECT_EQ(relation.cFactoryType, 18);
    EXPECT_EQ(relation.cDiskType, 2);
    EXPECT_EQ(relation.cFixGps1, 1);
    EXPECT_EQ(relation.cFixGps2, 3);
    EXPECT_EQ(relation.cAttribute, 0);
    EXPECT_EQ(relation.nFixGpsValue1, 0);
}

} // namespace alarm_dispatch_rules_test
