// The region tree's files: which languages have data, damaged region and
// outline files refused whole, the stored city selection, outline lists and
// the rows of the selected-region list.
#include "libdeskbase/model/regions/region_files.h"
#include "libdeskbase/model/mapobj/my_map_store.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/tests/model_fixture.h"
#include "libdeskbase/tests/region_fixture.h"

#include "platform/program_paths.h"

#include <cstring>

namespace region_test {

TEST(RegionData, OnlyTheNamedLanguagesHaveData)
{
    struct Row {
        std::wstring language;
        bool englishShown;
        int loaded;
    };
    const Row rows[] = {
        {L"chinese", false, 1},
        {L"Chinese Traditional", false, 1},
        {L"english", true, 1},
        {L"ENGLISH", true, 1},
        {L"english", false, 0},
        {L"french", true, 0},
        {L"../chinese", false, 0},
    };
    for (const Row& row : rows) {
        RegionFolder folder;
        // The region file is written under the row's own language name, so a 0 comes from the
        // language being refused and not from a file that was never there.
        folder.Write(platform::WideToUtf8(row.language), Utf16Bytes(kTinyRegions));
        folder.Write("LatitudeAndLongitude", kTinyOutlines);
        folder.Write("SelCityID", "7,");
        std::vector<_tagAdministrativeRegions> stored;
        CAdministrativeRegion::Sources from = folder.Sources(row.language, &stored);
        from.englishShown = row.englishShown;
        CAdministrativeRegion regions;
        regions.Init(from);
        EXPECT_EQ(regions.IsInitSuc(), row.loaded) << platform::WideToUtf8(row.language);
        // The map store gets the eight regions of the tiny set, or none at all when the language
        // is refused.
        EXPECT_EQ(stored.size(), row.loaded ? 8u : 0u);
        EXPECT_EQ(regions.IsSelCity(7), row.loaded); // no data: the selection is not read either
    }
}

TEST(RegionData, FilesEachRecordAndHandsEveryOneToTheMapStore)
{
    RegionFolder folder;
    folder.Write("chinese", Utf16Bytes(u"#110000,Hill Province,0,Hill Province\r\n"
                                       u"#110000,Second Hill,0,Second Hill\r\n"    // dropped
                                       u"#901,Quarry District,1101,Quarry\r\n"     // before its city
                                       u"#901,Second Quarry,1101,Second Quarry\r\n" // dropped
                                       u"#1101,Stone City,110000,Stone\r\n"
                                       u"#1101,New Stone City,110000,New Stone\r\n" // replaces
                                       u"#77,Two Commas,0\r\n"                      // skipped
                                       u"#8,Unfinished,110000,x"));                 // no carriage return
    folder.Write("LatitudeAndLongitude", kTinyOutlines);
    std::vector<_tagAdministrativeRegions> stored;
    CAdministrativeRegion regions;
    regions.Init(folder.Sources(L"chinese", &stored));
    ASSERT_EQ(regions.IsInitSuc(), 1);
    // Eight records less the one with two commas and the one without a carriage return give six.
    // Records dropped as duplicates still reach the map store, in file order.
    ASSERT_EQ(stored.size(), 6u);
    EXPECT_EQ(Name(&stored[1]), L"Second Hill");
    EXPECT_EQ(platform::Utf16ToWide(stored[4].szDispName), L"Stone");

    EXPECT_EQ(Name(regions.FindRegion(110000)), L"Hill Province");
    EXPECT_EQ(regions.FindRegion(1101), nullptr); // provinces only
    RecordingTree tree;
    regions.InitTreeCtrlItem(&tree);
    ASSERT_EQ(tree.nodes.size(), 3u);
    // Provinces and districts keep the first record of an ID, while a city takes the last. The
    // nodes are the root, the province and this city.
    EXPECT_EQ(tree.nodes[2].text, L"New Stone City");
    // The district's record came before its city's and is still filed under it, so selecting 1101
    // brings in both. Rows run by ID, which puts 901 ahead of 1101.
    EXPECT_EQ(regions.AddSelID(1101), 2);
    EXPECT_EQ(Name(regions.GetSelData(0)), L"Quarry District");
}

TEST(RegionData, NamesAndDisplayTextsAreCutToTheirFields)
{
    RegionFolder folder;
    const std::u16string longName(40, u'N');
    // Both texts are longer than their fields: 40 units are cut to 31 and 200 to 127, each leaving
    // a unit for the terminator.
    const std::u16string longText(200, u'T');
    // A pair of surrogates across the cut is dropped whole.
    const std::u16string pairAtCut = std::u16string(30, u'a') + u"\xD83D\xDE00" + u"b";
    // The records here end in a bare carriage return: the line feed used elsewhere is not needed
    // to close one.
    folder.Write("chinese", Utf16Bytes(u"#110000," + longName + u",0," + longText + u"\r#120000," + pairAtCut +
                                       u",0,x\r"));
    folder.Write("LatitudeAndLongitude", kTinyOutlines);
    CAdministrativeRegion regions;
    regions.Init(folder.Sources());
    const _tagAdministrativeRegions* first = regions.FindRegion(110000);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(std::u16string(first->szName), longName.substr(0, 31));
    EXPECT_EQ(std::u16string(first->szDispName), longText.substr(0, 127));
    const _tagAdministrativeRegions* second = regions.FindRegion(120000);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(std::u16string(second->szName), std::u16string(30, u'a'));
}

// A damaged region file is refused whole: nothing is filed, nothing reaches
// the map store, the tree stays unloaded.
TEST(RegionData, ADamagedRegionFileIsRefusedWhole)
{
    const std::string good = Utf16Bytes(kTinyRegions);
    // The NUL is added as a single character because a literal with a NUL inside would end there
    // when appended as a string.
    const std::string withNul = Utf16Bytes(std::u16string(kTinyRegions) + u"#9,Ni" + u'\0' + u"l,130000,x\r");
    struct Row {
        const char* what;
        std::string bytes;
    };
    // Where good records are present, one bad one costs them all, whether it stands after them or,
    // like the ID past 32 bits, before them. This is stricter than the record with two commas in
    // the test above, which is merely skipped.
    const Row rows[] = {
        {"odd byte count", good + "x"},
        {"a NUL unit", withNul},
        {"a bad ID", Utf16Bytes(std::u16string(kTinyRegions) + u"#12a,Bad,0,x\r")},
        {"a negative parent", Utf16Bytes(std::u16string(kTinyRegions) + u"#12,Bad,-1,x\r")},
        {"an ID past 32 bits", Utf16Bytes(u"#99999999999,Big,0,x\r" + std::u16string(kTinyRegions))},
        {"ID 0", Utf16Bytes(std::u16string(kTinyRegions) + u"#0,Zero,0,x\r")},
        {"empty", ""},
        {"no complete record", Utf16Bytes(u"#110000,Hill Province,0,Hill")},
    };
    for (const Row& row : rows) {
        RegionFolder folder;
        folder.Write("chinese", row.bytes);
        folder.Write("LatitudeAndLongitude", kTinyOutlines);
        folder.Write("SelCityID", "7,");
        std::vector<_tagAdministrativeRegions> stored;
        CAdministrativeRegion regions;
        regions.Init(folder.Sources(L"chinese", &stored));
        EXPECT_EQ(regions.IsInitSuc(), 0) << row.what;
        EXPECT_TRUE(stored.empty()) << row.what;
        EXPECT_EQ(regions.FindRegion(110000), nullptr) << row.what;
        std::wstring list;
        EXPECT_EQ(regions.GetJingDu(110000, list), 0) << row.what; // outlines not read
        EXPECT_EQ(regions.IsSelCity(7), 1) << row.what;             // the selection still is
        // City 7 is remembered as selected, yet the list stays empty because no region with that
        // ID was filed.
        EXPECT_EQ(regions.GetSelIDCount(), 0) << row.what;
    }
}

// A damaged outline file is refused whole: the regions are filed, but the
// tree does not count as loaded and no region has an outline.
TEST(RegionData, ADamagedOutlineFileIsRefusedWhole)
{
    const std::string good = kTinyOutlines;
    struct Row {
        const char* what;
        std::string bytes;
    };
    // Each damaged line is joined to good outlines, before or after them, so the refusal shows
    // that the good ones are lost too. The last row is sound up to its missing line end. The
    // length 17 in the NUL row counts the NUL and the line end; without it the string would stop
    // at the NUL.
    const Row rows[] = {
        {"lists of different lengths", good + "#9|1,2,3|1,2\r\n"},
        {"one bar", good + "#9|1,2,3\r\n"},
        {"three bars", "#9|1,2,3|1,2,3|4\r\n" + good},
        {"a bad ID", good + "#x9|1,2,3|1,2,3\r\n"},
        {"no number", good + "#9|1,2,3|1,2,z\r\n"},
        {"a NUL byte", good + std::string("#9|1,2,3|1,2\0,3\r\n", 17)},
        {"empty", ""},
        {"no complete record", "#110000|1,2,2,1|1,1,2,2"},
    };
    for (const Row& row : rows) {
        RegionFolder folder;
        folder.Write("chinese", Utf16Bytes(kTinyRegions));
        folder.Write("LatitudeAndLongitude", row.bytes);
        CAdministrativeRegion regions;
        regions.Init(folder.Sources());
        EXPECT_EQ(regions.IsInitSuc(), 0) << row.what;
        EXPECT_NE(regions.FindRegion(110000), nullptr) << row.what;
        // Filled beforehand to show that a failed look-up leaves the caller's buffer alone instead
        // of emptying it.
        char narrow[32] = "untouched";
        EXPECT_EQ(regions.GetJingDu(110000, narrow, sizeof narrow), 0) << row.what;
        EXPECT_STREQ(narrow, "untouched") << row.what;
    }
}

TEST(RegionData, OutlineListsInEachForm)
{
    RegionFolder folder;
    folder.Write("chinese", Utf16Bytes(kTinyRegions));
    // Adds a second line for region 7. Outlines keep the first line of an ID, so the nines must
    // not show up below.
    folder.Write("LatitudeAndLongitude", std::string(kTinyOutlines) + "#7|9,9,9|9,9,9\r\n"); // the first wins
    CAdministrativeRegion regions;
    regions.Init(folder.Sources());
    ASSERT_EQ(regions.IsInitSuc(), 1);

    std::wstring lng, lat;
    EXPECT_EQ(regions.GetJingDu(7, lng), 1);
    EXPECT_EQ(regions.GetWeiDu(7, lat), 1);
    EXPECT_EQ(lng, L"3.5,4,4");
    EXPECT_EQ(lat, L"3,3,3.5");
    EXPECT_EQ(regions.GetJingDu(901, lng), 0); // no line for the district
    // Still the list of region 7: a look-up that returns 0 does not clear the string it was given.
    EXPECT_EQ(lng, L"3.5,4,4");

    // Five bytes hold four characters and the terminator, so "3.5,4,4" is cut to "3.5,". The cut
    // goes by size and may fall right after a comma; the call still returns 1.
    char narrow[5];
    EXPECT_EQ(regions.GetJingDu(7, narrow, sizeof narrow), 1);
    EXPECT_STREQ(narrow, "3.5,");
    wchar_t wide[4];
    // The wide form takes its size in characters, not bytes: 4 gives three characters and the
    // terminator, "3,3" out of "3,3,3.5".
    EXPECT_EQ(regions.GetWeiDu(7, wide, 4), 1);
    EXPECT_STREQ(wide, L"3,3");
    // With no room even for a terminator the call fails and writes nothing.
    EXPECT_EQ(regions.GetWeiDu(7, wide, 0), 0);
    // The cast chooses the narrow overload; a bare nullptr would fit both pointer forms and not
    // compile.
    EXPECT_EQ(regions.GetWeiDu(7, static_cast<char*>(nullptr), 10), 0);
}

TEST(RegionList, RowsShowIdNameAndOutline)
{
    RegionFolder folder;
    folder.WriteTinySet();
    CAdministrativeRegion regions;
    regions.Init(folder.Sources());
    regions.AddSelID(1101); // rows: 901 (no outline), 1101

    // Two rows are listed, so -1 and 2 are the nearest indexes outside the list; both give null.
    EXPECT_EQ(regions.GetSelData(-1), nullptr);
    EXPECT_EQ(regions.GetSelData(2), nullptr);
    ASSERT_NE(regions.GetSelData(1), nullptr);

    auto cell = [&regions](int row, int column, int size = 64, uint32_t mask = RegionListDispItem::kText) {
        // Filled with question marks and closed by a terminator, so a cell that is not written
        // reads back as size - 1 question marks. At least one element is kept, or back() would
        // have nothing to refer to.
        std::vector<wchar_t> buffer(static_cast<size_t>(std::max(size, 1)), L'?');
        buffer.back() = L'\0';
        RegionListDispItem item;
        item.mask = mask;
        item.item = row;
        item.subItem = column;
        item.pszText = buffer.data();
        item.cchTextMax = size;
        regions.Getdispinfo(&item);
        return std::wstring(buffer.data());
    };
    EXPECT_EQ(cell(0, 0), L"901");
    EXPECT_EQ(cell(0, 1), L"Quarry District");
    EXPECT_EQ(cell(0, 2, 8), std::wstring(7, L'?')); // no outline: untouched
    EXPECT_EQ(cell(1, 2), L"1,2,2");
    EXPECT_EQ(cell(1, 3), L"1,1,2");
    // Six characters with the terminator leave room for five, so "Stone City" ends after "Stone".
    EXPECT_EQ(cell(1, 1, 6), L"Stone");           // cut to the buffer
    EXPECT_EQ(cell(1, 4, 4), L"???");             // no such column
    EXPECT_EQ(cell(2, 0, 4), L"???");             // beyond the list
    EXPECT_EQ(cell(1, 0, 8, 0), std::wstring(7, L'?')); // not a text request
}

TEST(RegionSelection, SelectedCitiesAreStoredAndReadBack)
{
    RegionFolder folder;
    folder.WriteTinySet();
    {
        // The inner block ends this object's life before the next one loads, so what the second
        // one knows can only come from the stored file.
        CAdministrativeRegion regions;
        regions.Init(folder.Sources());
        // Loading alone writes no selection file; the first choice does.
        EXPECT_FALSE(folder.Exists("user/SelCityID"));
        // 120000 is a province: its cities 5 and 7 are stored in its place, not the province
        // itself.
        regions.AddSelCityID(120000);
        EXPECT_EQ(folder.Read("user/SelCityID"), "5,7,");
        regions.AddSelCityID(1101);
        EXPECT_EQ(folder.Read("user/SelCityID"), "5,7,1101,");
    }
    // The file goes to the user's folder only; the program folder does not get one.
    EXPECT_FALSE(folder.Exists("SelCityID"));
    CAdministrativeRegion next;
    next.Init(folder.Sources());
    EXPECT_EQ(next.IsSelCity(5) + next.IsSelCity(7) + next.IsSelCity(1101), 3);
    // The list is rebuilt from the stored cities: each with its districts.
    std::vector<int> ids;
    for (int i = 0; i < next.GetSelIDCount(); ++i)
        ids.push_back(next.GetSelData(i)->nID);
    // Three stored cities give four rows, because 1101 brings its district 901 along. The rows are
    // in ID order, so the district stands before its city.
    EXPECT_EQ(ids, (std::vector<int>{5, 7, 901, 1101}));
    // ID 0 stands for every city: the whole selection goes, and the stored text becomes empty.
    next.DelSelCityID(0);
    EXPECT_EQ(folder.Read("user/SelCityID"), "");
}

TEST(RegionSelection, TheShippedSelectionHoldsUntilTheUserChooses)
{
    RegionFolder folder;
    folder.WriteTinySet();
    // Written to the program folder, as a selection that comes with the program. It is read as
    // long as the user's folder has no file of its own.
    folder.Write("SelCityID", "7,");
    {
        CAdministrativeRegion regions;
        regions.Init(folder.Sources());
        EXPECT_EQ(regions.IsSelCity(7), 1);
        // The new city is added to the shipped selection, not put in its place, so the user's file
        // starts out with 7 as well.
        regions.AddSelCityID(1101);
    }
    // The choice is the user's; the program folder keeps what it shipped.
    EXPECT_EQ(folder.Read("user/SelCityID"), "7,1101,");
    EXPECT_EQ(folder.Read("SelCityID"), "7,");
    {
        CAdministrativeRegion regions;
        regions.Init(folder.Sources());
        EXPECT_EQ(regions.IsSelCity(7) + regions.IsSelCity(1101), 2);
        // Leaves an empty file in the user's folder, which the next load must not take for a
        // missing one.
        regions.DelSelCityID(0);
    }
    // An empty choice is a choice too.
    CAdministrativeRegion last;
    last.Init(folder.Sources());
    // Had the empty file been ignored, the shipped "7," would have been read again and city 7
    // would be selected.
    EXPECT_EQ(last.IsSelCity(7), 0);
    EXPECT_EQ(folder.Read("SelCityID"), "7,");

    // Without a user's folder nothing is kept, nor written anywhere.
    RegionFolder bare;
    bare.WriteTinySet();
    CAdministrativeRegion::Sources from = bare.Sources();
    from.selectionFolder.clear();
    CAdministrativeRegion regions;
    // With the folder cleared the shipped selection is the only one to read, and later choices
    // live in this object alone.
    regions.Init(from);
    regions.AddSelCityID(7);
    EXPECT_EQ(regions.IsSelCity(7), 1);
    EXPECT_FALSE(bare.Exists("SelCityID"));
    EXPECT_FALSE(bare.Exists("user"));
}

TEST(RegionSelection, UnreadableOrOddSelectionFiles)
{
    struct Row {
        const char* what;
        std::string text;
        std::set<int32_t> cities;
    };
    // 1000 times "7," makes exactly 2000 bytes, the first length that is refused whole. One byte
    // less is read: it only loses the last comma, and its thousand sevens count as one city.
    std::string big;
    while (big.size() < 2000)
        big += "7,";
    // Pieces that are no number are passed over one by one, and those around them still count. The
    // piece " 8" shows that a leading blank is enough to spoil one, and an ID past 32 bits does
    // not stop the load.
    const Row rows[] = {
        {"pieces that are no number", "5,x,,7, 8,-1,99999999999,", {5, 7}},
        {"no trailing comma", "5,7", {5, 7}},
        {"2000 bytes", big, {}},
        {"1999 bytes", big.substr(0, 1999), {7}},
    };
    for (const Row& row : rows) {
        RegionFolder folder;
        folder.WriteTinySet();
        folder.Write("SelCityID", row.text);
        CAdministrativeRegion regions;
        regions.Init(folder.Sources());
        std::set<int32_t> cities;
        // Asks only for the IDs that the rows could yield; -1 and the oversized number are not
        // looked up.
        for (int id : {5, 7, 8})
            if (regions.IsSelCity(id))
                cities.insert(id);
        EXPECT_EQ(cities, row.cities) << row.what;
    }
}

TEST(RegionSelection, AnUnwritableFileKeepsTheChoiceInMemory)
{
    RegionFolder folder;
    folder.WriteTinySet();
    // A folder under the file's name makes the write fail for any account, while a read-only file
    // or folder would not stop a superuser.
    fs::create_directories(folder.Path() / "user" / "SelCityID");
    CAdministrativeRegion regions;
    regions.Init(folder.Sources());
    regions.AddSelCityID(7);
    EXPECT_EQ(regions.IsSelCity(7), 1);
    EXPECT_TRUE(fs::is_directory(folder.Path() / "user" / "SelCityID"));
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder.Path() / "user"))
        ++entries;
    // The one entry is the blocking folder itself.
    EXPECT_EQ(entries, 1u); // no temporary file left behind
}

TEST(RegionData, LoadsOnceAndUnInitReturnsToTheStartingState)
{
    RegionFolder folder;
    folder.WriteTinySet();
    std::vector<_tagAdministrativeRegions> stored;
    CAdministrativeRegion regions;
    regions.Init(folder.Sources(L"chinese", &stored));
    // A repeated Init on a loaded tree does nothing. Were the files read again, the map store
    // would get each region twice and the count would be 16.
    regions.Init(folder.Sources(L"chinese", &stored));
    EXPECT_EQ(stored.size(), 8u);
    // Sets a city and list rows first, so the checks after UnInit have something to lose.
    regions.AddSelCityID(7);
    regions.AddSelID(120000);

    regions.UnInit();
    EXPECT_EQ(regions.IsInitSuc(), 0);
    EXPECT_EQ(regions.FindRegion(110000), nullptr);
    std::wstring list;
    EXPECT_EQ(regions.GetJingDu(7, list), 0);
    EXPECT_EQ(regions.IsSelCity(7), 0);
    EXPECT_EQ(regions.GetSelIDCount(), 0);
    RecordingTree tree;
    regions.InitTreeCtrlItem(&tree);
    // Only the root is left: an unloaded tree still fills the control, but without regions.
    ASSERT_EQ(tree.nodes.size(), 1u);

    // A later Init loads again, as a new main window of the process does.
    stored.clear();
    regions.Init(folder.Sources(L"chinese", &stored));
    EXPECT_EQ(regions.IsInitSuc(), 1);
    EXPECT_EQ(stored.size(), 8u);
    EXPECT_NE(regions.FindRegion(110000), nullptr);
}

// The data the program folder ships: the tree reads them, in both languages.
TEST(RegionData, ShippedDataLoad)
{
    // Looked up relative to the folder of the test program, so the result does not depend on the
    // current directory.
    const std::string found = platform::ProgramDir() + "../bin/AdministrativeRegion";
    if (!fs::exists(found + "/english"))
        GTEST_SKIP() << "no program folder next to the tests";
    for (const wchar_t* language : {L"english", L"chinese"}) {
        CAdministrativeRegion::Sources from;
        from.folder = platform::Utf8ToWide(found) + L"/";
        from.language = language;
        // Needed for the English round; Chinese loads with it as well.
        from.englishShown = true;
        CAdministrativeRegion regions;
        regions.Init(from);
        EXPECT_EQ(regions.IsInitSuc(), 1);
        RecordingTree tree;
        regions.InitTreeCtrlItem(&tree);
        // A lower bound, so shipped regions may be added without breaking the test.
        EXPECT_GE(tree.nodes.size(), 9u); // root, three provinces, five cities
        ASSERT_NE(regions.FindRegion(900000), nullptr);
        std::wstring lng;
        EXPECT_EQ(regions.GetJingDu(9001, lng), 1);
    }
}

} // namespace region_test

namespace region_test {

// A fixture of its own, because this test changes settings and fills the map-object store through
// the library's shared objects, while the tests above pass their sources in.
class RegionLibrarySources : public model_test::ModelTest {};

// Init() reads the program folder's data in the current language, shows
// the English data when setting 136 says so, and files every region with
// the map-object store, where a region of ID r answers to 100000 - r.
TEST_F(RegionLibrarySources, ComeFromTheLibrarysObjects)
{
    Setting(INI_ID_ADMINISTRATIVEREGION_SHOW, 1);
    CAdministrativeRegion::Sources from = CAdministrativeRegion::LibrarySources();
    EXPECT_EQ(from.folder, CStaticObject<CMgrConfig>::GetInstance()->GetAppPath() + L"AdministrativeRegion/");
    EXPECT_EQ(from.language, CStaticObject<CLangMgr>::GetInstance()->GetCurrentLangFile());
    EXPECT_TRUE(from.englishShown);
    Setting(INI_ID_ADMINISTRATIVEREGION_SHOW, 0);
    // The setting is read at each call, so a fresh set of sources shows the change at once.
    EXPECT_FALSE(CAdministrativeRegion::LibrarySources().englishShown);

    _tagAdministrativeRegions region{};
    region.nID = 54321;
    region.szDispName[0] = u'Q';
    ASSERT_TRUE(from.mapStore);
    // Calls the hook directly, as Init does for each region, so no region file is needed.
    from.mapStore(region);
    _tagAdministrativeRegions found{};
    // The store answers to 100000 - 54321 = 45679, while the record that comes back keeps its own
    // ID, 54321.
    ASSERT_EQ(CStaticObject<CVMgrMyMapInfomation>::GetInstance()->FindAdministiveRegion(100000 - 54321, found), 1);
    EXPECT_EQ(found.nID, 54321);
}

} // namespace region_test
