#pragma once
// The arithmetic of the zooming picture viewer (CPicZoomCtrl): fitting a
// picture into the window, wheel steps, and where the zoomed picture goes
// for a pan offset.
#include <wx/gdicmn.h>

// The picture (pw x ph) in the client rectangle: at its own size and centred
// when it fits, else reduced to the height or the width keeping its aspect
// ratio, centred on the other axis. Never enlarged. Empty for an empty picture.
wxRect ZoomFitRect(const wxRect& client, int pw, int ph);

// Largest zoom: eight times the picture's own size.
constexpr double kMaxZoom = 8.0;

// The zoom after a wheel turn of delta (signed 16 bits): x 1.2 per whole
// 120 up, / 1.2 per whole 120 down; smaller turns change nothing. Never
// above kMaxZoom.
double ZoomAfterWheel(double zoom, int delta);

// Where the picture drawn at zoom goes in a client area of clientSize:
// centred on an axis where it is smaller, else shifted by the pan offset but
// never past its edges (the offset is pinned then). Empty for an empty picture.
// The zoom counts as at most kMaxZoom.
wxRect ZoomPlacePicture(const wxSize& clientSize, int pw, int ph, double zoom, int& panX, int& panY);
