#include "controls/window/held_delivery.h"

#include "controls/window/message_queue.h"

#include <iterator>

namespace wnd {

using detail::MessagingState;
using detail::QueuedMessage;
using detail::State;

void PlaceUnderHold(TargetId target)
{
    MessagingState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (state.targets.count(target) == 0)
        return;
    state.heldTargets.insert(target);
    detail::DivertHeldLocked(state);
}

void RemoveFromHold(TargetId target)
{
    MessagingState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.heldTargets.erase(target);
}

bool IsUnderHold(TargetId target)
{
    MessagingState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.heldTargets.count(target) != 0;
}

void HoldDelivery()
{
    MessagingState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.holding = true;
    // What is still queued to held windows waits as well, ahead of later posts.
    detail::DivertHeldLocked(state);
}

void ReleaseDelivery()
{
    {
        MessagingState& state = State();
        std::lock_guard<std::mutex> lock(state.mutex);
        state.holding = false;
        // Ahead of what was queued meanwhile for other windows: nothing for a
        // held window is in the main queue while holding.
        state.queue.insert(state.queue.begin(), std::make_move_iterator(state.heldQueue.begin()),
                           std::make_move_iterator(state.heldQueue.end()));
        state.heldQueue.clear();
        detail::WakeLocked(state);
    }
}

bool IsDeliveryHeld()
{
    MessagingState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.holding;
}

namespace detail {

bool HoldTimerTick(TargetId target, uint32_t timerId)
{
    MessagingState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (!state.holding || state.heldTargets.count(target) == 0)
        return false;
    for (const QueuedMessage& m : state.heldQueue) {
        if (m.kind == QueuedMessage::Kind::Timer && m.target == target && m.msg == timerId)
            return true; // one tick per timer is kept
    }
    QueuedMessage tick;
    tick.kind = QueuedMessage::Kind::Timer;
    tick.target = target;
    tick.msg = timerId;
    state.heldQueue.push_back(std::move(tick));
    return true;
}

} // namespace detail
} // namespace wnd
