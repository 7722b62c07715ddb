// The window layer with real windows: posts, sends, timers and held delivery
// between worker threads and the main thread.
#include "base/function_ref.h"
#include "controls/window/held_delivery.h"
#include "controls/window/main_thread.h"
#include "controls/window/message_queue.h"
#include "controls/window/message_window.h"
#include "controls/window/messaging.h"
#include "controls/tests/window_test_target.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Log = std::vector<std::string>;

// Runs the toolkit's loop until the condition holds (generous time-out).
bool PumpUntil(CFunctionRef<bool()> done, std::chrono::milliseconds limit = 20s)
{
    // The steady clock never jumps with the system time, so the limit holds even if the wall clock
    // is set meanwhile.
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        // The condition is tested before the deadline, so one that already holds returns true at
        // once, whatever the limit.
        if (std::chrono::steady_clock::now() > end)
            return false;
        // wxYield handles the native events, ProcessPendingEvents the events queued inside wx. The
        // short sleep leaves worker threads time to run and keeps the loop from spinning.
        wxYield();
        wxTheApp->ProcessPendingEvents();
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

// The condition never holds, so the pump always runs for the whole span. Its false result means
// nothing here.
void PumpFor(std::chrono::milliseconds span)
{
    PumpUntil([] { return false; }, span);
}

// Workers may post while the test looks, so the size is read under the queue's own mutex. It is a
// snapshot and can be outdated by the time the caller uses it.
size_t QueuedCount()
{
    auto& state = wnd::detail::State();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.queue.size();
}

// Counts posts and timer ticks alike, since both wait in the held queue while delivery is held.
size_t HeldCount()
{
    auto& state = wnd::detail::State();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.heldQueue.size();
}

// Records what reaches it as text: message 0x401 with wParam 3 becomes "1:3", a tick of timer 5
// becomes "t5". The log has no lock, so the tests read it on the main thread, where the handlers
// should run too.
class TestPanel : public wxPanel, public wnd::CMessageWindow {
public:
    explicit TestPanel(wxWindow* parent) : wxPanel(parent), CMessageWindow(this)
    {
        // One handler for each number. It captures msg by value, because the loop variable is gone
        // when a message arrives.
        for (uint32_t msg : {0x400u, 0x401u, 0x402u}) {
            OnMessage(msg, [this, msg](WPARAM wParam, LPARAM lParam, wnd::MessagePayload&) {
                if (!wnd::IsMainThread())
                    ++offMainThread;
                // The result is the sum of both parameters, so a sender can tell a real answer (3
                // + 4 = 7) from the 0 of a failed send.
                log.push_back(std::to_string(msg - 0x400) + ":" + std::to_string(wParam));
                return static_cast<LRESULT>(wParam + lParam);
            });
        }
    }
    // Gets the ticks of timers started without a callback; the others go to their callback and
    // leave no entry here.
    void OnTimerTick(uint32_t id) override { log.push_back("t" + std::to_string(id)); }

    Log log;
    int offMainThread = 0;
};

using TestDialog = wnd::CMessageWindowT<wxDialog>;

class WindowLayer : public ::testing::Test {
protected:
    // The frame owns the panel as its child window, so nothing deletes the panel explicitly unless
    // a test destroys it itself.
    WindowLayer()
    {
        frame = new wxFrame(nullptr, wxID_ANY, "window layer");
        panel = new TestPanel(frame);
        frame->Show();
    }
    ~WindowLayer() override
    {
        // The hold is shared by the whole process. Ending it here keeps a test that stopped at a
        // failed ASSERT from leaving it on for the next one.
        wnd::ReleaseDelivery();
        frame->Destroy();
        // Destroy() on a frame only schedules the deletion; pumping lets it happen before the next
        // test starts.
        PumpFor(50ms);
    }

    wxFrame* frame;
    // Dangles once a test has called panel->Destroy(), because a child window is deleted at once.
    // Tests therefore copy the target id first.
    TestPanel* panel;
};

} // namespace

TEST_F(WindowLayer, PostsFromAWorkerArriveOnTheMainThreadInOrder)
{
    const wnd::TargetId id = panel->GetTargetId();
    ASSERT_NE(id, wnd::kNoTarget);
    EXPECT_EQ(wnd::TargetOf(panel), id);
    EXPECT_EQ(wnd::TargetOf(frame), wnd::kNoTarget);
    EXPECT_EQ(wnd::FindMessageWindow(id), panel);

    std::thread worker([id] {
        // Spreads the posts over three message numbers, so the order must hold across handlers and
        // not just within one: i = 4 goes to 0x401 and is logged as "1:4".
        for (WPARAM i = 0; i < 300; ++i)
            EXPECT_TRUE(wnd::Post(id, 0x400 + i % 3, i));
    });
    ASSERT_TRUE(PumpUntil([&] { return panel->log.size() == 300; }));
    worker.join();
    EXPECT_EQ(panel->offMainThread, 0);
    for (size_t i = 0; i < panel->log.size(); ++i)
        EXPECT_EQ(panel->log[i], std::to_string(i % 3) + ":" + std::to_string(i));
}

TEST_F(WindowLayer, PostToADestroyedWindowFailsAndTheSenderKeepsThePayload)
{
    ReleaseCounter counter;
    const wnd::TargetId id = panel->GetTargetId();
    panel->Destroy();
    wnd::MessagePayload payload = counter.Make();
    // std::move is only a cast, and a refused post takes nothing out of the payload. That is why
    // the same object can be checked and offered again below.
    EXPECT_FALSE(wnd::Post(id, 0x400, 0, 0, std::move(payload)));
    EXPECT_FALSE(payload.IsEmpty());
    EXPECT_EQ(counter.released, 0);

    // A top-level window is deleted later; it stops taking messages at once.
    auto* dialog = new TestDialog(frame, wxID_ANY, "dialog");
    const wnd::TargetId dialogId = dialog->GetTargetId();
    EXPECT_TRUE(wnd::IsTargetAlive(dialogId));
    dialog->Destroy();
    EXPECT_FALSE(wnd::Post(dialogId, 0x400, 0, 0, std::move(payload)));
    EXPECT_FALSE(payload.IsEmpty());
    // The count goes from 0 to 1 only here, which shows that neither refused post released the
    // payload.
    payload.Reset();
    EXPECT_EQ(counter.released, 1);
}

TEST_F(WindowLayer, MessageQueuedBeforeItsWindowDiedFreesItsPayload)
{
    ReleaseCounter counter;
    const wnd::TargetId id = panel->GetTargetId();
    std::thread worker([&] { EXPECT_TRUE(wnd::Post(id, 0x400, 1, 0, counter.Make())); });
    // Joined without pumping: both messages are still queued when the panel goes, and destroying
    // it must free their payloads without a dispatch.
    worker.join();
    EXPECT_TRUE(wnd::Post(id, 0x401, 2, 0, counter.Make()));
    panel->Destroy();
    EXPECT_EQ(counter.released, 2);
    PumpFor(100ms); // nothing left to deliver, nothing touches the dead panel

    // A frame with the plain mixin: Destroy() only schedules its deletion,
    // and what reaches it meanwhile is dropped, not delivered.
    struct PlainFrame : wxFrame, wnd::CMessageWindow {
        PlainFrame() : wxFrame(nullptr, wxID_ANY, "plain"), CMessageWindow(this)
        {
            OnMessage(0x400, [this](WPARAM, LPARAM, wnd::MessagePayload&) { ++*delivered; return LRESULT(0); });
        }
        // Shared with the test, so the count can still be read after the frame has been deleted.
        std::shared_ptr<int> delivered = std::make_shared<int>(0);
    };
    auto* plain = new PlainFrame;
    std::shared_ptr<int> delivered = plain->delivered;
    const wnd::TargetId plainId = plain->GetTargetId();
    ASSERT_TRUE(wnd::Post(plainId, 0x400, 0, 0, counter.Make()));
    plain->Destroy();
    // The pump runs the loop while the frame waits for its deletion, so the queued message gets
    // its chance to arrive. The third release, with no delivery counted, shows that it was
    // dropped.
    ASSERT_TRUE(PumpUntil([&] { return !wnd::IsTargetAlive(plainId); }));
    EXPECT_EQ(*delivered, 0);
    EXPECT_EQ(counter.released, 3);
}

TEST_F(WindowLayer, SendFromAWorkerGetsTheResultAndIsCancelledWhenTheWindowGoes)
{
    const wnd::TargetId id = panel->GetTargetId();
    EXPECT_EQ(wnd::Send(id, 0x401, 3, 4), 7); // main thread: direct

    std::atomic<bool> done{false};
    LRESULT result = 0;
    std::thread worker([&] {
        result = wnd::Send(id, 0x402, 40, 2);
        done = true;
    });
    // Pump first, join second: the worker is blocked in Send until the main thread runs the
    // handler, so joining here would wait forever.
    ASSERT_TRUE(PumpUntil([&] { return done.load(); }));
    worker.join();
    EXPECT_EQ(result, 42);
    EXPECT_EQ(panel->log, (Log{"1:3", "2:40"}));
    EXPECT_EQ(panel->offMainThread, 0);

    ReleaseCounter counter;
    // Starts as true, so the false expected below can only come from SendChecked.
    std::atomic<bool> ran{true};
    std::thread waiting([&] {
        LRESULT r = 0;
        ran = wnd::SendChecked(id, 0x400, 0, 0, counter.Make(), r);
    });
    // Not pumped: the message waits in the queue until the window goes.
    for (int i = 0; i < 4000 && QueuedCount() == 0; ++i)
        std::this_thread::sleep_for(5ms);
    ASSERT_EQ(QueuedCount(), 1u);
    // Cancels the waiting send, which lets the worker return; only then can the join finish.
    panel->Destroy();
    waiting.join();
    EXPECT_FALSE(ran);
    EXPECT_EQ(counter.released, 1);
}

TEST_F(WindowLayer, TimersTickByIdAndStopAtKillAndDestroy)
{
    // Held jointly by the test and the callback, so the count outlives the panel and can be read
    // after it is destroyed.
    auto callbackTicks = std::make_shared<std::atomic<int>>(0);
    ASSERT_TRUE(panel->SetTimer(1, 15));
    ASSERT_TRUE(panel->SetTimer(2, 20, [callbackTicks] { ++*callbackTicks; }));
    EXPECT_TRUE(panel->IsTimerRunning(1));
    auto ticksOf1 = [&] { return std::count(panel->log.begin(), panel->log.end(), "t1"); };
    ASSERT_TRUE(PumpUntil([&] { return ticksOf1() >= 3 && *callbackTicks >= 3; }));
    EXPECT_EQ(std::count(panel->log.begin(), panel->log.end(), "t2"), 0); // went to its callback

    EXPECT_TRUE(panel->KillTimer(1));
    EXPECT_FALSE(panel->KillTimer(1));
    EXPECT_FALSE(panel->IsTimerRunning(1));
    // Timer 2 serves as the clock: three more of its 20 ms ticks give the killed 15 ms timer time
    // to show itself if it were still running.
    const auto killedAt = ticksOf1();
    const int before = *callbackTicks;
    ASSERT_TRUE(PumpUntil([&] { return *callbackTicks >= before + 3; }));
    EXPECT_EQ(ticksOf1(), killedAt);

    // A timer that kills itself in its tick.
    int selfKilled = 0;
    ASSERT_TRUE(panel->SetTimer(3, 5, [&] {
        ++selfKilled;
        // Kills the timer from inside its own callback, so the callback must survive its removal
        // until it returns. The count is checked again at the end of the test to catch a second
        // tick.
        panel->KillTimer(3);
    }));
    ASSERT_TRUE(PumpUntil([&] { return selfKilled == 1; }));

    // A tick that destroys its own window.
    auto* doomed = new TestPanel(frame);
    bool destroyed = false;
    ASSERT_TRUE(doomed->SetTimer(4, 5, [&] {
        // Set before Destroy(), which deletes the panel at once; after that call the callback
        // touches nothing.
        destroyed = true;
        doomed->Destroy();
    }));
    ASSERT_TRUE(PumpUntil([&] { return destroyed; }));

    panel->Destroy();
    // Read after Destroy(), so each further tick during the 300 ms, about fifteen periods, would
    // change the count.
    const int atDestroy = *callbackTicks;
    PumpFor(300ms);
    EXPECT_EQ(*callbackTicks, atDestroy);
    EXPECT_EQ(selfKilled, 1);
}

TEST_F(WindowLayer, HeldDeliveryKeepsPostsAndTimersInOrderUntilRelease)
{
    auto* other = new TestPanel(frame);
    const wnd::TargetId id = panel->GetTargetId();
    wnd::PlaceUnderHold(id);
    wnd::HoldDelivery();

    std::thread first([id] { EXPECT_TRUE(wnd::Post(id, 0x400, 1)); });
    // Joined before the timer starts, which puts the post ahead of the first tick.
    first.join();
    ASSERT_TRUE(panel->SetTimer(5, 10));
    ASSERT_TRUE(PumpUntil([] { return HeldCount() == 2; })); // the post, then one tick
    EXPECT_TRUE(wnd::Post(id, 0x401, 2));
    EXPECT_TRUE(wnd::Post(other->GetTargetId(), 0x402, 3)); // not held
    ASSERT_TRUE(PumpUntil([&] { return other->log.size() == 1; }));
    // About ten periods of the 10 ms timer pass, yet the held count stays at three: post, tick,
    // post.
    PumpFor(100ms);
    EXPECT_TRUE(panel->log.empty());
    EXPECT_EQ(HeldCount(), 3u); // the timer's ticks are kept once

    wnd::ReleaseDelivery();
    wnd::DispatchPendingMessages();
    // The timer is still running and may add ticks after the release, so only the first three
    // entries have a fixed order.
    ASSERT_GE(panel->log.size(), 3u);
    EXPECT_EQ(Log(panel->log.begin(), panel->log.begin() + 3), (Log{"0:1", "t5", "1:2"}));
    panel->KillTimer(5);
    wnd::RemoveFromHold(id);
}

TEST_F(WindowLayer, HeldPostsToAWindowThatDiedAreReleased)
{
    ReleaseCounter counter;
    const wnd::TargetId id = panel->GetTargetId();
    wnd::PlaceUnderHold(id);
    wnd::HoldDelivery();
    ASSERT_TRUE(wnd::Post(id, 0x400, 1, 0, counter.Make()));
    ASSERT_TRUE(panel->SetTimer(6, 5));
    // Waits until one post and one tick are held, so that destroying the panel has both kinds to
    // clear. Only the post carries a payload, hence the single release.
    ASSERT_TRUE(PumpUntil([] { return HeldCount() == 2; }));
    panel->Destroy();
    EXPECT_EQ(HeldCount(), 0u);
    EXPECT_EQ(counter.released, 1);
    wnd::ReleaseDelivery();
    EXPECT_EQ(wnd::DispatchPendingMessages(), 0);
}

TEST_F(WindowLayer, AWindowCallOffTheMainThreadTripsTheAssertion)
{
    // Atomic because the fault handler runs on the worker thread.
    std::atomic<int> faults{0};
    auto previous = wnd::SetMainThreadFaultHandler([&](const char*, const char*, int) { ++faults; });
    std::thread worker([&] {
        EXPECT_FALSE(panel->SetTimer(1, 10));
        EXPECT_FALSE(panel->KillTimer(1));
        // An empty handler: had this call got through, it would have replaced the bound one, and
        // the Send at the end would not return 9.
        panel->OnMessage(0x400, {});
        EXPECT_EQ(wnd::DispatchPendingMessages(), 0);
    });
    worker.join();
    // Restored only after the join, as the handler refers to a local variable of this test.
    wnd::SetMainThreadFaultHandler(previous);
    EXPECT_EQ(faults, 4);
    EXPECT_FALSE(panel->IsTimerRunning(1));
    EXPECT_EQ(wnd::Send(panel->GetTargetId(), 0x400, 9), 9); // the handler is still bound
}
