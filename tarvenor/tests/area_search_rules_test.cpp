// The in-area vehicle searches without windows: area shapes from markers and
// region lists, the real-time search over the model's last positions, the
// history search's checks, request and passage rows, the multi-area chain,
// and the in-fence session against the loopback server.
#include "tarvenor/fleet/areas/area_point_test.h"
#include "tarvenor/fleet/areas/area_search_chain.h"
#include "tarvenor/fleet/areas/dev_track_in_fence_search.h"
#include "tarvenor/fleet/areas/dlg_dev_search_fence_rules.h"
#include "tarvenor/fleet/areas/fence_search_areas.h"
#include "tarvenor/fleet/push_data/vehicle_running.h"
#include "tarvenor/fleet/realtime_list/real_vehi_data.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "tarvenor/tests/fleet_fixture.h"
#include "tarvenor/tests/loopback_login.h"
#include "base/query_records.h"
#include "tools/platform-sim/query_server.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace area_search_test {

// Builds a marker with longitudes in szJingDu and latitudes in szWeiDu, both as comma-separated
// text. Id 7 and map type 3 are fixed, and the map type is checked again in the request tests.
_tagGPSMapMarker MarkerOf(int kind, const char* lngs, const char* lats, uint32_t radius = 0)
{
    // Zeroing the record also supplies the terminators, since the copies below stop one byte
    // before the end of each field.
    _tagGPSMapMarker m{};
    m.nID = 7;
    m.nType = kind;
    m.usMapType = 3;
    std::strncpy(m.szJingDu, lngs, sizeof(m.szJingDu) - 1);
    std::strncpy(m.szWeiDu, lats, sizeof(m.szWeiDu) - 1);
    // The radius is kept in two 16-bit halves. 100000 is stored as low 34464 and high 1, because
    // 65536 + 34464 = 100000.
    m.usRadiusLow = static_cast<uint16_t>(radius & 0xFFFF);
    m.usRadiusHigh = static_cast<uint16_t>(radius >> 16);
    return m;
}

// A circle takes its centre from the first pair and its radius from the marker. Polygons follow
// the same rules from a marker as from plain lists, so the table checks both ways.
TEST(AreaSearchShape, FromMarkersAndLists)
{
    // A circle: the first number of each list, the radius from both halves.
    const SearchAreaShape circle = ShapeFromMarker(MarkerOf(MAP_MARKER_CIRCLE, "113.95,1,2", "22.55,3", 100000));
    EXPECT_TRUE(circle.circle);
    EXPECT_DOUBLE_EQ(circle.centre.lng, 113.95);
    EXPECT_DOUBLE_EQ(circle.centre.lat, 22.55);
    EXPECT_DOUBLE_EQ(circle.radius, 100000.0);
    EXPECT_EQ(MarkerRadius(MarkerOf(MAP_MARKER_CIRCLE, "", "", 0x00012345u)), 0x12345);

    struct Case {
        const char* lngs;
        const char* lats;
        size_t points;
    };
    // Longitudes and latitudes are paired up to the shorter list. One pair gives no area, two
    // pairs are opposite corners and become four points, and three give a triangle. Three
    // longitudes with two latitudes therefore give a rectangle. One corner out of range discards
    // the whole shape instead of leaving a smaller one.
    for (const Case& c : {Case{"113.9", "22.5", 0}, Case{"113.9,114", "22.5,22.6", 4},
                          Case{"113.9,114,114", "22.5,22.5,22.6", 3}, Case{"113.9,114,114", "22.5,22.6", 4},
                          // a corner off the globe: no area
                          Case{"1e300,1,2", "1,2,3", 0}, Case{"113.9,114", "22.5,95", 0},
                          Case{"-180.5,114,114", "22.5,22.5,22.6", 0}}) {
        SCOPED_TRACE(c.lngs);
        const SearchAreaShape polygon = ShapeFromMarker(MarkerOf(MAP_MARKER_POLYGON, c.lngs, c.lats));
        EXPECT_FALSE(polygon.circle);
        EXPECT_EQ(polygon.points.size(), c.points);
        EXPECT_EQ(ShapeFromLists(c.lngs, c.lats).points.size(), c.points);
    }
    // A full list field (no terminator) is read to its end only.
    _tagGPSMapMarker full = MarkerOf(MAP_MARKER_POLYGON, "", "");
    // The fill overwrites the terminator as well, so a reader looking for a zero byte would run on
    // into the next field.
    std::memset(full.szJingDu, '1', sizeof(full.szJingDu));
    EXPECT_EQ(MarkerFieldText(full.szJingDu, sizeof(full.szJingDu)).size(), sizeof(full.szJingDu));
}

// The search's banded polygon test against the fence's test of every edge:
// stated answers for a concave shape, then the same answer as the fence on
// a grid through its corners and along its edges, in and around its box.
TEST(AreaPointTest, AnswersAsTheFenceDoes)
{
    // A U: its notch opens to the north between 113.93 and 113.97.
    const SearchAreaShape u = ShapeFromLists("113.90,114.00,114.00,113.97,113.97,113.93,113.93,113.90",
                                             "22.50,22.50,22.60,22.60,22.53,22.53,22.60,22.60");
    struct Stated {
        float lng, lat;
        bool inside;
    };
    const CAreaPointTest uTest(u);
    // The point 113.95, 22.57 lies in the notch: within the bounding box but outside the shape. At
    // latitude 22.51 the same longitude is below the notch's floor at 22.53, so it is inside.
    for (const Stated& c : {Stated{113.91f, 22.57f, true}, Stated{113.99f, 22.57f, true}, Stated{113.95f, 22.51f, true},
                            Stated{113.95f, 22.57f, false}, Stated{114.5f, 22.55f, false}, Stated{113.5f, 22.55f, false},
                            Stated{113.95f, 22.7f, false}, Stated{113.95f, 22.4f, false}, Stated{-113.95f, -22.55f, false}}) {
        SCOPED_TRACE(testing::Message() << c.lng << "," << c.lat);
        EXPECT_EQ(uTest.Contains(c.lng, c.lat), c.inside);
    }

    // The loop below refers to shapes 4 and 6 by number as the ones that contain nothing, so a
    // shape inserted before them must shift those numbers too.
    const std::vector<SearchAreaShape> shapes = {
        u,
        ShapeFromLists("113.9,114", "22.5,22.6"),                           // a rectangle from two corners
        ShapeFromLists("113.9,114.0,113.95,113.9", "22.5,22.5,22.6,22.5"),  // a repeated corner
        ShapeFromLists("-0.05,0.05,0.05,0.0,-0.05", "-0.05,-0.05,0.05,0.0,0.05"), // across both zero lines
        ShapeFromLists("113.9", "22.5"),                                    // one point: nothing inside
        ShapeFromMarker(MarkerOf(MAP_MARKER_CIRCLE, "113.95", "22.55", 3000)),
        SearchAreaShape{},
    };
    for (size_t s = 0; s < shapes.size(); ++s) {
        SCOPED_TRACE(testing::Message() << "shape " << s);
        const CSearchAreaFence fence(shapes[s]);
        const CAreaPointTest test(shapes[s]);
        // The grid has 41 by 41 points over 0.2 degrees, here from 113.85 to 114.05 and from 22.45
        // to 22.65, leaving a margin around the shapes.
        double west = 113.85, south = 22.45;
        // The shape across the zero lines needs its own grid from -0.1 to 0.1. The empty check
        // comes first because some shapes have no first point to look at.
        if (!shapes[s].points.empty() && shapes[s].points[0].lng < 1) {
            west = -0.1;
            south = -0.1;
        }
        int mismatches = 0, inside = 0;
        // Steps of 0.005 degrees: every corner and edge line above lies on the grid.
        for (int i = 0; i <= 40; ++i)
            for (int j = 0; j <= 40; ++j) {
                // Both tests receive the same rounded float values, so a difference comes from
                // their logic and not from the conversion.
                const float lng = static_cast<float>(west + i * 0.005);
                const float lat = static_cast<float>(south + j * 0.005);
                const bool expected = fence.Contains(lng, lat);
                inside += expected;
                // Differences are counted rather than reported one by one, since a shape has 1681
                // grid points.
                mismatches += test.Contains(lng, lat) != expected;
            }
        EXPECT_EQ(mismatches, 0);
        // Agreement alone would also hold if both tests said no everywhere. The other shapes must
        // therefore contain at least one grid point.
        if (s == 4 || s == 6)
            EXPECT_EQ(inside, 0);
        else
            EXPECT_GT(inside, 0) << "the grid meets the shape";
    }
}

// Four vehicles of the loopback fleet at stated positions.
class AreaSearchModelTest : public fleet_test::FleetTest {
protected:
    // Writes a last position into the model under the vehicle's device number. Coordinates are in
    // millionths of a degree, so 113900000 is 113.9. A status1 of 0 leaves out the valid mark.
    void Place(int index, int32_t lng, int32_t lat, uint32_t status1 = fleet_test::kValid)
    {
        _GPSVehicleState st = fleet_test::Running(DeviceOf(index), lng, lat, status1);
        ASSERT_EQ(COMMONMGRVEHI_UpdateVehiRunningByDevIDNO(&st, &st.Gps), 1);
    }
    // Indexes 0 to 3 are the vehicles with ids 1 to 4, which is how the expected lists below name
    // them.
    void PlaceAll()
    {
        Place(0, 113900000, 22500000);            // centre
        Place(1, 113950000, 22500000);            // 5 km east
        Place(2, 113900500, 22500500, 0);         // near the centre, position not valid
        Place(3, 113901000, 22501000);            // 150 m north-east
    }
    // Keeps the order of the rows, so comparing with a fixed list also checks the order of the
    // search result.
    static std::vector<int> Ids(const std::vector<RealTimeSearchRow>& rows)
    {
        std::vector<int> ids;
        for (const auto& row : rows)
            ids.push_back(row.vehicleId);
        return ids;
    }
};

// Vehicle 3 is less than 100 m from the centre yet appears in no result, because its position is
// not valid.
TEST_F(AreaSearchModelTest, RealTimeSearchFindsValidPositionsInside)
{
    PlaceAll();
    struct Case {
        const char* name;
        _tagGPSMapMarker marker;
        std::vector<int> ids;
    };
    // The 70000 m circle needs both halves of the radius: the low half alone is 4464 m and would
    // lose vehicle 2, about 5.1 km away. The rectangle ends at longitude 113.9005, just short of
    // vehicle 4 at 113.901.
    const std::vector<Case> cases = {
        {"circle of 1 km from the first numbers", MarkerOf(MAP_MARKER_CIRCLE, "113.9,120", "22.5,30", 1000), {1, 4}},
        {"circle of 100 m", MarkerOf(MAP_MARKER_CIRCLE, "113.9", "22.5", 100), {1}},
        {"radius above 16 bits", MarkerOf(MAP_MARKER_CIRCLE, "113.9", "22.5", 70000), {1, 2, 4}},
        {"rectangle", MarkerOf(MAP_MARKER_RECTANGLE, "113.8,113.9005", "22.4,22.6"), {1}},
        {"polygon", MarkerOf(MAP_MARKER_POLYGON, "113.8,114.0,114.0,113.8", "22.4,22.4,22.6,22.6"), {1, 2, 4}},
        {"one-point polygon", MarkerOf(MAP_MARKER_POLYGON, "113.9", "22.5"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Ids(SearchVehiclesInArea(ShapeFromMarker(c.marker))), c.ids);
    }
    const auto rows = SearchVehiclesInArea(ShapeFromMarker(cases[0].marker));
    ASSERT_EQ(rows.size(), 2u);
    // The first cell numbers the rows found, not the vehicles, so vehicle 4 is row 2.
    EXPECT_EQ(rows[1].cells[0], L"2");
    EXPECT_EQ(rows[1].cells[1], L"V10004"); // the loopback fleet names vehicles by number
    EXPECT_EQ(rows[1].cells[4], L"113.901000,22.501000");
    EXPECT_FALSE(rows[1].cells[3].empty());
}

// Negative coordinates check that the sign and all six decimals reach the row. The two list
// entries are opposite corners of a rectangle around both vehicles.
TEST_F(AreaSearchModelTest, RealTimeRowsShowTheVehiclesTimeAndPosition)
{
    Place(0, -70500000, -33450000);
    Place(1, -70499000, -33451000);
    const auto rows = SearchVehiclesInArea(ShapeFromLists("-70.6,-70.4", "-33.5,-33.4"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].cells[0], L"1");
    EXPECT_EQ(rows[1].cells[0], L"2");
    EXPECT_EQ(rows[0].cells[4], L"-70.500000,-33.450000");
    EXPECT_EQ(rows[1].cells[4], L"-70.499000,-33.451000");
    for (const RealTimeSearchRow& row : rows) {
        const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(row.vehicleId);
        ASSERT_NE(vehicle, 0);
        EXPECT_EQ(row.cells[1], COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_NAME));
        EXPECT_EQ(row.cells[3], COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_GPS_TIME));
        // Nineteen characters is the length of a full date and time such as 2024-05-05 08:00:00.
        EXPECT_EQ(row.cells[3].size(), 19u);
    }
}

// The server's thread moves a vehicle between two places while searches
// run: a vehicle is found where it was, never at one place's longitude with
// the other's latitude, and its row shows the position that was searched.
TEST_F(AreaSearchModelTest, SearchesWhileTheServerMovesAVehicleNeverMixTwoPositions)
{
    // The list and the receiver are declared before the thread and outlive it, because the thread
    // uses both until it is joined.
    CRealVehiData list;
    CVehicleRunning running{&list};
    const std::string device = DeviceOf(0);
    std::atomic<bool> stop{false};
    std::atomic<int> pushes{0};
    std::thread server([&] {
        // The round limit ends the thread even if the stop flag were never set. Even rounds place
        // the vehicle in the west and odd ones in the east.
        for (int n = 0; !stop.load() && n < 1000000; ++n) {
            const bool east = n % 2 != 0;
            const _GPSVehicleState record =
                fleet_test::Running(device, east ? 113950000 : 113900000, east ? 22550000 : 22500000);
            CVehicleRunning::OnRunningRaw(&record, &running);
            pushes.fetch_add(1);
        }
    });
    const SearchAreaShape west = ShapeFromMarker(MarkerOf(MAP_MARKER_CIRCLE, "113.9", "22.5", 100));
    // These circles sit at the eastern longitude with the western latitude and the reverse. The
    // vehicle is never sent to either place, so a hit means the search read halves of two updates.
    const std::vector<SearchAreaShape> mixes = {ShapeFromMarker(MarkerOf(MAP_MARKER_CIRCLE, "113.95", "22.5", 100)),
                                                ShapeFromMarker(MarkerOf(MAP_MARKER_CIRCLE, "113.9", "22.55", 100))};
    int foundWest = 0;
    int mixed = 0;
    std::wstring wrongCell;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Runs until both 3000 rounds and 3000 pushes are done, so that searches and updates really
    // overlap, but for no more than 20 seconds on a slow machine.
    for (int round = 0; (round < 3000 || pushes.load() < 3000) && std::chrono::steady_clock::now() < end; ++round) {
        for (const RealTimeSearchRow& row : SearchVehiclesInArea(west)) {
            ++foundWest;
            // Keeps the first wrong text only, which is enough for the message after the loop and
            // avoids a flood of failures.
            if (row.cells[4] != L"113.900000,22.500000" && wrongCell.empty())
                wrongCell = row.cells[4];
        }
        for (const SearchAreaShape& mix : mixes)
            mixed += static_cast<int>(SearchVehiclesInArea(mix).size());
    }
    // The thread has to be joined on every path: destroying a joinable std::thread ends the
    // process. For that reason nothing between its start and this point may return early, and the
    // checks come afterwards.
    stop = true;
    server.join();
    EXPECT_GT(foundWest, 0) << "the vehicle was found at its western place";
    EXPECT_EQ(mixed, 0) << "found at a mix of its two places";
    EXPECT_TRUE(wrongCell.empty()) << "a row found in the west shows " << std::string(wrongCell.begin(), wrongCell.end());
}

// RowForPassage takes the passage and the row number to show. It looks the vehicle up in the model
// for its name and returns no row for an id the model lacks.
TEST_F(AreaSearchModelTest, PassageRowsLeaveTheExitEmptyWithoutExit)
{
    _tagGPSTrackInFence passage{};
    passage.nVehiID = 2;
    passage.EntryTime = GpsTimePack(2024, 5, 5, 8, 0, 0);
    passage.nEntryLng = 113900000;
    passage.nEntryLat = 22500000;
    // The exit position is filled in while the exit time stays zero. The empty cells below
    // therefore show that the time decides whether there was an exit, not the coordinates.
    passage.nExitLng = 114000000;
    passage.nExitLat = 22600000;
    const auto open = RowForPassage(passage, 3);
    ASSERT_TRUE(open);
    EXPECT_EQ(open->vehicleId, 2);
    EXPECT_EQ(open->cells[0], L"3");
    EXPECT_EQ(open->cells[1], L"V10002(10002)");
    EXPECT_EQ(open->cells[4], L"113.900000,22.500000");
    EXPECT_TRUE(open->cells[5].empty());
    EXPECT_TRUE(open->cells[6].empty());

    passage.ExitTime = GpsTimePack(2024, 5, 5, 9, 30, 0);
    const auto closed = RowForPassage(passage, 4);
    ASSERT_TRUE(closed);
    EXPECT_NE(closed->cells[5].find(L"09:30:00"), std::wstring::npos) << std::string(closed->cells[5].begin(), closed->cells[5].end());
    EXPECT_EQ(closed->cells[6], L"114.000000,22.600000");

    // No vehicle has id 99, so there is no name to show and the result is empty.
    passage.nVehiID = 99;
    EXPECT_FALSE(RowForPassage(passage, 5));
}

TEST(AreaSearchHistory, InputChecksAndRequests)
{
    // SYSTEMTIME lists the day of the week before the day, so the 0 is the weekday and the 5 after
    // it is the day of the month.
    const SYSTEMTIME morning{2024, 5, 0, 5, 8, 0, 0, 0};
    const SYSTEMTIME evening{2024, 5, 0, 5, 20, 0, 0, 0};
    struct Case {
        size_t vehicles;
        SYSTEMTIME begin, end;
        int32_t text;
    };
    // The begin must lie strictly before the end: equal times are refused with the same text as
    // reversed ones. A return of 0 means the input is accepted.
    for (const Case& c : {Case{0, morning, evening, kSearchTextNoVehicle}, Case{2, morning, morning, 27029},
                          Case{2, evening, morning, 27029}, Case{2, morning, evening, 0}})
        EXPECT_EQ(CheckHistoryInput(c.vehicles, c.begin, c.end), c.text);

    // The request carries the coordinate lists as full text, unlike the shape, which uses the
    // first pair. A circle is kind 1 with its radius in extra, here 65537 to involve both halves.
    const InFenceRequest circle = RequestForMarker(MarkerOf(MAP_MARKER_CIRCLE, "113.9,1", "22.5,2", 0x10001));
    EXPECT_EQ(circle.kind, 1);
    EXPECT_EQ(circle.extra, 0x10001);
    EXPECT_EQ(circle.mapType, 3);
    EXPECT_EQ(circle.longitudes, "113.9,1");
    const InFenceRequest polygon = RequestForMarker(MarkerOf(MAP_MARKER_POLYGON, "1,2,3", "4,5,6"));
    EXPECT_EQ(polygon.kind, 0);
    const InFenceRequest region = RequestForRegion(5, "1,2,3", "4,5,6");
    EXPECT_EQ(region.mapType, 5);
    EXPECT_EQ(region.kind, 0);
    EXPECT_EQ(region.extra, 0);
}

// ------------------------------------------------------- multi-area chain
struct NoReads : IAreaVehicleReads {
    // Every id counts as known, so the chain tests need neither a loaded fleet nor a server.
    bool HasVehicle(int) override { return true; }
    std::wstring GetVehicleText(int id, int) override { return L"V" + std::to_wstring(id); }
    std::wstring GetCompanyName(int) override { return {}; }
};

class AreaSearchChainTest : public ::testing::Test {
protected:
    static constexpr SYSTEMTIME kMorning{2024, 5, 0, 5, 8, 0, 0, 0};
    static constexpr SYSTEMTIME kEvening{2024, 5, 0, 5, 18, 0, 0, 0};
    // Adds the same rectangle each time, because these tests depend on type, time and span and not
    // on the place. The span is in seconds and reaches to both sides of the time. Returns the
    // area's id.
    int Add(int type, SYSTEMTIME time = kMorning, int span = 600)
    {
        return m_areas.AddArea(MarkerOf(MAP_MARKER_RECTANGLE, "113.9,114", "22.5,22.6"), type, time, span);
    }
    // Runs the step: the vehicles found pass.
    CAreaSearchChain::StepResult Finish(const std::vector<int>& found, AreaSearchStep& next)
    {
        for (int id : found)
            m_chain.AddPassage(id);
        // FinishStep closes the current area and, if another follows, fills in the step to run.
        // Tests may pass the step they are on, which is then overwritten.
        return m_chain.FinishStep(next);
    }
    // Members are built in the order declared: the areas keep a pointer to the reads, and the
    // chain refers to the areas, so this order must stay.
    NoReads m_reads;
    CFenceSearchAreas m_areas{&m_reads};
    CAreaSearchChain m_chain{m_areas};
};

// A pass-through area has no time range of its own and takes it from the start and end areas, so
// at least one of those is needed. A refusal names its reason through the text id.
TEST_F(AreaSearchChainTest, RefusedWithoutAreasOrWithOnlyPassThroughAreas)
{
    AreaSearchStep step;
    int32_t text = 0;
    EXPECT_EQ(m_chain.Start({1, 2}, step, text), CAreaSearchChain::StartResult::Refused);
    EXPECT_EQ(text, kChainTextNoArea);
    Add(SEARCH_AREA_PASS);
    Add(SEARCH_AREA_PASS);
    EXPECT_EQ(m_chain.Start({1, 2}, step, text), CAreaSearchChain::StartResult::Refused);
    EXPECT_EQ(text, kChainTextNoStartOrEnd);
    EXPECT_FALSE(m_chain.IsActive());
    // The pass-through areas are still present here, yet the answer is NoVehicle, so an empty
    // vehicle list is noticed before the area types are judged.
    EXPECT_EQ(m_chain.Start({}, step, text), CAreaSearchChain::StartResult::NoVehicle);
}

TEST_F(AreaSearchChainTest, StartAreaOnlyCoversItsSpanOverAllVehicles)
{
    const int start = Add(SEARCH_AREA_START, kMorning, 600);
    AreaSearchStep step;
    int32_t text = 0;
    ASSERT_EQ(m_chain.Start({1, 2, 3}, step, text), CAreaSearchChain::StartResult::Started);
    EXPECT_EQ(step.areaId, start);
    EXPECT_EQ(step.vehicles, (std::vector<int32_t>{1, 2, 3}));
    // 08:00 less 600 seconds is 07:50, and plus 600 seconds is 08:10.
    EXPECT_EQ(step.begin.wHour, 7);
    EXPECT_EQ(step.begin.wMinute, 50);
    EXPECT_EQ(step.end.wHour, 8);
    EXPECT_EQ(step.end.wMinute, 10);
    EXPECT_EQ(step.request.kind, 0);
    EXPECT_EQ(step.request.longitudes, "113.9,114");
    AreaSearchStep next;
    // Vehicle 3 passes twice but is counted once, so the found set and the rows both hold two
    // vehicles.
    EXPECT_EQ(Finish({3, 1, 3}, next), CAreaSearchChain::StepResult::Done);
    EXPECT_EQ(m_areas.GetFoundSet(), (std::set<int>{1, 3}));
    EXPECT_EQ(m_areas.GetFoundRows().GetIdCount(), 2);
}

// The vehicles that passed one area become the list for the next: four, then three, then two. The
// result is what the last area yields.
TEST_F(AreaSearchChainTest, EachAreaSearchesWhatTheAreaBeforeYielded)
{
    Add(SEARCH_AREA_START, kMorning, 600);
    Add(SEARCH_AREA_END, kEvening, 300);
    const int pass = Add(SEARCH_AREA_PASS);
    AreaSearchStep step;
    int32_t text = 0;
    ASSERT_EQ(m_chain.Start({1, 2, 3, 4}, step, text), CAreaSearchChain::StartResult::Started);
    ASSERT_EQ(Finish({1, 2, 3}, step), CAreaSearchChain::StepResult::Next);
    EXPECT_EQ(step.areaId, CFenceSearchAreas::kEndAreaId);
    EXPECT_EQ(step.vehicles, (std::vector<int32_t>{1, 2, 3}));
    // The end area is at 18:00 with a span of 300 seconds, so its search begins at 17:55.
    EXPECT_EQ(step.begin.wHour, 17);
    EXPECT_EQ(step.begin.wMinute, 55);
    ASSERT_EQ(Finish({2, 3}, step), CAreaSearchChain::StepResult::Next);
    EXPECT_EQ(step.areaId, pass);
    EXPECT_EQ(step.vehicles, (std::vector<int32_t>{2, 3}));
    // A pass-through area covers the whole search.
    EXPECT_EQ(step.begin.wHour, 7);
    EXPECT_EQ(step.begin.wMinute, 50);
    // The range runs from the start area's earliest moment, 07:50, to the end area's latest, 18:00
    // plus 300 seconds.
    EXPECT_EQ(step.end.wHour, 18);
    EXPECT_EQ(step.end.wMinute, 5);
    // Vehicle 4 was not in this step's list but is found all the same: the chain records the
    // passages it is given without comparing them with the list it sent.
    ASSERT_EQ(Finish({3, 4}, step), CAreaSearchChain::StepResult::Done);
    EXPECT_EQ(m_areas.GetFoundSet(), (std::set<int>{3, 4}));
}

// When an area yields nothing, no later area can yield anything either, so the chain stops with
// Emptied and does not issue the end area's step.
TEST_F(AreaSearchChainTest, AnAreaWithoutVehiclesEndsTheChainEmpty)
{
    Add(SEARCH_AREA_START);
    Add(SEARCH_AREA_END, kEvening);
    AreaSearchStep step;
    int32_t text = 0;
    ASSERT_EQ(m_chain.Start({1, 2}, step, text), CAreaSearchChain::StartResult::Started);
    EXPECT_EQ(Finish({}, step), CAreaSearchChain::StepResult::Emptied);
    EXPECT_FALSE(m_chain.IsActive());
    EXPECT_TRUE(m_areas.GetFoundSet().empty());
    EXPECT_EQ(m_areas.GetFoundRows().GetIdCount(), 0);
    // A passage after the end (a late callback) changes nothing.
    m_chain.AddPassage(1);
    EXPECT_TRUE(m_areas.GetFoundSet().empty());
}

// ------------------------------------------------- session over loopback
class RecordingOwner : public wnd::IMessageTarget {
public:
    // Registering gives the id that a session uses as its owner, and the destructor withdraws it.
    // In the tests the owner is declared before the session, so it is destroyed after it.
    RecordingOwner() : id(wnd::RegisterTarget(this)) {}
    ~RecordingOwner() { wnd::UnregisterTarget(id); }
    LRESULT ReceiveMessage(uint32_t msg, WPARAM wParam, LPARAM lParam, wnd::MessagePayload& payload) override
    {
        // The passage travels as an owned copy in the payload. Take hands it over, and the null
        // check skips a message without one.
        if (msg == UM_TRACK_IN_FENCE_DATA) {
            if (auto passage = payload.Take<_tagGPSTrackInFence>())
                passages.push_back(*passage);
        } else if (msg == UM_TRACK_IN_FENCE_MSG) {
            // The first number is the kind of end and the second the error code, so a clean finish
            // is recorded as kTrackInFenceFinished with 0.
            ends.emplace_back(static_cast<int>(wParam), static_cast<int>(lParam));
        }
        return 0;
    }
    void ReceiveHeldTimer(uint32_t) override {}
    wnd::TargetId id;
    std::vector<_tagGPSTrackInFence> passages;
    std::vector<std::pair<int, int>> ends;
};

class InFenceSessionTest : public loopback_login::LoopbackLoginTest {
protected:
    InFenceSessionTest() : LoopbackLoginTest(4) {}
};

// Results arrive as messages, so nothing reaches the owner until DispatchUntil runs the queue. The
// test waits for the end message and then reads the passages collected before it.
TEST_F(InFenceSessionTest, PassagesArePostedAsOwnedCopiesThenTheEnd)
{
    RecordingOwner owner;
    CDevTrackInFenceSearch session;
    session.SetOwner(owner.id);
    // Vehicle 1's route starts at 113.9, 22.5 on each 80th minute: the
    // rectangle holds its first six steps.
    const SYSTEMTIME begin{2024, 5, 0, 5, 0, 0, 0, 0};
    // Two hours hold the starts at 00:00 and 01:20; the next round would begin at 02:40. Six
    // one-minute steps inside the rectangle put the first exit at 00:06.
    const SYSTEMTIME end{2024, 5, 0, 5, 2, 0, 0, 0};
    const int32_t vehicles[] = {1, 2};
    ASSERT_TRUE(session.Start(vehicles, 2, begin, end, 0, 0, "113.8995,113.9055", "22.4995,22.5005", 0));
    EXPECT_TRUE(session.IsRunning());
    // The refused call must also leave the running query alone, which the passages checked below
    // confirm.
    EXPECT_FALSE(session.Start(vehicles, 2, begin, end, 0, 0, "", "", 0)) << "one query at a time";
    ASSERT_TRUE(loopback_login::DispatchUntil([&] { return !owner.ends.empty(); }));
    EXPECT_EQ(owner.ends.front(), (std::pair<int, int>{kTrackInFenceFinished, 0}));
    ASSERT_EQ(owner.passages.size(), 2u);
    EXPECT_EQ(owner.passages[0].nVehiID, 1);
    EXPECT_EQ(owner.passages[0].EntryTime.uiValue, GpsTimePack(2024, 5, 5, 0, 0, 0));
    EXPECT_EQ(owner.passages[0].ExitTime.uiValue, GpsTimePack(2024, 5, 5, 0, 6, 0));
    EXPECT_EQ(owner.passages[1].EntryTime.uiValue, GpsTimePack(2024, 5, 5, 1, 20, 0));
    session.Stop();
    EXPECT_FALSE(session.IsRunning());

    // Again after the stop, a circle of the route's far corner.
    owner.ends.clear();
    // Both records are emptied before the next query, since an old end would make the wait return
    // at once.
    owner.passages.clear();
    const SYSTEMTIME hourLater{2024, 5, 0, 5, 1, 0, 0, 0};
    // Kind 1 is a circle, with its radius in the last argument. The far corner is reached at
    // minute 40, halfway through the 80-minute round, so one hour contains a single passage.
    ASSERT_TRUE(session.Start(vehicles, 1, begin, hourLater, 0, 1, "113.92", "22.52", 100));
    ASSERT_TRUE(loopback_login::DispatchUntil([&] { return !owner.ends.empty(); }));
    ASSERT_EQ(owner.passages.size(), 1u);
    EXPECT_EQ(owner.passages[0].EntryTime.uiValue, GpsTimePack(2024, 5, 5, 0, 40, 0));
}

// A failed Start must not leave the session marked as running, or the valid request after it would
// be refused as a second query. The same object is used again to show this.
TEST_F(InFenceSessionTest, ARefusedStartLeavesTheSessionIdle)
{
    RecordingOwner owner;
    CDevTrackInFenceSearch session;
    session.SetOwner(owner.id);
    const SYSTEMTIME begin{2024, 5, 0, 5, 0, 0, 0, 0};
    const SYSTEMTIME end{2024, 5, 0, 5, 2, 0, 0, 0};
    // More vehicles than one request may carry: the library refuses.
    const std::vector<int32_t> tooMany(70000, 1);
    EXPECT_FALSE(session.Start(tooMany.data(), static_cast<int>(tooMany.size()), begin, end, 0, 0, "1,2", "3,4", 0));
    EXPECT_FALSE(session.IsRunning());
    const int32_t one[] = {1};
    EXPECT_TRUE(session.Start(one, 1, begin, end, 0, 0, "113.8995,113.9055", "22.4995,22.5005", 0));
    ASSERT_TRUE(loopback_login::DispatchUntil([&] { return !owner.ends.empty(); }));
}

// The server is scripted to send an 8-byte passage followed by a complete one. The session must
// fill the missing fields with zero and still deliver the second record intact.
TEST_F(InFenceSessionTest, AShortPassageFrameReachesTheOwnerZeroPadded)
{
    // Vehicle id and entry time only, then a whole passage.
    _tagGPSTrackInFence whole{};
    whole.nVehiID = 2;
    whole.nEntryLng = 113900000;
    whole.nEntryLat = 22500000;
    std::vector<uint8_t> shortBody(8, 0);
    const int32_t id = 1;
    const uint32_t entry = GpsTimePack(2024, 5, 5, 0, 0, 0);
    // The record begins with the vehicle id and has the entry time at offset 4, so these eight
    // bytes are a true beginning of it.
    std::memcpy(shortBody.data(), &id, 4);
    std::memcpy(shortBody.data() + 4, &entry, 4);
    std::vector<uint8_t> wholeBody(sizeof(whole));
    std::memcpy(wholeBody.data(), &whole, sizeof(whole));
    sim::QueryScript script;
    script.records = {{6, shortBody}, {6, wholeBody}};
    // The script is queued for both passage commands, so the test does not depend on which one the
    // session sends.
    for (uint16_t command : {kQueryCmdTrackInFence, kQueryCmdTrackInFence808})
        sim.Queries().QueueScripts(command, {script});

    RecordingOwner owner;
    CDevTrackInFenceSearch session;
    session.SetOwner(owner.id);
    const SYSTEMTIME begin{2024, 5, 0, 5, 0, 0, 0, 0};
    const SYSTEMTIME end{2024, 5, 0, 5, 2, 0, 0, 0};
    const int32_t one[] = {1};
    // The area texts play no part in the result here, because the scripted records are the answer.
    ASSERT_TRUE(session.Start(one, 1, begin, end, 0, 0, "1,2", "3,4", 0));
    ASSERT_TRUE(loopback_login::DispatchUntil([&] { return !owner.ends.empty(); }));
    ASSERT_EQ(owner.passages.size(), 2u);
    EXPECT_EQ(owner.passages[0].nVehiID, 1);
    EXPECT_EQ(owner.passages[0].EntryTime.uiValue, entry);
    // A zero exit time stands for no exit, so a passage cut off before that field is treated as
    // still open.
    EXPECT_EQ(owner.passages[0].ExitTime.uiValue, 0u);
    EXPECT_EQ(owner.passages[0].nEntryLng, 0) << "nothing read past the frame";
    EXPECT_EQ(owner.passages[0].nExitLat, 0);
    EXPECT_FALSE(TrackInFenceHasExit(owner.passages[0]));
    // The whole record after the short one shows that the short length did not shift the reading
    // of what follows.
    EXPECT_EQ(owner.passages[1].nVehiID, 2);
    EXPECT_EQ(owner.passages[1].nEntryLng, 113900000);
}

} // namespace area_search_test
