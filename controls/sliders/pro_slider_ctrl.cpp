/*
 * Draws a trackbar's channel, its progress part and, on request, its thumb through custom draw.
 * OnCustomDraw answers the first stage by asking for item stages, which lead to DrawChannel and
 * DrawThumb. Setters, mouse moves and the timer only store colours or progress for the next paint;
 * some force that paint through Repaint, others leave it to the caller.
 */
#include "controls/sliders/pro_slider_ctrl.h"

#include "controls/skin/draw_helpers.h"

#include <cstdint>

#include <wx/dcmemory.h>

namespace {

constexpr int kProSliderProgressLeft = 9;
constexpr double kProSliderCornerRadius = 1.0;  // 2 x 2 corner ellipses

void ProSliderRoundRect(wxDC& dc, const wxRect& rect, COLORREF fill)
{
    dc.SetBrush(wxBrush(ToWxColour(fill)));
    dc.DrawRoundedRectangle(rect, kProSliderCornerRadius);
}

} // namespace

COLORREF CProSliderCtrl::SetBkColor(COLORREF color)
{
    const COLORREF previous = m_crBk;
    m_crBk = color;
    Repaint();
    return previous;
}

COLORREF CProSliderCtrl::SetThumbColor(COLORREF color)
{
    const COLORREF previous = m_crThumb;
    m_crThumb = color;
    return previous;
}

COLORREF CProSliderCtrl::SetProgressColor(COLORREF color)
{
    const COLORREF previous = m_crProgress;
    m_crProgress = color;
    return previous;
}

COLORREF CProSliderCtrl::SetChannelColor(COLORREF color)
{
    const COLORREF previous = m_crChannel;
    m_crChannel = color;
    return previous;
}

void CProSliderCtrl::SetProgressRange(int lower, int upper)
{
    // Values outside -32768 to 32767 do not survive the cast: 40000 is kept as -25536. The
    // position is stored as a full int.
    m_nProgressLower = static_cast<int16_t>(lower);
    m_nProgressUpper = static_cast<int16_t>(upper);
}

int CProSliderCtrl::SetProgressPos(int pos)
{
    const int previous = m_nProgressPos;
    m_nProgressPos = pos;
    Repaint();
    return previous;
}

void CProSliderCtrl::Repaint()
{
    SetRangeMin(GetRangeMin(), true);
    SetRangeMax(GetRangeMax(), true);
}

int CProSliderCtrl::ProgressRight(int channelWidth, int pos, int upper)
{
    // With no upper bound the part ends where it starts, so DrawChannel draws no progress.
    // Otherwise a channel 200 wide at position 25 of 100 gives 9 + 50 = 59.
    if (upper == 0)
        return kProSliderProgressLeft;
    return kProSliderProgressLeft + static_cast<int>(static_cast<int64_t>(channelWidth) * pos / upper);
}

LRESULT CProSliderCtrl::OnCustomDraw(trackbar::CustomDraw& notice)
{
    switch (notice.drawStage) {
    case trackbar::CDDS_PREPAINT:
        return trackbar::CDRF_NOTIFYITEMDRAW;
    case trackbar::CDDS_POSTPAINT:
        return 0;
    case trackbar::CDDS_PREERASE:
    case trackbar::CDDS_POSTERASE:
        return trackbar::CDRF_SKIPDEFAULT;
    case trackbar::CDDS_ITEMPREPAINT:
        if (notice.itemPart == trackbar::TBCD_CHANNEL) {
            DrawChannel(notice);
            return trackbar::CDRF_SKIPDEFAULT;
        }
        if (notice.itemPart == trackbar::TBCD_THUMB) {
            if (!m_bOwnThumb)
                return 0;
            DrawThumb(notice);
            return trackbar::CDRF_SKIPDEFAULT;
        }
        return 0;
    default:
        return 0;
    }
}

void CProSliderCtrl::DrawChannel(trackbar::CustomDraw& notice)
{
    wxDC& dc = *notice.dc;
    // The order makes the layers: flat colour, the parent's background, the channel, and the
    // progress on top.
    FillRectColor(dc, wxRect(GetClientSize()), m_crBk);
    WithContent(notice, [this](wxBitmap& content) { m_background.DrawTransparent(this, content); });

    wxRect rc = notice.rc;
    rc.y -= 1;
    rc.height += 2;
    ProSliderRoundRect(dc, rc, m_crChannel);
    const int right = ProgressRight(rc.width, m_nProgressPos, m_nProgressUpper);
    if (right > kProSliderProgressLeft)
        ProSliderRoundRect(dc, wxRect(kProSliderProgressLeft, rc.y, right - kProSliderProgressLeft, rc.height), m_crProgress);
}

void CProSliderCtrl::DrawThumb(trackbar::CustomDraw& notice)
{
    // The pressed colour is stored, not just used for this paint, so it stays after the release
    // until a mouse move, the timer or SetThumbColor replaces it.
    if (notice.itemState & trackbar::CDIS_SELECTED)
        m_crThumb = m_crThumbPressed;
    wxDC& dc = *notice.dc;
    const wxPen oldPen = dc.GetPen();
    dc.SetPen(wxPen(ToWxColour(m_crThumb)));
    ProSliderRoundRect(dc, notice.rc.Deflate(3), m_crThumb);
    // The dc comes with the notice, so its pen is put back for whatever is drawn next.
    dc.SetPen(oldPen);
}

void CProSliderCtrl::OnSliderMouseMove(const wxPoint& point)
{
    wxRect thumb = GetThumbRect();
    // The hover area is wider but lower than the thumb: a 10 x 20 thumb at (50, 0) is tested as 14
    // x 16 at (48, 2).
    thumb.x -= 2;
    thumb.width += 4;
    thumb.y += 2;
    thumb.height -= 4;
    m_crThumb = thumb.Contains(point) ? m_crThumbHover : m_crThumbNormal;
    Repaint();
}

void CProSliderCtrl::OnSliderTimer(uint32_t)
{
    m_crBk = kDefaultBkColor;
    // The thumb takes the background's colour until a mouse move, a press or SetThumbColor gives
    // it another.
    m_crThumb = kDefaultBkColor;
    Repaint();
}
