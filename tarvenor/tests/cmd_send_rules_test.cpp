// The command and text sending window's rules without a display: limits
// and the display-time option by server, the checks before a send, the
// log, the Enter pace, the preset menu, and the targets taken from a
// small fleet with the device tree's checks.
#include "tarvenor/devices/send/cmd_send_rules.h"
#include "tarvenor/devices/send/cmd_send_targets.h"
#include "tarvenor/tests/device_tree_env.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace cmd_send_rules_test {

using namespace cmd_send;

// The room is a byte limit and a flag for UTF-8. With the switch at 0 the level plays no part and
// the short non-UTF-8 form applies. With it on, level 0 gives 255 bytes in UTF-8, level 2 gives
// 1023 without it, and both 7 and -1 give 1023 with it. Data mode ignores switch and level.
TEST(CmdSendRules, TheLimitAndTheTimeOptionFollowTheModeAndTheServer)
{
    // Switch, level: the command form's bytes and encoding.
    EXPECT_EQ(TextRoomOf(kModeText, 0, 7), (TextRoom{255, false}));
    EXPECT_EQ(TextRoomOf(kModeText, 1, 0), (TextRoom{255, true}));
    EXPECT_EQ(TextRoomOf(kModeText, 1, 2), (TextRoom{1023, false}));
    EXPECT_EQ(TextRoomOf(kModeText, 1, 7), (TextRoom{1023, true}));
    EXPECT_EQ(TextRoomOf(kModeText, 1, -1), (TextRoom{1023, true}));
    EXPECT_EQ(TextRoomOf(kModeData, 1, 7), (TextRoom{255, false}));

    struct Case {
        bool v6;
        int textSwitch;
        int level;
        int mode;
        bool shown;
    };
    // The option needs an older server than v6, a switch other than 0, a level that is not
    // negative, and text mode. The four refused rows each change just one of these from the first
    // row, so a failure points at its condition.
    for (const Case& c : std::vector<Case>{{false, 1, 0, kModeText, true},
                                           {false, 2, 5, kModeText, true},
                                           {true, 1, 0, kModeText, false},
                                           {false, 0, 0, kModeText, false},
                                           {false, 1, -1, kModeText, false},
                                           {false, 1, 0, kModeData, false}})
        EXPECT_EQ(ShowsTimeOption(c.v6, c.textSwitch, c.level, c.mode), c.shown)
            << c.v6 << " " << c.textSwitch << " " << c.level << " " << c.mode;
}

TEST(CmdSendRules, ASendIsRefusedForAnEmptyOrTooLongTextOrNoTargets)
{
    const TextRoom shortAnsi{255, false};
    const TextRoom longUtf8{1023, true};
    EXPECT_EQ(SendRefusal(L"", shortAnsi, 3), kTextEmpty);
    EXPECT_EQ(SendRefusal(std::wstring(255, L'x'), shortAnsi, 1), std::nullopt);
    EXPECT_EQ(SendRefusal(std::wstring(256, L'x'), shortAnsi, 1), kTextTooLong);
    EXPECT_EQ(SendRefusal(std::wstring(1023, L'x'), longUtf8, 1), std::nullopt);
    EXPECT_EQ(SendRefusal(std::wstring(1024, L'x'), longUtf8, 1), kTextTooLong);
    // The bytes count, not the characters: two in GBK, three in UTF-8.
    EXPECT_EQ(SendRefusal(std::wstring(127, L'\u6C49'), shortAnsi, 1), std::nullopt);
    // 128 characters of two bytes make 256, one over the limit, while 127 make 254. In UTF-8, 341
    // characters of three bytes fill the 1023 exactly and 342 need 1026.
    EXPECT_EQ(SendRefusal(std::wstring(128, L'\u6C49'), shortAnsi, 1), kTextTooLong);
    EXPECT_EQ(SendRefusal(std::wstring(341, L'\u6C49'), longUtf8, 1), std::nullopt);
    EXPECT_EQ(SendRefusal(std::wstring(342, L'\u6C49'), longUtf8, 1), kTextTooLong);
    EXPECT_EQ(SendRefusal(L"hi", shortAnsi, 0), kTextNoTargets);
    EXPECT_EQ(SendRefusal(L"", shortAnsi, 0), kTextEmpty) << "the empty text is reported first";
}

TEST(CmdSendRules, TheLogStampsEachEntryAndStartsOverPast500Lines)
{
    // The first entry has no blank line in front of it; later ones are set apart by one.
    std::wstring log = AppendLogEntry(L"", 0, L"2026-12-15 10:00:00", L"first");
    EXPECT_EQ(log, L"2026-12-15 10:00:00\r\nfirst\r\n");
    log = AppendLogEntry(log, 3, L"2026-12-15 10:00:01", L"second");
    EXPECT_EQ(log, L"2026-12-15 10:00:00\r\nfirst\r\n\r\n2026-12-15 10:00:01\r\nsecond\r\n");
    // The line count comes from the caller and is not derived from the text, which is why this
    // short log can pose as one of 500 lines. At 500 the entry is still appended; at 501 the old
    // text is dropped and the new entry starts without a separator.
    EXPECT_EQ(AppendLogEntry(log, 500, L"t", L"x"), log + L"\r\nt\r\nx\r\n");
    EXPECT_EQ(AppendLogEntry(log, 501, L"t", L"x"), L"t\r\nx\r\n");
}

TEST(CmdSendRules, HoldingEnterSendsAtMostOncePer500Ms)
{
    CEnterPace pace;
    EXPECT_TRUE(pace.Take(100));
    EXPECT_FALSE(pace.Take(101));
    // A refused press must not restart the interval. If it did, a held key would push the next
    // send away for ever and the press at 600 would be refused as well.
    EXPECT_FALSE(pace.Take(599));
    EXPECT_TRUE(pace.Take(600));
    // Across the wrap of the tick counter.
    CEnterPace wrapped;
    EXPECT_TRUE(wrapped.Take(0xFFFFFF00u));
    // Unsigned subtraction carries over the wrap: 0x110 is 272 ms after the first press and too
    // early, 0x300 is 768 ms and long enough.
    EXPECT_FALSE(wrapped.Take(0x00000010u));
    EXPECT_TRUE(wrapped.Take(0x00000200u));
}

TEST(CmdSendRules, TheTargetHeaderCountsRowsAndPresetsMapToCommands)
{
    EXPECT_EQ(TargetHeader(L"Targets", 0), L"Targets");
    EXPECT_EQ(TargetHeader(L"Targets", 3), L"(3)Targets");
    EXPECT_EQ(TargetRowText(L"Bus", L"D1-1", true), L"Bus(D1-1)");
    EXPECT_EQ(TargetRowText(L"Bus", L"D1-1", false), L"Bus");

    // Presets without text get no menu item, but the others keep the command of their own index.
    // Command 33211 plus 19 is 33230, even though p19 is only the second item. Numbering the
    // visible items in sequence would send the wrong preset.
    const std::vector<PresetItem> items =
        PresetItems([](int index) { return index == 0 || index == 19 ? L"p" + std::to_wstring(index) : L""; });
    EXPECT_EQ(items, (std::vector<PresetItem>{{33211, L"p0"}, {33230, L"p19"}}));
    EXPECT_EQ(PresetIndex(33211), 0);
    EXPECT_EQ(PresetIndex(33230), 19);
    EXPECT_EQ(PresetIndex(33231), std::nullopt);
    EXPECT_EQ(PresetIndex(33210), std::nullopt);
}

TEST(CmdSendRules, TargetsKeepOneRowPerDeviceInIdOrder)
{
    CTargetSet targets;
    EXPECT_TRUE(targets.Add(7));
    EXPECT_TRUE(targets.Add(2));
    EXPECT_FALSE(targets.Add(7));
    EXPECT_TRUE(targets.Add(5));
    EXPECT_EQ(targets.Rows(), (std::vector<int32_t>{2, 5, 7}));
    // The arguments are row positions, not device ids: row 1 holds device 5. Position 9 does not
    // exist and is skipped.
    targets.RemoveRows({1, 9});
    EXPECT_EQ(targets.Rows(), (std::vector<int32_t>{2, 7}));
    targets.Clear();
    EXPECT_TRUE(targets.Rows().empty());
}

// The small fleet with capability bit 3 on vehicles 1, 2, 3 and 7 (device id = vehicle id).
class CmdSendTargets : public ::testing::Test {
protected:
    // The server version is set before the fleet is loaded, and vehicles are switched online only
    // once they exist. Vehicles 4 and 5 do not get bit 3, which gives the tests online devices
    // that cannot take text.
    void SetUp() override
    {
        device_tree_env::StartSession(L"cmdsend");
        // Generation 7: devices come from relations, with their capability bits.
        CStaticObject<CSvrVer>::GetInstance()->SetSvrVer(2);
        test_fleet::Fleet fleet = device_tree_env::SmallFleet();
        for (test_fleet::Vehicle& v : fleet.vehicles)
            if (v.id == 1 || v.id == 2 || v.id == 3 || v.id == 7)
                v.capability = 1u << 3;
        ASSERT_TRUE(test_fleet::Load(fleet));
        for (int id : device_tree_env::kOnline)
            test_fleet::SetOnline(id, true);
    }

    // The version object is shared by the whole process, so it is put back to 0 for the tests that
    // follow.
    void TearDown() override { CStaticObject<CSvrVer>::GetInstance()->SetSvrVer(0); }

    // Collects into a fresh set on each call, so results do not add up within a test. Kind 1
    // stands for all vehicles, 2 for a group and 3 for a single device; value is the group or
    // device id and is 0 for kind 1.
    std::vector<int32_t> Targets(int mode, int kind, int value)
    {
        CTargetSet targets;
        AddTargetsOf(targets, mode, kind, value, [this](int vehicleId) { return checked.count(vehicleId) != 0; });
        return targets.Rows();
    }

    // Stands in for the ticks in the device tree. The framework builds a new fixture for each
    // test, so erasing or clearing entries does not reach the next one.
    std::set<int> checked{1, 2, 4, 5, 7, 3};
};

TEST_F(CmdSendTargets, AWideChoiceTakesOnlineCheckedVehiclesWithTheTextCapability)
{
    // Text mode: capability bit 3; vehicle 3 is offline, 4 and 5 lack the bit.
    EXPECT_EQ(Targets(kModeText, 1, 0), (std::vector<int32_t>{1, 2, 7}));
    checked.erase(2);
    EXPECT_EQ(Targets(kModeText, 1, 0), (std::vector<int32_t>{1, 7})) << "unchecked in the tree";
    // Transparent data needs no capability.
    EXPECT_EQ(Targets(kModeData, 1, 0), (std::vector<int32_t>{1, 4, 5, 7}));
    // Group North (11) and its vehicles only; an unknown group adds nothing.
    EXPECT_EQ(Targets(kModeData, 2, 11), (std::vector<int32_t>{1, 4, 5}));
    EXPECT_TRUE(Targets(kModeData, 2, 99).empty());
    // An unknown kind adds nothing rather than falling back to a wider choice.
    EXPECT_TRUE(Targets(kModeData, 9, 0).empty());
}

TEST_F(CmdSendTargets, OneDeviceNeedsNoTreeCheckButMustBeOnlineAndCapable)
{
    // With nothing ticked, any target found below must come from the direct choice, which skips
    // the tree but keeps the online and capability conditions.
    checked.clear();
    EXPECT_EQ(Targets(kModeText, 3, 2), (std::vector<int32_t>{2}));
    EXPECT_TRUE(Targets(kModeText, 3, 4).empty()) << "no capability bit 3";
    EXPECT_EQ(Targets(kModeData, 3, 4), (std::vector<int32_t>{4}));
    EXPECT_TRUE(Targets(kModeText, 3, 3).empty()) << "offline";
    EXPECT_TRUE(Targets(kModeData, 3, 999).empty());
}

} // namespace cmd_send_rules_test
