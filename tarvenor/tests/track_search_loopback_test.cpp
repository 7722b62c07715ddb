// The track query against the loopback platform server over real sockets:
// a query to its end, generation 7 with two devices and an unannounced one,
// today's points from the server's own answers,
// the three values as the server read them, a refusal, a close mid-query
// and a stop while records arrive.
#include "base/status_records.h"
#include "controls/window/messaging.h"
#include "controls/window/target_registry.h"
#include "libdeskbase/settings/static_object.h"
#include "libdeskbase/settings/svr_ver.h"
#include "libsvrlink/svrlink.h"
#include "tarvenor/tests/loopback_login.h"
#include "tarvenor/track/query/track_search.h"
#include "testsupport/eventually.h"
#include "tools/platform-sim/fleet_downloads.h"
#include "tools/platform-sim/platform_sim.h"
#include "tools/platform-sim/query_server.h"
#include "tools/platform-sim/track_routes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace track_search_loopback_test {

using namespace std::chrono_literals;

// The owner window: the messages it was posted.
struct OwnerWindow : wnd::IMessageTarget {
    // Registration gives the id that a search posts to; the destructor withdraws it, so the id
    // does not outlive the object behind it.
    OwnerWindow() : id(wnd::RegisterTarget(this)) {}
    ~OwnerWindow() { wnd::UnregisterTarget(id); }
    LRESULT ReceiveMessage(uint32_t msg, WPARAM wParam, LPARAM lParam, wnd::MessagePayload&) override
    {
        // wParam carries the kind of the result and lParam its value, kept as a pair in order of
        // arrival. Other messages are dropped.
        if (msg == UM_TRACK_QUERY_MSG)
            messages.emplace_back(static_cast<int>(wParam), static_cast<int>(lParam));
        return 0;
    }
    void ReceiveHeldTimer(uint32_t) override {}
    bool WaitMessage()
    {
        // Posted messages reach ReceiveMessage while this thread dispatches, which is why the list
        // needs no lock, unlike the sink's data.
        return loopback_login::DispatchUntil([&] { return !messages.empty(); });
    }

    wnd::TargetId id;
    std::vector<std::pair<int, int>> messages;
};

// Records every callback, and keeps positions the way the control pane
// does: on generation 7 only those of the announced query devices.
class RecordingSink : public ITrackQuerySink {
public:
    void OnTrackData(const TrackPointRecord& record) override
    {
        // The query delivers on its own thread while the test reads the counters, so each callback
        // takes the lock first.
        std::lock_guard<std::mutex> g(lock);
        ++calls;
        // Before a per-device count has arrived every record is kept, which is the behaviour for
        // older servers. Afterwards a record counts only if its device was announced.
        if (!devCounted || devices.count(record.szDevIDNO) != 0)
            points.push_back(record);
        if (devCounts == 0)
            dataBeforeDevCount = true;
    }
    void OnTrackCount(const TrackCountRecord& count) override
    {
        std::lock_guard<std::mutex> g(lock);
        ++calls;
        expected = count.nTotal;
    }
    void OnTrackDevCount(const std::vector<TrackDevCountEntry>& entries) override
    {
        std::lock_guard<std::mutex> g(lock);
        ++calls;
        ++devCounts;
        // The total known so far goes in as the old total, so an earlier larger count survives.
        const TrackDevCountResult result = ApplyTrackDevCounts(entries, expected);
        devCounted = true;
        devices.clear();
        for (const TrackQueryDevice& d : result.devices)
            devices.insert(d.devIdno);
        // An answer without entries names no main device and leaves the earlier one in place.
        if (result.setMainDevice)
            mainDevice = result.mainDevice;
        expected = result.expectedTotal;
    }
    size_t Points()
    {
        // Taken here as well because the stop test polls this while records are still arriving.
        std::lock_guard<std::mutex> g(lock);
        return points.size();
    }
    int Calls()
    {
        std::lock_guard<std::mutex> g(lock);
        return calls;
    }

    // Guards all the fields below. A test that reads them directly takes it itself; Points and
    // Calls take it for their caller, so neither may be called with it already held.
    std::mutex lock;
    int calls = 0;
    int devCounts = 0;
    bool devCounted = false;
    bool dataBeforeDevCount = false;
    int32_t expected = 0;
    std::set<std::string> devices;
    std::string mainDevice;
    std::vector<TrackPointRecord> points;
};

SYSTEMTIME TrackDay(int hour, int minute, int second = 0)
{
    // The fields run year, month, day of week, day, so this is 15 December 2026 and the 0 is the
    // unused day of week.
    return SYSTEMTIME{2026, 12, 0, 15, uint16_t(hour), uint16_t(minute), uint16_t(second), 0};
}

// Reads the clock from a packed time: hour in bits 15 to 19, minute in bits 20 to 25, second in
// the top six. 08:09:30 gives 28800 + 540 + 30 = 29370. The date is ignored, so results compare
// only within one day.
uint32_t DaySeconds(uint32_t packed)
{
    return ((packed >> 15) & 0x1F) * 3600 + ((packed >> 20) & 0x3F) * 60 + (packed >> 26);
}

class TrackSearchLoopback : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The simulator must be listening before a login, and the login callback is registered
        // after the library is initialised and before any test logs in.
        ASSERT_TRUE(m_sim.Start());
        m_sim.Subs().SetPushInterval(0);
        ASSERT_EQ(SVRLINK_Initialize(0), 0);
        ASSERT_EQ(SVRLINK_RegLoginMsg(&m_codes, &loopback_login::LoginCodes::Callback), 0);
    }
    void TearDown() override
    {
        // The server version is process-wide; left at 2 it would make later tests ask as
        // generation 7.
        CStaticObject<CSvrVer>::GetInstance()->SetSvrVer(0);
        // Withdrawn while m_codes still exists, since the library holds a pointer to it.
        SVRLINK_RegLoginMsg(nullptr, nullptr);
        SVRLINK_UnInitialize();
        // Runs last, so that messages still queued from this test are not delivered during the
        // next one.
        wnd::DispatchPendingMessages();
    }

    // Logs in; server kind 2 is the seventh generation.
    void Login(uint16_t serverKind)
    {
        sim::LoginOutcome outcome;
        outcome.serverKind = serverKind;
        // The outcome has to be in place before the login request goes out, because the server's
        // answer carries it.
        m_sim.Directory().SetLoginOutcome(outcome);
        ASSERT_EQ(SVRLINK_LoginDirSvr("127.0.0.1", m_sim.DirectoryPort(), "", "alice", "secret", 1), 0);
        ASSERT_EQ(m_codes.WaitFirst(), 0);
        // Set once the login has reported 0, and before a test starts a search, because the
        // command and the key depend on the generation.
        CStaticObject<CSvrVer>::GetInstance()->SetSvrVer(serverKind);
    }

    std::vector<sim::TrackRequest> Requests() { return sim::TrackRequests(m_sim.Directory().Requests()); }

    // The key the track page sends on generation 7: the vehicle's name,
    // which the client reads from the id text of the vehicle list.
    std::wstring GenerationSevenKey(size_t vehicle)
    {
        const _tagGPSDevInfo listed = sim::MakeVehicleRecord(m_sim.GetFleet(), vehicle, true);
        // The length is bounded by the field, which may be filled without a terminator. Widening
        // byte by byte below is right for plain ASCII names such as V10002.
        const std::string text(listed.szIDNO, strnlen(listed.szIDNO, sizeof(listed.szIDNO)));
        return std::wstring(text.begin(), text.end());
    }

    // Two vehicles with two devices each: 10001 and 10001-2, 10002 and 10002-2. The expected
    // device sets and point counts rest on this.
    sim::PlatformSim m_sim{sim::SimOptions{.vehicles = 2, .devicesPerVehicle = 2}};
    loopback_login::LoginCodes m_codes;
};

TEST_F(TrackSearchLoopback, AQueryRunsToItsEndWithCountAndPointsInOrder)
{
    Login(0);
    // Owner and sink are declared before the search, so the search is destroyed first and neither
    // disappears while it may still use them.
    OwnerWindow owner;
    RecordingSink sink;
    CTrackSearch search;
    search.SetUser(&sink, owner.id);
    // No point spacing and a parking interval of 3 minutes.
    search.SetParams(L"10001", TrackDay(8, 0), TrackDay(8, 9, 30), 0, 3 * 60);
    EXPECT_EQ(search.IsRunning(), 0);
    EXPECT_EQ(search.Start(), 1);
    EXPECT_EQ(search.IsRunning(), 1);
    ASSERT_TRUE(owner.WaitMessage());
    EXPECT_EQ(owner.messages, (std::vector<std::pair<int, int>>{{kTrackQueryFinished, 0}}));
    // The search still has to be stopped after it reported its end; IsRunning is checked to be 0
    // only after that.
    EXPECT_EQ(search.Stop(), 1);
    EXPECT_EQ(search.IsRunning(), 0);

    {
        std::lock_guard<std::mutex> g(sink.lock);
        EXPECT_EQ(sink.devCounts, 0) << "no per-device counts before generation 7";
        // The main device every 30 s, the second device every 150 s.
        EXPECT_EQ(sink.expected, 24);
        // The range is 570 s long: 570 / 30 + 1 = 20 points of the main device, plus 4 of the
        // second at 0, 150, 300 and 450 s.
        ASSERT_EQ(sink.points.size(), 24u);
        EXPECT_STREQ(sink.points[0].szName, "Vehicle 1");
        EXPECT_STREQ(sink.points[0].szDevIDNO, "10001");
        EXPECT_EQ(sink.points[0].Gps.GpsTime, GpsTimePack(2026, 12, 15, 8, 0, 0));
        EXPECT_STREQ(sink.points.back().szDevIDNO, "10001");
        EXPECT_EQ(DaySeconds(sink.points.back().Gps.GpsTime), 8 * 3600 + 9 * 60 + 30u);
        // Equal times are allowed, because every 150 s both devices have a point at the same
        // moment.
        for (size_t i = 1; i < sink.points.size(); ++i)
            EXPECT_GE(DaySeconds(sink.points[i].Gps.GpsTime), DaySeconds(sink.points[i - 1].Gps.GpsTime)) << i;
    }

    const std::vector<sim::TrackRequest> requests = Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].command, kQueryCmdTrack);
    EXPECT_EQ(requests[0].key, "10001");
    EXPECT_EQ(requests[0].value1, 1);
    // value2 is the point spacing and value3 the parking interval in seconds, just as given to
    // SetParams.
    EXPECT_EQ(requests[0].value2, 0);
    EXPECT_EQ(requests[0].value3, 180);

    // A second start of the same object asks again with the new values.
    search.SetParams(L"10001", TrackDay(8, 0), TrackDay(8, 1), 250, 10 * 60);
    search.Start();
    // Removes the first run's message. It may come after Start because new messages are added only
    // while this thread dispatches, in the wait below; otherwise the wait would end at once on the
    // old one.
    owner.messages.clear();
    ASSERT_TRUE(owner.WaitMessage());
    search.Stop();
    ASSERT_EQ(Requests().size(), 2u);
    EXPECT_EQ(Requests()[1].value2, 250);
    EXPECT_EQ(Requests()[1].value3, 600);
}

TEST_F(TrackSearchLoopback, GenerationSevenAsksByNameAndKeepsOnlyAnnouncedDevices)
{
    const std::wstring key = GenerationSevenKey(1);
    ASSERT_EQ(key, L"V10002");
    Login(2);
    sim::TrackAnswerOptions options;
    // A device that sends records without appearing in the per-device counts, so the sink's filter
    // has something to reject.
    options.unannounced = {"77777"};
    sim::UseTrackAnswers(m_sim.Queries(), m_sim.GetFleet(), options);
    OwnerWindow owner;
    RecordingSink sink;
    CTrackSearch search;
    search.SetUser(&sink, owner.id);
    search.SetParams(key, TrackDay(8, 0), TrackDay(8, 4, 30), 100, 0);
    search.Start();
    ASSERT_TRUE(owner.WaitMessage());
    EXPECT_EQ(owner.messages, (std::vector<std::pair<int, int>>{{kTrackQueryFinished, 0}}));
    search.Stop();

    ASSERT_EQ(Requests().size(), 1u);
    EXPECT_EQ(Requests()[0].command, kQueryCmdTrack808);
    EXPECT_EQ(Requests()[0].key, "V10002");
    {
        std::lock_guard<std::mutex> g(sink.lock);
        EXPECT_EQ(sink.devCounts, 1);
        EXPECT_FALSE(sink.dataBeforeDevCount) << "the per-device counts come first";
        EXPECT_EQ(sink.devices, (std::set<std::string>{"10002", "10002-2"}));
        EXPECT_EQ(sink.mainDevice, "10002");
        // 270 s give 270 / 30 + 1 = 10 points of the main device and 2 of the second, at 0 and 150
        // s.
        EXPECT_EQ(sink.expected, 12);
        ASSERT_EQ(sink.points.size(), 12u);
        EXPECT_STREQ(sink.points[0].szName, "V10002");
        // One total, one per-device count and the 12 kept points make 14 calls. Any beyond that
        // brought records the sink did not keep, so the filter really was used.
        EXPECT_GT(sink.calls, 1 + 1 + 12) << "the unannounced device's records did arrive";
        for (const TrackPointRecord& p : sink.points)
            EXPECT_STRNE(p.szDevIDNO, "77777");
    }

    // Entries that all carry flag 0: the first device alone, and main.
    options.unannounced.clear();
    options.devFlagsZero = true;
    sim::UseTrackAnswers(m_sim.Queries(), m_sim.GetFleet(), options);
    // A new sink keeps the first run's devices and totals out of this one. It is destroyed before
    // the search, so the Stop below must come before the end of the scope.
    RecordingSink flagless;
    search.SetUser(&flagless, owner.id);
    owner.messages.clear();
    search.Start();
    ASSERT_TRUE(owner.WaitMessage());
    search.Stop();
    std::lock_guard<std::mutex> g(flagless.lock);
    EXPECT_EQ(flagless.devices, (std::set<std::string>{"10002"}));
    EXPECT_EQ(flagless.mainDevice, "10002");
    // The total range still has 12 points, but the two of 10002-2 are dropped because flag 0
    // throughout leaves the first device alone.
    EXPECT_EQ(flagless.points.size(), 10u) << "the second device's points are not the query's";
}

// The server's own answers, as the demo serves them: today so far, asked by
// the name the client knows, brings the vehicle's points.
TEST_F(TrackSearchLoopback, GenerationSevenDefaultAnswersBringTodaysPoints)
{
    Login(2);
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    // Local time, so the range begins at local midnight and ends now. The point at 00:00:00
    // checked at the end lies in it at any hour.
    localtime_r(&now, &parts);
    const SYSTEMTIME begin{uint16_t(parts.tm_year + 1900), uint16_t(parts.tm_mon + 1), 0, uint16_t(parts.tm_mday), 0, 0, 0, 0};
    SYSTEMTIME end = begin;
    end.wHour = uint16_t(parts.tm_hour);
    end.wMinute = uint16_t(parts.tm_min);
    end.wSecond = uint16_t(parts.tm_sec);
    OwnerWindow owner;
    RecordingSink sink;
    CTrackSearch search;
    search.SetUser(&sink, owner.id);
    search.SetParams(GenerationSevenKey(0), begin, end, 0, 0);
    search.Start();
    ASSERT_TRUE(owner.WaitMessage());
    EXPECT_EQ(owner.messages, (std::vector<std::pair<int, int>>{{kTrackQueryFinished, 0}}));
    search.Stop();

    std::lock_guard<std::mutex> g(sink.lock);
    EXPECT_EQ(sink.devices, (std::set<std::string>{"10001", "10001-2"}));
    ASSERT_FALSE(sink.points.empty());
    // The announced total covers just the query devices, so every announced point must have been
    // kept.
    EXPECT_EQ(sink.points.size(), static_cast<size_t>(sink.expected));
    EXPECT_STREQ(sink.points[0].szDevIDNO, "10001");
    EXPECT_EQ(sink.points[0].Gps.GpsTime, GpsTimePack(begin.wYear, begin.wMonth, begin.wDay, 0, 0, 0));
}

TEST_F(TrackSearchLoopback, ARefusalAndALostConnectionArriveAsKindOne)
{
    Login(0);
    OwnerWindow owner;
    RecordingSink sink;
    CTrackSearch search;
    search.SetUser(&sink, owner.id);
    search.SetParams(L"10001", TrackDay(8, 0), TrackDay(9, 0), 0, 0);

    sim::TrackAnswerOptions refuse;
    refuse.refuse = 7;
    sim::UseTrackAnswers(m_sim.Queries(), m_sim.GetFleet(), refuse);
    search.Start();
    ASSERT_TRUE(owner.WaitMessage());
    // The server's refusal code is passed on unchanged as the message's value.
    EXPECT_EQ(owner.messages, (std::vector<std::pair<int, int>>{{kTrackQueryFailed, 7}}));
    search.Stop();
    // A refused query reports through the window message alone and never calls the sink.
    EXPECT_EQ(sink.Calls(), 0);

    sim::TrackAnswerOptions cut;
    // The server closes the connection after five records, before the query's end. The failure
    // then carries kTrackQueryLost in place of a server code.
    cut.closeAfter = 5;
    sim::UseTrackAnswers(m_sim.Queries(), m_sim.GetFleet(), cut);
    owner.messages.clear();
    search.Start();
    ASSERT_TRUE(owner.WaitMessage());
    EXPECT_EQ(owner.messages, (std::vector<std::pair<int, int>>{{kTrackQueryFailed, kTrackQueryLost}}));
    search.Stop();
    // Points received before the break stay with the sink; a failure does not take them back.
    EXPECT_GE(sink.Points(), 5u);
}

TEST_F(TrackSearchLoopback, StopDuringDeliveryEndsTheCallbacks)
{
    Login(0);
    sim::TrackAnswerOptions slow;
    // 400 records at 20 ms apart take about 8 s, so stopping after the third point falls well
    // inside the delivery.
    slow.points = 400;
    slow.recordGap = 20ms;
    sim::UseTrackAnswers(m_sim.Queries(), m_sim.GetFleet(), slow);
    OwnerWindow owner;
    RecordingSink sink;
    {
        CTrackSearch search;
        search.SetUser(&sink, owner.id);
        search.SetParams(L"10001", TrackDay(8, 0), TrackDay(9, 0), 0, 0);
        search.Start();
        ASSERT_TRUE(Eventually([&] { return sink.Points() >= 3; }));
        EXPECT_EQ(search.Stop(), 1);
        EXPECT_EQ(search.IsRunning(), 0);
        // Taken after Stop has returned, so a callback arriving later would change the count.
        // Waiting for the connection to close gives such a callback time to show up.
        const int calls = sink.Calls();
        // The query thread has ended: the server sees the connection close,
        // and nothing more reached the sink meanwhile.
        ASSERT_TRUE(Eventually([&] { return m_sim.Queries().OpenConnections() == 0; }));
        EXPECT_EQ(sink.Calls(), calls);
        EXPECT_LT(sink.Points(), 400u);
    }
    // Delivers whatever was queued, now that the search is destroyed; without it the list would be
    // empty even if a message had been posted.
    wnd::DispatchPendingMessages();
    EXPECT_TRUE(owner.messages.empty()) << "a stopped query reports nothing";
}

} // namespace track_search_loopback_test
