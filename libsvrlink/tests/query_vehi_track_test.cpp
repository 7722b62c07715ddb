// The track query hands on only what arrived whole: a position shorter than
// its 144 bytes is dropped, a longer one keeps its first 144, and the
// per-device count record's entry count is cut to the 48-byte entries that
// came. Checked against platform-sim's track answers over real sockets.
#include "base/track_query_records.h"
#include "libsvrlink/query/query_vehi_track.h"
#include "libsvrlink/tests/query_fixture.h"
#include "tools/platform-sim/track_routes.h"

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace query_test {
namespace {

using H = SVRLINK_QUERYHANDLE;

// What the callbacks read, copied out on the query thread.
struct TrackSink {
    static void Record(const void* body, void* user)
    {
        auto* self = static_cast<TrackSink*>(user);
        _tagVehiTrackRecord record;
        std::memcpy(&record, body, sizeof(record));
        std::lock_guard<std::mutex> g(self->lock);
        self->devices.emplace_back(record.szDevIDNO, strnlen(record.szDevIDNO, sizeof(record.szDevIDNO)));
    }
    static void DevCount(const void* body, void* user)
    {
        auto* self = static_cast<TrackSink*>(user);
        int32_t n = 0;
        std::memcpy(&n, body, sizeof(n));
        std::vector<std::string> ids;
        // Every announced entry is read whole (the sanitizer build sees a short buffer).
        for (int32_t i = 0; i < n; ++i) {
            _tagVehiTrackDevCount entry;
            std::memcpy(&entry, static_cast<const uint8_t*>(body) + 4 + i * sizeof(entry), sizeof(entry));
            ids.emplace_back(entry.szDevIDNO, strnlen(entry.szDevIDNO, sizeof(entry.szDevIDNO)));
        }
        std::lock_guard<std::mutex> g(self->lock);
        self->devCounts.push_back(ids);
    }
    static void Count(const void* body, void* user)
    {
        auto* self = static_cast<TrackSink*>(user);
        _tagVehiTrackCount count;
        std::memcpy(&count, body, sizeof(count));
        std::lock_guard<std::mutex> g(self->lock);
        self->counts.push_back(count.nTotal + count.nValue2 + count.nValue3);
    }

    std::mutex lock;
    std::vector<std::string> devices;
    std::vector<std::vector<std::string>> devCounts;
    std::vector<int32_t> counts;
};

std::vector<uint8_t> DevCountBody(int32_t announced, const std::vector<std::string>& ids, size_t extraBytes)
{
    std::vector<uint8_t> body(4, 0);
    std::memcpy(body.data(), &announced, sizeof(announced));
    for (const std::string& id : ids) {
        _tagVehiTrackDevCount entry{};
        std::memcpy(entry.szDevIDNO, id.data(), id.size());
        entry.nFlag = 1;
        entry.nCount = 7;
        const auto* p = reinterpret_cast<const uint8_t*>(&entry);
        body.insert(body.end(), p, p + sizeof(entry));
    }
    body.insert(body.end(), extraBytes, 0x5A);
    return body;
}

std::vector<uint8_t> PositionBody(const std::string& device, size_t size)
{
    _tagVehiTrackRecord record{};
    std::memcpy(record.szDevIDNO, device.data(), device.size());
    std::vector<uint8_t> body(reinterpret_cast<const uint8_t*>(&record),
                              reinterpret_cast<const uint8_t*>(&record) + sizeof(record));
    body.resize(size, 0x77);
    return body;
}

class VehiTrackRecordsTest : public QueryFixture {
protected:
    // Runs one query to its end and returns its messages.
    std::vector<Msg> RunQuery(TrackSink& sink)
    {
        H h = nullptr;
        EXPECT_EQ(SVRLINK_VTOpenVehiTrack(&h), 0);
        MsgLog log;
        SVRLINK_VTSetVTrackMsgCB(h, &log, &MsgLog::Callback);
        SVRLINK_VTSetVTrackDataCB(h, &sink, &TrackSink::Record);
        SVRLINK_VTSetVTrackCountCB(h, &sink, &TrackSink::Count);
        SVRLINK_VTSetVTrackDevCountCB(h, &sink, &TrackSink::DevCount);
        EXPECT_EQ(SVRLINK_VTStartVehiTrack(h, "10001", &kBegin, &kEnd, 1, 0, 0), 0);
        EXPECT_TRUE(log.WaitCount(1));
        SVRLINK_VTStopVehiTrack(h);
        SVRLINK_VTCloseVehiTrack(h);
        return log.All();
    }
};

TEST_F(VehiTrackRecordsTest, OnlyWholeRecordsAndEntriesReachTheCallbacks)
{
    Login();
    sim::QueryScript script;
    script.records = {
        {kQueryKindTrackDevCount, DevCountBody(3, {"A1"}, 20)},   // 3 announced, 1 whole and a piece
        {kQueryKindTrackDevCount, DevCountBody(-4, {"B1"}, 0)},   // a negative count reads none
        {kQueryKindTrackDevCount, {0x02, 0x00}},                  // no whole count
        {kQueryKindTrackDevCount, DevCountBody(2, {"C1", "C2", "C3"}, 0)}, // fewer announced than sent
        {kQueryKindTrackCount, U32Bytes({5})},                    // 4 of 12 bytes: the rest reads 0
        {kQueryKindTrack, PositionBody("short", 143)},
        {kQueryKindTrack, PositionBody("whole", 144)},
        {kQueryKindTrack, PositionBody("long", 144 + 64)},
        {kQueryKindTrack, {}},
    };
    Queries().QueueScripts(kQueryCmdTrack, {script});
    TrackSink sink;
    EXPECT_EQ(RunQuery(sink), (std::vector<Msg>{{3, 0}}));
    std::lock_guard<std::mutex> g(sink.lock);
    EXPECT_EQ(sink.devCounts, (std::vector<std::vector<std::string>>{{"A1"}, {}, {}, {"C1", "C2"}}));
    EXPECT_EQ(sink.counts, std::vector<int32_t>{5});
    EXPECT_EQ(sink.devices, (std::vector<std::string>{"whole", "long"}));
}

TEST_F(VehiTrackRecordsTest, ShortAndOversizedRouteRecordsFromTheServer)
{
    Login();
    sim::TrackAnswerOptions options;
    options.points = 9;
    options.shortEvery = 3;       // the 3rd, 6th and 9th are cut to 100 bytes
    options.devCountAlways = true;
    options.devCountShortBy = 2;  // one entry held, three announced
    sim::UseTrackAnswers(Queries(), sim.GetFleet(), options);
    TrackSink sink;
    EXPECT_EQ(RunQuery(sink), (std::vector<Msg>{{3, 0}}));
    {
        std::lock_guard<std::mutex> g(sink.lock);
        EXPECT_EQ(sink.devices, std::vector<std::string>(6, "10001"));
        EXPECT_EQ(sink.devCounts, (std::vector<std::vector<std::string>>{{"10001"}}));
        EXPECT_EQ(sink.counts, std::vector<int32_t>{9});
    }

    options.shortEvery = 0;
    options.oversizedEvery = 2;
    sim::UseTrackAnswers(Queries(), sim.GetFleet(), options);
    TrackSink longer;
    EXPECT_EQ(RunQuery(longer), (std::vector<Msg>{{3, 0}}));
    std::lock_guard<std::mutex> g(longer.lock);
    EXPECT_EQ(longer.devices, std::vector<std::string>(9, "10001"));
}

} // namespace
} // namespace query_test
