/*
 * Paints a captioned frame into an off-screen bitmap and copies it to the target in one step.
 * Create has to run first: it settles the caption colour and font and binds the paint handler,
 * which passes its dc to PaintTo. There the caption size fixes where the frame starts, how wide
 * its gap is and where the parent's background begins. The layers follow a fixed order, fill,
 * parent's background, border, gap and text, because later ones cover parts of earlier ones. The
 * setters just store a value, and those with a redraw flag can force a repaint.
 */
#include "controls/theme/x_group_box.h"

#include "controls/dialogs/transparent_wnd.h"
#include "controls/skin/draw_helpers.h"
#include "controls/theme/system_colors.h"
#include "controls/theme/theme_library.h"

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/settings.h>

namespace {

// A one-pixel-wide outline of the rectangle (right and bottom exclusive), as
// a pen of that width draws it inside the rectangle.
void GroupBoxOutline(wxDC& dc, const wxRect& r, COLORREF color, int width)
{
    if (r.width <= 0 || r.height <= 0)
        return;
    // The lines grow inward from the edges: with width 2 a rectangle 10 high gets rows 0, 1, 8 and
    // 9. The sides overlap the corners, which is harmless with a single colour.
    FillRectColor(dc, wxRect(r.x, r.y, r.width, width), color);
    FillRectColor(dc, wxRect(r.x, r.y + r.height - width, r.width, width), color);
    FillRectColor(dc, wxRect(r.x, r.y, width, r.height), color);
    FillRectColor(dc, wxRect(r.x + r.width - width, r.y, width, r.height), color);
}

} // namespace

CXGroupBox::CXGroupBox()
    : m_crText(GetSysColor(COLOR_BTNTEXT)), m_crBackground(GetSysColor(COLOR_BTNFACE))
{
}

CXGroupBox::CXGroupBox(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos,
                       const wxSize& size, long style)
    : CXGroupBox()
{
    // A constructor cannot return the result; a caller that needs it uses the default constructor
    // and then Create.
    Create(parent, id, label, pos, size, style);
}

CXGroupBox::~CXGroupBox() = default;

bool CXGroupBox::Create(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos,
                        const wxSize& size, long style)
{
    // Tells wxWidgets that the paint handler covers the whole client area, so no background has to
    // be erased first.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // No border of any kind.
    style &= ~wxBORDER_MASK;
    if (!wxControl::Create(parent, id, pos, size, style | wxBORDER_NONE, wxDefaultValidator, "groupbox"))
        return false;
    SetLabel(label);

    ThemeLibrary& theme = ThemeLibrary::Get();
    // The theme is opened only if both tests before it pass. The later colour and drawing calls
    // take no handle.
    m_bThemed = theme.IsThemeActive() && theme.IsAppThemed() && theme.OpenThemeData(nullptr, L"BUTTON");
    if (m_bThemed) {
        // kAutoBorder serves as a "nothing written" mark, so a call that reports S_OK without
        // storing a colour also ends in the highlight colour.
        COLORREF color = kAutoBorder;
        if (theme.GetThemeColor(BP_GROUPBOX, GBS_NORMAL, TMT_TEXTCOLOR, &color) != S_OK || color == kAutoBorder)
            color = GetSysColor(COLOR_HIGHLIGHT);
        // This replaces whatever caption colour was set before, so an owner's SetTextColor has to
        // come after Create.
        m_crText = color;
    } else {
        m_crText = GetSysColor(COLOR_BTNTEXT);
    }

    // The first font found: the control's, the parent's, the system's.
    const wxFont candidates[] = {GetFont(), parent ? parent->GetFont() : wxFont(),
                                 wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT),
                                 wxSystemSettings::GetFont(wxSYS_SYSTEM_FONT),
                                 wxSystemSettings::GetFont(wxSYS_ANSI_VAR_FONT)};
    for (const wxFont& font : candidates) {
        if (font.IsOk()) {
            m_font = font;
            break;
        }
    }

    Bind(wxEVT_PAINT, &CXGroupBox::OnPaint, this);
    // The empty handler does not skip the event, so the default erase does not run and cause
    // flicker before the paint.
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    return true;
}

wxSize CXGroupBox::DoGetBestClientSize() const
{
    return wxSize(120, 80);
}

CXGroupBox& CXGroupBox::SetBkColor(COLORREF color)
{
    m_crBackground = color;
    return *this;
}

CXGroupBox& CXGroupBox::SetTextColor(COLORREF color, bool redraw)
{
    m_crText = color;
    if (redraw)
        Redraw();
    return *this;
}

CXGroupBox& CXGroupBox::SetBorderColor(COLORREF color, bool redraw)
{
    m_crBorder = color;
    if (redraw)
        Redraw();
    return *this;
}

CXGroupBox& CXGroupBox::SetBorderStyle(int style, bool redraw)
{
    m_nBorderStyle = style;
    if (redraw)
        Redraw();
    return *this;
}

void CXGroupBox::Redraw()
{
    // Refresh only marks the box as dirty; Update makes the paint happen before the setter
    // returns.
    Refresh();
    Update();
}

void CXGroupBox::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    PaintTo(dc);
}

void CXGroupBox::PaintParentBackground(wxDC& dc, int top)
{
    wxWindow* parent = GetParent();
    const wxSize size = GetClientSize();
    // With no rows left below top, the bitmap made further down would have a height of zero or
    // less.
    if (!parent || top >= size.y)
        return;
    // The area is in the parent's client coordinates, since a child's position is relative to its
    // parent.
    const wxRect area(GetPosition().x, GetPosition().y + top, size.x, size.y - top);
    if (auto* background = dynamic_cast<CParentBackground*>(parent)) {
        wxBitmap under(area.width, area.height);
        {
            // The inner block ends the memory dc and so releases the bitmap, which must not be
            // selected into a dc while DrawBitmap uses it.
            wxMemoryDC underDc(under);
            background->PaintBackgroundArea(underDc, area);
        }
        dc.DrawBitmap(under, 0, top);
    } else {
        FillRectColor(dc, wxRect(0, top, area.width, area.height), FromWxColour(parent->GetBackgroundColour()));
    }
}

void CXGroupBox::PaintTo(wxDC& target)
{
    const wxSize size = GetClientSize();
    if (size.x <= 0 || size.y <= 0)
        return;
    const wxRect r(0, 0, size.x, size.y);

    // 1. Caption size, measured once.
    const wxString caption = GetLabel();
    // Width 0 means "not measured yet", so a box with an empty label is measured at the first
    // paint that has text.
    if (m_nCaptionWidth == 0 && !caption.empty()) {
        wxCoord w = 0, h = 0;
        target.GetTextExtent(caption, &w, &h, nullptr, nullptr, &m_font);
        m_nCaptionWidth = w;
        m_nCaptionHeight = h;
    }

    // 2. Frame and caption area.
    const int a = m_nCaptionHeight + 1;
    // The frame's top line runs through the middle of the caption: a text 13 high gives a = 14,
    // and the frame starts at y 7 and is 7 shorter. Without a measured caption a is 1 and the half
    // is 0, so the frame fills the whole box.
    m_nHalfCaptionHeight = a / 2;
    wxRect frame = r;
    frame.y += a / 2;
    frame.height -= a / 2;
    const int captionLeft = r.x + m_nMargin;
    // The 6 extra pixels leave 3 on either side of the text, matching the + 3 where it is drawn.
    // With margin 8 the gap starts at x 8 and the text at x 11.
    const wxRect captionArea(captionLeft, r.y, m_nCaptionWidth + 6, a);

    // 3. Background colour, the parent's background under the caption row.
    wxBitmap bitmap(size.x, size.y);
    wxMemoryDC dc(bitmap);
    FillRectColor(dc, r, m_crBackground);
    // Doubling the half rounds an odd caption row down: a = 15 gives 14. With no caption it is 0
    // and the parent's background covers everything.
    PaintParentBackground(dc, 2 * m_nHalfCaptionHeight);

    // 4. The parent paints its own background here, never the box's earlier
    // frame, so nothing of a previous paint needs wiping; the frame is kept.
    m_rectPrevFrame = frame;

    // 5. Border.
    COLORREF border = m_crBorder;
    bool drawn = false;
    if (border == kAutoBorder) {
        if (m_bThemed && m_bUseTheme) {
            ThemeLibrary::Get().DrawThemeBackground(dc, BP_GROUPBOX, GBS_NORMAL, frame, nullptr);
            drawn = true;
        } else {
            border = GetSysColor(COLOR_BTNSHADOW);
        }
    }
    if (!drawn) {
        // A disabled box drops the owner's border colour, but only on this hand-drawn path.
        if (!IsEnabled())
            border = GetSysColor(COLOR_BTNSHADOW);
        if (m_nBorderStyle == kBorderEtched) {
            // Shrinking by one leaves the last column and row free for the highlight.
            frame.width -= 1;
            frame.height -= 1;
            // The highlight outline one pixel down and right, a 2-pixel pen
            // centred on it: it shows inside the left and top lines and
            // outside the right and bottom ones.
            GroupBoxOutline(dc, wxRect(frame.x, frame.y, frame.width + 1, frame.height + 1),
                            GetSysColor(COLOR_BTNHIGHLIGHT), 2);
        }
        // Has to follow the highlight, which it partly covers. In a frame 100 wide the highlight
        // fills columns 0, 1, 98 and 99; the border then takes 0 and 98, leaving the light lines
        // at 1 and 99.
        GroupBoxOutline(dc, frame, border, 1);
    }

    // 6. The gap for the caption.
    FillRectColor(dc, captionArea, m_crBackground);

    // 7. Caption.
    if (!caption.empty()) {
        const bool grey = !IsEnabled() && m_bDisabledLook;
        dc.SetFont(m_font);
        dc.SetTextForeground(ToWxColour(grey ? GetSysColor(COLOR_GRAYTEXT) : m_crText));
        dc.SetTextBackground(ToWxColour(m_crBackground));
        dc.SetBackgroundMode(wxBRUSHSTYLE_SOLID);
        wxCoord w = 0, h = 0;
        // The text is measured again because centring needs the height of the present label, while
        // a comes from the stored measurement.
        dc.GetTextExtent(caption, &w, &h);
        dc.DrawText(caption, captionArea.x + 3, r.y + (a - h) / 2);
    }

    // 8. One copy to the screen.
    target.Blit(0, 0, size.x, size.y, &dc, 0, 0);
}
