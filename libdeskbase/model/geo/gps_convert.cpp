// Map types to coordinate systems, and conversions through MAP_ConvertGps.
#include "libdeskbase/model/geo/gps_convert.h"

#include "components/libmapview/mapview_convert.h"
#include "controls/base/string_split.h"
#include "libdeskbase/model/library_reads.h"
#include "libdeskbase/model/managers/vmgr_device.h"
#include "libdeskbase/model/mapobj/map_records.h"
#include "libdeskbase/model/texts/gps_texts.h"
#include "libdeskbase/settings/lang_mgr.h"
#include "libdeskbase/settings/setting_table.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <limits>
#include <string>
#include <vector>

namespace {

using deskbase::ReadSetting;

// Brings positions into the coordinate system a map draws in. A map type is first reduced to a
// system number by MapType2MapGPSType, then Convert hands the degrees to MAP_ConvertGps. Records
// in millionths of a degree go through the GPSConvert and GPSConvertEx overloads down to
// GPSConvertTo, while comma lists of degrees go through ConvertStr and MarkerConvert. Map type and
// language are read from the settings at the time of the call. GPSConvertTo takes a record as
// system 0 and leaves no mark on it, so convert a record once: a second call would shift it again.
constexpr int kLangChinese = 0;
constexpr int kLangIndexFixed = 2; // the language under which setting 10 applies to map type 0

// Degrees to millionths, truncated toward zero; false when out of range.
bool ToMillionths(double degrees, int32_t& value)
{
    // Truncated before the range test, so the test sees the number that gets stored: 113.1234567
    // gives 113123456, and -0.0000019 gives -1.
    const double scaled = std::trunc(degrees * 1000000.0);
    // NaN would slip through both comparisons, and casting a double that does not fit int32_t is
    // undefined, so both are refused here. On false, value keeps what it held.
    if (!std::isfinite(scaled) || scaled < std::numeric_limits<int32_t>::min() ||
        scaled > std::numeric_limits<int32_t>::max())
        return false;
    value = static_cast<int32_t>(scaled);
    return true;
}

// wcstod stops at the first character that cannot belong to a number, and gives 0 when there is no
// number at all.
double TextDegrees(const std::wstring& text) { return std::wcstod(text.c_str(), nullptr); }

// Widens byte by byte, which suits digits, signs, points and commas but would garble multi-byte
// characters.
std::wstring WidenAscii(std::string_view text) { return std::wstring(text.begin(), text.end()); }

void AppendListItem(std::wstring& list, double value)
{
    // Also joins onto text the caller already had in the list: "1.5" followed by 2 becomes
    // "1.5,2.000000".
    if (!list.empty() && list.back() != L',')
        list += L',';
    wchar_t buffer[64];
    std::swprintf(buffer, 64, L"%.6lf", value);
    list += buffer;
}

// The text of a fixed-width field up to its terminator or its end.
std::string_view MarkerListText(const char* field, size_t width) { return {field, strnlen(field, width)}; }

} // namespace

int CGpsConvert::GetCurMapType() { return ReadSetting(INI_ID_MAP_MAPTYPE); }

int CGpsConvert::GetCurMapGPSType() { return MapType2MapGPSType(GetCurMapType()); }

// Type 3 is system 2 in every language. Types 0, 9 and 12 become system 1 only under the language
// tests below, and any other number, -1 included, falls through to 0.
int CGpsConvert::MapType2MapGPSType(int mapType)
{
    const int lang = CStaticObject<CLangMgr>::GetInstance()->GetCurrentLangType();
    if (mapType == 3)
        return 2;
    if (mapType == 0 && lang == kLangChinese)
        return 1;
    // Under language 2 the setting decides for map type 0: non-zero gives system 1, zero gives
    // system 0.
    if (mapType == 0 && ReadSetting(INI_ID_MAP_GPSFIX) != 0 && lang == kLangIndexFixed)
        return 1;
    if ((mapType == 9 || mapType == 12) && lang == kLangChinese)
        return 1;
    return 0;
}

int CGpsConvert::CompareMapType(int mapType1, int mapType2)
{
    // -1 matches anything and has to be caught here, because MapType2MapGPSType would turn it into
    // system 0 and make it differ from a type in system 1.
    if (mapType1 == -1 || mapType2 == -1 || mapType1 == mapType2)
        return 1;
    return MapType2MapGPSType(mapType1) == MapType2MapGPSType(mapType2) ? 1 : 0;
}

int CGpsConvert::CompareDefautlMapType()
{
    return CompareMapType(ReadSetting(INI_ID_MAP_MAPTYPE), ReadSetting(INI_ID_MAPINI_GEOCODER_MAP_TYPE));
}

int CGpsConvert::Convert(int fromType, double lng, double lat, int toType, double& outLng, double& outLat)
{
    return MAP_ConvertGps(fromType, lng, lat, toType, &outLng, &outLat);
}

void CGpsConvert::GPSConvert(const char* devIDNO, _tagGPSVehicleGps* gps)
{
    if (!devIDNO || !gps)
        return;
    // Only the yes or no leaves the callback, not the device pointer, so nothing found under the
    // shared access is used after it ends.
    bool found = false;
    deskbase::WithDeviceManagerShared(
        [&] { found = deskbase::DeviceManager().FindDvsDeviceByIDNO(devIDNO) != nullptr; });
    if (found)
        GPSConvert(0, gps, GetCurMapType());
}

void CGpsConvert::GPSConvert(int devType, _tagGPSVehicleGps* gps) { GPSConvert(devType, gps, GetCurMapType()); }

void CGpsConvert::GPSConvert(int /*devType*/, _tagGPSVehicleGps* gps, int mapType)
{
    if (gps)
        GPSConvertTo(MapType2MapGPSType(mapType), mapType, gps);
}

// Works in two steps: system 0 to 1 for targets 1 and 2, then 1 to 2 for map type 3. The target
// has to be the one MapType2MapGPSType gives for mapType, since the second step is chosen by the
// map type and the first by the target.
void CGpsConvert::GPSConvertTo(int target, int mapType, _tagGPSVehicleGps* gps)
{
    if (!gps)
        return;
    if (target == 1 || target == 2) {
        // Both results are collected in locals and written together, so a failed conversion or an
        // out-of-range value cannot leave one converted and one raw coordinate in the record.
        double lng = 0;
        double lat = 0;
        int32_t newLng = 0;
        int32_t newLat = 0;
        if (Convert(0, gps->nLongitude / 1000000.0, gps->nLatitude / 1000000.0, 1, lng, lat) == 0 &&
            ToMillionths(lng, newLng) && ToMillionths(lat, newLat)) {
            gps->nLongitude = newLng;
            gps->nLatitude = newLat;
        }
    }
    if (mapType == 3) {
        // The second offset is defined on top of system 1: from the degree
        // texts of what step one left.
        const int32_t curLng = gps->nLongitude;
        const int32_t curLat = gps->nLatitude;
        double lng = 0;
        double lat = 0;
        int32_t newLng = 0;
        int32_t newLat = 0;
        if (Convert(1, TextDegrees(GetLat(curLng)), TextDegrees(GetLat(curLat)), 2, lng, lat) == 0 &&
            ToMillionths(lng, newLng) && ToMillionths(lat, newLat)) {
            gps->nLongitude = newLng;
            gps->nLatitude = newLat;
        }
    }
}

void CGpsConvert::GPSConvertEx(const char* devIDNO, _tagGPSVehicleGps* gps)
{
    if (!devIDNO || !gps)
        return;
    bool found = false;
    deskbase::WithDeviceManagerShared(
        [&] { found = deskbase::DeviceManager().FindDvsDeviceByIDNO(devIDNO) != nullptr; });
    if (found)
        GPSConvertEx(0, gps);
}

void CGpsConvert::GPSConvertEx(int devType, _tagGPSVehicleGps* gps)
{
    const int mapType = ReadSetting(INI_ID_MAPINI_GEOCODER_MAP_TYPE);
    // -1 means there is no geocoder map type to convert for, so the record stays as it is.
    if (mapType == -1)
        return;
    GPSConvert(devType, gps, mapType);
}

int CGpsConvert::ConvertStr(int fromType, const char* lngList, const char* latList, int toType, std::wstring& outLng,
                            std::wstring& outLat)
{
    // A string_view must not be built from a null pointer, so a null list is read as an empty one.
    const std::string_view lngText = lngList ? lngList : "";
    const std::string_view latText = latList ? latList : "";
    // With nothing to convert the texts are copied as they stand, which keeps their own number of
    // decimals.
    if (fromType == toType) {
        outLng = WidenAscii(lngText);
        outLat = WidenAscii(latText);
        return 0;
    }
    std::vector<std::string> lngs;
    std::vector<std::string> lats;
    SplitStringA(lngText, ',', lngs);
    SplitStringA(latText, ',', lats);
    // Surplus items of the longer list are ignored: three longitudes and two latitudes give two
    // pairs.
    const size_t pairs = std::min(lngs.size(), lats.size());
    for (size_t i = 0; i < pairs; ++i) {
        // atof would read an empty item as 0 and produce a false point. Skipping the pair in both
        // lists keeps longitude and latitude at the same index.
        if (lngs[i].empty() || lats[i].empty())
            continue;
        double lng = 0;
        double lat = 0;
        if (Convert(fromType, std::atof(lngs[i].c_str()), std::atof(lats[i].c_str()), toType, lng, lat) != 0)
            continue;
        AppendListItem(outLng, lng);
        AppendListItem(outLat, lat);
    }
    return 0;
}

void CGpsConvert::MarkerConvert(_tagGPSMapMarker* marker)
{
    if (!marker)
        return;
    // Turns the marker's stored map type into a system number without asking for the language;
    // values not listed pass through as they are. The tests must stay one else-if chain, otherwise
    // 9 would become 3 and then 2.
    int source = marker->usMapType;
    if (source == 3)
        source = 2;
    else if (source == 9)
        source = 3;
    else if (source == 0)
        source = 1;
    const int target = GetCurMapGPSType();
    // Leaves before the fields are cleared, so a marker already in the target system keeps its
    // lists byte for byte.
    if (source == target)
        return;
    std::vector<std::string> lngs;
    std::vector<std::string> lats;
    // The items are copied into strings before the fields are zeroed below, so this order must
    // stay.
    SplitStringA(MarkerListText(marker->szJingDu, sizeof marker->szJingDu), ',', lngs);
    SplitStringA(MarkerListText(marker->szWeiDu, sizeof marker->szWeiDu), ',', lats);
    // The zero fill also supplies the terminators: the copies at the end write only the
    // characters, and the size test keeps them shorter than the fields.
    std::memset(marker->szJingDu, 0, sizeof marker->szJingDu);
    std::memset(marker->szWeiDu, 0, sizeof marker->szWeiDu);
    std::string outLng;
    std::string outLat;
    const size_t pairs = std::min(lngs.size(), lats.size());
    for (size_t i = 0; i < pairs; ++i) {
        double lng = 0;
        double lat = 0;
        if (Convert(source, std::atof(lngs[i].c_str()), std::atof(lats[i].c_str()), target, lng, lat) != 0)
            continue;
        char lngItem[64];
        char latItem[64];
        std::snprintf(lngItem, sizeof lngItem, "%lf", lng);
        std::snprintf(latItem, sizeof latItem, "%lf", lat);
        // One test serves both lists because they grow together, so they are empty at the same
        // time.
        const char* separator = outLng.empty() ? "" : ",";
        // The comparison with >= leaves a byte for the terminator. In a 256-byte field,
        // ten-character items such as 113.500000 fit 23 times (10 + 22 * 11 = 252); the 24th would
        // need 263. The loop goes on after a dropped pair, as a later, shorter one may still fit.
        const size_t sepLen = std::strlen(separator);
        // Keep the lists paired: a pair that would not fit either field is
        // dropped whole.
        if (outLng.size() + sepLen + std::strlen(lngItem) >= sizeof marker->szJingDu ||
            outLat.size() + sepLen + std::strlen(latItem) >= sizeof marker->szWeiDu)
            continue;
        outLng += separator;
        outLng += lngItem;
        outLat += separator;
        outLat += latItem;
    }
    std::memcpy(marker->szJingDu, outLng.data(), outLng.size());
    std::memcpy(marker->szWeiDu, outLat.data(), outLat.size());
}
