// The drawing window of a video cell.
#include "tarvenor/video/cells/pv_video_wnd.h"

#include "components/libvideodraw/video_draw_target.h"
#include "controls/skin/global_font.h"
#include "tarvenor/shell/services/msg_helpers.h"
#include "tarvenor/video/cells/pv_cell_env.h"
#include "tarvenor/video/cells/pv_frame_wnd.h"
#include "tarvenor/video/cells/pv_play.h"
#include "tarvenor/video/cells/view_text_rules.h"

#include <wx/dcbuffer.h>
#include <wx/graphics.h>

namespace pv_video_detail {

// The low byte is red: kViewTextColour 0x61BE7E becomes wxColour(0x7E, 0xBE, 0x61), the same green
// as the pressed play button.
wxColour VideoColourOf(uint32_t bgr)
{
    return wxColour(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

// Timer 1 and 2 of the system's video window: 250 ms each.
constexpr int kDragDelayMs = 250;
// The privilege to open video from the play button.
constexpr int kPrivilegeOpenVideo = 621;

} // namespace pv_video_detail

using namespace pv_video_detail;

// The 64x64 play button of an empty cell: a ring with a triangle, drawn.
class CPVPlayButton : public wxWindow {
public:
    CPVPlayButton(wxWindow* parent, std::function<void()> onClick)
        : wxWindow(parent, CPVVideoWnd::kPlayButtonId, wxDefaultPosition,
                   wxSize(cellwnd::kPlayButtonSize, cellwnd::kPlayButtonSize), wxBORDER_NONE),
          m_onClick(std::move(onClick))
    {
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, &CPVPlayButton::OnPaint, this);
        Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) { m_pressed = true; Refresh(false); });
        Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& event) {
            // A click needs a press on the button first and then a release inside it; a release
            // alone does nothing.
            const bool click = m_pressed && GetClientRect().Contains(event.GetPosition());
            m_pressed = false;
            Refresh(false);
            if (click && m_onClick)
                CallAfter([this] { m_onClick(); });
        });
    }
    // The background moved under the button: paint it again.
    void DropBackground() { Refresh(false); }

private:
    void OnPaint(wxPaintEvent&)
    {
        wxAutoBufferedPaintDC dc(this);
        dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
        dc.Clear();
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
        if (!gc)
            return;
        const double s = cellwnd::kPlayButtonSize;
        const wxColour ring = m_pressed ? wxColour(0x7E, 0xBE, 0x61) : wxColour(0xE0, 0xE0, 0xE0);
        gc->SetPen(wxPen(ring, 3));
        gc->SetBrush(wxBrush(wxColour(0, 0, 0, 90)));
        // The pen is 3 wide and centred on the outline, so the inset of 3 leaves the ring 1.5
        // pixels clear of the window's edge.
        gc->DrawEllipse(3, 3, s - 6, s - 6);
        wxGraphicsPath path = gc->CreatePath();
        // With a size of 64 the triangle's corners are about (25.6, 17.9), (46.1, 32) and (25.6,
        // 46.1), pointing right.
        path.MoveToPoint(s * 0.40, s * 0.28);
        path.AddLineToPoint(s * 0.72, s * 0.50);
        path.AddLineToPoint(s * 0.40, s * 0.72);
        path.CloseSubpath();
        gc->SetPen(*wxTRANSPARENT_PEN);
        gc->SetBrush(wxBrush(ring));
        gc->FillPath(path);
    }

    std::function<void()> m_onClick;
    bool m_pressed = false;
};

CPVVideoWnd::CPVVideoWnd(wxWindow* parent, CPVFrameWnd* cell)
    : wxWindow(parent, kChildId, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE),
      m_cell(cell), m_dragTimer(this)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetBackgroundColour(*wxBLACK);
    // Bound before the render target binds its own: the target paints while
    // it shows a picture and hands the rest on to this handler.
    Bind(wxEVT_PAINT, &CPVVideoWnd::OnPaint, this);
    Bind(wxEVT_SIZE, &CPVVideoWnd::OnSize, this);
    m_target = std::make_unique<CVideoDrawTarget>(this);
    Bind(wxEVT_LEFT_DOWN, &CPVVideoWnd::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CPVVideoWnd::OnLeftUp, this);
    Bind(wxEVT_MOTION, &CPVVideoWnd::OnMotion, this);
    Bind(wxEVT_MIDDLE_UP, &CPVVideoWnd::OnMiddleUp, this);
    Bind(wxEVT_RIGHT_DOWN, &CPVVideoWnd::OnRightDown, this);
    Bind(wxEVT_LEFT_DCLICK, &CPVVideoWnd::OnDoubleClick, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CPVVideoWnd::OnCaptureLost, this);
    // Bound by the timer's id so that other timers' events sent to this window don't reach
    // OnDragTimer.
    Bind(wxEVT_TIMER, &CPVVideoWnd::OnDragTimer, this, m_dragTimer.GetId());
    m_playButton = new CPVPlayButton(this, [this] { OnPlayButton(); });
    m_playButton->Hide();
}

CPVVideoWnd::~CPVVideoWnd()
{
    m_dragTimer.Stop();
    // The toolkit must not be left with its mouse capture pointing at a destroyed window.
    if (HasCapture())
        ReleaseMouse();
}

wxWindow* CPVVideoWnd::GetPlayButton() const
{
    return m_playButton;
}

void CPVVideoWnd::SetViewText(const std::wstring& text)
{
    m_viewText = text;
    UpdatePlayButton();
    Refresh(false);
}

void CPVVideoWnd::UpdatePlayButton()
{
    // Both conditions are needed: an inactive cell without a view text shows no button. The flag
    // mirrors the result for OnPaint, and OnPlayButton clears it by hand.
    const bool show = !m_cell->IsActive() && !m_viewText.empty();
    m_playButtonShown = show;
    if (show)
        PlacePlayButton();
    m_playButton->Show(show);
}

void CPVVideoWnd::PlacePlayButton()
{
    const wxSize size = GetClientSize();
    m_playButton->Move((size.x - cellwnd::kPlayButtonSize) / 2, (size.y - cellwnd::kPlayButtonSize) / 2);
}

void CPVVideoWnd::OnSize(wxSizeEvent& event)
{
    PlacePlayButton();
    Refresh(false);
    event.Skip();
}

void CPVVideoWnd::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    const int mode = m_cell->GetMode();
    const wxBitmap* picture = m_cell->GetHost()->GetEmptyCellPicture();
    if (mode != cellwnd::kModeEmpty) {
        // The render target paints live pictures; before the first one the
        // player's status shows here. Picture modes only hold their place.
        dc.SetBackground(*wxBLACK_BRUSH);
        dc.Clear();
        if (mode == cellwnd::kModePictures || mode == cellwnd::kModeSequence) {
            m_cell->DrawPicture(dc, wxRect(size));
            return;
        }
        // Live and polling cells go on to the view text below; the remaining modes stay plain
        // black.
        if (mode != cellwnd::kModeLive && mode != cellwnd::kModePolling)
            return;
    } else if (cellenv::Edition(26)) {
        // Tested before the picture, so edition 26 shows this colour even when the host has a
        // picture.
        dc.SetBackground(wxBrush(VideoColourOf(kEmptyColourEdition26)));
        dc.Clear();
    } else if (picture && picture->IsOk()) {
        // A window can have no area yet, and Scale needs sizes of at least 1. The picture is
        // stretched to the window without keeping its proportions.
        const wxImage scaled = picture->ConvertToImage().Scale(std::max(1, size.x), std::max(1, size.y));
        dc.DrawBitmap(wxBitmap(scaled), 0, 0, false);
    } else {
        dc.SetBackground(*wxBLACK_BRUSH);
        dc.Clear();
    }
    if (m_playButtonShown)
        m_playButton->DropBackground();
    if (m_viewText.empty())
        return;
    dc.SetFont(CGlobalFont::GetInstance()->GetNormalFont());
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(VideoColourOf(cellenv::Edition(25) || cellenv::Edition(26) ? 0xFFFFFF : kViewTextColour));
    // The lines are cut by widths measured with this dc, so the font has to be selected before.
    const auto lines = cells::CutViewTextLines(
        m_viewText, size.x, [&dc](const std::wstring& part) { return dc.GetTextExtent(part).x; });
    const int lineHeight = dc.GetCharHeight();
    int top = cells::ViewTextTop(static_cast<int>(lines.size()), lineHeight, size.y,
                                   cellenv::Setting(INI_ID_VIDEO_TIP3_4) != 0);
    for (const auto& line : lines) {
        const int width = dc.GetTextExtent(line).x;
        dc.DrawText(line, (size.x - width) / 2, top);
        top += lineHeight;
    }
}

void CPVVideoWnd::ClearSelection()
{
    // Drops the box kept here and the player's zoom rectangle together, so that the two don't
    // disagree.
    m_hasSelection = false;
    m_selection = {};
    if (CPVPlay* player = m_cell->GetCurrentPlayer())
        player->ClearZoomRect();
}

void CPVVideoWnd::CancelMouse()
{
    // Resets the timer, the armed flag, the drag and the pan, but leaves a drawn selection alone.
    // ReleaseMouse may be called only while this window holds the capture, hence the test.
    m_dragTimer.Stop();
    m_dragArmed = false;
    m_dragging = false;
    m_panning = false;
    if (HasCapture())
        ReleaseMouse();
}

void CPVVideoWnd::OnLeftDown(wxMouseEvent& event)
{
    m_cell->OnDIVLBtnDown();
    CPVPlay* player = m_cell->GetCurrentPlayer();
    const wxPoint point = event.GetPosition();
    const wxSize size = GetClientSize();
    // A zoomed picture is panned instead of selected, and the return comes before the drag timer
    // starts, so holding the button never drags a zoomed cell.
    if (m_cell->GetZoomIndex() != 0) {
        if (player) {
            m_panning = true;
            // The first argument true marks the start of a pan at this point; moves pass false,
            // and the release passes true with zeros.
            player->SetPanOffset(true, cellwnd::Permille(point.x, size.x), cellwnd::Permille(point.y, size.y));
            if (!HasCapture())
                CaptureMouse();
        }
        return;
    }
    if (player && m_zoomSelectEnabled) {
        if (!m_hasSelection) {
            player->SetOverlayStyle(0);
        } else if (m_selection.Contains(point.x, point.y)) {
            // A press inside the existing rectangle keeps it and switches the overlay style; a
            // press outside drops it and starts afresh.
            player->SetOverlayStyle(1);
        } else {
            ClearSelection();
            player->SetOverlayStyle(0);
        }
        m_dragging = true;
        m_dragStart = point;
        if (!HasCapture())
            CaptureMouse();
    }
    // Started with or without a player, so an empty cell can be dragged too.
    m_dragTimer.StartOnce(kDragDelayMs);
}

void CPVVideoWnd::OnMotion(wxMouseEvent& event)
{
    if (m_dragArmed) {
        // Armed by the held press: this move starts the cell drag.
        m_dragArmed = false;
        // The capture was released when the drag was armed, so the button may have gone up over
        // another window unseen. The event's button state decides, and the flag is spent either
        // way.
        if (event.LeftIsDown())
            m_cell->StartCellDrag();
        return;
    }
    CPVPlay* player = m_cell->GetCurrentPlayer();
    const wxPoint point = event.GetPosition();
    const wxSize size = GetClientSize();
    if (m_panning) {
        if (player)
            player->SetPanOffset(false, cellwnd::Permille(point.x, size.x), cellwnd::Permille(point.y, size.y));
        return;
    }
    if (!m_dragging || !event.LeftIsDown())
        return;
    const auto box = cellwnd::DragSelection(m_dragStart.x, m_dragStart.y, point.x, point.y, size.x, size.y);
    if (!box) {
        ClearSelection();
        return;
    }
    m_selection = *box;
    m_hasSelection = true;
    // The box is in window pixels, so the client area goes along as the frame it is measured
    // against.
    if (player)
        player->SetZoomRect({box->left, box->top, box->right, box->bottom}, {0, 0, size.x, size.y});
}

void CPVVideoWnd::OnLeftUp(wxMouseEvent&)
{
    m_dragTimer.Stop();
    m_dragArmed = false;
    if (m_panning) {
        if (CPVPlay* player = m_cell->GetCurrentPlayer())
            player->SetPanOffset(true, 0, 0);
        m_panning = false;
    }
    m_dragging = false;
    if (HasCapture())
        ReleaseMouse();
}

void CPVVideoWnd::OnDragTimer(wxTimerEvent&)
{
    // The timer event can be handled after the button has gone up, so the real button state is
    // asked.
    if (!wxGetMouseState().LeftIsDown())
        return;
    // CancelMouse clears m_dragArmed as well, so the flag must be set after it.
    CancelMouse();
    // The drag starts with the next move of the held button: the toolkit
    // here begins a drag only from inside a mouse event, never from a timer.
    m_dragArmed = true;
}

void CPVVideoWnd::OnMiddleUp(wxMouseEvent&)
{
    m_cell->Capture();
}

void CPVVideoWnd::OnRightDown(wxMouseEvent&)
{
    m_cell->OnDIVLBtnDown();
    m_cell->ShowContextMenu();
}

void CPVVideoWnd::OnDoubleClick(wxMouseEvent&)
{
    CancelMouse();
    m_cell->OnCellDoubleClick();
}

void CPVVideoWnd::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    // The capture is already lost here, so nothing is released; wxWidgets expects a window that
    // captures the mouse to handle this event.
    m_dragging = false;
    m_panning = false;
}

void CPVVideoWnd::OnPlayButton()
{
    if (!CheckPrivilegeOrWarn(kPrivilegeOpenVideo))
        return;
    m_playButton->Hide();
    m_playButtonShown = false;
    m_cell->Reopen(1);
    m_cell->OnDIVLBtnDown();
    // If Reopen left the cell inactive, UpdatePlayButton brings the button back, provided there is
    // still a view text.
    if (!m_cell->IsActive())
        UpdatePlayButton();
}
