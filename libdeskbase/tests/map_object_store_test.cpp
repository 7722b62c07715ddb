// The user's map objects: adding and replacing, lists, lookups, texts,
// regions, coordinates for the current map, and the map configuration.
#include "libdeskbase/model/common_array.h"
#include "libdeskbase/model/mapobj/my_map_store.h"
#include "libdeskbase/model/mapobj/user_map_config.h"
#include "libdeskbase/settings/lang_mgr.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/tests/model_fixture.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using model_test::Put;
using model_test::Text;

// These tests drive the store of a user's map objects and the map configuration record through
// their public calls. Small builders make zeroed records; the tests add them and read them back
// through the list, find, text and coordinate calls. Output arguments mostly start from a value no
// right answer has, so a call that writes nothing is noticed. The coordinate tests also depend on
// a setting and on the shared language manager, which their fixtures change for one test and then
// put back.
_tagGPSMapMarker Marker(int id, int kind, const std::string& name = "", const std::string& lng = "",
                        const std::string& lat = "")
{
    _tagGPSMapMarker m{};
    m.nID = id;
    m.nType = kind;
    Put(m.szName, name);
    Put(m.szJingDu, lng);
    Put(m.szWeiDu, lat);
    return m;
}

// The record holds two 110000-byte lists, about 220 KB together, so it is built on the heap rather
// than the stack. The header gets no coordinates here: lng and lat go into the line's own list
// fields.
std::unique_ptr<_tagGPSMapLine> Line(int id, const std::string& lng, const std::string& lat)
{
    auto line = std::make_unique<_tagGPSMapLine>();
    std::memset(line.get(), 0, sizeof *line);
    line->marker = Marker(id, MAP_MARKER_LINE, "line");
    Put(line->szJingDu, lng);
    Put(line->szWeiDu, lat);
    return line;
}

// Display text is cut to 127 units. The record starts zeroed, so the 128th unit stays zero and
// ends the text.
_tagAdministrativeRegions Region(int id, const std::u16string& display)
{
    _tagAdministrativeRegions r{};
    r.nID = id;
    std::memcpy(r.szDispName, display.data(), std::min(display.size(), size_t{127}) * sizeof(char16_t));
    return r;
}

// Releases an array the store returned.
template <class T>
struct Released {
    // Has to start as null: a list call with nothing to return may leave the pointer as it was,
    // and the destructor would then release an indeterminate value. Keep these objects as plain
    // locals, because a copy would release the same array a second time.
    T* p = nullptr;
    ~Released() { LIBCOMMON_Release(p); }
};

// Keeps the order of the array, so comparing the result with a literal vector checks order,
// content and count at once. With a count of 0 the pointer is not read and may be null.
std::vector<int> Ids(const _tagGPSMapMarker* items, int count)
{
    std::vector<int> ids;
    for (int i = 0; i < count; ++i)
        ids.push_back(items[i].nID);
    return ids;
}

class MapObjectStore : public model_test::ModelTest {
protected:
    // GoogleTest builds a new fixture object for each test, so the store starts empty and IDs can
    // be reused from test to test.
    CVMgrMyMapInfomation m_store;
};

TEST_F(MapObjectStore, ListsSplitByKindInIdOrder)
{
    m_store.AddMapPoint(Marker(30, MAP_MARKER_POINT));
    m_store.AddMapMarker(Marker(10, MAP_MARKER_CIRCLE));
    m_store.AddMapMarker(Marker(20, MAP_MARKER_POINT)); // one behaviour for both names
    m_store.AddMapLine(*Line(5, "1,2", "3,4"));
    m_store.AddMapMarker(Marker(40, 7)); // a kind of its own

    Released<_tagGPSMapMarker> markers;
    // Starts at -1 so that a call which forgets to write the count cannot pass as an empty list.
    int count = -1;
    m_store.GetAllMyMapMarker(&markers.p, count);
    EXPECT_EQ((std::vector<int>{5, 10, 40}), Ids(markers.p, count));

    Released<_tagGPSMapMarker> points;
    m_store.GetAllMyMapPoint(&points.p, count);
    EXPECT_EQ((std::vector<int>{20, 30}), Ids(points.p, count));

    // A null array pointer asks for the count alone.
    count = -1;
    m_store.GetAllMyMapPoint(nullptr, count);
    EXPECT_EQ(2, count);

    Released<_tagGPSMapLine> lines;
    m_store.GetAllMyMapLine(&lines.p, count);
    ASSERT_EQ(1, count);
    EXPECT_EQ(5, lines.p[0].marker.nID);
    EXPECT_STREQ("1,2", lines.p[0].szJingDu);
    EXPECT_STREQ("3,4", lines.p[0].szWeiDu);

    // No points: count 0 and the pointer left as it was.
    m_store.DeleteAllMarker();
    // The sentinel's address is a recognisable non-null value. It is held in a plain pointer, not
    // in Released, because it must not be handed to LIBCOMMON_Release.
    _tagGPSMapMarker sentinel{};
    _tagGPSMapMarker* untouched = &sentinel;
    m_store.GetAllMyMapPoint(&untouched, count);
    EXPECT_EQ(0, count);
    EXPECT_EQ(&sentinel, untouched);
    EXPECT_EQ(0u, m_store.GetMarkerCount());
}

// A set bit n in the mask leaves out kind n. For (1 << 1) | (1 << 10) = 1026, kinds 1 and 10 drop
// out, so 101 and 110 are missing. Kinds 5 and 0 do not appear even with mask 0, unlike kind 7 in
// the plain marker list above.
TEST_F(MapObjectStore, ExclusionMaskTable)
{
    for (int kind : {1, 2, 3, 4, 10, 5, 0})
        m_store.AddMapMarker(Marker(100 + kind, kind));
    struct Row {
        int mask;
        std::vector<int> ids;
    };
    const Row rows[] = {
        {0, {101, 102, 103, 104, 110}},           // other kinds never listed
        {1 << 4, {101, 102, 103, 110}},           // no lines
        {(1 << 1) | (1 << 10), {102, 103, 104}},  // no points, no circles
        {-1, {}},
        {1 << 5, {101, 102, 103, 104, 110}},      // a bit of an unlisted kind
    };
    for (const Row& r : rows) {
        Released<int> ids;
        int count = -1;
        m_store.GetAllMyMapMarkerEx(&ids.p, count, r.mask);
        // For mask -1 the count is 0, and adding 0 to a null pointer gives a valid empty range, so
        // that row needs no case of its own.
        std::vector<int> got(ids.p, ids.p + count);
        EXPECT_EQ(r.ids, got) << "mask " << r.mask;
    }
}

// AddMapMarker takes a record with no room for lists, and adding under a known ID replaces the
// object. Nothing of the old lists may survive: ID 1 leaves the line list, and ID 2 stays in it
// with empty texts instead of "114.1". The header's "9" is not taken for a list either.
TEST_F(MapObjectStore, ReplacingALineByAMarkerDropsItsLists)
{
    m_store.AddMapLine(*Line(1, "113.1,113.2", "22.1,22.2"));
    m_store.AddMapLine(*Line(2, "114.1", "23.1"));

    // Replaced by an area: no longer a line.
    m_store.AddMapMarker(Marker(1, MAP_MARKER_RECTANGLE, "area", "1", "2"));
    // Replaced by a marker record that is still of kind 4: a line without lists.
    m_store.AddMapMarker(Marker(2, MAP_MARKER_LINE, "still a line", "9", "9"));

    Released<_tagGPSMapLine> lines;
    int count = 0;
    m_store.GetAllMyMapLine(&lines.p, count);
    ASSERT_EQ(1, count);
    EXPECT_EQ(2, lines.p[0].marker.nID);
    EXPECT_STREQ("", lines.p[0].szJingDu);
    EXPECT_STREQ("", lines.p[0].szWeiDu);

    _tagGPSMapMarkerEx* ex = nullptr;
    ASSERT_EQ(1, m_store.FindMapMarkerEx(1, &ex));
    // Null marks an object that is not a line; a line without lists has empty strings instead.
    // Code that reads pJingDu has to allow for both.
    EXPECT_EQ(nullptr, ex->pJingDu);
    EXPECT_EQ(MAP_MARKER_RECTANGLE, ex->marker.nType);
}

TEST_F(MapObjectStore, ExtendedMarkersCopyListsOnlyForLines)
{
    std::string lng = "113.5,113.6";
    std::string lat = "22.5,22.6";
    // The record only borrows the buffers of lng and lat, so both strings must live until the call
    // has copied them.
    _tagGPSMapMarkerEx line{Marker(3, MAP_MARKER_LINE, "road"), lng.data(), lat.data()};
    m_store.AddMapMarkerEx(line);
    lng[0] = 'X'; // the store keeps its own copy

    _tagGPSMapMarkerEx* stored = nullptr;
    ASSERT_EQ(1, m_store.FindMapMarkerEx(3, &stored));
    EXPECT_STREQ("113.5,113.6", stored->pJingDu);
    EXPECT_STREQ("22.5,22.6", stored->pWeiDu);
    EXPECT_NE(lng.data(), stored->pJingDu);

    // Re-adding the stored object itself keeps its lists intact.
    m_store.AddMapMarkerEx(*stored);
    // Looked up again because re-adding may have replaced the object or its buffers. The lists
    // passed in were the very ones being replaced, so freeing them before copying would spoil this
    // result.
    ASSERT_EQ(1, m_store.FindMapMarkerEx(3, &stored));
    EXPECT_STREQ("113.5,113.6", stored->pJingDu);

    // A line with null list pointers has empty lists.
    _tagGPSMapMarkerEx bare{Marker(4, MAP_MARKER_LINE), nullptr, nullptr};
    m_store.AddMapMarkerEx(bare);
    ASSERT_EQ(1, m_store.FindMapMarkerEx(4, &stored));
    EXPECT_STREQ("", stored->pJingDu);

    // Another kind frees the lists.
    _tagGPSMapMarkerEx circle{Marker(3, MAP_MARKER_CIRCLE), lng.data(), lat.data()};
    // The record still offers both lists, but the kind decides: the old lists go and the new ones
    // are not taken.
    m_store.AddMapMarkerEx(circle);
    ASSERT_EQ(1, m_store.FindMapMarkerEx(3, &stored));
    EXPECT_EQ(nullptr, stored->pJingDu);
    EXPECT_EQ(nullptr, stored->pWeiDu);

    m_store.DelMapMarkerEx(3);
    m_store.DelMapMarkerEx(99); // absent: nothing
    // A null output pointer turns the lookup into a plain test for existence.
    EXPECT_EQ(0, m_store.FindMapMarkerEx(3, nullptr));
    EXPECT_EQ(1, m_store.FindMapMarkerEx(4, nullptr));
}

TEST_F(MapObjectStore, FindsByIdAndByName)
{
    // ID 9 goes in before 4, so the answer 4 cannot come from the order of adding. Names are
    // compared whole: "dep" finds ID 6, not a "depot", and "depo" finds nothing.
    m_store.AddMapMarker(Marker(9, MAP_MARKER_CIRCLE, "depot"));
    m_store.AddMapMarker(Marker(4, MAP_MARKER_POLYGON, "depot"));
    m_store.AddMapMarker(Marker(6, MAP_MARKER_POINT, "dep"));

    _tagGPSMapMarkerEx* found = nullptr;
    ASSERT_EQ(1, m_store.FindMapMarkerEx("depot", &found));
    EXPECT_EQ(4, found->marker.nID); // the lowest ID of equal names
    EXPECT_EQ(1, m_store.FindMapMarkerEx("dep", nullptr));
    EXPECT_EQ(0, m_store.FindMapMarkerEx("depo", &found));
    EXPECT_EQ(0, m_store.FindMapMarkerEx(static_cast<const char*>(nullptr), &found));

    _tagGPSMapMarker out = Marker(-1, -1);
    EXPECT_EQ(0, m_store.FindMapMarker(5, out));
    EXPECT_EQ(-1, out.nID); // untouched
    // The kind in a method's name is no filter here: FindMapLineEx(9) hands back the circle,
    // header only.
    EXPECT_EQ(1, m_store.FindMapPoint(6, out));
    EXPECT_EQ(6, out.nID);
    EXPECT_EQ(1, m_store.FindMapLineEx(9, out));
    EXPECT_EQ(MAP_MARKER_CIRCLE, out.nType);

    auto line = std::make_unique<_tagGPSMapLine>();
    // Marks the record, so that the failed lookup below can be seen to leave it alone.
    line->marker.nID = -1;
    EXPECT_EQ(0, m_store.FindMapLine(5, *line));
    EXPECT_EQ(-1, line->marker.nID);
}

TEST_F(MapObjectStore, LineListsAreBoundedAndCut)
{
    // Lists that fill their whole 110000-byte fields, unterminated.
    auto line = std::make_unique<_tagGPSMapLine>();
    std::memset(line.get(), 0, sizeof *line);
    line->marker = Marker(8, MAP_MARKER_LINE);
    std::memset(line->szJingDu, '1', sizeof line->szJingDu);
    std::memset(line->szWeiDu, '2', sizeof line->szWeiDu);
    m_store.AddMapLine(*line);

    auto out = std::make_unique<_tagGPSMapLine>();
    // The 'z' filling exposes a list copied without its terminator. The 110000-byte field has room
    // for 109999 characters and a zero, so the last character stands at index 109998.
    std::memset(out.get(), 'z', sizeof *out);
    ASSERT_EQ(1, m_store.FindMapLine(8, *out));
    EXPECT_EQ(109999u, strnlen(out->szJingDu, sizeof out->szJingDu));
    EXPECT_EQ(109999u, strnlen(out->szWeiDu, sizeof out->szWeiDu));
    EXPECT_EQ('1', out->szJingDu[109998]);
    EXPECT_EQ(8, out->marker.nID);

    // The extended form keeps the whole 110000 characters.
    _tagGPSMapMarkerEx* ex = nullptr;
    ASSERT_EQ(1, m_store.FindMapMarkerEx(8, &ex));
    // strlen relies on a terminator after the last character, so the store's own buffer needs
    // 110001 bytes for this list.
    EXPECT_EQ(110000u, std::strlen(ex->pJingDu));
}

TEST_F(MapObjectStore, NamesFollowTheFormatFlag)
{
    // Name and remark hold the same two characters in different encodings. The record is added
    // once and then read under each flag value, which shows that the flag acts when a text is
    // read, not when the object is added.
    _tagGPSMapMarker m = Marker(1, MAP_MARKER_POINT);
    Put(m.szName, "\xE4\xB8\xAD\xE6\x96\x87");      // UTF-8
    Put(m.szRemark, "\xD6\xD0\xCE\xC4 ok");          // legacy code page (GBK)
    m_store.AddMapMarker(m);

    m_store.SetFormatUtf8(1);
    EXPECT_EQ(1, m_store.GetFormatUtf8());
    EXPECT_EQ(L"\u4E2D\u6587", m_store.GetMarkerName(1));
    m_store.SetFormatUtf8(0);
    EXPECT_EQ(L"\u4E2D\u6587 ok", m_store.GetMarkerRemark(1));
    EXPECT_EQ(L"\u4E2D\u6587 ok", m_store.GetMarkerRemark(m));

    // A name that fills its field is read up to its last byte but one.
    _tagGPSMapMarker full = Marker(2, MAP_MARKER_POINT);
    // Leaves no terminator in the 32-byte field; the expected 31 letters show that the reader
    // gives up the last byte instead of running into the next field.
    std::memset(full.szName, 'a', sizeof full.szName);
    EXPECT_EQ(std::wstring(31, L'a'), m_store.GetMarkerName(full));

    // An unknown ID yields an empty text, the same as an object whose text is empty.
    EXPECT_EQ(L"", m_store.GetMarkerRemark(77));
    EXPECT_EQ(L"", m_store.GetMarkerType(77));
}

TEST_F(MapObjectStore, KindTextsByLanguageId)
{
    struct Row {
        int kind;
        std::wstring text;
    };
    // Text(69109) is "[69109]", so a wrong id can be read off the failure message. The ids do not
    // follow the kinds: 84124 belongs to kind 10, 84125 to kind 2. An id used here has to lie in
    // the fixture's kTextRanges, or the test language file has no entry for it.
    const Row rows[] = {
        {1, Text(69109)}, {2, Text(84125)}, {3, Text(84126)}, {4, Text(69110)}, {10, Text(84124)}, {5, L""}, {0, L""},
    };
    for (const Row& r : rows) {
        m_store.AddMapMarker(Marker(500 + r.kind, r.kind));
        EXPECT_EQ(r.text, m_store.GetMarkerType(500 + r.kind)) << r.kind;
        // The record overload works from the kind alone; no object with ID 0 was added.
        EXPECT_EQ(r.text, m_store.GetMarkerType(Marker(0, r.kind))) << r.kind;
    }
}

// A region is filed under 100000 minus its own ID: 1000 becomes 99000 and 7 becomes 99993. Its
// plain ID finds nothing.
TEST_F(MapObjectStore, RegionsStandUnderTheirMarkerKey)
{
    EXPECT_EQ(1, m_store.AddAdministiveRegion(Region(1000, u"Region thousand")));
    // Adding the same region again reports success but keeps the first text, unlike markers, where
    // the later record replaces the earlier one.
    EXPECT_EQ(1, m_store.AddAdministiveRegion(Region(1000, u"second copy")));
    EXPECT_EQ(L"Region thousand", m_store.GetMarkerName(99000));

    _tagAdministrativeRegions out{};
    ASSERT_EQ(1, m_store.FindAdministiveRegion(99000, out));
    EXPECT_EQ(1000, out.nID);
    EXPECT_EQ(0, m_store.FindAdministiveRegion(1000, out));

    // A marker with that ID wins; without either the name is empty.
    _tagGPSMapMarker m = Marker(99000, MAP_MARKER_POINT, "own");
    m_store.AddMapMarker(m);
    EXPECT_EQ(L"own", m_store.GetMarkerName(99000));
    EXPECT_EQ(L"", m_store.GetMarkerName(98999));

    // An unterminated display text stops at its field's end.
    _tagAdministrativeRegions wide = Region(7, u"");
    // Region() stops at 127 units, so the field is filled here directly to lose its terminator.
    // All 128 units then count as text.
    for (char16_t& c : wide.szDispName)
        c = u'x';
    m_store.AddAdministiveRegion(wide);
    EXPECT_EQ(std::wstring(128, L'x'), m_store.GetMarkerName(99993));
}

// Points the process-wide language manager at a private folder whose Lang.ini selects language 1.
// The manager outlives the test, so its whole state is copied before the change and assigned back
// in TearDown.
class MapObjectCoordinates : public MapObjectStore {
protected:
    void SetUp() override
    {
        MapObjectStore::SetUp();
        namespace fs = std::filesystem;
        std::string pattern = (fs::temp_directory_path() / "map-object.XXXXXX").string();
        ASSERT_NE(nullptr, mkdtemp(pattern.data()));
        // mkdtemp has written the real name over the X's, so the path can be taken only after the
        // call.
        m_dir = pattern;
        CLangMgr* lang = CStaticObject<CLangMgr>::GetInstance();
        m_savedLang = *lang;
        lang->CheckLanguageIni(m_dir.wstring(), m_dir.wstring() + L"/");
        std::ofstream(m_dir / "Lang.ini") << "[LANGUAGE]\nCUR_LANG=1\n"; // not Chinese
    }
    void TearDown() override
    {
        *CStaticObject<CLangMgr>::GetInstance() = m_savedLang;
        // With an error code, a failed removal does not throw out of TearDown.
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
        MapObjectStore::TearDown();
    }

private:
    std::filesystem::path m_dir;
    CLangMgr m_savedLang;
};

TEST_F(MapObjectCoordinates, ListsInTheCurrentMapsSystem)
{
    // The pane's map type 1 draws in system 0 here.
    Setting(INI_ID_MAP_MAPTYPE, 1);
    struct Row {
        int markerMapType;
        const wchar_t* lng;
        const wchar_t* lat;
    };
    // The marker's lists: GCJ-02 113.939148, 22.550309 (WGS-84 113.934280,
    // 22.553338) or as the second offset 113.945706101, 22.555965521.
    // Equal systems replace the outputs; a conversion appends to them.
    const Row rows[] = {
        {1, L"113.939148", L"22.550309"},               // same map type: no conversion
        {0, L"kept?,113.934280", L"kept?,22.553338"}, // 0 and 1: system 1
        {5, L"113.939148", L"22.550309"},               // other types: taken as the target
    };
    for (const Row& r : rows) {
        // Null list pointers do no harm for a polygon: its coordinates come from the header's two
        // text fields.
        _tagGPSMapMarkerEx m{Marker(1, MAP_MARKER_POLYGON, "", "113.939148", "22.550309"), nullptr, nullptr};
        m.marker.usMapType = static_cast<uint16_t>(r.markerMapType);
        // The earlier text tells the two ways of writing apart. Type 1 gives "113.939148" alone,
        // while type 0 gives "kept?,113.934280", with a comma between old and new.
        std::wstring lng = L"kept?";
        std::wstring lat = L"kept?";
        ASSERT_EQ(1, m_store.GetCurMapJingWeiDu(&m, lng, lat));
        EXPECT_EQ(r.lng, lng) << r.markerMapType;
        EXPECT_EQ(r.lat, lat) << r.markerMapType;
    }
    // Both types start from the second offset of the same place and must reach the same WGS-84
    // point. The outputs start empty here, and no comma is put in front.
    for (int mapType : {2, 3}) {
        _tagGPSMapMarkerEx m{Marker(1, MAP_MARKER_POLYGON, "", "113.945706101", "22.555965521"), nullptr, nullptr};
        m.marker.usMapType = static_cast<uint16_t>(mapType);
        std::wstring lng;
        std::wstring lat;
        m_store.GetCurMapJingWeiDu(&m, lng, lat);
        EXPECT_EQ(L"113.934280", lng) << mapType;
        EXPECT_EQ(L"22.553338", lat) << mapType;
    }
    // A line uses its own lists, not the header's.
    std::string lngs = "113.939148,121.478224";
    std::string lats = "22.550309,31.228474";
    // The header's "1" would show up in the result if it were read. Longitudes and latitudes are
    // paired by position, and the converted points keep their order.
    _tagGPSMapMarkerEx line{Marker(2, MAP_MARKER_LINE, "", "1", "1"), lngs.data(), lats.data()};
    std::wstring lng;
    std::wstring lat;
    m_store.GetCurMapJingWeiDu(&line, lng, lat);
    EXPECT_EQ(L"113.934280,121.473701", lng);
    EXPECT_EQ(L"22.553338,31.230416", lat);

    EXPECT_EQ(0, m_store.GetCurMapJingWeiDu(nullptr, lng, lat));
}

TEST(MapObjectConfig, LoadedFlagAndCentreTexts)
{
    CUserMapConfig config;
    EXPECT_EQ(0, config.IsLoadUserMapConfigFinish());
    EXPECT_EQ(L"", config.GetCentreLong());

    _tagUserMapConfig rec{};
    rec.nMapType = 3;
    // Centre coordinates are whole millionths of a degree, so 113934280 reads as 113.934280.
    rec.nCentreLongitude = 113934280;
    // The degree part of -5 millionths is 0, which carries no sign; the minus has to be kept
    // separately to give "-0.000005".
    rec.nCentreLatitude = -5;
    rec.nZoom = 12;
    // The last reserved byte shows that the record is stored whole and not just the fields with
    // getters.
    rec.cReserve[127] = 0x5A;
    config.SetUserMapConfig(1, rec);
    EXPECT_EQ(1, config.IsLoadUserMapConfigFinish());
    EXPECT_EQ(3, config.GetMapType());
    EXPECT_EQ(12, config.GetMapZoom());
    EXPECT_EQ(L"113.934280", config.GetCentreLong());
    EXPECT_EQ(L"-0.000005", config.GetCentreLat());
    EXPECT_EQ(0x5A, config.GetUserMapConfig().cReserve[127]);

    // Without a record the old one stays, and loading still counts as done.
    _tagUserMapConfig other{};
    other.nMapType = 9;
    config.SetUserMapConfig(0, other);
    EXPECT_EQ(3, config.GetMapType());

    // No centre longitude: both texts empty, whatever the latitude.
    rec.nCentreLongitude = 0;
    rec.nCentreLatitude = 22553338;
    config.SetUserMapConfig(1, rec);
    EXPECT_EQ(L"", config.GetCentreLong());
    EXPECT_EQ(L"", config.GetCentreLat());

    // rec has map type 3, so the 0 below proves it was not taken. A finished flag therefore does
    // not mean that a record ever arrived.
    CUserMapConfig fresh;
    fresh.SetUserMapConfig(0, rec);
    EXPECT_EQ(1, fresh.IsLoadUserMapConfigFinish());
    EXPECT_EQ(0, fresh.GetMapType());
}

// The tests above build their own stores and configurations; this one asks the shared holders,
// which have to give the same store on repeated calls.
TEST(MapObjectSingletons, ReachedThroughTheirHolders)
{
    EXPECT_EQ(CStaticObject<CVMgrMyMapInfomation>::GetInstance(), CStaticObject<CVMgrMyMapInfomation>::GetInstance());
    EXPECT_NE(nullptr, CStaticObject<CUserMapConfig>::GetInstance());
}

} // namespace
