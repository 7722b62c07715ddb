/*
 * Computes the colours of the palette's cells, finds the cell under a point, places the palette
 * window on the screen and builds the bit planes of the cursor. No function keeps state between
 * calls. CellIndexAt takes window coordinates, which count the one-pixel frame, while
 * CellFocusRect answers in client coordinates, which start inside it.
 */
#include "controls/pickers/color_palette_rules.h"

#include <wx/string.h>

namespace color_palette {

COLORREF CellColor(int column, int row)
{
    if (column == 0) {
        static const unsigned greys[kRows] = {255, 232, 209, 186, 163, 140, 117, 94, 71, 48, 23, 0};
        const unsigned g = greys[row < 0 ? 0 : (row >= kRows ? kRows - 1 : row)];
        return MakeColorRef(g, g, g);
    }
    // Columns 1 to 18 are three blocks of six greens, and rows 6 to 11 repeat them with red three
    // levels higher. Column 8, row 7 gives c = 7, so red is 51 * (1 + 3) = 204, green 51 and blue
    // 51.
    const int c = column - 1;
    const unsigned red = 51u * static_cast<unsigned>(c / 6 + 3 * (row / 6));
    const unsigned green = 51u * static_cast<unsigned>(c % 6);
    const unsigned blue = 51u * static_cast<unsigned>(row % 6);
    return MakeColorRef(red, green, blue);
}

int CellIndexAt(int windowX, int windowY)
{
    if (windowX % kCellPitch == 0 || windowY % kCellPitch == 0)
        return -1;
    // Point (25, 13) is column 2, row 1, so the index is 2 + 19 * 1 = 21.
    return windowX / kCellPitch + kColumns * (windowY / kCellPitch);
}

wxRect CellFocusRect(int index)
{
    return wxRect(kCellPitch * (index % kColumns), kCellPitch * (index / kColumns), kCellPitch, kCellPitch);
}

wxPoint PalettePosition(const wxRect& button, const wxSize& screen)
{
    const int bottom = button.y + button.height; // exclusive, as the system's rectangles
    int x = button.x;
    int y = bottom - 1;
    if (x > screen.x - kWidth)
        x = screen.x - kWidth;
    else if (x < 0)
        x = 0;
    // With a button bottom of 1000 on a screen 1080 high, 999 exceeds 930, so y becomes 849 and
    // the palette covers rows 849 to 998.
    if (y > screen.y - kHeight)
        y = bottom - 151;
    return wxPoint(x, y);
}

} // namespace color_palette

wxString ColorRefHexText(COLORREF color)
{
    return wxString::Format("%02X%02X%02X", ColorRefRed(color), ColorRefGreen(color), ColorRefBlue(color));
}

PipettePlanes BuildPipettePlanes(int width, int height)
{
    PipettePlanes planes;
    if (width < 16 || width > 99 || height < 16 || height > 99)
        return planes;
    static const uint16_t andRows[16] = {0xFFF1, 0xFFE0, 0xFFC0, 0xFF00, 0xFF81, 0xFF03, 0xFE07, 0xFC17,
                                         0xF83F, 0xF07F, 0xE0FF, 0xC1FF, 0x83FF, 0x87FF, 0x0FFF, 0x3FFF};
    static const uint16_t xorRows[16] = {0x0000, 0x000C, 0x0008, 0x0010, 0x0000, 0x0040, 0x00E0, 0x01C0,
                                         0x0380, 0x0700, 0x0E00, 0x1C00, 0x3800, 0x3000, 0x4000, 0x0000};
    planes.width = width;
    planes.height = height;
    const size_t bytes = static_cast<size_t>(width) * height / 8;
    planes.andPlane.assign(bytes, 0xFF);
    planes.xorPlane.assign(bytes, 0x00);
    for (int r = 0; r < 16; ++r) {
        // The picture fills the top left 16 x 16 pixels. At a width of 32 a row takes 4 bytes, so
        // row 3 starts at byte 12.
        const size_t at = static_cast<size_t>(r) * width / 8;
        if (at + 1 >= bytes)
            break;
        planes.andPlane[at] = static_cast<uint8_t>(andRows[r] >> 8);
        planes.andPlane[at + 1] = static_cast<uint8_t>(andRows[r] & 0xFF);
        planes.xorPlane[at] = static_cast<uint8_t>(xorRows[r] >> 8);
        planes.xorPlane[at + 1] = static_cast<uint8_t>(xorRows[r] & 0xFF);
    }
    return planes;
}
