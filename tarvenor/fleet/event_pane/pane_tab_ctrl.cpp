// The event pane's tab control and its tab art.
#include "tarvenor/fleet/event_pane/pane_tab_ctrl.h"

#include "controls/window/messaging.h"
#include "controls/window/notify_record.h"

#include <wx/dc.h>

void CPaneTabArt::DrawTab(wxDC& dc, wxWindow* wnd, const wxAuiNotebookPage& page, const wxRect& inRect,
                          int closeButtonState, wxRect* outTabRect, wxRect* outButtonRect, int* xExtent)
{
    // The base class must draw first: it fills outTabRect, from which the coloured face is
    // computed. Tabs without a colour keep this drawing as it is.
    wxAuiGenericTabArt::DrawTab(dc, wnd, page, inRect, closeButtonState, outTabRect, outButtonRect, xExtent);
    const std::optional<COLORREF> colour = m_colourOf ? m_colourOf(page.window) : std::nullopt;
    if (!colour || !outTabRect)
        return;
    // The tab's face in its colour, the caption over it.
    wxRect face = *outTabRect;
    // Deflate takes 3 pixels off each side, and the added height puts the lower 3 back, so the
    // face reaches down to the tab's bottom edge.
    face.Deflate(3, 3);
    face.height += 3;
    const wxColour fill = ToWxColour(*colour);
    dc.SetPen(wxPen(fill));
    dc.SetBrush(wxBrush(fill));
    dc.DrawRectangle(face);
    // The filled face has covered the caption the base class drew, so it is drawn again, centred,
    // in the font for the tab's state.
    dc.SetFont(page.active ? m_selectedFont : m_normalFont);
    dc.SetTextForeground(*wxWHITE);
    const wxSize text = dc.GetTextExtent(page.caption);
    dc.DrawText(page.caption, face.x + (face.width - text.x) / 2, face.y + (face.height - text.y) / 2);
}

COLORREF CPaneTabArt::GetNormalColour() const { return FromWxColour(m_baseColour); }

CPaneTabCtrl::CPaneTabCtrl(wxWindow* parent, wxWindowID id, wnd::TargetId notifyTarget)
    : wnd::CMessageWindowT<wxAuiNotebook>(parent, id, wxDefaultPosition, wxDefaultSize,
                                          wxAUI_NB_TOP | wxAUI_NB_SCROLL_BUTTONS | wxCLIP_SIBLINGS | wxBORDER_STATIC)
{
    // The target id is captured by value because the handler outlives the constructor call. The
    // target's result goes back as the answer to the notification.
    OnMessage(WM_NOTIFY, [notifyTarget](WPARAM w, LPARAM l, wnd::MessagePayload&) {
        return wnd::Send(notifyTarget, WM_NOTIFY, w, l);
    });
}
