#pragma once
// What a shown window looks like on the screen, read from the display
// server through the toolkit's own drawing library (bound at run time, as
// the toolkit has loaded it). An invalid image when it cannot be read.
#include <wx/image.h>

class wxWindow;

wxImage CaptureWindowImage(wxWindow* window);

// What the screen shows in area (screen coordinates).
wxImage CaptureScreenImage(const wxRect& area);
