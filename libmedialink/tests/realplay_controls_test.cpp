// Device controls on the live-video connection: the audio request once per
// connection and the PTZ queue.
#include "libmedialink/live/ir_transmit.h"
#include "libmedialink/session/media_work_pool.h"
#include "libmedialink/session/session_handle.h"
#include "libmedialink/tests/realplay_fixture.h"
#include "platform/tick_clock.h"

#include <thread>

using namespace realplay_test;

// Checks what device controls a live-video session sends over its RTSP connection, by reading the
// parameters the simulator recorded. One test lets the first connection drop and looks for a
// single OpenAudio request on each of the two connections. The other fills the PTZ queue while the
// session gets no turns, then lets it drain and compares the commands sent.
class RealPlayControls : public RealPlayFixture {};

TEST_F(RealPlayControls, OpenAudioSentOncePerConnection)
{
    platform::ScopedManualTicks clock(1000);
    sim::RtspScript closing;
    closing.closeAfter = 1500ms;
    Media().QueueRtspScripts({closing});
    Open("dev1", 0, 1);
    ASSERT_EQ(MEDIALINK_StartRealPlay(m_handle, nullptr, 0), 0);
    ASSERT_TRUE(m_msgs.WaitFor(MEDIALINK_MSG_RUNNING));
    ASSERT_EQ(MEDIALINK_PlaySound(m_handle, 1), 0);
    ASSERT_TRUE(WaitRtsp(0, [](const sim::MediaConnRecord& r) { return CountParameter(r, "OpenAudio") > 0; }));

    // The simulator closes the first connection; 5 s later the session asks again and reconnects.
    ASSERT_TRUE(m_msgs.WaitFor(MEDIALINK_MSG_DISCONNECT));
    const sim::MediaConnRecord first = RtspConnections().at(0);
    EXPECT_EQ(CountParameter(first, "OpenAudio"), 1);
    for (const auto& parameter : first.parameters) {
        if (parameter.first == "OpenAudio") {
            EXPECT_EQ(parameter.second, "1");
        }
    }
    // The tick clock has stood still since the start, so the reconnect wait passes in this one
    // step; the second running message then marks the new connection.
    clock.Advance(5000);
    ASSERT_TRUE(m_msgs.WaitFor(MEDIALINK_MSG_RUNNING, 2));
    ASSERT_TRUE(WaitRtsp(1, [](const sim::MediaConnRecord& r) { return CountParameter(r, "OpenAudio") > 0; }));
    // The wait above ends at the first request, so a repeated one needs this time to show up.
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(CountParameter(RtspConnections().at(1), "OpenAudio"), 1);
}

TEST_F(RealPlayControls, SixPtzCommandsInOneTurnLeaveTheLastFive)
{
    Open("dev1", 0, 1);
    ASSERT_EQ(MEDIALINK_PtzCtrl(m_handle, 1, 2, 3), 1) << "not connected";
    ASSERT_EQ(MEDIALINK_StartRealPlay(m_handle, nullptr, 0), 0);
    ASSERT_TRUE(m_msgs.WaitFor(MEDIALINK_MSG_RUNNING));
    auto* session = SessionOf<CIRPTransmit>(m_handle);
    ASSERT_NE(session, nullptr);

    // Hold the session's turns while the commands are queued.
    ASSERT_EQ(WORKPOOL_DelTPThread(session), 0);
    // Six commands meet a queue that holds five: command 1 is pushed out by command 6, yet all six
    // calls return 0. A session that still had its turns could send some in between and spoil the
    // count.
    for (int i = 1; i <= 6; ++i)
        ASSERT_EQ(MEDIALINK_PtzCtrl(m_handle, i, i * 10, -i), 0);
    EXPECT_EQ(session->PtzQueued(), 5u);
    ASSERT_EQ(WORKPOOL_AddTPThread(MediaWorkPool(), session), 0);

    // Waits for the five expected commands, then a little longer, so that a wrongly kept sixth
    // would appear in the list.
    ASSERT_TRUE(WaitRtsp(0, [](const sim::MediaConnRecord& r) { return CountParameter(r, "PtzCtrl") >= 5; }));
    std::this_thread::sleep_for(200ms);
    std::vector<std::string> sent;
    const sim::MediaConnRecord record = RtspConnections().at(0);
    for (const auto& parameter : record.parameters)
        if (parameter.first == "PtzCtrl")
            sent.push_back(parameter.second);
    EXPECT_EQ(sent, (std::vector<std::string>{"2,20,-2", "3,30,-3", "4,40,-4", "5,50,-5", "6,60,-6"}));
    EXPECT_EQ(session->PtzQueued(), 0u);
}
