// Live video against malformed and refused RTSP answers: a stalled exchange
// fails after the 15-second reply wait, a refused step fails at once, and
// neither reports the media as running.
#include "libmedialink/tests/realplay_fixture.h"
#include "platform/tick_clock.h"

#include <thread>

using namespace realplay_test;

// Spoils one step of the RTSP exchange at a time and checks how the live-video session fails. An
// answer that cannot be used is skipped, so the session waits until its reply time is over; an
// error status ends the connection without any wait. The tick clock is set by hand, which
// separates the two cases: the first needs it moved, the second does not. Each pass resets the
// simulator and the message log and closes its session.
class RealPlayFaults : public RealPlayFixture {};

TEST_F(RealPlayFaults, UnusableAnswerStallsUntilTheReplyWaitEnds)
{
    using Spoil = sim::RtspScript::Spoil;
    const struct {
        const char* method;
        Spoil spoil;
    } cases[] = {
        {"DESCRIBE", Spoil::NoCSeq},
        {"SETUP", Spoil::ZeroCSeq},
        {"PLAY", Spoil::BadStatusLine},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        platform::ScopedManualTicks clock(1000);
        sim::RtspScript script;
        script.spoilMethod = c.method;
        script.spoil = c.spoil;
        Media().Reset();
        Media().QueueRtspScripts({script});
        m_msgs.Clear();
        Open("dev1", 0, 1);
        ASSERT_EQ(MEDIALINK_StartRealPlay(m_handle, nullptr, 0), 0);
        const std::string method = c.method;
        ASSERT_TRUE(WaitRtsp(0, [&](const sim::MediaConnRecord& r) { return HasMethod(r, method); }));
        // The spoiled answer arrives and is skipped; the exchange goes no further.
        std::this_thread::sleep_for(300ms);
        // The spoiled step is still the last request, so the session did not take the answer as a
        // success and move on.
        EXPECT_EQ(RtspConnections().at(0).requests.back().method, method);
        // The clock goes from 1000 to 15999, one tick short of the 15 seconds, and the next single
        // tick completes them. This pins the limit from both sides.
        clock.Advance(14999);
        std::this_thread::sleep_for(100ms);
        EXPECT_EQ(m_msgs.Count(MEDIALINK_MSG_DISCONNECT), 0) << "not before 15 s";
        clock.Advance(1);
        EXPECT_TRUE(m_msgs.WaitFor(MEDIALINK_MSG_DISCONNECT));
        EXPECT_EQ(m_msgs.Count(MEDIALINK_MSG_RUNNING), 0);
        ASSERT_EQ(MEDIALINK_CloseRealPlay(m_handle), 0);
        m_handle = nullptr;
    }
}

TEST_F(RealPlayFaults, ErrorStatusFailsTheConnectionAndNeverReportsRunning)
{
    for (const char* method : {"SETUP", "PLAY"}) {
        SCOPED_TRACE(method);
        platform::ScopedManualTicks clock(1000);
        sim::RtspScript script;
        script.spoilMethod = method;
        script.spoil = sim::RtspScript::Spoil::ErrorStatus;
        Media().Reset();
        Media().QueueRtspScripts({script});
        m_msgs.Clear();
        Open("dev1", 0, 1);
        ASSERT_EQ(MEDIALINK_StartRealPlay(m_handle, nullptr, 0), 0);
        // The clock is not advanced in this test, so the disconnect must come from the status
        // itself.
        EXPECT_TRUE(m_msgs.WaitFor(MEDIALINK_MSG_DISCONNECT)) << "no time-out needed";
        EXPECT_EQ(m_msgs.Count(MEDIALINK_MSG_RUNNING), 0);
        if (std::string(method) == "SETUP") {
            // SETUP is the third request of the exchange; a fourth would mean the session carried
            // on after the refusal.
            EXPECT_EQ(RtspConnections().at(0).requests.size(), 3u) << "nothing after the refused SETUP";
        }
        ASSERT_EQ(MEDIALINK_CloseRealPlay(m_handle), 0);
        m_handle = nullptr;
    }
}
