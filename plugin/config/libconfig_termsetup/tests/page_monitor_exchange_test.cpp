// The monitoring and image page's exchange with the test terminal both ways,
// and its refusals with their English texts.
#include "plugin/config/libconfig_termsetup/exchange/page_exchange.h"
#include "plugin/config/libconfig_termsetup/pages/page_monitor_rules.h"
#include "plugin/config/libconfig_termsetup/tests/page_test_support.h"

#include <gtest/gtest.h>

using namespace termsetup;
using namespace termsetup_test;

namespace {

// Runs the monitoring page's values through the whole exchange with the in-process terminal of the
// base fixture. Read asks for MonitorQueryIds and has ApplyMonitorItem put each answered item into
// MonitorValues. The way back passes BuildMonitorSetList to WriteParams as a callback, and the
// tests decode the list that the terminal received. The last test needs no exchange and turns
// faults from ValidateMonitor into their texts.
class PageMonitorExchange : public PageExchangeTest {
protected:
    int Read(MonitorValues& values) { return ReadPageValues(MonitorQueryIds(), values, ApplyMonitorItem); }
};

} // namespace

TEST_F(PageMonitorExchange, ReadsTheTerminalsValuesAndWritesEditsBack)
{
    // A fresh MonitorValues carries strategy 0, so the 1 read below can only come from the answer.
    terminal.SetParam(0x0045, U32(1));
    MonitorValues values;
    ASSERT_EQ(Read(values), 1);
    // One count byte and ten four-byte ids make 1 + 10 * 4 = 41 bytes.
    EXPECT_EQ(terminal.Exchanges()[0].request.size(), 41u);
    EXPECT_EQ(values.strategy, 1u);
    EXPECT_EQ(values.texts[kMonCallLimit], L"300");
    EXPECT_EQ(values.texts[kMonMonthLimit], L"3600");
    EXPECT_EQ(values.texts[kMonMonitorNumber], L"13800138005");
    EXPECT_EQ(values.texts[kMonPrivilegedSms], L"13800138006");
    // The index starts at 0 and the terminal's quality at 1, so index 4 stands for a quality of 5.
    EXPECT_EQ(values.qualityIndex, 4);
    EXPECT_EQ(values.texts[kMonBrightness], L"128");
    EXPECT_EQ(values.texts[kMonChroma], L"64");
    // The related numbers are not asked for.
    EXPECT_EQ(values.texts[kMonPlatformPhone], L"");

    // The largest value of the four-byte parameter, 2^32 - 1; it must come out as 0xFFFFFFFF
    // without passing through a signed type.
    values.texts[kMonCallLimit] = L"4294967295";
    values.texts[kMonContrast] = L"100";
    values.texts[kMonSmsAlarmNumber] = L"10086";
    // Goes out as quality 1, the index plus one.
    values.qualityIndex = 0;
    ASSERT_FALSE(ValidateMonitor(values));
    int refused = 0;
    ASSERT_EQ(WriteParams([&](TermParamWriter& writer) { BuildMonitorSetList(values, writer, refused); }), 1);
    EXPECT_EQ(refused, 0);
    // The order matters in this comparison: 0x0044 comes last although its id is the lowest.
    // Related numbers left empty do not appear at all.
    const std::vector<Item> expected = {
        {0x0045, U32(1)},   {0x0046, U32(0xFFFFFFFF)}, {0x0047, U32(3600)},
        {0x0048, Text("13800138005")}, {0x0049, Text("13800138006")}, {0x0070, U32(1)},
        {0x0071, U32(128)}, {0x0072, U32(100)},        {0x0073, U32(64)},
        {0x0074, U32(64)},  {0x0044, Text("10086")},
    };
    EXPECT_EQ(DecodeList(terminal.LastSetList()), expected);
    EXPECT_EQ(terminal.Param(0x0044), Text("10086"));
}

TEST_F(PageMonitorExchange, OddStrategyIsWrittenBackAndOddQualityLeftOut)
{
    terminal.SetParam(0x0045, U32(2));
    terminal.SetParam(0x0070, U32(11));
    MonitorValues values;
    ASSERT_EQ(Read(values), 1);
    // 11 has no entry in the quality list, which -1 records. The writer then omits 0x0070, so the
    // terminal's own value is not overwritten by a guess.
    EXPECT_EQ(values.qualityIndex, -1);
    int refused = 0;
    ASSERT_EQ(WriteParams([&](TermParamWriter& writer) { BuildMonitorSetList(values, writer, refused); }), 1);
    const std::vector<Item> items = DecodeList(terminal.LastSetList());
    ASSERT_FALSE(items.empty());
    // The strategy is kept as the raw number, so a 2 survives reading and writing unchanged.
    EXPECT_EQ(items[0], Item(0x0045, U32(2)));
    for (const Item& item : items)
        EXPECT_NE(item.first, 0x0070u);
}

TEST_F(PageMonitorExchange, FailedReadChangesNothing)
{
    MonitorValues values;
    // Preset values that differ from the terminal's show whether a refused read touched anything.
    values.texts[kMonBrightness] = L"7";
    values.qualityIndex = 3;
    terminal.RefuseReads(true);
    EXPECT_EQ(Read(values), 0);
    EXPECT_EQ(values.texts[kMonBrightness], L"7");
    EXPECT_EQ(values.qualityIndex, 3);
}

TEST_F(PageMonitorExchange, RefusalTextsInEnglish)
{
    MonitorValues values;
    // One above the four-byte maximum of 4294967295.
    values.texts[kMonCallLimit] = L"4294967296";
    EXPECT_EQ(MonitorFaultText(*ValidateMonitor(values)), L"Longest time of one call:invalid value");
    // ValidateMonitor reports a single fault, so the previous one is cleared before the next is
    // set.
    values.texts[kMonCallLimit] = L"";
    values.texts[kMonPrivilegedSms] = L"95ab";
    EXPECT_EQ(MonitorFaultText(*ValidateMonitor(values)), L"Privileged SMS number:invalid value");
    values.texts[kMonPrivilegedSms] = L"";
    // Thirteen digits against a limit of twelve: the length gives a reason of its own, apart from
    // the invalid value.
    values.texts[kMonPlatformSms] = L"1234567890123";
    EXPECT_EQ(MonitorFaultText(*ValidateMonitor(values)),
              L"Monitoring platform SMS number:is longer than the terminal takes");
    EXPECT_EQ(MonitorDigitHint(), L"(at most 12 characters long)");
    EXPECT_EQ(MonitorQualityHint(), L"(1 is best)");
}
