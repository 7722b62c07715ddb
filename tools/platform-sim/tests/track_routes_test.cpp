// Track answers from the fleet's routes: the points of the asked range in
// time order with the route's odometer, speed, heading and bits, the
// per-device counts of a version-2 answer, and the scripts' changes.
#include "tools/platform-sim/fleet.h"
#include "tools/platform-sim/track_routes.h"

#include "base/query_records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Calls sim::TrackAnswer directly, without sockets, and inspects the script it returns.
// TrackRequestBody packs the key and the time range, Positions and CountOf pull the track points
// and the announced total out of the script, and the tests check that the two agree with the range
// asked for. TrackAt puts every time on 15 December 2026. The later tests vary TrackAnswerOptions
// to bend the answer, and the last one fills those options from command-line words.
SYSTEMTIME TrackAt(int hour, int minute, int second = 0)
{
    return SYSTEMTIME{2026, 12, 0, 15, uint16_t(hour), uint16_t(minute), uint16_t(second), 0};
}

// The key is a device id for kQueryCmdTrack, such as "10001", and a vehicle number for
// kQueryCmdTrack808, such as "V10002". The body starts zeroed, so a key shorter than its field
// ends in a zero.
std::vector<uint8_t> TrackRequestBody(const std::string& key, const SYSTEMTIME& begin, const SYSTEMTIME& end)
{
    _tagVehiTrackQuery body{};
    std::memcpy(body.szDevIDNO, key.data(), key.size());
    body.stBegin = begin;
    body.stEnd = end;
    body.nValue1 = 1;
    std::vector<uint8_t> out(sizeof(body));
    std::memcpy(out.data(), &body, sizeof(body));
    return out;
}

// Walks the full sequence from ScriptRecords and keeps only track points. Bodies shorter than a
// record are left out, and of longer ones only the leading record is taken.
std::vector<_tagVehiTrackRecord> Positions(const sim::QueryScript& script)
{
    std::vector<_tagVehiTrackRecord> out;
    for (const sim::QueryRecord& r : sim::ScriptRecords(script))
        if (r.kind == kQueryKindTrack && r.body.size() >= sizeof(_tagVehiTrackRecord)) {
            _tagVehiTrackRecord record;
            std::memcpy(&record, r.body.data(), sizeof(record));
            out.push_back(record);
        }
    return out;
}

// Returns -1 when the script has no count record, which keeps that case apart from an announced
// count of 0.
int32_t CountOf(const sim::QueryScript& script)
{
    for (const sim::QueryRecord& r : script.records)
        if (r.kind == kQueryKindTrackCount) {
            int32_t n = 0;
            std::memcpy(&n, r.body.data(), sizeof(n));
            return n;
        }
    return -1;
}

TEST(TrackRoutes, APointPerIntervalAlongTheRouteWithOdometerAndParking)
{
    sim::Fleet fleet(2);
    // 08:00:00 to 08:09:30 while driving: 20 points, 30 s apart.
    const sim::QueryScript drive =
        sim::TrackAnswer(fleet, kQueryCmdTrack, TrackRequestBody("10001", TrackAt(8, 0), TrackAt(8, 9, 30)), {});
    ASSERT_EQ(drive.records.front().kind, kQueryKindTrackCount) << "no per-device counts for command 1";
    // Both ends of the range count: 570 s hold 19 intervals of 30 s, and so 20 points.
    EXPECT_EQ(CountOf(drive), 20);
    const std::vector<_tagVehiTrackRecord> points = Positions(drive);
    ASSERT_EQ(points.size(), 20u);
    EXPECT_STREQ(points[0].szName, "Vehicle 1");
    EXPECT_STREQ(points[0].szDevIDNO, "10001");
    EXPECT_EQ(points[0].Gps.GpsTime, GpsTimePack(2026, 12, 15, 8, 0, 0));
    EXPECT_EQ(points[19].Gps.GpsTime, GpsTimePack(2026, 12, 15, 8, 9, 30));
    for (size_t i = 1; i < points.size(); ++i) {
        const _tagGPSVehicleGps& g = points[i].Gps;
        // 270 for each 30 s, or 9 a second, without a jump between points.
        EXPECT_EQ(g.uiMileage - points[i - 1].Gps.uiMileage, 270u) << i;
        EXPECT_EQ(g.uiStatus1 & 1u, 1u) << "valid";
        EXPECT_EQ(g.uiStatus1 & (1u << 13), 0u) << "not parked";
        // The field holds two values: the low 14 bits are the speed and the bits above them the
        // fuel.
        EXPECT_GE(g.uiSpeedFuel & 0x3FFF, 300u);
        EXPECT_GT(g.uiSpeedFuel >> 14, 0u) << "fuel";
        const int32_t dLon = g.nLongitude - points[i - 1].Gps.nLongitude;
        const int32_t dLat = g.nLatitude - points[i - 1].Gps.nLatitude;
        // The route runs along one axis at a time. Adding both distances gives the same 2500 even
        // where an interval spans a corner and is split between the axes.
        EXPECT_EQ(std::abs(dLon) + std::abs(dLat), 2500) << i;
    }

    // 03:00 stands: speed 0, the parked bit and the seconds since 17:00.
    const sim::QueryScript night =
        sim::TrackAnswer(fleet, kQueryCmdTrack, TrackRequestBody("10001", TrackAt(3, 0), TrackAt(3, 1)), {});
    const std::vector<_tagVehiTrackRecord> stand = Positions(night);
    // One minute gives points at 0, 30 and 60 s.
    ASSERT_EQ(stand.size(), 3u);
    EXPECT_EQ(stand[0].Gps.uiSpeedFuel & 0x3FFF, 0u);
    EXPECT_NE(stand[0].Gps.uiStatus1 & (1u << 13), 0u);
    EXPECT_EQ(stand[1].Gps.nLongitude, stand[0].Gps.nLongitude);
    EXPECT_EQ(stand[1].Gps.uiMileage, stand[0].Gps.uiMileage);
    // While the vehicle stands, position and odometer stay fixed and only this duration grows.
    // Counted from 17:00 the day before, it is 10 hours at 03:00.
    EXPECT_GT(stand[1].Gps.nStateDuration, stand[0].Gps.nStateDuration);

    // An unknown key: a count of 0 and nothing else.
    const sim::QueryScript none =
        sim::TrackAnswer(fleet, kQueryCmdTrack, TrackRequestBody("99999", TrackAt(8, 0), TrackAt(9, 0)), {});
    // The count record is still sent for an unknown key; without it CountOf would give -1.
    EXPECT_EQ(CountOf(none), 0);
    EXPECT_TRUE(Positions(none).empty());
}

TEST(TrackRoutes, VersionTwoAsksByVehicleNumberAndCountsPerDeviceFirst)
{
    sim::Fleet fleet(2, 2);
    const sim::QueryScript script =
        sim::TrackAnswer(fleet, kQueryCmdTrack808, TrackRequestBody("V10002", TrackAt(8, 0), TrackAt(8, 4, 30)), {});
    ASSERT_GE(script.records.size(), 2u);
    ASSERT_EQ(script.records[0].kind, kQueryKindTrackDevCount);
    const std::vector<uint8_t>& body = script.records[0].body;
    // A 4-byte number of entries, then 48 bytes for each of the vehicle's two devices; the second
    // entry therefore starts at 52.
    ASSERT_EQ(body.size(), 4u + 2 * 48);
    int32_t n = 0;
    std::memcpy(&n, body.data(), 4);
    EXPECT_EQ(n, 2);
    _tagVehiTrackDevCount first, second;
    std::memcpy(&first, body.data() + 4, 48);
    std::memcpy(&second, body.data() + 52, 48);
    EXPECT_STREQ(first.szDevIDNO, "10002");
    EXPECT_EQ(first.nFlag, 1);
    // 270 s at 30 s intervals, both ends included. The second device adds 2 points, which makes
    // the total of 12 checked below.
    EXPECT_EQ(first.nCount, 10);
    EXPECT_STREQ(second.szDevIDNO, "10002-2");
    EXPECT_EQ(second.nCount, 2);
    EXPECT_EQ(CountOf(script), 12);
    const std::vector<_tagVehiTrackRecord> points = Positions(script);
    ASSERT_EQ(points.size(), 12u);
    // Packed times cannot be compared directly because the seconds are in the highest bits:
    // 08:00:30 packs to a larger number than 08:01:00. This unpacks hour, minute and second into
    // seconds since midnight, 28830 and 28860 for those two.
    const auto daySeconds = [](uint32_t t) { return ((t >> 15) & 0x1F) * 3600 + ((t >> 20) & 0x3F) * 60 + (t >> 26); };
    for (size_t i = 1; i < points.size(); ++i)
        EXPECT_GE(daySeconds(points[i].Gps.GpsTime), daySeconds(points[i - 1].Gps.GpsTime)) << "in time order";

    // A vehicle added while the server runs has its history too.
    const std::string added = fleet.Changes().AddVehicle(fleet, "New vehicle", fleet.Groups().back().id, 4);
    const sim::QueryScript late = sim::TrackAnswer(
        fleet, kQueryCmdTrack808, TrackRequestBody("V" + added, TrackAt(8, 0), TrackAt(8, 4, 30)), {});
    const std::vector<_tagVehiTrackRecord> latePoints = Positions(late);
    ASSERT_EQ(latePoints.size(), 10u);
    EXPECT_EQ(std::string(latePoints[0].szDevIDNO), added);
    // The name in a version-2 answer is the vehicle number, not the "New vehicle" given to
    // AddVehicle; the command 1 answer above carried the display name.
    EXPECT_EQ(std::string(latePoints[0].szName), "V" + added);

    // The display name is not the key of a version-2 query.
    const sim::QueryScript byName = sim::TrackAnswer(
        fleet, kQueryCmdTrack808, TrackRequestBody("Vehicle 2", TrackAt(8, 0), TrackAt(8, 4, 30)), {});
    EXPECT_EQ(CountOf(byName), 0);
    EXPECT_TRUE(Positions(byName).empty());
}

TEST(TrackRoutes, ScriptsShapeTheAnswer)
{
    sim::Fleet fleet(1);
    // One hour at 30 s intervals, 121 points unless an option changes that.
    const std::vector<uint8_t> request = TrackRequestBody("10001", TrackAt(8, 0), TrackAt(9, 0));
    const auto answer = [&](const sim::TrackAnswerOptions& options, uint16_t command = kQueryCmdTrack) {
        return sim::TrackAnswer(fleet, command, request, options);
    };

    sim::TrackAnswerOptions refuse;
    refuse.refuse = 7;
    EXPECT_EQ(answer(refuse).result, 7);
    EXPECT_TRUE(answer(refuse).records.empty());

    sim::TrackAnswerOptions many;
    // Replaces the number of points that the range would give.
    many.points = 100000;
    EXPECT_EQ(Positions(answer(many)).size(), 100000u);

    sim::TrackAnswerOptions close;
    close.closeAfter = 4;
    const sim::QueryScript closed = answer(close);
    EXPECT_EQ(Positions(closed).size(), 4u);
    // The script breaks off after the fourth point: it asks for the link to be closed and sends no
    // end record.
    EXPECT_TRUE(closed.closeAfter);
    EXPECT_FALSE(closed.sendEnd);

    sim::TrackAnswerOptions drift;
    drift.driftEvery = 5;
    drift.invalidEvery = 7;
    drift.invalidRun = 2;
    const std::vector<_tagVehiTrackRecord> odd = Positions(answer(drift));
    // Point 5 is the first to be moved. An ordinary interval changes the position by 2500, so a
    // jump above 400000 can only be the drift.
    EXPECT_GT(odd[5].Gps.nLatitude - odd[4].Gps.nLatitude, 400000);
    // The invalid run starts at index 7 and lasts two points, so 7 and 8 lose the valid bit while
    // 6 and 9 keep it.
    EXPECT_EQ(odd[6].Gps.uiStatus1 & 1u, 1u);
    EXPECT_EQ(odd[7].Gps.uiStatus1 & 1u, 0u);
    EXPECT_EQ(odd[8].Gps.uiStatus1 & 1u, 0u);
    EXPECT_EQ(odd[9].Gps.uiStatus1 & 1u, 1u);

    sim::TrackAnswerOptions zero;
    zero.odometer = sim::TrackOdometer::Zero;
    for (const _tagVehiTrackRecord& r : Positions(answer(zero)))
        EXPECT_EQ(r.Gps.uiMileage, 0u);
    sim::TrackAnswerOptions falling;
    falling.odometer = sim::TrackOdometer::Falling;
    const std::vector<_tagVehiTrackRecord> back = Positions(answer(falling));
    EXPECT_LT(back[1].Gps.uiMileage, back[0].Gps.uiMileage);

    sim::TrackAnswerOptions foreign;
    // A device id the fleet does not have; its points are mixed into the answer and cover the
    // whole hour, hence 121.
    foreign.unannounced = {"77777"};
    foreign.devFlagsZero = true;
    const sim::QueryScript mixed = answer(foreign, kQueryCmdTrack808);
    int foreignPoints = 0;
    for (const _tagVehiTrackRecord& r : Positions(mixed))
        foreignPoints += std::string(r.szDevIDNO) == "77777" ? 1 : 0;
    EXPECT_EQ(foreignPoints, 121);
    _tagVehiTrackDevCount entry;
    // Skips the 4-byte number of entries to reach the first one, whose flag was 1 without
    // devFlagsZero.
    std::memcpy(&entry, mixed.records[0].body.data() + 4, sizeof(entry));
    EXPECT_EQ(entry.nFlag, 0);

    sim::TrackAnswerOptions sizes;
    sizes.shortEvery = 2;
    sizes.oversizedEvery = 3;
    std::vector<size_t> lengths;
    for (const sim::QueryRecord& r : sim::ScriptRecords(answer(sizes)))
        if (r.kind == kQueryKindTrack && lengths.size() < 6)
            lengths.push_back(r.body.size());
    // Counting from 1, every second record is cut to 100 bytes and every third grows to 208. The
    // sixth is due for both, and the short form wins.
    EXPECT_EQ(lengths, (std::vector<size_t>{144, 100, 208, 100, 144, 100}));
}

TEST(TrackRoutes, CommandLineScripts)
{
    // One object collects the results of the calls, so several scripts can be combined: each sets
    // its own fields and leaves the earlier ones in place.
    sim::TrackAnswerOptions options;
    EXPECT_TRUE(sim::ParseTrackOption("--track-script", "long", options));
    EXPECT_TRUE(sim::ParseTrackOption("--track-script", "slow", options));
    EXPECT_TRUE(sim::ParseTrackOption("--track-script", "falling-odometer", options));
    EXPECT_TRUE(sim::ParseTrackOption("--track-interval", "10", options));
    EXPECT_EQ(options.points, 100000u);
    EXPECT_GT(options.recordGap.count(), 0);
    EXPECT_EQ(options.odometer, sim::TrackOdometer::Falling);
    EXPECT_EQ(options.intervalSeconds, 10u);
    EXPECT_FALSE(sim::ParseTrackOption("--track-script", "sideways", options));
    EXPECT_FALSE(sim::ParseTrackOption("--track-interval", "0", options));
    // The whole value has to be a number, so trailing text is refused as well.
    EXPECT_FALSE(sim::ParseTrackOption("--track-interval", "5x", options));
    EXPECT_FALSE(sim::ParseTrackOption("--track-script", nullptr, options));
    // An option of another kind also gives false, so the result alone does not tell it from a bad
    // value.
    EXPECT_FALSE(sim::ParseTrackOption("--port", "1", options));
}

} // namespace
