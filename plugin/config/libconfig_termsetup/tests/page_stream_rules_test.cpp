// Stream record fields, checks and the per-channel table, without windows.
#include "plugin/config/libconfig_termsetup/pages/page_stream_rules.h"

#include <gtest/gtest.h>

#include <vector>

using namespace termsetup;

namespace {

// A live stream in custom mode 110, D1, key frame 300, 25 fps, 2048 kbit/s;
// stored: variable bit rate, 720P, key frame 50, 15 fps, 512 kbit/s; overlays 0, 1, 7.
const std::vector<uint8_t> kStreamValue = {110, 1, 0x01, 0x2C, 25, 0x00, 0x00, 0x08, 0x00,
                                           1,   5, 0x00, 0x32, 15, 0x00, 0x00, 0x02, 0x00, 0x83};

// Follows a stream record from its 19 bytes to the texts and list positions of the page and back,
// and does the same for the table of channels that each carry such a record. Decoding yields
// nothing for a value of the wrong length; loading and storing convert between record and view,
// and validation looks at the view before it is stored. For channels, an answer is applied to the
// table, the operator's rows are taken into it, and the set value is built from it. Refused input
// must leave the table as it was.
StreamRecord DecodeStreamValueForTest(const std::vector<uint8_t>& value)
{
    const auto record = DecodeStreamRecord(value);
    // A value that does not decode gives the all-zero record, so callers need not check but would
    // notice it in their comparisons.
    return record ? *record : StreamRecord{};
}

} // namespace

TEST(PageStreamRules, RecordLoadsIntoFieldsAndStoresBackToTheSameBytes)
{
    const auto record = DecodeStreamRecord(kStreamValue);
    ASSERT_TRUE(record);
    const StreamView view = LoadStreamRecord(*record);
    // Mode byte 110 shows as position 3 with the number as text, while the stored mode 1 is a
    // plain position with an empty text.
    EXPECT_EQ(view.live.modePos, 3);
    EXPECT_EQ(view.live.customMode, L"110");
    EXPECT_EQ(view.live.resolutionPos, 1);
    EXPECT_EQ(view.live.keyFrame, L"300");
    // Frame rate positions start at 0 for 1 fps, so 25 fps is 24.
    EXPECT_EQ(view.live.frameRatePos, 24);
    EXPECT_EQ(view.live.bitRate, L"2048");
    EXPECT_EQ(view.stored.modePos, 1);
    EXPECT_EQ(view.stored.customMode, L"");
    EXPECT_EQ(view.stored.resolutionPos, 5);
    EXPECT_EQ(view.overlay, 0x83);
    EXPECT_FALSE(ValidateStream(view));
    // Nothing may be lost in the view: a read followed by an unedited store has to give the same
    // 19 bytes.
    EXPECT_EQ(EncodeStreamRecord(StoreStreamRecord(view)), kStreamValue);
}

TEST(PageStreamRules, ShortStreamValueIsRefused)
{
    // 18 of the 19 bytes.
    const std::vector<uint8_t> shortValue(kStreamValue.begin(), kStreamValue.end() - 1);
    EXPECT_FALSE(DecodeStreamRecord(shortValue));
    EXPECT_FALSE(DecodeStreamRecord({}));
}

TEST(PageStreamRules, ValidationOrderAndFocus)
{
    const StreamView good = LoadStreamRecord(*DecodeStreamRecord(kStreamValue));
    struct Case {
        const char* what;
        void (*edit)(StreamView&);
        StreamFocus focus;
    };
    // The cases fix the order: list selections, then both key frames, then the custom modes. The
    // zero record also has key frames of 0, yet it gives no focus because its missing selection is
    // found first. In the last case the live custom mode is bad too, but the stored key frame
    // wins.
    const Case cases[] = {
        {"the all-zero record has no frame rate", [](StreamView& v) { v = LoadStreamRecord(StreamRecord{}); },
         StreamFocus::None},
        {"resolution code 9 leaves no selection", [](StreamView& v) { v.stored.resolutionPos = -1; },
         StreamFocus::None},
        {"live key frame 0", [](StreamView& v) { v.live.keyFrame = L"0"; }, StreamFocus::LiveKeyFrame},
        {"live key frame empty", [](StreamView& v) { v.live.keyFrame = L""; }, StreamFocus::LiveKeyFrame},
        {"stored key frame 1001", [](StreamView& v) { v.stored.keyFrame = L"1001"; },
         StreamFocus::StoredKeyFrame},
        {"live custom 99", [](StreamView& v) { v.live.customMode = L"99"; }, StreamFocus::LiveCustomMode},
        {"stored custom 128", [](StreamView& v) { v.stored.modePos = 3; v.stored.customMode = L"128"; },
         StreamFocus::StoredCustomMode},
        {"key frame before custom mode", [](StreamView& v) { v.live.customMode = L"1"; v.stored.keyFrame = L"x"; },
         StreamFocus::StoredKeyFrame},
    };
    for (const Case& c : cases) {
        // Starts from the valid view again, so one case's edit cannot cause the refusal of the
        // next.
        StreamView view = good;
        c.edit(view);
        const auto refusal = ValidateStream(view);
        ASSERT_TRUE(refusal) << c.what;
        // Every refusal here shares one text; just the focus tells them apart.
        EXPECT_EQ(refusal->textId, 18124) << c.what;
        EXPECT_EQ(refusal->focus, c.focus) << c.what;
    }
    // The accepted ends of the ranges: key frames 1 and 1000, and custom mode 127, where 128 was
    // refused above.
    StreamView edge = good;
    edge.live.keyFrame = L"1000";
    edge.stored.keyFrame = L"1";
    edge.live.customMode = L"127";
    EXPECT_FALSE(ValidateStream(edge));
}

TEST(PageStreamRules, PerChannelAnswerFillsAtMostEightEntries)
{
    // Ten entries announced and carried: the eight the table holds are filled,
    // the rest ignored.
    std::vector<uint8_t> value = {10};
    // Record bytes differ by entry and position, so a shifted copy would show. Entry 8 runs from
    // 0x80 to 0x80 + 18 = 0x92.
    for (int i = 0; i < 10; ++i) {
        value.push_back(static_cast<uint8_t>(i + 1));
        for (int b = 0; b < 19; ++b)
            value.push_back(static_cast<uint8_t>(0x10 * (i + 1) + b));
    }
    StreamChannelTable table;
    ASSERT_TRUE(ApplyStreamChannels(value, table));
    EXPECT_EQ(table.count, 8);
    EXPECT_EQ(table.entries[7].logical, 8);
    EXPECT_EQ(table.entries[7].record.liveMode, 0x80);
    EXPECT_EQ(table.entries[7].record.overlay, 0x80 + 18);
    // The set writes back the eight it holds.
    const std::vector<uint8_t> built = BuildStreamChannels(table);
    // 1 + 8 * 20 bytes, and the count byte says 8, not the 10 that was announced.
    ASSERT_EQ(built.size(), 161u);
    EXPECT_EQ(built[0], 8);
    EXPECT_EQ(std::vector<uint8_t>(built.begin() + 1, built.end()),
              std::vector<uint8_t>(value.begin() + 1, value.begin() + 161));
}

TEST(PageStreamRules, PerChannelValueShorterThanItsEntriesIsRefused)
{
    StreamChannelTable table;
    // Marks from an earlier answer, there to show whether a refused value wrote anything.
    table.count = 5;
    table.entries[0].logical = 9;
    std::vector<uint8_t> value = {2};
    // 40 bytes where a count of 2 needs 41. The first entry is whole, but it must not be copied
    // either.
    value.resize(1 + 20 + 19, 0x11); // the second entry lacks its last byte
    EXPECT_FALSE(ApplyStreamChannels(value, table));
    EXPECT_FALSE(ApplyStreamChannels({}, table));
    EXPECT_EQ(table.count, 5);
    EXPECT_EQ(table.entries[0].logical, 9);

    // Three entries over an earlier table: the rest keep their bytes.
    value.assign(1 + 3 * 20, 0x22);
    // The fill left 0x22 here, which would announce 34 entries.
    value[0] = 3;
    ASSERT_TRUE(ApplyStreamChannels(value, table));
    EXPECT_EQ(table.count, 3);
    EXPECT_EQ(table.entries[2].logical, 0x22);
}

TEST(PageStreamRules, ThresholdFromValue)
{
    // The length picks the reading: one or two bytes are a big-endian number, 0x0063 being 99, and
    // three bytes are text. Text that is no number gives 0.
    const std::vector<uint8_t> one = {0x14};
    const std::vector<uint8_t> two = {0x00, 0x63};
    const std::vector<uint8_t> text = {'4', '2', 0};
    const std::vector<uint8_t> letters = {'a', 'b', 'c'};
    EXPECT_EQ(ThresholdFromValue(one), 20);
    EXPECT_EQ(ThresholdFromValue(two), 99);
    EXPECT_EQ(ThresholdFromValue(text), 42);
    EXPECT_EQ(ThresholdFromValue(letters), 0);
}

TEST(PageStreamRules, OperatorsRowsGoIntoTheTableBeforeASet)
{
    StreamChannelTable table;
    const auto record = DecodeStreamValueForTest(kStreamValue);
    for (int k = 0; k < 3; ++k) {
        table.entries[static_cast<size_t>(k)].logical = static_cast<uint8_t>(k + 1);
        table.entries[static_cast<size_t>(k)].record = record;
    }
    table.count = 3;
    table.entries[5].logical = 44; // from an earlier answer, beyond the rows kept

    // Fewer rows, a channel number changed: the set list carries both.
    std::array<std::wstring, kStreamChannels> logical = {L"9", L"2", L"33", L"", L"", L"", L"", L""};
    ASSERT_FALSE(TakeStreamChannelRows(table, 2, logical));
    EXPECT_EQ(table.count, 2);
    EXPECT_EQ(table.entries[0].logical, 9);
    EXPECT_EQ(table.entries[2].logical, 3) << "a row beyond the count keeps its entry";
    const std::vector<uint8_t> built = BuildStreamChannels(table);
    ASSERT_EQ(built.size(), 41u);
    EXPECT_EQ(built[0], 2);
    EXPECT_EQ(built[1], 9);
    // The second entry starts after the count byte and one 20-byte entry, at 1 + 20 = 21.
    EXPECT_EQ(built[21], 2);

    // Refusals name the first failing row and change nothing.
    struct Case {
        int count;
        std::array<std::wstring, kStreamChannels> logical;
        int row;
        StreamRowFault fault;
    };
    // Row 2 still holds a record from the set-up although the count is now 2, so the last case
    // gets past it and fails at row 3, whose record is all zero.
    const Case cases[] = {
        {3, {L"9", L"256", L"5"}, 1, StreamRowFault::LogicalChannel}, // does not fit a byte
        {3, {L"9", L"2", L"0"}, 2, StreamRowFault::LogicalChannel},
        {3, {L"", L"2", L"5"}, 0, StreamRowFault::LogicalChannel},
        {4, {L"9", L"2", L"5", L"6"}, 3, StreamRowFault::Record}, // enabled, never set up
    };
    for (const Case& c : cases) {
        // Taken before the call, since a refusal is found row by row and the rows already passed
        // must not have been written.
        StreamChannelTable before = table;
        const auto refusal = TakeStreamChannelRows(table, c.count, c.logical);
        ASSERT_TRUE(refusal) << c.count << " " << c.row;
        EXPECT_EQ(refusal->row, c.row);
        EXPECT_EQ(refusal->fault, c.fault);
        EXPECT_EQ(table.count, before.count);
        EXPECT_EQ(table.entries[0].logical, before.entries[0].logical);
    }
}
