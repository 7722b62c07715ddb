// The records of each pushed kind, and the demo's alarms going through the
// kinds in turn.
#include "tools/platform-sim/push_kinds.h"

#include "base/fleet_records.h"
#include "tools/platform-sim/fleet.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Checks the raw bytes that BuildPushRecord lays out for each alarm type and sub type, and the
// order in which a running fleet raises the mixed kinds. At and TextAt read numbers and texts at
// fixed offsets, so the tests hold the layout itself and not just the structures. At copies with
// memcpy because an offset need not be aligned for its type; neither helper checks the offset, so
// the record's length has to be known first. The last test gathers alarms through a listener and
// compares them with the list from MixedPushKinds.
template <class T>
T At(const std::vector<uint8_t>& record, size_t offset)
{
    T value{};
    std::memcpy(&value, record.data() + offset, sizeof value);
    return value;
}

// Stops at the first zero or at the record's end, so a text without a terminator cannot run past
// the bytes. The offset must not exceed the record's size, or the subtraction would wrap around.
std::string TextAt(const std::vector<uint8_t>& record, size_t offset)
{
    const char* text = reinterpret_cast<const char*>(record.data() + offset);
    return std::string(text, strnlen(text, record.size() - offset));
}

TEST(PushKinds, EachKindHasItsLengthAndTheFieldsTheClientReads)
{
    const sim::Fleet fleet(3);
    struct Case {
        int16_t type;
        int16_t subType;
        size_t length;
    };
    // 748 bytes are the plain alarm record. Type 131 adds 672 bytes to it (1420) and type 132 adds
    // 432 (1180).
    for (const Case& c : {Case{2, 0, 748}, Case{131, 0, 1420}, Case{132, 0, 1180}, Case{113, 15, 748},
                          Case{113, 41, 748}, Case{116, 4, 748}, Case{113, 22, 748}}) {
        const std::vector<uint8_t> record = sim::BuildPushRecord(fleet, "10002", c.type, c.subType);
        // An assertion, since the reads below go to fixed offsets that a shorter record would not
        // have.
        ASSERT_EQ(record.size(), c.length) << c.type;
        EXPECT_EQ(TextAt(record, 0), "10002");
        EXPECT_EQ(At<int16_t>(record, 144), c.type);
        EXPECT_EQ(At<int16_t>(record, 146), c.subType);
        EXPECT_FALSE(TextAt(record, 32).empty()) << "alarm id";
    }

    // 131: the vehicle's device-information change after the alarm record.
    const std::vector<uint8_t> change = sim::BuildPushRecord(fleet, "10002", 131, 0);
    _tagGPSDEVDevInfo info;
    std::memcpy(&info, change.data() + 748, sizeof info);
    // The number and the name must be those of the vehicle asked for: 10002 is the fleet's second.
    EXPECT_EQ(info.nID, 2);
    EXPECT_EQ(std::string(info.szName), "Vehicle 2");
    // 132: a tail that is not all zero, so that a client copying 748 bytes shows.
    const std::vector<uint8_t> record132 = sim::BuildPushRecord(fleet, "10002", 132, 0);
    // 1179 is the last byte of the 1180, the first one lost when a copy stops early.
    EXPECT_NE(record132[1179], 0);

    // Short records of a kind, cut where a test wants them.
    EXPECT_EQ(sim::BuildPushRecord(fleet, "10002", 131, 0, 1419).size(), 1419u);
    // The last argument sets the length: 1419 and 1179 are one byte short of the full records, and
    // the 100 below ends even before the type field at offset 144.
    EXPECT_EQ(sim::BuildPushRecord(fleet, "10002", 132, 0, 1179).size(), 1179u);
    EXPECT_EQ(sim::BuildPushRecord(fleet, "10002", 2, 0, 100).size(), 100u);
}

TEST(PushKinds, PlatformMessagesCarryTheirFields)
{
    const sim::Fleet fleet(1);
    // All eleven sub types from 22 to 32 must carry these two fields; what differs between them is
    // checked after the loop.
    for (int16_t sub = 22; sub <= 32; ++sub) {
        const std::vector<uint8_t> record = sim::BuildPushRecord(fleet, "10001", 113, sub);
        SCOPED_TRACE(sub);
        EXPECT_EQ(At<int32_t>(record, 148), 1) << "plate colour";
        EXPECT_NE(At<uint32_t>(record, 424), 0u) << "time";
    }
    const auto record = [&fleet](int16_t sub) { return sim::BuildPushRecord(fleet, "10001", 113, sub); };
    EXPECT_EQ(At<int32_t>(record(26), 156), 3);
    EXPECT_EQ(TextAt(record(27), 428), "Report the driver of this vehicle");
    EXPECT_EQ(TextAt(record(28), 164), "Supervisor on duty");
    EXPECT_EQ(TextAt(record(28), 428), "Check the route of the vehicle");
    EXPECT_EQ(TextAt(record(29), 164), "Overspeed on the ring road;Slow down;Report back");
    EXPECT_EQ(At<int32_t>(record(29), 160), 12);
    EXPECT_EQ(At<uint16_t>(record(30), 152), 1);
    EXPECT_EQ(At<uint16_t>(record(30), 154), 2);
    EXPECT_EQ(TextAt(record(30), 428), "Fatigue driving reported");
    // Sub type 31 leaves the text at 428 empty, unlike its neighbours 30 and 32.
    EXPECT_EQ(TextAt(record(31), 428), "");
    EXPECT_EQ(TextAt(record(32), 428), "Platform maintenance tonight at 22:00");
    // Other custom alarms carry none of it.
    EXPECT_EQ(At<int32_t>(sim::BuildPushRecord(fleet, "10001", 113, 21), 148), 0);
}

TEST(PushKinds, MixedAlarmsGoThroughEveryKindInTurn)
{
    sim::Fleet fleet(4);
    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::pair<int16_t, int16_t>> raised;
    // The listener only notes the pair and wakes the waiting test; the mutex guards raised while
    // the fleet is running.
    const int listener = fleet.AddAlarmListener([&](const _tagGPSVehicleAlarm& alarm) {
        std::lock_guard<std::mutex> guard(lock);
        raised.emplace_back(alarm.sAlarmType, alarm.sSubType);
        changed.notify_all();
    });
    const std::vector<sim::PushKind>& kinds = sim::MixedPushKinds();
    // Both settings come before Start, because the comparison begins with the very first alarm
    // raised.
    fleet.SetAlarmKindsMixed(true);
    fleet.SetAlarmEvery(1);
    ASSERT_TRUE(fleet.Start(10));
    {
        // The block ends before Stop, so the mutex is free again and a listener call still under
        // way can finish.
        std::unique_lock<std::mutex> guard(lock);
        // The condition is tested under the lock before the first wait too, so alarms raised
        // earlier are not missed. More than one round may have come in, hence the >=.
        ASSERT_TRUE(changed.wait_for(guard, std::chrono::seconds(20), [&] { return raised.size() >= kinds.size(); }));
    }
    fleet.Stop();
    fleet.RemoveAlarmListener(listener);
    // Read without the lock, which is only right after Stop and the listener's removal. Only the
    // first round is compared.
    for (size_t i = 0; i < kinds.size(); ++i) {
        EXPECT_EQ(raised[i].first, kinds[i].type) << i;
        EXPECT_EQ(raised[i].second, kinds[i].subType) << i;
    }
    // The round holds each kind the client sorts, and the platform's messages.
    const auto has = [&kinds](int16_t type, int16_t sub) {
        // A negative sub type matches every one of the type, which is how 131, 132, 116 and 2 are
        // asked for below.
        for (const sim::PushKind& k : kinds)
            if (k.type == type && (sub < 0 || k.subType == sub))
                return true;
        return false;
    };
    for (int16_t sub : {15, 16, 17, 18, 19, 20, 41})
        EXPECT_TRUE(has(113, sub)) << sub;
    for (int16_t sub = 22; sub <= 32; ++sub)
        EXPECT_TRUE(has(113, sub)) << sub;
    EXPECT_TRUE(has(131, -1));
    EXPECT_TRUE(has(132, -1));
    EXPECT_TRUE(has(116, -1));
    EXPECT_TRUE(has(2, -1));
}

} // namespace
