// Live audio from the simulator's media server into the audio player.
#include "media_session_fixture.h"

#include "libmedialink/live/ir_real_audio.h"
#include "libmedialink/session/media_messages.h"

using namespace media_test;

namespace {
using RealAudioLoopback = MediaSimFixture;
} // namespace

TEST_F(RealAudioLoopback, StreamedAudioReachesThePlayerWithSoundOn)
{
    MEDIALINK_HANDLE handle = nullptr;
    ASSERT_EQ(MEDIALINK_RAOpenRealAudio("dev-ra", 0, 0, 0, 0, &handle), 0);
    MEDIALINK_RASetRAudioMsgCallBack(handle, &m_msgs, &MsgLog::Callback);
    EXPECT_EQ(MEDIALINK_RAPlaySound(handle, 1), 1) << "no player before the start";
    ASSERT_EQ(MEDIALINK_RAStartRealAudio(handle), 0);
    EXPECT_EQ(MEDIALINK_RAPlaySound(handle, 1), 0);
    EXPECT_EQ(MEDIALINK_RASetVolume(handle, 60), 0);
    ASSERT_TRUE(m_msgs.WaitFor(MEDIALINK_MSG_RUNNING));
    auto* session = static_cast<CIRealAudio*>(handle);
    EXPECT_TRUE(Eventually([&] { return session->PlayerFramesAccepted() >= 10; }));
    int rate = -1;
    EXPECT_EQ(MEDIALINK_GetFlowRate(handle, &rate), 0);
    EXPECT_GE(rate, 0);

    ASSERT_EQ(MEDIALINK_RAStopRealAudio(handle), 0);
    EXPECT_FALSE(session->HasPlayer());
    EXPECT_EQ(MEDIALINK_RAPlaySound(handle, 1), 1);
    EXPECT_EQ(MEDIALINK_RACloseRealAudio(handle), 0);
}
