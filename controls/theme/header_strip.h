#pragma once
// A group box drawn as a header strip, for the editions that hide their group
// boxes: the theme's small logo at the box's top-left corner, the title a
// fixed gap to its right, and a line across the whole pane at the box's
// bottom.
#include "controls/skin/colorref.h"

#include <wx/gdicmn.h>
#include <wx/string.h>

class wxDC;

struct HeaderStripLook {
    wxString logoPath;      // a picture file; nothing drawn when it does not load
    int titleOffset = 20;   // from the box's left edge
    COLORREF text = 0;
    COLORREF line = MakeColorRef(220, 220, 220);
};

// box in the pane's client coordinates; the line runs from x = 0 to paneWidth.
void DrawHeaderStrip(wxDC& dc, const wxRect& box, const wxString& title, int paneWidth, const HeaderStripLook& look);
