#pragma once
// Colours in the interfaces are COLORREF numbers: 0x00BBGGRR.
#include "platform/win_types.h"

#include <cstdint>

#include <wx/colour.h>

constexpr COLORREF MakeColorRef(unsigned red, unsigned green, unsigned blue)
{
    return (red & 0xFFu) | ((green & 0xFFu) << 8) | ((blue & 0xFFu) << 16);
}
constexpr unsigned ColorRefRed(COLORREF c) { return c & 0xFFu; }
constexpr unsigned ColorRefGreen(COLORREF c) { return (c >> 8) & 0xFFu; }
constexpr unsigned ColorRefBlue(COLORREF c) { return (c >> 16) & 0xFFu; }

inline wxColour ToWxColour(COLORREF c)
{
    return wxColour(static_cast<unsigned char>(ColorRefRed(c)),
                    static_cast<unsigned char>(ColorRefGreen(c)),
                    static_cast<unsigned char>(ColorRefBlue(c)));
}
inline COLORREF FromWxColour(const wxColour& c)
{
    return MakeColorRef(c.Red(), c.Green(), c.Blue());
}
