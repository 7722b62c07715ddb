/*
 * Keeps the table from target ids to receivers, in the same mutex-guarded state as the message
 * queue. Sharing that lock lets UnregisterTarget remove an id and the messages queued to it in one
 * step. Lookups take the lock only for the search, so a returned pointer is not protected
 * afterwards.
 */
#include "controls/window/target_registry.h"

#include "controls/window/message_queue.h"

namespace wnd {

using detail::MessagingState;
using detail::QueuedMessage;
using detail::State;

TargetId RegisterTarget(IMessageTarget* target)
{
    if (!target)
        return kNoTarget;
    MessagingState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    // After id 0xFFFFFFFF the increment below wraps to 0, and from then on registration is refused
    // rather than ids reused.
    if (state.nextId == kNoTarget) // all ids of the run used up
        return kNoTarget;
    const TargetId id = state.nextId++;
    state.targets.emplace(id, target);
    return id;
}

void UnregisterTarget(TargetId id)
{
    std::vector<QueuedMessage> dropped;
    {
        MessagingState& state = State();
        std::lock_guard<std::mutex> lock(state.mutex);
        if (state.targets.erase(id) == 0)
            return;
        state.heldTargets.erase(id);
        detail::ExtractForLocked(state, id, dropped);
    }
    // Released here, outside the lock: payloads freed, Sends cancelled.
}

bool IsTargetAlive(TargetId id)
{
    MessagingState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.targets.count(id) != 0;
}

IMessageTarget* FindTarget(TargetId id)
{
    MessagingState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    auto it = state.targets.find(id);
    return it == state.targets.end() ? nullptr : it->second;
}

} // namespace wnd
