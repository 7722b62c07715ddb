#pragma once
// COLORREF numbers (0x00BBGGRR) and their parts, without the window library.
#include "platform/win_types.h"

#include <cstdint>

constexpr COLORREF MakeColorRef(unsigned red, unsigned green, unsigned blue)
{
    return (red & 0xFFu) | ((green & 0xFFu) << 8) | ((blue & 0xFFu) << 16);
}
constexpr unsigned ColorRefRed(COLORREF c) { return c & 0xFFu; }
constexpr unsigned ColorRefGreen(COLORREF c) { return (c >> 8) & 0xFFu; }
constexpr unsigned ColorRefBlue(COLORREF c) { return (c >> 16) & 0xFFu; }
