/*
 * A dialog base that paints itself in layers: skin image, then the subclass's extra drawing, then
 * an optional overlay governed by one process-wide switch. Paint events go through PaintTo, while
 * PaintBackgroundArea redraws just the background for a part of the dialog.
 */
#include "controls/dialogs/skin_png_dlg.h"

#include <wx/dcbuffer.h>

namespace {

bool g_editionOverlay = false;

} // namespace

CSkinPngDlg::CSkinPngDlg() = default;

CSkinPngDlg::CSkinPngDlg(wxWindow* parent, wxWindowID id, const wxSize& size, const wxPoint& pos, long style)
{
    Create(parent, id, size, pos, style);
}

CSkinPngDlg::~CSkinPngDlg() = default;

bool CSkinPngDlg::Create(wxWindow* parent, wxWindowID id, const wxSize& size, const wxPoint& pos, long style)
{
    // Required by the buffered paint DC in OnPaint.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (!wxDialog::Create(parent, id, wxString(), pos, size, style))
        return false;
    // Enter and Esc never end the dialog by themselves.
    SetEscapeId(wxID_NONE);
    SetAffirmativeId(wxID_NONE);
    Bind(wxEVT_PAINT, &CSkinPngDlg::OnPaint, this);
    Bind(wxEVT_CHAR_HOOK, &CSkinPngDlg::OnCharHook, this);
    return true;
}

void CSkinPngDlg::SetEditionOverlay(bool on)
{
    // Affects every dialog of this class, but an open one changes only at its next paint, as
    // nothing is refreshed here.
    g_editionOverlay = on;
}

bool CSkinPngDlg::IsEditionOverlay()
{
    return g_editionOverlay;
}

void CSkinPngDlg::DrawBackground(wxDC& dc)
{
    if (m_pSkinImage && m_pSkinImage->IsLoaded())
        m_pSkinImage->DrawToRect(dc, wxRect(GetClientSize()));
}

void CSkinPngDlg::DrawExtra(wxDC&) {}

void CSkinPngDlg::SetSkinImage(CImgBase* image)
{
    m_pSkinImage = image;
}

void CSkinPngDlg::DrawEditionOverlay(wxDC&) {}

void CSkinPngDlg::PaintTo(wxDC& dc)
{
    DrawBackground(dc);
    DrawExtra(dc);
    if (IsEditionOverlay())
        DrawEditionOverlay(dc);
}

void CSkinPngDlg::PaintBackgroundArea(wxDC& dc, const wxRect& area)
{
    const wxPoint origin = dc.GetDeviceOrigin();
    // Moves the drawing so that area's top-left corner lands on the DC's origin: for an area at
    // (40, 30) the origin shifts by (-40, -30). The old origin is put back for the caller's later
    // drawing.
    dc.SetDeviceOrigin(origin.x - area.x, origin.y - area.y);
    DrawBackground(dc);
    dc.SetDeviceOrigin(origin.x, origin.y);
}

void CSkinPngDlg::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    PaintTo(dc);
}

void CSkinPngDlg::OnCharHook(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    // Not skipping keeps the hook event from the dialog's own handling, while DoAllowNextEvent
    // still lets the normal key events follow.
    if (key == WXK_ESCAPE || key == WXK_RETURN || key == WXK_NUMPAD_ENTER) {
        // Straight to the focused control, past the dialog's own answers.
        event.DoAllowNextEvent();
        return;
    }
    event.Skip();
}
