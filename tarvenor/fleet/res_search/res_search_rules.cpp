// The resource search's rules.
#include "tarvenor/fleet/res_search/res_search_rules.h"

#include "platform/code_page.h"
#include "tarvenor/fleet/fences/fence_circle.h"
#include "tarvenor/fleet/fences/fence_factory.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <memory>

namespace ressearch {

namespace {

// strtod and wcstod accept texts such as "nan" and "inf", so a parsed number need not be finite;
// those become 0 here.
double FiniteOrZero(double value) { return std::isfinite(value) ? value : 0.0; }

int32_t ResMillionths(double degrees)
{
    // Truncation goes toward zero: 12.3456789 becomes 12345678 and -0.0000019 becomes -1. The
    // clamp has to come before the cast, because converting a double outside the int32 range is
    // undefined: 3000 degrees scales to 3000000000 and ends as 2147483647.
    const double scaled = std::trunc(FiniteOrZero(degrees) * 1000000.0);
    return static_cast<int32_t>(std::clamp(scaled, -2147483648.0, 2147483647.0));
}

// A circle from the factory's pool, given back when it goes.
struct PooledCircle {
    // Copying is deleted so that one fence is handed back to the pool once, on whichever return
    // path SearchAround takes.
    PooledCircle() : fence(CFenceFactory::GetInstance()->CreateFence(FENCE_CIRCLE)) {}
    ~PooledCircle() { CFenceFactory::GetInstance()->FreeFence(fence); }
    PooledCircle(const PooledCircle&) = delete;
    PooledCircle& operator=(const PooledCircle&) = delete;
    // Null when the factory gave no fence or one of another type; SearchAround then returns an
    // empty result.
    CFenceCircle* Circle() const { return dynamic_cast<CFenceCircle*>(fence); }
    CFence* fence;
};

} // namespace

// Text after the number is ignored, so "500 m" reads as 500. The caller cannot tell an unreadable
// text from a real 0.
double NumberOfText(const std::wstring& text) { return std::wcstod(text.c_str(), nullptr); }

double NumberOfText(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

SearchResult SearchAround(double longitude, double latitude, double radiusMetres,
                          const std::vector<VehicleCandidate>& vehicles, const std::vector<MarkerCandidate>& markers)
{
    SearchResult result;
    PooledCircle pooled;
    CFenceCircle* circle = pooled.Circle();
    if (circle == nullptr)
        return result;
    circle->SetCircle(longitude, latitude, radiusMetres);
    for (const VehicleCandidate& v : vehicles) {
        // All three conditions must hold; the position fields mean something only when hasRunning
        // is set.
        if (!v.mobileStyle || !v.online || !v.hasRunning)
            continue;
        // The floating-point divisor keeps the fraction: 12345678 becomes 12.345678.
        const FencePoint point{v.longitude / 1000000.0, v.latitude / 1000000.0};
        if (circle->ContainsPoint(point, 0))
            result.vehicles.push_back(VehicleRow{v.vehicleId, v.name, point.lng, point.lat});
    }
    for (const MarkerCandidate& m : markers) {
        // An unreadable coordinate counts as 0 degrees and the marker is still tested at that
        // place.
        const FencePoint point{FiniteOrZero(NumberOfText(m.longitudeText)), FiniteOrZero(NumberOfText(m.latitudeText))};
        if (!circle->ContainsPoint(point, 0))
            continue;
        result.markers.push_back(MarkerRow{m.markerId, m.name, m.stock, point.lng, point.lat});
        // Only markers that passed the circle test count: stocks of 3 and 5 inside and 9 outside
        // give 8.
        result.stockTotal += m.stock;
    }
    return result;
}

std::wstring FormatDegrees(double degrees)
{
    wchar_t text[64];
    // "%f" writes six decimals, the same millionth step the vehicle positions have: 12.5 becomes
    // 12.500000.
    std::swprintf(text, 64, L"%f", degrees);
    return text;
}

std::wstring FormatCount(int count) { return std::to_wstring(count); }

mapcontainer::TargetPosition DispatchPosition(const std::wstring& longitude, const std::wstring& latitude)
{
    // The centre is parsed from its texts, so "12.5" becomes 12500000 and an empty text becomes 0.
    return mapcontainer::TargetPosition{ResMillionths(NumberOfText(longitude)), ResMillionths(NumberOfText(latitude))};
}

std::vector<mapcontainer::SendCmdTarget> DispatchTargets(const std::vector<VehicleRow>& rows)
{
    std::vector<mapcontainer::SendCmdTarget> targets;
    targets.reserve(rows.size());
    for (const VehicleRow& row : rows) {
        mapcontainer::SendCmdTarget target;
        target.vehicleId = row.vehicleId;
        mapcontainer::PutTargetName(target, platform::WideToUtf16(row.name));
        targets.push_back(target);
    }
    return targets;
}

ListsLayout LayoutLists(int clientWidth, int clientHeight, int buttonWidth, int buttonHeight)
{
    constexpr int kListsTop = 250;
    constexpr int kButtonsLeft = 21;
    ListsLayout layout;
    // A client area of 400 by 600 gives lists 399 wide and 350 high. The lower bound of 0 keeps a
    // window shorter than 250 pixels from producing a negative height.
    layout.lists = Box{0, kListsTop, std::max(clientWidth - 1, 0), std::max(clientHeight - kListsTop, 0)};
    layout.vehicleButton = Box{kButtonsLeft, kListsTop - buttonHeight, buttonWidth, buttonHeight};
    // The second button starts where the first ends: with buttons 80 wide and 24 high, they stand
    // at x 21 and 101, both at y 226, so their lower edges touch the lists.
    layout.markerButton = Box{kButtonsLeft + buttonWidth, kListsTop - buttonHeight, buttonWidth, buttonHeight};
    return layout;
}

} // namespace ressearch
