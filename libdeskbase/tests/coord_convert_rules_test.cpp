// Map types to coordinate systems, record, text and marker conversions.
#include "libdeskbase/model/geo/gps_convert.h"
#include "libdeskbase/model/mapobj/map_records.h"
#include "libdeskbase/settings/lang_mgr.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/tests/model_fixture.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// The conversion tests with a chosen language index: the library's language
// manager reads it from a user Lang.ini of the test's own.
class CoordConvertTest : public model_test::ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        namespace fs = std::filesystem;
        std::string pattern = (fs::temp_directory_path() / "coord-convert.XXXXXX").string();
        ASSERT_NE(nullptr, mkdtemp(pattern.data()));
        m_dir = pattern;
        CLangMgr* lang = CStaticObject<CLangMgr>::GetInstance();
        m_savedLang = *lang;
        lang->CheckLanguageIni(m_dir.wstring(), m_dir.wstring() + L"/");
        Language(0);
        Setting(INI_ID_MAP_GPSFIX, 1);
        Setting(INI_ID_MAPINI_GEOCODER_MAP_TYPE, -1);
    }
    void TearDown() override
    {
        *CStaticObject<CLangMgr>::GetInstance() = m_savedLang;
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
        ModelTest::TearDown();
    }

    void Language(int index)
    {
        std::ofstream(m_dir / "Lang.ini") << "[LANGUAGE]\nCUR_LANG=" << index << "\n";
        ASSERT_EQ(index, CStaticObject<CLangMgr>::GetInstance()->GetCurrentLangType());
    }

    static _tagGPSVehicleGps Record(int32_t lng, int32_t lat)
    {
        _tagGPSVehicleGps gps{};
        gps.nLongitude = lng;
        gps.nLatitude = lat;
        gps.uiSpeedFuel = 1234;
        return gps;
    }

    CGpsConvert m_convert;

private:
    std::filesystem::path m_dir;
    CLangMgr m_savedLang;
};

TEST_F(CoordConvertTest, MapTypeToSystemTable)
{
    struct Row {
        int mapType, lang, gpsFix, system;
    };
    const Row rows[] = {
        {3, 0, 0, 2},  {3, 1, 0, 2},  {3, 2, 1, 2},                 // always the second offset
        {0, 0, 0, 1},  {0, 1, 1, 0},  {0, 2, 1, 1},  {0, 2, 0, 0},  // type 0: Chinese, or index 2 with setting 10
        {9, 0, 0, 1},  {9, 1, 1, 0},  {9, 2, 1, 0},
        {12, 0, 0, 1}, {12, 2, 1, 0},
        {1, 0, 1, 0},  {2, 0, 1, 0},  {-1, 0, 1, 0}, {5, 2, 1, 0},
    };
    for (const Row& r : rows) {
        Language(r.lang);
        Setting(INI_ID_MAP_GPSFIX, r.gpsFix);
        EXPECT_EQ(r.system, m_convert.MapType2MapGPSType(r.mapType))
            << "map type " << r.mapType << " language " << r.lang << " gpsfix " << r.gpsFix;
    }
}

TEST_F(CoordConvertTest, CompareMapTypeTable)
{
    struct Row {
        int a, b, lang, same;
    };
    const Row rows[] = {
        {-1, 3, 1, 1}, {3, -1, 0, 1}, {7, 7, 0, 1},
        {0, 9, 0, 1},  {0, 9, 1, 1},  {0, 9, 2, 0}, // setting 10 is on
        {3, 0, 0, 0},  {3, 0, 1, 0},  {3, 0, 2, 0},
        {9, 12, 0, 1}, {1, 2, 0, 1},
    };
    for (const Row& r : rows) {
        Language(r.lang);
        EXPECT_EQ(r.same, m_convert.CompareMapType(r.a, r.b)) << r.a << " vs " << r.b << " language " << r.lang;
    }
    Setting(INI_ID_MAP_MAPTYPE, 3);
    Setting(INI_ID_MAPINI_GEOCODER_MAP_TYPE, 0);
    EXPECT_EQ(0, m_convert.CompareDefautlMapType());
    Setting(INI_ID_MAPINI_GEOCODER_MAP_TYPE, -1);
    EXPECT_EQ(1, m_convert.CompareDefautlMapType());
    EXPECT_EQ(3, m_convert.GetCurMapType());
    EXPECT_EQ(2, m_convert.GetCurMapGPSType());
}

TEST_F(CoordConvertTest, RecordConversionsByMapType)
{
    // WGS-84 113.934280, 22.553338 in GCJ-02 is 113.93914805, 22.55030889;
    // that (as 113.939148, 22.550308) in the second offset is
    // 113.94570605, 22.55596464. Both truncated toward zero in millionths.
    struct Row {
        int mapType, lang;
        int32_t lng, lat;
    };
    const Row rows[] = {
        {3, 1, 113945706, 22555964}, // 0 -> 1 -> 2
        {0, 0, 113939148, 22550308}, {9, 0, 113939148, 22550308}, {12, 0, 113939148, 22550308},
        {0, 2, 113939148, 22550308}, // setting 10 on
        {0, 1, 113934280, 22553338}, {9, 1, 113934280, 22553338}, {5, 0, 113934280, 22553338},
    };
    for (const Row& r : rows) {
        Language(r.lang);
        _tagGPSVehicleGps gps = Record(113934280, 22553338);
        m_convert.GPSConvert(3, &gps, r.mapType);
        EXPECT_EQ(r.lng, gps.nLongitude) << "map type " << r.mapType << " language " << r.lang;
        EXPECT_EQ(r.lat, gps.nLatitude) << "map type " << r.mapType << " language " << r.lang;
        EXPECT_EQ(1234u, gps.uiSpeedFuel);
    }
}

TEST_F(CoordConvertTest, RecordFormsTakeTheirMapTypeSetting)
{
    Language(0);
    Setting(INI_ID_MAP_MAPTYPE, 3);
    _tagGPSVehicleGps gps = Record(113934280, 22553338);
    m_convert.GPSConvert(1, &gps);
    EXPECT_EQ(113945706, gps.nLongitude);

    // The geocoder's map type: -1 changes nothing, 0 goes to system 1.
    gps = Record(113934280, 22553338);
    m_convert.GPSConvertEx(1, &gps);
    EXPECT_EQ(113934280, gps.nLongitude);
    Setting(INI_ID_MAPINI_GEOCODER_MAP_TYPE, 0);
    m_convert.GPSConvertEx(1, &gps);
    EXPECT_EQ(113939148, gps.nLongitude);
    EXPECT_EQ(22550308, gps.nLatitude);

    // A device number no device has leaves the record alone.
    gps = Record(113934280, 22553338);
    m_convert.GPSConvert("no-such-device", &gps);
    m_convert.GPSConvertEx("no-such-device", &gps);
    EXPECT_EQ(113934280, gps.nLongitude);
    EXPECT_EQ(22553338, gps.nLatitude);
    m_convert.GPSConvert(1, nullptr, 3); // no record: nothing to do
}

TEST_F(CoordConvertTest, RefusedConversionLeavesTheRecord)
{
    Language(0);
    for (int mapType : {0, 3}) {
        _tagGPSVehicleGps gps = Record(200000000, 22553338); // 200 degrees east
        m_convert.GPSConvert(0, &gps, mapType);
        EXPECT_EQ(200000000, gps.nLongitude);
        EXPECT_EQ(22553338, gps.nLatitude);
    }
    // Outside the offset area step one keeps the pair, step two still runs.
    _tagGPSVehicleGps gps = Record(2352200, 48856600);
    m_convert.GPSConvert(0, &gps, 3);
    EXPECT_NE(2352200, gps.nLongitude);
}

TEST_F(CoordConvertTest, ConvertStrPairsAndAppends)
{
    std::wstring lng;
    std::wstring lat;
    EXPECT_EQ(0, m_convert.ConvertStr(0, "113.93428,121.473701,104.0", "22.553338,31.230416", 1, lng, lat));
    EXPECT_EQ(L"113.939148,121.478224", lng);
    EXPECT_EQ(L"22.550309,31.228474", lat);

    // Appended to what the outputs hold; an empty piece drops its pair.
    lng = L"1";
    lat = L"2,";
    m_convert.ConvertStr(0, "113.93428,121.473701", ",31.230416", 1, lng, lat);
    EXPECT_EQ(L"1,121.478224", lng);
    EXPECT_EQ(L"2,31.228474", lat);

    // Back again, and a refused pair dropped.
    lng.clear();
    lat.clear();
    m_convert.ConvertStr(1, "113.939148,500,121.478224", "22.550309,1,31.228474", 0, lng, lat);
    EXPECT_EQ(L"113.934280,121.473701", lng);
    EXPECT_EQ(L"22.553338,31.230416", lat);

    // Equal systems replace the outputs with the lists as they are.
    lng = L"old";
    lat = L"old";
    m_convert.ConvertStr(2, "1.5,x", "2.5", 2, lng, lat);
    EXPECT_EQ(L"1.5,x", lng);
    EXPECT_EQ(L"2.5", lat);
}

TEST_F(CoordConvertTest, MarkerConvertFollowsTheMarkersMapType)
{
    Language(1);
    Setting(INI_ID_MAP_MAPTYPE, 1); // the pane draws in system 0
    struct Row {
        uint16_t markerMapType;
        const char* lng;
        const char* lat;
        const char* wantLng;
        const char* wantLat;
    };
    const Row rows[] = {
        {0, "113.939148,121.478224", "22.550309,31.228474", "113.934280,121.473701", "22.553338,31.230416"},
        {9, "113.939148", "22.550309", "113.934280", "22.553338"}, // system 3 names GCJ-02
        {3, "113.945706101", "22.555965521", "113.934280", "22.553338"}, // from the second offset
        {1, "113.939148", "22.550309", "113.939148", "22.550309"}, // system 1 against 0: ...
        {4, "9,8", "7,6", "9,8", "7,6"},                           // an unknown system: refused, ...
    };
    for (const Row& r : rows) {
        _tagGPSMapMarker m{};
        m.usMapType = r.markerMapType;
        std::strcpy(m.szJingDu, r.lng);
        std::strcpy(m.szWeiDu, r.lat);
        m.nID = 7;
        m_convert.MarkerConvert(&m);
        if (r.markerMapType == 1) {
            // ... converted like 0
            EXPECT_STREQ("113.934280", m.szJingDu);
            EXPECT_STREQ("22.553338", m.szWeiDu);
        } else if (r.markerMapType == 4) {
            // ... so every pair is dropped
            EXPECT_STREQ("", m.szJingDu);
            EXPECT_STREQ("", m.szWeiDu);
        } else {
            EXPECT_STREQ(r.wantLng, m.szJingDu) << r.markerMapType;
            EXPECT_STREQ(r.wantLat, m.szWeiDu) << r.markerMapType;
        }
        EXPECT_EQ(7, m.nID);
    }
    // Same system as the pane: untouched.
    _tagGPSMapMarker m{};
    m.usMapType = 0;
    std::strcpy(m.szJingDu, "1,2,3");
    Setting(INI_ID_MAP_MAPTYPE, 0);
    Language(0); // type 0 under Chinese draws in system 1
    m_convert.MarkerConvert(&m);
    EXPECT_STREQ("1,2,3", m.szJingDu);
}

TEST_F(CoordConvertTest, MarkerConvertKeepsTheFieldsTerminatedAndPaired)
{
    Language(1);
    Setting(INI_ID_MAP_MAPTYPE, 1);
    _tagGPSMapMarker m{};
    m.usMapType = 0;
    std::string lngs;
    std::string lats;
    for (int i = 0; i < 60; ++i) {
        lngs += (i ? ",114" : "114");
        lats += (i ? ",22" : "22");
    }
    // Unterminated input fills the whole field.
    std::memset(m.szJingDu, 0, sizeof m.szJingDu);
    std::memcpy(m.szJingDu, lngs.data(), std::min(lngs.size(), sizeof m.szJingDu));
    std::strcpy(m.szWeiDu, lats.c_str());
    m_convert.MarkerConvert(&m);
    const size_t lngLen = strnlen(m.szJingDu, sizeof m.szJingDu);
    const size_t latLen = strnlen(m.szWeiDu, sizeof m.szWeiDu);
    ASSERT_LT(lngLen, sizeof m.szJingDu);
    ASSERT_LT(latLen, sizeof m.szWeiDu);
    const auto pieces = [](const char* text) { return 1 + std::count(text, text + std::strlen(text), ','); };
    EXPECT_EQ(pieces(m.szJingDu), pieces(m.szWeiDu));
    EXPECT_GT(pieces(m.szJingDu), 15); // "113.99xxxx," is 11 characters: 23 fit
    EXPECT_EQ(0, std::strncmp(m.szJingDu, "113.99", 6));
}

} // namespace
