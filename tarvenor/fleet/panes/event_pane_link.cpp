// The event pane's process-wide slot.
#include "tarvenor/fleet/panes/event_pane_link.h"

#include "tarvenor/fleet/panes/pane_slot.h"

namespace {

CPaneSlot<IEventPaneLink>& EventPaneSlot()
{
    static CPaneSlot<IEventPaneLink> slot;
    return slot;
}

} // namespace

std::shared_ptr<IEventPaneLink> GetCurrentEventPane() { return EventPaneSlot().Get(); }

void SetCurrentEventPane(std::shared_ptr<IEventPaneLink> pane) { EventPaneSlot().Set(std::move(pane)); }
