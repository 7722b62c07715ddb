// The map container's rules.
#include "tarvenor/fleet/map_pane/map_container_rules.h"

#include "libdeskbase/model/common_array.h"
#include "libdeskbase/model/common_mgrdev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "platform/code_page.h"
#include "tarvenor/fleet/realtime_list/model_copies.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

namespace mapcontainer {

// Equal flags mean tabs: with both on each child gets a page, with both off the tab control is
// shown empty. Only when exactly one flag is on does that child fill the container by itself.
Arrangement ArrangeFor(bool map, bool pictures)
{
    Arrangement arrangement;
    if (map == pictures) {
        arrangement.shown = kShownTabs;
        arrangement.mapTab = arrangement.picturesTab = map;
    } else {
        arrangement.shown = map ? kShownMap : kShownPictures;
    }
    return arrangement;
}

namespace {

// Reads the number at the start of the text and ignores what follows it, so "12.5abc" gives 12.5.
// Empty text, text without a leading number, infinity and NaN give none.
std::optional<double> Degrees(const std::wstring& text)
{
    if (text.empty())
        return std::nullopt;
    wchar_t* end = nullptr;
    const double value = std::wcstod(text.c_str(), &end);
    if (end == text.c_str() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// 22.5432109 becomes 22543210, the fraction cut toward zero. The clamp comes before the cast,
// because converting a double outside the int32_t range is undefined; 3000 degrees ends up as
// 2147483647.
int32_t Micro(double degrees)
{
    const double scaled = std::trunc(degrees * 1000000.0);
    return static_cast<int32_t>(std::clamp(scaled, -2147483648.0, 2147483647.0));
}

} // namespace

std::optional<TargetPosition> PositionOfTexts(const std::wstring& longitude, const std::wstring& latitude)
{
    const auto lng = Degrees(longitude);
    const auto lat = Degrees(latitude);
    if (!lng || !lat)
        return std::nullopt;
    return TargetPosition{Micro(*lng), Micro(*lat)};
}

void PutTargetName(SendCmdTarget& target, const std::u16string& name)
{
    constexpr size_t kField = sizeof(target.name) / sizeof(target.name[0]);
    std::fill(std::begin(target.name), std::end(target.name), u'\0');
    size_t length = std::min(name.size(), kField - 1);
    // A cut never leaves half a surrogate pair.
    if (length < name.size() && length > 0 && name[length - 1] >= 0xD800 && name[length - 1] <= 0xDBFF)
        --length;
    std::copy_n(name.begin(), length, target.name);
}

std::vector<SendCmdTarget> BuildNearbyTargets()
{
    std::vector<SendCmdTarget> targets;
    // The call fills in the array and its count; the array is released after the loop. It may stay
    // null, in which case the list is empty.
    int* ids = nullptr;
    int count = 0;
    COMMONMGRDEV_GetAllDeviceStatus(&ids, count);
    fleet::WithVehicles([&] {
        for (int i = 0; ids && i < count; ++i) {
            const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(ids[i]);
            // The test for 0 comes first, so the properties are read only from a vehicle that was
            // found.
            if (vehicle == 0 || COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_ANY_MOBILE_STYLE) == 0 ||
                COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_ONLINE) == 0)
                continue;
            SendCmdTarget target;
            target.vehicleId = ids[i];
            const std::wstring name = COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_NAME);
            PutTargetName(target, platform::WideToUtf16(name));
            targets.push_back(target);
        }
    });
    LIBCOMMON_Release(ids);
    return targets;
}

} // namespace mapcontainer
