// Platform business requests over loopback against platform-sim: the body
// of each type on the wire, the time choice, the reply handed to the owner,
// and no reply for a request that is gone.
#include "tarvenor/fleet/panes/business_time_chooser.h"
#include "tarvenor/fleet/push_data/jt809_request.h"
#include "tarvenor/tests/loopback_login.h"

#include "base/command_records.h"
#include "controls/tests/window_test_target.h"
#include "libsvrlink/svrlink_command.h"
#include "tools/platform-sim/command_peer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// The provider in BusinessPeer is installed under this pair, and the cancel test reads the
// server's own counter with it, so both look at the same requests.
constexpr uint8_t kBusinessType = 7;
constexpr uint16_t kBusinessCommand = 4;

// Answers the request's question for a time range without a window. Each call is counted, also a
// refused one, and a refusal leaves the caller's times unwritten.
struct Chooser : IBusinessTimeChooser {
    bool ChooseBusinessTime(SYSTEMTIME& b, SYSTEMTIME& e) override
    {
        ++asked;
        if (!confirm)
            return false;
        b = begin;
        e = end;
        return true;
    }
    bool confirm = true;
    int asked = 0;
    // SYSTEMTIME puts the day of the week before the day: this is 9 March 2024, 08:07:06, with the
    // day of the week left 0. The fields that are set all differ, so two swapped in the body would
    // show.
    SYSTEMTIME begin{2024, 3, 0, 9, 8, 7, 6, 0};
    SYSTEMTIME end{2024, 3, 0, 10, 20, 30, 40, 0};
};

// The bodies the server received and the reply result it gives each.
struct BusinessPeer {
    std::mutex lock;
    std::vector<std::vector<uint8_t>> bodies;
    uint8_t result = 0;
    // Read, like result, when a request arrives: a value set before a send holds for that request,
    // and a later change does not touch one already counted.
    std::chrono::milliseconds delay{0};

    // The provider keeps a pointer to this object, which must therefore outlive the provider's
    // last call.
    void Install(sim::CommandPeer& peer)
    {
        peer.SetProvider(kBusinessType, kBusinessCommand,
                         [this](const _tagNetHead&, const std::vector<uint8_t>& payload, int) {
                             std::lock_guard<std::mutex> guard(lock);
                             bodies.push_back(payload);
                             sim::CommandAnswer answer;
                             answer.result = result;
                             answer.delay = delay;
                             return answer;
                         });
    }
    size_t Count()
    {
        std::lock_guard<std::mutex> guard(lock);
        return bodies.size();
    }
};

// Lowest byte first: 2024 (0x07E8) in two bytes becomes E8 07. The caller sees to it that at +
// size stays within bytes.
void PutLe(std::vector<uint8_t>& bytes, size_t at, uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// The 580-byte body as the server expects it.
std::vector<uint8_t> ExpectedBody(int32_t type, const std::string& device, const SYSTEMTIME* begin,
                                  const SYSTEMTIME* end)
{
    // Type at 0, device from 4, begin at 36, end at 52, zeros everywhere else. The device is
    // copied without a terminator and relies on the zero fill, so it may take at most 31 of the 32
    // bytes before the begin time.
    std::vector<uint8_t> body(580, 0);
    PutLe(body, 0, static_cast<uint32_t>(type), 4);
    std::memcpy(&body[4], device.data(), device.size());
    // A null time leaves its 16 bytes zero, which is what a type that asks for no time must send.
    for (const auto& [at, time] : {std::pair{size_t{36}, begin}, std::pair{size_t{52}, end}}) {
        if (!time)
            continue;
        const uint16_t fields[8] = {time->wYear,   time->wMonth,  time->wDayOfWeek, time->wDay,
                                    time->wHour,   time->wMinute, time->wSecond,    time->wMilliseconds};
        for (int i = 0; i < 8; ++i)
            PutLe(body, at + 2 * i, fields[i], 2);
    }
    return body;
}

class JT809RequestTest : public loopback_login::LoopbackLoginTest {
protected:
    JT809RequestTest() : LoopbackLoginTest(2) {}

    void SetUp() override
    {
        // A fatal failure in the base's SetUp only returns from that function; the wrapper ends
        // this one too, before anything is started on a failed login.
        ASSERT_NO_FATAL_FAILURE(LoopbackLoginTest::SetUp());
        ASSERT_EQ(SVRLINK_MCStartWork(), 0);
        peer.Install(sim.Commands());
        owner.handler = [this](uint32_t, wnd::MessagePayload& payload) {
            // Only peeked at, so the payload still owns the message; the numbers are copied out
            // because the message does not outlast the handler.
            const auto* message = static_cast<const _tagMngCmdMsg*>(payload.PeekHandle());
            if (message)
                replies.push_back(message->nKind * 1000 + message->nResult);
            return LRESULT(0); // the payload releases the message afterwards
        };
    }
    void TearDown() override
    {
        // The reverse of SetUp: the command work stops before the base takes down what it runs on.
        SVRLINK_MCStopWork();
        LoopbackLoginTest::TearDown();
    }

    BusinessPeer peer;
    RecordingTarget owner;
    std::vector<int> replies; // kind * 1000 + result
    Chooser chooser;
};

// One request object goes through all the cases, so anything left from the case before shows in
// the byte comparison: type 3 follows type 2, which filled in both times, and must send zeros
// there.
TEST_F(JT809RequestTest, EachTypeSendsItsBodyAndTheReplyReachesTheOwner)
{
    struct Case {
        int32_t type;
        bool forDevice;
        bool asksTime;
    };
    const Case cases[] = {
        {6, false, false}, {7, false, false}, {8, false, false}, {1, true, true},
        {2, true, true},   {3, true, false},  {4, true, true},
    };
    CJT809Request request;
    request.SetNotify(owner.id, CJT809Request::kReplyMessage);
    request.SetTimeChooser(&chooser);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const int asked = chooser.asked;
        const size_t sent = peer.Count();
        replies.clear();
        owner.log.clear();
        // A different result for each type, 16 for type 6, ties the reply to this request and not
        // to an earlier one.
        peer.result = static_cast<uint8_t>(c.type + 10);
        const int result = c.forDevice ? request.SendForDevice(c.type, "10001") : request.Send(c.type);
        ASSERT_EQ(result, 0);
        EXPECT_EQ(chooser.asked, asked + (c.asksTime ? 1 : 0));
        // No message has been dispatched since the send, so the request must still be waiting.
        EXPECT_EQ(request.PendingCount(), 1u);

        ASSERT_TRUE(loopback_login::DispatchUntil([&] { return !replies.empty(); }));
        EXPECT_EQ(owner.log, std::vector<std::string>{"m5686:0"});
        EXPECT_EQ(replies, std::vector<int>{kMngCmdKindJT809Business * 1000 + c.type + 10});
        // Answered: the command handle is given back.
        EXPECT_EQ(request.PendingCount(), 0u);

        ASSERT_EQ(peer.Count(), sent + 1);
        const std::vector<uint8_t> expected =
            ExpectedBody(c.type, c.forDevice ? "10001" : "", c.asksTime ? &chooser.begin : nullptr,
                         c.asksTime ? &chooser.end : nullptr);
        // Taken only after the calls to Count(), which locks the same non-recursive mutex.
        std::lock_guard<std::mutex> guard(peer.lock);
        EXPECT_EQ(peer.bodies.back(), expected);
    }
}

TEST_F(JT809RequestTest, ACancelledOrMissingTimeChoiceSendsNothing)
{
    CJT809Request request;
    request.SetNotify(owner.id, CJT809Request::kReplyMessage);
    EXPECT_EQ(request.SendForDevice(1, "10001"), CJT809Request::kTimeCancelled); // no chooser
    request.SetTimeChooser(&chooser);
    chooser.confirm = false;
    for (int32_t type : {1, 2, 4})
        EXPECT_EQ(request.SendForDevice(type, "10001"), CJT809Request::kTimeCancelled) << type;
    // Three, not four: the first send had no chooser to ask.
    EXPECT_EQ(chooser.asked, 3);
    EXPECT_EQ(request.PendingCount(), 0u);
    // A later type-3 request goes out; the cancelled ones never did.
    ASSERT_EQ(request.SendForDevice(3, "10002"), 0);
    ASSERT_TRUE(loopback_login::DispatchUntil([&] { return !replies.empty(); }));
    EXPECT_EQ(peer.Count(), 1u);
    EXPECT_EQ(sim.Commands().Received(kBusinessType, kBusinessCommand), 1);
}

TEST_F(JT809RequestTest, NoReplyReachesARequestThatIsGoneOrStartedAgain)
{
    RecordingTarget otherOwner;
    std::vector<int> otherReplies;
    otherOwner.handler = [&](uint32_t, wnd::MessagePayload& payload) {
        if (const auto* message = static_cast<const _tagMngCmdMsg*>(payload.PeekHandle()))
            otherReplies.push_back(message->nResult);
        return LRESULT(0);
    };
    CJT809Request survivor;
    survivor.SetNotify(otherOwner.id, CJT809Request::kReplyMessage);
    {
        // Long enough that both requests are still unanswered when one is started again and the
        // other destroyed.
        peer.delay = 300ms;
        CJT809Request gone;
        gone.SetNotify(owner.id, CJT809Request::kReplyMessage);
        ASSERT_EQ(gone.Send(8), 0);
        CJT809Request restarted;
        restarted.SetNotify(owner.id, CJT809Request::kReplyMessage);
        ASSERT_EQ(restarted.Send(6), 0);
        EXPECT_EQ(restarted.PendingCount(), 1u);
        restarted.Init(); // gives the waiting request up
        EXPECT_EQ(restarted.PendingCount(), 0u);
        // The provider stores the body and reads the delay under one lock, so a count of two means
        // both requests have their 300 ms. Raising the delay sooner could hold their answers back
        // past the survivor's.
        ASSERT_TRUE(Eventually([&] { return peer.Count() == 2; }));
    }
    // Answered after both: once its reply is in, theirs came before it.
    peer.delay = 600ms;
    ASSERT_EQ(survivor.Send(7), 0);
    ASSERT_TRUE(loopback_login::DispatchUntil([&] { return !otherReplies.empty(); }));
    // Delivers whatever is still queued, so that a stray reply to the first owner would be in its
    // log before the checks.
    wnd::DispatchPendingMessages();
    EXPECT_TRUE(owner.log.empty());
    EXPECT_TRUE(replies.empty());
    EXPECT_EQ(otherReplies, std::vector<int>{0});
}

TEST_F(JT809RequestTest, BodyFieldsAreCutToTheirSize)
{
    CJT809Request request;
    request.SetTimeChooser(&chooser);
    const std::string longId(40, 'D');
    ASSERT_EQ(request.SendForDevice(3, longId.c_str()), 0);
    // Of the 40 characters 31 remain, and the last byte of the field stays the terminator.
    EXPECT_EQ(std::string(request.GetBody().szDevIDNO, 31), std::string(31, 'D'));
    EXPECT_EQ(request.GetBody().szDevIDNO[31], '\0');
    request.Init();
    EXPECT_EQ(request.GetBody().nType, 0);
    EXPECT_EQ(request.GetBody().szDevIDNO[0], '\0');
}

} // namespace
