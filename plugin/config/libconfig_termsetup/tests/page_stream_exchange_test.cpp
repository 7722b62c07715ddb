// The stream pages' reads and writes against the test terminal.
#include "plugin/config/libconfig_termsetup/pages/page_stream_rules.h"
#include "plugin/config/libconfig_termsetup/tests/test_terminal.h"

#include <gtest/gtest.h>

using namespace termsetup;
using namespace termsetup_test;

namespace {

// Runs the stream reads and writes through a complete exchange and compares the request and set
// list bytes the terminal received. Each test gives the terminal its parameter values, connects,
// reads into a record or channel table, and may edit and write it back. The answer below is 19
// bytes: nine for the live stream, nine for the stored one and a closing overlay byte. A read can
// succeed as an exchange and still leave the target as it was, so result and contents are checked
// separately.
const Bytes kStreamAnswer = {0, 1, 0x00, 0x32, 25, 0, 0, 0x04, 0x00, 1, 6, 0x00, 0x19, 15, 0, 0, 0x02, 0x00, 0x7F};

Bytes StreamEntryBytes(uint8_t logical, uint8_t fill)
{
    // One logical channel byte and a 19-byte record; with a single fill value the overlay, the
    // last byte, equals the fill.
    Bytes entry(20, fill);
    entry[0] = logical;
    return entry;
}

} // namespace

TEST(PageStreamExchange, StreamRecordReadAndWritten)
{
    TestTerminal terminal;
    terminal.SetParam(0x0075, kStreamAnswer);
    ConnectInProcess connect(terminal, 6, 23);
    StreamRecord record{};
    ASSERT_EQ(ReadStreamRecord(record), 1);
    EXPECT_EQ(terminal.Exchanges().back().request, (Bytes{1, 0, 0, 0, 0x75}));
    EXPECT_EQ(EncodeStreamRecord(record), kStreamAnswer);

    StreamView view = LoadStreamRecord(record);
    view.live.keyFrame = L"1000";
    // Position 3 is the custom mode, so the text 120 goes out as the mode byte itself.
    view.stored.modePos = 3;
    view.stored.customMode = L"120";
    ASSERT_FALSE(ValidateStream(view));
    ASSERT_EQ(WriteStreamRecord(StoreStreamRecord(view)), 1);
    // Count 1, the id 0x00000075 and the length 19 make a six-byte head, hence the 6 in the
    // offsets below.
    Bytes expected = {1, 0, 0, 0, 0x75, 19};
    expected.insert(expected.end(), kStreamAnswer.begin(), kStreamAnswer.end());
    // Key frame 1000 is 0x03E8, high byte first, at bytes 2 and 3 of the record; the stored mode
    // is byte 9.
    expected[6 + 2] = 0x03;
    expected[6 + 3] = 0xE8;
    expected[6 + 9] = 120;
    EXPECT_EQ(terminal.LastSetList(), expected);
    EXPECT_EQ(terminal.LastSetList().size(), 25u);
}

TEST(PageStreamExchange, ShortStreamValueLeavesTheRecord)
{
    TestTerminal terminal;
    terminal.SetParam(0x0075, Bytes(kStreamAnswer.begin(), kStreamAnswer.begin() + 12));
    ConnectInProcess connect(terminal, 6, 23);
    StreamRecord record{};
    record.liveFrameRate = 7;
    EXPECT_EQ(ReadStreamRecord(record), 1);
    EXPECT_EQ(record.liveFrameRate, 7);
    // The cut answer does carry resolution 1, so the 0 shows that nothing was taken from it in
    // part.
    EXPECT_EQ(record.liveResolution, 0);
}

TEST(PageStreamExchange, PerChannelAnswerOverEightEntries)
{
    TestTerminal terminal;
    Bytes value = {10};
    for (uint8_t i = 1; i <= 10; ++i) {
        const Bytes entry = StreamEntryBytes(i, static_cast<uint8_t>(0x10 + i));
        value.insert(value.end(), entry.begin(), entry.end());
    }
    ASSERT_EQ(value.size(), 201u); // ten whole entries in one item
    terminal.SetParam(0x0077, value);
    terminal.SetParam(0x0079, Bytes{20});
    ConnectInProcess connect(terminal, 6, 23);
    StreamChannelTable table;
    ASSERT_EQ(ReadStreamChannels(table), 1);
    EXPECT_EQ(terminal.Exchanges().back().request, (Bytes{2, 0, 0, 0, 0x77, 0, 0, 0, 0x79}));
    EXPECT_EQ(table.count, 8);
    EXPECT_EQ(table.entries[7].logical, 8);
    // Entry 8 was filled with 0x10 + 8.
    EXPECT_EQ(table.entries[7].record.overlay, 0x18);
    EXPECT_EQ(table.threshold, 20);

    table.threshold = 99;
    ASSERT_EQ(WriteStreamChannels(table), 1);
    const Bytes set = terminal.LastSetList();
    // Count 1, head 5 and value 161 for the channels, then head 5 and value 1 for the threshold:
    // 173 bytes.
    ASSERT_EQ(set.size(), 20u * 8 + 13);
    EXPECT_EQ(Bytes(set.begin(), set.begin() + 7), (Bytes{2, 0, 0, 0, 0x77, 161, 8}));
    EXPECT_EQ(Bytes(set.end() - 6, set.end()), (Bytes{0, 0, 0, 0x79, 1, 0x63}));
}

TEST(PageStreamExchange, PerChannelSetBeforeAnyGet)
{
    TestTerminal terminal;
    ConnectInProcess connect(terminal, 6, 23);
    StreamChannelTable table;
    table.threshold = 15;
    ASSERT_EQ(WriteStreamChannels(table), 1);
    // An untouched table has count 0, so its value shrinks to the single count byte; the threshold
    // goes along all the same.
    EXPECT_EQ(terminal.LastSetList(), (Bytes{2, 0, 0, 0, 0x77, 1, 0, 0, 0, 0, 0x79, 1, 15}));
}

TEST(PageStreamExchange, PerChannelShortValueAndOddThreshold)
{
    TestTerminal terminal;
    Bytes shortValue = {3};
    for (uint8_t i = 1; i <= 2; ++i) {
        const Bytes entry = StreamEntryBytes(i, 0x44);
        shortValue.insert(shortValue.end(), entry.begin(), entry.end());
    }
    terminal.SetParam(0x0077, shortValue); // three announced, two carried
    terminal.SetParam(0x0079, Bytes{0x1E, 0x05, 0x05});
    ConnectInProcess connect(terminal, 6, 23);
    StreamChannelTable table;
    table.count = 1;
    table.entries[0].logical = 7;
    table.threshold = 50;
    ASSERT_EQ(ReadStreamChannels(table), 1);
    // The refused channel value does not stop the threshold item of the same answer from being
    // applied.
    EXPECT_EQ(table.count, 1);
    EXPECT_EQ(table.entries[0].logical, 7);
    EXPECT_EQ(table.threshold, 0); // a 3-byte value reads as text, which is no number

    terminal.RefuseReads(true);
    table.threshold = 50;
    EXPECT_EQ(ReadStreamChannels(table), 0);
    // With the exchange itself refused no item arrives, so 50 stays instead of turning into 0.
    EXPECT_EQ(table.threshold, 50);
}
