// The channel list page's read and write against the test terminal.
#include "plugin/config/libconfig_termsetup/pages/page_channels_rules.h"
#include "plugin/config/libconfig_termsetup/tests/test_terminal.h"

#include <gtest/gtest.h>

using namespace termsetup;
using namespace termsetup_test;

TEST(PageChannelsExchange, ReadsTheListAndWritesEditsBack)
{
    TestTerminal terminal;
    // Three cameras (the second with a pan-tilt head) and one microphone with output.
    terminal.SetParam(0x0076, Bytes{3, 1, 1, 1, 0, 0, 2, 2, 0, 1, 3, 3, 0, 0, 4, 33, 1, 1});
    ConnectInProcess connect(terminal, 6, 23);
    ChannelKind video;
    ChannelKind audio;
    ASSERT_EQ(ReadChannelList(video, audio), 1);
    EXPECT_EQ(terminal.ReadRequests().back(), (std::vector<uint32_t>{0x0076}));
    EXPECT_EQ(terminal.Exchanges().back().request, (Bytes{1, 0, 0, 0, 0x76}));
    EXPECT_EQ(video.answerCount, 3);
    EXPECT_EQ(audio.answerCount, 1);
    EXPECT_EQ(video.entries[1].flag, 1);
    EXPECT_EQ(audio.entries[0].logical, 33);

    video.entries[2].logical = 0xFF; // typed as -1
    video.entries[3] = {0, 9, 0, 1}; // a fourth camera
    ASSERT_EQ(WriteChannelList(video, 4, audio, 1), 1);
    EXPECT_EQ(terminal.LastSetList(), (Bytes{1, 0, 0, 0, 0x76, 22, 4, 1, 1, 1, 0, 0, 2, 2, 0, 1, 3, 0xFF, 0, 0, 4,
                                             9, 0, 1, 1, 33, 1, 1}));
}

TEST(PageChannelsExchange, FailedOrEmptyAnswers)
{
    TestTerminal terminal;
    ConnectInProcess connect(terminal, 6, 23);
    ChannelKind video;
    ChannelKind audio;
    video.answerCount = 2;
    video.entries[0].logical = 5;

    terminal.RefuseReads(true);
    EXPECT_EQ(ReadChannelList(video, audio), 0);
    EXPECT_EQ(video.answerCount, 2);
    terminal.RefuseReads(false);

    // An item of length 0 is passed over: the read succeeds with counts 0.
    terminal.SetRawAnswer(ParamList({{0x0076, Bytes{}}}));
    EXPECT_EQ(ReadChannelList(video, audio), 1);
    EXPECT_EQ(video.answerCount, 0);
    EXPECT_EQ(video.entries[0].logical, 5);
    terminal.ClearRawAnswer();

    ASSERT_EQ(WriteChannelList(video, 0, audio, 0), 1);
    EXPECT_EQ(terminal.LastSetList(), (Bytes{1, 0, 0, 0, 0x76, 2, 0, 0}));
    terminal.RefuseWrites(true);
    EXPECT_EQ(WriteChannelList(video, 0, audio, 0), 0);
}
