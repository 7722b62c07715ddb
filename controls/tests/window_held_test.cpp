// Held delivery without a toolkit: order at release, dead targets, sends.
#include "controls/window/held_delivery.h"
#include "controls/window/message_queue.h"
#include "controls/window/messaging.h"
#include "window_test_target.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

struct WindowHeld : ::testing::Test {
    // Runs after the test body, when its local targets are already unregistered. Releasing first
    // lets the dispatch empty the held queue too, so a failed test leaves nothing behind for the
    // next one.
    ~WindowHeld() override
    {
        wnd::ReleaseDelivery();
        wnd::DispatchPendingMessages();
    }
};

using Log = std::vector<std::string>;

} // namespace

TEST_F(WindowHeld, HeldPostsAndTicksComeInOrderAtRelease)
{
    RecordingTarget main;
    RecordingTarget page;
    RecordingTarget free;
    wnd::PlaceUnderHold(main.id);
    wnd::PlaceUnderHold(page.id);
    EXPECT_TRUE(wnd::IsUnderHold(page.id));
    EXPECT_FALSE(wnd::IsUnderHold(free.id));

    ASSERT_TRUE(wnd::Post(main.id, 1, 1)); // queued before the hold: held too
    wnd::HoldDelivery();
    EXPECT_TRUE(wnd::IsDeliveryHeld());
    ASSERT_TRUE(wnd::Post(page.id, 2, 2));
    ASSERT_TRUE(wnd::Post(free.id, 3, 3));
    EXPECT_TRUE(wnd::detail::HoldTimerTick(main.id, 7));
    EXPECT_TRUE(wnd::detail::HoldTimerTick(main.id, 7)); // coalesced
    EXPECT_FALSE(wnd::detail::HoldTimerTick(free.id, 7)); // not held: due now
    std::thread worker([&] { ASSERT_TRUE(wnd::Post(main.id, 4, 4)); });
    worker.join();

    // Only the post to the target outside the hold counts as delivered; the held ones stay out of
    // the result.
    EXPECT_EQ(wnd::DispatchPendingMessages(), 1);
    EXPECT_EQ(free.log, (Log{"m3:3"}));
    EXPECT_TRUE(main.log.empty());
    EXPECT_TRUE(page.log.empty());

    ASSERT_TRUE(wnd::Post(free.id, 5, 5));
    wnd::ReleaseDelivery();
    EXPECT_FALSE(wnd::IsDeliveryHeld());
    EXPECT_TRUE(wnd::Post(main.id, 6, 6)); // after release: behind the held ones
    // Six deliveries: posts 1, 2 and 4 and the single tick from the hold, then posts 5 and 6. A
    // tick counts like a message.
    EXPECT_EQ(wnd::DispatchPendingMessages(), 6);
    EXPECT_EQ(main.log, (Log{"m1:1", "t7", "m4:4", "m6:6"}));
    EXPECT_EQ(page.log, (Log{"m2:2"}));
    EXPECT_EQ(free.log, (Log{"m3:3", "m5:5"}));
}

TEST_F(WindowHeld, HeldPostsToADeadWindowAreReleased)
{
    ReleaseCounter counter;
    RecordingTarget main;
    auto page = std::make_unique<RecordingTarget>();
    wnd::PlaceUnderHold(main.id);
    wnd::PlaceUnderHold(page->id);
    wnd::HoldDelivery();
    ASSERT_TRUE(wnd::Post(page->id, 1, 0, 0, counter.Make()));
    ASSERT_TRUE(wnd::Post(main.id, 2, 0, 0, counter.Make()));
    // Copied because the target is deleted on the next line. Its going releases its held payload
    // and also takes its id off the hold list.
    const wnd::TargetId pageId = page->id;
    page.reset();
    EXPECT_EQ(counter.released, 1);
    EXPECT_FALSE(wnd::IsUnderHold(pageId));
    wnd::ReleaseDelivery();
    EXPECT_EQ(wnd::DispatchPendingMessages(), 1);
    EXPECT_EQ(main.log, (Log{"m2:0"}));
    EXPECT_EQ(counter.released, 2);
}

TEST_F(WindowHeld, SendsPassTheHold)
{
    RecordingTarget main;
    main.handler = [](uint32_t, wnd::MessagePayload&) { return LRESULT(5); };
    wnd::PlaceUnderHold(main.id);
    wnd::HoldDelivery();
    EXPECT_EQ(wnd::Send(main.id, 1), 5);
    LRESULT fromWorker = 0;
    // A send from a worker goes through the queue, unlike the direct call above, so this checks
    // the other path past the hold.
    std::thread worker([&] { fromWorker = wnd::Send(main.id, 2); });
    // The worker may not have queued its send yet, so dispatching repeats until something is
    // delivered. Joining first would block both threads for good.
    while (wnd::DispatchPendingMessages() == 0)
        std::this_thread::yield();
    worker.join();
    EXPECT_EQ(fromWorker, 5);
    EXPECT_EQ(main.log, (Log{"m1:0", "m2:0"}));
}
