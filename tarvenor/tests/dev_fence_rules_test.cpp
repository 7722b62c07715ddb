// The device fence windows' rules without a window: the list's rows, the
// editor's checks and the record it sends, its texts and targets, and the
// fence download against the loopback platform server, where an end that a
// reload overtook hands over nothing.
#include "tarvenor/fleet/fences/dev_fence_rules.h"
#include "tarvenor/tests/fleet_fixture.h"
#include "tarvenor/tests/loopback_login.h"
#include "tools/platform-sim/download_server.h"
#include "tools/platform-sim/fence_store.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>

namespace dev_fence_rules_test {

using namespace dev_fence_rules;

// Builds a record with just a device number and an area id set, the rest zero. An empty device
// string gives the record of a fence that belongs to no device yet, which is how the editor tests
// make a new one.
_tagGPSDevFence Fence(const char* device, int32_t area)
{
    _tagGPSDevFence f;
    // Clearing the whole record first also fixes the padding and the reserved bytes, so later byte
    // comparisons are well defined. Fields a test leaves alone read as 0, which for an alarm kind
    // means "None".
    std::memset(&f, 0, sizeof f);
    std::strncpy(f.szDevIDNO, device, sizeof f.szDevIDNO);
    f.nAreaID = area;
    return f;
}

// Answers the lookups from two maps that a test fills. A device counts as known just when it has
// an entry in vehicles, so a test makes a device unknown by leaving it out.
struct TableReads : IFenceReads {
    std::map<std::string, std::wstring> vehicles;
    std::map<int32_t, std::wstring> areas;
    bool HasDevice(const std::string& idno) override { return vehicles.count(idno) != 0; }
    // Indexing a map adds an empty entry for a missing key, after which HasDevice would answer
    // true for that device. HasDevice therefore has to be asked first.
    std::wstring VehicleName(const std::string& idno) override { return vehicles[idno]; }
    // The count check keeps a lookup from adding an entry, and an unknown area gives an empty
    // name.
    std::wstring AreaName(int32_t id) override { return areas.count(id) ? areas[id] : L""; }
};

class DevFenceRulesTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, so its tests share one environment.
    static void SetUpTestSuite() { fleet_test::EnsureEnvironment(); }
};

TEST_F(DevFenceRulesTest, AlarmKindsAndTimesAsShown)
{
    // Kinds outside 0 to 2 give an empty text on both sides, 3 as well as -1, so a bad record
    // value shows a blank cell.
    const std::pair<int32_t, std::wstring> kinds[] = {
        {0, L"None"}, {1, L"Inside"}, {2, L"Outside"}, {3, L""}, {-1, L""}};
    for (const auto& [kind, text] : kinds)
        EXPECT_EQ(AlarmKindText(kind), text) << kind;
    EXPECT_EQ(TimeOfDayText(0), L"00:00:00");
    // 8 * 3600 + 5 * 60 + 9 is 29109 seconds after midnight, and each part is padded to two
    // digits.
    EXPECT_EQ(TimeOfDayText(8 * 3600 + 5 * 60 + 9), L"08:05:09");
    // 86399 is 24 * 3600 - 1, the last second of a day.
    EXPECT_EQ(TimeOfDayText(86399), L"23:59:59");
    EXPECT_EQ(ColumnHeading(5), L"Max speed(km/h)");
    EXPECT_EQ(ColumnHeading(8), L"Parking delay(s)");
    EXPECT_EQ(ColumnHeading(10), L"Relation");
    EXPECT_EQ(ColumnLook(11).width, 0);
}

TEST_F(DevFenceRulesTest, RowsSkipUnknownDevicesAndKeepTheirRecordIndex)
{
    TableReads reads;
    // Device 77777 has no entry here, so the second record below must give no row.
    reads.vehicles = {{"10001", L"Bus 1"}, {"10003", L"Truck 3"}};
    reads.areas = {{7, L"Depot"}, {9, L"Harbour"}};
    std::vector<_tagGPSDevFence> records = {Fence("10001", 7), Fence("77777", 7), Fence("10003", 9)};
    records[0].nAreaAlarm = 1;
    records[0].nSpeedAlarm = 2;
    records[0].nMaxSpeed = 80;
    records[0].nMinSpeed = 10;
    // The parking alarm is off but the delay of 300 is still expected in the cells, because the
    // delay hangs on the area alarm and not on the parking alarm. The third record shows the
    // reverse: parking alarm 2, area alarm 0, delay blank.
    records[0].nParkAlarm = 0;
    records[0].nParkDelay = 300;
    records[0].nBeginSecond = 8 * 3600;
    // 64800 + 1800 + 5 is 66605 seconds, shown as 18:30:05.
    records[0].nEndSecond = 18 * 3600 + 30 * 60 + 5;
    // No speed alarm hides the limits; no area alarm hides the delay.
    records[2].nSpeedAlarm = 0;
    records[2].nMaxSpeed = 50;
    records[2].nAreaAlarm = 0;
    records[2].nParkAlarm = 2;
    records[2].nParkDelay = 60;
    // The begin stays 0 from Fence, so the window reads 00:00:00 - 23:59:59.
    records[2].nEndSecond = 86399;

    const std::vector<FenceRow> rows = BuildRows(records, reads);
    ASSERT_EQ(rows.size(), 2u);
    // A row remembers the position of its record in the input, not its own position in the list.
    // With the middle record skipped, row 1 points to record 2, and whoever edits or deletes by
    // row must go through this index.
    EXPECT_EQ(rows[0].record, 0u);
    EXPECT_EQ(rows[1].record, 2u);
    // The first cell is the record index plus one, so the numbers shown run 1 and 3 with a gap
    // where the unknown device was left out.
    EXPECT_EQ(rows[0].cells, (std::vector<std::wstring>{L"1", L"Bus 1", L"Depot", L"Inside", L"Outside", L"80", L"10",
                                                         L"None", L"300", L"08:00:00 - 18:30:05"}));
    EXPECT_EQ(rows[1].cells, (std::vector<std::wstring>{L"3", L"Truck 3", L"Harbour", L"None", L"None", L"", L"",
                                                         L"Outside", L"", L"00:00:00 - 23:59:59"}));
    // An empty device number is looked up like any other, is not in the map, and gives no row.
    EXPECT_TRUE(BuildRows({Fence("", 7)}, reads).empty());
}

TEST_F(DevFenceRulesTest, EditorChecksTheAreaSpeedsDelayAndWindow)
{
    EditorInput good;
    good.areaChosen = true;
    good.areaId = 7;
    good.maxSpeed = L"80";
    good.minSpeed = L"20";
    good.parkDelay = L"60";
    good.beginSecond = 8 * 3600;
    good.endSecond = 18 * 3600;
    // The base input has to pass on its own. Each case below starts from a copy of it, so a
    // refusal can be put down to that case's edit.
    ASSERT_EQ(CheckInput(good), 0);

    struct Case {
        const char* name;
        std::function<void(EditorInput&)> edit;
        int expected;
    };
    // The cases sit on both sides of each limit. The delay may be 60 to 9999 inclusive, the
    // minimum speed may equal the maximum but not exceed it, and the end may equal the begin. A
    // maximum of 0 does not mean "no limit": with a minimum of 20 it is refused.
    const Case cases[] = {
        {"no area", [](EditorInput& in) { in.areaChosen = false; }, kTextInvalidInput},
        {"delay 59", [](EditorInput& in) { in.parkDelay = L"59"; }, kTextInvalidInput},
        {"delay 60", [](EditorInput& in) { in.parkDelay = L"60"; }, 0},
        {"delay 9999", [](EditorInput& in) { in.parkDelay = L"9999"; }, 0},
        {"delay 10000", [](EditorInput& in) { in.parkDelay = L"10000"; }, kTextInvalidInput},
        {"delay empty", [](EditorInput& in) { in.parkDelay = L""; }, kTextInvalidInput},
        {"max 0 min 20", [](EditorInput& in) { in.maxSpeed = L"0"; in.minSpeed = L"20"; }, kTextInvalidInput},
        {"max 20 min 20", [](EditorInput& in) { in.maxSpeed = L"20"; in.minSpeed = L"20"; }, 0},
        {"max 0 min 0", [](EditorInput& in) { in.maxSpeed = L"0"; in.minSpeed = L"0"; }, 0},
        {"max 9 min 10", [](EditorInput& in) { in.maxSpeed = L"9"; in.minSpeed = L"10"; }, kTextInvalidInput},
        {"08:00:00 to 07:59:59",
         [](EditorInput& in) {
             // Begin 28800 and end 28799: a window may not run past midnight into the next day.
             in.beginSecond = 8 * 3600;
             in.endSecond = 8 * 3600 - 1;
         },
         kTextInvalidInput},
        {"one second", [](EditorInput& in) { in.endSecond = in.beginSecond; }, 0},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case keeps one edit from leaking into the next.
        EditorInput in = good;
        c.edit(in);
        EXPECT_EQ(CheckInput(in), c.expected) << c.name;
    }

    // The conversion skips leading spaces, takes a sign, stops at the first character that is no
    // digit and gives 0 when there is no digit. Values beyond 32 bits are held at the nearest
    // limit instead of wrapping. The lowest value is written as a subtraction because 2147483648
    // does not fit an int literal.
    const std::pair<std::wstring, int32_t> ints[] = {{L"42", 42},     {L"  7", 7},   {L"-5", -5}, {L"12ab", 12},
                                                     {L"ab", 0},      {L"", 0},      {L"+3", 3},
                                                     {L"99999999999", 2147483647}, {L"-99999999999", -2147483647 - 1}};
    for (const auto& [text, value] : ints)
        EXPECT_EQ(EditInt(text), value) << std::string(text.begin(), text.end());
    // A stored delay outside 60 to 9999 is replaced by 60, not moved to the nearer limit: 10000
    // becomes 60, not 9999.
    const std::pair<int32_t, int32_t> delays[] = {{59, 60}, {60, 60}, {600, 600}, {9999, 9999}, {10000, 60}, {-1, 60}};
    for (const auto& [delay, shown] : delays)
        EXPECT_EQ(InitialParkDelay(delay), shown) << delay;
}

TEST_F(DevFenceRulesTest, TheSentRecordKeepsPromptsWarningSpeedDeviceAndPlatformBytes)
{
    _tagGPSDevFence record = Fence("10002", 3);
    // Differing byte values show a shifted copy as well as a cleared one, which a single repeated
    // value would not.
    for (size_t i = 0; i < sizeof record.ucReserved5; ++i)
        record.ucReserved5[i] = static_cast<uint8_t>(i + 1);
    record.ucReserved1[0] = 0x2A; // the platform's id
    record.ucReserved2[5] = 0x11;
    record.ucReserved3[2] = 0x22;
    record.ucReserved4[1] = 0x33;
    // The input below has no warning speed set, so this value can survive only if ApplyInput
    // leaves the field alone.
    record.nWarnSpeed = 70;
    std::strcpy(record.szOverSpeedTip, "Slow down");
    std::strcpy(record.szWarnSpeedTip, "Mind the limit");
    std::strcpy(record.szLowSpeedTip, "Keep moving");
    // The copy is taken after the marks are set and before ApplyInput, as the reference for the
    // byte comparisons.
    const _tagGPSDevFence before = record;

    // The area id differs from the record's 3 and the other values differ from its zeros, so a
    // field that ApplyInput forgot would show up below.
    EditorInput in;
    in.areaChosen = true;
    in.areaId = 9;
    in.areaAlarm = 2;
    in.speedAlarm = 1;
    in.parkAlarm = 1;
    in.maxSpeed = L"90";
    in.minSpeed = L"15";
    in.parkDelay = L"9999";
    in.beginSecond = 3600;
    in.endSecond = 7200;
    ApplyInput(record, in);

    EXPECT_EQ(record.nAreaID, 9);
    EXPECT_EQ(record.nAreaAlarm, 2);
    EXPECT_EQ(record.nSpeedAlarm, 1);
    EXPECT_EQ(record.nMaxSpeed, 90);
    EXPECT_EQ(record.nMinSpeed, 15);
    EXPECT_EQ(record.nParkAlarm, 1);
    EXPECT_EQ(record.nParkDelay, 9999);
    EXPECT_EQ(record.nBeginSecond, 3600);
    EXPECT_EQ(record.nEndSecond, 7200);
    // Everything from the warning speed on, and everything before the area id.
    EXPECT_EQ(std::memcmp(&record, &before, offsetof(_tagGPSDevFence, nAreaID)), 0);
    // The two range comparisons leave out the stretch between the area id and the warning speed,
    // where the edited fields lie, so this reserved field gets a check of its own.
    EXPECT_EQ(std::memcmp(&record.ucReserved3, &before.ucReserved3, sizeof record.ucReserved3), 0);
    const size_t tail = offsetof(_tagGPSDevFence, nWarnSpeed);
    // The casts to char pointers make the offset count bytes instead of whole records.
    EXPECT_EQ(std::memcmp(reinterpret_cast<const char*>(&record) + tail, reinterpret_cast<const char*>(&before) + tail,
                          sizeof record - tail),
              0);
    EXPECT_EQ(PromptText(record.szWarnSpeedTip, sizeof record.szWarnSpeedTip), L"Mind the limit");
}

TEST_F(DevFenceRulesTest, AnEditGoesToItsOwnDeviceOnlyAndANewFenceToThePickedOnes)
{
    const _tagGPSDevFence own = Fence("10002", 3);
    // The record names a device, so the two picked ones are ignored. The result is one 32-byte
    // slot per target, here a single slot with 10002.
    std::vector<char> ids = TargetIds(own, {"10001", "10003"});
    ASSERT_EQ(ids.size(), 32u);
    EXPECT_STREQ(ids.data(), "10002");
    EXPECT_EQ(EditorTitle(own), L"Device fence-10002");

    const _tagGPSDevFence fresh = Fence("", 0);
    EXPECT_EQ(EditorTitle(fresh), L"Device fence");
    // With no device in the record the picked ones are the targets. The empty entry is dropped,
    // leaving two slots of 32 bytes, 64 in all.
    ids = TargetIds(fresh, {"10001", "", "10003"});
    ASSERT_EQ(ids.size(), 64u);
    EXPECT_STREQ(ids.data(), "10001");
    EXPECT_STREQ(ids.data() + 32, "10003");
    // The string comparison stops at the first zero byte. This one checks the rest of the first
    // slot: five characters, then 27 zeros up to byte 32.
    EXPECT_EQ(std::count(ids.begin() + 5, ids.begin() + 32, '\0'), 27);
    // No device in the record and none picked leaves no target.
    EXPECT_TRUE(TargetIds(fresh, {}).empty());
}

// ---------------------------------------------------------------- download

class DevFenceDownloadTest : public loopback_login::LoopbackLoginTest {
protected:
    DevFenceDownloadTest() : LoopbackLoginTest(4) {}

    // Collects the ends that a download reports. The lock lets the callback append while the test
    // polls from its own thread.
    struct Ends {
        std::mutex lock;
        std::vector<std::pair<uint32_t, uint32_t>> seen; // message, download number
        size_t Count()
        {
            std::lock_guard<std::mutex> guard(lock);
            return seen.size();
        }
        std::pair<uint32_t, uint32_t> At(size_t i)
        {
            std::lock_guard<std::mutex> guard(lock);
            // The pair is returned by value, so it stays valid when the vector grows later; an
            // index past the end throws.
            return seen.at(i);
        }
    };
    CDevFenceDownload::Notify Recorder()
    {
        // The callback keeps a pointer to the fixture. The downloads are locals of the test bodies
        // and are destroyed before the fixture is.
        return [this](uint32_t message, uint32_t number) {
            std::lock_guard<std::mutex> guard(ends.lock);
            ends.seen.emplace_back(message, number);
        };
    }
    Ends ends;
};

TEST_F(DevFenceDownloadTest, OnlyTheCurrentDownloadsEndHandsOverItsRecords)
{
    sim.Fences().Add({Fence("10001", 1), Fence("10002", 2)});
    CDevFenceDownload download(Recorder());
    ASSERT_TRUE(download.Reload());
    // The first download must have ended before the reload, otherwise there would be no late end
    // for the second one to overtake.
    ASSERT_TRUE(Eventually([&] { return ends.Count() == 1; }));
    EXPECT_EQ(ends.At(0), std::make_pair(UM_FENCE_DOWN_DONE, 1u));

    // Before the first end is handled, the operator reloads; the platform
    // meanwhile holds a third fence.
    sim.Fences().Add({Fence("10003", 3)});
    ASSERT_TRUE(download.Reload());
    ASSERT_TRUE(Eventually([&] { return ends.Count() == 2; }));
    EXPECT_EQ(ends.At(1), std::make_pair(UM_FENCE_DOWN_DONE, 2u));

    // The first end, handled late, names a replaced download: nothing.
    std::vector<_tagGPSDevFence> records(1, Fence("sentinel", 0));
    // Each Reload takes the next number, so after the second call 2 is current and 1 is stale.
    EXPECT_FALSE(download.IsCurrent(1));
    EXPECT_FALSE(download.TakeRecords(1, records));
    // A refused take must leave the caller's vector as it was; the sentinel would be missing if it
    // had been cleared or refilled.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(DeviceIdno(records[0]), "sentinel");

    // The second end hands over the second download's three, once.
    ASSERT_TRUE(download.TakeRecords(2, records));
    // The records replace the vector's content: three, not the sentinel plus three.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(DeviceIdno(records[2]), "10003");
    EXPECT_EQ(DevFenceId(records[0]), 1u);
    // Taking moves the current download's records out once, so a repeated end with the same number
    // gets false and changes nothing.
    EXPECT_FALSE(download.TakeRecords(2, records));
    EXPECT_EQ(records.size(), 3u);
}

TEST_F(DevFenceDownloadTest, AFailedDownloadEndsWithItsNumberAndAStoppedOneSaysNothing)
{
    // A nonzero result in the reply makes the download fail, and the failure must carry the
    // download's number just as a success does.
    sim.Downloads().SetReply(6, 64, sim::DownloadReply{.result = 5});
    CDevFenceDownload download(Recorder());
    ASSERT_TRUE(download.Reload());
    ASSERT_TRUE(Eventually([&] { return ends.Count() == 1; }));
    EXPECT_EQ(ends.At(0), std::make_pair(UM_FENCE_DOWN_FAILED, 1u));

    // A download stopped while the platform stays silent reports nothing.
    sim.Downloads().SetReply(6, 64, sim::DownloadReply{.fault = sim::DownloadReply::Fault::Silent});
    // A failed download does not block the next one, which takes number 2.
    ASSERT_TRUE(download.Reload());
    download.Stop();
    std::vector<_tagGPSDevFence> records;
    EXPECT_FALSE(download.TakeRecords(2, records));
    // The one recorded end is still the first download's failure.
    EXPECT_EQ(ends.Count(), 1u);
}

} // namespace dev_fence_rules_test
