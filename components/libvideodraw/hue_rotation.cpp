// Hue turn of RGB rows: a rotation about the (1, 1, 1) axis in fixed point.
#include "components/libvideodraw/hue_rotation.h"

#include <algorithm>
#include <cmath>

namespace videodraw {

namespace {

constexpr int kHueFixedShift = 12;
constexpr double kHuePi = 3.14159265358979323846;

uint8_t HueClampByte(int value) { return static_cast<uint8_t>(std::clamp(value, 0, 255)); }

} // namespace

double HueDegrees(int hue)
{
    return (std::clamp(hue, 0, 2 * kHueNeutral) - kHueNeutral) * 180.0 / kHueNeutral;
}

void RotateHue(uint8_t* rows, int stride, int width, int height, int hue)
{
    if (!rows || width <= 0 || height <= 0 || HueDegrees(hue) == 0.0)
        return;
    const double angle = HueDegrees(hue) * kHuePi / 180.0;
    const double c = std::cos(angle);
    const double s = std::sin(angle) / std::sqrt(3.0);
    const double t = (1.0 - c) / 3.0;
    // Rodrigues' rotation about the grey axis, rows of out = m * in.
    const double m[3][3] = {{c + t, t - s, t + s}, {t + s, c + t, t - s}, {t - s, t + s, c + t}};
    int fixed[3][3];
    for (int i = 0; i < 3; ++i) {
        // Each row sums to one exactly, so that greys stay as they are.
        int sum = 0;
        for (int j = 0; j < 3; ++j)
            if (j != i)
                sum += fixed[i][j] = static_cast<int>(std::lround(m[i][j] * (1 << kHueFixedShift)));
        fixed[i][i] = (1 << kHueFixedShift) - sum;
    }
    constexpr int half = 1 << (kHueFixedShift - 1);
    for (int y = 0; y < height; ++y) {
        uint8_t* p = rows + static_cast<ptrdiff_t>(y) * stride;
        for (int x = 0; x < width; ++x, p += 3) {
            const int r = p[0];
            const int g = p[1];
            const int b = p[2];
            for (int i = 0; i < 3; ++i)
                p[i] = HueClampByte((fixed[i][0] * r + fixed[i][1] * g + fixed[i][2] * b + half) >> kHueFixedShift);
        }
    }
}

} // namespace videodraw
