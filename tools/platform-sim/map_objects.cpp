// The platform's map objects: demo areas, marker and line changes, the map-table reply.
#include "tools/platform-sim/map_objects.h"

#include "base/download_records.h"
#include "tools/platform-sim/command_peer.h"
#include "tools/platform-sim/download_server.h"
#include "tools/platform-sim/fleet.h"
#include "tools/platform-sim/sim_wire.h"

#include <cstdio>
#include <cstring>

namespace sim {

// Requests and replies are copied to and from these records with memcpy, so their sizes must equal
// the wire sizes; a changed field or packing then stops the build instead of shifting every later
// record.
static_assert(sizeof(_tagGPSMapMarker) == kDownMapTabSize);
static_assert(sizeof(_tagGPSMapLine) == kDownMapLineSize);

// One stored object. A non-null line is what places it among the lines in MapTablesReply and what
// LineLists reads; head is kept for both sorts, so Markers can list them alike.
struct MapObjects::Object {
    _tagGPSMapMarker head{};
    std::unique_ptr<_tagGPSMapLine> line; // kind 4 only
};

namespace {

// Turns millionths of a degree into text with six decimals, which keeps every digit of the
// integer: 22500001 becomes "22.500001". The longest result, "-2147.483648", fits the buffer.
std::string Degrees(int32_t micro)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", micro / 1e6);
    return text;
}

// Joins the values with commas and no trailing comma, so {1000000, 2500000} gives
// "1.000000,2.500000". An empty vector gives an empty string.
std::string DegreeList(const std::vector<int32_t>& values)
{
    std::string out;
    for (int32_t v : values)
        out += (out.empty() ? "" : ",") + Degrees(v);
    return out;
}

// Fills the fields the built-in objects have in common and leaves the rest zero. Callers add the
// coordinates afterwards, and the radius for a circle.
_tagGPSMapMarker Head(int32_t id, int32_t kind, const std::string& name, const char* colour, int32_t share)
{
    _tagGPSMapMarker m{};
    m.nID = id;
    m.nType = kind;
    m.nMarkerType = 2;
    m.nShare = share;
    CopyText(m.szName, name);
    CopyText(m.szColor, colour);
    CopyText(m.szRemark, "demo");
    return m;
}

// The two lists are parallel: the nth longitude and the nth latitude make one point, so both must
// have the same length and order.
void SetLists(_tagGPSMapMarker& m, const std::vector<int32_t>& lngs, const std::vector<int32_t>& lats)
{
    CopyText(m.szJingDu, DegreeList(lngs));
    CopyText(m.szWeiDu, DegreeList(lats));
}

// Margin of the demo areas around a route's square.
constexpr int32_t kMargin = 2000;
// Split below into two 16-bit halves: 1200 gives low 1200 and high 0. The high half is non-zero
// only from 65536 upwards.
constexpr uint32_t kCircleMetres = 1200;

} // namespace

// Builds the starting store: first a point for each fleet marker under its own id, then the five
// fixed areas. It takes no lock, since no other thread can hold the object yet. A fleet marker
// with an id from 101 to 105 would be replaced by the area of that id.
MapObjects::MapObjects(const Fleet& fleet)
{
    for (const FleetMarker& p : fleet.Markers()) {
        auto o = std::make_unique<Object>();
        o->head = Head(p.id, MAP_MARKER_POINT, p.name, "FF0000", 0);
        CopyText(o->head.szJingDu, Degrees(p.longitude));
        CopyText(o->head.szWeiDu, Degrees(p.latitude));
        m_objects[p.id] = std::move(o);
    }
    // Stores a marker without a line record, so it must not be used for the line object, which is
    // assembled by hand below.
    auto add = [this](_tagGPSMapMarker head) {
        auto o = std::make_unique<Object>();
        o->head = head;
        m_objects[head.nID] = std::move(o);
    };

    FleetRoute r = fleet.RouteOf(0);
    _tagGPSMapMarker m = Head(kDemoRectangleId, MAP_MARKER_RECTANGLE, "Depot Square", "00A0FF", 0);
    // A rectangle is given by two opposite corners, lowest values first. With longitude 1000000
    // and span 10000 the longitudes are 998000 and 1012000.
    SetLists(m, {r.longitude - kMargin, r.longitude + r.span + kMargin},
             {r.latitude - kMargin, r.latitude + r.span + kMargin});
    add(m);

    r = fleet.RouteOf(1);
    m = Head(kDemoPolygonId, MAP_MARKER_POLYGON, "East Loop", "00C000", 0);
    // Five vertices in order around the route. The second lies halfway along the south side and
    // 6000 below the route's latitude, against 2000 for its neighbours, so the outline is no plain
    // rectangle.
    SetLists(m,
             {r.longitude - kMargin, r.longitude + r.span / 2, r.longitude + r.span + kMargin,
              r.longitude + r.span + kMargin, r.longitude - kMargin},
             {r.latitude - kMargin, r.latitude - 3 * kMargin, r.latitude - kMargin, r.latitude + r.span + kMargin,
              r.latitude + r.span + kMargin});
    add(m);

    r = fleet.RouteOf(2);
    m = Head(kDemoCircleId, MAP_MARKER_CIRCLE, "Ring Yard", "FF0000", 0);
    // A circle has a single point, its centre, here the middle of the route's square; its size is
    // in the radius fields.
    SetLists(m, {r.longitude + r.span / 2}, {r.latitude + r.span / 2});
    m.usRadiusLow = static_cast<uint16_t>(kCircleMetres & 0xFFFF);
    m.usRadiusHigh = static_cast<uint16_t>(kCircleMetres >> 16);
    add(m);

    // The line runs along the south and east sides of its route.
    r = fleet.RouteOf(3);
    auto line = std::make_unique<Object>();
    line->head = Head(kDemoLineId, MAP_MARKER_LINE, "Coast Road", "FF8000", 0);
    line->line = std::make_unique<_tagGPSMapLine>();
    // The line record embeds its own marker, which is what goes on the wire, so it must match the
    // head that the store keeps beside it.
    line->line->marker = line->head;
    // Three points make two legs: along the lowest latitude, then up the highest longitude. They
    // go into the line record, and the head's own lists stay empty.
    CopyText(line->line->szJingDu, DegreeList({r.longitude, r.longitude + r.span, r.longitude + r.span}));
    CopyText(line->line->szWeiDu, DegreeList({r.latitude, r.latitude, r.latitude + r.span}));
    m_objects[kDemoLineId] = std::move(line);

    r = fleet.RouteOf(4);
    m = Head(kDemoSharedId, MAP_MARKER_RECTANGLE, "Shared Yard", "800080", 1);
    SetLists(m, {r.longitude - kMargin, r.longitude + r.span + kMargin},
             {r.latitude - kMargin, r.latitude + r.span + kMargin});
    add(m);
}

MapObjects::~MapObjects() = default;

// Looks up a scripted result without taking the lock, because its callers already hold the
// non-recursive mutex and a second lock would deadlock. When nothing is scripted, result is left
// as it was. The entry is not used up by a lookup.
bool MapObjects::Refused(uint16_t command, uint8_t& result) const
{
    const auto it = m_refusals.find(command);
    if (it == m_refusals.end())
        return false;
    result = it->second;
    return true;
}

void MapObjects::SetRefusal(uint16_t command, uint8_t result)
{
    std::lock_guard<std::mutex> g(m_lock);
    // Zero is stored as no entry at all, so a found entry means a refusal.
    if (result == 0)
        m_refusals.erase(command);
    else
        m_refusals[command] = result;
}

// Checks the refusal first, then the length and the kind, so a rejected request neither changes
// the store nor uses up an id. Bytes after the record are ignored.
MapObjects::Answer MapObjects::AddMarker(const std::vector<uint8_t>& request)
{
    std::lock_guard<std::mutex> g(m_lock);
    Answer answer;
    if (Refused(kMapCmdAddMarker, answer.result))
        return answer;
    _tagGPSMapMarker head{};
    if (request.size() < sizeof head) {
        answer.result = 1;
        return answer;
    }
    std::memcpy(&head, request.data(), sizeof head);
    if (head.nType == MAP_MARKER_LINE) {
        answer.result = 1;
        return answer;
    }
    // The client's bytes stay as they came, terminated within their fields.
    head.szName[sizeof head.szName - 1] = '\0';
    head.szJingDu[sizeof head.szJingDu - 1] = '\0';
    head.szWeiDu[sizeof head.szWeiDu - 1] = '\0';
    head.szColor[sizeof head.szColor - 1] = '\0';
    head.szRemark[sizeof head.szRemark - 1] = '\0';
    // A client cannot choose an unused id: with 500 unknown, a request for 500 is stored under the
    // next free number, 1000 in a fresh store, and the answer tells the client which.
    if (head.nID == 0 || m_objects.find(head.nID) == m_objects.end())
        head.nID = m_nextId++;
    auto o = std::make_unique<Object>();
    o->head = head;
    // Replaces the whole object, so if the id belonged to a line, its line record is freed with
    // it.
    m_objects[head.nID] = std::move(o);
    answer.id = static_cast<uint32_t>(head.nID);
    return answer;
}

// Only the first four bytes are read. Success is 0 whether or not the id existed, so repeating a
// deletion does no harm.
uint8_t MapObjects::DeleteMarker(const std::vector<uint8_t>& request)
{
    std::lock_guard<std::mutex> g(m_lock);
    uint8_t result = 0;
    if (Refused(kMapCmdDelMarker, result))
        return result;
    uint32_t id = 0;
    if (request.size() < sizeof id)
        return 1;
    std::memcpy(&id, request.data(), sizeof id);
    m_objects.erase(static_cast<int32_t>(id));
    return 0;
}

MapObjects::Answer MapObjects::AddLine(const std::vector<uint8_t>& request)
{
    std::lock_guard<std::mutex> g(m_lock);
    Answer answer;
    if (Refused(kMapCmdAddLine, answer.result))
        return answer;
    if (request.size() < sizeof(_tagGPSMapLine)) {
        answer.result = 1;
        return answer;
    }
    auto o = std::make_unique<Object>();
    // The record is over 200 KB, so it is read straight into heap memory rather than through a
    // stack copy.
    o->line = std::make_unique<_tagGPSMapLine>();
    std::memcpy(o->line.get(), request.data(), sizeof(_tagGPSMapLine));
    _tagGPSMapLine& line = *o->line;
    line.szJingDu[sizeof line.szJingDu - 1] = '\0';
    line.szWeiDu[sizeof line.szWeiDu - 1] = '\0';
    line.marker.szName[sizeof line.marker.szName - 1] = '\0';
    line.marker.szRemark[sizeof line.marker.szRemark - 1] = '\0';
    // Forced whatever the client sent, since the check below and later replacements recognise a
    // line by this kind.
    line.marker.nType = MAP_MARKER_LINE;
    const auto known = m_objects.find(line.marker.nID);
    // Only an existing line may be replaced. A request with id 101, the rectangle, gets a new id
    // and leaves the rectangle alone.
    if (line.marker.nID == 0 || known == m_objects.end() || known->second->head.nType != MAP_MARKER_LINE)
        line.marker.nID = m_nextId++;
    // Copied only after the kind and id are final, so that the head and the embedded marker agree.
    o->head = line.marker;
    answer.id = static_cast<uint32_t>(line.marker.nID);
    m_objects[line.marker.nID] = std::move(o);
    return answer;
}

std::vector<uint8_t> MapObjects::MapTablesReply() const
{
    std::lock_guard<std::mutex> g(m_lock);
    _tagDownMapTabRet head{};
    std::vector<uint8_t> tables;
    std::vector<uint8_t> lines;
    for (const auto& [id, o] : m_objects) {
        if (o->line) {
            PutRecord(lines, o->line.get(), sizeof(_tagGPSMapLine));
            ++head.uiLines;
        } else {
            PutRecord(tables, &o->head, sizeof o->head);
            ++head.uiTables;
        }
    }
    std::vector<uint8_t> out;
    out.reserve(sizeof head + tables.size() + lines.size());
    PutRecord(out, &head, sizeof head);
    out.insert(out.end(), tables.begin(), tables.end());
    out.insert(out.end(), lines.begin(), lines.end());
    return out;
}

// Returns copies, so the caller can read them without the lock while the store changes.
std::vector<_tagGPSMapMarker> MapObjects::Markers() const
{
    std::lock_guard<std::mutex> g(m_lock);
    std::vector<_tagGPSMapMarker> out;
    for (const auto& [id, o] : m_objects)
        out.push_back(o->head);
    return out;
}

bool MapObjects::Has(int32_t id) const
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_objects.count(id) != 0;
}

// An unknown id and an object that is not a line both give two empty strings.
std::pair<std::string, std::string> MapObjects::LineLists(int32_t id) const
{
    std::lock_guard<std::mutex> g(m_lock);
    const auto it = m_objects.find(id);
    if (it == m_objects.end() || !it->second->line)
        return {};
    const _tagGPSMapLine& line = *it->second->line;
    return {FieldText(line.szJingDu, sizeof line.szJingDu), FieldText(line.szWeiDu, sizeof line.szWeiDu)};
}

// Uses a temporary store, so changes made in a running one do not appear.
std::vector<uint8_t> BuildDemoMapTables(const Fleet& fleet) { return MapObjects(fleet).MapTablesReply(); }

// The handlers keep a plain pointer to the store, so it must outlive their use by both servers.
void InstallMapObjects(DownloadServer& downloads, CommandPeer& commands, MapObjects& objects)
{
    MapObjects* store = &objects;
    downloads.SetProvider(kDownTypeConfig, kDownCmdMapTab, [store](const _tagNetHead&, const std::vector<uint8_t>&) {
        DownloadReply reply;
        reply.payload = store->MapTablesReply();
        return reply;
    });
    downloads.SetProvider(kDownTypeConfig, kDownCmdAddMapLine,
                          [store](const _tagNetHead&, const std::vector<uint8_t>& request) {
                              const MapObjects::Answer a = store->AddLine(request);
                              DownloadReply reply;
                              reply.result = a.result;
                              // A failed line request is answered without a payload, while the
                              // marker command below sends its id in either case, 0 on failure.
                              if (a.result == 0)
                                  PutRecord(reply.payload, &a.id, sizeof a.id);
                              return reply;
                          });
    commands.SetProvider(6, kMapCmdAddMarker, [store](const _tagNetHead&, const std::vector<uint8_t>& request, int) {
        const MapObjects::Answer a = store->AddMarker(request);
        CommandAnswer answer;
        answer.result = a.result;
        answer.defaultPayload = false;
        PutRecord(answer.payload, &a.id, sizeof a.id);
        return answer;
    });
    commands.SetProvider(6, kMapCmdDelMarker, [store](const _tagNetHead&, const std::vector<uint8_t>& request, int) {
        CommandAnswer answer;
        answer.result = store->DeleteMarker(request);
        return answer;
    });
}

} // namespace sim
