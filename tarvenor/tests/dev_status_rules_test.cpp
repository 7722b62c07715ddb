// The dispatch window's and the device status windows' rules without a
// display: the dispatch record's bytes, refusals, rows and answers; the
// status block's disks, channels and texts; the status page's rows by
// setting and edition; the statistics texts.
#include "libdeskbase/model/common_array.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/device/dev_props.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "libdeskbase/settings/setting_table.h"
#include "platform/code_page.h"
#include "tarvenor/devices/send/dispatch_openers.h"
#include "tarvenor/devices/send/dispatch_rules.h"
#include "tarvenor/devices/send/id_counts.h"
#include "tarvenor/devices/status/dev_costs_openers.h"
#include "tarvenor/devices/status/dev_costs_pages.h"
#include "tarvenor/devices/status/dev_costs_rules.h"
#include "tarvenor/devices/status/dev_status_record.h"
#include "tarvenor/devices/status/dev_status_rows.h"

#include "tarvenor/tests/device_tree_env.h"
#include "testsupport/sim_fleet_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace dev_status_rules_test {

// Pins the layout that goes over the wire: the id in bytes 0 to 39, the type at 40, longitude at
// 44, latitude at 48 and the text from 52 to 307, which makes 308 bytes.
TEST(DispatchRules, TheRecordCarriesTypePositionIdAndText)
{
    _tagDispatchCommand command = dispatch::MakeDispatchCommand(113250000, -22500000, L"go to gate 3");
    dispatch::SetDispatchId(command, "0123456789ABCDEF0123456789ABCDEF");
    const auto* bytes = reinterpret_cast<const uint8_t*>(&command);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), 32), "0123456789ABCDEF0123456789ABCDEF");
    // The id here has 32 characters, and the remaining eight bytes of its field must be zero.
    for (int i = 32; i < 40; ++i)
        EXPECT_EQ(bytes[i], 0) << i;
    // The type is a four-byte integer with the low byte first.
    const uint8_t type[4] = {1, 0, 0, 0};
    EXPECT_EQ(std::memcmp(bytes + 40, type, 4), 0);
    const uint8_t lon[4] = {0xD0, 0x0E, 0xC0, 0x06}; // 113250000
    // The negative latitude is stored in two's complement: 4294967296 - 22500000 is 0xFEA8AD60,
    // written low byte first.
    const uint8_t lat[4] = {0x60, 0xAD, 0xA8, 0xFE}; // -22500000
    EXPECT_EQ(std::memcmp(bytes + 44, lon, 4), 0);
    EXPECT_EQ(std::memcmp(bytes + 48, lat, 4), 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes + 52), "go to gate 3");
    // The text has 12 characters, so the zeros run from byte 64 to the end of the record.
    for (int i = 52 + 12; i < 308; ++i)
        EXPECT_EQ(bytes[i], 0) << i;

    // A later, shorter id leaves nothing of the earlier one.
    dispatch::SetDispatchId(command, "ALARM-7");
    // The previous id was 32 characters long. Had the field not been cleared, its characters from
    // the eighth on would follow "ALARM-7".
    EXPECT_EQ(dispatch::DispatchIdOf(command), "ALARM-7");
    // An id of 40 bytes fills the field.
    dispatch::SetDispatchId(command, std::string(45, 'x'));
    // Of the 45 characters 40 are kept, which leaves no room for a terminator. Reading the id back
    // must therefore stop at the field's size and not look for a zero.
    EXPECT_EQ(dispatch::DispatchIdOf(command), std::string(40, 'x'));
}

TEST(DispatchRules, ALongTextIsCutAtACharacterBoundary)
{
    // 255 ASCII characters fit with a terminator.
    _tagDispatchCommand ascii = dispatch::MakeDispatchCommand(0, 0, std::wstring(255, L'a'));
    // The bounded length is used because the text field may be full and then has no terminator.
    EXPECT_EQ(strnlen(ascii.szText, sizeof ascii.szText), 255u);
    // 200 double-byte characters: 128 whole ones fill the 256 bytes, none split.
    const std::wstring wide(200, L'\x4E2D');
    // The conversion depends on the system's code page. The test needs one where this character
    // takes two bytes, and the assertion stops it otherwise.
    const std::string one = platform::WideToAnsi(L"\x4E2D");
    ASSERT_EQ(one.size(), 2u);
    _tagDispatchCommand cut = dispatch::MakeDispatchCommand(0, 0, wide);
    // 400 bytes are cut to 256, and bytes 254 and 255 hold the 128th character. A full text has no
    // terminator, so a reader must go by the field's size.
    for (size_t i = 0; i < 256; i += 2)
        EXPECT_EQ(std::memcmp(cut.szText + i, one.data(), 2), 0) << i;
    // 'a' then double-byte characters: the last one that would split is left out.
    _tagDispatchCommand odd = dispatch::MakeDispatchCommand(0, 0, L"a" + wide);
    EXPECT_EQ(odd.szText[0], 'a');
    // One byte for 'a' and 127 characters of two bytes make 255. The single byte left cannot hold
    // another character and stays zero.
    EXPECT_EQ(odd.szText[255], 0);
    // The last whole character sits in bytes 253 and 254.
    EXPECT_EQ(std::memcmp(odd.szText + 253, one.data(), 2), 0);
}

TEST(DispatchRules, RefusalsComeInOrder)
{
    // The first number is the text's length, the second the count of targets. The text is judged
    // first: an empty or overlong one is reported even when there are no targets either.
    EXPECT_EQ(dispatch::SendRefusal(0, 3), dispatch::kTextEmpty);
    EXPECT_EQ(dispatch::SendRefusal(0, 0), dispatch::kTextEmpty);
    EXPECT_EQ(dispatch::SendRefusal(1, 0), dispatch::kTextNoTargets);
    // 255 is the longest text accepted, and no value means that nothing speaks against sending.
    EXPECT_EQ(dispatch::SendRefusal(255, 1), std::nullopt);
    EXPECT_EQ(dispatch::SendRefusal(256, 1), dispatch::kTextTooLong);
    EXPECT_EQ(dispatch::SendRefusal(256, 0), dispatch::kTextTooLong);
}

TEST(DispatchRules, RowsAreUniqueWhenAddedButAFillIsTakenAsGiven)
{
    dispatch::CDispatchRows rows;
    // Fill keeps the repeated vehicle 7 as two rows, while Add refuses an id that is already
    // listed, whichever way it came in.
    rows.Fill({{7, L"seven"}, {8, L"eight"}, {7, L"again"}});
    ASSERT_EQ(rows.Size(), 3u);
    EXPECT_TRUE(rows.Rows()[0].checked);
    EXPECT_FALSE(rows.Add(8, L"eight", false)); // already placed by the fill
    EXPECT_TRUE(rows.Add(9, L"nine", false));
    EXPECT_FALSE(rows.Add(9, L"nine", false));
    // The last argument of Add sets the check mark, while rows from Fill start checked.
    EXPECT_FALSE(rows.Rows()[3].checked);
    rows.Toggle(3);
    EXPECT_TRUE(rows.Rows()[3].checked);
    // The positions refer to the list as it stood before the call, in whatever order they come;
    // the repeated 2 and the 17 past the end do no harm. From 7, 8, 7, 9 this leaves 8, 9.
    // Removing position 0 and then position 2 of the shortened list would have taken vehicle 9
    // instead.
    rows.RemoveRows({2, 0, 2, 17});
    ASSERT_EQ(rows.Size(), 2u);
    EXPECT_EQ(rows.Rows()[0].vehicleId, 8);
    EXPECT_EQ(rows.Rows()[1].vehicleId, 9);
    EXPECT_TRUE(rows.Add(7, L"seven", true)); // both copies gone
    // The row is found by vehicle id. Vehicle 7 was added at the end, so 9 is still at position 1,
    // and the row of vehicle 8 keeps status 0, which is no text.
    rows.SetStatusOf(9, dispatch::kTextFailed);
    EXPECT_EQ(rows.Rows()[1].statusId, dispatch::kTextFailed);
    EXPECT_EQ(rows.Rows()[0].statusId, 0);
}

// The flat id table against a plain multiset, through growth, probe runs
// that wrap around the table's end, adds of ids not yet held and removals
// from the middle of a run.
TEST(DispatchRules, IdCountsAgreeWithAMultisetThroughAddsAndRemovals)
{
    dispatch::CIdCounts counts;
    std::multiset<int32_t> reference;
    // The fixed seed makes each run identical, so the step in a failure message can be reached
    // again.
    std::mt19937 random(7);
    // Few distinct ids over many operations: long runs and repeated ids.
    std::uniform_int_distribution<int32_t> pick(-40, 40);
    for (int step = 0; step < 20000; ++step) {
        // Multiplying by 65536 gives ids that differ almost entirely in their upper bits, negative
        // ones included. With the 0 or 1 added there are 81 * 2 = 162 possible ids, which makes
        // repeats frequent.
        const int32_t id = pick(random) * 65536 + (step % 3 == 0 ? 1 : 0);
        if (random() % 3 == 0) {
            const auto it = reference.find(id);
            // RemoveOne takes away one copy and reports whether there was one, so removing an id
            // that is not held must return false and change nothing.
            ASSERT_EQ(counts.RemoveOne(id), it != reference.end()) << "step " << step;
            // The erase goes through the iterator and so drops a single copy; erasing by value
            // would drop each copy of the id and the two sides would part.
            if (it != reference.end())
                reference.erase(it);
        } else if (step % 5 == 0) {
            // Added only when not held, in the same probe.
            const bool absent = reference.count(id) == 0;
            // AddFirst adds an id just when it is absent and says whether it did. Add, in the
            // branch below, puts in another copy regardless.
            ASSERT_EQ(counts.AddFirst(id), absent) << "step " << step;
            if (absent)
                reference.insert(id);
        } else {
            counts.Add(id);
            reference.insert(id);
        }
        // The size counts copies, not distinct ids, as the multiset's does.
        ASSERT_EQ(counts.Size(), reference.size()) << "step " << step;
        // The full comparison runs every 97th step, 207 times in all, since it looks up 162 ids
        // each time.
        if (step % 97 != 0)
            continue;
        for (int32_t probe = -40; probe <= 40; ++probe) {
            for (int32_t low : {0, 1}) {
                // Rebuilds each id that the loop can produce, so ids wrongly kept are found as
                // well as ids wrongly lost.
                const int32_t held = probe * 65536 + low;
                ASSERT_EQ(counts.Holds(held), reference.count(held) != 0) << "step " << step << " id " << held;
            }
        }
    }
    counts.Clear();
    // After Clear nothing is held and nothing can be removed. Reserving room and adding again must
    // then work as on a new table.
    EXPECT_FALSE(counts.Holds(0));
    EXPECT_FALSE(counts.RemoveOne(0));
    counts.Reserve(1000);
    counts.Add(5);
    EXPECT_TRUE(counts.Holds(5));
}

TEST(DispatchRules, EachAnswerFindsItsOwnRequestOfTheLastSendOnly)
{
    // Begin starts a new send and drops the requests still open from the one before. Numbers must
    // go on across Begin: if they started over, the late answer to the earlier request would carry
    // the same number as the new request for vehicle 1 and mark the wrong row.
    dispatch::CDispatchAnswers answers;
    answers.Begin();
    const uint32_t early = answers.Register(5);
    answers.Begin();
    // Three requests that carry one alarm id still tell their vehicles apart.
    const uint32_t a = answers.Register(1);
    const uint32_t b = answers.Register(2);
    const uint32_t c = answers.Register(3);
    EXPECT_EQ(answers.Take(early), std::nullopt);
    // Answers are taken in another order than they were registered.
    EXPECT_EQ(answers.Take(c), 3);
    EXPECT_EQ(answers.Take(a), 1);
    // Each number can be taken once, so a repeated answer finds no vehicle.
    EXPECT_EQ(answers.Take(a), std::nullopt);
    EXPECT_EQ(answers.Take(b), 2);
    EXPECT_EQ(answers.Outstanding(), 0u);
}

// Builds a status block with the given disk totals and a name list separated by '|'. The count is
// passed separately from the totals so that tests can make it too large or negative; it must fit a
// signed byte, as 100 and -3 do.
_tagDevStatusInfo StatusWithDisks(int count, std::vector<int32_t> totals, const char* names)
{
    _tagDevStatusInfo info{};
    info.cDiskCount = static_cast<int8_t>(count);
    for (size_t i = 0; i < totals.size() && i < kDevStatusDisks; ++i) {
        info.Disks[i].nTotal = totals[i];
        // The free space is set even for an entry whose total is 0, so what hides a row is the
        // total alone. Sizes are in hundredths of a GB: 1234 shows as 12.34.
        info.Disks[i].nFree = 1234;
    }
    std::strncpy(info.szDiskNames, names, sizeof info.szDiskNames);
    return info;
}

TEST(DevStatusRecord, DiskRowsSkipEmptyEntriesAndKeepTheirNames)
{
    // The middle entry's total is 0: two rows, the second takes the third name.
    auto rows = dev_status::DiskRows(StatusWithDisks(3, {50000, 0, 25050}, "SD1|SD2|HDD"));
    ASSERT_EQ(rows.size(), 2u);
    // The number counts the rows shown, while the name goes by the entry's place in the block.
    // That is why row 2 carries the third name.
    EXPECT_EQ(rows[0].number, 1);
    EXPECT_EQ(rows[0].total, "500.00 (GB)");
    EXPECT_EQ(rows[0].free, "12.34 (GB)");
    EXPECT_EQ(rows[0].name, "SD1");
    EXPECT_EQ(rows[1].number, 2);
    EXPECT_EQ(rows[1].total, "250.50 (GB)");
    EXPECT_EQ(rows[1].name, "HDD");

    // Two names for three disks: the third takes the last name.
    rows = dev_status::DiskRows(StatusWithDisks(3, {100, 200, 300}, "A|B"));
    ASSERT_EQ(rows.size(), 3u);
    // The piece index is held at the last name when the list is shorter than the disks.
    EXPECT_EQ(rows[2].name, "B");
    // No names: empty pieces.
    rows = dev_status::DiskRows(StatusWithDisks(2, {100, 200}, ""));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].name, "");

    // The top byte is ignored; a negative 24-bit total is not shown; a count
    // past 8 reads 8 entries, a negative count none.
    rows = dev_status::DiskRows(StatusWithDisks(2, {static_cast<int32_t>(0x7F000064), 0x00800000}, "x"));
    // The low 24 bits of the first total are 0x64, or 100, shown as 1.00. The second has bit 23
    // set, the sign bit of a 24-bit number, so it counts as negative and gives no row.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].total, "1.00 (GB)");
    EXPECT_EQ(dev_status::DiskRows(StatusWithDisks(100, std::vector<int32_t>(8, 1), "x")).size(), 8u);
    EXPECT_TRUE(dev_status::DiskRows(StatusWithDisks(-3, std::vector<int32_t>(8, 1), "x")).empty());
}

TEST(DevStatusRecord, DecodingNeedsTheWholeBlockAndTextsStayInTheirFields)
{
    // Filled with letters and not a zero among them, so a text that is read past its own field
    // would come out too long.
    std::vector<uint8_t> block(380, 'A'); // no terminator anywhere
    // One byte short of 380 is refused, and so is a null pointer even with the full size.
    EXPECT_FALSE(dev_status::DecodeDevStatus(block.data(), 379));
    EXPECT_FALSE(dev_status::DecodeDevStatus(nullptr, 380));
    const auto info = dev_status::DecodeDevStatus(block.data(), block.size());
    ASSERT_TRUE(info);
    // Each text is as long as its field, 64, 36 and 32 characters, although no terminator ends it.
    EXPECT_EQ(dev_status::FieldText(info->szVersion), std::string(64, 'A'));
    EXPECT_EQ(dev_status::FieldText(info->szImei), std::string(36, 'A'));
    EXPECT_EQ(dev_status::FieldText(info->szWifiAddress), std::string(32, 'A'));
}

TEST(DevStatusRecord, TypesAndChannelStates)
{
    EXPECT_STREQ(dev_status::WirelessTypeText(0), "2G");
    EXPECT_STREQ(dev_status::WirelessTypeText(2), "3G-WCDMA");
    EXPECT_STREQ(dev_status::WirelessTypeText(5), "FDD");
    // Types outside the known range give an empty string and not a null pointer, so the result can
    // be shown without a check.
    EXPECT_STREQ(dev_status::WirelessTypeText(7), "");
    EXPECT_STREQ(dev_status::WirelessTypeText(-1), "");

    EXPECT_EQ(dev_status::MachineTypeTextId(1, 2), 63028);
    EXPECT_EQ(dev_status::MachineTypeTextId(1, 3), 63034);
    // Within a known first value the second one picks the text, while an unknown first value such
    // as 3 gives 0, meaning no text.
    EXPECT_EQ(dev_status::MachineTypeTextId(1, 0), 63033);
    EXPECT_EQ(dev_status::MachineTypeTextId(2, 2), 69429);
    EXPECT_EQ(dev_status::MachineTypeTextId(3, 2), 0);

    // Bits 0, 15 and 16 are set. Bit 16 is set on purpose: channel 16 must read as off all the
    // same, because the channels that can be on are 0 to 15.
    const uint32_t mask = (1u << 0) | (1u << 16) | (1u << 15);
    EXPECT_TRUE(dev_status::ChannelOn(mask, 0));
    EXPECT_FALSE(dev_status::ChannelOn(mask, 1));
    EXPECT_TRUE(dev_status::ChannelOn(mask, 15));
    EXPECT_FALSE(dev_status::ChannelOn(mask, 16)); // the 17th channel is always off
    EXPECT_FALSE(dev_status::ChannelOn(0xFFFFFFFFu, 19));
}

TEST(DevStatusRows, RowsFollowSetting144AndEditionBit12)
{
    // The platform flag leaves out item 3 and makes the list one row longer. Bit 12 leaves out
    // item 7 but does not change the count, so a further item moves in at the end. With both set,
    // row 3 is item 4 and row 6 is item 8.
    struct Case {
        bool platform;
        bool bit12;
        int count;
        std::vector<int> items;
    } cases[] = {
        {false, false, 9, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {true, false, 10, {0, 1, 2, 4, 5, 6, 7, 8, 9, 10}},
        {false, true, 9, {0, 1, 2, 3, 4, 5, 6, 8, 9}},
        {true, true, 10, {0, 1, 2, 4, 5, 6, 8, 9, 10, 11}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(dev_status_rows::RowCount(c.platform), c.count);
        std::vector<int> items;
        // Walks the rows just as the list would, so a repeated, missing or misplaced item shows up
        // as a difference in the sequence.
        for (int row = 0; row < c.count; ++row)
            items.push_back(dev_status_rows::ItemOfRow(row, c.platform, c.bit12));
        EXPECT_EQ(items, c.items) << c.platform << c.bit12;
    }
    // The second argument changes the name text of an item, and an item with no name gives 0.
    EXPECT_EQ(dev_status_rows::ItemNameId(0, false), 69101);
    EXPECT_EQ(dev_status_rows::ItemNameId(0, true), 1001);
    EXPECT_EQ(dev_status_rows::ItemNameId(7, true), 20007);
    EXPECT_EQ(dev_status_rows::ItemNameId(11, false), 0);
}

TEST(DevCostsRules, LostDurationsFeeRowsPagesAndTitles)
{
    // 90061 is 86400 + 3600 + 60 + 1, hence one day and 01:01:01. Below a day the day part is left
    // out, and zero or a negative duration gives an empty text.
    EXPECT_EQ(dev_costs::LostDurationText(90061, L"day"), L"1 day 01:01:01");
    EXPECT_EQ(dev_costs::LostDurationText(3661, L"day"), L"01:01:01");
    EXPECT_EQ(dev_costs::LostDurationText(0, L"day"), L"");
    EXPECT_EQ(dev_costs::LostDurationText(-5, L"day"), L"");
    EXPECT_EQ(dev_costs::LostDurationText(86400LL * 400 + 59, L"d"), L"400 d 00:00:59");

    // With the first argument false the last one, a set of bits, decides: 256 or 16 lists the row,
    // 0 does not. With it true the bits are ignored and the level must be at least 6, so level 5
    // with bit 256 set is still not listed.
    EXPECT_TRUE(dev_costs::FeeRowListed(false, 9, 256));
    EXPECT_TRUE(dev_costs::FeeRowListed(false, 9, 16));
    EXPECT_FALSE(dev_costs::FeeRowListed(false, 9, 0));
    EXPECT_TRUE(dev_costs::FeeRowListed(true, 6, 0));
    EXPECT_FALSE(dev_costs::FeeRowListed(true, 5, 256));

    // Page 9 is refused without the flag even at level 9, and page 10 needs the flag and level 6.
    // Page 11 is not offered at any level tried here.
    EXPECT_FALSE(dev_costs::PageOffered(9, false, 9));
    EXPECT_FALSE(dev_costs::PageOffered(10, true, 5));
    EXPECT_TRUE(dev_costs::PageOffered(10, true, 6));
    EXPECT_TRUE(dev_costs::PageOffered(0, false, 0));
    EXPECT_FALSE(dev_costs::PageOffered(11, true, 9));
    EXPECT_EQ(dev_costs::PageOf(7)->list, dev_costs::List::C);
    EXPECT_EQ(dev_costs::PageOf(5)->list, dev_costs::List::A);
    EXPECT_STREQ(dev_costs::PageOf(3)->tag, "ACC_Off");
    // A number that is no page gives a null pointer, so the result must be tested before use
    // unless the page is known to exist.
    EXPECT_EQ(dev_costs::PageOf(-1), nullptr);

    EXPECT_EQ(dev_costs::TagColor("ACC_Off"), 0x10988Du);
    EXPECT_EQ(dev_costs::TagColor("Valid_Fail"), 0xEB23EDu);
    // An unknown tag has colour 0, and an unknown state, checked below, has an empty tag.
    EXPECT_EQ(dev_costs::TagColor("other"), 0u);
    EXPECT_STREQ(dev_costs::OperatingStateTag(3), "Valid_Fail");
    EXPECT_STREQ(dev_costs::OperatingStateTag(4), "");

    EXPECT_EQ(dev_costs::WindowTitle(L"Device", L"statistics", L"All", 12), L"Device statistics - All(12)");
    // The count is put in brackets even when it is 0.
    EXPECT_EQ(dev_costs::CountedText(L"Export", 0), L"Export(0)");
}

// The statistics pages over three vehicles of the loopback server's fleet,
// several devices each: A offline (both devices long silent, an alarm in the
// last record), B online and parked with ACC off, C online with an alarm.
class DevCostsPagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        device_tree_env::StartSession(L"devcostspages");
        // A lost time of 1 is far exceeded by vehicle A, whose last record is from 2020.
        CStaticObject<CConfigPelquinINI>::GetInstance()->WriteIniInt(INI_ID_DEV_LOST_TIME, 1);
        // Drops a fleet that an earlier test may have left, so that the model holds exactly the
        // vehicles loaded next.
        test_fleet::Clear();
        ASSERT_TRUE(sim_model::Load(fleet));
        // Handles are stored in the fleet's order, so handles[i], Id(i) and Report(i) speak of the
        // same vehicle. The map instead leads from the IDNO to the vehicle's id and is what the
        // pages are built from.
        for (size_t i = 0; i < fleet.Vehicles().size(); ++i) {
            const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(fleet.Vehicles()[i].id);
            ASSERT_NE(vehicle, 0);
            handles.push_back(vehicle);
            vehicles.emplace(COMMONVEHICLE_GetVehiIDNO(vehicle), fleet.Vehicles()[i].id);
        }
        const uint32_t valid = kGpsStatus1Valid;
        const uint32_t parked = 1u << 13;
        // A and C report the same alarm bit and differ in their time and in being online. A can
        // therefore be missing from the alarm page only for being offline or out of date.
        Report(0, GpsTimePack(2020, 1, 1, 8, 0, 0), valid, 1u, false);
        // The ACC bit is left unset together with the parked bit, which makes this vehicle the one
        // parked with ACC off.
        Report(1, GpsTimePack(2026, 1, 1, 8, 0, 0), valid | parked, 0, true);
        Report(2, GpsTimePack(2026, 1, 1, 8, 0, 0), valid, 1u, true);
        context.allVehicles = L"All";
        context.day = L"days";
    }
    void TearDown() override { test_fleet::Clear(); }

    // Every device of vehicle i reports the record, online or not.
    void Report(size_t i, uint32_t time, uint32_t status1, uint32_t status2, bool online)
    {
        long* devices = nullptr;
        int count = 0;
        COMMONVEHICLE_GetDevList(handles[i], &devices, count);
        // The tests need at least two devices per vehicle, or the page of lost devices could not
        // show one vehicle twice.
        ASSERT_GT(count, 1);
        // The list belongs to the caller and has to be released, so the handles are copied out
        // before that.
        const std::vector<long> all(devices, devices + count);
        LIBCOMMON_Release(devices);
        for (long device : all) {
            // Starts from zero so that the fields not set here carry no stray values into the
            // model.
            _GPSVehicleState state{};
            state.Gps.GpsTime = time;
            state.Gps.uiStatus1 = status1;
            state.Gps.uiStatus2 = status2;
            state.Gps.nLongitude = 113250000;
            state.Gps.nLatitude = 22500000;
            COMMONDEV_UpdateVehiRunning(device, &state, 0);
            COMMONDEV_SetOnline(device, online ? 1 : 0);
        }
    }
    std::vector<int> IdsOf(int page)
    {
        std::vector<int> ids;
        // Builds the page anew with the context as it is at this moment, so a test may change the
        // context between two calls.
        for (const dev_costs::Row& row : dev_costs::BuildPageRows(page, vehicles, context))
            ids.push_back(row.id);
        return ids;
    }
    int Id(size_t i) const { return fleet.Vehicles()[i].id; }

    sim::Fleet fleet{3, 2};
    std::vector<long> handles;
    std::map<std::string, long> vehicles;
    dev_costs::PageContext context;
};

TEST_F(DevCostsPagesTest, EachPageListsTheVehiclesInItsConditionWithTheirTags)
{
    EXPECT_EQ(IdsOf(1), std::vector<int>{Id(0)}) << "offline";
    for (int page : {0, 2, 3, 4, 6}) {
        const std::vector<int> ids = IdsOf(page);
        EXPECT_EQ(std::count(ids.begin(), ids.end(), Id(0)), 0)
            << "an offline vehicle is on no online page, alarm or not: page " << page;
    }
    EXPECT_EQ(IdsOf(3), std::vector<int>{Id(1)}) << "parked with ACC off";
    // Counted instead of compared as a whole list, so the check says nothing about whether other
    // vehicles are on the page.
    const std::vector<int> alarms = IdsOf(0);
    EXPECT_EQ(std::count(alarms.begin(), alarms.end(), Id(2)), 1) << "online with an alarm";
    EXPECT_TRUE(IdsOf(2).empty()) << "nobody idles";

    const std::vector<dev_costs::Row> offline = dev_costs::BuildPageRows(1, vehicles, context);
    ASSERT_EQ(offline.size(), 1u);
    ASSERT_EQ(offline[0].cells.size(), 10u);
    EXPECT_EQ(offline[0].cells[0], L"1");
    EXPECT_EQ(offline[0].cells[1], COMMONVEHICLE_GetDevStr(handles[0], VEHI_STR_NAME));
    // The time comes from the last record of the offline vehicle, not from the current clock.
    EXPECT_EQ(offline[0].cells[4], L"2020-01-01 08:00:00");
    EXPECT_EQ(offline[0].tag, "NoSpeed");

    // Both lost devices of A, each with its own number; the id is the device's.
    const std::vector<dev_costs::Row> lost = dev_costs::BuildPageRows(7, vehicles, context);
    ASSERT_EQ(lost.size(), 2u);
    const std::wstring name = COMMONVEHICLE_GetDevStr(handles[0], VEHI_STR_NAME);
    // The main device comes first on the page and the vehicle's other device second; the
    // comparisons below depend on that order.
    const long main = COMMONVEHICLE_GetDevInfo(handles[0], 1);
    const long other = COMMONVEHICLE_GetOtherInTwoDev(handles[0], main);
    // The rows of one vehicle share its name, so the device's IDNO in brackets is what tells them
    // apart.
    EXPECT_EQ(lost[0].cells[1], name + L"(" + COMMONDEV_GetDevStr(main, DEV_STR_IDNO) + L")");
    EXPECT_EQ(lost[1].cells[1], name + L"(" + COMMONDEV_GetDevStr(other, DEV_STR_IDNO) + L")");
    // If the two devices had the same IDNO, the comparisons above could not tell whether a row had
    // been built from the wrong one.
    EXPECT_NE(COMMONDEV_GetDevStr(main, DEV_STR_IDNO), COMMONDEV_GetDevStr(other, DEV_STR_IDNO));
    // On this page a row's id names a device and not a vehicle, unlike the pages read through
    // IdsOf above. Code that acts on a chosen row must look it up accordingly.
    EXPECT_EQ(lost[0].id, COMMONDEV_GetDevInt(main, DEV_INT_ID));
    EXPECT_EQ(lost[1].cells[0], L"2");
    // The word comes from the context's day text, with the spaces that the duration text puts
    // around it.
    EXPECT_NE(lost[0].cells[5].find(L" days "), std::wstring::npos) << "more than a day";

    // No page, or a page the server does not offer: no rows.
    EXPECT_TRUE(IdsOf(-1).empty());
    EXPECT_TRUE(IdsOf(9).empty());
    // The fee page: every vehicle on a generation-7 server of level 6, none below.
    context.v7 = true;
    context.textLevel = 6;
    EXPECT_EQ(IdsOf(8).size(), 3u);
    context.textLevel = 5;
    EXPECT_TRUE(IdsOf(8).empty());
}

TEST_F(DevCostsPagesTest, TheOpenersTakeTheTargetsVehiclesAndTheMapIsByIdno)
{
    // The handles are passed out of order on purpose. The map sorts by IDNO, so the first entry is
    // still vehicle A.
    const std::map<std::string, long> map = dev_costs::VehicleMapOf({handles[2], handles[0], handles[1]});
    ASSERT_EQ(map.size(), 3u);
    EXPECT_EQ(map.begin()->second, Id(0)) << "ordered by IDNO";

    // All vehicles under text 11003; a group under its name.
    const dev_costs_open::TargetVehicles root = dev_costs_open::VehiclesOfTarget(1, 0);
    EXPECT_EQ(root.vehicles.size(), 3u);
    EXPECT_EQ(root.caption, CLanguage::GetInstance()->GetString(11003));
    const int group = COMMONVEHICLE_GetDevInt(handles[0], VEHI_INT_GROUP_ID);
    const dev_costs_open::TargetVehicles ofGroup = dev_costs_open::VehiclesOfTarget(2, group);
    // Other vehicles may be in the same group, so just the presence of this one, once, is checked.
    EXPECT_EQ(std::count(ofGroup.vehicles.begin(), ofGroup.vehicles.end(), handles[0]), 1);
    EXPECT_EQ(ofGroup.caption, COMMONGROUP_GetGroupName(COMMONMGRVEHI_FindDvsGroupByID(group)));
    EXPECT_FALSE(ofGroup.caption.empty());

    const dev_costs_open::TargetVehicles one = dev_costs_open::VehiclesOfTarget(3, Id(1));
    EXPECT_EQ(one.vehicles, std::vector<long>{handles[1]});
    // A single vehicle brings no caption.
    EXPECT_TRUE(one.caption.empty());
    // A vehicle id that does not exist and a kind that is not known both give an empty list.
    EXPECT_TRUE(dev_costs_open::VehiclesOfTarget(3, 999999).vehicles.empty());
    EXPECT_TRUE(dev_costs_open::VehiclesOfTarget(7, 0).vehicles.empty());

    // The map pane's vehicle dispatch: its running position and the vehicle.
    const std::optional<dispatch_open::VehicleDispatch> dispatch = dispatch_open::VehicleDispatchOf(Id(1));
    ASSERT_TRUE(dispatch.has_value());
    // The position is compared with a tolerance of 20000 units, so the running position may differ
    // a little from the reported one.
    EXPECT_NEAR(dispatch->longitude, 113250000, 20000);
    EXPECT_NEAR(dispatch->latitude, 22500000, 20000);
    // An unknown vehicle gives no value, so callers must test the result before using the
    // position.
    EXPECT_FALSE(dispatch_open::VehicleDispatchOf(999999).has_value());
}

} // namespace dev_status_rules_test
