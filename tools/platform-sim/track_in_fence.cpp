// Passages through an area computed from the fleet's routes.
#include "tools/platform-sim/track_in_fence.h"

#include "base/query_records.h"
#include "tools/platform-sim/fleet.h"
#include "tools/platform-sim/sim_wire.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sstream>

namespace sim {

namespace {

constexpr int kPassageSideSteps = 20;          // as the fleet's route: steps per side
// One lap of the square takes 80 steps, after which the positions repeat.
constexpr int kPassageRouteSteps = 4 * kPassageSideSteps;
// Caps the walk at 2881 steps per vehicle, both ends counted, however long the requested range is.
constexpr int64_t kPassageMaxSteps = 2 * 24 * 60;
constexpr double kPassageMetresPerDegree = 111320.0;
constexpr double kPassagePi = 3.14159265358979323846;

struct PassagePoint {
    double lng = 0;
    double lat = 0;
};

// Splits at commas. A piece that is no number becomes 0 and keeps its place, so "1.5,,2" gives
// 1.5, 0, 2 and the two coordinate lists stay paired. An empty list gives no numbers.
std::vector<double> PassageNumbers(const std::string& list)
{
    std::vector<double> out;
    std::stringstream in(list);
    std::string piece;
    while (std::getline(in, piece, ','))
        out.push_back(std::strtod(piece.c_str(), nullptr));
    return out;
}

// A circle for kind 1, otherwise a polygon. Too few coordinates leave it with neither centre nor
// corners, and such an area contains nothing.
class PassageArea {
public:
    PassageArea(int kind, const std::string& lngs, const std::string& lats, int radius)
    {
        const std::vector<double> x = PassageNumbers(lngs), y = PassageNumbers(lats);
        // Surplus numbers in the longer list are ignored.
        const size_t n = std::min(x.size(), y.size());
        if (kind == 1) {
            if (n >= 1) {
                m_circle = true;
                m_centre = {x[0], y[0]};
                m_radius = radius;
            }
            return;
        }
        // Two points are opposite corners of a rectangle: (1, 2) and (3, 5) become (1, 2), (3, 2),
        // (3, 5), (1, 5). One point alone makes no area.
        if (n == 2)
            m_points = {{x[0], y[0]}, {x[1], y[0]}, {x[1], y[1]}, {x[0], y[1]}};
        else if (n >= 3)
            for (size_t i = 0; i < n; ++i)
                m_points.push_back({x[i], y[i]});
    }

    bool Contains(const PassagePoint& p) const
    {
        if (m_circle) {
            // A degree of longitude shrinks with the cosine of the latitude: 0.01 degrees are
            // about 1113 m at the equator and 557 m at 60 degrees. The flat formula suits areas
            // small enough for one cosine to serve.
            const double dx = (p.lng - m_centre.lng) * kPassageMetresPerDegree * std::cos(m_centre.lat * kPassagePi / 180.0);
            const double dy = (p.lat - m_centre.lat) * kPassageMetresPerDegree;
            return std::sqrt(dx * dx + dy * dy) < m_radius;
        }
        // Counts the edges crossed by a ray towards greater longitude; an odd number means inside.
        // For (1, 1) in the square from (0, 0) to (2, 2) the edge at 2 is crossed and the one at 0
        // is not. With no corners the loop does not run.
        bool inside = false;
        for (size_t i = 0, j = m_points.size() - 1; i < m_points.size(); j = i++) {
            const PassagePoint& a = m_points[i];
            const PassagePoint& b = m_points[j];
            // The edge must have its ends on different sides of the point's latitude. That rules
            // out level edges, so the division below never has a zero divisor.
            if ((a.lat > p.lat) != (b.lat > p.lat) &&
                p.lng < (b.lng - a.lng) * (p.lat - a.lat) / (b.lat - a.lat) + a.lng)
                inside = !inside;
        }
        return inside;
    }

private:
    bool m_circle = false;
    PassagePoint m_centre;
    double m_radius = 0;
    std::vector<PassagePoint> m_points;
};

// Calendar time read as UTC on both ways, so steps and times agree.
int64_t PassageSeconds(const SYSTEMTIME& t)
{
    tm c{};
    c.tm_year = t.wYear - 1900;
    c.tm_mon = t.wMonth - 1;
    c.tm_mday = t.wDay;
    c.tm_hour = t.wHour;
    c.tm_min = t.wMinute;
    c.tm_sec = t.wSecond;
    return static_cast<int64_t>(timegm(&c));
}

uint32_t PassagePacked(int64_t seconds)
{
    const time_t t = static_cast<time_t>(seconds);
    tm c{};
    gmtime_r(&t, &c);
    return GpsTimePack(c.tm_year + 1900, c.tm_mon + 1, c.tm_mday, c.tm_hour, c.tm_min, c.tm_sec);
}

} // namespace

void RoutePointAt(const Fleet& fleet, size_t vehicle, int64_t step, int32_t& longitude, int32_t& latitude)
{
    const FleetRoute route = fleet.RouteOf(vehicle);
    // The second addition and remainder bring negative steps into 0 to 79 as well: -1 becomes 79.
    const int position = static_cast<int>(((step % kPassageRouteSteps) + kPassageRouteSteps) % kPassageRouteSteps);
    const int32_t unit = route.span / kPassageSideSteps;
    const int32_t along = (position % kPassageSideSteps) * unit;
    // Runs east, north, west and south from the south-west corner. With a span of 2000 a unit is
    // 100, so step 25 is on the second side, 500 up from its start: longitude + 2000, latitude +
    // 500.
    switch (position / kPassageSideSteps) {
    case 0: longitude = route.longitude + along; latitude = route.latitude; break;
    case 1: longitude = route.longitude + route.span; latitude = route.latitude + along; break;
    case 2: longitude = route.longitude + route.span - along; latitude = route.latitude + route.span; break;
    default: longitude = route.longitude; latitude = route.latitude + route.span - along; break;
    }
}

// Walks each requested vehicle along its route and notes where it enters and leaves the area.
// Passages come out in the order of the requested ids and by time within one id. A payload shorter
// than the fixed query, or a range that does not run forwards, gives none.
std::vector<_tagGPSTrackInFence> TrackInFencePassages(const Fleet& fleet, const std::vector<uint8_t>& payload)
{
    std::vector<_tagGPSTrackInFence> out;
    _tagVehiTrackInFenceQuery body{};
    if (payload.size() < sizeof(body))
        return out;
    // Copied out because the payload bytes need not be aligned for the struct; the ids behind it
    // are read the same way.
    std::memcpy(&body, payload.data(), sizeof(body));
    const PassageArea area(body.nArea2, FieldText(body.szText1, sizeof(body.szText1)),
                    FieldText(body.szText2, sizeof(body.szText2)), body.nArea3);
    const int64_t begin = PassageSeconds(body.stBegin);
    const int64_t end = PassageSeconds(body.stEnd);
    if (end <= begin)
        return out;
    // The start is rounded up and the end down to whole steps, so no passage is timed outside the
    // range. If no step falls between them, the walk below does nothing.
    const int64_t firstStep = (begin + kPassageStepSeconds - 1) / kPassageStepSeconds;
    const int64_t lastStep = std::min(end / kPassageStepSeconds, firstStep + kPassageMaxSteps);
    const size_t available = (payload.size() - sizeof(body)) / sizeof(int32_t);
    // The ids that really follow the query limit the count, whatever nCount claims; a negative
    // nCount counts as 0.
    const size_t count = std::min(available, static_cast<size_t>(std::max(body.nCount, 0)));
    for (size_t n = 0; n < count; ++n) {
        int32_t vehicleId = 0;
        std::memcpy(&vehicleId, payload.data() + sizeof(body) + n * sizeof(int32_t), sizeof(vehicleId));
        // Ids start at 1 and the fleet's index at 0. Unknown ids are skipped without ending the
        // query.
        if (vehicleId < 1 || static_cast<size_t>(vehicleId) > fleet.Vehicles().size())
            continue;
        const size_t vehicle = static_cast<size_t>(vehicleId - 1);
        // The route repeats: whether each of its steps lies inside, once.
        std::vector<PassagePoint> points(kPassageRouteSteps);
        std::vector<bool> inside(kPassageRouteSteps);
        for (int p = 0; p < kPassageRouteSteps; ++p) {
            int32_t lng = 0, lat = 0;
            RoutePointAt(fleet, vehicle, p, lng, lat);
            points[p] = {lng / 1e6, lat / 1e6};
            inside[p] = area.Contains(points[p]);
        }
        _tagGPSTrackInFence passage{};
        // Starting as outside makes a vehicle that is already in the area enter at the first step.
        bool in = false;
        for (int64_t step = firstStep; step <= lastStep; ++step) {
            // The vehicle's index shifts it along the route, so vehicles stand at different points
            // of their laps at the same time.
            const int p = static_cast<int>(((step + static_cast<int64_t>(vehicle)) % kPassageRouteSteps));
            // Nothing to note unless the side changes. Inside on steps 5 to 8 gives an entry at 5
            // and an exit at 9, so the exit position is the first one outside the area.
            if (inside[p] == in)
                continue;
            int32_t lng = 0, lat = 0;
            RoutePointAt(fleet, vehicle, p, lng, lat);
            if (!in) {
                // Cleared so that the exit of the passage before does not show up in one that
                // stays open.
                passage = _tagGPSTrackInFence{};
                passage.nVehiID = vehicleId;
                passage.EntryTime = PassagePacked(step * kPassageStepSeconds);
                passage.nEntryLng = lng;
                passage.nEntryLat = lat;
            } else {
                passage.ExitTime = PassagePacked(step * kPassageStepSeconds);
                passage.nExitLng = lng;
                passage.nExitLat = lat;
                out.push_back(passage);
            }
            in = !in;
        }
        if (in)
            out.push_back(passage); // still inside when the range ended: no exit
    }
    return out;
}

// Turns each passage into one record of the reply, in the order found. No passages give a script
// without records.
QueryScript TrackInFenceScript(const Fleet& fleet, const std::vector<uint8_t>& payload)
{
    QueryScript script;
    for (const _tagGPSTrackInFence& passage : TrackInFencePassages(fleet, payload)) {
        std::vector<uint8_t> body;
        PutRecord(body, &passage, sizeof(passage));
        script.records.push_back({kQueryKindTrackInFence, std::move(body)});
    }
    return script;
}

} // namespace sim
