#pragma once
// One pixel of what the screen shows, read from the display server through
// the toolkit's drawing library (bound at run time).
#include "controls/skin/colorref.h"

#include <wx/gdicmn.h>

// False when the point is off the screen or nothing could be read.
bool ReadScreenPixel(const wxPoint& screenPoint, COLORREF& color);
