// The operator's map objects through the exports against the simulator's
// store: the demo areas of every kind in the map-table download, a marker
// added (new id) and replaced, a line added, a marker deleted, and refusals
// that change nothing.
#include "libdeskbase/model/mapobj/map_records.h"
#include "libsvrlink/tests/command_fixture.h"
#include "libsvrlink/tests/download_fixture.h"
#include "tools/platform-sim/map_objects.h"

#include <memory>

namespace command_test {
namespace {

using download_test::Event;
using download_test::Sink;

// Bounded by width, so a field filled to its last byte without a terminator is read correctly.
std::string Field(const char* text, size_t width) { return std::string(text, strnlen(text, width)); }

// Builds a marker with two coordinate pairs; everything not set here stays zero, nShare included.
// An id of 0 asks the server for a new one, a known id replaces that object. The name must fit
// szName with its terminator, since strcpy does not check.
_tagGPSMapMarker Marker(int32_t id, int32_t kind, const char* name)
{
    _tagGPSMapMarker m{};
    m.nID = id;
    m.nType = kind;
    std::strcpy(m.szName, name);
    std::strcpy(m.szJingDu, "113.91,113.95");
    std::strcpy(m.szWeiDu, "22.51,22.55");
    std::strcpy(m.szColor, "00FF00");
    return m;
}

// The listed objects: id -> (kind, name), and the lines' longitude lists.
struct Listed {
    // Keyed by id, so an object listed twice counts once in objects.size().
    std::map<int32_t, std::pair<int32_t, std::string>> objects;
    std::map<int32_t, std::string> lineLongitudes;
    int32_t sharedCount = 0;
};

class MapObjectsExports : public CommandFixture {
protected:
    sim::MapObjects& Store() { return sim.MapObjectStore(); }

    // Runs one whole download, from open to close, and returns what it listed. A timeout is
    // recorded as a failure and ends the loop, but the handle is still stopped and closed.
    Listed Download()
    {
        // Kinds 4 (marker) and 5 (line) carry records of different sizes, so the sink is given one
        // size for each.
        Sink sink({.record = {{4, static_cast<long>(kDownMapTabSize)}, {5, static_cast<long>(kDownMapLineSize)}}});
        SVRLINK_DOWNHANDLE handle = nullptr;
        EXPECT_EQ(SVRLINK_DEVOpenMapTabDown(&handle), 0);
        EXPECT_EQ(SVRLINK_DEVRegMapTabDownCB(handle, &sink, &Sink::Record), 0);
        EXPECT_EQ(SVRLINK_DEVStartMapTabDown(handle), 0);
        Listed listed;
        // n is the number of events needed so far: the first round waits for one event and reads
        // index 0. Events that are already there are handled without waiting.
        for (size_t n = 1;; ++n) {
            if (!sink.WaitCount(n)) {
                ADD_FAILURE() << "the download did not end";
                break;
            }
            const Event e = sink.Events()[n - 1];
            if (e.kind == 4 || e.kind == 5) {
                _tagGPSMapMarker m{};
                // A line record begins with a marker, so this copy serves both kinds.
                std::memcpy(&m, e.bytes.data(), sizeof m);
                listed.objects[m.nID] = {m.nType, Field(m.szName, sizeof m.szName)};
                listed.sharedCount += m.nShare;
                // In a line record the longitude list starts at byte 672, after the marker, and is
                // at most 110000 bytes wide.
                if (e.kind == 5)
                    listed.lineLongitudes[m.nID] = Field(reinterpret_cast<const char*>(e.bytes.data()) + 672, 110000);
                continue;
            }
            // Whatever is neither a marker nor a line ends the loop, and it has to be the end
            // event, kind 3.
            EXPECT_EQ(e.kind, 3);
            break;
        }
        EXPECT_EQ(SVRLINK_DEVStopMapTabDown(handle), 0);
        EXPECT_EQ(SVRLINK_DEVCloseMapTabDown(handle), 0);
        return listed;
    }

    // Result and new id of a marker request.
    std::pair<int, intptr_t> AddMarker(const _tagGPSMapMarker& marker)
    {
        // The sink is shared by all requests of the test, so the count before sending is also the
        // index of this request's reply.
        const size_t before = cmdSink.Count();
        EXPECT_EQ(SVRLINK_MCAddMapMarker(&marker, &cmdSink, &MsgSink::Callback, nullptr), 0);
        EXPECT_TRUE(cmdSink.WaitCount(before + 1));
        // The entry is copied before Release, and the result and new id are then read from the
        // copy.
        const MsgSink::Entry e = cmdSink.Get(before);
        cmdSink.Release(before);
        return {e.copy.nResult, e.copy.nValue[1]};
    }
    int Delete(uint32_t id)
    {
        const size_t before = cmdSink.Count();
        EXPECT_EQ(SVRLINK_MCDelMapMarker(id, &cmdSink, &MsgSink::Callback, nullptr), 0);
        EXPECT_TRUE(cmdSink.WaitCount(before + 1));
        // Read before Release for the same reason as in AddMarker.
        const int result = cmdSink.Get(before).copy.nResult;
        cmdSink.Release(before);
        return result;
    }
    // (kind 1 new id, end kind): (id, 3) on success, (0, 2) on failure.
    std::pair<intptr_t, int> AddLine(const char* name, const char* longitudes)
    {
        // Kept on the heap because the coordinate lists make the record very large; make_unique
        // also zeroes it.
        auto line = std::make_unique<_tagGPSMapLine>();
        line->marker = Marker(0, MAP_MARKER_LINE, name);
        std::strcpy(line->szJingDu, longitudes);
        std::strcpy(line->szWeiDu, "22.5,22.6,22.7");
        Sink sink;
        SVRLINK_DOWNHANDLE handle = nullptr;
        EXPECT_EQ(SVRLINK_CMDAddMapLine(line.get(), &sink, &Sink::Record, &handle), 0);
        EXPECT_TRUE(sink.WaitCount(1));
        // A stored line gives two events, kind 1 with the id and then the end, for example (1001,
        // 3). A refused one gives only the end, so the id stays 0 and the result is (0, 2).
        std::pair<intptr_t, int> out{0, sink.Events().front().kind};
        if (out.second == 1) {
            out.first = sink.Events().front().value;
            EXPECT_TRUE(sink.WaitCount(2));
            out.second = sink.Events().back().kind;
        }
        // The sink is local to this function, so the handle has to be released before returning.
        EXPECT_EQ(SVRLINK_CMDReleaseHandle(handle), 0);
        return out;
    }
};

TEST_F(MapObjectsExports, DemoAreasThenAddReplaceLineDeleteAndRefusals)
{
    // The demo: the fleet's points and an area of every kind, one shared.
    Listed listed = Download();
    EXPECT_EQ(listed.objects[1].first, MAP_MARKER_POINT);
    EXPECT_EQ(listed.objects[sim::kDemoRectangleId].first, MAP_MARKER_RECTANGLE);
    EXPECT_EQ(listed.objects[sim::kDemoPolygonId].first, MAP_MARKER_POLYGON);
    EXPECT_EQ(listed.objects[sim::kDemoCircleId].first, MAP_MARKER_CIRCLE);
    EXPECT_EQ(listed.objects[sim::kDemoLineId].first, MAP_MARKER_LINE);
    EXPECT_EQ(listed.objects[sim::kDemoSharedId].first, MAP_MARKER_RECTANGLE);
    EXPECT_EQ(listed.sharedCount, 1);
    EXPECT_FALSE(listed.lineLongitudes[sim::kDemoLineId].empty());
    // The rows count relative to this number, so the demo can gain objects without changing them.
    const size_t demoCount = listed.objects.size();

    struct Row {
        const char* name;
        std::function<std::pair<intptr_t, int>()> act; // (id or result, second value)
        std::pair<intptr_t, int> expected;
        std::function<void(const Listed&)> check;
        size_t count; // objects listed afterwards
    };
    // The rows run in order on one store and build on each other: 1000 is added, replaced and
    // later deleted, and the line takes 1001. Moving a row changes the ids and counts of those
    // after it. AddMarker returns (result, id), which the rows swap to (id, result).
    const Row rows[] = {
        {"new marker gets the next id",
         [&] { auto r = AddMarker(Marker(0, MAP_MARKER_POLYGON, "Yard")); return std::pair{r.second, r.first}; },
         {1000, 0}, [](const Listed& l) { EXPECT_EQ(l.objects.at(1000), std::pair(3, std::string("Yard"))); },
         demoCount + 1},
        {"a known id is replaced",
         [&] { auto r = AddMarker(Marker(1000, MAP_MARKER_CIRCLE, "Ring")); return std::pair{r.second, r.first}; },
         {1000, 0}, [](const Listed& l) { EXPECT_EQ(l.objects.at(1000), std::pair(10, std::string("Ring"))); },
         demoCount + 1},
        {"refused marker changes nothing",
         [&] {
             // The refusal is lifted right after the request, or it would also hit later requests
             // of this kind. The line in the next row getting 1001 shows that the refused marker
             // used up no id.
             Store().SetRefusal(sim::kMapCmdAddMarker, 5);
             auto r = AddMarker(Marker(0, MAP_MARKER_RECTANGLE, "No"));
             Store().SetRefusal(sim::kMapCmdAddMarker, 0);
             return std::pair<intptr_t, int>{0, r.first};
         },
         {0, 5}, [](const Listed& l) { EXPECT_EQ(l.objects.count(1001), 0u); }, demoCount + 1},
        {"a line is stored with its lists", [&] { return AddLine("Route 9", "113.1,113.2,113.3"); }, {1001, 3},
         [](const Listed& l) {
             EXPECT_EQ(l.objects.at(1001), std::pair(4, std::string("Route 9")));
             EXPECT_EQ(l.lineLongitudes.at(1001), "113.1,113.2,113.3");
         },
         demoCount + 2},
        {"refused line fails",
         [&] {
             // The refusal code 1 does not reach the caller here; a refused line shows only as end
             // kind 2.
             Store().SetRefusal(sim::kMapCmdAddLine, 1);
             auto r = AddLine("No", "1,2");
             Store().SetRefusal(sim::kMapCmdAddLine, 0);
             return r;
         },
         {0, 2}, [](const Listed&) {}, demoCount + 2},
        {"delete removes", [&] { return std::pair<intptr_t, int>{0, Delete(1000)}; }, {0, 0},
         [](const Listed& l) { EXPECT_EQ(l.objects.count(1000), 0u); }, demoCount + 1},
        {"refused delete keeps it",
         [&] {
             // For a delete the refusal code itself is the result, so 7 is expected.
             Store().SetRefusal(sim::kMapCmdDelMarker, 7);
             const int result = Delete(sim::kDemoCircleId);
             Store().SetRefusal(sim::kMapCmdDelMarker, 0);
             return std::pair<intptr_t, int>{0, result};
         },
         {0, 7}, [](const Listed& l) { EXPECT_EQ(l.objects.count(sim::kDemoCircleId), 1u); }, demoCount + 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.act(), row.expected);
        // A fresh download after each action checks what the store holds, not just what the reply
        // said.
        listed = Download();
        row.check(listed);
        EXPECT_EQ(listed.objects.size(), row.count);
    }
}

} // namespace
} // namespace command_test
