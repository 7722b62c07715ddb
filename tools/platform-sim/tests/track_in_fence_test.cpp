// Passages through an area from the fleet's routes: vehicle 1 starts its
// square (origin 113.9, 22.5; sides of 0.02 degrees in 20 steps) at every
// multiple of 80 minutes since midnight, one step a minute.
#include "tools/platform-sim/fleet.h"
#include "tools/platform-sim/track_in_fence.h"

#include "base/query_records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Builds passage requests as raw bytes, gives them straight to sim::TrackInFencePassages and
// compares the entries and exits that come back. A request is a fixed body followed by the vehicle
// ids as 32-bit integers; the area travels as two comma-separated texts whose numbers pair up by
// position, and they must fit their fields because Request does not check. At puts every time on
// one day, which lets the expected times be counted from midnight along the route.
std::vector<uint8_t> Request(std::vector<int32_t> vehicles, const SYSTEMTIME& begin, const SYSTEMTIME& end, int kind,
                             const std::string& lngs, const std::string& lats, int radius)
{
    _tagVehiTrackInFenceQuery body{};
    body.nCount = static_cast<int32_t>(vehicles.size());
    body.stBegin = begin;
    body.stEnd = end;
    body.nArea2 = kind;
    body.nArea3 = radius;
    std::memcpy(body.szText1, lngs.data(), lngs.size());
    std::memcpy(body.szText2, lats.data(), lats.size());
    std::vector<uint8_t> out(sizeof(body) + vehicles.size() * sizeof(int32_t));
    std::memcpy(out.data(), &body, sizeof(body));
    std::memcpy(out.data() + sizeof(body), vehicles.data(), vehicles.size() * sizeof(int32_t));
    return out;
}

// The third field of SYSTEMTIME is the weekday, so this is 5 May 2024, the day used in the
// GpsTimePack calls below.
SYSTEMTIME At(int hour, int minute, int second = 0) { return SYSTEMTIME{2024, 5, 0, 5, uint16_t(hour), uint16_t(minute), uint16_t(second), 0}; }

struct Expected {
    uint32_t entry;
    // Positions are in millionths of a degree: 113.9 is 113900000.
    int32_t entryLng;
    uint32_t exit; // 0: no exit
    int32_t exitLng;
};

struct Case {
    const char* name;
    std::vector<int32_t> vehicles;
    SYSTEMTIME begin, end;
    int kind;
    std::string lngs, lats;
    int radius;
    std::vector<Expected> passages;
};

TEST(TrackInFencePassages, FollowTheRoutesThroughTheArea)
{
    sim::Fleet fleet(3);
    // The edges lie half a step of 0.001 degrees off the route's points, so no point falls on an
    // edge. Points 113.900 to 113.905 are inside, and the exit is the first point outside, 113.906
    // at minute 6.
    const std::string rectLng = "113.8995,113.9055", rectLat = "22.4995,22.5005"; // the first 6 steps east
    // The circle sits on the corner opposite the start, reached after 40 steps at 0:40.
    // Neighbouring points are a little over 100 m away, so only the corner itself is inside and
    // the exit follows at 0:41, one step west.
    const std::vector<Case> cases = {
        {"two rounds through a rectangle", {1}, At(0, 0), At(2, 0), 0, rectLng, rectLat, 0,
         {{GpsTimePack(2024, 5, 5, 0, 0, 0), 113900000, GpsTimePack(2024, 5, 5, 0, 6, 0), 113906000},
          {GpsTimePack(2024, 5, 5, 1, 20, 0), 113900000, GpsTimePack(2024, 5, 5, 1, 26, 0), 113906000}}},
        {"range ending inside: no exit", {1}, At(0, 0), At(0, 3), 0, rectLng, rectLat, 0,
         {{GpsTimePack(2024, 5, 5, 0, 0, 0), 113900000, 0, 0}}},
        {"circle from the first numbers only", {1}, At(0, 0), At(1, 0), 1, "113.92,113.0", "22.52,0", 100,
         {{GpsTimePack(2024, 5, 5, 0, 40, 0), 113920000, GpsTimePack(2024, 5, 5, 0, 41, 0), 113919000}}},
        {"one-point polygon", {1}, At(0, 0), At(2, 0), 0, "113.9", "22.5", 0, {}},
        {"begin equal to end", {1}, At(0, 0), At(0, 0), 0, rectLng, rectLat, 0, {}},
        {"vehicle not in the fleet", {0, 4}, At(0, 0), At(2, 0), 0, rectLng, rectLat, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto got = sim::TrackInFencePassages(
            fleet, Request(c.vehicles, c.begin, c.end, c.kind, c.lngs, c.lats, c.radius));
        // Must be fatal, because the loop below indexes both lists with the same i.
        ASSERT_EQ(got.size(), c.passages.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].nVehiID, 1);
            EXPECT_EQ(got[i].EntryTime.uiValue, c.passages[i].entry);
            EXPECT_EQ(got[i].nEntryLng, c.passages[i].entryLng);
            EXPECT_EQ(got[i].ExitTime.uiValue, c.passages[i].exit);
            EXPECT_EQ(got[i].nExitLng, c.passages[i].exitLng);
            EXPECT_EQ(TrackInFenceHasExit(got[i]), c.passages[i].exit != 0);
        }
    }
}

TEST(TrackInFencePassages, ShortRequestAndCountBeyondTheIdsGiveWhatArrived)
{
    sim::Fleet fleet(3);
    std::vector<uint8_t> request = Request({1}, At(0, 0), At(0, 3), 0, "113.8995,113.9055", "22.4995,22.5005", 0);
    EXPECT_TRUE(sim::TrackInFencePassages(fleet, std::vector<uint8_t>(request.begin(), request.begin() + 100)).empty());
    int32_t count = 50; // more ids announced than sent
    // Relies on the count being the first field of the body.
    std::memcpy(request.data(), &count, sizeof(count));
    // The one id present is still answered; its passage has begun by 0:03.
    EXPECT_EQ(sim::TrackInFencePassages(fleet, request).size(), 1u);
}

} // namespace
