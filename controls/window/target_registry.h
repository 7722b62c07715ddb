#pragma once
// Target ids: a small integer per live window that takes messages. Library
// user values and workers carry the id, never a window pointer, so a late
// message finds no target instead of a dead window. Ids start at 1, grow by
// one and are never reused during a run; 0 is never a target.
#include "platform/win_types.h"

#include <cstdint>

namespace wnd {

class MessagePayload;

using TargetId = uint32_t;
constexpr TargetId kNoTarget = 0;

// What the registry points at: the receiving side of a window (CMessageWindow
// implements it). Called on the main thread only.
class IMessageTarget {
public:
    virtual LRESULT ReceiveMessage(uint32_t msg, WPARAM wParam, LPARAM lParam, MessagePayload& payload) = 0;
    // A timer tick that was held; delivered only while the timer still runs.
    virtual void ReceiveHeldTimer(uint32_t timerId) = 0;
    // False while the window is being destroyed: messages to it are dropped.
    virtual bool AcceptsMessages() const { return true; }

protected:
    ~IMessageTarget() = default;
};

// Registers a receiver and gives its new id (main thread).
TargetId RegisterTarget(IMessageTarget* target);

// Unregisters an id (main thread): every message still queued to it, held or
// not, is dropped (payloads released) and every Send waiting on it is
// cancelled. Unknown ids are ignored.
void UnregisterTarget(TargetId id);

// Thread-safe: whether the id names a live target.
bool IsTargetAlive(TargetId id);

// The receiver of a live id, or nullptr. Meaningful on the main thread only
// (elsewhere the window may die at any moment).
IMessageTarget* FindTarget(TargetId id);

} // namespace wnd
