/*
 * Turns stored map settings into what the page shows, and the page's selections back into a list
 * of writes. Lists pair a caption with a data value: opening looks up the position of a stored
 * value, and saving takes the value at the selected position, so both must use the same list. Open
 * and Save work only on their arguments and return the writes for the caller to apply; the store
 * is touched only by the two read functions, whose results feed them.
 */
#include "tarvenor/shell/settings/dlg_sys_map_rules.h"

#include <cwchar>
#include <limits>

#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"

namespace sys_map_rules {

using settings_rules::DataAt;
using settings_rules::FindByData;

namespace {

// The text ids do not follow the order of the map types (type 4 has 39525, type 5 has 39523), so
// one cannot be computed from the other.
constexpr int kTextMapType0 = 39506;
constexpr int kTextMapType1 = 39507;
constexpr int kTextMapType3 = 39521;
constexpr int kTextMapType4 = 39525;
constexpr int kTextMapType5 = 39523;
constexpr int kTextMapType6 = 39524;
constexpr int kTextMapType7 = 39526;

// The decimal value a VALUE text starts with (0 when it starts with none).
int DecimalValue(const std::wstring& text)
{
    // Parsing stops at the first character that is not a digit, so "12abc" gives 12. The wider
    // type leaves room to clamp: 3000000000 becomes 2147483647 instead of wrapping in the cast.
    const long long value = std::wcstoll(text.c_str(), nullptr, 10);
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

// Without a map type the answer is false.
bool CorrectsGps(const std::optional<int>& mapType) { return mapType && (*mapType == 0 || *mapType == 3); }

} // namespace

ListItems MapTypeList(const Editions& editions, const std::vector<MapTypeEntry>& fileEntries)
{
    ListItems items;
    // Entries from the file replace the built-in list entirely, whatever the edition. They carry
    // their caption as text, so their text id is 0.
    if (!fileEntries.empty()) {
        for (const MapTypeEntry& entry : fileEntries)
            items.push_back({0, -1, entry.caption, DecimalValue(entry.value)});
        return items;
    }
    // Edition 10 with sub-edition 0 ends up with types 0, 1, 3 and 4, its other sub-editions with
    // 0, 1, 3, 5, 6 and 7, and every other edition with just these three.
    items = {{kTextMapType0, -1, {}, 0}, {kTextMapType1, -1, {}, 1}, {kTextMapType3, -1, {}, 3}};
    if (editions.Is(10)) {
        if (editions.IsSub(0)) {
            items.push_back({kTextMapType4, -1, {}, 4});
        } else {
            items.push_back({kTextMapType5, -1, {}, 5});
            items.push_back({kTextMapType6, -1, {}, 6});
            items.push_back({kTextMapType7, -1, {}, 7});
        }
    }
    return items;
}

ListItems FixedMapTypeList()
{
    return {{kTextMapType0, -1, {}, 0}, {kTextMapType1, -1, {}, 1}, {kTextMapType3, -1, {}, 3},
            {kTextMapType4, -1, {}, 4}, {kTextMapType5, -1, {}, 5}, {kTextMapType6, -1, {}, 6},
            {kTextMapType7, -1, {}, 7}};
}

ListItems GeocoderList()
{
    // Positions and data differ here: position 1 holds service 3. Following the map type is an
    // ordinary entry with data -1, so a stored -1 is found at position 0.
    return {{39530, -1, {}, kGeocoderFollowMapType}, {39521, -1, {}, 3}, {39506, -1, {}, 0},
            {39528, -1, {}, kServiceWithUid}, {39531, -1, {}, 12}};
}

ListItems SpeedUnitList() { return {{39033, -1, {}, 0}, {39034, -1, {}, 1}, {39055, -1, {}, 2}}; }

bool UidVisible(const ListItems& mapTypes, const Shown& shown)
{
    // A missing selection counts as following the map type. Position 3 gives 9 and shows the row
    // at once; position 0 gives -1, so the map type decides. The built-in types do not include 9,
    // so in that case only a type from the file can show the row.
    int service = DataAt(GeocoderList(), shown.geocoderIndex).value_or(kGeocoderFollowMapType);
    if (service == kGeocoderFollowMapType)
        service = DataAt(mapTypes, shown.mapTypeIndex).value_or(0);
    return service == kServiceWithUid;
}

void OnMapTypeChanged(const Editions& editions, const ListItems& mapTypes, Shown& shown)
{
    if (editions.Is(10))
        shown.gpsFix = CorrectsGps(DataAt(mapTypes, shown.mapTypeIndex));
}

Stored ReadStored(CConfigPelquinINI& store)
{
    Stored s;
    s.mapType = store.ReadIniInt(INI_ID_MAP_MAPTYPE);
    s.geocoder = store.ReadIniInt(INI_ID_MAPINI_GEOCODER_MAP_TYPE);
    s.uid = store.ReadIniStr(INI_ID_MAPINI_MAPBAR_UID);
    s.speedUnit = store.ReadIniInt(INI_ID_SPEEDUNIT);
    s.gpsFix = store.ReadIniInt(INI_ID_MAP_GPSFIX);
    s.mapGroup = store.ReadIniInt(INI_ID_IS_ENABLE_MAP_GROUP);
    s.googleHostCheck = store.ReadIniInt(INI_ID_GOOGLE_HOST_CHECK);
    s.browser = store.ReadIniInt(INI_ID_BROWSER);
    return s;
}

std::vector<MapTypeEntry> ReadMapTypes(CConfigPelquinINI& store)
{
    std::vector<MapTypeEntry> entries;
    const int count = store.ReadIniInt(INI_ID_MAP_TYPE_COUNT);
    // A count of zero or less never enters the loop and gives an empty list, which selects the
    // built-in types.
    for (int i = 0; i < count; ++i)
        entries.push_back({store.ReadIniStrEx(INI_ID_MAP_TYPE_CAPTION, i), store.ReadIniStrEx(INI_ID_MAP_TYPE_VALUE, i)});
    return entries;
}

Opening Open(const Context& context, const Stored& stored)
{
    Opening opening;
    opening.mapTypes = MapTypeList(context.editions, context.mapTypes);
    Shown& shown = opening.shown;
    // If 5 is stored but the list holds 0, 1 and 3, the lookup fails, the first entry is shown and
    // a write of 0 is queued, so store and page agree.
    shown.mapTypeIndex = FindByData(opening.mapTypes, stored.mapType);
    if (shown.mapTypeIndex < 0 && !opening.mapTypes.empty()) {
        shown.mapTypeIndex = 0;
        opening.writes.push_back({INI_ID_MAP_MAPTYPE, opening.mapTypes.front().data});
    }
    // This is taken after the replacement above, so a replaced type does not count as a change
    // when saving.
    opening.openingMapType = DataAt(opening.mapTypes, shown.mapTypeIndex).value_or(stored.mapType);
    shown.geocoderIndex = FindByData(GeocoderList(), stored.geocoder);
    shown.uid = stored.uid.substr(0, kUidMaxChars);
    shown.speedUnitIndex = FindByData(SpeedUnitList(), stored.speedUnit);
    shown.gpsFix = stored.gpsFix != 0;
    shown.mapGroup = stored.mapGroup != 0;
    shown.googleHostCheck = stored.googleHostCheck != 0;
    // Any other stored number leaves the browser list without a selection.
    shown.browserIndex = stored.browser == 0 || stored.browser == 1 ? stored.browser : -1;
    // For edition 10 the map type overrides the stored correction flag, so this must follow the
    // assignment above.
    if (context.editions.Is(10))
        shown.gpsFix = CorrectsGps(DataAt(opening.mapTypes, shown.mapTypeIndex));

    opening.speedUnitVisible = !context.editions.Is(19);
    opening.gpsFixVisible = context.langType == kChineseLangType;
    opening.uidVisible = UidVisible(opening.mapTypes, shown);
    return opening;
}

SaveResult Save(const Context& /*context*/, const Stored& stored, const ListItems& mapTypes, int openingMapType,
                const Shown& shown)
{
    SaveResult result;
    const std::optional<int> mapType = DataAt(mapTypes, shown.mapTypeIndex);
    // With no map type selected the opening type stands in, so no restart is requested, and the
    // write further down is left out too.
    result.restartChanged = mapType.value_or(openingMapType) != openingMapType;

    SettingWrites& writes = result.writes;
    writes.push_back({INI_ID_MAP_GPSFIX, shown.gpsFix ? 1 : 0});
    // Without a selection nothing is written and the stored unit stays.
    result.speedUnit = DataAt(SpeedUnitList(), shown.speedUnitIndex);
    if (result.speedUnit)
        writes.push_back({INI_ID_SPEEDUNIT, *result.speedUnit});
    writes.push_back({INI_ID_GOOGLE_HOST_CHECK, shown.googleHostCheck ? 1 : 0});
    writes.push_back({INI_ID_IS_ENABLE_MAP_GROUP, shown.mapGroup ? 1 : 0});
    if (mapType)
        writes.push_back({INI_ID_MAP_MAPTYPE, *mapType});

    const std::optional<int> geocoder = DataAt(GeocoderList(), shown.geocoderIndex);
    // The geocoder is written only when it differs from the store. With -1 stored and position 3
    // selected, 9 is written together with the UID, and the caller is told to restart the
    // geocoder.
    if (geocoder && *geocoder != stored.geocoder) {
        writes.push_back({INI_ID_MAPINI_GEOCODER_MAP_TYPE, *geocoder});
        if (*geocoder == kServiceWithUid)
            writes.push_back({INI_ID_MAPINI_MAPBAR_UID, shown.uid.substr(0, kUidMaxChars)});
        result.geocoderChanged = true;
    }
    return result;
}

} // namespace sys_map_rules
