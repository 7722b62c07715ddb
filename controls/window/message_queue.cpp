/*
 * Carries the shared state behind posts and sends: the wait of a blocked sender, the wake-up of
 * the main thread, and the moves between the main and held queues. Functions ending in Locked
 * expect the caller to hold the state's mutex and do not take it themselves.
 */
#include "controls/window/message_queue.h"

#include "controls/window/messaging.h"

#include <wx/app.h>

namespace wnd::detail {

void SendWait::Finish(bool ran, LRESULT result)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A QueuedMessage that still has its wait calls Finish(false, 0) when destroyed; this
        // keeps that from overwriting a real result.
        if (m_done)
            return;
        m_done = true;
        m_ran = ran;
        m_result = ran ? result : 0;
    }
    m_cv.notify_all();
}

bool SendWait::Wait(LRESULT& result)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The predicate covers a Finish that came before the wait.
    m_cv.wait(lock, [this] { return m_done; });
    result = m_result;
    return m_ran;
}

MessagingState& State()
{
    static MessagingState* state = new MessagingState; // outlives every static user
    return *state;
}

void WakeLocked(MessagingState& state)
{
    if (state.wakePending || state.queue.empty() || !state.open || !wxTheApp)
        return;
    state.wakePending = true;
    // Thread-safe: CallAfter queues an event to the application object. The
    // toolkit calls handlers without holding its own locks, so taking them
    // under ours cannot deadlock.
    wxTheApp->CallAfter([] { DispatchPendingMessages(); });
}

namespace {

bool Holdable(const QueuedMessage& m) { return m.kind != QueuedMessage::Kind::Send; }

} // namespace

void DivertHeldLocked(MessagingState& state)
{
    if (!state.holding || state.heldTargets.empty())
        return;
    std::deque<QueuedMessage> keep;
    for (QueuedMessage& m : state.queue) {
        // Sends stay in the main queue even for held targets, because their sender is blocked.
        if (Holdable(m) && state.heldTargets.count(m.target))
            state.heldQueue.push_back(std::move(m));
        else
            keep.push_back(std::move(m));
    }
    state.queue.swap(keep);
}

void ExtractForLocked(MessagingState& state, TargetId target, std::vector<QueuedMessage>& out)
{
    // Main queue first, then held; messages are moved out, so their payloads need not be released
    // under the lock.
    for (std::deque<QueuedMessage>* q : {&state.queue, &state.heldQueue}) {
        std::deque<QueuedMessage> keep;
        for (QueuedMessage& m : *q) {
            if (m.target == target)
                out.push_back(std::move(m));
            else
                keep.push_back(std::move(m));
        }
        q->swap(keep);
    }
}

} // namespace wnd::detail
