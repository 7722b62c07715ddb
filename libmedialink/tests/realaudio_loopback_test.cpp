// Live audio from the simulator's media server into the audio player.
#include "media_session_fixture.h"

#include "libmedialink/live/ir_real_audio.h"
#include "libmedialink/session/media_messages.h"
#include "platform/tick_clock.h"

using namespace media_test;

namespace {
using RealAudioLoopback = MediaSimFixture;
} // namespace

// 50 frames of audio, then the stream rests. The rate counts what arrived in
// whole seconds of the tick clock, in KiB.
TEST_F(RealAudioLoopback, StreamedAudioReachesThePlayerWithSoundOn)
{
    platform::ScopedManualTicks clock(1000);
    sim::MediaConnScript script;
    script.streamFrames = 50;
    Media().SetDefaultConnScript(script);
    MEDIALINK_HANDLE handle = nullptr;
    ASSERT_EQ(MEDIALINK_RAOpenRealAudio("dev-ra", 0, 0, 0, 0, &handle), 0);
    MEDIALINK_RASetRAudioMsgCallBack(handle, &m_msgs, &MsgLog::Callback);
    EXPECT_EQ(MEDIALINK_RAPlaySound(handle, 1), 1) << "no player before the start";
    ASSERT_EQ(MEDIALINK_RAStartRealAudio(handle), 0);
    EXPECT_EQ(MEDIALINK_RAPlaySound(handle, 1), 0);
    EXPECT_EQ(MEDIALINK_RASetVolume(handle, 60), 0);
    ASSERT_TRUE(m_msgs.WaitFor(MEDIALINK_MSG_RUNNING));
    auto* session = static_cast<CIRealAudio*>(handle);
    ASSERT_TRUE(Eventually([&] { return session->PlayerFramesAccepted() == 50; }));

    int rate = -1;
    EXPECT_EQ(MEDIALINK_GetFlowRate(handle, &rate), 0);
    EXPECT_EQ(rate, 0) << "no second passed on the tick clock";
    ASSERT_TRUE(Media().WaitFor([](const auto& records) { return !records.empty() && records[0].audioPacketsSent == 50; }));
    const int64_t sent = Media().Connections().at(0).streamBytes;
    ASSERT_GT(sent, 50 * 24);
    clock.Advance(2500);
    ASSERT_TRUE(Eventually([&] { return MEDIALINK_GetFlowRate(handle, &rate) == 0 && rate > 0; }));
    // All of it over 2 whole seconds; the bytes that came with the connection
    // reply are not counted, and a slow reader may find a few frames with it.
    const int64_t uncountedAtMost = 2048;
    EXPECT_LE(rate, sent / 2 / 1024);
    EXPECT_GE(rate, (sent - uncountedAtMost) / 2 / 1024);

    ASSERT_EQ(MEDIALINK_RAStopRealAudio(handle), 0);
    EXPECT_FALSE(session->HasPlayer());
    EXPECT_EQ(MEDIALINK_RAPlaySound(handle, 1), 1);
    EXPECT_EQ(MEDIALINK_RACloseRealAudio(handle), 0);
}
