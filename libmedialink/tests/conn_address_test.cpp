// The media-server address request against the simulator's directory server.
#include "conn_probe.h"
#include "media_session_fixture.h"
#include "tick_steps.h"

#include "base/media_records.h"
#include "libmedialink/conn/req_svr_addr.h"
#include "libmedialink/media_global.h"
#include "libmedialink/session/media_messages.h"
#include "platform/tick_clock.h"

#include <atomic>
#include <cstring>
#include <memory>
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
    MEDIALINK_HANDLE m_handle = nullptr;
};

} // namespace

TEST_F(MediaAddressTest, FirstRequestAtOnceThenOneEveryTenSecondsWhileUnanswered)
{
    platform::ScopedManualTicks clock(50000);
    Dir().SetSilent(true);
    OpenAndStart("dev-addr", 2, 0x1FF);
    ASSERT_TRUE(Eventually([&] { return AddressRequests() == 1; })) << "the first turn asks at once";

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

    // The request went out at 50000: -1 not before 55000.
    clock.Advance(4999);
    const auto timedOut = AdvanceUntil(clock, 1, [&] { return m_msgs.Count(MEDIALINK_MSG_NO_ADDRESS) >= 1; });
    ASSERT_TRUE(timedOut);
    EXPECT_GE(*timedOut, 1u) << "-1 came before 5000 ms";
    EXPECT_EQ(AddressRequests(), 1);

    // The next request 5 s after the time-out: one every 10 s.
    const uint32_t sinceFirst = 4999 + *timedOut;
    const auto repeated = AdvanceUntil(clock, 100, [&] { return AddressRequests() == 2; });
    ASSERT_TRUE(repeated);
    EXPECT_GE(sinceFirst + *repeated, 10000u);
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
        // The clock stands still until the refusal is in: its restart is not
        // earlier than the request.
        ASSERT_TRUE(m_msgs.WaitFor(row.message));
        EXPECT_EQ(AddressRequests(), 1);
        const auto repeated = AdvanceUntil(clock, 250, [&] { return AddressRequests() == 2; });
        ASSERT_TRUE(repeated);
        EXPECT_GE(*repeated, 5000u) << "asked again before 5 s";
        ASSERT_TRUE(m_msgs.WaitFor(row.message, 2));
        MEDIALINK_RACloseRealAudio(m_handle);
        m_handle = nullptr;
    }
}

// Answers count only from the server asked and for the request sent last: a
// taken answer would end the waiting, and no -1 would come.
TEST_F(MediaAddressTest, ForgedMalformedAndStaleAnswersAreDropped)
{
    platform::ScopedManualTicks clock(1000);
    Dir().ForgeNextReplies(1);
    OpenAndStart();
    ASSERT_TRUE(Eventually([&] { return AddressRequests() == 1; }));
    ASSERT_TRUE(AdvanceUntil(clock, 500, [&] { return m_msgs.Count(MEDIALINK_MSG_NO_ADDRESS) >= 1; }))
        << "the forged answer was taken";

    Dir().MalformNextReplies(sim::Malform::WrongType, 1);
    ASSERT_TRUE(AdvanceUntil(clock, 500, [&] { return AddressRequests() == 2; }));
    ASSERT_TRUE(AdvanceUntil(clock, 500, [&] { return m_msgs.Count(MEDIALINK_MSG_NO_ADDRESS) >= 2; }))
        << "the wrong type was taken";

    Dir().MalformNextReplies(sim::Malform::WrongSequence, 1);
    ASSERT_TRUE(AdvanceUntil(clock, 500, [&] { return AddressRequests() == 3; }));
    ASSERT_TRUE(AdvanceUntil(clock, 500, [&] { return m_msgs.Count(MEDIALINK_MSG_NO_ADDRESS) >= 3; }))
        << "the answer to another request was taken";
}

namespace {

// A tick clock that notes when one chosen thread reads it.
std::atomic<uint32_t> g_watchTicks{1000};
std::atomic<std::thread::id> g_watchThread{};
std::atomic<bool> g_watchRead{false};

uint32_t WatchTicks()
{
    if (std::this_thread::get_id() == g_watchThread.load())
        g_watchRead = true;
    return g_watchTicks.load();
}

struct TickDuringAnswer {
    TickDuringAnswer()
    {
        g_watchTicks = 1000;
        g_watchThread = std::thread::id();
        g_watchRead = false;
        platform::SetTickSource(&WatchTicks);
    }
    ~TickDuringAnswer()
    {
        if (checker.joinable())
            checker.join();
        platform::SetTickSource(nullptr);
    }

    CReqSvrAddr* request = nullptr;
    std::thread checker;
    MsgLog messages;
    std::atomic<bool> started{false};
    std::atomic<bool> handled{false}; // the handling below ran to its end

    // The refusal is being handled (on the pool's thread, under the owner
    // lock): 5 s pass and the session's turn checks the time-out meanwhile.
    static void OnMsg(int message, void* user)
    {
        auto* self = static_cast<TickDuringAnswer*>(user);
        self->messages.Add(message);
        if (message != MEDIALINK_MSG_ADDR_REFUSED || self->started)
            return;
        self->started = true;
        g_watchTicks += CReqSvrAddr::kWaitMs;
        self->checker = std::thread([self] {
            g_watchThread = std::this_thread::get_id();
            self->request->Tick();
        });
        // A check made outside the lock reads the clock now; one made under it
        // waits for this handling to end (then this wait runs out).
        Eventually([] { return g_watchRead.load(); }, std::chrono::milliseconds(500));
        self->request->Reset(); // the session's restart
        self->handled = true;
    }
};

} // namespace

// An answer and the time-out never both act on one request: a time-out check
// that comes while a refusal is handled finds the request no longer waiting.
TEST_F(MediaAddressTest, ATimeOutCheckDuringAnAnswerFindsTheRequestAnswered)
{
    Dir().SetMediaAddressRefusal(2);
    TickDuringAnswer probe;
    conn_probe::ProbeSession session;
    session.SetMsgCallBack(&probe, &TickDuringAnswer::OnMsg);
    auto request = std::make_unique<CReqSvrAddr>();
    ASSERT_TRUE(request->Open());
    request->SetOwner(&session);
    probe.request = request.get();
    request->SendGetMSvrReq();
    // The checker thread is made inside the handling: wait for its end
    // before joining it.
    ASSERT_TRUE(Eventually([&] { return probe.messages.Count(MEDIALINK_MSG_ADDR_REFUSED) == 1 && probe.handled; }));
    probe.checker.join();
    EXPECT_EQ(probe.messages.All(), std::vector<int>{MEDIALINK_MSG_ADDR_REFUSED}) << "the time-out acted as well";
    EXPECT_EQ(AddressRequests(), 1);
    request->SetOwner(nullptr);
    CGlobal::Instance().AddRelease(std::move(request));
}

TEST_F(MediaAddressTest, SessionWithAFixedServerNeverAsksTheDirectoryServer)
{
    platform::ScopedManualTicks clock(1000);
    sim::PlatformSim fixed;
    ASSERT_TRUE(fixed.Start());
    fixed.Directory().SetSilent(true);
    ASSERT_EQ(MEDIALINK_RAOpenRealAudio("dev-fixed", 0, 0, 0, 0, &m_handle), 0);
    ASSERT_EQ(MEDIALINK_RASetRealServer(m_handle, "127.0.0.1", fixed.DirectoryPort(), 0), 0);
    ASSERT_EQ(MEDIALINK_RAStartRealAudio(m_handle), 0);
    // A second request to the fixed server: later turns still ask it alone.
    ASSERT_TRUE(AdvanceUntil(clock, 500, [&] { return fixed.Directory().Count(3, 1) >= 2; }));
    EXPECT_EQ(AddressRequests(), 0);
    MEDIALINK_RACloseRealAudio(m_handle);
    m_handle = nullptr;
}
