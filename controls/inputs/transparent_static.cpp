/*
 * Draws a label over its parent's background. PaintTo fills the area with the parent's colour,
 * lets a parent that is a CParentBackground paint over it, and draws the text last. Font and
 * background are asked of the parent at each paint, so a change there shows at this control's next
 * repaint.
 */
#include "controls/inputs/transparent_static.h"

#include "controls/dialogs/transparent_wnd.h"
#include "controls/skin/draw_helpers.h"

#include <wx/dcbuffer.h>

CTransparentStatic::CTransparentStatic(wxWindow* parent, wxWindowID id, const wxString& label,
                                       const wxPoint& pos, const wxSize& size, long style)
    : wxControl(parent, id, pos, size, style | wxBORDER_NONE, wxDefaultValidator,
                "CTransparentStatic")
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    wxControl::SetLabel(label);
    Bind(wxEVT_PAINT, &CTransparentStatic::OnPaint, this);
}

void CTransparentStatic::SetTextColor(COLORREF color)
{
    m_crText = color;
    Refresh();
}

void CTransparentStatic::SetLabel(const wxString& label)
{
    wxControl::SetLabel(label);
    Refresh();
}

wxFont CTransparentStatic::TextFont() const
{
    const wxWindow* parent = GetParent();
    return parent ? parent->GetFont() : GetFont();
}

void CTransparentStatic::PaintTo(wxDC& dc)
{
    const wxRect client(GetClientSize());
    wxWindow* parent = GetParent();
    FillRectColor(dc, client,
                  FromWxColour(parent ? parent->GetBackgroundColour() : GetBackgroundColour()));
    if (auto* painter = dynamic_cast<CParentBackground*>(parent)) {
        // Saved here and restored after the call, so that the text is placed from this control's
        // own origin whatever the painter does to it.
        const wxPoint origin = dc.GetDeviceOrigin();
        // The area is in the parent's coordinates: a control at (30, 40) sized 80 x 16 asks for
        // (30, 40, 80, 16).
        painter->PaintBackgroundArea(dc, wxRect(GetPosition(), client.GetSize()));
        dc.SetDeviceOrigin(origin.x, origin.y);
    }
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetFont(TextFont());
    dc.SetTextForeground(ToWxColour(m_crText));
    int align = wxALIGN_TOP | wxALIGN_LEFT;
    if (HasFlag(wxALIGN_CENTRE_HORIZONTAL))
        align = wxALIGN_TOP | wxALIGN_CENTRE_HORIZONTAL;
    else if (HasFlag(wxALIGN_RIGHT))
        align = wxALIGN_TOP | wxALIGN_RIGHT;
    dc.DrawLabel(GetLabel(), client, align);
}

void CTransparentStatic::OnPaint(wxPaintEvent& /*event*/)
{
    wxAutoBufferedPaintDC dc(this);
    PaintTo(dc);
}

wxSize CTransparentStatic::DoGetBestClientSize() const
{
    wxClientDC dc(const_cast<CTransparentStatic*>(this));
    dc.SetFont(TextFont());
    wxCoord width = 0, height = 0;
    // Measured with the font PaintTo uses and across lines, so a label with newlines gets its full
    // height.
    dc.GetMultiLineTextExtent(GetLabel(), &width, &height);
    return wxSize(width, height);
}
