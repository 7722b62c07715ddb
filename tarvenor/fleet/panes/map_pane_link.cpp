// The map pane's process-wide slot.
#include "tarvenor/fleet/panes/map_pane_link.h"

#include "tarvenor/fleet/panes/pane_slot.h"

namespace {

CPaneSlot<IMapPaneLink>& MapPaneSlot()
{
    // Never destroyed: a reader on another thread at exit finds it still there.
    static auto* slot = new CPaneSlot<IMapPaneLink>();
    return *slot;
}

} // namespace

std::shared_ptr<IMapPaneLink> GetCurrentMapPane() { return MapPaneSlot().Get(); }

void SetCurrentMapPane(std::shared_ptr<IMapPaneLink> pane) { MapPaneSlot().Set(std::move(pane)); }
