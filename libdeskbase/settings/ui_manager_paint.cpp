// The backgrounds CUIManager paints. Each operation says what to paint on a
// painter; the device-context forms hand it a CUIDCPainter.
#include "libdeskbase/settings/ui_manager.h"

#include "controls/skin/colorref.h"
#include "libdeskbase/settings/layout_switches.h"
#include "libdeskbase/settings/versions_mgr.h"

#include <optional>

namespace {

// Heights of the title bands, in pixels from the rectangle's top.
constexpr int kUIViewBandHeight = 25;
// Measured from rect.y as an outside edge, not as a height: the gradient that ends here starts one
// row down, so it is 31 rows high.
constexpr int kUIMyMapBandBottom = 32;
// The camera pane's line, in the window's own coordinates.
constexpr int kUICamLineY = 21;

// wxRect::GetRight() is the last column inside, so it is one less than this: for x 10 and width
// 100 this gives 110 and GetRight() gives 109. The painter's Line leaves out its end point, so it
// needs the outside value to reach the last column.
int UIRightOf(const wxRect& r) { return r.x + r.width; }   // outside the rectangle
int UIBottomOf(const wxRect& r) { return r.y + r.height; } // outside the rectangle

// The rectangle of the edges left, top, right, bottom (right and bottom outside).
wxRect UIEdges(int left, int top, int right, int bottom) { return wxRect(left, top, right - left, bottom - top); }

// Only the horizontal extent comes from r. The row y is absolute, so callers add r.y themselves
// when they mean an offset from the rectangle's top.
void UIHorizontalLine(CUIPainter& p, const wxRect& r, int y, COLORREF color)
{
    p.Line(wxPoint(r.x, y), wxPoint(UIRightOf(r), y), color);
}

} // namespace

void CUIManager::DrawDlgOVX(CUIPainter& p, const wxRect& rect) const
{
    // The same colour at both ends makes this gradient a flat fill.
    p.Gradient(rect, m_dwRGBOVXDlg, m_dwRGBOVXDlg);
}

void CUIManager::DrawDlgTopTag(CUIPainter& p, const wxRect& client) const
{
    p.Gradient(client, m_dwRGBDlgTopTag[0], m_dwRGBDlgTopTag[1]);
    // UIBottomOf is the first row outside, so one less is the last row inside: row 29 for a
    // rectangle at 0 with height 30. The gradient covers that row too, so the line has to be drawn
    // after it.
    UIHorizontalLine(p, client, UIBottomOf(client) - 1, m_dwRGBDlgTopTag[2]);
    UIHorizontalLine(p, client, UIBottomOf(client), m_dwRGBDlgTopTag[3]);
}

void CUIManager::DrawDlgPaneNav(CUIPainter& p, const wxRect& client) const { p.Fill(client, m_dwRGBDlgPaneNav); }

void CUIManager::DrawDlgPaneDev(CUIPainter& p, const wxRect& client) const
{
    // Entry 1 is the surface and entry 0 the frame. The fill goes first because the frame lies
    // inside the same rectangle and would be covered by it.
    p.Fill(client, m_dwRGBDlgPaneDev[1]);
    p.Frame(client, m_dwRGBDlgPaneDev[0]);
}

void CUIManager::DrawPaneChannelGroup(CUIPainter& p, const wxRect& client) const
{
    p.Fill(client, m_dwRGBPaneChannelGroup);
}

void CUIManager::DrawDlgPaneMyMapInfo(CUIPainter& p, const wxRect& rect) const
{
    // With rect.y at 0 the line takes row 0 and the gradient rows 1 to 31. Both depend on the
    // rectangle's top and width only; its height is not consulted, and rows further down are not
    // painted here.
    UIHorizontalLine(p, rect, rect.y, m_dwRGBDlgPaneMyMapInfo[0]);
    p.Gradient(UIEdges(rect.x, rect.y + 1, UIRightOf(rect), rect.y + kUIMyMapBandBottom), m_dwRGBDlgPaneMyMapInfo[1],
               m_dwRGBDlgPaneMyMapInfo[2]);
}

void CUIManager::DrawDlgPaneCam(CUIPainter& p, const wxRect& rect) const
{
    p.Fill(rect, m_dwRGBDlgPaneCam[0]);
    // The row is used as it stands, without adding rect.y, so moving the rectangle down does not
    // move the line.
    UIHorizontalLine(p, rect, kUICamLineY, m_dwRGBDlgPaneCam[1]);
}

void CUIManager::DrawDlgBottom(CUIPainter& p, const wxRect& rect) const
{
    p.Gradient(rect, m_dwRGBDlgBottom[0], m_dwRGBDlgBottom[1]);
    // The line shares its row with the first row of the gradient, so it must come second to stay
    // visible.
    UIHorizontalLine(p, rect, rect.y, m_dwRGBDlgBottom[2]);
}

void CUIManager::DrawDlgPaneEvent(CUIPainter& p, const wxRect& client) const { p.Fill(client, m_dwRGBDlgPaneEvent); }

// The fill is painted in every case; a nonzero noTitle or full-screen layout stops there.
// Otherwise the title band, the text and the closing line are laid over it in that order.
void CUIManager::DrawDlgPaneView(CUIPainter& p, const wxRect& rect, int noTitle, const std::wstring& title) const
{
    p.Fill(rect, m_dwRGBDlgPaneView[0]);
    if (noTitle || CStaticObject<CLayoutMgr>::GetInstance()->IsFullScreen())
        return;
    // With rect.y at 0 the band covers rows 0 to 24, since the bottom edge handed to UIEdges is
    // outside.
    const wxRect band = UIEdges(rect.x, rect.y, UIRightOf(rect), rect.y + kUIViewBandHeight);
    p.Gradient(band, m_dwRGBDlgPaneView[1], m_dwRGBDlgPaneView[2]);
    if (!title.empty()) {
        // Left unset, the title keeps the text colour the device context already has. White is
        // chosen only when edition bit 18 and sub-edition bit 0 are both on.
        std::optional<COLORREF> color;
        if (CStaticObject<CVersionsMgr>::GetInstance()->IsVersions(18, 0))
            color = MakeColorRef(255, 255, 255);
        p.Title(band, title, color);
    }
    // This is the band's last row (24 for rect.y 0), so it is drawn after the gradient and the
    // title. An empty title skips the text but not this line.
    UIHorizontalLine(p, rect, rect.y + kUIViewBandHeight - 1, m_dwRGBDlgPaneView[3]);
}

void CUIManager::DrawPVFramWnd(CUIPainter& p, const wxRect& client) const { p.Fill(client, m_dwRGBPVFramWnd); }

// Both arguments count as plain flags. Neither set takes entry 1, first alone entry 0, second
// alone entry 3 and both entry 2. The case of both has to be tested before the single ones, or one
// of them would catch it.
void CUIManager::DrawPVTitleWnd(CUIPainter& p, const wxRect& client, int first, int second) const
{
    COLORREF color = m_dwRGBPVTitleWnd[1];
    if (first && second)
        color = m_dwRGBPVTitleWnd[2];
    else if (second)
        color = m_dwRGBPVTitleWnd[3];
    else if (first)
        color = m_dwRGBPVTitleWnd[0];
    p.Fill(client, color);
}

void CUIManager::DrawPVViewWnd(CUIPainter& p, const wxRect& client, int first, int second) const
{
    p.Fill(client, GetPPViewWndRGB(first, second));
}

void CUIManager::DrawPaneTrackBackControl(CUIPainter& p, const wxRect& rect) const
{
    p.Fill(rect, m_dwRGBOVXDlg);
    // The gradient is inset by 1 pixel left and right and by 5 above and below, so the fill stays
    // visible around it. A rectangle of 100 by 40 gets a gradient of 98 by 30.
    p.Gradient(UIEdges(rect.x + 1, rect.y + 5, UIRightOf(rect) - 1, UIBottomOf(rect) - 5), m_dwRGBPaneTrackBackControl[0],
               m_dwRGBPaneTrackBackControl[1]);
}

void CUIManager::DrawPaneTrackBackControlTitle(CUIPainter& p, const wxRect& rect, int flag) const
{
    // Any nonzero flag picks the bottom pair of colours; only 0 picks the title pair.
    if (flag)
        p.Gradient(rect, m_dwRGBPaneTrackBackControlBottom[0], m_dwRGBPaneTrackBackControlBottom[1]);
    else
        p.Gradient(rect, m_dwRGBPaneTrackBackControlTitle[0], m_dwRGBPaneTrackBackControlTitle[1]);
}

void CUIManager::DrawDlgRecSearch(CUIPainter& p, const wxRect& client) const { p.Fill(client, m_dwRGBRecSearch); }

void CUIManager::DrawDlgResSearch(CUIPainter& p, const wxRect& rect) const
{
    p.Fill(rect, m_dwRGBResSearch[0]);
    p.Gradient(UIEdges(rect.x, rect.y, UIRightOf(rect), rect.y + kUIViewBandHeight), m_dwRGBResSearch[1],
               m_dwRGBResSearch[2]);
    // Here the line lies just below the band, on row 25 for rect.y 0, whereas DrawDlgPaneView puts
    // its line on the band's last row.
    UIHorizontalLine(p, rect, rect.y + kUIViewBandHeight, m_dwRGBResSearch[3]);
    UIHorizontalLine(p, rect, rect.y, m_dwRGBResSearch[3]);
    // The vertical line stands one column in from the left edge. It ends at the outside bottom
    // edge, which Line leaves out, so it reaches the last row inside.
    p.Line(wxPoint(rect.x + 1, rect.y), wxPoint(rect.x + 1, UIBottomOf(rect)), m_dwRGBResSearch[3]);
}

void CUIManager::DrawDlgRecPlaybackControlBK(CUIPainter& p, const wxRect& client) const
{
    p.Fill(client, m_dwRGBPlaybackBK);
}

void CUIManager::DrawDlgRecSearchInfoBK(CUIPainter& p, const wxRect& client) const
{
    p.Fill(client, m_dwRGBRecInfoBK);
    // The frame colour is fixed here and does not come from the member colours.
    // DrawWndRecordInfoBK paints the same fill without a frame.
    p.Frame(client, MakeColorRef(210, 210, 210));
}

void CUIManager::DrawWndRecordInfoBK(CUIPainter& p, const wxRect& client) const { p.Fill(client, m_dwRGBRecInfoBK); }

// The device-context forms.

#define UI_DRAW_WINDOW(Name)                                    \
    void CUIManager::Name(wxDC& dc, const wxWindow* window) const \
    {                                                           \
        if (!window)                                            \
            return;                                             \
        CUIDCPainter painter(dc);                               \
        Name(painter, UIClientRect(window));                    \
    }
// The inner call passes a CUIDCPainter, which selects the CUIPainter overload of the same name, so
// the function does not call itself.
#define UI_DRAW_RECT(Name)                                      \
    void CUIManager::Name(wxDC& dc, const wxRect& rect) const   \
    {                                                           \
        CUIDCPainter painter(dc);                               \
        Name(painter, rect);                                    \
    }

// Each line defines one wxDC overload, and the macro must match the parameter list declared in the
// class. Operations with further arguments are written out by hand below.
UI_DRAW_RECT(DrawDlgOVX)
UI_DRAW_WINDOW(DrawDlgTopTag)
UI_DRAW_WINDOW(DrawDlgPaneNav)
UI_DRAW_WINDOW(DrawDlgPaneDev)
UI_DRAW_WINDOW(DrawPaneChannelGroup)
UI_DRAW_RECT(DrawDlgPaneMyMapInfo)
UI_DRAW_RECT(DrawDlgPaneCam)
UI_DRAW_RECT(DrawDlgBottom)
UI_DRAW_WINDOW(DrawDlgPaneEvent)
UI_DRAW_WINDOW(DrawPVFramWnd)
UI_DRAW_RECT(DrawPaneTrackBackControl)
UI_DRAW_WINDOW(DrawDlgRecSearch)
UI_DRAW_RECT(DrawDlgResSearch)
UI_DRAW_WINDOW(DrawDlgRecPlaybackControlBK)
UI_DRAW_WINDOW(DrawDlgRecSearchInfoBK)
UI_DRAW_WINDOW(DrawWndRecordInfoBK)

#undef UI_DRAW_WINDOW
#undef UI_DRAW_RECT

void CUIManager::DrawDlgPaneView(wxDC& dc, const wxRect& rect, int noTitle, const std::wstring& title) const
{
    CUIDCPainter painter(dc);
    DrawDlgPaneView(painter, rect, noTitle, title);
}

void CUIManager::DrawPVTitleWnd(wxDC& dc, const wxWindow* window, int first, int second) const
{
    // Without a window there is no client rectangle to paint, so the call ends before a painter is
    // made.
    if (!window)
        return;
    CUIDCPainter painter(dc);
    DrawPVTitleWnd(painter, UIClientRect(window), first, second);
}

void CUIManager::DrawPVViewWnd(wxDC& dc, const wxWindow* window, int first, int second) const
{
    if (!window)
        return;
    CUIDCPainter painter(dc);
    DrawPVViewWnd(painter, UIClientRect(window), first, second);
}

void CUIManager::DrawPaneTrackBackControlTitle(wxDC& dc, const wxRect& rect, int flag) const
{
    CUIDCPainter painter(dc);
    DrawPaneTrackBackControlTitle(painter, rect, flag);
}
