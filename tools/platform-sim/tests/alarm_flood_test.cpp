// Floods of generation-7 alarm pairs: their order, and their records over a
// real alarm link of the subscription server.
#include "tools/platform-sim/alarm_flood.h"

#include "base/net_head.h"
#include "base/sock.h"
#include "base/subs_records.h"
#include "tools/platform-sim/fleet.h"
#include "tools/platform-sim/subs_server.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

namespace alarm_flood_test {
namespace {

using namespace std::chrono_literals;

// Checks alarm floods in two steps: AlarmFloodSequence alone, record by record, then AlarmFlood
// pushing through a SubsServer to a real socket. Order turns a sequence into short labels so that
// whole orders can be compared, and IdOf reads an alarm id without running past the array when it
// holds no terminating zero. AlarmLink is the client end of the link: Open has to succeed before
// Next is called, and Next takes both the head and the data of a frame through Read.
std::string IdOf(const _tagGPSVehicleAlarm& record)
{
    return std::string(record.szAlarmId, strnlen(record.szAlarmId, sizeof(record.szAlarmId)));
}

// "S<n>" or "E<n>" of each record (n: the record's first parameter).
std::vector<std::string> Order(sim::AlarmFloodSequence& sequence)
{
    std::vector<std::string> order;
    _tagGPSVehicleAlarm record{};
    // The cap of 100 turns a sequence that never finishes into a failed comparison instead of an
    // endless loop.
    while (order.size() < 100 && sequence.Next(record)) {
        // 61 and 52 are the second halves of the type pairs used in the plans below, which makes
        // them the ends.
        const bool end = record.sAlarmType == 61 || record.sAlarmType == 52;
        order.push_back((end ? "E" : "S") + std::to_string(record.nParam1));
    }
    return order;
}

TEST(AlarmFloodSequence, EveryAlarmIdHasItsStartAndLaterItsEnd)
{
    // The end of alarm n comes right after the start of alarm n + endAfter. With 1, E0 follows S1;
    // with 9, more than the 4 alarms, all starts come first and the ends then drain in order.
    const struct {
        uint64_t endAfter;
        std::vector<std::string> order;
    } cases[] = {
        {0, {"S0", "E0", "S1", "E1", "S2", "E2", "S3", "E3"}},
        {1, {"S0", "S1", "E0", "S2", "E1", "S3", "E2", "E3"}},
        {2, {"S0", "S1", "S2", "E0", "S3", "E1", "E2", "E3"}},
        {9, {"S0", "S1", "S2", "S3", "E0", "E1", "E2", "E3"}},
    };
    for (const auto& c : cases) {
        sim::AlarmFloodPlan plan;
        plan.devices = {"10001", "10002", "10003"};
        plan.types = {{11, 61}, {2, 52}};
        plan.alarms = 4;
        plan.endAfter = c.endAfter;
        sim::AlarmFloodSequence sequence(plan);
        EXPECT_EQ(Order(sequence), c.order) << "end after " << c.endAfter;
    }
    // Devices and types in turn; one id per alarm, shared by its start and end.
    sim::AlarmFloodPlan plan;
    plan.devices = {"10001", "10002", "10003"};
    plan.types = {{11, 61}, {2, 52}};
    plan.alarms = 4;
    plan.endAfter = 0;
    sim::AlarmFloodSequence sequence(plan);
    // With endAfter 0, alarm n fills records 2n and 2n + 1. Records 2 and 3 are therefore alarm 1,
    // with the second device and second type pair, and record 6 is alarm 3, which wraps round to
    // the first of three devices.
    std::vector<_tagGPSVehicleAlarm> records(8);
    for (auto& record : records)
        ASSERT_TRUE(sequence.Next(record));
    EXPECT_STREQ(records[2].szDevIDNO, "10002");
    EXPECT_EQ(records[2].sAlarmType, 2);
    EXPECT_EQ(records[3].sAlarmType, 52);
    EXPECT_EQ(IdOf(records[2]), IdOf(records[3]));
    EXPECT_NE(IdOf(records[0]), IdOf(records[2]));
    EXPECT_STREQ(records[6].szDevIDNO, "10001");

    std::vector<std::pair<int16_t, int16_t>> types;
    EXPECT_TRUE(sim::ParseAlarmFloodTypes("11:61,2:52,-3:-1", types));
    EXPECT_EQ(types, (std::vector<std::pair<int16_t, int16_t>>{{11, 61}, {2, 52}, {-3, -1}}));
    // Both halves and a complete last pair are required, and 99999 does not fit the int16_t of a
    // type.
    for (const char* bad : {"", "11", "11:", "11:61,", "a:b", "11:99999"})
        EXPECT_FALSE(sim::ParseAlarmFloodTypes(bad, types)) << bad;
}

// One raw alarm link following some devices.
struct AlarmLink {
    int s = -1;
    ~AlarmLink() { SockClose(s); }

    // Sends the open request, waits for a head-sized reply and only then sends the device list.
    // The reply is checked for its size, not its content.
    bool Open(uint16_t port, const std::vector<std::string>& devices)
    {
        if (SockConnectHost(s, "127.0.0.1", port, 5000) != 0)
            return false;
        _tagNetHead head;
        NetHeadInit(head, kSubsLinkType, kSubsLinkOpen, kSubsOpenLength, "session", 7);
        std::vector<uint8_t> open(kSubsOpenLength);
        std::memcpy(open.data(), &head, sizeof(head));
        std::memcpy(open.data() + sizeof(head), &kSubsKindAlarm, sizeof(kSubsKindAlarm));
        _tagStreamRecordHead list;
        const size_t data = devices.size() * sizeof(_tagSubsDevice);
        StreamRecordInit(list, data, static_cast<uint32_t>(devices.size()), kSubsMsgDeviceList);
        // Zero-filled, so the bytes after each copied device id stay zero up to the next record.
        std::vector<uint8_t> frame(sizeof(list) + data, 0);
        std::memcpy(frame.data(), &list, sizeof(list));
        for (size_t i = 0; i < devices.size(); ++i)
            std::memcpy(frame.data() + sizeof(list) + i * sizeof(_tagSubsDevice), devices[i].data(),
                        devices[i].size());
        return Send(open) && Read(kNetHeadSize).size() == kNetHeadSize && Send(frame);
    }
    bool Send(const std::vector<uint8_t>& bytes)
    {
        return SockSendAll(s, bytes.data(), static_cast<int>(bytes.size()), 5000) == static_cast<int>(bytes.size());
    }
    // Makes at most 200 waits of 100 ms, about 20 s in all. A wait that yields 0 bytes is repeated
    // and a negative result stops the loop, so callers must compare the returned size with n.
    std::vector<uint8_t> Read(size_t n)
    {
        std::vector<uint8_t> bytes(n);
        size_t got = 0;
        for (int i = 0; i < 200 && got < n; ++i) {
            const int r = SockRecvWait(s, bytes.data() + got, static_cast<int>(n - got), 100);
            if (r < 0)
                break;
            got += static_cast<size_t>(r);
        }
        bytes.resize(got);
        return bytes;
    }
    // The next pushed alarm record; false on anything else.
    bool Next(_tagGPSVehicleAlarm& record)
    {
        const auto head = Read(kStreamRecordHeadSize);
        if (head.size() != kStreamRecordHeadSize)
            return false;
        _tagStreamRecordHead rh;
        std::memcpy(&rh, head.data(), sizeof(rh));
        // The frame length counts the head as well, which has been read already; only the rest is
        // still in the stream.
        const uint32_t length = StreamFrameLength(rh.head) - kStreamRecordHeadSize;
        const auto data = Read(length);
        // The size test against record keeps the copy below within data. A longer frame is
        // accepted and its extra bytes are ignored.
        if (rh.uiWord8 != kSubsMsgRecord || data.size() != length || length < sizeof(record))
            return false;
        std::memcpy(&record, data.data(), sizeof(record));
        return true;
    }
};

TEST(AlarmFlood, PushesEveryStartAndEndToTheLinksFollowingTheirDevices)
{
    sim::Fleet fleet(4);
    sim::SubsServer subs(fleet);
    ASSERT_TRUE(subs.Start());
    subs.SetPushInterval(0);
    ASSERT_TRUE(subs.Listen("127.0.0.1"));
    AlarmLink link;
    ASSERT_TRUE(link.Open(subs.ListenPort(), {"10001", "10002"}));
    // Open returns once the list is sent, not once the server has taken it in. Starting the flood
    // earlier could lose the first records for this link.
    ASSERT_TRUE(subs.WaitFor([](const std::vector<sim::SubsLinkInfo>& links) {
        return links.size() == 1 && links[0].devices.size() == 2;
    }));

    sim::AlarmFlood flood(fleet, subs);
    sim::AlarmFloodPlan plan;
    plan.devices = {"10001", "10002", "10003", "10004"};
    plan.types = {{11, 61}};
    plan.alarms = 200;
    plan.alarmsPerSecond = 20000;
    plan.endAfter = 3;
    ASSERT_TRUE(flood.Start(plan));
    ASSERT_TRUE(flood.WaitDone(30s));
    // Counts records, not alarms: 200 alarms with a start and an end each. The four devices take
    // turns, 50 alarms apiece, so the two followed ones account for 100 alarms and 200 records.
    EXPECT_EQ(flood.Pushed(), 400u);
    EXPECT_EQ(flood.Reached(), 200u) << "half the devices are followed";

    // Every followed alarm arrives as a start and then its end.
    std::map<std::string, std::vector<int16_t>> byId;
    _tagGPSVehicleAlarm record{};
    for (int i = 0; i < 200; ++i) {
        // A fatal check, because after one failure each further Next could wait out the full read
        // time.
        ASSERT_TRUE(link.Next(record)) << i;
        byId[IdOf(record)].push_back(record.sAlarmType);
        EXPECT_TRUE(std::strcmp(record.szDevIDNO, "10001") == 0 || std::strcmp(record.szDevIDNO, "10002") == 0);
        EXPECT_NE(record.Gps.nLongitude, 0) << "the fleet's position";
    }
    EXPECT_EQ(byId.size(), 100u);
    // Comparing the whole vector proves the order and also that neither record came twice.
    for (const auto& [id, types] : byId)
        EXPECT_EQ(types, (std::vector<int16_t>{11, 61})) << id;
}

} // namespace
} // namespace alarm_flood_test
