// The fleet's reminder pages: records of each kind with their dates around
// today, read page by page from a moving position that returns to zero.
#include "base/download_records.h"
#include "base/remind_records.h"
#include "tools/platform-sim/fleet.h"
#include "tools/platform-sim/fleet_reminders.h"

#include <gtest/gtest.h>

#include <cstring>

namespace fleet_reminders_test {
namespace {

// Tests the two builders that turn a simulated fleet into reminder data: one makes the list of
// dated records of a kind, the other cuts that data into reply pages. The first test decodes
// single records and compares their dates with a fixed day; the second feeds the position at the
// end of one reply into the next request, as a reading client does. Today is passed in rather than
// taken from the clock, so the expected dates hold whenever the tests run.
SYSTEMTIME Day(int year, int month, int day)
{
    SYSTEMTIME t{};
    t.wYear = static_cast<uint16_t>(year);
    t.wMonth = static_cast<uint16_t>(month);
    t.wDay = static_cast<uint16_t>(day);
    return t;
}

// Copies the structure's bytes as they lie in memory, so the request the builder reads has the
// kind first and the position after it.
std::vector<uint8_t> Request(uint32_t kind, const SYSTEMTIME& position)
{
    _tagDownRemindReq request{kind, position};
    const auto* bytes = reinterpret_cast<const uint8_t*>(&request);
    return std::vector<uint8_t>(bytes, bytes + sizeof request);
}

TEST(FleetReminders, RecordsOfEachKindCarryTheirIdsAndDatesAroundToday)
{
    const sim::Fleet fleet(6);
    const SYSTEMTIME today = Day(2026, 12, 30);
    // Kinds run from 1 to 4; an unknown kind gives an empty list, not an error.
    EXPECT_TRUE(sim::BuildReminderRecords(fleet, 5, today).empty());
    const size_t sizes[4] = {kDownRemindSize1, kDownRemindSize2, kDownRemindSize3, kDownRemindSize4};
    for (uint32_t kind = 1; kind <= 4; ++kind) {
        const auto records = sim::BuildReminderRecords(fleet, kind, today);
        ASSERT_EQ(records.size(), 6u);
        for (const auto& record : records)
            EXPECT_EQ(record.size(), sizes[kind - 1]);
    }
    const auto transport = sim::BuildReminderRecords(fleet, 2, today);
    const auto third = DecodeRemindRecord<_tagRemindTransport>(transport[2].data(), transport[2].size());
    ASSERT_TRUE(third);
    EXPECT_EQ(third->nVehiID, fleet.Vehicles()[2].id);
    EXPECT_STREQ(third->szTextA, "TP-3");
    // Counted from 30 December, three days on has to carry into both the month and the year: 2
    // January 2027.
    EXPECT_EQ(third->stExpiry.wYear, 2027) << "three days after 30 December";
    EXPECT_EQ(third->stExpiry.wMonth, 1);
    EXPECT_EQ(third->stExpiry.wDay, 2);
    const auto drivers = sim::BuildReminderRecords(fleet, 4, today);
    const auto first = DecodeRemindRecord<_tagRemindDriver>(drivers[0].data(), drivers[0].size());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->nID, 1);
    EXPECT_EQ(first->stExpiry.wDay, 25) << "five days before";
}

TEST(FleetReminders, PagesFollowThePositionAndStartAgainAfterTheLast)
{
    // Three vehicles more than one page holds, so the first reply is full and the second carries
    // exactly three records.
    const sim::Fleet fleet(static_cast<int>(sim::kReminderPageRows) + 3);
    const SYSTEMTIME today = Day(2026, 12, 15);
    std::vector<uint8_t> reply = sim::BuildReminderReply(fleet, Request(1, SYSTEMTIME{}), today);
    uint32_t count = 0;
    std::memcpy(&count, reply.data(), 4);
    ASSERT_EQ(count, sim::kReminderPageRows);
    // A reply is a 4-byte count, the records packed one after another, then the next position; the
    // position is therefore found from the end.
    ASSERT_EQ(reply.size(), 4 + count * kDownRemindSize1 + sizeof(SYSTEMTIME));
    SYSTEMTIME next{};
    std::memcpy(&next, reply.data() + reply.size() - sizeof next, sizeof next);
    EXPECT_NE(next.wYear, 0);

    reply = sim::BuildReminderReply(fleet, Request(1, next), today);
    std::memcpy(&count, reply.data(), 4);
    ASSERT_EQ(count, 3u);
    int32_t id = 0;
    std::memcpy(&id, reply.data() + 4, 4);
    // The id opens the first record, right behind the count. It must belong to the first vehicle
    // not on page one, so that no row is skipped or repeated.
    EXPECT_EQ(id, fleet.Vehicles()[sim::kReminderPageRows].id);
    std::memcpy(&next, reply.data() + reply.size() - sizeof next, sizeof next);
    const SYSTEMTIME zero{};
    EXPECT_EQ(std::memcmp(&next, &zero, sizeof zero), 0) << "after the last page the position is zero again";
}

} // namespace
} // namespace fleet_reminders_test
