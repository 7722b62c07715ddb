// The subscription server over loopback, driven by raw links.
#include "tools/platform-sim/subs_server.h"

#include "base/net_head.h"
#include "base/sock.h"
#include "base/subs_records.h"
#include "tools/platform-sim/fleet.h"
#include "tools/platform-sim/platform_sim.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace {

using namespace std::chrono_literals;

// Exercises sim::SubsServer through real sockets. OpenRequest and ListFrame build the bytes a
// client sends, Raw sends them and decodes what comes back, and the tests compare that with the
// server's own list of links. A link goes through a fixed order: connect, open request, open
// reply, device list, then pushed records. The server works apart from the test thread, so a test
// waits with WaitFor until a list has been taken in before it triggers a record that depends on
// it.
std::vector<uint8_t> OpenRequest(uint32_t kind, const char* session)
{
    _tagNetHead head;
    NetHeadInit(head, kSubsLinkType, kSubsLinkOpen, kSubsOpenLength, session, 7);
    std::vector<uint8_t> bytes(kSubsOpenLength);
    std::memcpy(bytes.data(), &head, sizeof(head));
    std::memcpy(bytes.data() + sizeof(head), &kind, sizeof(kind));
    return bytes;
}

// Each device id gets a slot of sizeof(_tagSubsDevice) in a zero-filled buffer, so a short id is
// padded with zeros; an id must fit its slot, as its length is not checked. countDelta changes
// only the announced count: two devices with a delta of 1 give a count of 3 over two slots of
// data.
std::vector<uint8_t> ListFrame(const std::vector<std::string>& devices, int countDelta = 0)
{
    _tagStreamRecordHead head;
    const size_t data = devices.size() * sizeof(_tagSubsDevice);
    StreamRecordInit(head, data, static_cast<uint32_t>(static_cast<int>(devices.size()) + countDelta),
                     kSubsMsgDeviceList);
    std::vector<uint8_t> bytes(sizeof(head) + data, 0);
    std::memcpy(bytes.data(), &head, sizeof(head));
    for (size_t i = 0; i < devices.size(); ++i)
        std::memcpy(bytes.data() + sizeof(head) + i * sizeof(_tagSubsDevice), devices[i].c_str(),
                    devices[i].size());
    return bytes;
}

// One raw link end.
struct Raw {
    // Raw closes this descriptor in its destructor, whether Connect opened it or a test assigned
    // it, as the Adopt test does with one end of a socketpair.
    int s = -1;
    ~Raw() { SockClose(s); }
    bool Connect(uint16_t port) { return SockConnectHost(s, "127.0.0.1", port, 5000) == 0; }
    bool Send(const std::vector<uint8_t>& bytes)
    {
        return SockSendAll(s, bytes.data(), static_cast<int>(bytes.size()), 5000) == static_cast<int>(bytes.size());
    }
    // Exactly n bytes, or fewer when the link ends or 10 s pass.
    std::vector<uint8_t> Read(size_t n)
    {
        std::vector<uint8_t> bytes(n);
        size_t got = 0;
        // A wait of 100 ms that brings nothing returns 0 and only uses up a round; a negative
        // result means the link has ended.
        for (int i = 0; i < 100 && got < n; ++i) {
            int r = SockRecvWait(s, bytes.data() + got, static_cast<int>(n - got), 100);
            if (r < 0)
                break;
            got += static_cast<size_t>(r);
        }
        // Cut to what arrived, so callers recognise a short read by the size.
        bytes.resize(got);
        return bytes;
    }
    // True when the server closed the link within 10 s.
    bool Closed()
    {
        uint8_t b[256];
        // Data still in flight is read and thrown away, so records left over from earlier pushes
        // do not hide the close.
        for (int i = 0; i < 100; ++i)
            if (SockRecvWait(s, b, sizeof(b), 100) < 0)
                return true;
        return false;
    }
    // Reads the open reply; its ucResult, or -1.
    int OpenReply()
    {
        auto bytes = Read(kNetHeadSize);
        _tagNetHead head;
        // The open reply is a bare header, so a uiLength other than the header size also counts as
        // no valid reply.
        if (!NetHeadRead(bytes.data(), bytes.size(), head) ||
            !NetHeadMatch(head, kSubsLinkType, kSubsLinkOpenReply) || head.uiLength != kNetHeadSize)
            return -1;
        return head.ucResult;
    }
    // One pushed record: (device id, length); length -1 on anything else.
    std::pair<std::string, int> Record()
    {
        // The head has to be read first because it holds the length of the data that follows.
        auto head = Read(kStreamRecordHeadSize);
        if (head.size() != kStreamRecordHeadSize || std::memcmp(head.data(), "@@@", 3) != 0)
            return {"", -1};
        _tagStreamRecordHead rh;
        std::memcpy(&rh, head.data(), sizeof(rh));
        if (StreamFrameType(rh.head) != kStreamFrameData || rh.uiWord8 != kSubsMsgRecord)
            return {"", -1};
        // The frame length includes the head. A 104-byte record is announced as 104 plus
        // kStreamRecordHeadSize, and the subtraction gives the 104 that the tests compare.
        const uint32_t length = StreamFrameLength(rh.head) - kStreamRecordHeadSize;
        auto data = Read(length);
        // The first 32 bytes of the data hold the device id, so anything shorter cannot be a
        // record.
        if (data.size() != length || length < 32)
            return {"", -1};
        // strnlen stops at 32, so an id that fills its field without a terminating zero is still
        // read correctly.
        return {std::string(reinterpret_cast<const char*>(data.data()), strnlen(reinterpret_cast<const char*>(data.data()), 32)),
                static_cast<int>(length)};
    }
};

class SubsServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.Start());
        // Set before Listen, so no link can exist while another interval is in force. Tests that
        // want timed pushes turn them on themselves.
        server.SetPushInterval(0);
        ASSERT_TRUE(server.Listen("127.0.0.1"));
    }
    // Matches only while there is exactly one link, and compares the ids in the order they were
    // sent. A test with two links needs its own condition.
    bool Devices(const std::vector<std::string>& devices)
    {
        return server.WaitFor([&](const std::vector<sim::SubsLinkInfo>& links) {
            return links.size() == 1 && links[0].devices == devices;
        });
    }

    // Must stay declared before server: members are constructed in this order and destroyed in
    // reverse, so the fleet is there for as long as the server that was built on it.
    sim::Fleet fleet{2};
    sim::SubsServer server{fleet};
};

TEST_F(SubsServerTest, PushesFleetRecordsAndAlarmsOfTheFollowedDevices)
{
    Raw running;
    ASSERT_TRUE(running.Connect(server.ListenPort()));
    ASSERT_TRUE(running.Send(OpenRequest(kSubsKindRunning, "SESS")));
    ASSERT_EQ(running.OpenReply(), 0);
    // X9 is not one of the fleet's devices, yet the server keeps it in the link's list as sent.
    ASSERT_TRUE(running.Send(ListFrame({"10002", "X9"})));
    ASSERT_TRUE(Devices({"10002", "X9"}));
    EXPECT_EQ(server.Links()[0].session, "SESS");
    EXPECT_EQ(server.Links()[0].kind, kSubsKindRunning);

    server.SetPushInterval(100);
    // One followed device gives two records of different length, and their order is part of the
    // check.
    EXPECT_EQ(running.Record(), (std::pair<std::string, int>{"10002", 104}));
    EXPECT_EQ(running.Record(), (std::pair<std::string, int>{"10002", 552}));
    // Further rounds may already have been sent by now; they stay unread on this link until Closed
    // drains them.
    server.SetPushInterval(0);

    Raw alarm;
    ASSERT_TRUE(alarm.Connect(server.ListenPort()));
    ASSERT_TRUE(alarm.Send(OpenRequest(kSubsKindAlarm, "SESS")));
    ASSERT_EQ(alarm.OpenReply(), 0);
    ASSERT_TRUE(alarm.Send(ListFrame({"10001"})));
    // The alarm must not be raised before the list has been taken in, or the link would not yet
    // follow the device. This link was opened second, hence index 1.
    ASSERT_TRUE(server.WaitFor([](const std::vector<sim::SubsLinkInfo>& links) {
        return links.size() == 2 && links[1].devices == std::vector<std::string>{"10001"};
    }));
    // Raised first on purpose: if it reached the alarm link, Record would return 10002 before
    // 10001 and the comparison would fail.
    fleet.RaiseAlarm("10002"); // not followed by the alarm link
    fleet.RaiseAlarm("10001");
    EXPECT_EQ(alarm.Record(), (std::pair<std::string, int>{"10001", 748}));

    const int runningId = server.Links()[0].id;
    EXPECT_TRUE(server.DropLink(runningId));
    // The id is gone after the first drop, so the same call now finds nothing.
    EXPECT_FALSE(server.DropLink(runningId));
    EXPECT_TRUE(running.Closed());
    EXPECT_EQ(server.Links().size(), 1u);
    // Returns how many links it closed: only the alarm link is left.
    EXPECT_EQ(server.DropLinks(), 1);
    EXPECT_TRUE(alarm.Closed());
    EXPECT_TRUE(server.Links().empty());
}

TEST_F(SubsServerTest, RefusesWhatIsNotASubscriptionLink)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int reply; // expected open reply, -1 for none
    };
    // The open request and the faulty list go out in one send, so the open succeeds with reply 0
    // and the link is closed only when the list is examined.
    auto badList = OpenRequest(kSubsKindRunning, "S");
    auto list = ListFrame({"A", "B"}, 1); // count says 3, data holds 2
    badList.insert(badList.end(), list.begin(), list.end());
    auto junk = OpenRequest(kSubsKindRunning, "S");
    junk.insert(junk.end(), {'x', 'y', 'z', 0, 0, 0, 0, 0, 0, 0});
    auto wrongCommand = OpenRequest(kSubsKindRunning, "S");
    wrongCommand[6] = 9;
    const std::vector<Case> cases = {
        {"unknown kind", OpenRequest(5, "S"), -1},
        {"wrong command", wrongCommand, -1},
        {"list count disagrees with its bytes", badList, 0},
        {"bytes that are no frame", junk, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Raw raw;
        ASSERT_TRUE(raw.Connect(server.ListenPort()));
        ASSERT_TRUE(raw.Send(c.bytes));
        if (c.reply >= 0) {
            EXPECT_EQ(raw.OpenReply(), c.reply);
        }
        EXPECT_TRUE(raw.Closed());
        // The server must have forgotten the link before the next case starts, so that each case
        // begins with no links.
        EXPECT_TRUE(server.WaitFor([](const std::vector<sim::SubsLinkInfo>& links) { return links.empty(); }));
    }

    // Installed after the table has run, since its session "S" would fail this check. A refused
    // session does get a reply, with result 1, before the close; an unknown kind is expected to
    // get none.
    server.SetSessionCheck([](const std::string& session) { return session == "GOOD"; });
    Raw refused;
    ASSERT_TRUE(refused.Connect(server.ListenPort()));
    ASSERT_TRUE(refused.Send(OpenRequest(kSubsKindAlarm, "BAD")));
    EXPECT_EQ(refused.OpenReply(), 1);
    EXPECT_TRUE(refused.Closed());
}

TEST_F(SubsServerTest, AdoptTakesWhateverFollowedTheHeader)
{
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    Raw peer;
    peer.s = pair[0];
    auto bytes = OpenRequest(kSubsKindRunning, "S");
    auto list = ListFrame({"A", "B"});
    // The list is placed behind the request, as if a reader had taken both from the socket at
    // once. Adopt has to process these bytes too, because they will not arrive on the socket
    // again.
    bytes.insert(bytes.end(), list.begin(), list.end());
    _tagNetHead head;
    ASSERT_TRUE(NetHeadRead(bytes.data(), bytes.size(), head));
    EXPECT_TRUE(server.Accepts(head));
    // The server takes over pair[1], which the test does not close; peer closes pair[0].
    server.Adopt(pair[1], bytes);
    EXPECT_EQ(peer.OpenReply(), 0);
    ASSERT_TRUE(Devices({"A", "B"}));
    // The remaining bytes are zero, so the id field reads as "A".
    const uint8_t record[104] = {'A'};
    // The result 1 matches the single running link that follows "A".
    EXPECT_EQ(server.PushRecord(kSubsKindRunning, "A", record, sizeof(record)), 1);
    EXPECT_EQ(peer.Record(), (std::pair<std::string, int>{"A", 104}));
}

TEST(SubsServerInSim, LinksArriveOnTheDirectoryPort)
{
    sim::PlatformSim sim;
    ASSERT_TRUE(sim.Start());
    Raw raw;
    ASSERT_TRUE(raw.Connect(sim.DirectoryPort()));
    ASSERT_TRUE(raw.Send(OpenRequest(kSubsKindAlarm, "S1")));
    ASSERT_EQ(raw.OpenReply(), 0);
    // This text travels in a device slot like an ordinary id, and the server lists it unchanged.
    ASSERT_TRUE(raw.Send(ListFrame({"@@NOTIFY_EVENT@@"})));
    ASSERT_TRUE(sim.Subs().WaitFor([](const std::vector<sim::SubsLinkInfo>& links) {
        return links.size() == 1 && links[0].session == "S1" &&
               links[0].devices == std::vector<std::string>{"@@NOTIFY_EVENT@@"};
    }));
}

} // namespace

TEST_F(SubsServerTest, RaisedAlarmsGoOutAsTheRecordOfTheirKind)
{
    Raw alarm;
    ASSERT_TRUE(alarm.Connect(server.ListenPort()));
    ASSERT_TRUE(alarm.Send(OpenRequest(kSubsKindAlarm, "SESS")));
    ASSERT_EQ(alarm.OpenReply(), 0);
    ASSERT_TRUE(alarm.Send(ListFrame({"10001"})));
    ASSERT_TRUE(Devices({"10001"}));
    // Pairs of alarm type and expected record length. Types 131 and 132 have their own longer
    // records; the other three share the 748 bytes that an alarm raised without a type also gives.
    const std::pair<int16_t, int> kinds[] = {{131, 1420}, {132, 1180}, {113, 748}, {116, 748}, {2, 748}};
    for (const auto& [type, length] : kinds) {
        fleet.RaiseAlarm("10001", type, 22);
        // Each record is read before the next alarm is raised, so a wrong length is reported
        // against the type that caused it.
        EXPECT_EQ(alarm.Record(), (std::pair<std::string, int>{"10001", length})) << type;
    }
}
