// The voice page's decisions without a display: starting mode, target and
// status texts, the call limit on the tick clock, the button, the radios'
// brush and the layout.
#include "platform/tick_clock.h"
#include "tarvenor/video/voice/page/voip_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace voip_rules_test {

using namespace voip_rules;

TEST(VoipRules, StartingModeFollowsTheShownFunctions)
{
    struct Case {
        Shown shown;
        Mode current;
        Mode expected;
    };
    const Case cases[] = {
        {{true, true, true}, kBroadcast, kTalkback},
        {{true, false, false}, kMonitor, kTalkback},
        {{false, true, false}, kTalkback, kMonitor},
        {{false, false, true}, kTalkback, kBroadcast},
        // Both others shown: broadcast wins.
        {{false, true, true}, kTalkback, kBroadcast},
        // Nothing shown: the mode stays.
        {{false, false, false}, kMonitor, kMonitor},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StartingMode(c.shown, c.current), c.expected)
            << c.shown.talkback << c.shown.monitor << c.shown.broadcast;
}

TEST(VoipRules, BroadcastTargetTextStaysWithinFifteenCharacters)
{
    EXPECT_EQ(BroadcastTargetText({}), L"");
    EXPECT_EQ(BroadcastTargetText({L"Bus7"}), L"(1)Bus7");
    // "(3)Bus7" and "Bus8" make 11: it fits; "(3)Bus7,Bus8" and "Bus9" make 16: it does not.
    EXPECT_EQ(BroadcastTargetText({L"Bus7", L"Bus8", L"Bus9"}), L"(3)Bus7,Bus8 ...");
    // Exactly 15 still fits.
    EXPECT_EQ(BroadcastTargetText({L"ABCDE", L"FGHIJKL"}), L"(2)ABCDE,FGHIJKL");
    // A vehicle that no longer exists is skipped.
    EXPECT_EQ(BroadcastTargetText({L"Bus7", std::nullopt, L"Bus9"}), L"(3)Bus7,Bus9");
    // Five long names: the count, the first name and the cut mark once.
    const std::vector<ListedVehicle> five = {L"Northern-Line-01", L"Northern-Line-02", L"Northern-Line-03",
                                             L"Northern-Line-04", L"Northern-Line-05"};
    EXPECT_EQ(BroadcastTargetText(five), L"(5)Northern-Line-01 ...");
    // The mark comes at the first name that would pass the limit, and the rest are skipped.
    EXPECT_EQ(BroadcastTargetText({L"AB", L"CD", L"VeryLongName", L"E"}), L"(4)AB,CD ...");
}

TEST(VoipRules, SingleTargetTextNamesTheChannelOnlyWhenMonitoring)
{
    EXPECT_EQ(SingleTargetText(kTalkback, L"V1", kNoChannel, L"x"), L"V1");
    EXPECT_EQ(SingleTargetText(kTalkback, L"V1", 2, L"CH3"), L"V1");
    EXPECT_EQ(SingleTargetText(kMonitor, L"V1", kNoChannel, L"x"), L"V1");
    EXPECT_EQ(SingleTargetText(kMonitor, L"V1", 2, L"CH3"), L"V1(CH3)");
    EXPECT_EQ(SingleTargetText(kMonitor, L"V1", kWholeDevice, L"All"), L"V1(All)");
}

TEST(VoipRules, StatusTextsByMessageAndCode)
{
    EXPECT_EQ(MonitorStatusText(0), 25041);
    EXPECT_EQ(MonitorStatusText(-15), 10544);
    EXPECT_EQ(MonitorStatusText(-13), 25050);
    EXPECT_EQ(BroadcastStatusText(0), 26005);
    EXPECT_EQ(BroadcastStatusText(-1), 25050);
    EXPECT_EQ(TalkbackStatusFor(0).textId, 21008);
    EXPECT_FALSE(TalkbackStatusFor(0).refused);
    EXPECT_TRUE(TalkbackStatusFor(-13).refused);
    EXPECT_EQ(TalkbackStatusFor(-15).textId, 25050);
    EXPECT_FALSE(TalkbackStatusFor(-15).refused);
}

TEST(VoipRules, CallLimitOnTheTickClock)
{
    platform::ScopedManualTicks ticks(0xFFFFF000u); // across the counter's wrap
    const uint32_t start = platform::GetTickCount();
    EXPECT_EQ(CallLimitSeconds(-5), 0);
    EXPECT_EQ(CallLimitSeconds(4000), 3600);
    // 0: never.
    ticks.Advance(24u * 3600u * 1000u);
    EXPECT_FALSE(CallLimitReached(start, CallLimitSeconds(0)));
    // 10: not before ten seconds, then at once.
    ticks.Set(0xFFFFF000u);
    ticks.Advance(9999);
    EXPECT_FALSE(CallLimitReached(start, CallLimitSeconds(10)));
    ticks.Advance(1);
    EXPECT_TRUE(CallLimitReached(start, CallLimitSeconds(10)));
}

TEST(VoipRules, ButtonEndsACallOrChoosesATarget)
{
    EXPECT_EQ(ActionOnPress(true, false, kTalkback, false), PressAction::EndOnly);
    EXPECT_EQ(ActionOnPress(true, false, kBroadcast, true), PressAction::EndOnly);
    // A monitoring started from a cell keeps the start caption: it ends and the choice follows.
    EXPECT_EQ(ActionOnPress(true, true, kMonitor, false), PressAction::ChooseDevice);
    EXPECT_EQ(ActionOnPress(false, true, kTalkback, false), PressAction::ChooseDevice);
    EXPECT_EQ(ActionOnPress(false, true, kTalkback, true), PressAction::RequestService);
    EXPECT_EQ(ActionOnPress(false, true, kMonitor, true), PressAction::ChooseDevice);
    EXPECT_EQ(ActionOnPress(false, true, kBroadcast, false), PressAction::ChooseVehicles);
}

TEST(VoipRules, ChosenDeviceAndChannel)
{
    EXPECT_EQ(ChosenDeviceId(true, 31, 30, 7), 31);
    EXPECT_EQ(ChosenDeviceId(true, 0, 30, 7), 30);
    EXPECT_EQ(ChosenDeviceId(false, 0, 0, 7), 7);
    EXPECT_EQ(ChosenChannel(-1), 98);
    EXPECT_EQ(ChosenChannel(3), 3);
    EXPECT_TRUE(IsPushToTalkTerminal(1, 0));
    EXPECT_FALSE(IsPushToTalkTerminal(1, 1));
    EXPECT_FALSE(IsPushToTalkTerminal(0, 0));
}

TEST(VoipRules, RadioBrushByEdition)
{
    EXPECT_EQ(RadioBrushFor(true, true, 2), RadioBrush::Grey);
    EXPECT_EQ(RadioBrushFor(true, false, 2), RadioBrush::Blue);
    EXPECT_EQ(RadioBrushFor(false, true, 2), RadioBrush::LightBlue);
    EXPECT_EQ(RadioBrushFor(false, true, 1), RadioBrush::White);
}

TEST(VoipRules, LayoutPerEdition)
{
    LayoutInput in;
    in.client = wxSize(240, 180);
    in.button = wxSize(80, 24);
    in.statusHeight = 16;
    const Layout plain = PlaceControls(in);
    EXPECT_EQ(plain.button, wxPoint(80, 150));
    EXPECT_EQ(plain.status, wxRect(0, 129, 240, 16));
    EXPECT_EQ(plain.target, wxRect(0, 108, 240, 16));
    in.themed = true;
    const Layout themed = PlaceControls(in);
    EXPECT_EQ(themed.button, wxPoint(80, 145));
    EXPECT_EQ(themed.status, plain.status);
    EXPECT_EQ(themed.target, plain.target);
}

} // namespace voip_rules_test
