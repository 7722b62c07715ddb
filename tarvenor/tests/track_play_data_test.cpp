// The track holder without a map: points added as the query adds them (drift,
// mileage, plausible indexes, query devices), clearing, saving and loading,
// the gap analysis and the texts of the lists and the mileage label.
#include "controls/base/language.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/static_object.h"
#include "libdeskbase/settings/svr_ver.h"
#include "tarvenor/track/data/track_play_data.h"
#include "tarvenor/track/file_gps.h"
#include "testsupport/fleet_block.h"
#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace track_play_data_test {

// Climbs three levels from this source file (tests, tarvenor, then the root) and appends the
// relative path. It relies on this file staying two folders below the root; moving it would make
// the language file unreachable.
std::wstring SourceFile(const char* relative)
{
    return (std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / relative).wstring();
}

// Filled by position in the tests, so {0.001, 10, 0} means north, seconds and odometer. Reordering
// the fields would silently change the points; new ones belong at the end with a default.
struct PointShape {
    double north = 0;     // degrees north of 22.5
    int seconds = 0;      // after 2024-05-17 10:00:00
    uint32_t odometer = 0;
    bool valid = true;
    const char* device = "D1";
};

class TrackPlayDataTest : public ::testing::Test {
protected:
    // Loaded once for the whole suite. The expected texts further down, such as "Speed:" and
    // "Online", are the English ones.
    static void SetUpTestSuite() { CLanguage::GetInstance()->SetLanguageFile(SourceFile("dist/Language/english")); }

    void SetUp() override
    {
        m_data = std::make_unique<CTrackPlayData>();
        // The reader looks into m_settings at the time of the call and answers 0 for an absent id.
        // A test can therefore change a setting after its points were added and see the effect in
        // the next text it asks for.
        m_data->SetSettingReader([this](int id) {
            const auto it = m_settings.find(id);
            return it != m_settings.end() ? it->second : 0;
        });
        m_data->SetGeneration6Check([] { return false; });
        // Map types of one coordinate system that queue no addresses.
        m_data->SetMapTypes(1, 1);
    }

    void Add(const PointShape& shape)
    {
        // The record comes from the holder and goes back to it through AddPoint, so it has to be
        // filled completely in between.
        _VehicleTrack_S* p = m_data->TakePoint();
        std::snprintf(p->szDevIDNO, sizeof p->szDevIDNO, "%s", shape.device);
        // Positions are whole millionths of a degree. Rounding matters because a product such as
        // 22.501 * 1000000 may fall just below the integer, and plain truncation would then lose
        // one unit.
        p->Gps.nLatitude = static_cast<int32_t>(std::lround((22.5 + shape.north) * 1000000));
        p->Gps.nLongitude = 113900000;
        p->Gps.uiStatus1 = shape.valid ? 1 : 0;
        p->Gps.uiMileage = shape.odometer;
        // Splits the offset into clock fields: 1800 gives 10:30:00 and 7200 gives 12:00:00.
        // Offsets must stay below 50400 s, since the hour would otherwise reach 24 and the day is
        // not carried.
        p->Gps.GpsTime.uiValue = GpsTimePack(2024, 5, 17, 10 + shape.seconds / 3600, shape.seconds / 60 % 60,
                                             shape.seconds % 60);
        // Copied last, so that the raw position equals the finished one, time included.
        p->GpsRaw = p->Gps;
        m_data->AddPoint(p);
    }

    // Like Drift, this dereferences the point without a check, so the index must exist.
    uint32_t Mileage(int index) { return m_data->GetPoint(index)->uiMileage; }
    int Drift(int index) { return m_data->GetPoint(index)->nDrift; }

    // Declared before m_data and thus destroyed after it, which keeps the map alive for as long as
    // the holder has a reader that refers to it.
    std::map<int, int> m_settings;
    std::unique_ptr<CTrackPlayData> m_data;
};

TEST_F(TrackPlayDataTest, PointsWithoutOdometerAccumulateDistances)
{
    // Each step is about 111 m in 10 s, or 11 m/s, far below the 60 m/s at which a point counts as
    // drift.
    for (int i = 0; i < 4; ++i)
        Add({0.001 * i, 10 * i, 0});
    ASSERT_EQ(m_data->GetPointCount(), 4);
    EXPECT_EQ(m_data->IsDistanceMileage(), 1);
    EXPECT_EQ(Mileage(0), 0u);
    EXPECT_EQ(Mileage(1), 111u);
    EXPECT_EQ(Mileage(2), 222u);
    // The steps are added as whole metres, 111 + 111 + 111. Summing exact distances first and
    // rounding at the end could give 334.
    EXPECT_EQ(Mileage(3), 333u);
    EXPECT_EQ(m_data->GetPoint(2)->nIndex, 2);
    EXPECT_NE(m_data->GetPoint(2)->nTime, 0);
    EXPECT_EQ(m_data->GetFirstPlausibleIndex(), 0);
    EXPECT_EQ(m_data->GetLastPlausibleIndex(), 3);
    // The index just past the end and a negative one both give null instead of reading outside the
    // list.
    EXPECT_EQ(m_data->GetPoint(4), nullptr);
    EXPECT_EQ(m_data->GetPoint(-1), nullptr);
}

TEST_F(TrackPlayDataTest, AFallingOdometerKeepsThePreviousMileage)
{
    // The steps are +500, then a fall that adds nothing, then 1700 - 1200 = 500. The last step is
    // measured from the fallen value; measured from 1500 it would be 200 and the total 700.
    const uint32_t odometers[] = {1000, 1500, 1200, 1700};
    for (int i = 0; i < 4; ++i)
        Add({0.001 * i, 10 * i, odometers[i]});
    EXPECT_EQ(m_data->IsDistanceMileage(), 0);
    EXPECT_EQ(Mileage(1), 500u);
    EXPECT_EQ(Mileage(2), 500u);
    EXPECT_EQ(Mileage(3), 1000u);
}

TEST_F(TrackPlayDataTest, AJumpIsADriftPointWithoutMileageStep)
{
    Add({0.000, 0, 0});
    Add({0.001, 10, 0});
    Add({0.020, 20, 0}); // 2.1 km in 10 s
    Add({0.002, 30, 0}); // 111 m from the last plausible point in 20 s
    Add({0.002, 40, 0, false});
    EXPECT_EQ(Drift(2), 1);
    EXPECT_EQ(Mileage(2), 0u);
    EXPECT_EQ(Drift(3), 0);
    EXPECT_EQ(Mileage(3), 222u) << "measured from the point before the jump";
    EXPECT_EQ(m_data->GetLastPlausibleIndex(), 3) << "an invalid point is not plausible";
    // A point without a valid position gets mileage 0 and not the 222 m reached so far, so the
    // last point of a track need not hold its length.
    EXPECT_EQ(Mileage(4), 0u);
}

TEST_F(TrackPlayDataTest, WithTwoQueryDevicesTheMainDeviceIsTheReference)
{
    // Both query devices and the main device are set before the first point, so that each added
    // point is judged with them in place.
    m_data->AddQueryDevice("D1", 3);
    m_data->AddQueryDevice("D2", 2);
    m_data->SetMainDevice("D1");
    EXPECT_TRUE(m_data->HasDevice("D2"));
    EXPECT_FALSE(m_data->HasDevice("D3"));
    Add({0.000, 0, 0, true, "D1"});
    Add({0.050, 5, 0, true, "D2"}); // far from D1's point, but judged against it: a drift point
    // Compared with D1's first point this is 111 m in 10 s. Compared with D2's point just before
    // it, it would be over 5 km in 5 s and count as drift.
    Add({0.001, 10, 0, true, "D1"});
    EXPECT_EQ(Drift(1), 1);
    EXPECT_EQ(Drift(2), 0);
    EXPECT_EQ(Mileage(2), 111u);
    EXPECT_EQ(m_data->GetDeviceListCount(), 2);

    m_data->ClearQueryDevices();
    EXPECT_EQ(m_data->GetQueryDeviceCount(), 0);
    EXPECT_EQ(m_data->GetMainDevice(), "D1") << "the main device stays until the next count record names one";
}

TEST_F(TrackPlayDataTest, ClearEmptiesTheTrackAndItsDecisions)
{
    Add({0, 0, 0});
    Add({0.001, 10, 0});
    // With a limit of 1 s the 10 s between the two points form a gap, so Clear has a gap list to
    // empty.
    m_data->AnalyseGaps(1);
    ASSERT_EQ(m_data->GetGapCount(), 1);
    m_data->Clear();
    EXPECT_EQ(m_data->GetPointCount(), 0);
    EXPECT_EQ(m_data->GetGapCount(), 0);
    // -1 stands for no plausible point, since 0 is already a valid index.
    EXPECT_EQ(m_data->GetFirstPlausibleIndex(), -1);
    EXPECT_EQ(m_data->GetLastPlausibleIndex(), -1);
    EXPECT_EQ(m_data->IsDistanceMileage(), 0);
    EXPECT_EQ(m_data->GetDeviceListCount(), 0);

    // The mileage mode is decided again for the new track.
    Add({0, 0, 4000});
    // The two tracks need different modes here: the odometers give 4600 - 4000 = 600 m, while a
    // distance mode left over from the first track would give 111 m.
    Add({0.001, 10, 4600});
    EXPECT_EQ(m_data->GetPoint(0)->nIndex, 0);
    EXPECT_EQ(m_data->IsDistanceMileage(), 0);
    EXPECT_EQ(Mileage(1), 600u);
}

TEST_F(TrackPlayDataTest, GapsAreJumpsInTimeOverTheLimit)
{
    Add({0, 0, 0});              // 10:00
    Add({0.001, 1800, 0});       // 10:30
    Add({0.002, 7200, 0});       // 12:00
    // The limit is 3600 s. From 10:00 to 10:30 is 1800 s and no gap; from 10:30 to 12:00 is 5400
    // s, the one gap expected.
    m_data->AnalyseGaps(60 * 60);
    ASSERT_EQ(m_data->GetGapCount(), 1);
    EXPECT_EQ(m_data->GetGaps()[0].earlier, 1);
    EXPECT_EQ(m_data->GetGaps()[0].later, 2);
    // Rows are counted from 0 but shown from 1. The columns are number, device, length, start and
    // end.
    EXPECT_EQ(m_data->GetGapText(0, 0), L"1");
    EXPECT_EQ(m_data->GetGapText(0, 1), L"D1");
    EXPECT_EQ(m_data->GetGapText(0, 2), L"01:30:00");
    EXPECT_EQ(m_data->GetGapText(0, 3), L"2024-05-17 10:30:00");
    EXPECT_EQ(m_data->GetGapText(0, 4), L"2024-05-17 12:00:00");
    EXPECT_EQ(m_data->GetGapText(1, 0), L"");
    EXPECT_EQ(m_data->SelectGap(0), 1);
    EXPECT_EQ(m_data->SelectGap(1), 0);
    EXPECT_EQ(m_data->SelectGap(-1), 0);
}

TEST_F(TrackPlayDataTest, GapsCountEqualTimesOnceAndSkipPointsWithoutTime)
{
    Add({0, 0, 0, true, "D1"});        // 10:00
    Add({0.001, 0, 0, true, "D2"});    // 10:00 again
    Add({0.002, 7200, 0, true, "D2"}); // 12:00
    // Built by hand because Add always packs a time.
    _VehicleTrack_S* timeless = m_data->TakePoint();
    timeless->Gps.uiStatus1 = 1;
    m_data->AddPoint(timeless);
    m_data->AnalyseGaps(60 * 60);
    ASSERT_EQ(m_data->GetGapCount(), 1);
    EXPECT_EQ(m_data->GetGaps()[0].earlier, 0) << "the first of equal times counts";
    EXPECT_EQ(m_data->GetGaps()[0].later, 2);
    // The two ends belong to different devices, so both are named; a gap within one device shows
    // just its id.
    EXPECT_EQ(m_data->GetGapText(0, 1), L"1:D1  2:D2");
    // The gap lasts exactly 7200 s and must be longer than the limit to count. The drop from 1 to
    // 0 also shows that a new analysis replaces the previous list.
    m_data->AnalyseGaps(7200);
    EXPECT_EQ(m_data->GetGapCount(), 0) << "exactly the limit is no gap";
}

TEST_F(TrackPlayDataTest, TotalMileageIsRaisedByTheOffsetSetting)
{
    Add({0, 0, 0});
    EXPECT_EQ(m_data->GetTotalMileageText(), L"") << "one plausible point has no distance";
    for (int i = 1; i <= 18; ++i)
        Add({0.001 * i, 10 * i, 0}); // 18 x 111 m = 1998 m
    // Over 50 km in 20 s, so the total still comes from the last plausible point at 1998 m.
    Add({0.5, 200, 0});              // drift: not the reference
    EXPECT_EQ(m_data->GetTotalMileageText(), L"2.00 km");
    // The setting is a percentage: 1998 m * 1.10 = 2197.8 m, shown as 2.20 km. No point is added
    // again, so the raise happens when the text is made.
    m_settings[INI_ID_LI_CHENG_OFFEST] = 10;
    EXPECT_EQ(m_data->GetTotalMileageText(), L"2.20 km");
}

TEST_F(TrackPlayDataTest, SavedTrackLoadsBackWithItsDecisions)
{
    TempFolder appData{"tarvenor-track-play"};
    // One instance serves the whole process, so the track folder is set here before anything is
    // saved.
    CFileGPS* files = CFileGPS::GetInstance();
    ASSERT_TRUE(files->SetTrackFolder(std::filesystem::path(appData.Path()).wstring(), L"127.0.0.1", L"tester"));
    for (int i = 0; i < 3; ++i)
        Add({0.001 * i, 10 * i, 0});
    m_data->SetVehicle(77);
    m_data->SetFileName(L"V77 track.gps");
    EXPECT_EQ(m_data->SaveToFile(), 1);
    EXPECT_EQ(m_data->SaveToFile(), 0) << "a track file is never overwritten";

    // A fresh holder without setting reader, generation check or map types, so loading has to work
    // without the fixture's set-up.
    CTrackPlayData loaded;
    std::wstring name;
    EXPECT_EQ(loaded.LoadFromFile(L"V77 track.gps", name), 1);
    ASSERT_EQ(loaded.GetPointCount(), 3);
    EXPECT_EQ(loaded.GetVehicleId(), 77);
    EXPECT_EQ(loaded.GetPoint(2)->uiMileage, 222u);
    EXPECT_EQ(loaded.IsDistanceMileage(), 1);
    EXPECT_EQ(loaded.GetLastPlausibleIndex(), 2);
    EXPECT_EQ(loaded.LoadFromFile(L"missing.gps", name), 0);
}

TEST_F(TrackPlayDataTest, PointTextsOfAVehicleInTheModel)
{
    Add({0, 0, 4000});
    Add({0.001, 10, 4600});
    EXPECT_EQ(m_data->GetPointText(1, 0), L"2");
    EXPECT_EQ(m_data->GetPointText(1, 1), L"2024-05-17 10:00:10");
    EXPECT_EQ(m_data->GetPointText(1, 6), L"1");
    // Column 3 stays empty until SetVehicle names a vehicle, although the point itself has the
    // data.
    EXPECT_EQ(m_data->GetPointText(1, 3), L"") << "without a vehicle only the basic columns";
    EXPECT_EQ(m_data->GetPointText(2, 0), L"");

    ASSERT_TRUE(test_fleet::LoadNumbered({{77, "Truck 77"}}, 1000));
    m_data->SetVehicle(77);
    std::wstring extra = m_data->GetPointText(1, 3);
    EXPECT_NE(extra.find(L"Speed:"), std::wstring::npos) << std::string(extra.begin(), extra.end());
    // The first figure is the way since the track's start, 600 m; the second is the odometer, 4600
    // m. The setting of 10 below raises both, to 660 m and 5060 m.
    EXPECT_NE(extra.find(L"Mileage:0.60 km/4.60 km"), std::wstring::npos) << std::string(extra.begin(), extra.end());
    m_settings[INI_ID_LI_CHENG_OFFEST] = 10;
    extra = m_data->GetPointText(1, 3);
    EXPECT_NE(extra.find(L"Mileage:0.66 km/5.06 km"), std::wstring::npos) << std::string(extra.begin(), extra.end());
    EXPECT_EQ(extra.find(L"Fuel"), std::wstring::npos) << "the vehicle has no fuel sensor";
    const std::wstring state = m_data->GetPointText(1, 7);
    EXPECT_TRUE(state == L"Online" || state == L"Offline" || state == L"Normal" || state == L"Warning" ||
                state == L"ConfirmedWarning");
    // The vehicle model is shared with other tests, so the loaded vehicle is taken out again.
    test_fleet::Clear();
}

} // namespace track_play_data_test
