// The event pane along the bottom of its holder.
#include "tarvenor/fleet/event_pane/event_pane_host.h"

#include "controls/base/language.h"
#include "platform/local_clock.h"
#include "tarvenor/fleet/event_pane/dlg_pane_event.h"

#include <algorithm>

#include <wx/weakref.h>

namespace {

// Keeps the event pane along the holder's bottom edge and feeds it link events. One placement
// function serves the first layout, the pane's own height changes and the holder's resizes. The
// holder's client height caps the pane's: a pane of 240 in a client area 100 high gets height 100
// at y 0.
void PlaceAtBottom(wxWindow* holder, CDlgPaneEvent* pane)
{
    const wxSize client = holder->GetClientSize();
    const int height = std::min(pane->GetPaneHeight(), std::max(0, client.y));
    pane->SetSize(0, client.y - height, client.x, height);
}

} // namespace

CDlgPaneEvent* CreateBottomEventPane(wxWindow* holder, const event_pane::EventPaneSources& sources)
{
    if (!holder)
        return nullptr;
    auto* pane = new CDlgPaneEvent(holder, sources);
    wxWeakRef<CDlgPaneEvent> weak(pane);
    pane->SetPlaceHandler([holder, pane] { PlaceAtBottom(holder, pane); });
    // The holder can outlive the pane, so this handler goes through a weak reference that empties
    // when the pane is destroyed.
    holder->Bind(wxEVT_SIZE, [holder, weak](wxSizeEvent& event) {
        if (weak)
            PlaceAtBottom(holder, weak.get());
        event.Skip();
    });
    PlaceAtBottom(holder, pane);
    return pane;
}

void InsertLinkEvent(CDlgPaneEvent* pane, bool restored)
{
    if (!pane)
        return;
    _tagEventInfo* event = EventPool().Alloc();
    *event = _tagEventInfo{};
    event->time = platform::GetLocalTime();
    event->kind = restored ? EVENT_LINK_RESTORED : EVENT_LINK_LOST;
    event->warn = restored ? 0 : 1; // a lost link shows as a warning row
    event->text = CLanguage::GetInstance()->GetString(restored ? 31052 : 31051);
    pane->InsertEventRow(event, 0);
}
