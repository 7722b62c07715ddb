#pragma once
// Held delivery: while the hold is on, posts and timer ticks addressed to the
// windows placed under it (the main window and its pages) are kept back;
// releasing the hold delivers them in the order they came, ahead of anything
// posted later. Posts to windows that died meanwhile are released (payloads
// freed), not delivered. Sends pass the hold, as do targets not placed under
// it.
//
// Timer ticks are kept once per timer (a timer that fires again while its
// tick is held adds nothing, as a message queue coalesces timer ticks), at
// the place of the first tick, and are delivered only if the timer still
// runs at release.
//
// Any thread.
#include "controls/window/target_registry.h"

namespace wnd {

// Places a window under the hold, or takes it out (what is held for it stays
// held until release). A destroyed window leaves by itself.
void PlaceUnderHold(TargetId target);
void RemoveFromHold(TargetId target);
bool IsUnderHold(TargetId target);

// Starts holding (a second call while holding does nothing).
void HoldDelivery();
// Stops holding and queues what was held for delivery, in order.
void ReleaseDelivery();
bool IsDeliveryHeld();

// Holds from construction until Release() or destruction.
class CDeliveryHold {
public:
    CDeliveryHold() { HoldDelivery(); }
    ~CDeliveryHold() { Release(); }
    CDeliveryHold(const CDeliveryHold&) = delete;
    CDeliveryHold& operator=(const CDeliveryHold&) = delete;
    void Release()
    {
        if (m_holding) {
            m_holding = false;
            ReleaseDelivery();
        }
    }

private:
    bool m_holding = true;
};

} // namespace wnd
