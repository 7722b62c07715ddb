// The published offset formulas of the national datum (on the Krasovsky
// ellipsoid) and of the second offset, with iterative inverses.
#include "components/libmapview/coord_convert.h"

#include <cmath>
#include <numbers>

namespace mapview {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kSemiMajor = 6378245.0;                  // Krasovsky 1940
constexpr double kEccentricity2 = 0.00669342162296594323; // its first eccentricity squared
constexpr double kSecondPi = kPi * 3000.0 / 180.0;
constexpr int kMaxIterations = 40;
// The rectangle in which the national offset applies, and a bound of how far
// the offset moves a point (it stays below 0.01 degrees).
constexpr double kAreaWest = 72.004;
constexpr double kAreaEast = 137.8347;
constexpr double kAreaSouth = 0.8293;
constexpr double kAreaNorth = 55.8271;
constexpr double kOffsetReach = 0.05;
constexpr double kIterationEpsilon = 1e-12;

double OffsetLatitude(double x, double y)
{
    double v = -100.0 + 2.0 * x + 3.0 * y + 0.2 * y * y + 0.1 * x * y + 0.2 * std::sqrt(std::fabs(x));
    v += (20.0 * std::sin(6.0 * x * kPi) + 20.0 * std::sin(2.0 * x * kPi)) * 2.0 / 3.0;
    v += (20.0 * std::sin(y * kPi) + 40.0 * std::sin(y / 3.0 * kPi)) * 2.0 / 3.0;
    v += (160.0 * std::sin(y / 12.0 * kPi) + 320.0 * std::sin(y * kPi / 30.0)) * 2.0 / 3.0;
    return v;
}

double OffsetLongitude(double x, double y)
{
    double v = 300.0 + x + 2.0 * y + 0.1 * x * x + 0.1 * x * y + 0.1 * std::sqrt(std::fabs(x));
    v += (20.0 * std::sin(6.0 * x * kPi) + 20.0 * std::sin(2.0 * x * kPi)) * 2.0 / 3.0;
    v += (20.0 * std::sin(x * kPi) + 40.0 * std::sin(x / 3.0 * kPi)) * 2.0 / 3.0;
    v += (150.0 * std::sin(x / 12.0 * kPi) + 300.0 * std::sin(x / 30.0 * kPi)) * 2.0 / 3.0;
    return v;
}

// Refines an approximate inverse g of `forward` so that forward(g) meets
// the target: the offsets vary slowly, so plain fixed-point steps converge.
template <class Forward>
void Invert(Forward forward, double lng, double lat, double& outLng, double& outLat)
{
    double gLng = outLng;
    double gLat = outLat;
    for (int i = 0; i < kMaxIterations; ++i) {
        double fLng = 0;
        double fLat = 0;
        forward(gLng, gLat, fLng, fLat);
        const double dLng = lng - fLng;
        const double dLat = lat - fLat;
        gLng += dLng;
        gLat += dLat;
        if (std::fabs(dLng) < kIterationEpsilon && std::fabs(dLat) < kIterationEpsilon)
            break;
    }
    outLng = gLng;
    outLat = gLat;
}

// The national offset of a point, wherever it lies (the area is the
// caller's to check).
void AddNationalOffset(double lng, double lat, double& outLng, double& outLat)
{
    double dLat = OffsetLatitude(lng - 105.0, lat - 35.0);
    double dLng = OffsetLongitude(lng - 105.0, lat - 35.0);
    const double radLat = lat / 180.0 * kPi;
    double magic = std::sin(radLat);
    magic = 1.0 - kEccentricity2 * magic * magic;
    const double sqrtMagic = std::sqrt(magic);
    dLat = (dLat * 180.0) / ((kSemiMajor * (1.0 - kEccentricity2)) / (magic * sqrtMagic) * kPi);
    dLng = (dLng * 180.0) / (kSemiMajor / sqrtMagic * std::cos(radLat) * kPi);
    outLng = lng + dLng;
    outLat = lat + dLat;
}

bool IsKnownSystem(int system) { return system >= COORD_WGS84 && system <= COORD_GCJ02_ALIAS; }

int Canonical(int system) { return system == COORD_GCJ02_ALIAS ? COORD_GCJ02 : system; }

} // namespace

bool IsOutsideOffsetArea(double lng, double lat)
{
    return lng < kAreaWest || lng > kAreaEast || lat < kAreaSouth || lat > kAreaNorth;
}

void Wgs84ToGcj02(double lng, double lat, double& outLng, double& outLat)
{
    if (IsOutsideOffsetArea(lng, lat)) {
        outLng = lng;
        outLat = lat;
        return;
    }
    AddNationalOffset(lng, lat, outLng, outLat);
}

// Inside or outside is a property of the WGS-84 point, so it is decided on
// the inverted point, not on the GCJ-02 one: near the east and north borders
// the offset carries points of the area out of it. There a GCJ-02 point can
// also be an untouched outside point; the point of the area is preferred.
// Near the west and south borders the offset leaves a strip that no point
// maps to; there the inverted point, just outside, is the nearest answer.
void Gcj02ToWgs84(double lng, double lat, double& outLng, double& outLat)
{
    const bool nearArea = lng >= kAreaWest - kOffsetReach && lng <= kAreaEast + kOffsetReach &&
                          lat >= kAreaSouth - kOffsetReach && lat <= kAreaNorth + kOffsetReach;
    if (!nearArea) {
        outLng = lng;
        outLat = lat;
        return;
    }
    // First guess: subtract the offset measured at the target point.
    double fLng = 0;
    double fLat = 0;
    AddNationalOffset(lng, lat, fLng, fLat);
    double wLng = 2.0 * lng - fLng;
    double wLat = 2.0 * lat - fLat;
    Invert(&AddNationalOffset, lng, lat, wLng, wLat);
    if (IsOutsideOffsetArea(wLng, wLat) && IsOutsideOffsetArea(lng, lat)) {
        outLng = lng;
        outLat = lat;
        return;
    }
    outLng = wLng;
    outLat = wLat;
}

void Gcj02ToSecond(double lng, double lat, double& outLng, double& outLat)
{
    const double z = std::sqrt(lng * lng + lat * lat) + 0.00002 * std::sin(lat * kSecondPi);
    const double theta = std::atan2(lat, lng) + 0.000003 * std::cos(lng * kSecondPi);
    outLng = z * std::cos(theta) + 0.0065;
    outLat = z * std::sin(theta) + 0.006;
}

void SecondToGcj02(double lng, double lat, double& outLng, double& outLat)
{
    const double x = lng - 0.0065;
    const double y = lat - 0.006;
    const double z = std::sqrt(x * x + y * y) - 0.00002 * std::sin(y * kSecondPi);
    const double theta = std::atan2(y, x) - 0.000003 * std::cos(x * kSecondPi);
    outLng = z * std::cos(theta);
    outLat = z * std::sin(theta);
    Invert(&Gcj02ToSecond, lng, lat, outLng, outLat);
}

bool ConvertCoordinates(int from, double lng, double lat, int to, double& outLng, double& outLat)
{
    if (!IsKnownSystem(from) || !IsKnownSystem(to))
        return false;
    if (!std::isfinite(lng) || !std::isfinite(lat) || std::fabs(lng) > 180.0 || std::fabs(lat) > 90.0)
        return false;
    from = Canonical(from);
    to = Canonical(to);
    double x = lng;
    double y = lat;
    // Through GCJ-02, which both other systems are defined against.
    if (from == COORD_WGS84 && to != COORD_WGS84)
        Wgs84ToGcj02(x, y, x, y);
    else if (from == COORD_SECOND && to != COORD_SECOND)
        SecondToGcj02(x, y, x, y);
    if (to == COORD_WGS84 && from != COORD_WGS84)
        Gcj02ToWgs84(x, y, x, y);
    else if (to == COORD_SECOND && from != COORD_SECOND)
        Gcj02ToSecond(x, y, x, y);
    outLng = x;
    outLat = y;
    return true;
}

} // namespace mapview
