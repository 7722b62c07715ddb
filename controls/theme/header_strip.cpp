/*
 * Paints the strip in a fixed order, logo, title, then line, so that text and line stay on top
 * where a large logo reaches under them.
 */
#include "controls/theme/header_strip.h"

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/filefn.h>
#include <wx/image.h>

void DrawHeaderStrip(wxDC& dc, const wxRect& box, const wxString& title, int paneWidth, const HeaderStripLook& look)
{
    wxImage logo;
    // LoadFile() is tried only for a file that exists.
    if (!look.logoPath.empty() && wxFileExists(look.logoPath) && logo.LoadFile(look.logoPath))
        dc.DrawBitmap(wxBitmap(logo), box.x, box.y, true);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(ToWxColour(look.text));
    dc.DrawText(title, box.x + look.titleOffset, box.y);
    dc.SetPen(wxPen(ToWxColour(look.line)));
    dc.DrawLine(0, box.GetBottom(), paneWidth, box.GetBottom());
}
