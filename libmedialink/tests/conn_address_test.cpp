// The media-server address request against the simulator's directory server.
#include "media_session_fixture.h"

#include "base/media_records.h"
#include "libmedialink/session/media_messages.h"
#include "platform/tick_clock.h"

#include <cstring>
#include <thread>

using namespace media_test;

namespace {

class MediaAddressTest : public MediaSimFixture {
protected:
    void TearDown() override
    {
        if (m_handle != nullptr)
            MEDIALINK_RACloseRealAudio(m_handle);
        MediaSimFixture::TearDown();
    }
    void OpenAndStart(const char* device = "dev-addr", int channel = 2, int stream = 0x1FF)
    {
        ASSERT_EQ(MEDIALINK_RAOpenRealAudio(device, channel, stream, 0, 0, &m_handle), 0);
        MEDIALINK_RASetRAudioMsgCallBack(m_handle, &m_msgs, &MsgLog::Callback);
        ASSERT_EQ(MEDIALINK_RAStartRealAudio(m_handle), 0);
    }
    // Gives the session's turns (every 10 ms) time to see a tick change.
    static void LetTurnsRun() { std::this_thread::sleep_for(100ms); }

    MEDIALINK_HANDLE m_handle = nullptr;
};

} // namespace

TEST_F(MediaAddressTest, FirstRequestAtOnceThenOneEveryTenSecondsWhileUnanswered)
{
    platform::ScopedManualTicks clock(50000);
    Dir().SetSilent(true);
    OpenAndStart("dev-addr", 2, 0x1FF);
    ASSERT_TRUE(Eventually([&] { return AddressRequests() == 1; }));

    const sim::RequestRecord first = AddressRequestRecords().front();
    EXPECT_EQ(first.sequence, 1);
    EXPECT_EQ(first.session, "media-test-session");
    ASSERT_EQ(first.payload.size(), 676u - 48u);
    uint32_t kindWord = 0;
    std::memcpy(&kindWord, first.payload.data(), 4);
    EXPECT_EQ(kindWord, 1u);
    _tagMediaDevReq request{};
    std::memcpy(&request, first.payload.data() + 4, sizeof(request));
    EXPECT_EQ(request.uiRequestKind, 2u) << "live audio";
    EXPECT_STREQ(request.szDevIDNO, "dev-addr");
    EXPECT_EQ(request.uiChannel, 2u);
    EXPECT_EQ(request.iStreamType, -1) << "the low byte, sign-extended";

    clock.Advance(4999);
    LetTurnsRun();
    EXPECT_EQ(m_msgs.Count(MEDIALINK_MSG_NO_ADDRESS), 0);
    clock.Advance(1);
    ASSERT_TRUE(m_msgs.WaitFor(MEDIALINK_MSG_NO_ADDRESS));
    clock.Advance(4999);
    LetTurnsRun();
    EXPECT_EQ(AddressRequests(), 1) << "the next request 5 s after the time-out";
    clock.Advance(1);
    ASSERT_TRUE(Eventually([&] { return AddressRequests() == 2; }));
    EXPECT_EQ(AddressRequestRecords().back().sequence, 2);
}

// One row per refusal: the message, and a new request only after 5 s.
TEST_F(MediaAddressTest, RefusalsBecomeMessagesAndTheRequestIsRepeatedFiveSecondsLater)
{
    struct Row {
        uint8_t result;
        int message;
    };
    const Row rows[] = {{2, MEDIALINK_MSG_ADDR_REFUSED}, {45, MEDIALINK_MSG_ADDR_REFUSED_45}, {7, MEDIALINK_MSG_NO_ADDRESS}};
    platform::ScopedManualTicks clock(1000);
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.result));
        Dir().SetMediaAddressRefusal(row.result);
        Dir().ClearRequests();
        m_msgs.Clear();
        OpenAndStart();
        ASSERT_TRUE(m_msgs.WaitFor(row.message));
        clock.Advance(4999);
        LetTurnsRun();
        EXPECT_EQ(AddressRequests(), 1);
        clock.Advance(1);
        ASSERT_TRUE(Eventually([&] { return AddressRequests() == 2; }));
        ASSERT_TRUE(m_msgs.WaitFor(row.message, 2));
        MEDIALINK_RACloseRealAudio(m_handle);
        m_handle = nullptr;
    }
}

// Answers count only from the server asked and for the request sent last.
TEST_F(MediaAddressTest, ForgedMalformedAndStaleAnswersAreDropped)
{
    platform::ScopedManualTicks clock(1000);
    Dir().ForgeNextReplies(1);
    OpenAndStart();
    ASSERT_TRUE(Eventually([&] { return AddressRequests() == 1; }));
    LetTurnsRun();
    clock.Advance(5000);
    ASSERT_TRUE(m_msgs.WaitFor(MEDIALINK_MSG_NO_ADDRESS)) << "the forged answer was not taken";

    Dir().MalformNextReplies(sim::Malform::WrongType, 1);
    clock.Advance(5000);
    ASSERT_TRUE(Eventually([&] { return AddressRequests() == 2; }));
    LetTurnsRun();
    clock.Advance(5000);
    ASSERT_TRUE(m_msgs.WaitFor(MEDIALINK_MSG_NO_ADDRESS, 2)) << "the wrong type was not taken";

    Dir().MalformNextReplies(sim::Malform::WrongSequence, 1);
    clock.Advance(5000);
    ASSERT_TRUE(Eventually([&] { return AddressRequests() == 3; }));
    LetTurnsRun();
    clock.Advance(5000);
    ASSERT_TRUE(m_msgs.WaitFor(MEDIALINK_MSG_NO_ADDRESS, 3)) << "the answer to another request was not taken";
}

TEST_F(MediaAddressTest, SessionWithAFixedServerNeverAsksTheDirectoryServer)
{
    sim::PlatformSim fixed;
    ASSERT_TRUE(fixed.Start());
    fixed.Directory().SetSilent(true);
    ASSERT_EQ(MEDIALINK_RAOpenRealAudio("dev-fixed", 0, 0, 0, 0, &m_handle), 0);
    ASSERT_EQ(MEDIALINK_RASetRealServer(m_handle, "127.0.0.1", fixed.DirectoryPort(), 0), 0);
    ASSERT_EQ(MEDIALINK_RAStartRealAudio(m_handle), 0);
    ASSERT_TRUE(fixed.Directory().WaitForCommand(3, 1));
    LetTurnsRun();
    EXPECT_EQ(AddressRequests(), 0);
    MEDIALINK_RACloseRealAudio(m_handle);
    m_handle = nullptr;
}
