// The partner players' rules without a display: the Quillet windows and
// layouts, the Varnok quarters, the Brenmar grid, button row, split choice,
// open-channel set and title.
#include "tarvenor/video/partners/control_host.h"
#include "tarvenor/video/partners/partner_players_rules.h"

#include <gtest/gtest.h>

namespace partner_players_rules_test {

using namespace partner_players_rules;

// A channel argument of -1 asks for all channels. Each pair in windows is window number then
// channel number, both counted from 1.
TEST(QuilletRules, AllChannelsPlayAtMostEightWindowsInTheSmallestLayoutThatHoldsThem)
{
    struct Case {
        int channels, layout, windows;
    };
    // The layout follows the capped window count, not the channel count: 12 channels give 8
    // windows, and the smallest square that holds 8 is 9, not 16.
    const Case cases[] = {{0, 1, 0}, {1, 1, 1}, {2, 4, 2}, {4, 4, 4}, {5, 9, 5}, {8, 9, 8}, {12, 9, 8}};
    for (const Case& c : cases) {
        const QuilletPlay play = QuilletPlan(c.channels, -1);
        EXPECT_EQ(play.layout, c.layout) << c.channels;
        ASSERT_EQ(play.windows.size(), static_cast<size_t>(c.windows)) << c.channels;
        for (int w = 0; w < c.windows; ++w)
            EXPECT_EQ(play.windows[w], std::make_pair(w + 1, w + 1)) << c.channels;
    }
    // Called directly, the layout step has no cap of eight, so 10 goes up to 16.
    EXPECT_EQ(QuilletLayout(10), 16);
    // One channel: window 1, layout 1, channel number from 1.
    const QuilletPlay one = QuilletPlan(12, 5);
    EXPECT_EQ(one.layout, 1);
    EXPECT_EQ(one.windows, (std::vector<std::pair<int, int>>{{1, 6}}));
}

TEST(PartnerLayouts, QuilletControlVarnokQuartersAndBrenmarGrid)
{
    // Margins are 2 pixels left and right, 31 on top and 1 at the bottom: 400 - 4 = 396 and 300 -
    // 31 - 1 = 268.
    EXPECT_EQ(QuilletControlRect(wxSize(400, 300)), wxRect(2, 31, 396, 268));

    const auto quarters = VarnokQuarters(wxSize(640, 520));
    // The upper row loses the 32-pixel top strip, so it is shorter than the lower one: it ends at
    // 520 / 2 = 260, which leaves 260 - 32 = 228, while the lower row has 520 - 260 - 1 = 259.
    EXPECT_EQ(quarters[0], wxRect(1, 32, 319, 228));
    EXPECT_EQ(quarters[1], wxRect(320, 32, 319, 228));
    EXPECT_EQ(quarters[2], wxRect(1, 260, 319, 259));
    EXPECT_EQ(quarters[3], wxRect(320, 260, 319, 259));

    // 600 x 535: area from (3, 32) to (597, 505).
    const wxRect area = BrenmarVideoArea(wxSize(600, 535));
    EXPECT_EQ(area, wxRect(3, 32, 594, 473));
    EXPECT_EQ(BrenmarWindowRect(area, 1, 0), area);
    // An index at or past the split has no cell and yields an empty rectangle.
    EXPECT_TRUE(BrenmarWindowRect(area, 1, 1).IsEmpty());
    // Split 4: (594 - 2) / 2 = 296 wide, (473 - 2) / 2 = 235 high; the last
    // column and row take the remainder.
    EXPECT_EQ(BrenmarWindowRect(area, 4, 0), wxRect(3, 32, 296, 235));
    EXPECT_EQ(BrenmarWindowRect(area, 4, 1), wxRect(301, 32, 296, 235));
    // Row 1 starts at 32 + 235 + 2 = 269 and is 473 - 235 - 2 = 236 high, one pixel more than row
    // 0.
    EXPECT_EQ(BrenmarWindowRect(area, 4, 3), wxRect(301, 269, 296, 236));
    EXPECT_TRUE(BrenmarWindowRect(area, 4, 4).IsEmpty());
    // Split 16, row by row: window 5 is row 1, column 1.
    const wxRect w5 = BrenmarWindowRect(area, 16, 5);
    // Three 2-pixel gaps leave (594 - 6) / 4 = 147 and (473 - 6) / 4 = 116, rounded down.
    EXPECT_EQ(w5.GetPosition(), wxPoint(3 + 147 + 2, 32 + 116 + 2));
    EXPECT_EQ(BrenmarWindowRect(area, 16, 15).GetBottomRight(), area.GetBottomRight());

    const BrenmarButtonRow row = BrenmarButtons(area);
    EXPECT_EQ(row.open.GetPosition(), wxPoint(3, 508));
    // GetRight() is the last pixel inside a rectangle, so + 1 is the first one after it and the
    // number that follows is the gap.
    EXPECT_EQ(row.close.x, row.open.GetRight() + 1 + 5);
    EXPECT_EQ(row.talk.x, row.close.GetRight() + 1 + 25);
    EXPECT_EQ(row.status.x, row.talk.GetRight() + 1 + 10);
    // The status field takes whatever width the buttons leave, up to the edge of the video area.
    EXPECT_EQ(row.status.GetRight(), area.GetRight());
}

TEST(BrenmarRules, SplitFollowsTheCountAndKeepsTheCurrentOneBeyondSixteen)
{
    // The current split of 4 passed below has no effect up to 16 channels; even a count of 0 gives
    // 1.
    const std::pair<int, int> cases[] = {{0, 1}, {1, 1}, {2, 4}, {4, 4}, {5, 9}, {6, 9}, {9, 9}, {10, 16}, {16, 16}};
    for (const auto& [count, split] : cases)
        EXPECT_EQ(BrenmarSplitFor(count, 4), split) << count;
    EXPECT_EQ(BrenmarSplitFor(17, 9), 9);
}

// Each test gets a fresh fixture, so m_channels starts with no SIM and no open channels.
class BrenmarChannelsTest : public ::testing::Test {
protected:
    static BrenmarVehicle Vehicle(const std::wstring& sim, int channels)
    {
        BrenmarVehicle v;
        v.name = L"Bus 7";
        v.sim = sim;
        v.channelCount = channels;
        // Channel numbers count from 0 while names count from 1, so channel 4 reads CH5.
        v.channelName = [](int c) { return L"CH" + std::to_wstring(c + 1); };
        return v;
    }
    CBrenmarChannels m_channels;
};

// Play takes the vehicle, a channel or -1 for all, and the current split. Each pair in opens is
// window then channel, both from 0.
TEST_F(BrenmarChannelsTest, ChannelsOneByOneFillWindowsInOrderAndTitleListsThemAscending)
{
    const BrenmarVehicle bus = Vehicle(L"13900000007", 6);
    BrenmarStep step = m_channels.Play(bus, 4, 4);
    EXPECT_TRUE(step.stopAll); // a new SIM
    EXPECT_EQ(step.split, 1);
    EXPECT_EQ(step.opens, (std::vector<std::pair<int, int>>{{0, 4}}));
    EXPECT_EQ(step.title, L"Brenmar视频设备  Bus 7 - (CH5)");

    step = m_channels.Play(bus, 1, 1);
    EXPECT_FALSE(step.stopAll);
    // The split is sized for the whole open set, now channels 4 and 1, not just for the channel
    // being added.
    EXPECT_EQ(step.split, 4);
    EXPECT_EQ(step.opens, (std::vector<std::pair<int, int>>{{1, 1}}));
    // Windows keep the order of opening while the title sorts by channel: CH5 stays in window 0
    // but is listed last.
    EXPECT_EQ(step.title, L"Brenmar视频设备  Bus 7 - (CH2,CH5)");

    // Again the first one: it plays again in its own window.
    step = m_channels.Play(bus, 4, 4);
    EXPECT_EQ(step.opens, (std::vector<std::pair<int, int>>{{0, 4}}));
    EXPECT_EQ(m_channels.Open().size(), 2u);
    EXPECT_EQ(m_channels.Sim(), L"13900000007");
    EXPECT_EQ(m_channels.Channel(), 4);
}

TEST_F(BrenmarChannelsTest, AllChannelsRestartInWindowsByNumberAndSkipThoseBeyondSixteen)
{
    m_channels.Play(Vehicle(L"1", 6), 2, 4);
    BrenmarStep step = m_channels.Play(Vehicle(L"1", 6), -1, 1);
    // The SIM is unchanged, yet everything stops: channel 2 sat in window 0 and must move to
    // window 2.
    EXPECT_TRUE(step.stopAll);
    EXPECT_EQ(step.split, 9);
    EXPECT_EQ(step.title, L"Brenmar视频设备  Bus 7");
    ASSERT_EQ(step.opens.size(), 6u);
    EXPECT_EQ(step.opens[5], std::make_pair(5, 5));

    step = m_channels.Play(Vehicle(L"2", 20), -1, 9);
    EXPECT_EQ(step.split, 9) << "more than 16 keeps the split";
    ASSERT_EQ(step.opens.size(), 16u);
    EXPECT_EQ(step.opens.back(), std::make_pair(15, 15));
    // A seventeenth channel opened one by one has no window: skipped.
    step = m_channels.Play(Vehicle(L"2", 20), 18, 9);
    // Sixteen channels are already open, so channel 18 is refused without a new title and is not
    // added to the open set.
    EXPECT_TRUE(step.opens.empty());
    EXPECT_FALSE(step.retitle);
    EXPECT_EQ(m_channels.Open().count(18), 0u);
}

TEST_F(BrenmarChannelsTest, AnEmptySimStopsEverythingAndKeepsTheStoredSim)
{
    m_channels.Play(Vehicle(L"5", 4), 0, 4);
    // The empty SIM wins over the requested channel 1: nothing opens, and the open set is emptied
    // while SIM 5 stays stored.
    const BrenmarStep step = m_channels.Play(Vehicle(L"", 4), 1, 1);
    EXPECT_TRUE(step.stopAll);
    EXPECT_TRUE(step.emptySim);
    EXPECT_TRUE(step.opens.empty());
    EXPECT_TRUE(m_channels.Open().empty());
    EXPECT_EQ(m_channels.Sim(), L"5");
}

TEST(DispatchValues, IntegersBoolsAndTextsReadAcrossTypes)
{
    using control_host::DispatchValue;
    EXPECT_EQ(control_host::DispatchInt(DispatchValue{int16_t{-3}}), -3);
    EXPECT_EQ(control_host::DispatchInt(DispatchValue{int32_t{70000}}), 70000);
    EXPECT_EQ(control_host::DispatchInt(DispatchValue{true}), 1);
    EXPECT_EQ(control_host::DispatchInt(DispatchValue{}), -1);
    // Text is not parsed as a number: "0" gives the caller's fallback 7, which is -1 when none is
    // passed.
    EXPECT_EQ(control_host::DispatchInt(DispatchValue{std::wstring(L"0")}, 7), 7);
    EXPECT_TRUE(control_host::DispatchBool(DispatchValue{int32_t{2}}));
    EXPECT_FALSE(control_host::DispatchBool(DispatchValue{}));
    EXPECT_EQ(control_host::DispatchText(DispatchValue{std::wstring(L"x")}), L"x");
    // Numbers are not formatted as text either; a value of another type reads as an empty string.
    EXPECT_EQ(control_host::DispatchText(DispatchValue{int32_t{1}}), L"");
}

TEST(ControlHost, TheBuiltInProviderHasNoComponents)
{
    // The provider is shared state, so this drops one that an earlier test may have installed.
    control_host::SetControlProvider(nullptr);
    const ComClassId id{0xB2D559CC, 0xD5F0, 0x4F40, {0xA2, 0x3E, 0x01, 0x4B, 0x5D, 0x19, 0xA9, 0x36}};
    EXPECT_FALSE(control_host::RegisterOcxServer(control_host::ProgramFilePath("plugin/x.ocx"), true));
    EXPECT_FALSE(control_host::IsComClassRegistered(id));
}

} // namespace partner_players_rules_test
