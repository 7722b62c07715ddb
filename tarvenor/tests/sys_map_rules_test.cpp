// The map settings page's rules: map types from MapType.ini or built in, a
// stored map type the list lacks, the UID row and when the UID is stored,
// and the restart decision.
#include "tarvenor/shell/settings/dlg_sys_map_rules.h"
#include "tarvenor/tests/settings_rules_support.h"

#include "tarvenor/tests/device_tree_env.h"

#include <gtest/gtest.h>

namespace sys_map_rules_test {

using namespace sys_map_rules;
using settings_rules_test::Written;
using settings_rules_test::WrittenInt;

// Reduces a list to its values in order, so one comparison checks content, order and length
// together.
std::vector<int> Data(const ListItems& items)
{
    std::vector<int> data;
    for (const auto& item : items)
        data.push_back(item.data);
    return data;
}

// The page's controls hold list positions, not stored values. This finds the position for a value,
// so the tests do not depend on the order of the geocoder list.
int GeocoderIndex(int data) { return settings_rules::FindByData(GeocoderList(), data); }

TEST(SysMapRules, WithoutFileEntriesTheBuiltInMapTypesFollowTheEdition)
{
    // Bit 10 of the first field adds 5, 6 and 7 to the basic types, or only 4 when the second
    // field is 1. The second field without that bit changes nothing.
    EXPECT_EQ(Data(MapTypeList(Editions{}, {})), (std::vector<int>{0, 1, 3}));
    // A built-in entry carries a text id and an empty caption. An entry from the file does the
    // reverse, with text id 0 and its own caption.
    EXPECT_EQ(MapTypeList(Editions{}, {})[2], (settings_rules::ListItem{39521, -1, {}, 3}));
    EXPECT_EQ(Data(MapTypeList(Editions{1 << 10, 0}, {})), (std::vector<int>{0, 1, 3, 5, 6, 7}));
    EXPECT_EQ(Data(MapTypeList(Editions{1 << 10, 1}, {})), (std::vector<int>{0, 1, 3, 4}));
    EXPECT_EQ(Data(MapTypeList(Editions{0, 1}, {})), (std::vector<int>{0, 1, 3}));
    // COUNT 0 where no edition narrows the choice: seven fixed map types.
    const ListItems fixed = FixedMapTypeList();
    // This list holds 4 together with 5, 6 and 7, which none of the edition cases above gives.
    EXPECT_EQ(Data(fixed), (std::vector<int>{0, 1, 3, 4, 5, 6, 7}));
    EXPECT_EQ(fixed[3].textId, 39525);
    EXPECT_EQ(fixed[6].textId, 39526);
}

TEST(SysMapRules, FileEntriesGiveCaptionsAndDecimalValues)
{
    // The file's entries replace the built-in list completely, even for an edition that would
    // widen it. A value that is not a number, such as "x", becomes 0 and the entry stays in the
    // list.
    const ListItems items = MapTypeList(Editions{1 << 10, 0}, {{L"Street", L"2"}, {L"Sat", L"9"}, {L"Odd", L"x"}});
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0], (settings_rules::ListItem{0, -1, L"Street", 2}));
    EXPECT_EQ(items[1].data, 9);
    EXPECT_EQ(items[2].data, 0);
}

TEST(SysMapRules, AStoredMapTypeTheListLacksIsReplacedByTheFirstAtOpening)
{
    // The built-in values here are 0, 1 and 3. A stored 3 is found at index 2 and nothing is
    // written, while 8 and -5 are not found, so index 0 is shown and its value 0 is written.
    const struct {
        int stored;
        int index;
        std::optional<int> written;
    } cases[] = {{8, 0, 0}, {3, 2, std::nullopt}, {1, 1, std::nullopt}, {-5, 0, 0}};
    for (const auto& c : cases) {
        Stored stored;
        stored.mapType = c.stored;
        const Opening opening = Open(Context{}, stored);
        EXPECT_EQ(opening.shown.mapTypeIndex, c.index) << c.stored;
        EXPECT_EQ(WrittenInt(opening.writes, 9), c.written) << c.stored;
        // The opening map type is the value of the entry shown, not the stored one. For a stored 8
        // it is 0, and Save takes it as the starting point for the restart decision.
        EXPECT_EQ(opening.openingMapType, opening.mapTypes[static_cast<size_t>(c.index)].data);
    }
    // The replacement is no change: saving asks for no restart.
    Stored stored;
    stored.mapType = 8;
    const Opening opening = Open(Context{}, stored);
    // Stands for applying the opening's writes to the store, as the page does before a save.
    stored.mapType = 0;
    EXPECT_FALSE(Save(Context{}, stored, opening.mapTypes, opening.openingMapType, opening.shown).restartChanged);
}

TEST(SysMapRules, UidShowsForService9ButIsStoredOnlyWithTheGeocoderChangedTo9)
{
    Context context;
    // The file entries are needed to offer map type 9. The built-in list lacks it, and opening
    // would replace it with the first type.
    context.mapTypes = {{L"Street", L"0"}, {L"Bar", L"9"}};
    Stored stored;
    stored.mapType = 9;
    stored.geocoder = -1;
    stored.uid = L"old";
    Opening opening = Open(context, stored);
    EXPECT_TRUE(opening.uidVisible);
    opening.shown.uid = L"typed";
    SaveResult result = Save(context, stored, opening.mapTypes, opening.openingMapType, opening.shown);
    // The row shows because of the map type, but the geocoder is still -1, so neither the geocoder
    // nor the typed UID is written.
    EXPECT_EQ(Written(result.writes, 204), std::nullopt);
    EXPECT_EQ(Written(result.writes, 203), std::nullopt);
    EXPECT_FALSE(result.geocoderChanged);

    opening.shown.mapTypeIndex = 0;
    // With map type 0 and a geocoder other than 9, nothing calls for the row any more.
    EXPECT_FALSE(UidVisible(opening.mapTypes, opening.shown));
    opening.shown.geocoderIndex = GeocoderIndex(9);
    EXPECT_TRUE(UidVisible(opening.mapTypes, opening.shown));
    // Longer than the 40 characters that are stored, so the save below has to cut it.
    opening.shown.uid = std::wstring(45, L'u');
    result = Save(context, stored, opening.mapTypes, opening.openingMapType, opening.shown);
    EXPECT_EQ(WrittenInt(result.writes, 203), 9);
    EXPECT_EQ(Written(result.writes, 204), (std::variant<int, std::wstring>(std::wstring(40, L'u'))));
    EXPECT_TRUE(result.geocoderChanged);

    // The stored geocoder is still -1, so 12 counts as a change and is written. The UID is left
    // out although its text is still filled in, because the new geocoder is not 9.
    opening.shown.geocoderIndex = GeocoderIndex(12);
    EXPECT_FALSE(UidVisible(opening.mapTypes, opening.shown));
    result = Save(context, stored, opening.mapTypes, opening.openingMapType, opening.shown);
    EXPECT_EQ(WrittenInt(result.writes, 203), 12);
    EXPECT_EQ(Written(result.writes, 204), std::nullopt);
    EXPECT_TRUE(result.geocoderChanged);
}

TEST(SysMapRules, OnlyAMapTypeChangeAsksForARestart)
{
    Stored stored;
    stored.mapType = 1;
    stored.speedUnit = 0;
    Opening opening = Open(Context{}, stored);
    opening.shown.speedUnitIndex = 2;
    SaveResult result = Save(Context{}, stored, opening.mapTypes, opening.openingMapType, opening.shown);
    EXPECT_FALSE(result.restartChanged);
    EXPECT_EQ(result.speedUnit, 2);
    EXPECT_EQ(WrittenInt(result.writes, 31), 2);
    // The map type is written even when unchanged, so a write of it does not by itself mean a
    // restart.
    EXPECT_EQ(WrittenInt(result.writes, 9), 1);

    // Index 2 holds the value 3, and it is the value that is written.
    opening.shown.mapTypeIndex = 2;
    result = Save(Context{}, stored, opening.mapTypes, opening.openingMapType, opening.shown);
    EXPECT_TRUE(result.restartChanged);
    EXPECT_EQ(WrittenInt(result.writes, 9), 3);
}

TEST(SysMapRules, EditionAndLanguageDecideTheSpeedRowAndTheGpsCorrection)
{
    Context context;
    Stored stored;
    // Without the edition bits the stored 0 is shown as it is. Further down the same 0 is
    // overruled by the map type.
    stored.gpsFix = 0;
    Opening opening = Open(context, stored);
    EXPECT_TRUE(opening.speedUnitVisible);
    EXPECT_FALSE(opening.gpsFixVisible);
    EXPECT_FALSE(opening.shown.gpsFix);

    context.langType = 2;
    // Language and edition change together, so the checks below hold for the combination and do
    // not tell which decides which row. Bit 10 only adds map types at the end of the list, so
    // indexes 0 to 2 still hold 0, 1 and 3.
    context.editions.mask = (1 << 10) | (1 << 19);
    opening = Open(context, stored);
    EXPECT_FALSE(opening.speedUnitVisible);
    EXPECT_TRUE(opening.gpsFixVisible);
    EXPECT_TRUE(opening.shown.gpsFix); // map type 0
    opening.shown.mapTypeIndex = 1;    // map type 1
    // Setting the index alone leaves the check box as it was. This call must follow each change of
    // map type, and it overwrites the box: off for type 1, on for type 3.
    OnMapTypeChanged(context.editions, opening.mapTypes, opening.shown);
    EXPECT_FALSE(opening.shown.gpsFix);
    opening.shown.mapTypeIndex = 2; // map type 3
    OnMapTypeChanged(context.editions, opening.mapTypes, opening.shown);
    EXPECT_TRUE(opening.shown.gpsFix);
    // The stored value is 0 and the box ended up checked, so the save carries a 1.
    EXPECT_EQ(WrittenInt(Save(context, stored, opening.mapTypes, opening.openingMapType, opening.shown).writes, 10), 1);
}

TEST(SysMapRulesStore, GeocoderAndUidGoToTheMapFileAndAnUnknownMapTypeIsReplaced)
{
    device_tree_env::StartSession(L"maprules");
    CConfigPelquinINI& store = *CStaticObject<CConfigPelquinINI>::GetInstance();
    // 42 is in no list, which forces a replacement at opening, and -1 makes the later choice of
    // geocoder 9 a real change, without which the UID would not be stored.
    settings_rules::ApplyWrites(store, {{9, 42}, {203, -1}});
    EXPECT_TRUE(ReadMapTypes(store).empty()); // the build's MapType.ini has COUNT 0
    Context context;
    Opening opening = Open(context, ReadStored(store));
    // Open only returns its writes. They have to be applied before the store shows the replaced
    // map type.
    settings_rules::ApplyWrites(store, opening.writes);
    EXPECT_EQ(ReadStored(store).mapType, 0);

    opening.shown.geocoderIndex = GeocoderIndex(9);
    opening.shown.uid = L"key-123";
    // The store is read again so that Save compares with the values after the opening's writes,
    // not with the 42 from before.
    const SaveResult result = Save(context, ReadStored(store), opening.mapTypes, opening.openingMapType, opening.shown);
    settings_rules::ApplyWrites(store, result.writes);
    const Stored again = ReadStored(store);
    EXPECT_EQ(again.geocoder, 9);
    EXPECT_EQ(again.uid, L"key-123");
}

} // namespace sys_map_rules_test
