// The running-state and alarm subscriptions and the status channel over
// loopback against the in-process platform simulator.
#include "libsvrlink/tests/subscribe_sink.h"
#include "testsupport/eventually.h"
#include "base/login_records.h"
#include "base/net_head.h"
#include "base/sock.h"
#include "base/status_records.h"
#include "base/subs_records.h"
#include "libsvrlink/login/dir_login.h"
#include "libsvrlink/subscribe/vehi_alarm.h"
#include "libsvrlink/subscribe/vehi_run.h"
#include "libsvrlink/subscribe/vehi_status.h"
#include "platform/tick_clock.h"
#include "tools/platform-sim/directory_server.h"
#include "tools/platform-sim/fleet.h"
#include "tools/platform-sim/platform_sim.h"
#include "tools/platform-sim/subs_server.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;

using subscribe_test::Got;
using subscribe_test::Sink;


// Puts the device id, padded with zeros, in the first 32 bytes and fills the rest with 0x5A. The
// length must be at least 32 and the id must not be longer than that field.
std::vector<uint8_t> Record(const std::string& device, size_t length)
{
    std::vector<uint8_t> record(length, 0x5A);
    std::memset(record.data(), 0, 32);
    std::memcpy(record.data(), device.data(), device.size());
    return record;
}

// Packs the ids into slots of 32 bytes, the form the device lists are passed in. {"10001", "A2",
// "A3"} gives 96 bytes with "A2" at offset 32. An id of 32 characters or more fills its slot and
// has no terminator.
std::vector<char> Ids(const std::vector<std::string>& ids)
{
    std::vector<char> block(ids.size() * 32, '\0');
    for (size_t i = 0; i < ids.size(); ++i)
        std::memcpy(block.data() + i * 32, ids[i].data(), std::min<size_t>(ids[i].size(), 32));
    return block;
}

class SubscribeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim.Start());
        // The simulator's own periodic records must stay out, because the tests compare the exact
        // list of records received.
        sim.Subs().SetPushInterval(0);
        // This setting is static and would carry over into later tests, so TearDown sets it again.
        CIDirLogin::SetAnswerWaitMs(2000);
    }
    void TearDown() override
    {
        // The login object is shared by the whole process, so a session left open here would reach
        // the next test.
        CIDirLogin::GetInstance()->Logout();
        CIDirLogin::SetAnswerWaitMs(0);
    }

    void Login()
    {
        CIDirLogin* login = CIDirLogin::GetInstance();
        // Kept so that a second login can be told from the first: without it the wait below could
        // succeed at once on the session that is already there.
        const std::string before = sim.Directory().LastSession();
        ASSERT_EQ(login->LoginDirSvr("127.0.0.1", sim.DirectoryPort(), "", "alice", "secret", 1), 0);
        // A return of 0 from LoginDirSvr is not yet a finished login. The wait ends when the
        // client holds the simulator's port and the very session text the simulator gave out last.
        ASSERT_TRUE(Eventually([&] {
            const LoginServer current = login->CurrentServer();
            return login->IsLoggedIn() && current.port == sim.DirectoryPort() && !current.session.empty() &&
                   current.session == sim.Directory().LastSession() && current.session != before;
        }));
    }
    // Waits until exactly one link exists with this kind, session and device list, the order of
    // the devices included. A minId above 0 also demands a link with a higher id than an earlier
    // one, which proves a new connection and not the old one with a changed list.
    bool WaitLink(uint32_t kind, const std::string& session, const std::vector<std::string>& devices, int minId = 0)
    {
        return sim.Subs().WaitFor([&](const std::vector<sim::SubsLinkInfo>& links) {
            return links.size() == 1 && links[0].kind == kind && links[0].session == session &&
                   links[0].devices == devices && links[0].id > minId;
        });
    }
    // The tests expect 1 when the subscribed link takes the record and 0 when the device is not on
    // its list. A 1 says nothing about the client's callback, which may still drop the record for
    // its length.
    int Push(uint32_t kind, const std::string& device, size_t length)
    {
        auto record = Record(device, length);
        return sim.Subs().PushRecord(kind, device, record.data(), record.size());
    }

    sim::PlatformSim sim{sim::SimOptions{.vehicles = 2}};
    // A member of the fixture, so it outlives the subscription objects local to each test, whose
    // callbacks hold its address.
    Sink sink;
};

TEST_F(SubscribeTest, RunningStateFollowsTheDeviceMapAndSortsRecordsByLength)
{
    Login();
    const std::string session = sim.Directory().LastSession();
    CIVRVehiRun run;
    ASSERT_NE(run.Handle(), nullptr);
    run.SetRunningCB(&sink, &Sink::Running);
    run.SetStateExDataCB(&sink, &Sink::StateEx);
    // Longer than a 32-byte id field. The list is expected to carry its first 31 characters, which
    // leaves room for the terminator.
    const std::string longId(40, 'L');
    EXPECT_EQ(run.AddDevice(3, "D3"), 0);
    EXPECT_EQ(run.AddDevice(1, "D1"), 0);
    // A number already in the map is refused and keeps its device, so the list below still shows
    // D1 and not "other".
    EXPECT_EQ(run.AddDevice(1, "other"), 1);
    EXPECT_EQ(run.AddDevice(7, longId.c_str()), 0);
    EXPECT_EQ(run.AddDevice(2, "TEMP"), 0);
    EXPECT_EQ(run.DelDevice(2), 0);
    EXPECT_EQ(run.DelDevice(2), 1);
    EXPECT_EQ(run.StopVRChan(), 1);
    ASSERT_EQ(run.StartVRChan(), 0);
    EXPECT_EQ(run.StartVRChan(), 1);

    // One list in number order; the device added and removed never shows.
    ASSERT_TRUE(WaitLink(kSubsKindRunning, session, {"D1", "D3", longId.substr(0, 31)}));
    // The map was filled before the start, so the server gets one complete list and not one update
    // per AddDevice.
    EXPECT_EQ(sim.Subs().Links()[0].listUpdates, 1u);

    // The length decides the callback: 104 bytes go to running, 552 to stateEx, and 200 fits
    // neither and is dropped. The last record shows that the link goes on after the dropped one.
    EXPECT_EQ(Push(kSubsKindRunning, "D1", 104), 1);
    EXPECT_EQ(Push(kSubsKindRunning, "D3", 552), 1);
    EXPECT_EQ(Push(kSubsKindRunning, "D3", 200), 1);
    EXPECT_EQ(Push(kSubsKindRunning, "D1", 104), 1);
    ASSERT_TRUE(Eventually([&] { return sink.Count() >= 3; }));
    // Gives a wrongly delivered fourth record time to arrive before the exact comparison.
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(sink.Items(), (std::vector<Got>{{"running", "D1", 104}, {"stateEx", "D3", 552}, {"running", "D1", 104}}));

    // Changes made while the channel runs reach the server too. Number 0 sorts before 1, so D0
    // leads the new list.
    EXPECT_EQ(run.AddDevice(0, "D0"), 0);
    EXPECT_EQ(run.DelDevice(3), 0);
    ASSERT_TRUE(WaitLink(kSubsKindRunning, session, {"D0", "D1", longId.substr(0, 31)}));
    EXPECT_EQ(Push(kSubsKindRunning, "D3", 104), 0);

    // A new login's session reaches the running subscription.
    const int oldId = sim.Subs().Links()[0].id;
    // The subscription is not restarted by the test; it has to notice the new session and connect
    // again by itself, with the device map it already holds.
    Login();
    const std::string session2 = sim.Directory().LastSession();
    ASSERT_NE(session2, session);
    ASSERT_TRUE(WaitLink(kSubsKindRunning, session2, {"D0", "D1", longId.substr(0, 31)}, oldId));
    EXPECT_EQ(Push(kSubsKindRunning, "D0", 104), 1);
    ASSERT_TRUE(Eventually([&] { return sink.Count() >= 4; }));
    EXPECT_EQ(sink.Items()[3], (Got{"running", "D0", 104}));

    ASSERT_EQ(run.StopVRChan(), 0);
    EXPECT_EQ(run.StopVRChan(), 1);
    ASSERT_TRUE(sim.Subs().WaitFor([](const std::vector<sim::SubsLinkInfo>& links) { return links.empty(); }));
}

// The simulator has two vehicles and only 10002 is subscribed, so a record of the other one would
// fail the device check.
TEST_F(SubscribeTest, RunningStateFromTheFleet)
{
    Login();
    sim.Subs().SetPushInterval(100);
    CIVRVehiRun run;
    run.SetRunningCB(&sink, &Sink::Running);
    run.SetStateExDataCB(&sink, &Sink::StateEx);
    run.AddDevice(1, "10002");
    ASSERT_EQ(run.StartVRChan(), 0);
    ASSERT_TRUE(Eventually([&] { return sink.Count() >= 4; }));
    for (const Got& got : sink.Items()) {
        EXPECT_EQ(got.device, "10002");
        EXPECT_TRUE(got.what == "running" || got.what == "stateEx");
    }
}

TEST_F(SubscribeTest, AlarmsOfTheListAndNoticesArriveWhenLongEnough)
{
    Login();
    const std::string session = sim.Directory().LastSession();
    CIVAVehiAlarm alarm;
    ASSERT_NE(alarm.Handle(), nullptr);
    alarm.SetAlarmInfoCB(&sink, &Sink::Alarm);
    const auto ids = Ids({"10001", "A2", "A3"});
    ASSERT_EQ(alarm.SetAlarmDevice(ids.data(), 3), 0);
    ASSERT_EQ(alarm.StartVAChan(), 0);
    EXPECT_EQ(alarm.StartVAChan(), 1);
    // The test lists three devices; the subscription adds the notice id itself, at the end.
    ASSERT_TRUE(WaitLink(kSubsKindAlarm, session, {"10001", "A2", "A3", "@@NOTIFY_EVENT@@"}));

    // The link takes this record, but the client drops it: 748 bytes is the shortest alarm that
    // reaches the callback. Longer ones pass with their real length, as the 900 bytes below show.
    EXPECT_EQ(Push(kSubsKindAlarm, "A2", 747), 1);
    EXPECT_EQ(Push(kSubsKindAlarm, "A2", 748), 1);
    EXPECT_EQ(Push(kSubsKindAlarm, "A3", 900), 1);
    EXPECT_EQ(Push(kSubsKindAlarm, "@@NOTIFY_EVENT@@", 748), 1);
    sim.GetFleet().RaiseAlarm("10001");
    ASSERT_TRUE(Eventually([&] { return sink.Count() >= 4; }));
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(sink.Items(), (std::vector<Got>{{"alarm", "A2", 748},
                                              {"alarm", "A3", 900},
                                              {"alarm", "@@NOTIFY_EVENT@@", 748},
                                              {"alarm", "10001", 748}}));

    // A count of 0 clears the devices but keeps the notice id, while -1 removes that as well and
    // leaves an empty list. A null list with a positive count is refused with 1.
    ASSERT_EQ(alarm.SetAlarmDevice(nullptr, 0), 0);
    ASSERT_TRUE(WaitLink(kSubsKindAlarm, session, {"@@NOTIFY_EVENT@@"}));
    ASSERT_EQ(alarm.SetAlarmDevice(nullptr, -1), 0);
    ASSERT_TRUE(WaitLink(kSubsKindAlarm, session, {}));
    EXPECT_EQ(alarm.SetAlarmDevice(nullptr, 2), 1);

    ASSERT_EQ(alarm.StopVAChan(), 0);
    EXPECT_EQ(alarm.StopVAChan(), 1);
}

// The status channel against the simulator's directory port, on the test clock.
class StatusTest : public SubscribeTest {
protected:
    // Sets the server address directly, so the status tests run without a login.
    void Point(uint16_t port) { CIDirLogin::GetInstance()->SetUserSvrInfo("127.0.0.1", port); }
    size_t Polls() { return sim.Directory().Count(kNetTypeStatus, kStatusCmdPoll); }
    // Longer than a worker pass (2 s) on a loaded machine.
    static void Passes() { std::this_thread::sleep_for(3s); }

    // Poll times follow this clock, which moves only through Advance, while the worker's passes
    // run in real time. A test therefore advances the ticks and then waits for a pass.
    platform::ScopedManualTicks ticks{5000};
};

TEST_F(StatusTest, PollsTheListEveryFiveMinutes)
{
    Point(sim.DirectoryPort());
    CIVSVehiStatus status;
    status.SetStatusCB(&sink, &Sink::Status);
    std::vector<std::string> devices;
    for (int i = 0; i < 10; ++i)
        devices.push_back("S" + std::to_string(i));
    const auto ids = Ids(devices);
    ASSERT_EQ(status.SetStatusDevice(ids.data(), 10), 0);
    ASSERT_EQ(status.StartVSChan(), 0);
    EXPECT_EQ(status.StartVSChan(), 1);

    // One tick short of the interval. The sleep gives the worker a pass in which it could poll too
    // early, and the single tick after it makes the poll due.
    ticks.Advance(299999);
    Passes();
    EXPECT_EQ(Polls(), 0u);
    ticks.Advance(1);
    ASSERT_TRUE(sim.Directory().WaitFor([](const sim::RequestRecord& r) {
        return r.type == kNetTypeStatus && r.command == kStatusCmdPoll;
    }));
    for (const auto& r : sim.Directory().Requests())
        if (r.type == kNetTypeStatus && r.command == kStatusCmdPoll) {
            // Eight bytes come before the ids, and ten slots of 32 bytes follow: 8 + 320 = 328.
            // The count is in the first four bytes.
            EXPECT_EQ(r.payload.size(), 328u);
            uint32_t count = 0;
            std::memcpy(&count, r.payload.data(), 4);
            EXPECT_EQ(count, 10u);
            EXPECT_EQ(std::memcmp(r.payload.data() + 8, ids.data(), ids.size()), 0);
        }
    ASSERT_TRUE(Eventually([&] { return sink.StatusCount() == 1; }));
    EXPECT_EQ(sink.statusLists[0], devices);

    // The next one is due 300 s after the successful one.
    Passes();
    // More passes without a tick must not poll again.
    EXPECT_EQ(Polls(), 1u);
    ticks.Advance(300000);
    ASSERT_TRUE(Eventually([&] { return sink.StatusCount() == 2; }));

    ASSERT_EQ(status.StopVSChan(), 0);
    EXPECT_EQ(status.StopVSChan(), 1);
}

TEST_F(StatusTest, RefusedReplyIsAFailureRetriedEveryPass)
{
    Point(sim.DirectoryPort());
    // Set before the start, so that the first poll already meets the refusal.
    sim.Directory().SetStatusResult(3);
    CIVSVehiStatus status;
    status.SetStatusCB(&sink, &Sink::Status);
    const auto ids = Ids({"S1", "S2"});
    status.SetStatusDevice(ids.data(), 2);
    ASSERT_EQ(status.StartVSChan(), 0);
    // The only advance in this test. All polls after the first come from the retry, and so does
    // the reply that finally succeeds.
    ticks.Advance(300000);
    // Without the clock moving, a failed poll is tried again.
    ASSERT_TRUE(Eventually([&] { return Polls() >= 2; }));
    EXPECT_EQ(sink.StatusCount(), 0u);
    sim.Directory().SetStatusResult(0);
    ASSERT_TRUE(Eventually([&] { return sink.StatusCount() == 1; }));
    EXPECT_EQ(sink.statusLists[0], (std::vector<std::string>{"S1", "S2"}));
}

TEST_F(StatusTest, EmptyListAsksNothing)
{
    Point(sim.DirectoryPort());
    CIVSVehiStatus status;
    const auto ids = Ids({"S1"});
    status.SetStatusDevice(ids.data(), 1);
    // The second call replaces the list with an empty one. PollStatus is called directly, without
    // a worker, and returns 0 without sending a request.
    status.SetStatusDevice(ids.data(), 0);
    EXPECT_EQ(status.PollStatus(), 0);
    EXPECT_EQ(Polls(), 0u);
}

// A one-shot server that answers a status request with the given payload
// (or holds the connection without answering).
class StatusPeer {
public:
    explicit StatusPeer(std::vector<uint8_t> payload, bool answer = true)
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        // The port is left at 0, so the system picks a free one; getsockname then reads it back
        // into the same structure.
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof(local);
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&local), sizeof(local));
        ::listen(m_listen, 4);
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&local), &size);
        m_port = ntohs(local.sin_port);
        // Started last, because the thread uses the listening socket set up above.
        m_thread = std::thread([this, payload = std::move(payload), answer] {
            int s = ::accept(m_listen, nullptr, nullptr);
            if (s < 0)
                return;
            std::vector<uint8_t> got(4096);
            // The request is read only to know when to answer; its content is not looked at.
            SockRecvWait(s, got.data(), static_cast<int>(got.size()), 10000);
            if (answer) {
                _tagNetHead head;
                // The reply command is the poll's plus one, and the length in the head counts the
                // head itself as well as the payload.
                NetHeadInit(head, kNetTypeStatus, kStatusCmdPoll + 1,
                            static_cast<uint32_t>(kNetHeadSize + payload.size()), "", 0);
                std::vector<uint8_t> reply(sizeof(head));
                std::memcpy(reply.data(), &head, sizeof(head));
                reply.insert(reply.end(), payload.begin(), payload.end());
                ::send(s, reply.data(), reply.size(), MSG_NOSIGNAL);
            }
            // Holding the connection open keeps its end from being taken for the answer. With
            // answer false it is what leaves the client waiting.
            char c;
            ::recv(s, &c, 1, 0); // until the client closes
            ::close(s);
        });
    }
    // The shutdown wakes a thread still in accept, so the join returns even if no client came. The
    // socket is closed only after the join, since the thread uses it until then. A connected
    // client must close first, so the status object has to be declared after the peer and is
    // thereby destroyed before it.
    ~StatusPeer()
    {
        ::shutdown(m_listen, SHUT_RDWR);
        m_thread.join();
        ::close(m_listen);
    }
    uint16_t Port() const { return m_port; }

private:
    int m_listen = -1;
    uint16_t m_port = 0;
    std::thread m_thread;
};

TEST_F(StatusTest, ShortReplyHandsOnOnlyWholeRecords)
{
    std::vector<uint8_t> payload;
    for (const char* id : {"S1", "S2"}) {
        auto record = Record(id, sizeof(_GPSVehicleState));
        payload.insert(payload.end(), record.begin(), record.end());
    }
    // With records of 104 bytes the payload is 208 + 50 = 258 bytes: two whole records and a rest
    // too short for a third.
    payload.resize(payload.size() + 50, 0); // half a third record
    StatusPeer peer(payload);
    Point(peer.Port());
    CIVSVehiStatus status;
    status.SetStatusCB(&sink, &Sink::Status);
    // Three devices are asked for and two whole records come. The 50 bytes left would be enough
    // for one online byte per record, but they belong to the cut third record.
    const auto ids = Ids({"S1", "S2", "S3"});
    status.SetStatusDevice(ids.data(), 3);
    // The poll runs on the test's own thread and the callback has returned before it does, so the
    // results can be read without waiting.
    EXPECT_EQ(status.PollStatus(), 1);
    ASSERT_EQ(sink.StatusCount(), 1u);
    EXPECT_EQ(sink.statusLists[0], (std::vector<std::string>{"S1", "S2"}));
    // The bytes after the whole records are no online bytes.
    EXPECT_TRUE(sink.statusOnline[0].empty());
}

// Online bytes are handed on only when the reply has one after each record.
TEST_F(StatusTest, OnlineBytesOnlyWhenEveryRecordHasOne)
{
    struct Case {
        size_t extra;
        std::vector<int> online;
    };
    // Three records need three online bytes. With 0 or 2 extra bytes none are handed on; with 5
    // the first three are used and the rest is ignored.
    for (const Case& c : {Case{0, {}}, Case{2, {}}, Case{3, {1, -1, 0}}, Case{5, {1, -1, 0}}}) {
        std::vector<uint8_t> payload;
        for (const char* id : {"S1", "S2", "S3"}) {
            auto record = Record(id, sizeof(_GPSVehicleState));
            payload.insert(payload.end(), record.begin(), record.end());
        }
        // 0xFF must come out as -1, since online bytes are signed. The two sevens must never show
        // up in the result.
        const uint8_t bytes[] = {1, 0xFF, 0, 7, 7};
        payload.insert(payload.end(), bytes, bytes + c.extra);
        StatusPeer peer(payload);
        Point(peer.Port());
        // Declared before the status object, so it is still there when that one is destroyed.
        Sink got;
        CIVSVehiStatus status;
        status.SetStatusCB(&got, &Sink::Status);
        const auto ids = Ids({"S1", "S2", "S3"});
        status.SetStatusDevice(ids.data(), 3);
        ASSERT_EQ(status.PollStatus(), 1) << c.extra;
        ASSERT_EQ(got.StatusCount(), 1u);
        EXPECT_EQ(got.statusOnline[0], c.online) << c.extra << " bytes after the records";
    }
}

TEST_F(StatusTest, StopBreaksAPollInProgress)
{
    // Accepts and reads the request but never replies, so the poll stays in its wait.
    StatusPeer peer({}, false);
    Point(peer.Port());
    CIVSVehiStatus status;
    const auto ids = Ids({"S1"});
    status.SetStatusDevice(ids.data(), 1);
    ASSERT_EQ(status.StartVSChan(), 0);
    ticks.Advance(300000);
    std::this_thread::sleep_for(3s); // the worker now waits for the answer
    // Measured on the real clock, because the test's ticks stand still here.
    const auto before = std::chrono::steady_clock::now();
    ASSERT_EQ(status.StopVSChan(), 0);
    // Far below the 30 s the exchange would wait.
    EXPECT_LT(std::chrono::steady_clock::now() - before, 20s);
}

} // namespace
