#pragma once
// The system colours by the system's index numbers, read from the toolkit's
// settings (the desktop theme's colours).
#include "controls/skin/colorref.h"

enum SystemColorIndex {
    COLOR_HIGHLIGHT = 13,
    COLOR_BTNFACE = 15,
    COLOR_BTNSHADOW = 16,
    COLOR_GRAYTEXT = 17,
    COLOR_BTNTEXT = 18,
    COLOR_BTNHIGHLIGHT = 20,
    COLOR_3DDKSHADOW = 21,
    COLOR_INFOTEXT = 23,
    COLOR_INFOBK = 24,
};

// The colour of the index; black for an index not listed above.
COLORREF GetSysColor(int index);
