/*
 * Keeps one picture with a zoom factor and a pan offset, and draws it from those numbers. Loading
 * sets the zoom from the fit rectangle, the wheel changes it and a left drag adds to the offset;
 * each then asks for a repaint. The paint gets its rectangle from PictureRect, which hands zoom
 * and offsets to ZoomPlacePicture. A drag lives between HandleLeftDown and HandleLeftUp or a lost
 * capture, with m_bDragging marking it.
 */
#include "controls/pictures/pic_zoom_ctrl.h"

#include "controls/pictures/zoom_geometry.h"

#include <wx/dcbuffer.h>

CPicZoomCtrl::CPicZoomCtrl() : m_image(CreateImage(1)) {}

CPicZoomCtrl::CPicZoomCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                           long style)
    : m_image(CreateImage(1))
{
    Create(parent, id, pos, size, style);
}

CPicZoomCtrl::~CPicZoomCtrl()
{
    // wxWidgets does not allow a window to be destroyed while it holds the mouse capture, which
    // happens if the control goes away in mid-drag.
    if (HasCapture())
        ReleaseMouse();
}

bool CPicZoomCtrl::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                          long style)
{
    // wxAutoBufferedPaintDC in OnPaint needs this style. PaintTo fills the whole client area
    // itself, so no background erase is missed.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (!wxControl::Create(parent, id, pos, size, style | wxBORDER_NONE | wxWANTS_CHARS,
                           wxDefaultValidator, "CPicZoomCtrl"))
        return false;
    Bind(wxEVT_PAINT, &CPicZoomCtrl::OnPaint, this);
    Bind(wxEVT_MIDDLE_DOWN, &CPicZoomCtrl::HandleMouseDown, this);
    Bind(wxEVT_RIGHT_DOWN, &CPicZoomCtrl::HandleMouseDown, this);
    Bind(wxEVT_MOUSEWHEEL, &CPicZoomCtrl::HandleWheel, this);
    Bind(wxEVT_LEFT_DOWN, &CPicZoomCtrl::HandleLeftDown, this);
    Bind(wxEVT_LEFT_DCLICK, &CPicZoomCtrl::HandleLeftDown, this);
    Bind(wxEVT_MOTION, &CPicZoomCtrl::HandleMotion, this);
    Bind(wxEVT_LEFT_UP, &CPicZoomCtrl::HandleLeftUp, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CPicZoomCtrl::HandleCaptureLost, this);
    return true;
}

bool CPicZoomCtrl::LoadPicture(const wxString& path)
{
    if (!m_image->LoadFromFile(path))
        return false;
    // The zoom is the fitted width over the picture's width: 800 pixels fitted into 400 give 0.5.
    const int pw = m_image->GetWidth();
    // A picture that could not be decoded has no width: no zoom to compute,
    // and the paint draws nothing of it.
    if (pw > 0)
        m_dZoom = static_cast<double>(GetFitRect().width) / pw;
    else
        m_dZoom = 1.0;
    Refresh();
    return true;
}

wxRect CPicZoomCtrl::GetFitRect() const
{
    return ZoomFitRect(wxRect(GetClientSize()), m_image->GetWidth(), m_image->GetHeight());
}

wxRect CPicZoomCtrl::PictureRect()
{
    return ZoomPlacePicture(GetClientSize(), m_image->GetWidth(), m_image->GetHeight(), m_dZoom,
                            m_nOffsetX, m_nOffsetY);
}

void CPicZoomCtrl::PaintTo(wxDC& dc)
{
    const wxSize size = GetClientSize();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(wxRect(size));
    if (!m_image->IsLoaded())
        return;
    const wxRect rect = PictureRect();
    if (rect.width > 0 && rect.height > 0)
        m_image->DrawToRect(dc, rect);
}

void CPicZoomCtrl::OnPaint(wxPaintEvent& /*event*/)
{
    wxAutoBufferedPaintDC dc(this);
    PaintTo(dc);
}

void CPicZoomCtrl::HandleMouseDown(wxMouseEvent& event)
{
    event.Skip();
    SetFocus();
}

void CPicZoomCtrl::HandleWheel(wxMouseEvent& event)
{
    m_dZoom = ZoomAfterWheel(m_dZoom, event.GetWheelRotation());
    Refresh();
}

void CPicZoomCtrl::HandleLeftDown(wxMouseEvent& event)
{
    SetFocus();
    // A double click arrives here as well, so its second press can also start a drag. The
    // HasCapture test keeps captures from stacking, since each CaptureMouse needs its own
    // ReleaseMouse.
    if (!m_bDragging) {
        if (!HasCapture())
            CaptureMouse();
        m_bDragging = true;
        m_ptLast = ClientToScreen(event.GetPosition());
    }
    event.Skip();
}

void CPicZoomCtrl::HandleMotion(wxMouseEvent& event)
{
    // Another button, Shift or Ctrl pauses the pan without ending the drag.
    const bool onlyLeft = event.LeftIsDown() && !event.MiddleIsDown() && !event.RightIsDown() &&
                          !event.ShiftDown() && !event.ControlDown();
    if (m_bDragging && onlyLeft) {
        const wxPoint now = ClientToScreen(event.GetPosition());
        // Only the step since the last move is added: from (500, 300) to (512, 295) the offset
        // changes by +12 and -5.
        m_nOffsetX += now.x - m_ptLast.x;
        m_nOffsetY += now.y - m_ptLast.y;
        m_ptLast = now;
        Refresh();
    }
    event.Skip();
}

void CPicZoomCtrl::HandleLeftUp(wxMouseEvent& event)
{
    if (m_bDragging) {
        m_bDragging = false;
        if (HasCapture())
            ReleaseMouse();
        SetFocus();
    }
    event.Skip();
}

void CPicZoomCtrl::HandleCaptureLost(wxMouseCaptureLostEvent& /*event*/)
{
    // The capture is already gone here, so ReleaseMouse must not be called; wxWidgets expects a
    // window that captures the mouse to handle this event.
    m_bDragging = false;
}
