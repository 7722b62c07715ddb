// Post and Send without a toolkit: the test's thread is the main thread and
// delivers by calling DispatchPendingMessages().
#include "controls/window/main_thread.h"
#include "controls/window/message_queue.h"
#include "controls/window/messaging.h"
#include "window_test_target.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Locked because workers add to the queue while the test polls it; the value is only a snapshot.
size_t QueuedCount()
{
    auto& state = wnd::detail::State();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.queue.size();
}

// Waits (generously) until n messages are queued.
bool WaitQueued(size_t n)
{
    // At most 2000 waits of 5 ms, about ten seconds. The size is read again afterwards, so a
    // message that arrives during the last wait still counts.
    for (int i = 0; i < 2000 && QueuedCount() < n; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return QueuedCount() >= n;
}

} // namespace

TEST(WindowMessaging, PostMovesThePayloadOnlyWhenAccepted)
{
    ReleaseCounter counter;
    RecordingTarget target;
    const wnd::TargetId gone = target.id + 1000000; // never registered

    wnd::MessagePayload payload = counter.Make();
    // The refused post must leave the payload untouched despite std::move, since the same object
    // is posted again below.
    EXPECT_FALSE(wnd::Post(gone, 0x400, 1, 0, std::move(payload)));
    EXPECT_FALSE(payload.IsEmpty()); // the sender keeps it
    EXPECT_EQ(counter.released, 0);

    EXPECT_TRUE(wnd::Post(target.id, 0x400, 2, 0, std::move(payload)));
    EXPECT_TRUE(payload.IsEmpty());
    EXPECT_EQ(wnd::DispatchPendingMessages(), 1);
    // The log shows the message number in decimal: 0x400 is 1024.
    EXPECT_EQ(target.log, (std::vector<std::string>{"m1024:2"}));
    EXPECT_EQ(counter.released, 1); // not taken: released after the handler
}

TEST(WindowMessaging, ReceiverTakesThePayload)
{
    ReleaseCounter counter;
    RecordingTarget target;
    void* taken = nullptr;
    target.handler = [&](uint32_t, wnd::MessagePayload& p) {
        // Taking the handle empties the payload, so nothing is left to release after the handler.
        // From here on the receiver owns it, and the count stays at 0.
        taken = p.TakeHandle();
        return LRESULT(7);
    };
    ASSERT_TRUE(wnd::Post(target.id, 0x401, 0, 0, counter.Make()));
    wnd::DispatchPendingMessages();
    EXPECT_EQ(taken, &counter);
    EXPECT_EQ(counter.released, 0);
}

TEST(WindowMessaging, QueuedToATargetThatDiesIsReleasedNotDelivered)
{
    ReleaseCounter counter;
    RecordingTarget other;
    {
        RecordingTarget doomed;
        ASSERT_TRUE(wnd::Post(doomed.id, 1, 0, 0, counter.Make()));
        // Sits between two messages for the doomed target, so clearing those must pick them out by
        // target and leave this one queued.
        ASSERT_TRUE(wnd::Post(other.id, 2, 0, 0));
        ASSERT_TRUE(wnd::Post(doomed.id, 3, 0, 0, counter.Make()));
    } // unregistered here
    EXPECT_EQ(counter.released, 2);
    EXPECT_EQ(wnd::DispatchPendingMessages(), 1);
    EXPECT_EQ(other.log, (std::vector<std::string>{"m2:0"}));
}

TEST(WindowMessaging, PostsFromWorkersKeepTheirOrder)
{
    RecordingTarget target;
    std::thread worker([&] {
        for (WPARAM i = 0; i < 500; ++i)
            ASSERT_TRUE(wnd::Post(target.id, 9, i));
    });
    // Nothing is dispatched before the join, so all 500 posts wait in the queue together, and the
    // log is touched by the test's thread alone.
    worker.join();
    wnd::DispatchPendingMessages();
    ASSERT_EQ(target.log.size(), 500u);
    for (size_t i = 0; i < target.log.size(); ++i)
        EXPECT_EQ(target.log[i], "m9:" + std::to_string(i));
}

TEST(WindowMessaging, SendOnTheMainThreadCallsTheHandlerAtOnce)
{
    ReleaseCounter counter;
    RecordingTarget target;
    ASSERT_TRUE(wnd::Post(target.id, 1));
    // Set after the post was queued, which is still undelivered. The send gets 5 * 10 = 50
    // straight from the handler.
    target.handler = [](uint32_t msg, wnd::MessagePayload&) { return LRESULT(msg * 10); };
    EXPECT_EQ(wnd::Send(target.id, 5, 0, 0, counter.Make()), 50);
    EXPECT_EQ(counter.released, 1);
    EXPECT_EQ(target.log, (std::vector<std::string>{"m5:0"})); // ahead of the post
    wnd::DispatchPendingMessages();
    EXPECT_EQ(target.log.size(), 2u);

    wnd::MessagePayload kept = counter.Make();
    // Starts at 1 to show that a failed SendChecked writes 0 into the result instead of leaving it
    // alone.
    LRESULT result = 1;
    EXPECT_FALSE(wnd::SendChecked(target.id + 1000000, 5, 0, 0, std::move(kept), result));
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(kept.IsEmpty());
}

TEST(WindowMessaging, SendFromAWorkerWaitsForTheResult)
{
    RecordingTarget target;
    target.handler = [](uint32_t msg, wnd::MessagePayload& p) {
        return LRESULT(msg + *p.GetValue<int>());
    };
    std::atomic<LRESULT> result{-1};
    std::atomic<bool> ran{false};
    std::thread worker([&] {
        LRESULT r = 0;
        ran = wnd::SendChecked(target.id, 40, 0, 0, wnd::MessagePayload::Value(2), r);
        result = r;
    });
    // Without this wait the dispatch could run before the send is queued and deliver nothing, and
    // the join would then never return.
    ASSERT_TRUE(WaitQueued(1));
    EXPECT_EQ(wnd::DispatchPendingMessages(), 1);
    worker.join();
    EXPECT_TRUE(ran);
    // The message number 40 plus the payload's 2, so both the number and the payload crossed the
    // threads intact.
    EXPECT_EQ(result, 42);
}

TEST(WindowMessaging, WaitingSendIsCancelledWhenTheTargetGoes)
{
    ReleaseCounter counter;
    auto target = std::make_unique<RecordingTarget>();
    std::atomic<bool> ran{true};
    std::thread worker([&] {
        LRESULT r = 0;
        ran = wnd::SendChecked(target->id, 1, 0, 0, counter.Make(), r);
    });
    // The worker reads target->id for its call, so the target may go only once the send is queued.
    // Resetting earlier would leave the worker with a null pointer.
    ASSERT_TRUE(WaitQueued(1));
    target.reset();
    worker.join();
    EXPECT_FALSE(ran);
    EXPECT_EQ(counter.released, 1);
}

TEST(WindowMessaging, ShutdownCancelsSendsAndRefusesPosts)
{
    ReleaseCounter counter;
    RecordingTarget target;
    ASSERT_TRUE(wnd::Post(target.id, 1, 0, 0, counter.Make()));
    std::atomic<bool> ran{true};
    std::thread worker([&] {
        LRESULT r = 0;
        ran = wnd::SendChecked(target.id, 2, 0, 0, counter.Make(), r);
    });
    // Both the post and the waiting send must be queued, so that the shutdown meets one of each:
    // it frees two payloads and wakes the worker.
    ASSERT_TRUE(WaitQueued(2));
    wnd::ShutdownMessaging();
    worker.join();
    EXPECT_FALSE(ran);
    EXPECT_EQ(counter.released, 2);
    EXPECT_FALSE(wnd::IsMessagingOpen());

    wnd::MessagePayload kept = counter.Make();
    EXPECT_FALSE(wnd::Post(target.id, 3, 0, 0, std::move(kept)));
    EXPECT_FALSE(kept.IsEmpty());
    // With messaging closed even a direct send on the main thread skips the handler and returns 0,
    // though the target is still registered.
    EXPECT_EQ(wnd::Send(target.id, 3), 0);
    std::thread late([&] { EXPECT_EQ(wnd::Send(target.id, 4), 0); }); // refused, no wait
    late.join();
    EXPECT_TRUE(target.log.empty());

    // The closed state is shared by the whole process, so later tests depend on this call. The
    // target kept its registration and receives again; what was queued before the shutdown does
    // not come back.
    wnd::ReopenMessaging();
    EXPECT_TRUE(wnd::Post(target.id, 5));
    wnd::DispatchPendingMessages();
    EXPECT_EQ(target.log, (std::vector<std::string>{"m5:0"}));
}

TEST(WindowMessaging, DispatchOffTheMainThreadIsReported)
{
    // A plain int is enough: the worker alone changes it, and the test reads it after the join.
    int faults = 0;
    auto previous = wnd::SetMainThreadFaultHandler([&](const char*, const char*, int) { ++faults; });
    RecordingTarget target;
    ASSERT_TRUE(wnd::Post(target.id, 1));
    EXPECT_TRUE(wnd::IsMainThread());
    std::thread worker([&] {
        EXPECT_FALSE(wnd::IsMainThread());
        EXPECT_EQ(wnd::DispatchPendingMessages(), 0);
    });
    worker.join();
    wnd::SetMainThreadFaultHandler(previous);
    EXPECT_EQ(faults, 1);
    EXPECT_TRUE(target.log.empty());
    // The refused dispatch left the post in the queue, so the main thread can still deliver it.
    EXPECT_EQ(wnd::DispatchPendingMessages(), 1);
}

TEST(WindowMessaging, APostOrSendThatFindsNoTargetIsReported)
{
    RecordingTarget target;
    RecordingTarget doomed;
    const wnd::TargetId gone = doomed.id;
    // The object lives on but its id no longer leads to it. This gives the second kind of
    // unreachable target, beside kNoTarget, which was never an id at all.
    doomed.Unregister();
    UnreachedReports reports;

    EXPECT_FALSE(wnd::Post(wnd::kNoTarget, 0x501, 1));
    EXPECT_EQ(wnd::Send(wnd::kNoTarget, 0x511, 2), 0);
    EXPECT_FALSE(wnd::Post(gone, 0x400, 3));
    std::thread worker([&] { EXPECT_EQ(wnd::Send(gone, 0x401, 4), 0); });
    // Joined before anything else is sent, so the worker's report is surely the fourth and the
    // list can be compared in order.
    worker.join();
    // Reached targets are not reported.
    EXPECT_TRUE(wnd::Post(target.id, 0x402, 5));
    EXPECT_EQ(wnd::DispatchPendingMessages(), 1);
    EXPECT_EQ(reports.seen, (std::vector<UnreachedReports::Report>{{"Post", wnd::kNoTarget, 0x501},
                                                                   {"Send", wnd::kNoTarget, 0x511},
                                                                   {"Post", gone, 0x400},
                                                                   {"Send", gone, 0x401}}));

    // A refusal because the program is closing is no fault.
    wnd::ShutdownMessaging();
    // Would be reported if messaging were open, as the same call with kNoTarget was above. The
    // count staying at four shows that the closed state silences it.
    EXPECT_FALSE(wnd::Post(wnd::kNoTarget, 0x403));
    wnd::ReopenMessaging();
    EXPECT_EQ(reports.seen.size(), 4u);
}
