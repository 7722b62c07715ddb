#pragma once
// Inside the window layer: the one lock and the state that the registry, the
// message queue and held delivery share, so that a post, an unregistration
// and a release never interleave halfway.
#include "controls/window/message_payload.h"
#include "controls/window/target_registry.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace wnd::detail {

// What a sending thread waits on.
class SendWait {
public:
    // First call wins; later ones do nothing.
    void Finish(bool ran, LRESULT result);
    // Blocks until Finish; true when the handler ran.
    bool Wait(LRESULT& result);

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_done = false;
    bool m_ran = false;
    LRESULT m_result = 0;
};

struct QueuedMessage {
    enum class Kind { Post, Send, Timer };

    QueuedMessage() = default;
    QueuedMessage(QueuedMessage&&) noexcept = default;
    QueuedMessage& operator=(QueuedMessage&& other) noexcept
    {
        if (this != &other) {
            if (wait)
                wait->Finish(false, 0);
            kind = other.kind;
            target = other.target;
            msg = other.msg;
            wParam = other.wParam;
            lParam = other.lParam;
            payload = std::move(other.payload);
            wait = std::move(other.wait);
        }
        return *this;
    }
    // Dropped undelivered: its Send is cancelled, its payload released.
    ~QueuedMessage()
    {
        if (wait)
            wait->Finish(false, 0);
    }

    Kind kind = Kind::Post;
    TargetId target = kNoTarget;
    uint32_t msg = 0; // the timer id for Kind::Timer
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    MessagePayload payload;
    std::shared_ptr<SendWait> wait;
};

struct MessagingState {
    std::mutex mutex;
    // registry
    std::unordered_map<TargetId, IMessageTarget*> targets;
    TargetId nextId = 1;
    // queue
    std::deque<QueuedMessage> queue;
    bool wakePending = false;
    bool open = true;
    std::vector<std::weak_ptr<SendWait>> waits;
    // held delivery
    bool holding = false;
    std::unordered_set<TargetId> heldTargets;
    std::deque<QueuedMessage> heldQueue;
};

MessagingState& State();

// Under the lock: makes sure the main thread will dispatch the queue (one
// wake-up at a time). Done under the lock so that no wake-up reaches the
// toolkit after ShutdownMessaging() returned. Without a running toolkit
// nothing is woken: DispatchPendingMessages() is called by hand.
void WakeLocked(MessagingState& state);

// Under the lock: moves every held-kind message of a held target from the
// main queue to the held queue, in order.
void DivertHeldLocked(MessagingState& state);

// A timer tick of a target (main thread): true when the hold keeps it.
bool HoldTimerTick(TargetId target, uint32_t timerId);

// Under the lock: takes every message of the target out of both queues.
void ExtractForLocked(MessagingState& state, TargetId target, std::vector<QueuedMessage>& out);

} // namespace wnd::detail
