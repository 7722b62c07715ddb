#pragma once
// Reading texts off a screenshot: the rows of a rectangle that hold ink, that
// is pixels far from the rectangle's most common colour (its background).
// Tests compare where texts stand and how tall they are.
#include <wx/gdicmn.h>
#include <wx/image.h>

#include <cstdlib>
#include <map>

namespace window_test {

struct InkBand {
    int top = -1;    // first row with ink, -1 when none
    int bottom = -1; // last row with ink
    bool Found() const { return top >= 0; }
    int Height() const { return Found() ? bottom - top + 1 : 0; }
    // Twice the middle row, so that half rows compare exactly.
    int TwiceCentre() const { return top + bottom; }
};

inline InkBand FindInkBand(const wxImage& image, wxRect rect, int minDifference = 120)
{
    rect.Intersect(wxRect(0, 0, image.GetWidth(), image.GetHeight()));
    InkBand band;
    if (rect.IsEmpty())
        return band;
    std::map<unsigned long, int> counts;
    for (int y = rect.y; y <= rect.GetBottom(); ++y) {
        for (int x = rect.x; x <= rect.GetRight(); ++x)
            ++counts[(image.GetRed(x, y) << 16) | (image.GetGreen(x, y) << 8) | image.GetBlue(x, y)];
    }
    unsigned long background = 0;
    int most = 0;
    for (const auto& [colour, count] : counts) {
        if (count > most) {
            most = count;
            background = colour;
        }
    }
    const int br = (background >> 16) & 0xFF, bg = (background >> 8) & 0xFF, bb = background & 0xFF;
    for (int y = rect.y; y <= rect.GetBottom(); ++y) {
        for (int x = rect.x; x <= rect.GetRight(); ++x) {
            const int difference = std::abs(image.GetRed(x, y) - br) + std::abs(image.GetGreen(x, y) - bg) +
                                   std::abs(image.GetBlue(x, y) - bb);
            if (difference >= minDifference) {
                if (band.top < 0)
                    band.top = y;
                band.bottom = y;
                break;
            }
        }
    }
    return band;
}

} // namespace window_test
