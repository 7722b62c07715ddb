#pragma once
// Turns the hue of packed RGB rows about the grey axis: greys stay as they
// are, a 120 degree turn makes red green, green blue and blue red.
#include <cstdint>

namespace videodraw {

// The hue setting is 0..128 with 64 neutral; its ends turn by -180 and +180
// degrees.
constexpr int kHueNeutral = 64;
double HueDegrees(int hue);

// Turns every pixel of width x height RGB rows (3 bytes each, R first) at
// rows by the hue setting; the neutral setting leaves them untouched.
void RotateHue(uint8_t* rows, int stride, int width, int height, int hue);

} // namespace videodraw
