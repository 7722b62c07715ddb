// Track answers from the fleet's routes.
#include "tools/platform-sim/track_routes.h"

#include "platform/win_time.h"
#include "tools/platform-sim/fleet.h"
#include "tools/platform-sim/sim_wire.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace sim {

namespace {

// A route step in millionths of a degree (about 260 m) and the side of the
// square in steps of the fleet's route (20 000 millionths).
constexpr int32_t kTrackStepMicroDeg = 2500;
// At 2500 millionths a step a side takes 20000 / 2500 = 8 moving steps and the whole square 32. A
// four-hour drive of 480 steps is exactly 15 laps, so each drive starts and ends at the route's
// own corner; changing the step, the side or the drive length moves the parking place.
constexpr int64_t kTrackSideMicroDeg = 20000;
// Metres added to the odometer per moving step. 270 m in 30 s is 32.4 km/h, which lies inside the
// speed range FillRouteGps reports.
constexpr uint32_t kTrackStepMetres = 270;
// 30-second steps; a vehicle drives from 07:00 to 11:00 and from 13:00 to
// 17:00 and stands the rest of the day.
constexpr int64_t kTrackStepSeconds = 30;
// These four are counted in 30-second steps, 120 to the hour: 2880 is a day, 480 is four hours,
// 840 is 07:00 and 1560 is 13:00. They have to be reworked together if kTrackStepSeconds changes.
constexpr int64_t kTrackDaySteps = 2880;
constexpr int64_t kTrackDriveSteps = 480;
constexpr int64_t kTrackMorningStep = 840;
constexpr int64_t kTrackAfternoonStep = 1560;
// Steps count from the start of 2024, when every odometer read 30 000 km.
constexpr int64_t kTrackEpoch = 1704067200;
constexpr int64_t kTrackBaseOdometer = 30000000;
constexpr uint32_t kTrackValidBit = 1u << 0;
constexpr uint32_t kTrackAccBit = 1u << 1;
constexpr uint32_t kTrackParkedBit = 1u << 13;
// Half a degree, 25 times the side of the square, so a drifted point cannot be taken for one on
// the route.
constexpr int32_t kTrackDriftMicroDeg = 500000;
constexpr size_t kTrackShortBytes = 100;
constexpr size_t kTrackOversizeBytes = 64;

// Reads the fields as UTC, whatever the time zone of the machine, so the same request gives the
// same track everywhere. Milliseconds are dropped. timegm normalises fields out of range, so an
// all-zero time becomes a moment long before 1601, which TrackPacked has to cope with.
int64_t TrackSeconds(const SYSTEMTIME& t)
{
    std::tm parts{};
    parts.tm_year = t.wYear - 1900;
    parts.tm_mon = t.wMonth - 1;
    parts.tm_mday = t.wDay;
    parts.tm_hour = t.wHour;
    parts.tm_min = t.wMinute;
    parts.tm_sec = t.wSecond;
    return static_cast<int64_t>(timegm(&parts));
}

// Seconds from 1601-01-01 to 1970-01-01, and file-time ticks per second.
constexpr int64_t kTrackFileTimeEpoch = 11644473600;
constexpr uint64_t kTrackTicksPerSecond = 10000000;

// By arithmetic: a long answer packs a time per point, and the C library's
// conversion costs more than making the rest of the point.
uint32_t TrackPacked(int64_t seconds)
{
    // Before 1601 the sum below would be negative and wrap when cast to unsigned, so such times
    // take the slower library conversion.
    if (seconds < -kTrackFileTimeEpoch) {
        const std::time_t at = static_cast<std::time_t>(seconds);
        std::tm parts{};
        gmtime_r(&at, &parts);
        return GpsTimePack(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min,
                           parts.tm_sec);
    }
    // For the start of 2024 the sum is 1704067200 + 11644473600 = 13348540800 seconds, which is
    // then scaled to 100-nanosecond ticks.
    SYSTEMTIME t{};
    platform::FileTimeToSystemTime(static_cast<uint64_t>(seconds + kTrackFileTimeEpoch) * kTrackTicksPerSecond, t);
    return GpsTimePack(t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
}

// Clears the field first, so no bytes of an earlier text remain, and copies at most 31 bytes, so
// the last byte stays zero and longer text is cut.
void CopyTrackField(char (&field)[32], const std::string& text)
{
    std::memset(field, 0, sizeof(field));
    std::memcpy(field, text.data(), std::min(text.size(), sizeof(field) - 1));
}

// The route at an absolute step: moving steps taken so far and whether the
// vehicle stands.
struct RouteStep {
    // Counted from kTrackEpoch and negative for steps before it; position, fuel and odometer all
    // derive from this one number.
    int64_t moved = 0;
    bool parked = false;
    // Stays 0 while the vehicle drives.
    int64_t parkedSteps = 0;
};

// Divisors fixed at compile time: a point divides several times.
template <int64_t B>
inline int64_t TrackFloorDiv(int64_t a)
{
    // Plain division rounds towards zero, which would make the steps just before the epoch share
    // day 0 with those after it. Here step -1 gives day -1, and TrackFloorMod gives 2879, the last
    // step of that day.
    static_assert(B > 0);
    return a / B - (a % B < 0 ? 1 : 0);
}

// The result is in 0 to B - 1 for negative input too, which the side selection and the unsigned
// casts in FillRouteGps rely on.
template <int64_t B>
inline int64_t TrackFloorMod(int64_t a)
{
    return a - TrackFloorDiv<B>(a) * B;
}

// Works out the state from the step number alone, with no running total, so a track can begin at
// any moment and two requests agree wherever they overlap.
RouteStep RouteAt(int64_t step)
{
    RouteStep r;
    const int64_t day = TrackFloorDiv<kTrackDaySteps>(step);
    const int64_t inDay = TrackFloorMod<kTrackDaySteps>(step);
    // Each clamp gives the steps driven in that period so far: 0 before it, 480 after it. At step
    // 900 of a day, 07:30, morning is 60 and afternoon 0, so moved is day * 960 + 60.
    const int64_t morning = std::clamp<int64_t>(inDay - kTrackMorningStep, 0, kTrackDriveSteps);
    const int64_t afternoon = std::clamp<int64_t>(inDay - kTrackAfternoonStep, 0, kTrackDriveSteps);
    r.moved = day * 2 * kTrackDriveSteps + morning + afternoon;
    // Both ends of a drive count as standing: at exactly 07:00 morning is still 0, and at exactly
    // 11:00 it has reached 480.
    const bool driving = (morning > 0 && morning < kTrackDriveSteps) || (afternoon > 0 && afternoon < kTrackDriveSteps);
    r.parked = !driving;
    // Before the morning drive the last one ended the day before at step 2040, hence the added
    // day: at 07:00 that is 840 + 2880 - 2040 = 1680 steps, or 14 hours. At 11:00 and at 17:00 the
    // count starts again from 0.
    if (r.parked) {
        // Steps since the last drive ended.
        if (inDay <= kTrackMorningStep)
            r.parkedSteps = inDay + kTrackDaySteps - (kTrackAfternoonStep + kTrackDriveSteps);
        else if (inDay <= kTrackAfternoonStep)
            r.parkedSteps = inDay - (kTrackMorningStep + kTrackDriveSteps);
        else
            r.parkedSteps = inDay - (kTrackAfternoonStep + kTrackDriveSteps);
    }
    return r;
}

// Builds a complete position from the time and the vehicle index. It overwrites the whole of gps,
// so changes a caller made to the previous point do not carry over.
void FillRouteGps(const FleetRoute& route, int64_t seconds, size_t vehicle, _tagGPSVehicleGps& gps)
{
    // Each vehicle runs 7 steps, 210 seconds, ahead of the one with the next lower index, so the
    // fleet does not move in unison. The drive hours shift with it: vehicle 1 sets off at
    // 06:56:30.
    const int64_t step =
        TrackFloorDiv<kTrackStepSeconds>(seconds - kTrackEpoch) + static_cast<int64_t>(vehicle) * 7;
    const RouteStep at = RouteAt(step);
    // Distance along the outline, from 0 to 79999. With 60 steps moved it is 150000 mod 80000 =
    // 70000, so side 3 and offset 10000: the vehicle is halfway down the left side, heading 180.
    const int64_t along = TrackFloorMod<4 * kTrackSideMicroDeg>(at.moved * kTrackStepMicroDeg);
    const int64_t side = along / kTrackSideMicroDeg;
    const int32_t offset = static_cast<int32_t>(along % kTrackSideMicroDeg);
    const int32_t span = static_cast<int32_t>(kTrackSideMicroDeg);
    int32_t lon = route.longitude;
    int32_t lat = route.latitude;
    uint32_t heading = 0;
    // The square runs east, north, west and south from its south-west corner, and each side begins
    // where the one before it ends, so the position never jumps at a corner.
    switch (side) {
    case 0: lon += offset; heading = 90; break;
    case 1: lon += span; lat += offset; heading = 0; break;
    case 2: lon += span - offset; lat += span; heading = 270; break;
    default: lat += span - offset; heading = 180; break;
    }
    gps = _tagGPSVehicleGps{};
    gps.GpsTime = TrackPacked(seconds);
    // Varies from 30.0 to 41.9 km/h with the step, so it is repeatable without a random source.
    const uint32_t speed = at.parked ? 0 : 300 + static_cast<uint32_t>(TrackFloorMod<120>(step * 37));  // 0.1 km/h
    // Fuel in hundredths of a litre: a tank of 600 l filled every 4000 steps.
    const uint32_t fuel = 60000 - static_cast<uint32_t>(TrackFloorMod<4000>(at.moved)) * 12;
    // Speed takes the low 14 bits and fuel the 18 above them. Speed is at most 419 and fuel lies
    // between 12012 and 60000, so neither spills over; a larger tank must stay below 262144
    // hundredths.
    gps.uiSpeedFuel = (speed & 0x3FFF) | (fuel << 14);
    // Far enough before the epoch, about 116 days, the sum turns negative; it is held at 0, since
    // the cast would turn it into a huge reading.
    gps.uiMileage = static_cast<uint32_t>(std::max<int64_t>(kTrackBaseOdometer + at.moved * kTrackStepMetres, 0));
    gps.uiDirection = heading;
    gps.uiStatus1 = kTrackValidBit | (at.parked ? kTrackParkedBit : kTrackAccBit);
    gps.nLongitude = lon;
    gps.nLatitude = lat;
    gps.sAltitude = 20;
    gps.usSatellite = 9;
    gps.nStateDuration = at.parked ? static_cast<int32_t>(at.parkedSteps * kTrackStepSeconds) : 0;
}

// The points of one device from begin, one per interval, made one at a
// time: an answer streams them without holding the whole track.
class TrackRouteWalk {
public:
    // Fixes the number of points before any is made, so that TrackAnswer can announce totals
    // without walking the track. Name and device id are written once, as they are the same for
    // every point.
    TrackRouteWalk(const Fleet& fleet, size_t vehicle, const std::string& name, const std::string& deviceId,
                   const SYSTEMTIME& begin, const SYSTEMTIME& end, const TrackAnswerOptions& options)
        : m_route(fleet.RouteOf(vehicle)), m_vehicle(vehicle), m_options(options),
          m_interval(std::max<uint32_t>(options.intervalSeconds, 1)), m_from(TrackSeconds(begin))
    {
        const int64_t to = TrackSeconds(end);
        uint64_t count = options.points;
        // Both ends are included: a range of 60 seconds at 30-second intervals gives 3 points. An
        // end before the begin gives none. The interval was raised to at least 1, so the division
        // cannot be by zero.
        if (count == 0)
            count = to >= m_from ? static_cast<uint64_t>(to - m_from) / m_interval + 1 : 0;
        // The cap applies to a fixed number of points as well as to a range.
        m_count = std::min<uint64_t>(count, options.maxPoints);
        CopyTrackField(m_record.szName, name);
        CopyTrackField(m_record.szDevIDNO, deviceId);
    }

    uint64_t Count() const { return m_count; }

    // The next point, or null past the last one. Valid until the next call.
    const _tagVehiTrackRecord* Next()
    {
        // Once past the end, every further call returns null again.
        if (m_next >= m_count)
            return nullptr;
        const uint64_t i = m_next++;
        FillRouteGps(m_route, m_from + static_cast<int64_t>(i) * m_interval, m_vehicle, m_record.Gps);
        // One point jumps and the next is back on the route, because each is filled anew. The
        // first point is exempt here and below, so a track starts on the route with a valid
        // position.
        if (m_options.driftEvery > 0 && i > 0 && i % m_options.driftEvery == 0)
            m_record.Gps.nLatitude += kTrackDriftMicroDeg;
        // With invalidEvery 15 and invalidRun 3, points 15, 16 and 17 lose the valid bit. A new
        // run starting before the last is over resets the count instead of adding to it.
        if (m_options.invalidEvery > 0 && i > 0 && i % m_options.invalidEvery == 0)
            m_invalidLeft = m_options.invalidRun;
        if (m_invalidLeft > 0) {
            m_record.Gps.uiStatus1 &= ~kTrackValidBit;
            --m_invalidLeft;
        }
        // Falling keeps the route's reading for the first point, then takes 100 m off the previous
        // reading each time and stops at 0, so the unsigned value cannot wrap.
        if (m_options.odometer == TrackOdometer::Zero)
            m_record.Gps.uiMileage = 0;
        else if (m_options.odometer == TrackOdometer::Falling)
            m_record.Gps.uiMileage = i == 0 ? m_record.Gps.uiMileage : (m_lastOdometer > 100 ? m_lastOdometer - 100 : 0);
        m_lastOdometer = m_record.Gps.uiMileage;
        return &m_record;
    }

private:
    FleetRoute m_route;
    size_t m_vehicle;
    TrackAnswerOptions m_options;
    uint32_t m_interval;
    int64_t m_from;
    uint64_t m_count = 0;
    uint64_t m_next = 0;
    uint32_t m_invalidLeft = 0;
    uint32_t m_lastOdometer = 0;
    // The one buffer that Next refills and hands out; a caller that keeps a point has to copy it.
    _tagVehiTrackRecord m_record{};
};

struct TrackVehicle {
    size_t route = 0;                   // the route of the vehicle's id
    std::string name;
    std::vector<std::string> devices;   // its main device first
};

// The vehicle as the fleet stands now (renamed, added or deleted since the
// start).
bool FindTrackVehicle(const Fleet& fleet, uint16_t command, const std::string& key, TrackVehicle& out)
{
    std::vector<FleetVehicle> vehicles;
    std::vector<FleetDevice> devices;
    fleet.Changes().Current(fleet, vehicles, devices);
    for (const FleetVehicle& v : vehicles) {
        // A version-2 login asks by the vehicle number, the vehicle's id text
        // in its vehicle list; a device number is taken from either.
        const bool v2 = command == kQueryCmdTrack808;
        bool found = v2 && v.number == key;
        for (int d = 0; d < v.deviceCount && !found; ++d)
            found = devices[v.firstDevice + static_cast<size_t>(d)].deviceId == key;
        if (!found)
            continue;
        // Route indexes start at 0 and vehicle ids at 1; an id below 1 falls back to route 0.
        out.route = static_cast<size_t>(std::max(v.id - 1, 0));
        out.name = v2 ? v.number : v.name;
        out.devices.clear();
        for (int d = 0; d < v.deviceCount; ++d)
            out.devices.push_back(devices[v.firstDevice + static_cast<size_t>(d)].deviceId);
        return true;
    }
    return false;
}

template <typename T>
std::vector<uint8_t> TrackBytes(const T& record)
{
    std::vector<uint8_t> out;
    PutRecord(out, &record, sizeof(record));
    return out;
}

} // namespace

// A payload shorter than the query record is rejected with out unchanged; extra bytes after it are
// ignored.
bool ReadTrackRequest(uint16_t command, const std::vector<uint8_t>& payload, TrackRequest& out)
{
    _tagVehiTrackQuery body{};
    if (payload.size() < sizeof(body))
        return false;
    std::memcpy(&body, payload.data(), sizeof(body));
    out.command = command;
    out.key = FieldText(body.szDevIDNO, sizeof(body.szDevIDNO));
    out.begin = body.stBegin;
    out.end = body.stEnd;
    out.value1 = body.nValue1;
    out.value2 = body.nValue2;
    out.value3 = body.nValue3;
    return true;
}

// Log entries of another channel, type or command are passed over, and so are track requests too
// short to read.
std::vector<TrackRequest> TrackRequests(const std::vector<RequestRecord>& log)
{
    std::vector<TrackRequest> out;
    for (const RequestRecord& r : log) {
        TrackRequest request;
        if (r.channel == RequestRecord::Tcp && r.type == kNetTypeQuery &&
            (r.command == kQueryCmdTrack || r.command == kQueryCmdTrack808) &&
            ReadTrackRequest(r.command, r.payload, request))
            out.push_back(request);
    }
    return out;
}

std::vector<_tagVehiTrackRecord> TrackRoutePoints(const Fleet& fleet, size_t vehicle, const std::string& name,
                                                  const std::string& deviceId, const SYSTEMTIME& begin,
                                                  const SYSTEMTIME& end, const TrackAnswerOptions& options)
{
    TrackRouteWalk walk(fleet, vehicle, name, deviceId, begin, end, options);
    std::vector<_tagVehiTrackRecord> out;
    // The number of points is known beforehand, so the vector is allocated once.
    out.reserve(static_cast<size_t>(walk.Count()));
    while (const _tagVehiTrackRecord* record = walk.Next())
        out.push_back(*record);
    return out;
}

// Settles the counts now and leaves the positions to a function in the script. The announced
// numbers and the streamed records come from the same walk parameters, so a change to one side has
// to be made to the other.
QueryScript TrackAnswer(const Fleet& fleet, uint16_t command, const std::vector<uint8_t>& payload,
                        const TrackAnswerOptions& options)
{
    QueryScript script;
    script.recordGap = options.recordGap;
    if (options.refuse != 0) {
        script.result = options.refuse;
        return script;
    }
    TrackRequest request;
    TrackVehicle vehicle;
    // A request that is too short or names no known vehicle is answered with a count of zero, not
    // with a refusal.
    if (!ReadTrackRequest(command, payload, request) || !FindTrackVehicle(fleet, command, request.key, vehicle)) {
        script.records.push_back({kQueryKindTrackCount, TrackBytes(_tagVehiTrackCount{})});
        return script;
    }
    // The main device reports every point; a further device every fifth.
    const TrackRouteWalk counter(fleet, vehicle.route, vehicle.name, vehicle.devices.front(), request.begin,
                                 request.end, options);
    const uint64_t mainPoints = counter.Count();
    std::vector<uint64_t> perDevice(vehicle.devices.size(), mainPoints);
    // Rounded up to match the i % 5 == 0 test in the stream, which starts at point 0: of 11
    // points, a further device sends 0, 5 and 10, and (11 + 4) / 5 is 3.
    for (size_t d = 1; d < perDevice.size(); ++d)
        perDevice[d] = (mainPoints + 4) / 5;
    const bool v2 = command == kQueryCmdTrack808;
    uint64_t total = 0;
    for (const uint64_t points : perDevice)
        total += points;

    if (v2 || options.devCountAlways) {
        std::vector<uint8_t> body;
        // The announced number leads the record and the entries follow it; devCountShortBy raises
        // the number without adding entries.
        const int32_t announced = static_cast<int32_t>(vehicle.devices.size() + options.devCountShortBy);
        PutRecord(body, &announced, sizeof(announced));
        for (size_t d = 0; d < vehicle.devices.size(); ++d) {
            _tagVehiTrackDevCount entry{};
            CopyTrackField(entry.szDevIDNO, vehicle.devices[d]);
            entry.nFlag = options.devFlagsZero || perDevice[d] == 0 ? 0 : 1;
            entry.nCount = static_cast<int32_t>(perDevice[d]);
            PutRecord(body, &entry, sizeof(entry));
        }
        script.records.push_back({kQueryKindTrackDevCount, body});
    }
    _tagVehiTrackCount count{};
    // Covers the devices of the vehicle, but not the unannounced one. With 11 main points and one
    // further device it is 14.
    count.nTotal = static_cast<int32_t>(total);
    script.records.push_back({kQueryKindTrackCount, TrackBytes(count)});

    // The positions stream as they are made, in time order: each main-device
    // point, then the points of the other devices at that point (every
    // device walks the same route, so a point differs in its device id
    // only), then the unannounced one.
    const std::string unannounced = v2 && !options.unannounced.empty() ? options.unannounced.front() : std::string();
    // The function outlives this call, so it holds copies of the vehicle, request and options. The
    // fleet is held by reference and must outlive the script.
    script.produce = [&fleet, vehicle, request, options, unannounced](const QueryRecordEmit& emit) {
        TrackRouteWalk walk(fleet, vehicle.route, vehicle.name, vehicle.devices.front(), request.begin, request.end,
                            options);
        QueryRecord out{kQueryKindTrack, {}};
        out.body.reserve(sizeof(_tagVehiTrackRecord) + kTrackOversizeBytes);
        // Counts every record sent, whichever device it is for. The short and oversized options go
        // by this number, not by the point index.
        uint32_t sent = 0;
        const auto push = [&](const _tagVehiTrackRecord& r, const std::string* device) {
            ++sent;
            const auto* raw = reinterpret_cast<const uint8_t*>(&r);
            out.body.assign(raw, raw + sizeof(r));
            if (device) {
                _tagVehiTrackRecord* copy = reinterpret_cast<_tagVehiTrackRecord*>(out.body.data());
                std::memset(copy->szDevIDNO, 0, sizeof(copy->szDevIDNO));
                std::memcpy(copy->szDevIDNO, device->data(), std::min(device->size(), sizeof(copy->szDevIDNO) - 1));
            }
            // Cutting wins when both options fall on the same record: with 4 and 3, record 12 is
            // cut and not lengthened.
            if (options.shortEvery > 0 && sent % options.shortEvery == 0)
                out.body.resize(kTrackShortBytes);
            else if (options.oversizedEvery > 0 && sent % options.oversizedEvery == 0)
                out.body.insert(out.body.end(), kTrackOversizeBytes, 0xEE);
            return emit(out);
        };
        for (uint64_t i = 0; const _tagVehiTrackRecord* point = walk.Next(); ++i) {
            // Tested once per main-device point, so the records belonging to one point stay
            // together. The sign is checked first, because -1 cast to unsigned would be a huge
            // limit.
            if (options.closeAfter >= 0 && sent >= static_cast<uint32_t>(options.closeAfter))
                return;
            // A false result from emit ends the stream at once, here and for the other devices.
            if (!push(*point, nullptr))
                return;
            if (i % 5 == 0)
                for (size_t d = 1; d < vehicle.devices.size(); ++d)
                    if (!push(*point, &vehicle.devices[d]))
                        return;
            if (!unannounced.empty() && !push(*point, &unannounced))
                return;
        }
    };
    // Set whenever a close is asked for, so a track with fewer positions than the limit also
    // finishes without an end frame.
    if (options.closeAfter >= 0) {
        script.sendEnd = false;
        script.closeAfter = true;
    }
    return script;
}

// Each script name changes its own setting, so repeated options add up. On a false result options
// is unchanged.
bool ParseTrackOption(const std::string& arg, const char* value, TrackAnswerOptions& options)
{
    if (value == nullptr)
        return false;
    const std::string name = value;
    if (arg == "--track-interval") {
        char* end = nullptr;
        const long seconds = std::strtol(value, &end, 10);
        // The whole value has to be a number from 1 to 86400: "30s" fails on the rest of the text,
        // and a number too large for long is returned as the type's limit and fails the range.
        if (*value == '\0' || *end != '\0' || seconds < 1 || seconds > 86400)
            return false;
        options.intervalSeconds = static_cast<uint32_t>(seconds);
        return true;
    }
    if (arg != "--track-script")
        return false;
    if (name == "long")
        options.points = 100000;
    else if (name == "slow")
        options.recordGap = std::chrono::milliseconds(200);
    else if (name == "refuse")
        options.refuse = 1;
    else if (name == "cut")
        options.closeAfter = 50;
    else if (name == "drift")
        options.driftEvery = 10;
    else if (name == "invalid")
        options.invalidEvery = 15;
    else if (name == "zero-odometer")
        options.odometer = TrackOdometer::Zero;
    else if (name == "falling-odometer")
        options.odometer = TrackOdometer::Falling;
    else if (name == "unannounced")
        options.unannounced = {"UNKNOWN-1"};
    else if (name == "short")
        options.shortEvery = 4;
    else if (name == "oversized")
        options.oversizedEvery = 3;
    else
        return false;
    return true;
}

void UseTrackAnswers(QueryServer& queries, const Fleet& fleet, const TrackAnswerOptions& options)
{
    // One provider serves both commands and tells them apart by the command in the head. It copies
    // the options, so later changes to them have no effect, but refers to the fleet, which must
    // outlive the query server's use of it.
    const auto provider = [&fleet, options](const _tagNetHead& head, const std::vector<uint8_t>& payload) {
        return TrackAnswer(fleet, head.usCommand, payload, options);
    };
    queries.SetProvider(kQueryCmdTrack, provider);
    queries.SetProvider(kQueryCmdTrack808, provider);
}

} // namespace sim
