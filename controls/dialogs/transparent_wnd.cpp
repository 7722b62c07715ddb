/*
 * Makes a control look transparent by replacing the pixels of its drawing that are not pure white
 * with those of the parent's background. DrawTransparent has CacheBackground fill the copy on
 * first use and works from that copy afterwards.
 */
#include "controls/dialogs/transparent_wnd.h"

#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/window.h>

CTransparentWnd::~CTransparentWnd() = default;

void CTransparentWnd::CacheBackground(wxWindow* control, const wxSize& size)
{
    m_background = wxBitmap(size.x, size.y, 24);
    wxMemoryDC mem(m_background);
    wxWindow* parent = control->GetParent();
    const wxColour fill = parent ? parent->GetBackgroundColour() : control->GetBackgroundColour();
    // The plain colour goes down first, so pixels the parent's painter leaves alone are still
    // defined.
    mem.SetBackground(wxBrush(fill));
    mem.Clear();
    if (auto* painter = dynamic_cast<CParentBackground*>(parent)) {
        // A control at (30, 40) in its parent gets the background from (30, 40) onwards, placed at
        // its own (0, 0).
        const wxRect area(control->GetPosition(), size);
        painter->PaintBackgroundArea(mem, area);
    }
    mem.SelectObject(wxNullBitmap);
}

void CTransparentWnd::DrawTransparent(wxWindow* control, wxBitmap& content)
{
    if (!control || !content.IsOk())
        return;
    if (!m_background.IsOk())
        CacheBackground(control, control->GetClientSize());

    wxImage image = content.ConvertToImage();
    const wxImage back = m_background.ConvertToImage();
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The match is exact: (255, 255, 255) stays, while (254, 255, 255) is already
            // replaced.
            const bool white =
                image.GetRed(x, y) == 255 && image.GetGreen(x, y) == 255 && image.GetBlue(x, y) == 255;
            if (white)
                continue;
            // Outside the cached copy (a control grown since) shows black,
            // as an area never copied would.
            const bool inside = x < back.GetWidth() && y < back.GetHeight();
            image.SetRGB(x, y, inside ? back.GetRed(x, y) : 0, inside ? back.GetGreen(x, y) : 0,
                         inside ? back.GetBlue(x, y) : 0);
        }
    }
    if (image.HasAlpha())
        image.ClearAlpha();
    content = wxBitmap(image, 24);
}
