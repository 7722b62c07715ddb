#pragma once
// The list-view item record through which a list asks its owner for the text
// of one cell (the item's row, column and text buffer).
#include <cstdint>

#include "platform/win_types.h"

// Mask bit: the list asks for the cell's text.
inline constexpr uint32_t kListItemWantsText = 0x0001;

struct LVITEMW {
    uint32_t mask = 0;
    int iItem = 0;    // row
    int iSubItem = 0; // column
    uint32_t state = 0;
    uint32_t stateMask = 0;
    wchar_t* pszText = nullptr; // the list's buffer
    int cchTextMax = 0;         // its size in characters, terminator included
    int iImage = 0;
    LPARAM lParam = 0;
};

// Copies text into the item's buffer, cut to its size and terminated; nothing
// without a buffer.
void CopyListItemText(LVITEMW& item, const wchar_t* text);
