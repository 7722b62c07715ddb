// The resource search's rules without a window: who is inside the circle,
// how texts read as numbers, the row and field texts, the text command's
// centre and targets, and where the lists and list buttons go.
#include "tarvenor/fleet/res_search/res_search_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace res_search_rules_test {

using namespace ressearch;

// Positions are in millionths of a degree: 113900000 is 113.9. The defaults make a vehicle that
// passes every condition but the distance, so a test needs to switch off only the one it is about.
VehicleCandidate Vehicle(int id, int32_t lng, int32_t lat, bool mobile = true, bool online = true, bool running = true)
{
    VehicleCandidate v;
    v.vehicleId = id;
    v.name = L"V" + std::to_wstring(id);
    v.mobileStyle = mobile;
    v.online = online;
    v.hasRunning = running;
    v.longitude = lng;
    v.latitude = lat;
    return v;
}

// Unlike a vehicle, a marker carries its position as text, which may be a comma-separated list.
MarkerCandidate Marker(int id, const char* lngs, const char* lats, int stock)
{
    return MarkerCandidate{id, L"M" + std::to_wstring(id), lngs, lats, stock};
}

// Keeps the order of the result, so comparing the ids checks the order as well.
std::vector<int> VehicleIds(const SearchResult& r)
{
    std::vector<int> ids;
    for (const VehicleRow& row : r.vehicles)
        ids.push_back(row.vehicleId);
    return ids;
}

std::vector<int> MarkerIds(const SearchResult& r)
{
    std::vector<int> ids;
    for (const MarkerRow& row : r.markers)
        ids.push_back(row.markerId);
    return ids;
}

TEST(ResSearchRules, OnlyOnlineMobileVehiclesWithAPositionInsideTheCircleAreListed)
{
    // Vehicles 6 and 7 bracket the 1000 m radius: 0.0089 degrees of latitude is about 990 m,
    // 0.0091 about 1012 m. Vehicles 3 to 5 lie only some 150 m from the centre, so each is left
    // out for its one flag and not for its distance. Vehicle 6 stands before 1 so that sorting by
    // id or by distance would show.
    const std::vector<VehicleCandidate> vehicles = {
        Vehicle(6, 113900000, 22508900),                 // 990 m north: inside 1000 m
        Vehicle(1, 113900000, 22500000),                 // the centre
        Vehicle(2, 113950000, 22500000),                 // 5 km east
        Vehicle(3, 113901000, 22501000, true, false),    // inside, offline
        Vehicle(4, 113901000, 22501000, false),          // inside, not of mobile style
        Vehicle(5, 113901000, 22501000, true, true, false), // inside, no running record
        Vehicle(7, 113900000, 22509100),                 // 1012 m north
    };
    // The centre is given longitude first, in degrees, and the radius in metres.
    const SearchResult r = SearchAround(113.9, 22.5, 1000, vehicles, {});
    EXPECT_EQ(VehicleIds(r), (std::vector<int>{6, 1})) << "in the order given";
    ASSERT_EQ(r.vehicles.size(), 2u);
    EXPECT_EQ(r.vehicles[0].name, L"V6");
    EXPECT_DOUBLE_EQ(r.vehicles[0].longitude, 113.9);
    EXPECT_DOUBLE_EQ(r.vehicles[0].latitude, 22.5089);

    // A radius of zero or less finds nothing, not even vehicle 1, which is exactly on the centre.
    // An empty radius text reads as 0 and so ends the same way.
    for (double radius : {0.0, -5.0, NumberOfText(std::wstring())})
        EXPECT_TRUE(SearchAround(113.9, 22.5, radius, vehicles, {}).vehicles.empty()) << radius;
}

TEST(ResSearchRules, MarkersReadTheirFirstNumbersAndSumTheirStock)
{
    const std::vector<MarkerCandidate> markers = {
        Marker(10, "113.9005,120.5", "22.5,30", 4),   // the first number of each list counts
        Marker(11, "113.96", "22.5", 9),              // 6 km away
        Marker(12, "yard", "north", 3),               // not numbers: at 0, 0
        Marker(13, "113.899", "22.4995", 65535),
    };
    const SearchResult r = SearchAround(113.9, 22.5, 500, {}, markers);
    EXPECT_EQ(MarkerIds(r), (std::vector<int>{10, 13}));
    // 4 + 65535 = 65539 no longer fits 16 bits, where it would wrap to 3; the total must be wider
    // than that.
    EXPECT_EQ(r.stockTotal, 65539);
    ASSERT_EQ(r.markers.size(), 2u);
    EXPECT_EQ(r.markers[0].stock, 4);
    EXPECT_DOUBLE_EQ(r.markers[0].longitude, 113.9005);

    // Marker 12 isn't dropped for its unreadable position. It counts as lying at 0, 0, so a search
    // there finds it and adds its stock.
    const SearchResult origin = SearchAround(0, 0, 10, {}, markers);
    EXPECT_EQ(MarkerIds(origin), (std::vector<int>{12}));
    EXPECT_EQ(origin.stockTotal, 3);
}

TEST(ResSearchRules, TextsReadAsNumbersFromTheirStart)
{
    struct Case {
        const wchar_t* text;
        double value;
    };
    // Leading blanks are skipped and reading stops at the first character that can't belong to the
    // number, so " 12.5m" gives 12.5. Text without a number at its start gives 0.
    for (const Case& c : {Case{L"1000", 1000}, Case{L"", 0}, Case{L"abc", 0}, Case{L" 12.5m", 12.5},
                          Case{L"113.9,22", 113.9}, Case{L"-0.5", -0.5}})
        EXPECT_DOUBLE_EQ(NumberOfText(std::wstring(c.text)), c.value) << c.text;
    // The overload for narrow text, the kind that marker positions come in.
    EXPECT_DOUBLE_EQ(NumberOfText(std::string("22.5,30")), 22.5);
}

TEST(ResSearchRules, RowTextsAndTheTextCommandsCentreAndTargets)
{
    EXPECT_EQ(FormatDegrees(113.9), L"113.900000");
    // Six decimals, rounded: the seventh decimal, 4, disappears.
    EXPECT_EQ(FormatDegrees(-22.5000004), L"-22.500000");
    EXPECT_EQ(FormatCount(0), L"0");
    EXPECT_EQ(FormatCount(65539), L"65539");

    // The extra decimals are cut, not rounded: 114123456.9 becomes 114123456. The cut goes towards
    // zero, so -22500000.9 becomes -22500000 and not -22500001.
    const mapcontainer::TargetPosition p = DispatchPosition(L"114.1234569", L"-22.5000009");
    EXPECT_EQ(p.longitude, 114123456);
    EXPECT_EQ(p.latitude, -22500000);
    const mapcontainer::TargetPosition none = DispatchPosition(L"", L"x");
    EXPECT_EQ(none.longitude, 0);
    EXPECT_EQ(none.latitude, 0);

    // The second name is longer than the target's name field, to show that it is shortened to 31
    // characters and the vehicle still gets its target.
    const std::vector<VehicleRow> rows = {{3, L"Truck 3", 0, 0}, {9, std::wstring(40, L'n'), 0, 0}};
    const std::vector<mapcontainer::SendCmdTarget> targets = DispatchTargets(rows);
    ASSERT_EQ(targets.size(), 2u);
    EXPECT_EQ(targets[0].vehicleId, 3);
    EXPECT_EQ(std::u16string(targets[0].name), u"Truck 3");
    EXPECT_EQ(targets[1].vehicleId, 9);
    EXPECT_EQ(std::u16string(targets[1].name), std::u16string(31, u'n')) << "cut to the field";
}

TEST(ResSearchRules, ListsFillTheAreaBelow250AndTheirButtonsSitJustAbove)
{
    // For a 400 by 600 area the lists are 400 - 1 = 399 wide and 600 - 250 = 350 high. The buttons
    // start at 250 - 26 = 224, and the second one at 21 + 90 = 111, right where the first ends.
    const ListsLayout layout = LayoutLists(400, 600, 90, 26);
    EXPECT_EQ(layout.lists, (Box{0, 250, 399, 350}));
    EXPECT_EQ(layout.vehicleButton, (Box{21, 224, 90, 26}));
    EXPECT_EQ(layout.markerButton, (Box{111, 224, 90, 26}));
    // Here the same sums would give a width of -1 and a height of -150; both are held at 0, while
    // the top stays at 250.
    const ListsLayout tiny = LayoutLists(0, 100, 90, 26);
    EXPECT_EQ(tiny.lists, (Box{0, 250, 0, 0})) << "never a negative size";
}

} // namespace res_search_rules_test
