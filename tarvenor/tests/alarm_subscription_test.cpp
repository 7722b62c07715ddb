// The alarm subscription: pushed records sorted into the main window's
// notify kinds, copies freed when the window cannot take them, and the
// subscription over loopback against platform-sim with a large fleet.
#include "tarvenor/fleet/push_data/alarm_notice_sort.h"
#include "tarvenor/fleet/push_data/sub_vehi_alarm.h"
#include "tarvenor/shell/messages/main_messages.h"
#include "tarvenor/tests/loopback_login.h"

#include "base/subs_records.h"
#include "controls/tests/window_test_target.h"
#include "tools/platform-sim/fleet.h"
#include "tools/platform-sim/push_kinds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Decimal 5136, the number the window log shows as "m5136" in front of each kind.
constexpr uint32_t kDeviceNotify = 0x1410;

// A record of length bytes, each byte telling its place, with the type and
// sub-type set.
std::vector<uint8_t> MakeRecord(int16_t type, int16_t subType, size_t length)
{
    std::vector<uint8_t> record(length);
    // The step of 31 is odd, so a byte value comes back only after 256 places and a copy taken
    // from the wrong offset shows up. For example, record[0] is 7 while record[748] is 155.
    for (size_t i = 0; i < length; ++i)
        record[i] = static_cast<uint8_t>(i * 31 + 7);
    // The two 16-bit fields occupy bytes 144 to 147, so a shorter record has no room for them and
    // keeps the plain pattern.
    if (length >= 148) {
        std::memcpy(&record[144], &type, 2);
        std::memcpy(&record[146], &subType, 2);
    }
    return record;
}

struct SortCase {
    const char* name;
    int16_t type;
    int16_t subType;
    size_t length;
    uint32_t kind;     // 0: dropped
    size_t copySize;
    size_t from;       // the copy starts with record[from, from + take)
    size_t take;
};

// Lengths sit on both sides of each limit: 747/748, 1419/1420 and 1179/1180. A type 131 record
// must reach 1420 because its copy takes 672 bytes starting at 748. That copy is 724 bytes long,
// which leaves 52 bytes with no source in the record.
const SortCase kSortCases[] = {
    {"ordinary alarm one byte short", 2, 0, 747, 0, 0, 0, 0},
    {"ordinary alarm", 2, 0, 748, 5122, 748, 0, 748},
    {"longer ordinary alarm keeps 748 bytes", 2, 0, 900, 5122, 748, 0, 748},
    {"vehicle change of 748 bytes", 131, 0, 748, 0, 0, 0, 0},
    {"vehicle change one byte short", 131, 0, 1419, 0, 0, 0, 0},
    {"vehicle change", 131, 0, 1420, 5127, 724, 748, 672},
    {"longer vehicle change", 131, 3, 1600, 5127, 724, 748, 672},
    {"type 132 one byte short", 132, 0, 1179, 0, 0, 0, 0},
    {"type 132", 132, 0, 1180, 5137, 1180, 0, 1180},
    {"longer type 132 keeps 1180 bytes", 132, 0, 1300, 5137, 1180, 0, 1180},
    {"custom 15", 113, 15, 748, 5138, 748, 0, 748},
    {"custom 16", 113, 16, 748, 5138, 748, 0, 748},
    {"custom 17", 113, 17, 748, 5138, 748, 0, 748},
    {"custom 18", 113, 18, 748, 5138, 748, 0, 748},
    {"custom 19 is an ordinary alarm", 113, 19, 748, 5122, 748, 0, 748},
    {"custom 20", 113, 20, 748, 5138, 748, 0, 748},
    {"custom 41", 113, 41, 748, 5138, 748, 0, 748},
    {"platform message 22 is an ordinary alarm", 113, 22, 748, 5122, 748, 0, 748},
    {"platform text 43 is an ordinary alarm", 113, 43, 748, 5122, 748, 0, 748},
    {"notice 116", 116, 0, 748, 5138, 748, 0, 748},
    {"notice 116 sub-type 19", 116, 19, 748, 5138, 748, 0, 748},
    {"notice 116 sub-type -1", 116, -1, 748, 5138, 748, 0, 748},
    {"notice 116 one byte short", 116, 0, 747, 0, 0, 0, 0},
};

TEST(AlarmNoticeSort, EachRecordGoesOutAsItsKindWithTheBytesItNames)
{
    for (const SortCase& c : kSortCases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> record = MakeRecord(c.type, c.subType, c.length);
        // Leave a dirty block of the copy's size for the heap to hand out again.
        if (c.copySize) {
            // Freed at the closing brace, just before the sort allocates. If the heap reuses the
            // block, any tail the sort failed to clear would read 0xAB instead of zero.
            std::unique_ptr<unsigned char[]> dirty(new unsigned char[c.copySize]);
            std::memset(dirty.get(), 0xAB, c.copySize);
        }
        const auto copy = pushdata::SortAlarmRecord(record.data(), static_cast<int>(record.size()));
        if (c.kind == 0) {
            EXPECT_FALSE(copy.has_value());
            continue;
        }
        ASSERT_TRUE(copy.has_value());
        EXPECT_EQ(copy->kind, c.kind);
        // Must stop the case on a mismatch, because the checks below read copySize bytes from the
        // copy.
        ASSERT_EQ(copy->size, c.copySize);
        const unsigned char* bytes = copy->bytes.get();
        // For type 131 this compares copy bytes 0 to 671 with record bytes 748 to 1419, and the
        // next check covers 672 to 723. Where take equals copySize that second range is empty and
        // passes.
        EXPECT_TRUE(std::equal(bytes, bytes + c.take, record.begin() + static_cast<long>(c.from)));
        // After the vehicle block: zeros, not what lies in the record or the heap.
        EXPECT_TRUE(std::all_of(bytes + c.take, bytes + c.copySize, [](unsigned char b) { return b == 0; }));
    }
    EXPECT_FALSE(pushdata::SortAlarmRecord(nullptr, 2000).has_value());
}

class AlarmCallback : public ::testing::Test {
protected:
    // Tests compare the count of live copies with this starting value rather than with zero, so
    // copies that existed earlier do not disturb them.
    void SetUp() override { m_before = mainmsg::LiveRecordCopies(); }

    // What the window got, as (kind, size) in order.
    void Record(RecordingTarget& window)
    {
        // The handler only peeks, so the copy stays with the payload. Taking it here would break
        // the later check that unclaimed copies are freed after the handler.
        window.handler = [this](uint32_t msg, wnd::MessagePayload& payload) {
            const auto* copy = payload.Peek<mainmsg::RecordCopy>();
            EXPECT_EQ(msg, kDeviceNotify);
            if (copy)
                m_seen.emplace_back(copy->kind, copy->size);
            return LRESULT(0);
        };
    }
    void Push(CSubVehiAlarm& alarms, int16_t type, int16_t subType, size_t length)
    {
        // This buffer dies when Push returns, before any message is dispatched, so the window can
        // only read the bytes correctly from a copy of its own.
        const std::vector<uint8_t> record = MakeRecord(type, subType, length);
        CSubVehiAlarm::OnAlarm(reinterpret_cast<const _tagGPSVehicleAlarm*>(record.data()),
                               static_cast<int>(record.size()), &alarms);
    }

    size_t m_before = 0;
    std::vector<std::pair<uint32_t, size_t>> m_seen;
    UnreachedReports m_unreached;
};

TEST_F(AlarmCallback, PostsEachCopyToTheNotifyWindowWithItsKind)
{
    RecordingTarget window;
    Record(window);
    CSubVehiAlarm alarms;
    alarms.SetNotify(window.id, kDeviceNotify);
    Push(alarms, 2, 0, 748);
    Push(alarms, 131, 0, 1419); // dropped
    Push(alarms, 131, 0, 1420);
    Push(alarms, 132, 0, 1180);
    Push(alarms, 116, 4, 748);
    // Five records went in and one was dropped. The four copies are still alive here because
    // nothing is delivered until the dispatch below.
    EXPECT_EQ(mainmsg::LiveRecordCopies(), m_before + 4);
    EXPECT_EQ(wnd::DispatchPendingMessages(), 4);
    EXPECT_EQ(window.log, (std::vector<std::string>{"m5136:5122", "m5136:5127", "m5136:5137", "m5136:5138"}));
    // The sizes are those of the copies, not of the records: the 1420-byte vehicle change arrives
    // as 724.
    EXPECT_EQ(m_seen, (std::vector<std::pair<uint32_t, size_t>>{{5122, 748}, {5127, 724}, {5137, 1180}, {5138, 748}}));
    // Nobody took them: freed after the handler.
    EXPECT_EQ(mainmsg::LiveRecordCopies(), m_before);
}

TEST_F(AlarmCallback, ACopyThatCannotBePostedIsFreedAtOnce)
{
    CSubVehiAlarm alarms;
    // Filled from a real window that is destroyed at the end of the block, so the id was once
    // valid but no longer leads anywhere.
    wnd::TargetId gone = wnd::kNoTarget;
    {
        RecordingTarget window;
        gone = window.id;
    }
    alarms.SetNotify(gone, kDeviceNotify);
    // The count is checked after each push with no dispatch in between, so a copy left waiting in
    // a queue would fail the row that made it.
    for (const SortCase& c : kSortCases) {
        Push(alarms, c.type, c.subType, c.length);
        EXPECT_EQ(mainmsg::LiveRecordCopies(), m_before) << c.name;
    }
    EXPECT_FALSE(m_unreached.seen.empty());

    // Posted, then the window goes before delivery: freed with the window.
    {
        RecordingTarget window;
        alarms.SetNotify(window.id, kDeviceNotify);
        Push(alarms, 132, 0, 1180);
        // The extra copy proves the post was accepted, so the drop back to m_before after the
        // block comes from the window's destruction.
        EXPECT_EQ(mainmsg::LiveRecordCopies(), m_before + 1);
    }
    EXPECT_EQ(mainmsg::LiveRecordCopies(), m_before);
    EXPECT_EQ(wnd::DispatchPendingMessages(), 0);
}

// Against platform-sim with a fleet of 20,000 vehicles.
class AlarmSubscriptionLoopback : public loopback_login::LoopbackLoginTest {
protected:
    AlarmSubscriptionLoopback() : LoopbackLoginTest(20000) {}

    // Closes the subscription before the base class tears down. This also covers a test that
    // stopped early at a failed ASSERT; after a full run it is a second Close.
    void TearDown() override
    {
        m_alarms.Close();
        LoopbackLoginTest::TearDown();
    }

    // The fleet's devices as 32-byte id slots.
    std::vector<char> FleetIds()
    {
        const std::vector<std::string>& devices = sim.GetFleet().Devices();
        std::vector<char> ids(devices.size() * 32, '\0');
        // At most 31 characters are copied into a zeroed slot, so each id ends in a zero byte and
        // a longer one is cut.
        for (size_t i = 0; i < devices.size(); ++i)
            std::memcpy(&ids[i * 32], devices[i].data(), std::min<size_t>(devices[i].size(), 31));
        return ids;
    }
    // The device lists are compared as whole vectors, so order and duplicates count as well. Links
    // of other kinds are passed over.
    bool WaitAlarmLink(const std::vector<std::string>& expected)
    {
        return sim.Subs().WaitFor([&](const std::vector<sim::SubsLinkInfo>& links) {
            return std::any_of(links.begin(), links.end(), [&](const sim::SubsLinkInfo& link) {
                return link.kind == kSubsKindAlarm && link.devices == expected;
            });
        });
    }
    void PushBuilt(const std::string& device, int16_t type, int16_t subType, size_t length = 0)
    {
        const std::vector<uint8_t> record = sim::BuildPushRecord(sim.GetFleet(), device, type, subType, length);
        // PushRecord must return 1 while the alarm link is up; the end of the test expects 0 once
        // it is gone. A failed ASSERT leaves only this helper, and the test carries on.
        ASSERT_EQ(sim.Subs().PushRecord(kSubsKindAlarm, device, record.data(), record.size()), 1);
    }

    CSubVehiAlarm m_alarms;
};

TEST_F(AlarmSubscriptionLoopback, TheLinkFollowsEveryDeviceAndTheNoticeDeviceAndEachKindComesThrough)
{
    RecordingTarget window;
    std::vector<std::pair<uint32_t, size_t>> seen;
    window.handler = [&](uint32_t, wnd::MessagePayload& payload) {
        if (const auto* copy = payload.Peek<mainmsg::RecordCopy>())
            seen.emplace_back(copy->kind, copy->size);
        return LRESULT(0);
    };
    m_alarms.SetNotify(window.id, kDeviceNotify);
    m_alarms.Open();
    ASSERT_TRUE(m_alarms.IsOpen());
    const std::vector<char> ids = FleetIds();
    // The count is in slots, not bytes: 640000 / 32 = 20000.
    m_alarms.SetDevices(ids.data(), static_cast<int>(ids.size() / 32));

    std::vector<std::string> expected = sim.GetFleet().Devices();
    ASSERT_EQ(expected.size(), 20000u);
    // The caller never passes this id, yet the link must carry it after the fleet's own devices.
    expected.push_back("@@NOTIFY_EVENT@@");
    ASSERT_TRUE(WaitAlarmLink(expected));

    // Records too short for their kind first: none of them may arrive.
    PushBuilt("19999", 131, 0, 1419);
    PushBuilt("19999", 132, 0, 1179);
    PushBuilt("30000", 2, 0);
    PushBuilt("30000", 131, 0);
    PushBuilt("10001", 132, 0);
    PushBuilt("15000", 113, 20);
    PushBuilt("15000", 113, 19);
    PushBuilt("15000", 113, 22);
    PushBuilt("10002", 116, 3);
    // A notice for no device, through the pseudo device.
    PushBuilt("@@NOTIFY_EVENT@@", 116, 0);
    // Eight entries for ten pushes. The two short records were sent first, so if one got through
    // it would shift the list and fail the comparison.
    const std::vector<std::pair<uint32_t, size_t>> want = {{5122, 748},  {5127, 724}, {5137, 1180}, {5138, 748},
                                                           {5122, 748},  {5122, 748}, {5138, 748},  {5138, 748}};
    ASSERT_TRUE(loopback_login::DispatchUntil([&] { return seen.size() >= want.size(); }));
    EXPECT_EQ(seen, want);

    // A new list replaces the old one.
    m_alarms.SetDevices(ids.data(), 2);
    // Two slots were passed, and the notice device must still follow them.
    ASSERT_TRUE(WaitAlarmLink({"10001", "10002", "@@NOTIFY_EVENT@@"}));

    // Closed: the link goes and nothing more is posted.
    m_alarms.Close();
    EXPECT_FALSE(m_alarms.IsOpen());
    ASSERT_TRUE(sim.Subs().WaitFor([](const std::vector<sim::SubsLinkInfo>& links) {
        return std::none_of(links.begin(), links.end(),
                            [](const sim::SubsLinkInfo& link) { return link.kind == kSubsKindAlarm; });
    }));
    // Pushed directly because PushBuilt insists on a result of 1.
    const std::vector<uint8_t> late = sim::BuildPushRecord(sim.GetFleet(), "10001", 2, 0);
    EXPECT_EQ(sim.Subs().PushRecord(kSubsKindAlarm, "10001", late.data(), late.size()), 0);
    EXPECT_EQ(wnd::DispatchPendingMessages(), 0);
}

} // namespace
