#pragma once
// What the map settings page decides: the map-type list (from MapType.ini or
// built in), the geocoder and speed-unit lists, the UID row, what an opening
// and a save write, and the restart request.
#include <optional>
#include <string>
#include <vector>

#include "tarvenor/shell/settings/settings_page_rules.h"

namespace sys_map_rules {

using settings_rules::Editions;
using settings_rules::ListItems;
using settings_rules::SettingWrites;

constexpr int kGeocoderFollowMapType = -1;
constexpr int kServiceWithUid = 9;
constexpr size_t kUidMaxChars = 40;
constexpr int kChineseLangType = 2; // the GPS correction check shows only there

// One map type of MapType.ini: caption of the current language (indexed
// setting 123) and the VALUE text (indexed setting 124).
struct MapTypeEntry {
    std::wstring caption;
    std::wstring value;
};

// The page's map types: the file's entries when it has any (COUNT above 0),
// else the built-in list of the edition.
ListItems MapTypeList(const Editions& editions, const std::vector<MapTypeEntry>& fileEntries);
// The seven fixed map types offered where no edition narrows them (the
// customisation tool's choices when COUNT is 0).
ListItems FixedMapTypeList();
ListItems GeocoderList();
ListItems SpeedUnitList();

struct Context {
    Editions editions;
    int langType = 0;                   // CLangMgr::GetCurrentLangType
    std::vector<MapTypeEntry> mapTypes; // MapType.ini entries 0 .. COUNT - 1
};

struct Stored {
    int mapType = 0;          // 9
    int geocoder = -1;        // 203
    std::wstring uid;         // 204
    int speedUnit = 0;        // 31
    int gpsFix = 1;           // 10
    int mapGroup = 0;         // 138
    int googleHostCheck = 0;  // 35
    int browser = 0;          // 70
};

struct Shown {
    int mapTypeIndex = -1;
    int geocoderIndex = -1;
    std::wstring uid;
    int speedUnitIndex = -1;
    bool gpsFix = false;
    bool mapGroup = false;
    bool googleHostCheck = false;
    int browserIndex = -1;
    bool operator==(const Shown&) const = default;
};

// Whether the UID label and edit show: the effective service (the geocoder's
// data, or the map type's when the geocoder follows it; 0 without a map type)
// is 9.
bool UidVisible(const ListItems& mapTypes, const Shown& shown);
// A map-type selection change: edition 10 ties the GPS correction check to
// map types 0 and 3.
void OnMapTypeChanged(const Editions& editions, const ListItems& mapTypes, Shown& shown);

Stored ReadStored(CConfigPelquinINI& store);
// MapType.ini's entries 0 .. COUNT - 1 (none when COUNT is 0 or less).
std::vector<MapTypeEntry> ReadMapTypes(CConfigPelquinINI& store);

struct Opening {
    ListItems mapTypes;
    Shown shown;
    SettingWrites writes;        // 9 replaced by the first map type when the list lacks it
    int openingMapType = 0;      // the map type shown at opening, for the restart decision
    bool speedUnitVisible = true;
    bool gpsFixVisible = false;
    bool uidVisible = false;
};
Opening Open(const Context& context, const Stored& stored);

struct SaveResult {
    bool restartChanged = false;  // for bit 3
    SettingWrites writes;
    std::optional<int> speedUnit; // told to the track playback control pane
    bool geocoderChanged = false; // the reverse-geocoding manager is freed and initialised again
};
// `stored` holds the store's values after the opening's writes.
SaveResult Save(const Context& context, const Stored& stored, const ListItems& mapTypes, int openingMapType,
                const Shown& shown);

} // namespace sys_map_rules
