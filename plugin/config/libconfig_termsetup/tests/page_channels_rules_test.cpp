// Channel list value and paging of the audio/video channel page, without windows.
#include "plugin/config/libconfig_termsetup/pages/page_channels_rules.h"

#include <gtest/gtest.h>

#include <vector>

using namespace termsetup;

// Exercises the channel list value on plain byte vectors, in both directions, together with the
// page arithmetic. The value is two count bytes, video then audio, followed by four-byte entries
// of physical number, logical number, type and flag. ApplyChannelList spreads such an answer over
// two ChannelKind objects, and BuildChannelList joins two of them into the value to send. The
// cases share no state, so entries preset in a test show what an answer leaves untouched.
TEST(PageChannelsRules, AnswerSortsEntriesByTypeAndKeepsEightOfAKind)
{
    ChannelKind video;
    ChannelKind audio;
    video.entries[2] = {9, 9, 0, 9}; // beyond what the answer fills: kept
    // Two video, then an audio entry of type 2, then ten more video entries.
    std::vector<uint8_t> value = {12, 1, 1, 11, 0, 1, 2, 12, 0, 0, 1, 31, 2, 1};
    // Round i follows two earlier video entries and so lands at index 2 + i with logical number 13
    // + i; index 7, the last one held, gets 18.
    for (int i = 0; i < 10; ++i)
        value.insert(value.end(), {static_cast<uint8_t>(3 + i), static_cast<uint8_t>(13 + i), 0, 0});
    ASSERT_TRUE(ApplyChannelList(value, video, audio));
    // The count is the announced 12, not the eight entries stored, so it can exceed what entries
    // holds.
    EXPECT_EQ(video.answerCount, 12);
    EXPECT_EQ(audio.answerCount, 1);
    EXPECT_EQ(video.entries[0].logical, 11);
    EXPECT_EQ(video.entries[0].flag, 1);
    EXPECT_EQ(video.entries[1].logical, 12);
    EXPECT_EQ(video.entries[7].logical, 18); // the 8th video entry; the other four dropped
    EXPECT_EQ(audio.entries[0].logical, 31);
    EXPECT_EQ(audio.entries[0].type, 2);
}

TEST(PageChannelsRules, AnswerReadsOnlyWholeEntriesThatArrived)
{
    ChannelKind video;
    ChannelKind audio;
    video.entries[1] = {7, 7, 0, 7};
    // Announces three video entries but carries one and a half.
    const std::vector<uint8_t> value = {3, 0, 1, 21, 0, 1, 2, 22};
    // Three entries would need 2 + 3 * 4 = 14 bytes and eight arrive. Bytes 2 to 5 form the first
    // entry; bytes 6 and 7 are half of the second, so it keeps its preset 7 although the call
    // succeeds.
    ASSERT_TRUE(ApplyChannelList(value, video, audio));
    EXPECT_EQ(video.entries[0].logical, 21);
    EXPECT_EQ(video.entries[1].logical, 7);
    // One byte cannot hold both counts, so the value is refused outright.
    const std::vector<uint8_t> oneByte = {3};
    EXPECT_FALSE(ApplyChannelList(oneByte, video, audio));
}

TEST(PageChannelsRules, SetValueRenumbersPhysicalChannels)
{
    ChannelKind video;
    ChannelKind audio;
    EXPECT_EQ(BuildChannelList(video, 0, audio, 0), (std::vector<uint8_t>{0, 0}));
    video.entries[0] = {5, 0xFF, 0, 1};
    video.entries[1] = {6, 2, 0, 0};
    audio.entries[0] = {7, 3, 2, 1};
    // Numbering restarts at 1 for each kind: physical 5 and 6 become 1 and 2, and audio 7 becomes
    // 1. The audio type is normalised as well, so a stored 2 goes out as 1.
    EXPECT_EQ(BuildChannelList(video, 2, audio, 1),
              (std::vector<uint8_t>{2, 1, 1, 0xFF, 0, 1, 2, 2, 0, 0, 1, 3, 1, 1}));
}

TEST(PageChannelsRules, LogicalNumberText)
{
    EXPECT_EQ(LogicalFromText(L"-1"), 0xFF);
    EXPECT_EQ(LogicalFromText(L"ab"), 0);
    EXPECT_EQ(LogicalFromText(L"12"), 12);
    EXPECT_EQ(LogicalFromText(L""), 0);
}

TEST(PageChannelsRules, PagesOfACount)
{
    struct Case {
        int count, page, pages;
    };
    // Four rows make a page and the page index starts at 0: five channels need two pages and give
    // index 1, while no channels give index 0 with zero pages.
    for (const Case c : {Case{0, 0, 0}, Case{3, 0, 1}, Case{4, 0, 1}, Case{5, 1, 2}, Case{8, 1, 2}}) {
        EXPECT_EQ(ChannelKind::PageForCount(c.count), c.page) << c.count;
        EXPECT_EQ(ChannelKind::PageCount(c.count), c.pages) << c.count;
    }
    // The cases fit an index of page * 4 + row tested against the count: 5 is below 6, 6 is not,
    // and 3 is not below 3.
    EXPECT_TRUE(ChannelKind::RowEnabled(1, 1, 6));
    EXPECT_FALSE(ChannelKind::RowEnabled(1, 2, 6));
    EXPECT_FALSE(ChannelKind::RowEnabled(0, 3, 3));
}
