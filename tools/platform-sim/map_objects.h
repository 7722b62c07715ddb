#pragma once
// The operator's map objects on the platform: the fleet's points and the
// demo's areas along the routes (a rectangle, a polygon, a circle, a line
// and a shared rectangle), listed by the map-table download (6/21), added or
// replaced by the marker command (6/19, answering the id), deleted (6/23) and
// added as lines (6/25, answering the new id). A scripted refusal answers
// the next request of a command with its result and changes nothing.
// Thread-safe.
#include "libdeskbase/model/mapobj/map_records.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace sim {

class CommandPeer;
class DownloadServer;
class Fleet;

// Ids of the demo's objects: the fleet's points keep theirs (1, 2, 3, ...).
enum DemoAreaId : int32_t {
    kDemoRectangleId = 101,
    kDemoPolygonId = 102,
    kDemoCircleId = 103,
    kDemoLineId = 104,
    kDemoSharedId = 105,
};

// Commands of the map objects (type 6).
constexpr uint16_t kMapCmdAddMarker = 19;
constexpr uint16_t kMapCmdDelMarker = 23;
constexpr uint16_t kMapCmdAddLine = 25;

class MapObjects {
public:
    // The fleet's points and the demo areas along the first five routes.
    explicit MapObjects(const Fleet& fleet);
    ~MapObjects();
    MapObjects(const MapObjects&) = delete;
    MapObjects& operator=(const MapObjects&) = delete;

    struct Answer {
        uint8_t result = 0;
        uint32_t id = 0;
    };
    // 6/19: a 672-byte marker. Id 0 stores it under a new id; a known id is
    // replaced. Result 1 for a short request or a line (kind 4).
    Answer AddMarker(const std::vector<uint8_t>& request);
    // 6/23: u32 marker id (then u32 0). An unknown id removes nothing.
    uint8_t DeleteMarker(const std::vector<uint8_t>& request);
    // 6/25: a 220,672-byte line, stored under a new id (or replacing its own).
    Answer AddLine(const std::vector<uint8_t>& request);
    // 6/21's reply: the non-line markers in id order, then the lines.
    std::vector<uint8_t> MapTablesReply() const;

    // Requests of the command (19, 23 or 25) answer this result until it is
    // set back to 0.
    void SetRefusal(uint16_t command, uint8_t result);

    std::vector<_tagGPSMapMarker> Markers() const; // every object's 672-byte head, id order
    bool Has(int32_t id) const;
    // The longitude and latitude lists of a line; empty when it is none.
    std::pair<std::string, std::string> LineLists(int32_t id) const;

private:
    struct Object;
    bool Refused(uint16_t command, uint8_t& result) const; // under m_lock

    mutable std::mutex m_lock;
    std::map<int32_t, std::unique_ptr<Object>> m_objects;
    std::map<uint16_t, uint8_t> m_refusals;
    int32_t m_nextId = 1000;
};

// The demo's 6/21 reply of a fleet, as a fresh store lists it.
std::vector<uint8_t> BuildDemoMapTables(const Fleet& fleet);

// Answers 6/19 and 6/23 (datagrams) and 6/21 and 6/25 (downloads) from the store.
void InstallMapObjects(DownloadServer& downloads, CommandPeer& commands, MapObjects& objects);

} // namespace sim
