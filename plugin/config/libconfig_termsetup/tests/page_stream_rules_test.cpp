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

} // namespace

TEST(PageStreamRules, RecordLoadsIntoFieldsAndStoresBackToTheSameBytes)
{
    const auto record = DecodeStreamRecord(kStreamValue);
    ASSERT_TRUE(record);
    const StreamView view = LoadStreamRecord(*record);
    EXPECT_EQ(view.live.modePos, 3);
    EXPECT_EQ(view.live.customMode, L"110");
    EXPECT_EQ(view.live.resolutionPos, 1);
    EXPECT_EQ(view.live.keyFrame, L"300");
    EXPECT_EQ(view.live.frameRatePos, 24);
    EXPECT_EQ(view.live.bitRate, L"2048");
    EXPECT_EQ(view.stored.modePos, 1);
    EXPECT_EQ(view.stored.customMode, L"");
    EXPECT_EQ(view.stored.resolutionPos, 5);
    EXPECT_EQ(view.overlay, 0x83);
    EXPECT_FALSE(ValidateStream(view));
    EXPECT_EQ(EncodeStreamRecord(StoreStreamRecord(view)), kStreamValue);
}

TEST(PageStreamRules, ShortStreamValueIsRefused)
{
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
        StreamView view = good;
        c.edit(view);
        const auto refusal = ValidateStream(view);
        ASSERT_TRUE(refusal) << c.what;
        EXPECT_EQ(refusal->textId, 18124) << c.what;
        EXPECT_EQ(refusal->focus, c.focus) << c.what;
    }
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
    ASSERT_EQ(built.size(), 161u);
    EXPECT_EQ(built[0], 8);
    EXPECT_EQ(std::vector<uint8_t>(built.begin() + 1, built.end()),
              std::vector<uint8_t>(value.begin() + 1, value.begin() + 161));
}

TEST(PageStreamRules, PerChannelValueShorterThanItsEntriesIsRefused)
{
    StreamChannelTable table;
    table.count = 5;
    table.entries[0].logical = 9;
    std::vector<uint8_t> value = {2};
    value.resize(1 + 20 + 19, 0x11); // the second entry lacks its last byte
    EXPECT_FALSE(ApplyStreamChannels(value, table));
    EXPECT_FALSE(ApplyStreamChannels({}, table));
    EXPECT_EQ(table.count, 5);
    EXPECT_EQ(table.entries[0].logical, 9);

    // Three entries over an earlier table: the rest keep their bytes.
    value.assign(1 + 3 * 20, 0x22);
    value[0] = 3;
    ASSERT_TRUE(ApplyStreamChannels(value, table));
    EXPECT_EQ(table.count, 3);
    EXPECT_EQ(table.entries[2].logical, 0x22);
}

TEST(PageStreamRules, ThresholdFromValue)
{
    const std::vector<uint8_t> one = {0x14};
    const std::vector<uint8_t> two = {0x00, 0x63};
    const std::vector<uint8_t> text = {'4', '2', 0};
    const std::vector<uint8_t> letters = {'a', 'b', 'c'};
    EXPECT_EQ(ThresholdFromValue(one), 20);
    EXPECT_EQ(ThresholdFromValue(two), 99);
    EXPECT_EQ(ThresholdFromValue(text), 42);
    EXPECT_EQ(ThresholdFromValue(letters), 0);
}
