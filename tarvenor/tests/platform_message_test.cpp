// The event lines of the supervision platform's messages: every sub-type's
// layout with the English texts, the record's texts read within the record,
// and the row handed to the event pane.
#include "tarvenor/fleet/panes/event_info.h"
#include "tarvenor/fleet/panes/event_rows.h"
#include "tarvenor/fleet/push_data/platform_message.h"
#include "tarvenor/fleet/push_data/platform_message_text.h"

#include "controls/base/language.h"
#include "libdeskbase/model/common_mgrdev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/fleet_load.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/mgr_config.h"
#include "platform/code_page.h"
#include "platform/local_clock.h"
#include "tools/platform-sim/fleet.h"
#include "tools/platform-sim/fleet_downloads.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Builds platform message records by hand, runs them through the formatter and compares the
// English line and the warning mark that come back. The suite's set-up runs once, in a fixed
// order: settings and language from the source tree first, then a block of two simulated vehicles
// loaded into the library's managers, from which the lines take their vehicle names. The tests
// share that state, so its teardown gives the managers empty lists and puts the old program path
// back. Most tests call the formatter directly; the last one goes through a recording pane and the
// row pool as well.
std::wstring SourceFile(const char* relative)
{
    // tarvenor/tests/<this file>
    return (std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / relative).wstring();
}

// Packed 2019-05-06 07:08:09.
constexpr uint32_t kTime2019 = GpsTimePack(2019, 5, 6, 7, 8, 9);

// Gives a record with the same known values for each case; a test then changes only what its
// sub-type reads. The position time differs from EndTime on purpose, so a line that mixed up the
// two times would not match.
_tagGPSVehicleAlarm Message(int16_t subType, const char* device = "10001")
{
    // The zeroed record matters: texts put in later carry no terminator of their own and end at
    // the zero bytes behind them.
    _tagGPSVehicleAlarm record{};
    // Copies at most one byte less than the field holds, so the last byte stays zero and the
    // number is terminated however long it is.
    std::strncpy(record.szDevIDNO, device, sizeof record.szDevIDNO - 1);
    record.sAlarmType = 113;
    record.sSubType = subType;
    record.nParam1 = 1; // plate colour: yellow
    record.EndTime = kTime2019;
    record.Gps.GpsTime = GpsTimePack(2020, 1, 2, 3, 4, 5);
    return record;
}

// The offset counts bytes from the start of the record, which checks the formatter's reading
// positions without relying on field names. The caller must keep offset plus text length within
// the record.
void PutRecordText(_tagGPSVehicleAlarm& record, size_t offset, const std::string& text)
{
    std::memcpy(reinterpret_cast<char*>(&record) + offset, text.data(), text.size());
}

// Sub-types 30 and 31 take source and type from these two 16-bit values, while 29 takes them from
// nParam2 and nParam3.
void PutWarning(_tagGPSVehicleAlarm& record, uint16_t source, uint16_t type)
{
    std::memcpy(reinterpret_cast<char*>(&record) + 152, &source, 2);
    std::memcpy(reinterpret_cast<char*>(&record) + 154, &type, 2);
}

class PlatformMessageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The library's settings and its language table (the program
        // folder's files, from the sources), then ours.
        CMgrConfig* config = CStaticObject<CMgrConfig>::GetInstance();
        // Kept for TearDownTestSuite, because the configuration object is one shared instance that
        // later suites in this process also see.
        s_appPath = config->GetAppPath();
        config->SetAppPath(SourceFile("dist"));
        config->Init(0);
        CStaticObject<CConfigPelquinINI>::GetInstance()->Init();
        CLanguage::GetInstance()->SetLanguageFile(SourceFile("dist/Language/english"));
        // Two vehicles, "Vehicle 1" with device 10001 and "Vehicle 2" with 10002.
        const sim::Fleet fleet(2);
        // The block starts with three counts, then the records follow back to back in the order
        // groups, vehicles, relations. The counts must match the loops below, or the loader would
        // split the bytes in the wrong places.
        const int32_t counts[3] = {static_cast<int32_t>(fleet.Groups().size()), 2, 2};
        std::vector<uint8_t> block(reinterpret_cast<const uint8_t*>(counts),
                                   reinterpret_cast<const uint8_t*>(counts) + sizeof counts);
        // Appends the record's bytes as they lie in memory, with nothing between records.
        const auto put = [&block](const auto& record) {
            const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
            block.insert(block.end(), bytes, bytes + sizeof record);
        };
        for (const sim::FleetGroup& group : fleet.Groups())
            put(sim::MakeGroupRecord(group));
        for (size_t i = 0; i < 2; ++i)
            put(sim::MakeVehicleRecord(fleet, i, true));
        for (size_t i = 0; i < 2; ++i)
            put(sim::MakeRelationRecord(fleet, i));
        deskbase::FleetLoad load;
        // A failed assertion returns from the set-up here, so the managers are not updated from a
        // load that did not build.
        ASSERT_TRUE(load.Build(block.data(), block.size()));
        load.UpdateManagers();
    }
    static void TearDownTestSuite()
    {
        CStaticObject<CMgrConfig>::GetInstance()->SetAppPath(s_appPath);
        COMMONMGRVEHI_UpdateVehiInfo(nullptr, 0, nullptr, 0);
        COMMONMGRDEV_UpdateDevInfo(nullptr, 0);
        COMMONMGRDEV_FreeDevInfo();
    }

    static inline std::wstring s_appPath;
};

// Holds its record by value, so each case keeps its own copy even when a test goes on changing the
// variable it came from.
struct LineCase {
    const char* name;
    _tagGPSVehicleAlarm record;
    const wchar_t* text;
    int32_t warn;
};

TEST_F(PlatformMessageTest, EverySubTypeHasItsLine)
{
    std::vector<LineCase> cases;
    // The mark defaults to 0; the cases of sub-types 29, 30 and 31 pass 1.
    const auto add = [&cases](const char* name, const _tagGPSVehicleAlarm& record, const wchar_t* text,
                              int32_t warn = 0) { cases.push_back({name, record, text, warn}); };
    // Sub-types 22 to 26 carry their result code in nParam3.
    const auto result = [](int16_t subType, int32_t value) {
        _tagGPSVehicleAlarm record = Message(subType);
        record.nParam3 = value;
        return record;
    };
    // The same code reads differently by sub-type: 2 is "Vehicle unknown" for 22, "Nothing to
    // cancel" for 24 and already "Other result" for 25. Each sub-type therefore needs its own list
    // of texts.
    add("22 accepted", result(22, 0),
        L"Reply to the position re-send: Vehicle=Vehicle 1, Plate colour=Yellow, Re-send: Accepted");
    add("22 vehicle unknown", result(22, 2),
        L"Reply to the position re-send: Vehicle=Vehicle 1, Plate colour=Yellow, Re-send: Vehicle unknown");
    add("22 other", result(22, 3),
        L"Reply to the position re-send: Vehicle=Vehicle 1, Plate colour=Yellow, Re-send: Other result");
    add("23 refused", result(23, 1),
        L"Reply to the position exchange: Vehicle=Vehicle 1, Plate colour=Yellow, Exchange: Refused");
    add("24 nothing to cancel", result(24, 2),
        L"Reply to the exchange cancel: Vehicle=Vehicle 1, Plate colour=Yellow, Result: Nothing to cancel");
    add("25 not sent", result(25, 1),
        L"Reply to the dynamic information re-send: Vehicle=Vehicle 1, Plate colour=Yellow, Result: Not sent");
    add("25 other", result(25, 2),
        L"Reply to the dynamic information re-send: Vehicle=Vehicle 1, Plate colour=Yellow, Result: Other result");
    add("26 result 3", result(26, 3),
        L"Platform link reply: Vehicle=Vehicle 1, Plate colour=Yellow, Result: Link down");
    add("26 result 7", result(26, 7),
        L"Platform link reply: Vehicle=Vehicle 1, Plate colour=Yellow, Result: Other result");
    // The code is signed, so the lookup needs a lower bound as well as an upper one; -1 has to end
    // in the same fallback as 7.
    add("26 negative result", result(26, -1),
        L"Platform link reply: Vehicle=Vehicle 1, Plate colour=Yellow, Result: Other result");

    // Uses the second device, which shows that the name is looked up by device number and is not
    // just the first vehicle's.
    _tagGPSVehicleAlarm report = Message(27, "10002");
    PutRecordText(report, 428, "Driver asleep");
    add("27", report, L"Report asked by the platform: Vehicle=Vehicle 2, Plate colour=Yellow, Reason: Driver asleep");

    // This layout names no vehicle. It reads two texts, the inspector at 164 and the question at
    // 428; the zeros after the first keep it from running on into the second.
    _tagGPSVehicleAlarm inspection = Message(28);
    inspection.nParam2 = 7;
    inspection.nParam3 = -3;
    PutRecordText(inspection, 164, "Inspector Li");
    PutRecordText(inspection, 428, "Where are you?");
    add("28", inspection,
        L"Platform inspection: Object type=7, Message id=-3, Inspector=Inspector Li, Question=Where are you?");

    // The one text at 164 supplies content, requirement and reply, cut at its semicolons. Type 2
    // has no name of its own here, so the line falls back to "Warning" and the number.
    _tagGPSVehicleAlarm supervision = Message(29);
    supervision.nParam2 = 1;  // source: platform
    supervision.nParam3 = 2;  // warning type 2
    supervision.nParam4 = 12;
    PutRecordText(supervision, 164, "Overspeed;Slow down;Call back");
    add("29 three parts", supervision,
        L"Supervision: Vehicle=Vehicle 1, Message id=12, Warning source=Source: platform, Warning class=, "
        L"Warning type=Warning 2, Warning time=2019-05-06 07:08:09, Position time=2020-01-02 03:04:05, "
        L"Content=Overspeed, Requirement=Slow down, Reply=Call back",
        1);
    _tagGPSVehicleAlarm oneFold = Message(29);
    oneFold.nParam2 = 3;
    oneFold.nParam3 = 1;
    oneFold.nParam4 = 3;
    oneFold.Gps.GpsTime = _tagGPSTime(0);
    // These bytes are read twice, once as a number for the class and once as the text at 164. The
    // number 1 gives "Serious" and the text gives the single character \x01 as content. In the
    // case above the letters "Over" make a number without a class name, so the class stays empty.
    std::memcpy(oneFold.szDesc, "\x01\x00\x00\x00", 4); // warning class 1, an empty text
    add("29 class 1 and empty parts", oneFold,
        L"Supervision: Vehicle=Vehicle 1, Message id=3, Warning source=Source: operator, Warning class=Serious, "
        L"Warning type=Overspeed alarm, Warning time=2019-05-06 07:08:09, Position time=, "
        L"Content=\x01, Requirement=, Reply=",
        1);

    // A text at 428 is added behind the time as " ,Text=", with the space before the comma as part
    // of the expected layout.
    _tagGPSVehicleAlarm forecast = Message(30);
    PutWarning(forecast, 2, 3);
    PutRecordText(forecast, 428, "Fatigue");
    add("30 with text", forecast,
        L"Warning forecast: Vehicle=Vehicle 1, Plate colour=Yellow, Warning source=Source: terminal, "
        L"Warning type=Warning 3, Warning time=2019-05-06 07:08:09 ,Text=Fatigue",
        1);
    // With nothing at 428 the line ends after the time. An unknown device leaves the vehicle name
    // empty but does not suppress the line, and plate colour 0 reads as blue.
    _tagGPSVehicleAlarm notice = Message(31, "NO-SUCH-DEVICE");
    notice.nParam1 = 0;
    PutWarning(notice, 3, 1);
    add("31 without text, unknown device", notice,
        L"Warning notice: Vehicle=, Plate colour=Blue, Warning source=Source: operator, "
        L"Warning type=Overspeed alarm, Warning time=2019-05-06 07:08:09",
        1);

    _tagGPSVehicleAlarm text = Message(32);
    PutRecordText(text, 428, "Maintenance at 22:00");
    add("32", text, L"Maintenance at 22:00");
    // 21 and 33 lie just outside the range 22 to 32 and must give an empty line with no mark.
    add("21 is no platform message", Message(21), L"");
    add("33 is no platform message", Message(33), L"");

    for (const LineCase& c : cases) {
        const pushdata::PlatformMessageLine line =
            pushdata::FormatPlatformMessageText(c.record.sSubType, c.record);
        EXPECT_EQ(line.text, c.text) << c.name;
        EXPECT_EQ(line.warn, c.warn) << c.name;
    }
}

TEST_F(PlatformMessageTest, RecordTextsAreReadWithinTheRecordTerminatedOrNot)
{
    // Texts that fill the record to its end, with no terminator anywhere.
    _tagGPSVehicleAlarm record = Message(28);
    // Fills everything from offset 164 to the record's end at 748. The readable lengths are then
    // 748 - 164 = 584 and 748 - 428 = 320, and a read starting at 748 has nothing left.
    std::memset(reinterpret_cast<char*>(&record) + 164, 'A', 748 - 164);
    EXPECT_EQ(pushdata::RecordText(record, 164), std::wstring(748 - 164, L'A'));
    EXPECT_EQ(pushdata::RecordText(record, 428), std::wstring(748 - 428, L'A'));
    EXPECT_EQ(pushdata::RecordText(record, 748), L"");
    // The record was made as sub-type 28 but is formatted as 32, so the argument decides the
    // layout and not the record's own field.
    const pushdata::PlatformMessageLine line = pushdata::FormatPlatformMessageText(32, record);
    EXPECT_EQ(line.text, std::wstring(320, L'A'));

    // The system code page: GBK by default.
    _tagGPSVehicleAlarm gbk = Message(32);
    PutRecordText(gbk, 428, "\xC6\xBD\xCC\xA8\xCD\xA8\xD6\xAA"); // 平台通知
    EXPECT_EQ(pushdata::FormatPlatformMessageText(32, gbk).text, L"\u5E73\u53F0\u901A\u77E5");
}

// Only two cuts are made, so later semicolons stay in the third part: "a;b;c;d" gives "a", "b" and
// "c;d". Parts that are not there come out empty.
TEST_F(PlatformMessageTest, TextsSplitAtTheFirstTwoSemicolons)
{
    struct Case {
        const wchar_t* text;
        const wchar_t* first;
        const wchar_t* second;
        const wchar_t* third;
    };
    const Case cases[] = {
        {L"no semicolon", L"no semicolon", L"", L""},
        {L"a;b", L"a", L"b", L""},
        {L"a;b;c;d", L"a", L"b", L"c;d"},
        {L";;", L"", L"", L""},
        {L"", L"", L"", L""},
    };
    for (const Case& c : cases) {
        std::wstring first, second, third;
        pushdata::SplitThreeParts(c.text, first, second, third);
        EXPECT_EQ(first, c.first) << c.text;
        EXPECT_EQ(second, c.second) << c.text;
        EXPECT_EQ(third, c.third) << c.text;
    }
    EXPECT_EQ(pushdata::FormatFullYearTime(_tagGPSTime(GpsTimePack(2019, 12, 31, 23, 59, 58))),
              L"2019-12-31 23:59:58");
    // A zero time is printed as it is, with month and day 00. The supervision line shows an empty
    // position time for the same value, so it has to test for zero itself.
    EXPECT_EQ(pushdata::FormatFullYearTime(_tagGPSTime(0)), L"2000-00-00 00:00:00");
}

// Stands in for the event pane and keeps the pointers it is given. It does not free them, so the
// test has to return the rows to the pool.
struct RowRecorder : IEventRows {
    void InsertEventRow(_tagEventInfo* event, int flag) override
    {
        rows.push_back(event);
        flags.push_back(flag);
    }
    std::vector<_tagEventInfo*> rows;
    std::vector<int> flags;
};

TEST_F(PlatformMessageTest, TheLineGoesToTheEventPaneAsAPooledRow)
{
    // A used row comes back from the pool with its old text and mark.
    _tagEventInfo* used = EventPool().Alloc();
    // Each field gets a value the new row must not show; a field the formatter forgot to reset
    // would surface below.
    used->text = L"old";
    used->warn = 1;
    used->kind = 106;
    used->id = 77;
    EventPool().Free(used);

    RowRecorder pane;
    _tagGPSVehicleAlarm record = Message(32);
    PutRecordText(record, 428, "Plain notice");
    // Only the year is compared, because the finer fields may move on between this reading and the
    // formatter's own.
    const SYSTEMTIME before = platform::GetLocalTime();
    FormatPlatformMessage(32, record, pane);
    ASSERT_EQ(pane.rows.size(), 1u);
    _tagEventInfo* row = pane.rows[0];
    EXPECT_EQ(row->text, L"Plain notice");
    EXPECT_EQ(row->warn, 0);
    EXPECT_EQ(row->kind, 104u);
    EXPECT_EQ(row->id, 0);
    EXPECT_EQ(row->time.wYear, before.wYear);
    EXPECT_EQ(pane.flags[0], 0);

    _tagGPSVehicleAlarm warning = Message(31);
    PutWarning(warning, 1, 2);
    FormatPlatformMessage(31, warning, pane);
    ASSERT_EQ(pane.rows.size(), 2u);
    EXPECT_EQ(pane.rows[1]->warn, 1);
    // The pane was the last holder of these rows, so they go back to the pool here.
    for (_tagEventInfo* taken : pane.rows)
        EventPool().Free(taken);
}

} // namespace
