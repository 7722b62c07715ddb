/*
 * A slider drawn from a channel picture and a thumb picture. The handlers turn mouse and key input
 * into calls on m_model, which holds the range, position and geometry, then repaint and post
 * messages to the parent. A drag runs from OnLeftDown through MoveStep to OnLeftUp or
 * OnCaptureLost, with m_dragging and m_dragOffset as its state. The model has to be told of each
 * change of control or thumb size, because painting and hit positions are both taken from it.
 */
#include "controls/sliders/bitmap_slider.h"

#include "controls/dialogs/transparent_wnd.h"
#include "controls/skin/img_base.h"
#include "controls/window/messaging.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/image.h>
#include <wx/log.h>

CBitmapSlider::CBitmapSlider(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : CMessageWindow(this)
{
    // wxAutoBufferedPaintDC in OnPaint requires this style, which also leaves the background to
    // PaintTo.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // wxWANTS_CHARS brings the arrow keys to OnKeyDown, but Tab as well, which is why Tab is
    // passed on by hand there.
    wxControl::Create(parent, id, pos, size, wxBORDER_NONE | wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE,
                      wxDefaultValidator, "CBitmapSlider");
    // The size handler is not bound yet, so the model gets its first size here.
    m_model.SetControlSize(GetClientSize().x, GetClientSize().y);
    Bind(wxEVT_PAINT, &CBitmapSlider::OnPaint, this);
    Bind(wxEVT_SIZE, &CBitmapSlider::OnSize, this);
    Bind(wxEVT_LEFT_DOWN, &CBitmapSlider::OnLeftDown, this);
    // The second press of a quick pair arrives as a double click; without this binding it would
    // not start a drag.
    Bind(wxEVT_LEFT_DCLICK, &CBitmapSlider::OnLeftDown, this);
    Bind(wxEVT_MOTION, &CBitmapSlider::OnMotion, this);
    Bind(wxEVT_LEFT_UP, &CBitmapSlider::OnLeftUp, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CBitmapSlider::OnCaptureLost, this);
    Bind(wxEVT_KEY_DOWN, &CBitmapSlider::OnKeyDown, this);
    Bind(wxEVT_SET_FOCUS, &CBitmapSlider::OnFocus, this);
    Bind(wxEVT_KILL_FOCUS, &CBitmapSlider::OnFocus, this);
}

CBitmapSlider::~CBitmapSlider()
{
    DetachMessages();
    // A window must not be destroyed while it holds the mouse capture.
    if (HasCapture())
        ReleaseMouse();
}

void CBitmapSlider::SetRange(int min, int max, bool redraw)
{
    m_model.SetRange(min, max);
    if (redraw)
        Refresh();
}

void CBitmapSlider::SetPos(int pos)
{
    m_model.SetPos(pos);
    Refresh();
}

void CBitmapSlider::SetMargin(int left, int top, int right, int bottom)
{
    m_model.SetMargins(left, top, right, bottom);
    Refresh();
}

void CBitmapSlider::SetVertical(bool vertical)
{
    m_model.SetVertical(vertical);
    Refresh();
}

void CBitmapSlider::DrawFocusRect(bool draw, bool redraw)
{
    m_drawFocusRect = draw;
    if (redraw)
        Refresh();
}

bool CBitmapSlider::Enable(bool enable)
{
    const bool changed = wxControl::Enable(enable);
    // The active channel picture and the focus frame are drawn only while enabled, so the look
    // changes with the state.
    Refresh();
    return changed;
}

bool CBitmapSlider::LoadPicture(Picture& picture, const wxString& normal, const wxString& active, bool transparent,
                                COLORREF colour, int x, int y)
{
    // The slot is emptied first: an empty normal path removes the picture and counts as success,
    // and a failed load does not leave the old picture behind.
    picture = Picture();
    if (normal.empty())
        return true;
    GdiplusStartupImages();
    const auto load = [&](const wxString& path, wxBitmap& out) {
        wxLogNull quiet;  // a missing file is the caller's answer, not a popup
        wxImage image;
        if (!image.LoadFile(path) || !image.IsOk())
            return false;
        // Transparency is applied to the pixels while they are still a wxImage, before the bitmap
        // is made.
        if (transparent)
            bitmap_slider::ApplyTransparency(image, colour, x, y);
        out = wxBitmap(image);
        return out.IsOk();
    };
    if (!load(normal, picture.normal)) {
        picture = Picture();
        return false;
    }
    // The pair loads as a whole: if the active picture fails, the normal one is dropped too.
    if (!active.empty() && !load(active, picture.active)) {
        picture = Picture();
        return false;
    }
    picture.transparent = transparent;
    return true;
}

bool CBitmapSlider::SetBitmapChannel(const wxString& normal, const wxString& active, bool transparent,
                                     COLORREF colour, int x, int y)
{
    const bool ok = LoadPicture(m_channel, normal, active, transparent, colour, x, y);
    // The control takes the size of the channel picture, and the model is then given the resulting
    // client size. Without a channel the control keeps the size it had.
    if (m_channel.IsSet()) {
        const wxSize size = m_channel.normal.GetSize();
        SetMinSize(size);
        SetSize(size);
        m_model.SetControlSize(GetClientSize().x, GetClientSize().y);
    }
    Refresh();
    return ok;
}

bool CBitmapSlider::SetBitmapThumb(const wxString& normal, const wxString& active, bool transparent,
                                   COLORREF colour, int x, int y)
{
    const bool ok = LoadPicture(m_thumb, normal, active, transparent, colour, x, y);
    // With no thumb the model gets size 0 x 0, so it does not go on working with the size of a
    // removed picture.
    const wxSize size = m_thumb.IsSet() ? m_thumb.normal.GetSize() : wxSize(0, 0);
    m_model.SetThumbSize(size.x, size.y);
    Refresh();
    return ok;
}

wxRect CBitmapSlider::GetThumbRect() const
{
    return wxRect(m_model.ThumbOrigin(), wxSize(m_model.GetThumbWidth(), m_model.GetThumbHeight()));
}

wxSize CBitmapSlider::DoGetBestClientSize() const
{
    if (m_channel.IsSet())
        return m_channel.normal.GetSize();
    // Before a channel is set there is no picture to measure, so a fixed size stands in.
    return wxSize(100, 20);
}

int CBitmapSlider::AlongAxis(const wxPoint& point) const
{
    return m_model.IsVertical() ? point.y : point.x;
}

void CBitmapSlider::PostToParent(uint32_t msg)
{
    // The message carries the control's id in WPARAM and the position at the time of posting in
    // LPARAM.
    wnd::Post(wnd::TargetOf(GetParent()), msg, static_cast<WPARAM>(GetId()), static_cast<LPARAM>(GetPos()));
}

void CBitmapSlider::OnSize(wxSizeEvent& event)
{
    m_model.SetControlSize(GetClientSize().x, GetClientSize().y);
    Refresh();
    event.Skip();
}

void CBitmapSlider::OnLeftDown(wxMouseEvent& event)
{
    if (!IsEnabled())
        return;
    // A second CaptureMouse by the window that already holds the capture is an error in wxWidgets.
    if (!HasCapture())
        CaptureMouse();
    m_dragging = true;
    // The offset is taken once at the press and reused for the whole drag, so it must be set
    // before the first MoveStep. That first step means a press alone can already move the slider
    // and post UM_BITMAPSLIDER_MOVING.
    m_dragOffset = m_model.PressOffset(AlongAxis(event.GetPosition()));
    MoveStep(event.GetPosition());
    // MoveStep repaints only when DragTo returns true, but the thumb has to change to its active
    // picture in either case.
    Refresh();
}

void CBitmapSlider::OnMotion(wxMouseEvent& event)
{
    if (m_dragging)
        MoveStep(event.GetPosition());
}

void CBitmapSlider::MoveStep(const wxPoint& mouse)
{
    // When DragTo returns false there is neither a repaint nor a message, so small mouse movements
    // do not flood the parent.
    if (!m_model.DragTo(AlongAxis(mouse), m_dragOffset))
        return;
    Refresh();
    PostToParent(UM_BITMAPSLIDER_MOVING);
}

void CBitmapSlider::OnLeftUp(wxMouseEvent&)
{
    // A release with no drag behind it, such as after a press while disabled or a lost capture,
    // posts nothing.
    if (!m_dragging)
        return;
    // The drag is over before the parent is told.
    EndDrag();
    PostToParent(UM_BITMAPSLIDER_MOVED);
}

void CBitmapSlider::EndDrag()
{
    m_dragging = false;
    if (HasCapture())
        ReleaseMouse();
    Refresh();
}

void CBitmapSlider::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    // The button went up elsewhere (another window took the mouse): the
    // drag ends where it is.
    m_dragging = false;
    // The capture is already gone here, so ReleaseMouse must not be called as EndDrag does; only
    // the thumb's normal picture has to come back.
    Refresh();
}

void CBitmapSlider::OnKeyDown(wxKeyEvent& event)
{
    using bitmap_slider::Key;
    if (event.GetKeyCode() == WXK_TAB) {
        // The control asks for the arrow keys, not for Tab.
        Navigate(event.ShiftDown() ? wxNavigationKeyEvent::IsBackward : wxNavigationKeyEvent::IsForward);
        return;
    }
    if (!IsEnabled()) {
        event.Skip();
        return;
    }
    Key key;
    // Keys outside this list are skipped, so that they go on to other handlers.
    switch (event.GetKeyCode()) {
    case WXK_PAGEUP: case WXK_NUMPAD_PAGEUP: key = Key::PageUp; break;
    case WXK_PAGEDOWN: case WXK_NUMPAD_PAGEDOWN: key = Key::PageDown; break;
    case WXK_END: case WXK_NUMPAD_END: key = Key::End; break;
    case WXK_HOME: case WXK_NUMPAD_HOME: key = Key::Home; break;
    case WXK_RIGHT: case WXK_DOWN: case WXK_NUMPAD_RIGHT: case WXK_NUMPAD_DOWN: key = Key::Forward; break;
    case WXK_LEFT: case WXK_UP: case WXK_NUMPAD_LEFT: case WXK_NUMPAD_UP: key = Key::Back; break;
    default: event.Skip(); return;
    }
    m_model.ApplyKey(key);
    Refresh();
    // A key is a finished move, so it posts UM_BITMAPSLIDER_MOVED with no UM_BITMAPSLIDER_MOVING
    // before it.
    PostToParent(UM_BITMAPSLIDER_MOVED);
}

void CBitmapSlider::OnFocus(wxFocusEvent& event)
{
    // Both focus events come here, and the event type tells gain from loss.
    m_hasFocus = event.GetEventType() == wxEVT_SET_FOCUS;
    Refresh();
    event.Skip();
}

void CBitmapSlider::PaintBackground(wxDC& dc)
{
    wxWindow* parent = GetParent();
    if (auto* background = dynamic_cast<CParentBackground*>(parent)) {
        // GetRect is in the parent's coordinates, which tells the parent which part of its
        // background lies under this control.
        background->PaintBackgroundArea(dc, GetRect());
        return;
    }
    const wxColour colour = parent ? parent->GetBackgroundColour() : GetBackgroundColour();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(colour));
    dc.DrawRectangle(wxRect(GetClientSize()));
}

void CBitmapSlider::PaintTo(wxDC& dc)
{
    const wxRect client(GetClientSize());
    // Where the channel leaves pixels out (or is missing), the parent shows.
    if (!m_channel.IsSet() || m_channel.transparent)
        PaintBackground(dc);

    if (m_channel.IsSet()) {
        const bool mask = m_channel.transparent;
        if (m_channel.active.IsOk() && IsEnabled()) {
            // Active picture from the start to the thumb centre, normal after.
            const int centre = m_model.Pos2Pixel(GetPos());
            const bool vertical = m_model.IsVertical();
            const wxRect before = vertical ? wxRect(0, 0, client.width, centre)
                                           : wxRect(0, 0, centre, client.height);
            const wxRect after = vertical ? wxRect(0, centre, client.width, client.height - centre)
                                          : wxRect(centre, 0, client.width - centre, client.height);
            // At either end of the control one of the two parts can be empty and is then left out.
            if (!before.IsEmpty()) {
                wxDCClipper clip(dc, before);
                dc.DrawBitmap(m_channel.active, 0, 0, mask);
            }
            if (!after.IsEmpty()) {
                wxDCClipper clip(dc, after);
                dc.DrawBitmap(m_channel.normal, 0, 0, mask);
            }
        } else {
            dc.DrawBitmap(m_channel.normal, 0, 0, mask);
        }
    }

    if (m_thumb.IsSet()) {
        // The active thumb shows only during a drag, and a thumb without one keeps its normal
        // picture.
        const wxBitmap& thumb = m_dragging && m_thumb.active.IsOk() ? m_thumb.active : m_thumb.normal;
        const wxPoint origin = m_model.ThumbOrigin();
        dc.DrawBitmap(thumb, origin.x, origin.y, m_thumb.transparent);
    }

    if (m_drawFocusRect && m_hasFocus && IsEnabled()) {
        dc.SetPen(wxPen(*wxBLACK, 1, wxPENSTYLE_DOT));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(client);
    }
}

void CBitmapSlider::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    PaintTo(dc);
}
