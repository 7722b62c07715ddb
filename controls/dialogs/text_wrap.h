#pragma once
// Word-wrapped text in a rectangle: lines break at line feeds and between
// words; a word wider than the rectangle breaks between characters; tabs
// expand to the next multiple of 8 characters; '&' is plain text. A final
// line feed starts no row. Drawn from the top of the rectangle, one row per
// WrapLineHeight, and clipped to it.
#include <vector>

#include <wx/gdicmn.h>
#include <wx/string.h>

class wxDC;

std::vector<wxString> WrapTextLines(wxDC& dc, const wxString& text, int width);
// The distance between rows in the DC's current font.
int WrapLineHeight(wxDC& dc);
void DrawWrappedText(wxDC& dc, const wxString& text, const wxRect& rect);
