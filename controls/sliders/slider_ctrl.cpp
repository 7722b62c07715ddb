/*
 * Draws a horizontal trackbar and turns mouse, key and timer input into a new m_pos, a scroll
 * message to the parent and a repaint. The rectangles are not stored: they are worked out from the
 * client size, the range and m_pos when asked for, so painting and hit testing agree. A left press
 * starts either dragging (m_tracking) or paging (m_paging), and both hold the mouse capture until
 * release or loss. User input writes m_pos before it notifies, so a parent that calls GetPos in
 * its handler sees the new value; SetPos and the range setters notify nobody.
 */
#include "controls/sliders/slider_ctrl.h"

#include "controls/skin/global_font.h"
#include "controls/window/messaging.h"

#include <algorithm>

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>

namespace {

constexpr int kTrackbarThumbWidth = 11;
constexpr int kTrackbarChannelInset = 8;
constexpr int kTrackbarChannelHeight = 4;
constexpr uint32_t kTrackbarRepeatFirstMs = 400;
constexpr uint32_t kTrackbarRepeatNextMs = 100;

} // namespace

CSliderCtrl::CSliderCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : CMessageWindow(this)
{
    // wxAutoBufferedPaintDC in OnPaint needs this style, which also keeps the system from erasing
    // the background first.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // wxWANTS_CHARS lets the arrow keys reach OnKeyDown instead of moving the focus in a dialog.
    // Channel and thumb are placed from the client size, so a resize must repaint everything.
    wxControl::Create(parent, id, pos, size, wxBORDER_NONE | wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE,
                      wxDefaultValidator, "CSliderCtrl");
    Bind(wxEVT_PAINT, &CSliderCtrl::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CSliderCtrl::OnLeftDown, this);
    // The second press of a quick pair arrives as a double click; without this binding it would
    // neither page nor start a drag.
    Bind(wxEVT_LEFT_DCLICK, &CSliderCtrl::OnLeftDown, this);
    Bind(wxEVT_MOTION, &CSliderCtrl::OnMotion, this);
    Bind(wxEVT_LEFT_UP, &CSliderCtrl::OnLeftUp, this);
    Bind(wxEVT_LEAVE_WINDOW, &CSliderCtrl::OnLeave, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CSliderCtrl::OnCaptureLost, this);
    Bind(wxEVT_KEY_DOWN, &CSliderCtrl::OnKeyDown, this);
    Bind(wxEVT_KEY_UP, &CSliderCtrl::OnKeyUp, this);
}

CSliderCtrl::~CSliderCtrl()
{
    DetachMessages();
    // wxWidgets does not allow a window to be destroyed while it holds the capture, which could
    // happen in mid-drag.
    if (HasCapture())
        ReleaseMouse();
}

void CSliderCtrl::SetRangeMin(int min, bool redraw)
{
    m_min = min;
    m_pos = std::max(m_pos, m_min);
    if (redraw)
        Refresh();
}

void CSliderCtrl::SetRangeMax(int max, bool redraw)
{
    m_max = max;
    m_pos = std::min(m_pos, std::max(m_max, m_min));
    if (redraw)
        Refresh();
}

void CSliderCtrl::SetRange(int min, int max, bool redraw)
{
    // The lower end goes first, without a repaint, and the upper end then limits m_pos again. With
    // m_pos at 30, a range of 50 to 80 gives 50.
    SetRangeMin(min, false);
    SetRangeMax(max, redraw);
}

void CSliderCtrl::SetPos(int pos)
{
    // std::clamp is undefined when its upper limit is below the lower one, hence the inner max: an
    // inverted range puts the position at m_min.
    m_pos = std::clamp(pos, m_min, std::max(m_min, m_max));
    Refresh();
}

int CSliderCtrl::GetPageSize() const
{
    if (m_pageSize >= 0)
        return m_pageSize;
    // A range of 0 to 100 pages by 20; a range of 0 to 3 would give 0, so it is raised to 1 to
    // keep paging moving.
    return std::max(1, (m_max - m_min) / 5);
}

wxRect CSliderCtrl::GetChannelRect() const
{
    const wxSize size = GetClientSize();
    // In a control 260 pixels wide the channel starts at 8 and is 244 wide. The floor keeps the
    // width at 1 or more when the control is narrower than its insets.
    const int right = std::max(kTrackbarChannelInset + 1, size.x - kTrackbarChannelInset);
    return wxRect(kTrackbarChannelInset, size.y / 2 - kTrackbarChannelHeight / 2, right - kTrackbarChannelInset, kTrackbarChannelHeight);
}

int CSliderCtrl::ThumbCenterX(int pos) const
{
    const wxRect channel = GetChannelRect();
    const int range = m_max - m_min;
    if (range <= 0)
        return channel.x;
    // The product is taken in 64 bits so that a large range cannot overflow it. At 260 pixels and
    // 0 to 100, position 30 lies at 8 + 30 * 244 / 100 = 81.
    return channel.x + static_cast<int>(static_cast<int64_t>(pos - m_min) * channel.width / range);
}

wxRect CSliderCtrl::GetThumbRect() const
{
    const wxSize size = GetClientSize();
    const int height = std::clamp(size.y - 6, 6, 20);
    const int top = (size.y - height) / 2;
    return wxRect(ThumbCenterX(m_pos) - kTrackbarThumbWidth / 2, top, kTrackbarThumbWidth, height);
}

wxRect CSliderCtrl::GetTicsRect() const
{
    const wxRect channel = GetChannelRect();
    const wxRect thumb = GetThumbRect();
    // GetBottom is the last row inside the thumb, so the ticks start on the row below. The extra
    // pixel of width takes in the tick at m_max, which stands at channel.x + channel.width.
    return wxRect(channel.x, thumb.GetBottom() + 1, channel.width + 1, 3);
}

int CSliderCtrl::PosAtX(int x) const
{
    const wxRect channel = GetChannelRect();
    const int range = m_max - m_min;
    if (range <= 0 || channel.width <= 0)
        return m_min;
    const int64_t offset = static_cast<int64_t>(x - channel.x) * range;
    // Half a divisor is added away from zero, so this rounds to the nearest position and undoes
    // the truncation in ThumbCenterX. For x = 81 that is (7300 + 122) / 244 = 30, where plain
    // division would give 29.
    const int64_t rounded = (offset >= 0 ? offset + channel.width / 2 : offset - channel.width / 2) / channel.width;
    return static_cast<int>(std::clamp<int64_t>(m_min + rounded, m_min, m_max));
}

void CSliderCtrl::Notify(uint32_t code)
{
    const wnd::TargetId parent = wnd::TargetOf(GetParent());
    // A parent that takes no messages does not listen to its sliders.
    if (parent == wnd::kNoTarget)
        return;
    const bool withPos = code == trackbar::TB_THUMBTRACK || code == trackbar::TB_THUMBPOSITION;
    // The position has only 16 bits here: 30 while dragging gives 0x001E0005, and anything above
    // 65535 is cut. For larger ranges the parent has to call GetPos.
    const uint32_t wParam = trackbar::MakeWParam(code, withPos ? static_cast<uint32_t>(m_pos) : 0u);
    wnd::Send(parent, trackbar::WM_HSCROLL, wParam, static_cast<LPARAM>(GetTargetId()));
}

// The bitmap is taken out of the dc while fn runs, because wxWidgets wants a bitmap free of any dc
// before it is worked on directly. Deselecting can reset the dc's drawing attributes, so they are
// saved and put back. Without a dc or a bitmap fn is not called.
void CSliderCtrl::WithContent(trackbar::CustomDraw& notice, const std::function<void(wxBitmap&)>& fn)
{
    if (!notice.dc || !notice.content)
        return;
    wxMemoryDC& dc = *notice.dc;
    const wxPen pen = dc.GetPen();
    const wxBrush brush = dc.GetBrush();
    const wxFont font = dc.GetFont();
    const wxColour text = dc.GetTextForeground();
    dc.SelectObject(wxNullBitmap);
    fn(*notice.content);
    dc.SelectObject(*notice.content);
    dc.SetPen(pen);
    dc.SetBrush(brush);
    if (font.IsOk())
        dc.SetFont(font);
    dc.SetTextForeground(text);
}

LRESULT CSliderCtrl::OnCustomDraw(trackbar::CustomDraw&)
{
    return trackbar::CDRF_DODEFAULT;
}

void CSliderCtrl::OnSliderMouseMove(const wxPoint&) {}

void CSliderCtrl::OnSliderTimer(uint32_t) {}

// Pen and brush are restored because the same dc goes on to the subclass in the later notices.
void CSliderCtrl::DrawDefault(wxDC& dc, uint32_t item, const wxRect& rc, uint32_t state)
{
    const wxPen oldPen = dc.GetPen();
    const wxBrush oldBrush = dc.GetBrush();
    if (item == trackbar::TBCD_CHANNEL) {
        dc.SetPen(wxPen(wxColour(214, 214, 214)));
        dc.SetBrush(wxBrush(wxColour(231, 234, 234)));
        dc.DrawRectangle(rc);
    } else if (item == trackbar::TBCD_TICS) {
        dc.SetPen(wxPen(wxColour(96, 96, 96)));
        for (int x : {ThumbCenterX(m_min), ThumbCenterX(m_max)})
            dc.DrawLine(x, rc.y, x, rc.y + rc.height);
    } else if (item == trackbar::TBCD_THUMB) {
        wxColour face(240, 240, 240), border(173, 173, 173);
        // Pressed wins over hot, since both bits can be set during a drag.
        if (state & trackbar::CDIS_SELECTED) {
            face = wxColour(204, 228, 247);
            border = wxColour(0, 84, 153);
        } else if (state & trackbar::CDIS_HOT) {
            face = wxColour(229, 241, 251);
            border = wxColour(0, 120, 215);
        }
        dc.SetPen(wxPen(border));
        dc.SetBrush(wxBrush(face));
        dc.DrawRectangle(rc);
    }
    dc.SetPen(oldPen);
    dc.SetBrush(oldBrush);
}

wxBitmap CSliderCtrl::RenderBitmap()
{
    ++m_paintCount;
    const wxSize size = GetClientSize();
    // A bitmap needs a size of at least one pixel each way, even when the client area is empty.
    wxBitmap content(std::max(size.x, 1), std::max(size.y, 1), 24);
    wxMemoryDC dc(content);
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.SetTextForeground(*wxBLACK);
    const wxFont& font = CGlobalFont::GetInstance()->GetNormalFont();
    if (font.IsOk())
        dc.SetFont(font);

    trackbar::CustomDraw notice;
    notice.dc = &dc;
    notice.content = &content;
    notice.rc = wxRect(size);

    notice.drawStage = trackbar::CDDS_PREERASE;
    LRESULT result = OnCustomDraw(notice);
    if (!(result & trackbar::CDRF_SKIPDEFAULT)) {
        const wxColour back = GetParent() ? GetParent()->GetBackgroundColour() : GetBackgroundColour();
        dc.SetBackground(wxBrush(back));
        dc.Clear();
    }
    // Asked for separately from the default erase, so a subclass may skip the fill and still get
    // the second notice.
    if (result & trackbar::CDRF_NOTIFYPOSTERASE) {
        notice.drawStage = trackbar::CDDS_POSTERASE;
        OnCustomDraw(notice);
    }

    notice.drawStage = trackbar::CDDS_PREPAINT;
    notice.rc = wxRect(size);
    const LRESULT paint = OnCustomDraw(notice);
    // Skipping the default here drops the whole item loop and the final POSTPAINT notice as well;
    // the subclass must then have drawn the complete control.
    if (!(paint & trackbar::CDRF_SKIPDEFAULT)) {
        const uint32_t thumbState = (m_tracking ? trackbar::CDIS_SELECTED : 0u) | (m_hot ? trackbar::CDIS_HOT : 0u) |
                                    (HasFocus() ? trackbar::CDIS_FOCUS : 0u);
        const std::pair<uint32_t, wxRect> items[] = {
            {trackbar::TBCD_CHANNEL, GetChannelRect()}, {trackbar::TBCD_TICS, GetTicsRect()}, {trackbar::TBCD_THUMB, GetThumbRect()}};
        for (const auto& [item, rect] : items) {
            const uint32_t state = item == trackbar::TBCD_THUMB ? thumbState : 0u;
            LRESULT itemResult = trackbar::CDRF_DODEFAULT;
            if (paint & trackbar::CDRF_NOTIFYITEMDRAW) {
                notice.drawStage = trackbar::CDDS_ITEMPREPAINT;
                notice.itemPart = item;
                notice.itemState = state;
                notice.rc = rect;
                itemResult = OnCustomDraw(notice);
            }
            if (!(itemResult & trackbar::CDRF_SKIPDEFAULT))
                DrawDefault(dc, item, rect, state);
            if (itemResult & trackbar::CDRF_NOTIFYPOSTPAINT) {
                notice.drawStage = trackbar::CDDS_ITEMPOSTPAINT;
                OnCustomDraw(notice);
            }
        }
        if (paint & trackbar::CDRF_NOTIFYPOSTPAINT) {
            notice.drawStage = trackbar::CDDS_POSTPAINT;
            notice.itemPart = 0;
            notice.itemState = 0;
            notice.rc = wxRect(size);
            OnCustomDraw(notice);
        }
    }
    // Released from the dc first, so that the caller gets a bitmap it can draw or select
    // elsewhere.
    dc.SelectObject(wxNullBitmap);
    return content;
}

void CSliderCtrl::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    dc.DrawBitmap(RenderBitmap(), 0, 0);
}

// Takes one page step toward x and does nothing once the thumb covers x; the thumb's own y is used
// in that test, so only x counts. At either end of the range it returns without a notice.
void CSliderCtrl::PageToward(int x)
{
    if (GetThumbRect().Contains(wxPoint(x, GetThumbRect().y)))
        return;
    if (x < ThumbCenterX(m_pos)) {
        if (m_pos == m_min)
            return;
        m_pos = std::max(m_min, m_pos - GetPageSize());
        Notify(trackbar::TB_PAGEUP);
    } else {
        if (m_pos == m_max)
            return;
        m_pos = std::min(m_max, m_pos + GetPageSize());
        Notify(trackbar::TB_PAGEDOWN);
    }
    Refresh();
}

void CSliderCtrl::EndPaging()
{
    if (!m_paging)
        return;
    // Cleared before the capture is released and the parent is told, so a nested call finds the
    // paging already over.
    m_paging = false;
    KillTimer(trackbar::kRepeatTimer);
    if (HasCapture())
        ReleaseMouse();
    Notify(trackbar::TB_ENDTRACK);
}

void CSliderCtrl::OnLeftDown(wxMouseEvent& event)
{
    SetFocus();
    const wxPoint point = event.GetPosition();
    if (GetThumbRect().Contains(point)) {
        m_tracking = true;
        // Keeps the grabbed point under the mouse. A press at 84 on a thumb centred at 81 stores
        // 3, and moving to 108 asks for the position at 105, which is 40 in the example range.
        m_dragOffset = point.x - ThumbCenterX(m_pos);
        if (!HasCapture())
            CaptureMouse();
        Refresh();
        return;
    }
    m_paging = true;
    m_pageTargetX = point.x;
    if (!HasCapture())
        CaptureMouse();
    PageToward(point.x);
    SetTimer(trackbar::kRepeatTimer, kTrackbarRepeatFirstMs);
}

void CSliderCtrl::OnTimerTick(uint32_t id)
{
    // The subclass sees every timer id, its own included; only the repeat timer is handled below.
    OnSliderTimer(id);
    if (id != trackbar::kRepeatTimer)
        return;
    if (!m_paging) {
        KillTimer(trackbar::kRepeatTimer);
        return;
    }
    PageToward(m_pageTargetX);
    // The first wait is 400 ms, then each tick sets the timer again for 100 ms.
    SetTimer(trackbar::kRepeatTimer, kTrackbarRepeatNextMs);
}

void CSliderCtrl::OnMotion(wxMouseEvent& event)
{
    const wxPoint point = event.GetPosition();
    OnSliderMouseMove(point);
    if (m_tracking) {
        const int pos = PosAtX(point.x - m_dragOffset);
        // Several pixels can mean the same position, so the parent hears only of real changes.
        if (pos != m_pos) {
            m_pos = pos;
            Notify(trackbar::TB_THUMBTRACK);
            Refresh();
        }
        return;
    }
    if (m_paging) {
        // The next repeat pages toward where the mouse is now, not where it was pressed.
        m_pageTargetX = point.x;
        return;
    }
    const bool hot = GetThumbRect().Contains(point);
    if (hot != m_hot) {
        m_hot = hot;
        Refresh();
    }
}

void CSliderCtrl::OnLeftUp(wxMouseEvent& event)
{
    if (m_tracking) {
        m_tracking = false;
        if (HasCapture())
            ReleaseMouse();
        // The final position goes out even if the thumb never moved, and ENDTRACK comes last.
        Notify(trackbar::TB_THUMBPOSITION);
        Notify(trackbar::TB_ENDTRACK);
        Refresh();
    } else {
        EndPaging();
    }
    event.Skip();
}

void CSliderCtrl::OnLeave(wxMouseEvent& event)
{
    if (m_hot) {
        m_hot = false;
        Refresh();
    }
    event.Skip();
}

// The capture is already gone here, so it is not released; only the modes and the repeat timer are
// ended. wxWidgets requires this handler of a window that captures the mouse.
void CSliderCtrl::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    if (m_tracking) {
        m_tracking = false;
        Notify(trackbar::TB_ENDTRACK);
        Refresh();
    }
    m_paging = false;
    KillTimer(trackbar::kRepeatTimer);
}

void CSliderCtrl::OnKeyDown(wxKeyEvent& event)
{
    int pos = m_pos;
    uint32_t code = 0;
    switch (event.GetKeyCode()) {
    case WXK_LEFT: case WXK_UP: case WXK_NUMPAD_LEFT: case WXK_NUMPAD_UP:
        pos = m_pos - m_lineSize;
        code = trackbar::TB_LINEUP;
        break;
    case WXK_RIGHT: case WXK_DOWN: case WXK_NUMPAD_RIGHT: case WXK_NUMPAD_DOWN:
        pos = m_pos + m_lineSize;
        code = trackbar::TB_LINEDOWN;
        break;
    case WXK_PAGEUP: case WXK_NUMPAD_PAGEUP:
        pos = m_pos - GetPageSize();
        code = trackbar::TB_PAGEUP;
        break;
    case WXK_PAGEDOWN: case WXK_NUMPAD_PAGEDOWN:
        pos = m_pos + GetPageSize();
        code = trackbar::TB_PAGEDOWN;
        break;
    case WXK_HOME: case WXK_NUMPAD_HOME:
        pos = m_min;
        code = trackbar::TB_TOP;
        break;
    case WXK_END: case WXK_NUMPAD_END:
        pos = m_max;
        code = trackbar::TB_BOTTOM;
        break;
    default:
        event.Skip();
        return;
    }
    pos = std::clamp(pos, m_min, std::max(m_min, m_max));
    // Already at the end it moves toward: nothing changes, nothing is told.
    if (pos == m_pos)
        return;
    m_pos = pos;
    Notify(code);
    Refresh();
}

// ENDTRACK follows the release of any handled key, including one whose press changed nothing
// because the position was already at its end.
void CSliderCtrl::OnKeyUp(wxKeyEvent& event)
{
    switch (event.GetKeyCode()) {
    case WXK_LEFT: case WXK_UP: case WXK_RIGHT: case WXK_DOWN: case WXK_PAGEUP: case WXK_PAGEDOWN:
    case WXK_HOME: case WXK_END: case WXK_NUMPAD_LEFT: case WXK_NUMPAD_UP: case WXK_NUMPAD_RIGHT:
    case WXK_NUMPAD_DOWN: case WXK_NUMPAD_PAGEUP: case WXK_NUMPAD_PAGEDOWN: case WXK_NUMPAD_HOME:
    case WXK_NUMPAD_END:
        Notify(trackbar::TB_ENDTRACK);
        return;
    default:
        event.Skip();
    }
}
