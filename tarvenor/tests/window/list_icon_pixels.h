#pragma once
// How many colours a list paints in the icon cell of a row: one for a bare
// row background, more where a picture is drawn; 0 when the row has no icon cell.
#include "controls/lists/list_ctrl.h"

#include <wx/dcmemory.h>
#include <wx/image.h>

#include <cstdint>
#include <set>

namespace list_icon_pixels {

inline size_t IconCellColours(CListCtrl* list, int row)
{
    wxRect icon;
    if (!list->GetItemRect(row, icon, LVIR_ICON) || icon.IsEmpty())
        return 0;
    const wxSize size = list->GetClientSize();
    wxBitmap canvas(size);
    {
        wxMemoryDC dc(canvas);
        list->PaintTo(dc);
    }
    const wxImage image = canvas.ConvertToImage();
    icon.Intersect(wxRect(size));
    std::set<uint32_t> colours;
    for (int y = icon.GetTop(); y <= icon.GetBottom(); ++y)
        for (int x = icon.GetLeft(); x <= icon.GetRight(); ++x)
            colours.insert((uint32_t(image.GetRed(x, y)) << 16) | (uint32_t(image.GetGreen(x, y)) << 8) |
                           image.GetBlue(x, y));
    return colours.size();
}

} // namespace list_icon_pixels
