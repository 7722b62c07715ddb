// The event pane's process-wide slot.
#include "tarvenor/fleet/panes/event_pane_link.h"

#include "tarvenor/fleet/panes/pane_slot.h"

namespace {

CPaneSlot<IEventPaneLink>& EventPaneSlot()
{
    // Never destroyed: a reader on another thread at exit finds it still there.
    static auto* slot = new CPaneSlot<IEventPaneLink>();
    return *slot;
}

} // namespace

std::shared_ptr<IEventPaneLink> GetCurrentEventPane() { return EventPaneSlot().Get(); }

void SetCurrentEventPane(std::shared_ptr<IEventPaneLink> pane) { EventPaneSlot().Set(std::move(pane)); }
