/*
 * Carries messages from any thread to handlers on the main thread, through a queue guarded by one
 * mutex. Post and a SendChecked from another thread append an entry and ask for a wake-up;
 * DispatchPendingMessages takes entries off one by one, resolves their ids and passes them to
 * Deliver, which also wakes a waiting sender. A send made on the main thread skips the queue.
 * Handlers and reports run with the mutex released, so they may post or send in turn.
 */
#include "controls/window/messaging.h"

#include "controls/window/main_thread.h"
#include "controls/window/message_queue.h"
#include "controls/window/unreached_target.h"

#include <algorithm>

namespace wnd {

using detail::MessagingState;
using detail::QueuedMessage;
using detail::SendWait;
using detail::State;

namespace {

// Delivers one message on the main thread; what the handler did not take is
// released when the message goes.
void Deliver(IMessageTarget* target, QueuedMessage& m)
{
    // For a held timer tick the msg field carries the timer id, and there is no result or sender
    // to answer.
    if (m.kind == QueuedMessage::Kind::Timer) {
        target->ReceiveHeldTimer(m.msg);
        return;
    }
    const LRESULT result = target->ReceiveMessage(m.msg, m.wParam, m.lParam, m.payload);
    // Released before Finish, so what the handler left is already gone when the sending thread
    // continues.
    m.payload.Reset();
    if (m.wait)
        m.wait->Finish(true, result);
}

QueuedMessage Queued(QueuedMessage::Kind kind, TargetId target, uint32_t msg, WPARAM wParam, LPARAM lParam,
                     MessagePayload&& payload)
{
    QueuedMessage m;
    m.kind = kind;
    m.target = target;
    m.msg = msg;
    m.wParam = wParam;
    m.lParam = lParam;
    m.payload = std::move(payload);
    return m;
}

} // namespace

bool Post(TargetId target, uint32_t msg, WPARAM wParam, LPARAM lParam, MessagePayload&& payload)
{
    bool unreached = false;
    {
        MessagingState& state = State();
        std::lock_guard<std::mutex> lock(state.mutex);
        if (!state.open)
            return false;
        // Checked under the same lock as the push below: an unregistration comes either before,
        // and the post is refused, or after, and it removes the queued entry. The payload is moved
        // only past this check, so a refused caller still owns it.
        unreached = state.targets.count(target) == 0;
        if (!unreached) {
            QueuedMessage m = Queued(QueuedMessage::Kind::Post, target, msg, wParam, lParam, std::move(payload));
            if (state.holding && state.heldTargets.count(target)) {
                state.heldQueue.push_back(std::move(m));
            } else {
                state.queue.push_back(std::move(m));
                detail::WakeLocked(state);
            }
        }
    }
    // Reported outside the lock: the handler may post itself.
    if (unreached) {
        ReportUnreachedTarget("Post", target, msg);
        return false;
    }
    return true;
}

bool SendChecked(TargetId target, uint32_t msg, WPARAM wParam, LPARAM lParam, MessagePayload&& payload,
                 LRESULT& result)
{
    // Set before any refusal can return, which is why Send can hand back 0 without looking at the
    // outcome.
    result = 0;
    if (IsMainThread()) {
        IMessageTarget* receiver = nullptr;
        {
            MessagingState& state = State();
            std::lock_guard<std::mutex> lock(state.mutex);
            if (!state.open)
                return false;
            auto it = state.targets.find(target);
            if (it != state.targets.end())
                receiver = it->second;
        }
        // The receiver is used after the lock is released. That holds because targets are
        // unregistered on the main thread, which is the thread running here.
        if (!receiver || !receiver->AcceptsMessages()) {
            ReportUnreachedTarget("Send", target, msg);
            return false;
        }
        // Moved only now that the target has accepted; whatever the handler leaves in it is
        // released when this scope ends.
        MessagePayload owned = std::move(payload);
        result = receiver->ReceiveMessage(msg, wParam, lParam, owned);
        return true;
    }

    auto wait = std::make_shared<SendWait>();
    bool unreached = false;
    {
        MessagingState& state = State();
        std::lock_guard<std::mutex> lock(state.mutex);
        if (!state.open)
            return false;
        unreached = state.targets.count(target) == 0;
        if (!unreached) {
            QueuedMessage m = Queued(QueuedMessage::Kind::Send, target, msg, wParam, lParam, std::move(payload));
            m.wait = wait;
            state.queue.push_back(std::move(m));
            // The list holds weak pointers, so finished sends leave expired entries; pruning them
            // at each new send keeps it from growing without end.
            std::erase_if(state.waits, [](const std::weak_ptr<SendWait>& w) { return w.expired(); });
            state.waits.push_back(wait);
            detail::WakeLocked(state);
        }
    }
    if (unreached) {
        ReportUnreachedTarget("Send", target, msg);
        return false;
    }
    // Blocks with the mutex released, since the main thread needs it to take the message off the
    // queue.
    return wait->Wait(result);
}

LRESULT Send(TargetId target, uint32_t msg, WPARAM wParam, LPARAM lParam, MessagePayload&& payload)
{
    LRESULT result = 0;
    SendChecked(target, msg, wParam, lParam, std::move(payload), result);
    return result;
}

int DispatchPendingMessages()
{
    if (!WND_ON_MAIN_THREAD())
        return 0;
    MessagingState& state = State();
    std::size_t budget = 0;
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        state.wakePending = false;
        budget = state.queue.size();
    }
    // Only what was queued on entry: a handler that keeps posting to itself
    // must not starve the rest of the event loop. Messages are taken one at
    // a time so that a nested loop (a modal dialog in a handler) keeps order.
    int delivered = 0;
    // With 3 messages queued and a handler that posts 2 more, this call takes 3 and leaves 2 for
    // the next round.
    for (; budget > 0; --budget) {
        QueuedMessage m;
        IMessageTarget* target = nullptr;
        {
            std::lock_guard<std::mutex> lock(state.mutex);
            // A nested dispatch inside a handler may have used up messages counted in this budget,
            // so the queue can run out early.
            if (state.queue.empty())
                break;
            m = std::move(state.queue.front());
            state.queue.pop_front();
            auto it = state.targets.find(m.target);
            if (it != state.targets.end())
                target = it->second;
        }
        if (!target || !target->AcceptsMessages())
            continue; // dropped: payload released, Send cancelled
        Deliver(target, m);
        ++delivered;
    }
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        // Messages queued by handlers beyond the budget are still waiting, so another wake-up is
        // requested.
        detail::WakeLocked(state);
    }
    return delivered;
}

void ShutdownMessaging()
{
    // Declared outside the locked block so that the dropped messages are destroyed after the mutex
    // is released.
    std::deque<QueuedMessage> dropped;
    std::deque<QueuedMessage> droppedHeld;
    std::vector<std::shared_ptr<SendWait>> waits;
    {
        MessagingState& state = State();
        std::lock_guard<std::mutex> lock(state.mutex);
        // Closed in the same locked step that empties the queues, so no later post can slip an
        // entry in behind the swap.
        state.open = false;
        dropped.swap(state.queue);
        droppedHeld.swap(state.heldQueue);
        for (const std::weak_ptr<SendWait>& w : state.waits) {
            if (auto wait = w.lock())
                waits.push_back(std::move(wait));
        }
        state.waits.clear();
    }
    // Also Sends whose handler runs right now (in a nested loop): their
    // senders return 0; the payload stays with the running handler.
    for (auto& wait : waits)
        wait->Finish(false, 0);
}

// Shutdown leaves the registered targets in place, so they can be reached again under their old
// ids.
void ReopenMessaging()
{
    MessagingState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.open = true;
}

bool IsMessagingOpen()
{
    MessagingState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.open;
}

} // namespace wnd
