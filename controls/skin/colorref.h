/*
 * Converts between COLORREF numbers and wxColour channel by channel. Alpha is not carried:
 * ToWxColour gives opaque colours and FromWxColour drops transparency.
 */
#pragma once
// Colours in the interfaces are COLORREF numbers: 0x00BBGGRR.
#include "controls/skin/colorref_value.h"

#include <wx/colour.h>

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
