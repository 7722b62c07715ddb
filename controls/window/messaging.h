#pragma once
// Posting and sending messages to targets (target_registry.h) from any
// thread. Delivery happens on the main thread, through one process-wide
// queue in post order, woken by the toolkit's thread-safe event queueing
// (CallAfter on the application object).
//
// Payloads: Post and Send take the payload by rvalue reference and move from
// it only when the message was accepted; on refusal the sender keeps it.
// An accepted payload belongs to the message: the handler may take it; what
// it does not take is released after the handler returns. A message whose
// target is gone (destroyed before delivery, or the program closing)
// releases its payload without delivery.
#include "controls/window/message_payload.h"
#include "controls/window/target_registry.h"

#include <cstdint>

namespace wnd {

// When to use a numbered message rather than a wx event: message_window.h.
// A Post or Send that finds no target is reported (unreached_target.h).

// Queues the message to the target. False (and the payload stays with the
// caller) when the target is not registered or messaging was shut down.
bool Post(TargetId target, uint32_t msg, WPARAM wParam = 0, LPARAM lParam = 0,
          MessagePayload&& payload = MessagePayload());

// On the main thread: calls the target's handler directly (ahead of anything
// queued) and returns its result. From another thread: queues the message
// behind the posts already queued and waits for the handler's result.
// Returns 0 when refused (target not registered, messaging shut down: the
// payload stays with the caller) or cancelled while waiting (the target was
// destroyed or ShutdownMessaging() was called: the payload is released).
// Sends are not held by held_delivery.h.
LRESULT Send(TargetId target, uint32_t msg, WPARAM wParam = 0, LPARAM lParam = 0,
             MessagePayload&& payload = MessagePayload());

// Like Send, and tells whether the handler ran (false: refused or cancelled).
bool SendChecked(TargetId target, uint32_t msg, WPARAM wParam, LPARAM lParam,
                 MessagePayload&& payload, LRESULT& result);

// Delivers what is queued now (main thread). The toolkit wakes this by
// itself; tests without a running toolkit call it directly. Returns the
// number of messages handed to handlers.
int DispatchPendingMessages();

// The program is closing: every queued message is dropped (payloads
// released), every waiting Send is cancelled, and later Post/Send calls are
// refused. Any thread.
void ShutdownMessaging();

// Accepts messages again after ShutdownMessaging() (tests, a toolkit restart).
void ReopenMessaging();

bool IsMessagingOpen();

} // namespace wnd
