#pragma once
// The rules of the colour picker and its palette that need no window: the
// cell colours and where they are, where the palette opens, the colour text
// and the pipette cursor's picture.
#include "controls/skin/colorref.h"

#include <cstdint>
#include <vector>

#include <wx/gdicmn.h>

// Messages between the picker, its palette and its owner.
enum ColorPickerMessage : uint32_t {
    kColorPickerMsgSetCursor = 0x20,      // palette to picker: lParam 0 pipette, 1 arrow
    kColorPickerMsgKeyDown = 0x100,       // palette to picker: a key pressed over the palette
    kColorPickerMsgCommand = 0x111,       // picker to its parent: the colour was set
    kColorPickerMsgButtonDown = 0x201,    // picker to palette: the opening press (screen x, y)
    kColorPickerMsgButtonUp = 0x202,      // palette to picker: commit wParam
    kColorPickerMsgPaletteColor = 0x401,  // picker to palette: the picker's colour
    kColorPickerMsgColorDialog = 0x402,   // palette to picker: open the system colour dialog
};
constexpr uint32_t kColorPickerClicked = 0;
constexpr WPARAM kColorPickerKeyEscape = 0x1B; // the notification code in the high word of wParam

// Packing of two signed 16-bit values, x low and y high, as the messages carry them.
constexpr LPARAM MakePointParam(int x, int y)
{
    return static_cast<LPARAM>((static_cast<uint32_t>(x) & 0xFFFFu) | ((static_cast<uint32_t>(y) & 0xFFFFu) << 16));
}
constexpr int PointParamX(LPARAM l) { return static_cast<int16_t>(static_cast<uint32_t>(l) & 0xFFFFu); }
constexpr int PointParamY(LPARAM l) { return static_cast<int16_t>((static_cast<uint32_t>(l) >> 16) & 0xFFFFu); }

namespace color_palette {

constexpr int kWidth = 191;   // window size, frame included
constexpr int kHeight = 150;
constexpr int kFrame = 1;     // the one-pixel frame around the client area
constexpr int kColumns = 19;
constexpr int kRows = 12;
constexpr int kCellPitch = 10;
constexpr int kCellSize = 9;
constexpr int kGridHeight = 120;
constexpr int kDialogButtonId = 100;
// Client coordinates.
const wxRect kPreviewRect(5, 125, 35, 18);
const wxRect kPreviewFrame(4, 124, 37, 20);
const wxRect kTextStrip(0, 120, 150, 25);
const wxRect kLowerStrip(0, 120, 191, 30);
const wxRect kDialogButtonRect(167, 126, 16, 16);
const wxPoint kTextPoint(80, 127);

// The colour of the cell in column 0..18, row 0..11.
COLORREF CellColor(int column, int row);
// The cell under a point in window coordinates of the grid (y < 120): -1 on
// a grid line (x or y a multiple of 10), else column + 19 * row.
int CellIndexAt(int windowX, int windowY);
// The focus rectangle of a cell index (client coordinates): the cell and
// its right and bottom grid lines.
wxRect CellFocusRect(int index);

// Where the palette opens for a button (screen rectangle) on a screen of
// that size: under the button, moved left to fit, or over the button when
// there is no room below.
wxPoint PalettePosition(const wxRect& button, const wxSize& screen);

} // namespace color_palette

// Six upper-case hex digits of red, green and blue ("FF0000" for red).
wxString ColorRefHexText(COLORREF color);

// The pipette cursor's planes for a cursor of width x height (each
// width * height / 8 bytes, rows of width / 8 bytes, the leftmost pixel in
// the most significant bit): AND 1 / XOR 0 transparent, AND 0 / XOR 0
// black, AND 0 / XOR 1 white. Empty when either size is outside 16..99.
struct PipettePlanes {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> andPlane;
    std::vector<uint8_t> xorPlane;
};
PipettePlanes BuildPipettePlanes(int width, int height);
constexpr int kPipetteHotspotX = 0;
constexpr int kPipetteHotspotY = 15;
