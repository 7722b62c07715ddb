// A marker built from the map's texts on arbitrary bytes: the first byte
// picks the kind, the encoding and where the rest (read as UTF-8) is cut
// into longitude, latitude, third (radius or colour) and name texts. The
// record stays terminated in every field, a circle's radius is the third
// text's number, its shown coordinates are its own texts, names are cut at
// whole characters, and the line request keeps its lists terminated.
#include "platform/code_page.h"
#include "tarvenor/fleet/mapobj/dlg_fence_time_rules.h"
#include "tarvenor/fleet/mapobj/dlg_marker_point_rules.h"
#include "tarvenor/shell/export/map_object_helpers.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace {

namespace mpr = marker_point_rules;

void CheckMarkerFieldTerminated(const char* field, size_t width)
{
    if (strnlen(field, width) >= width)
        std::abort();
}

// The stored text decodes to a prefix of what was given.
void CheckPrefix(const char* field, size_t width, const std::wstring& given, bool utf8)
{
    const std::string stored(field, strnlen(field, width));
    const std::wstring back = utf8 ? platform::Utf8ToWide(stored) : platform::AnsiToWide(stored);
    const std::wstring converted =
        utf8 ? platform::Utf8ToWide(platform::WideToUtf8(given)) : platform::AnsiToWide(platform::WideToAnsi(given));
    if (converted.compare(0, back.size(), back) != 0)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    const int kinds[] = {MAP_MARKER_CIRCLE, MAP_MARKER_POINT, MAP_MARKER_RECTANGLE, MAP_MARKER_POLYGON};
    const int kind = kinds[data[0] & 3];
    const bool utf8 = (data[0] & 4) != 0;
    const std::string rest(reinterpret_cast<const char*>(data) + 3, size - 3);
    const size_t cut1 = rest.size() * data[1] / 255;
    const size_t cut2 = cut1 + (rest.size() - cut1) * data[2] / 255;
    const size_t cut3 = cut2 + (rest.size() - cut2) / 2;
    const std::wstring lngs = platform::Utf8ToWide(rest.substr(0, cut1));
    const std::wstring lats = platform::Utf8ToWide(rest.substr(cut1, cut2 - cut1));
    const std::wstring third = platform::Utf8ToWide(rest.substr(cut2, cut3 - cut2));
    const std::wstring name = platform::Utf8ToWide(rest.substr(cut3));

    _tagGPSMapMarkerEx marker{};
    MapMarkerTextsGuard guard(marker);
    mpr::PrepareFromMap(kind, lngs, lats, third, name, name, utf8, marker);
    const _tagGPSMapMarker& head = marker.marker;
    CheckMarkerFieldTerminated(head.szName, sizeof head.szName);
    CheckMarkerFieldTerminated(head.szRemark, sizeof head.szRemark);
    CheckMarkerFieldTerminated(head.szJingDu, sizeof head.szJingDu);
    CheckMarkerFieldTerminated(head.szWeiDu, sizeof head.szWeiDu);
    CheckMarkerFieldTerminated(head.szColor, sizeof head.szColor);
    CheckPrefix(head.szName, sizeof head.szName, name, utf8);
    CheckPrefix(head.szRemark, sizeof head.szRemark, name, utf8);
    if (kind == MAP_MARKER_CIRCLE) {
        if (mpr::RadiusOf(head) != mpr::ParseRadius(third) || std::strcmp(head.szColor, "FF0000") != 0)
            std::abort();
        const mpr::CoordinateFields shown = mpr::ShowCoordinates(marker);
        if (shown.longitude != platform::AnsiToWide(std::string(head.szJingDu)) ||
            shown.latitude != platform::AnsiToWide(std::string(head.szWeiDu)))
            std::abort();
    } else {
        (void)mpr::ShowCoordinates(marker);
    }

    // Saved as typed: the third text as the radius, the name as both texts.
    mpr::Input input;
    input.name = name;
    input.description = third;
    input.radiusText = third;
    input.colourText = lngs;
    mpr::ApplyInput(input, true, utf8, data[1], marker);
    CheckMarkerFieldTerminated(head.szColor, sizeof head.szColor);
    CheckMarkerFieldTerminated(head.szName, sizeof head.szName);
    CheckMarkerFieldTerminated(head.szRemark, sizeof head.szRemark);

    // The same record as a line request.
    marker.marker.nType = MAP_MARKER_LINE;
    SetMapMarkerTexts(lngs, lats, &marker);
    auto line = std::make_unique<_tagGPSMapLine>();
    mpr::BuildLineRequest(marker, *line);
    CheckMarkerFieldTerminated(line->szJingDu, sizeof line->szJingDu);
    CheckMarkerFieldTerminated(line->szWeiDu, sizeof line->szWeiDu);

    // The search area editor's colour text of the same bytes, written back.
    const COLORREF colour = fence_time_rules::ColourOfText(head.szName, sizeof head.szName);
    if (fence_time_rules::ColourOfText(fence_time_rules::TextOfColour(colour).c_str(), 7) != colour)
        std::abort();
    return 0;
}
