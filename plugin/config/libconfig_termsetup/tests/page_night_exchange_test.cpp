// The night page's read and write through the extended exchange.
#include "plugin/config/libconfig_termsetup/exchange/exchange_context.h"
#include "plugin/config/libconfig_termsetup/pages/page_night_rules.h"
#include "plugin/config/libconfig_termsetup/tests/test_terminal.h"

#include <gtest/gtest.h>

using namespace termsetup;
using namespace termsetup_test;

// Drives ReadNightRules and WriteNightRules against the in-process terminal, which answers through
// the extended callback held in the exchange context. One read asks for both parameters and fills
// two NightAnswer objects; one write sends two NightRule objects as a single list.
// ConnectInProcess has to come before either call, as it puts the terminal's callbacks in place.
TEST(PageNightExchange, ReadAndWriteThroughTheExtendedCallback)
{
    TestTerminal terminal;
    // The second byte is the percentage as a plain number, while the six time bytes are BCD: 0x22,
    // 0x30, 0x00 reads as 22:30:00.
    terminal.SetParam(0xF001, Bytes{1, 80, 0x22, 0x30, 0x00, 0x06, 0x00, 0x00});
    terminal.SetParam(0xF002, Bytes{0, 0x23, 0x15, 0x00, 0x05, 0x45, 0x30});
    ConnectInProcess connect(terminal, 6, 23);
    NightAnswer speed;
    NightAnswer movement;
    ASSERT_EQ(ReadNightRules(speed, movement), 1);
    ASSERT_TRUE(terminal.Exchanges().back().extended);
    EXPECT_EQ(terminal.Exchanges().back().request, (Bytes{2, 0, 0, 0xF0, 0x01, 0, 0, 0xF0, 0x02}));
    EXPECT_EQ(speed.switchPos, 1);
    EXPECT_EQ(speed.percent, L"80");
    EXPECT_EQ(*speed.start, (TimeOfDay{22, 30, 0}));
    EXPECT_EQ(movement.switchPos, 0);
    EXPECT_EQ(*movement.end, (TimeOfDay{5, 45, 30}));

    const NightRule speedRule{1, L"75", {21, 0, 0}, {5, 30, 0}};
    const NightRule movementRule{1, L"", {23, 15, 0}, {5, 45, 30}};
    ASSERT_EQ(WriteNightRules(speedRule, movementRule), 1);
    EXPECT_TRUE(terminal.Exchanges().back().extended);
    // 75 stays a plain byte while hour 21 becomes 0x21. The speed value takes eight bytes; the
    // movement value has no percentage and takes seven.
    EXPECT_EQ(terminal.LastSetList(), (Bytes{2, 0, 0, 0xF0, 0x01, 8, 1, 75, 0x21, 0, 0, 0x05, 0x30, 0, 0, 0, 0xF0,
                                             0x02, 7, 1, 0x23, 0x15, 0, 0x05, 0x45, 0x30}));
}

TEST(PageNightExchange, InitialValuesAndMissingCallback)
{
    TestTerminal terminal;
    ConnectInProcess connect(terminal, 6, 23);
    // A set while the page shows its first values: both off, 0 percent, midnight.
    ASSERT_EQ(WriteNightRules(NightRule{}, NightRule{}), 1);
    // 1 count byte + (4 + 1 + 8) for speed + (4 + 1 + 7) for movement = 26.
    EXPECT_EQ(terminal.LastSetList().size(), 26u);
    EXPECT_EQ(terminal.Param(0xF001), Bytes(8, 0));
    EXPECT_EQ(terminal.Param(0xF002), Bytes(7, 0));

    // Without the extended callback the page exchanges nothing.
    Context().exchangeEx = nullptr;
    // The write above is still in the log; without clearing it, the empty list expected below
    // would prove nothing.
    terminal.ClearLog();
    NightAnswer speed;
    NightAnswer movement;
    EXPECT_EQ(ReadNightRules(speed, movement), 0);
    EXPECT_EQ(WriteNightRules(NightRule{}, NightRule{}), 0);
    EXPECT_TRUE(terminal.Exchanges().empty());
}

TEST(PageNightExchange, ShortAndUnknownItemsArePassedOver)
{
    TestTerminal terminal;
    terminal.SetRawAnswer(ParamList({{0xF001, Bytes{1, 50, 0x22}}, {0x0090, Bytes{1, 2, 3}},
                                     {0xF002, Bytes{1, 0x20, 0, 0, 0x04, 0, 0}}}));
    ConnectInProcess connect(terminal, 6, 23);
    NightAnswer speed;
    NightAnswer movement;
    // The three-byte speed item is below its eight bytes and 0x0090 is unknown. Both are skipped
    // by their length, so the movement item after them is still found and the read succeeds.
    ASSERT_EQ(ReadNightRules(speed, movement), 1);
    // The switch is unset rather than 0, which lets the page tell no answer from an answer of off.
    EXPECT_FALSE(speed.switchPos);
    EXPECT_EQ(movement.switchPos, 1);
    EXPECT_EQ(*movement.start, (TimeOfDay{20, 0, 0}));
}
