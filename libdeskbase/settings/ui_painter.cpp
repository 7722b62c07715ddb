/*
 * Carries out painting steps on a wxDC by passing them to the shared drawing helpers, and supplies
 * the client rectangle that window backgrounds are painted in. Fills, frames and titles skip
 * rectangles without area, while gradients and lines are passed on as they come. The painter holds
 * only a reference, so the device context must outlive it.
 */
#include "libdeskbase/settings/ui_painter.h"

#include "controls/skin/colorref.h"
#include "controls/skin/draw_helpers.h"
#include "controls/skin/global_font.h"

#include <wx/dc.h>
#include <wx/window.h>

namespace {

// Four one-pixel bands inside the rectangle, as a brush frame paints them.
void FrameRectWithBrush(wxDC& dc, const wxRect& rect, COLORREF color)
{
    if (rect.width <= 0 || rect.height <= 0)
        return;
    FillRectColor(dc, wxRect(rect.x, rect.y, rect.width, 1), color);
    // GetBottom() and GetRight() are the last row and column inside, so the frame never leaves the
    // rectangle. The corners are painted twice in the same colour.
    FillRectColor(dc, wxRect(rect.x, rect.GetBottom(), rect.width, 1), color);
    FillRectColor(dc, wxRect(rect.x, rect.y, 1, rect.height), color);
    FillRectColor(dc, wxRect(rect.GetRight(), rect.y, 1, rect.height), color);
}

} // namespace

CUIPainter::~CUIPainter() = default;

void CUIDCPainter::Fill(const wxRect& rect, COLORREF color)
{
    if (rect.width > 0 && rect.height > 0)
        FillRectColor(m_dc, rect, color);
}

void CUIDCPainter::Gradient(const wxRect& rect, COLORREF top, COLORREF bottom)
{
    FillGradientV(m_dc, rect, top, bottom);
}

void CUIDCPainter::Line(const wxPoint& from, const wxPoint& to, COLORREF color)
{
    DrawLineColor(m_dc, from, to, color);
}

void CUIDCPainter::Frame(const wxRect& rect, COLORREF color) { FrameRectWithBrush(m_dc, rect, color); }

void CUIDCPainter::Title(const wxRect& rect, const std::wstring& text, std::optional<COLORREF> color)
{
    if (text.empty() || rect.width <= 0 || rect.height <= 0)
        return;
    // Mode, font and text colour are copied before any change and put back at the end, so later
    // drawing on the same context does not inherit the title's settings.
    const int oldMode = m_dc.GetBackgroundMode();
    const wxFont oldFont = m_dc.GetFont();
    const wxColour oldText = m_dc.GetTextForeground();
    m_dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const wxFont& normal = CGlobalFont::GetInstance()->GetNormalFont();
    if (normal.IsOk())
        m_dc.SetFont(normal);
    if (color)
        m_dc.SetTextForeground(ToWxColour(*color));
    std::wstring line = text; // one line: breaks show as spaces
    // DrawLabel would split the text at line breaks. Each character is replaced singly, so a
    // "\r\n" pair becomes two spaces.
    for (wchar_t& c : line)
        if (c == L'\r' || c == L'\n')
            c = L' ';
    m_dc.DrawLabel(wxString(line), rect, wxALIGN_CENTER_HORIZONTAL | wxALIGN_CENTER_VERTICAL);
    m_dc.SetTextForeground(oldText);
    m_dc.SetFont(oldFont);
    m_dc.SetBackgroundMode(oldMode);
}

wxRect UIClientRect(const wxWindow* window)
{
    if (!window)
        return wxRect();
    return wxRect(wxPoint(0, 0), window->GetClientSize());
}

void FrameWndClientColor(const wxWindow* window, wxDC& dc, COLORREF color)
{
    if (window)
        FrameRectWithBrush(dc, UIClientRect(window), color);
}
