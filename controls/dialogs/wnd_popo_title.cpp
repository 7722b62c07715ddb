/*
 * Paints a popup's title bar and places its exit button, while dragging is left to the base class.
 * The constructor creates the window, binds the handlers and adds the button; OnSize then keeps
 * the button at the right edge. OnPaint works from back to front: the parent's background for the
 * corners, the theme's gradient, then the parent's label as title. The button's click reaches
 * OnExit, which asks the parent to close.
 */
#include "controls/dialogs/wnd_popo_title.h"

#include "controls/dialogs/transparent_wnd.h"
#include "controls/skin/cx_button.h"
#include "controls/skin/draw_helpers.h"
#include "controls/skin/global_font.h"
#include "controls/skin/path_manager.h"
#include "controls/skin/theme_source.h"

#include <wx/dcbuffer.h>

CWndPopoTitle::CWndPopoTitle(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : CWndChildBase()
{
    // The paint covers the whole bar; nothing is erased first.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // The base is default-constructed and created here, so that the background style is set before
    // the window exists.
    Create(parent, id, pos, size, wxBORDER_NONE | wxTAB_TRAVERSAL);
    Bind(wxEVT_PAINT, &CWndPopoTitle::OnPaint, this);
    Bind(wxEVT_SIZE, &CWndPopoTitle::OnSize, this);
    Bind(wxEVT_BUTTON, &CWndPopoTitle::OnExit, this, kExitButtonId);

    m_exit = new CCxButton(this, kExitButtonId);
    // The pressed picture serves for hovering as well.
    m_exit->SetImages(SkinImagePath("dlg_btn_exit.jpg"), SkinImagePath("dlg_btn_exit_over.jpg"));
    // The button keeps 5 pixels from the right edge: a bar 300 wide with a button 20 wide puts it
    // at x = 275.
    m_exit->Move(GetClientSize().x - m_exit->GetSize().x - 5, 4);
}

wxRect CWndPopoTitle::TextRect(const wxSize& client)
{
    // Both corner points belong to the rectangle, hence the -1. A client width of 300 gives x from
    // 10 to 199, 190 wide and 22 high; at 110 or less the width is not positive and OnPaint draws
    // no text.
    return wxRect(wxPoint(10, 4), wxPoint(client.x - 100 - 1, 26 - 1));
}

void CWndPopoTitle::OnSize(wxSizeEvent& event)
{
    if (m_exit)
        m_exit->Move(GetClientSize().x - m_exit->GetSize().x - 5, 4);
    Refresh(false);
    event.Skip();
}

void CWndPopoTitle::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    const CPathManager& theme = ActiveTheme();
    if (!theme.GetFlatDesign()) {
        // Rounded top corners (the region reaches 6 pixels below the bar, so
        // the bottom stays square); outside it the dialog's own painting
        // shows.
        auto* parentBack = dynamic_cast<CParentBackground*>(GetParent());
        if (parentBack) {
            // The bar's position in the parent selects the part of the picture that lies behind
            // it.
            parentBack->PaintBackgroundArea(dc, wxRect(GetPosition(), size));
        } else {
            dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
            dc.Clear();
        }
        dc.SetDeviceClippingRegion(MakeRoundRectRegion(wxRect(0, 0, size.x + 1, size.y + 6), 6, 6));
    }
    theme.DrawTitleGradient(dc, wxRect(size));
    // The title has its own clip below, so the rounded one must not stay in force.
    dc.DestroyClippingRegion();

    const wxString title = GetParent() ? GetParent()->GetLabel() : wxString();
    if (!title.empty()) {
        const wxRect rect = TextRect(size);
        const wxFont& font = CGlobalFont::GetInstance()->GetNormalFont();
        if (font.IsOk())
            dc.SetFont(font);
        dc.SetTextForeground(ToWxColour(theme.GetTitleTextColor()));
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        if (rect.width > 0 && rect.height > 0) {
            wxDCClipper clip(dc, rect);
            wxString line = title;
            // A line feed would make DrawText start a second row; "A\r\nB" becomes "A B".
            line.Replace("\n", " ");
            line.Replace("\r", "");
            const wxSize extent = dc.GetTextExtent(line);
            // Centres the row: text 16 high starts at 4 + (22 - 16) / 2 = 7.
            dc.DrawText(line, rect.x, rect.y + (rect.height - extent.y) / 2);
        }
    }
}

void CWndPopoTitle::OnExit(wxCommandEvent&)
{
    // The dialog's own close handling decides what closing means.
    if (GetParent())
        GetParent()->Close();
}
