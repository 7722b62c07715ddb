/*
 * Draws a check box by hand and turns mouse clicks into toggles. A press captures the mouse and
 * starts the repaint timer; a release inside the client area flips m_bCheck, repaints at once and
 * then sends the click event. The timer watches for the cursor leaving the control, repaints then
 * and stops itself. PaintTo reads the state and colours from the fields at each paint, so code
 * that writes m_bCheck directly must call Refresh itself, as SetCheck does.
 */
#include "controls/inputs/gui_check_box.h"

#include "controls/skin/draw_helpers.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>
#include <wx/utils.h>

CGuiCheckBox::CGuiCheckBox(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos,
                           const wxSize& size, long style)
    : CMessageWindowT(parent, id, pos, size, style | wxBORDER_NONE, wxDefaultValidator, "CGuiCheckBox"),
      m_crHighlight(FromWxColour(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT)))
{
    // wxAutoBufferedPaintDC in OnPaint requires this background style.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetLabel(label);
    Bind(wxEVT_PAINT, &CGuiCheckBox::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CGuiCheckBox::HandleLeftDown, this);
    // The second press of a quick pair arrives as a double click, and without this binding it
    // would not capture the mouse.
    Bind(wxEVT_LEFT_DCLICK, &CGuiCheckBox::HandleLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CGuiCheckBox::HandleLeftUp, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CGuiCheckBox::HandleCaptureLost, this);
}

CGuiCheckBox::~CGuiCheckBox()
{
    // A window destroyed during a press must give the capture back first.
    if (HasCapture())
        ReleaseMouse();
}

void CGuiCheckBox::SetCheck(int check)
{
    m_bCheck = check;
    Refresh();
}

// In a control 100 x 20 the box is 13 high at y 3, from (20 - 13) / 2. With leftText it starts at
// x 87 and the text rectangle is the whole control; otherwise the text starts at x 17 with width
// 83.
CGuiCheckBox::Layout CGuiCheckBox::ComputeLayout(const wxSize& size, bool leftText)
{
    Layout layout;
    // A control lower than the box gets a box of its full height.
    const int top = size.y >= kBoxSize + 1 ? (size.y - kBoxSize) / 2 : 0;
    const int height = size.y >= kBoxSize + 1 ? kBoxSize : size.y;
    if (leftText) {
        layout.box = wxRect(size.x - kBoxSize, top, kBoxSize, height);
        layout.text = wxRect(size);
    } else {
        layout.box = wxRect(0, top, kBoxSize, height);
        layout.text = wxRect(kTextIndent, 0, std::max(size.x - kTextIndent, 0), size.y);
    }
    return layout;
}

void CGuiCheckBox::PaintTo(wxDC& dc)
{
    const wxSize size = GetClientSize();
    // Nothing of its own under the box and the text: the parent's colour.
    const wxWindow* parent = GetParent();
    FillRectColor(dc, wxRect(size),
                  FromWxColour(parent ? parent->GetBackgroundColour() : GetBackgroundColour()));

    const Layout layout = ComputeLayout(size, HasFlag(kLeftText));
    wxRect box = layout.box;
    // The frame, then the white inside.
    FillRectColor(dc, wxRect(box.x, box.y, box.width, 1), m_crHighlight);
    FillRectColor(dc, wxRect(box.x, box.GetBottom(), box.width, 1), m_crHighlight);
    FillRectColor(dc, wxRect(box.x, box.y, 1, box.height), m_crHighlight);
    FillRectColor(dc, wxRect(box.GetRight(), box.y, 1, box.height), m_crHighlight);
    box.Deflate(1);
    FillRectColor(dc, box, FromWxColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT)));
    box.Deflate(1);

    const wxString text = GetLabel();
    dc.SetFont(GetFont());
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    if (!IsEnabled()) {
        // Embossed: a light copy one pixel down-right under the grey text.
        const wxPoint at(layout.text.x, layout.box.y);
        dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT));
        dc.DrawText(text, at + wxPoint(1, 1));
        dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW));
        dc.DrawText(text, at);
    } else {
        dc.SetTextForeground(ToWxColour(m_crText));
        const wxSize extent = dc.GetTextExtent(text);
        dc.DrawText(text, layout.text.x, layout.text.y + (layout.text.height - extent.y) / 2);
    }

    if (m_bCheck) {
        // Inner area (l, t) - (r, b), right and bottom exclusive.
        const int l = box.x, t = box.y, r = box.x + box.width, b = box.y + box.height;
        // For a framed box at (0, 3), 13 x 13, the inner area is l 2, t 5, r 11, b 14, so m is 9.
        // The first stroke runs (3, 10), (5, 12), (10, 7); the next two each lie one pixel higher,
        // which thickens the tick.
        const int m = t + (b - t) / 2;
        for (int k = 0; k < 3; ++k) {
            const wxPoint p1(l + 1, m + 1 - k), p2(l + 3, b - 2 - k), p3(r - 1, t + 2 - k);
            DrawLineColor(dc, p1, p2, m_crMark);
            DrawLineColor(dc, p2, p3, m_crMark);
        }
    }
}

void CGuiCheckBox::OnPaint(wxPaintEvent& /*event*/)
{
    wxAutoBufferedPaintDC dc(this);
    PaintTo(dc);
}

void CGuiCheckBox::RepaintNow()
{
    Refresh();
    Update();
}

void CGuiCheckBox::HandleLeftDown(wxMouseEvent& event)
{
    // A button keeps the mouse until the release, so a release outside
    // still arrives here (and does not toggle).
    if (!HasCapture())
        CaptureMouse();
    event.Skip();
    RepaintNow();
    SetTimer(kRepaintTimer, 10);
}

void CGuiCheckBox::HandleLeftUp(wxMouseEvent& event)
{
    const bool captured = HasCapture();
    if (captured)
        ReleaseMouse();
    event.Skip();
    if (!wxRect(GetClientSize()).Contains(event.GetPosition()))
        return;
    // Any non-zero value becomes 0, so a click after SetCheck(5) clears the tick.
    m_bCheck = m_bCheck == 0 ? 1 : 0;
    SetTimer(kRepaintTimer, 100);
    RepaintNow();
    // Sent last, so a handler sees the new m_bCheck and the repaint has already been done.
    wxCommandEvent click(wxEVT_BUTTON, GetId());
    click.SetEventObject(this);
    click.SetInt(m_bCheck);
    ProcessWindowEvent(click);
}

// wxWidgets asserts when a window that captures the mouse leaves this event unhandled. The press
// changes no check state, so there is nothing to undo.
void CGuiCheckBox::HandleCaptureLost(wxMouseCaptureLostEvent& /*event*/) {}

void CGuiCheckBox::OnTimerTick(uint32_t id)
{
    if (id != kRepaintTimer)
        return;
    const wxPoint cursor = ScreenToClient(wxGetMousePosition());
    if (!wxRect(GetClientSize()).Contains(cursor)) {
        RepaintNow();
        KillTimer(kRepaintTimer);
    }
}

wxSize CGuiCheckBox::DoGetBestClientSize() const
{
    wxClientDC dc(const_cast<CGuiCheckBox*>(this));
    dc.SetFont(GetFont());
    const wxSize text = dc.GetTextExtent(GetLabel());
    // The height is at least 14, from which ComputeLayout gives the box its full kBoxSize and
    // centres it.
    return wxSize(kTextIndent + text.x + 2, std::max(text.y, kBoxSize + 1));
}
