/*
 * Draws the slider from pictures and turns mouse input into a position. Painting is also the
 * layout step: PaintTo stores the groove, the thumb and the pixels per unit, and the mouse
 * handlers test against those stored values. A press on the thumb starts a hold timer, whose tick
 * begins the drag and takes the mouse capture; a release or a lost capture ends it. A release
 * without a drag is treated as a click on the groove.
 */
#include "controls/sliders/wnd_slider.h"

#include "controls/skin/draw_helpers.h"
#include "controls/skin/theme_source.h"

#include <wx/dcbuffer.h>

CWndSlider::CWndSlider(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : CMessageWindow(this)
{
    // Each slot needs an object before use, since GetPicture and PaintTo dereference the pointers
    // unchecked.
    for (auto& image : m_images)
        image = CreateImage(1);
    // wxAutoBufferedPaintDC in OnPaint requires this background style.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    wxControl::Create(parent, id, pos, size, wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE, wxDefaultValidator,
                      "CWndSlider");
    Bind(wxEVT_PAINT, &CWndSlider::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CWndSlider::OnLeftDown, this);
    Bind(wxEVT_MOTION, &CWndSlider::OnMotion, this);
    Bind(wxEVT_LEFT_UP, &CWndSlider::OnLeftUp, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CWndSlider::OnCaptureLost, this);
}

CWndSlider::~CWndSlider()
{
    DetachMessages();
    // wxWidgets does not allow a window to be destroyed while it holds the capture, as it would
    // when closed in mid-drag.
    if (HasCapture())
        ReleaseMouse();
}

picture_slider::Settings CWndSlider::CurrentSettings() const
{
    return {m_nLeftMargin, m_nRightMargin, m_nGrooveHeight, m_nThumbWidth, m_nMaxPos};
}

void CWndSlider::SetPos(int pos)
{
    // An owner's update must not pull the thumb from under the mouse. The value is dropped, not
    // applied after the drag.
    if (m_bDragging)
        return;
    m_nPos = pos;
    Refresh();
}

void CWndSlider::SetPosFromX(int x)
{
    // The scale comes from the last paint, while the settings are read now. A negative result
    // means no position, and the old one stays.
    const int pos = picture_slider::PosFromX(x, CurrentSettings(), m_dPixelsPerUnit);
    if (pos < 0)
        return;
    m_nPos = pos;
    Refresh();
}

void CWndSlider::PaintTo(wxDC& dc)
{
    const wxRect client(GetClientSize());
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    FillRectColor(dc, client, m_crBk);
    m_images[kBackground]->DrawToRect(dc, client);

    const picture_slider::Layout layout = picture_slider::LayoutIn(client, CurrentSettings(), m_nPos);
    m_rcGroove = layout.groove;
    m_images[kGroove]->DrawToRect(dc, m_rcGroove);
    m_dPixelsPerUnit = layout.pixelsPerUnit;
    m_rcThumb = layout.thumb;
    m_images[m_bDragging ? kThumbDragged : kThumb]->DrawToRect(dc, m_rcThumb);
}

void CWndSlider::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    PaintTo(dc);
}

void CWndSlider::OnLeftDown(wxMouseEvent& event)
{
    if (m_rcThumb.Contains(event.GetPosition()))
        SetTimer(kHoldTimer, kHoldMs);
    event.Skip();
}

void CWndSlider::OnTimerTick(uint32_t id)
{
    if (id != kHoldTimer)
        return;
    KillTimer(kHoldTimer);
    m_bDragging = 1;
    if (!HasCapture())
        CaptureMouse();
    Refresh();
}

void CWndSlider::OnMotion(wxMouseEvent& event)
{
    if (m_bDragging && m_dPixelsPerUnit > 0)
        SetPosFromX(event.GetX());
    event.Skip();
}

void CWndSlider::OnLeftUp(wxMouseEvent& event)
{
    // Stopped first, so that a release within the 300 ms cannot be followed by a drag with the
    // button already up.
    KillTimer(kHoldTimer);
    if (m_bDragging) {
        // The position needs no update here: the last motion event has set it.
        m_bDragging = 0;
        if (HasCapture())
            ReleaseMouse();
        Refresh();
    } else if (m_rcGroove.Contains(event.GetPosition())) {
        // A short press on the thumb also gets here if its point lies within the groove.
        SetPosFromX(event.GetX());
    }
    event.Skip();
}

void CWndSlider::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    // The capture went elsewhere: the drag is over, or the thumb would stay
    // pressed with no release to come.
    m_bDragging = 0;
    Refresh();
}

void LoadPtzSpeedSliderSkin(CWndSlider& slider)
{
    slider.GetPicture(CWndSlider::kBackground).LoadFromFile(SkinImagePath("ptz_slider_speed_bg.jpg"));
    slider.GetPicture(CWndSlider::kThumb).LoadFromFile(SkinImagePath("ptz_slider_speed_thumb_normal.jpg"));
    slider.GetPicture(CWndSlider::kThumbDragged)
        .LoadFromFile(SkinImagePath("ptz_slider_speed_thumb_over.jpg"));
    slider.GetPicture(CWndSlider::kSpare).LoadFromFile(SkinImagePath("ptz_slider_speed_channel.jpg"));
    slider.GetPicture(CWndSlider::kGroove).LoadFromFile(SkinImagePath("ptz_slider_speed_channel.jpg"));
    slider.m_nMaxPos = 255;
    slider.SetPos(127);
    slider.m_nLeftMargin = 10;
    slider.m_nRightMargin = 10;
    slider.Refresh();
}
