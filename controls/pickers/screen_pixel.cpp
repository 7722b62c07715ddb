/*
 * Captures a 1x1 image at a screen point and packs its three channels into a COLORREF; color is
 * written only on success, so the caller's value survives a false return.
 */
#include "controls/pickers/screen_pixel.h"

#include "controls/dialogs/window_capture.h"

bool ReadScreenPixel(const wxPoint& screenPoint, COLORREF& color)
{
    const wxSize screen = wxGetDisplaySize();
    if (screenPoint.x < 0 || screenPoint.y < 0 || screenPoint.x >= screen.x || screenPoint.y >= screen.y)
        return false;
    const wxImage pixel = CaptureScreenImage(wxRect(screenPoint, wxSize(1, 1)));
    if (!pixel.IsOk())
        return false;
    color = MakeColorRef(pixel.GetRed(0, 0), pixel.GetGreen(0, 0), pixel.GetBlue(0, 0));
    return true;
}
