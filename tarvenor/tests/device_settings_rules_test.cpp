// The device settings windows' decisions: rename texts and bytes, the small
// settings' checks and request bytes, data-flow days, colours, checks and
// record, the oil table's insertion rule, record form and list menu, and
// the motion-detection window's state, picture place and grid.
#include "tarvenor/devices/settings/dev_rename_rules.h"
#include "tarvenor/devices/settings/motion_config_rules.h"
#include "tarvenor/devices/settings/net_flow_rules.h"
#include "tarvenor/devices/settings/oil_table_rules.h"
#include "tarvenor/devices/settings/small_settings_rules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Writes the rows in the table's own order, such as (10,100)(20,200), so one comparison checks
// both the contents and the sorting.
std::string RowsText(const oil_table::OilTable& table)
{
    std::string out;
    for (const oil_table::Point& p : table.Rows())
        out += "(" + p.scale + "," + p.quantity + ")";
    return out;
}

// Builds the table through Insert, so the points obey the same rule as a user's. A refused point
// fails the calling test and prints the pair.
oil_table::OilTable TableOf(std::initializer_list<oil_table::Point> points)
{
    oil_table::OilTable table;
    for (const oil_table::Point& p : points)
        EXPECT_TRUE(table.Insert(p.scale, p.quantity)) << p.scale << " " << p.quantity;
    return table;
}

} // namespace

// The last argument says whether the name is taken. An unchanged name passed with true still gives
// 84801, so the comparison with the old name comes before the check for a taken one.
TEST(DevRenameRulesTest, ChecksInOrder)
{
    using rename_rules::CheckNewName;
    EXPECT_EQ(CheckNewName(L"Bus 1", L"Bus 1", true), 84801);   // unchanged: the success text, nothing sent
    EXPECT_EQ(CheckNewName(L"bus 1", L"Bus 1", false), 0);      // case-sensitive
    EXPECT_EQ(CheckNewName(L"", L"Bus 1", false), 84804);
    EXPECT_EQ(CheckNewName(L"Bus 2", L"Bus 1", true), 84803);
    EXPECT_EQ(rename_rules::NameLabelTextId(true), 1001);
    EXPECT_EQ(rename_rules::NameLabelTextId(false), 39782);
}

TEST(DevRenameRulesTest, PayloadByServerLevel)
{
    // Twenty Chinese characters: 60 UTF-8 bytes, whole in the request.
    std::string name;
    // Three bytes a character, twenty times, gives the 60 bytes compared below.
    for (int i = 0; i < 20; ++i)
        name += "\xe8\xbd\xa6";
    for (bool v7 : {false, true}) {
        rename_rules::Payload payload;
        ASSERT_TRUE(rename_rules::BuildPayload(v7, 0x01020304, name, payload));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(payload.data()), 9), v7 ? "@RENAMEV7" : "@RENAMEV6");
        EXPECT_EQ(payload[9], 0);
        // The id follows the tag and its zero byte in little-endian order: 0x01020304 is stored as
        // 04 03 02 01 in bytes 10 to 13. The name starts at 14, and its 60 bytes end at 73, so
        // from 74 on there must be zeros.
        EXPECT_EQ(payload[10], 0x04);
        EXPECT_EQ(payload[13], 0x01);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(payload.data()) + 14, 60), name);
        for (size_t i = 74; i < payload.size(); ++i)
            ASSERT_EQ(payload[i], 0) << i;
    }
    rename_rules::Payload payload;
    // A name of 115 bytes is refused as a whole. Cutting it could split a character and would
    // rename the vehicle to something the user didn't type.
    EXPECT_FALSE(rename_rules::BuildPayload(true, 1, std::string(115, 'x'), payload));
}

TEST(DevRenameRulesTest, StoredNameCutAt31BytesLastByteKept)
{
    char field[32];
    // The filler makes it visible which bytes StoreName writes and which it leaves.
    std::memset(field, 'z', sizeof field);
    rename_rules::StoreName(field, std::string(60, 'a'));
    EXPECT_EQ(std::string(field, 31), std::string(31, 'a'));
    EXPECT_EQ(field[31], 'z');
    rename_rules::StoreName(field, "ab");
    EXPECT_EQ(std::string(field, 3), std::string("ab\0", 3));
    // Byte 30 held an 'a' from the long name. A short name must clear the rest of its 31 bytes, or
    // the old tail would stay in the field.
    EXPECT_EQ(field[30], 0);

    int32_t result = -1;
    // The result is a four-byte little-endian word. A reply of three bytes, or none, is reported
    // as unreadable instead of giving a partial number.
    const uint8_t reply[] = {7, 0, 0, 0};
    EXPECT_TRUE(rename_rules::ReadResult(reply, 4, result));
    EXPECT_EQ(result, 7);
    EXPECT_FALSE(rename_rules::ReadResult(reply, 3, result));
    EXPECT_FALSE(rename_rules::ReadResult(nullptr, 0, result));
}

TEST(SmallSettingsRulesTest, IntervalAndMinutes)
{
    struct Case {
        const wchar_t* text;
        int textId;
        int value;
    };
    // Empty text and a number out of range have different texts. Both ends, 0 and 3600, are
    // allowed, and a refused input gives the value 0. The fourteen-digit number must be refused as
    // too large and not wrap round into the allowed range.
    for (const Case& c : {Case{L"", 64002, 0}, Case{L"0", 0, 0}, Case{L"3600", 0, 3600}, Case{L"3601", 64003, 0},
                          Case{L"99999999999999", 64003, 0}}) {
        const small_settings::IntervalCheck check = small_settings::CheckInterval(c.text);
        EXPECT_EQ(check.textId, c.textId) << c.text;
        EXPECT_EQ(check.value, c.value) << c.text;
    }
    EXPECT_FALSE(small_settings::MinutesPortData(L"0"));
    EXPECT_FALSE(small_settings::MinutesPortData(L"61"));
    EXPECT_FALSE(small_settings::MinutesPortData(L""));
    // Minutes run from 1 to 60. A refusal has no value, and value_or turns it into an empty text
    // that can't equal the expected one.
    EXPECT_EQ(small_settings::MinutesPortData(L"60").value_or(""), "60");
    EXPECT_EQ(small_settings::MinutesPortData(L"5").value_or(""), "5");
}

TEST(SmallSettingsRulesTest, StatusPayload)
{
    // The request is plain text at the start of a fixed-size buffer. The bytes after its eleven
    // characters must be zero, so nothing left over is sent.
    const auto payload = small_settings::BuildStatusPayload(1, 1234);
    const std::string expected = "@#,1,1,1234";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(payload.data()), expected.size()), expected);
    for (size_t i = expected.size(); i < payload.size(); ++i)
        ASSERT_EQ(payload[i], 0) << i;
    EXPECT_EQ(small_settings::StatusResultTextId(0), 24007);
    EXPECT_EQ(small_settings::StatusResultTextId(1), 24006);
}

TEST(NetFlowRulesTest, DaysToSettlement)
{
    struct Case {
        int y, m, d, s, days;
    };
    // Today counts as a day: from 10 March to the 15th is 6. If the day has passed, the count runs
    // into the next month: 20 February to 5 March is 8 + 5 + 1 = 14. On the settlement day itself
    // the answer is the length of the current month, so 15 March gives 31. February follows the
    // leap-year rule, with 28 days in 2100 and 29 in 2000.
    for (const Case& c : {Case{2026, 2, 20, 5, 14}, Case{2026, 3, 10, 15, 6}, Case{2026, 3, 15, 15, 31},
                          Case{2024, 2, 10, 10, 29}, Case{2100, 2, 10, 10, 28}, Case{2000, 2, 10, 10, 29},
                          Case{2026, 4, 30, 1, 2}, Case{2026, 12, 31, 31, 31}}) {
        EXPECT_EQ(net_flow::DaysToSettlement(c.y, c.m, c.d, c.s), c.days) << c.y << "-" << c.m << "-" << c.d;
    }
}

TEST(NetFlowRulesTest, WarningColours)
{
    using net_flow::Warning;
    using net_flow::UseWarning;
    // Both borders are exclusive. With a limit of 10 and a threshold of 80 percent, a use of 8.0
    // gives no warning and 8.01 is near; 10.0 is still near and 10.01 is over.
    EXPECT_EQ(UseWarning(true, 8.0f, 10.0f, true, 80), Warning::None);
    EXPECT_EQ(UseWarning(true, 8.01f, 10.0f, true, 80), Warning::Near);
    EXPECT_EQ(UseWarning(true, 10.0f, 10.0f, true, 80), Warning::Near);
    EXPECT_EQ(UseWarning(true, 10.01f, 10.0f, true, 80), Warning::Over);
    EXPECT_EQ(UseWarning(true, 9.0f, 10.0f, false, 80), Warning::None);
    // With the first argument false there is no warning, even at twice the limit.
    EXPECT_EQ(UseWarning(false, 20.0f, 10.0f, true, 80), Warning::None);
}

TEST(NetFlowRulesTest, InputsCheckedOnlyWithMonitoring)
{
    // A fresh FlowInputs has monitoring on, which is why the checks below apply without setting
    // it. Each step mends the field that was refused and spoils another, so the text returned
    // belongs to the newly broken one.
    net_flow::FlowInputs in;
    in.settlementDay = L"45";
    in.monthLimit = L"100";
    in.dayLimit = L"10";
    EXPECT_EQ(net_flow::CheckInputs(in).textId, 68027);
    // Besides the text, the check names the control at fault.
    EXPECT_EQ(net_flow::CheckInputs(in).controlId, 1007);
    in.settlementDay = L"31";
    in.dayLimit = L"1024001";
    EXPECT_EQ(net_flow::CheckInputs(in).textId, 68043);
    in.dayLimit = L"10";
    in.dayWarning = true;
    // A threshold must stay below 100: 99 passes a few lines on, and 0 is accepted as well.
    in.dayThreshold = L"100";
    EXPECT_EQ(net_flow::CheckInputs(in).textId, 68044);
    in.dayThreshold = L"99";
    in.monthWarning = true;
    in.monthThreshold = L"x";
    EXPECT_EQ(net_flow::CheckInputs(in).textId, 68045);
    in.monthThreshold = L"0";
    EXPECT_EQ(net_flow::CheckInputs(in).textId, 0);

    // Monitoring off: nothing checked, 45 stored as 1, 0 stays 0.
    net_flow::FlowInputs off;
    off.monitoring = 0;
    off.settlementDay = L"45";
    EXPECT_EQ(net_flow::CheckInputs(off).textId, 0);
    _tagNetFlowParam last{};
    last.fMonthUsed = 12.5f;
    // Marks in both reserved areas and a used amount show whether the record is built on the last
    // one read. A record started from zero would lose them.
    last.ucReserve1[3] = 9;
    last.ucReserve2[35] = 8;
    _tagNetFlowParam record = net_flow::FillRecord(last, off);
    EXPECT_EQ(record.nSettlementDay, 1);
    EXPECT_EQ(record.nMonitor, 0);
    EXPECT_EQ(record.fMonthUsed, 12.5f);
    EXPECT_EQ(record.ucReserve1[3], 9);
    EXPECT_EQ(record.ucReserve2[35], 8);
    // Zero isn't treated like the 45 above: it is stored as it stands and not replaced by 1.
    off.settlementDay = L"0";
    EXPECT_EQ(net_flow::FillRecord(last, off).nSettlementDay, 0);
    in.monthLimit = L"2048";
    // With monitoring on, the checked inputs go into the record as they are: day 31, threshold 99,
    // and the warning switch as 1.
    record = net_flow::FillRecord(last, in);
    EXPECT_EQ(record.fMonthLimit, 2048.0f);
    EXPECT_EQ(record.nDayThreshold, 99);
    EXPECT_EQ(record.nDayWarning, 1);
    EXPECT_EQ(record.nSettlementDay, 31);
}

TEST(NetFlowRulesTest, Correction)
{
    // The fraction is dropped, not rounded, so 12.5 becomes 12. The stand-by value -1 can't be
    // mistaken for a result because negative input is refused.
    EXPECT_EQ(net_flow::CheckCorrection(L"12.5").value_or(-1), 12);
    EXPECT_EQ(net_flow::CheckCorrection(L"1024000").value_or(-1), 1024000);
    EXPECT_EQ(net_flow::CheckCorrection(L"0").value_or(-1), 0);
    // A point needs digits on both sides and may occur once. Signs, exponents and spaces are
    // refused, and so is a value above 1024000.
    for (const wchar_t* bad : {L".5", L"5.", L"1.2.3", L"1024001", L"", L"-1", L"1e3", L" 5"})
        EXPECT_FALSE(net_flow::CheckCorrection(bad)) << bad;
}

TEST(OilTableRulesTest, RisingTable)
{
    oil_table::OilTable table = TableOf({{"10", "100"}, {"20", "200"}});
    // InsertRow answers where a point would go and leaves the table as it is: 15 would become row
    // 1, yet it is missing from the rows at the end. The 99 stands for a refusal, as no row has
    // that index.
    EXPECT_EQ(table.InsertRow("15", "150").value_or(99), 1u);
    // The scale 15 fits between 10 and 20, but 250 is above the next row's 200. In the line below,
    // 25 would go last, and 150 isn't above that same 200.
    EXPECT_FALSE(table.InsertRow("15", "250"));
    EXPECT_FALSE(table.InsertRow("25", "150"));
    EXPECT_FALSE(table.InsertRow("20", "300"));   // equal scale
    EXPECT_FALSE(table.InsertRow("", "300"));
    EXPECT_FALSE(table.InsertRow("30", ""));
    EXPECT_TRUE(table.Insert("5", "50"));
    EXPECT_TRUE(table.Insert("30", "300"));
    EXPECT_EQ(RowsText(table), "(5,50)(10,100)(20,200)(30,300)");
}

TEST(OilTableRulesTest, FallingTableAndOneRow)
{
    // The direction is taken from the rows already there, so this table accepts falling
    // quantities.
    oil_table::OilTable table = TableOf({{"10", "200"}, {"20", "100"}});
    EXPECT_EQ(table.InsertRow("15", "200").value_or(99), 1u);   // equal to the row before: allowed when falling
    // At the end the quantity must be truly lower: 100 equals the last row and is refused, while
    // 50 goes in as row 2.
    EXPECT_FALSE(table.InsertRow("30", "100"));
    EXPECT_EQ(table.InsertRow("30", "50").value_or(99), 2u);

    // A single row sets no direction yet, so the quantity is free on either side: 999 may go
    // before it and 1 after it. An equal scale is still refused.
    oil_table::OilTable one = TableOf({{"10", "100"}});
    EXPECT_EQ(one.InsertRow("5", "999").value_or(99), 0u);
    EXPECT_EQ(one.InsertRow("50", "1").value_or(99), 1u);
    EXPECT_FALSE(one.InsertRow("10", "1"));
}

TEST(OilTableRulesTest, ReplaceKeepsOldRowWhenRefused)
{
    oil_table::OilTable table = TableOf({{"10", "100"}, {"20", "200"}, {"30", "300"}});
    // The new 400 would exceed the following row's 300. The rows are compared afterwards because a
    // replacement that removes the old row first must put it back when the new one is refused.
    EXPECT_FALSE(table.Replace(1, "25", "400"));
    EXPECT_EQ(RowsText(table), "(10,100)(20,200)(30,300)");
    EXPECT_TRUE(table.Replace(1, "25", "250"));
    EXPECT_EQ(RowsText(table), "(10,100)(25,250)(30,300)");
}

TEST(OilTableRulesTest, RecordRoundTripAndShorterList)
{
    _tagDevOliResistance record{};
    // Scales and quantities are paired by position and then sorted by scale. The fourth scale, 40,
    // has no quantity and is dropped, so three rows remain.
    std::strcpy(record.szScales, "30,10,20,40");
    std::strcpy(record.szQuantities, "300,100,200");
    EXPECT_EQ(RowsText(oil_table::LoadTable(record)), "(10,100)(20,200)(30,300)");
    // A trailing comma yields an empty last part: "1,2," splits into three.
    EXPECT_EQ(oil_table::SplitList("1,2,").size(), 3u);

    const auto built = oil_table::BuildRecord("DEV001", 7, oil_table::LoadTable(record));
    ASSERT_TRUE(built);
    EXPECT_STREQ(built->szIDNO, "DEV001");
    EXPECT_EQ(built->nThreshold, 7);
    EXPECT_EQ(built->nStatisticsTime, 0);
    // The lists are written from the sorted rows, so the record goes back in rising order and
    // without the unpaired 40, not as it was read.
    EXPECT_STREQ(built->szScales, "10,20,30");
    EXPECT_STREQ(built->szQuantities, "100,200,300");
}

TEST(OilTableRulesTest, TooLongTableRefusedNotCut)
{
    // 102 points of "NNNN" and ",": 509 bytes fit, one more point does not.
    oil_table::OilTable table;
    // The quantities run from 1 to 102 and are shorter than the scales, so it is the list of
    // scales that reaches the limit first.
    for (int i = 1000; i < 1102; ++i)
        ASSERT_TRUE(table.Insert(std::to_string(i), std::to_string(i - 999)));
    const auto fits = oil_table::BuildRecord("D", 2, table);
    ASSERT_TRUE(fits);
    EXPECT_EQ(std::strlen(fits->szScales), 102u * 5 - 1);
    // The table itself takes the extra point; the limit belongs to the record. With 103 points the
    // scales need 514 bytes, and BuildRecord returns nothing rather than a shortened list.
    ASSERT_TRUE(table.Insert("1102", "103"));
    EXPECT_FALSE(oil_table::BuildRecord("D", 2, table));
    // The id has a limit of its own: 32 characters are refused even with an empty table.
    EXPECT_FALSE(oil_table::BuildRecord(std::string(32, 'x'), 2, oil_table::OilTable()));
}

TEST(OilTableRulesTest, PointCheck)
{
    bool focusQuantity = false;
    // The failures share one text, so the flag is what tells the caller which box to put the focus
    // in: false for the scale, true for the quantity.
    EXPECT_EQ(oil_table::CheckPoint("", "5", focusQuantity), 27089);
    EXPECT_FALSE(focusQuantity);
    EXPECT_EQ(oil_table::CheckPoint("5", "2622", focusQuantity), 27089);
    EXPECT_TRUE(focusQuantity);
    EXPECT_EQ(oil_table::CheckPoint("5", "", focusQuantity), 27089);
    EXPECT_EQ(oil_table::CheckPoint("5", "2621", focusQuantity), 0);
    // 2621 is the largest whole quantity accepted, and a fraction on top of it still passes, while
    // 2622 doesn't.
    EXPECT_EQ(oil_table::CheckPoint("5", "2621.5", focusQuantity), 0);
}

TEST(OilTableRulesTest, ListMenuByRowAndRows)
{
    using oil_table::MenuEntry;
    const std::vector<MenuEntry> onRow{{33020, 10035}, {33019, 10036}, {33290, 39722}};
    // The first argument says whether a row was hit and the second whether the table has rows. The
    // last entry needs just rows; the other two act on a row and are left out without one. An
    // empty table gives an empty menu.
    EXPECT_EQ(oil_table::ListMenu(true, true), onRow);
    EXPECT_EQ(oil_table::ListMenu(false, true), (std::vector<MenuEntry>{{33290, 39722}}));
    EXPECT_TRUE(oil_table::ListMenu(false, false).empty());
}

namespace motion_config_test {

using motion_config::State;

// The inputs, OK, status and OK's text in one line.
std::string Shown(const State& s)
{
    // The error number is appended with a plus sign if it isn't zero, so "-- ok 10525+7 60007"
    // reads as inputs off, OK on, status 10525 with error 7, and the OK text 60007.
    return std::string(s.InputsEnabled() ? "in " : "-- ") + (s.OkEnabled() ? "ok " : "-- ") +
           std::to_string(s.StatusId()) + (s.ErrorCode() ? "+" + std::to_string(s.ErrorCode()) : "") + " " +
           std::to_string(s.OkTextId());
}

TEST(MotionConfigRulesTest, ParametersBeforeThePictureEnableAfterTheLayout)
{
    State s;
    s.Open(true);
    EXPECT_EQ(Shown(s), "-- -- 67010 60007");
    // Having the parameters isn't enough. The inputs stay off through the snapshot too, until the
    // layout timer has run and the picture has its place.
    s.OnReadResult(0);
    EXPECT_EQ(Shown(s), "-- -- 67014 60007");
    EXPECT_TRUE(s.OnSnapshot(3));
    EXPECT_EQ(Shown(s), "-- -- 67010 60007");
    s.OnLayoutTimer();
    EXPECT_EQ(Shown(s), "in ok 0 60007");
}

TEST(MotionConfigRulesTest, PictureBeforeTheParametersStaysStuck)
{
    State s;
    s.Open(true);
    EXPECT_TRUE(s.OnSnapshot(3));
    // The layout timer looks for the parameters when it runs and finds none, which gives status
    // 67017. The read result that follows marks them as loaded but changes neither the status nor
    // the inputs, so the outcome depends on the order of the two answers.
    s.OnLayoutTimer();
    EXPECT_EQ(Shown(s), "-- -- 67017 60007");
    s.OnReadResult(0);
    EXPECT_TRUE(s.ParamsLoaded());
    EXPECT_EQ(Shown(s), "-- -- 67017 60007");
}

TEST(MotionConfigRulesTest, FailuresKeepTheInputsDisabled)
{
    State read;
    read.Open(true);
    read.OnReadResult(5);
    EXPECT_EQ(Shown(read), "-- -- 10525+5 60007");
    // A snapshot code of 1 isn't accepted, whereas the tests above use 3 for a good one. The read
    // error must stay on show and not be replaced.
    EXPECT_FALSE(read.OnSnapshot(1));
    EXPECT_EQ(Shown(read), "-- -- 10525+5 60007");

    State snap;
    snap.Open(true);
    snap.OnReadResult(0);
    // Here the read went well, so the status stays at 67014, the one set after reading, and no
    // error number is added.
    EXPECT_FALSE(snap.OnSnapshot(1));
    EXPECT_EQ(Shown(snap), "-- -- 67014 60007");
}

TEST(MotionConfigRulesTest, TwoPressesAfterAWriteCancelThenWrite)
{
    State s;
    s.Open(true);
    s.OnReadResult(0);
    s.OnSnapshot(3);
    s.OnLayoutTimer();
    // OnSave decides the step and the caller carries it out. Its argument says whether a write
    // handle is still held, and OnWriteStarted then reports whether the write began.
    EXPECT_EQ(s.OnSave(false), State::SaveStep::Write);
    s.OnWriteStarted(true);
    // During the write the inputs are locked, but OK stays usable under another text, so that the
    // running write can be given up.
    EXPECT_EQ(Shown(s), "-- ok 67014 60012");
    s.OnWriteResult(0);
    EXPECT_EQ(Shown(s), "in ok 67015 60007");
    // The write's handle is still held: the next press only gives it up.
    EXPECT_EQ(s.OnSave(true), State::SaveStep::CancelWrite);
    EXPECT_EQ(Shown(s), "in ok 67011 60007");
    EXPECT_EQ(s.OnSave(false), State::SaveStep::Write);
    s.OnWriteStarted(true);
    s.OnWriteResult(7);
    // A failed write shows its error and keeps the inputs locked. The next press, with the handle
    // still held, gives the write up and unlocks them.
    EXPECT_EQ(Shown(s), "-- ok 10525+7 60007");
    EXPECT_EQ(s.OnSave(true), State::SaveStep::CancelWrite);
    EXPECT_TRUE(s.InputsEnabled());
}

TEST(MotionConfigRulesTest, WithoutASnapshotNothingReachesAStrategy)
{
    State s;
    s.Open(false);
    EXPECT_FALSE(s.HasStrategy());
    EXPECT_EQ(Shown(s), "-- -- 24009 60007");
    // Without a strategy both kinds of press end in Nothing, and the status text stays as Open set
    // it.
    EXPECT_EQ(s.OnSave(false), State::SaveStep::Nothing);
    EXPECT_EQ(s.OnSave(true), State::SaveStep::Nothing);
    EXPECT_EQ(Shown(s), "-- -- 24009 60007");
}

TEST(MotionConfigRulesTest, StrategyKindTitleAndGrid)
{
    EXPECT_EQ(motion_config::StrategyKind(0, 0), 0);
    EXPECT_EQ(motion_config::StrategyKind(1, 0), 1);
    // A non-zero value in either argument is enough for kind 1.
    EXPECT_EQ(motion_config::StrategyKind(0, 1), 1);
    EXPECT_EQ(motion_config::Title(L"Motion", true, L"Bus 1", L"CH2"), L"Motion - Bus 1 - CH2");
    // Without the names the separator stays in the title, and the two texts passed in are ignored.
    EXPECT_EQ(motion_config::Title(L"Motion", false, L"x", L"y"), L"Motion - ");
    // The strategy's counts already hold the border; 0 keeps 9 by 11.
    EXPECT_EQ(motion_config::GridFor(0, 0), (motion_config::GridCounts{9, 11}));
    // One count of 0 is enough to fall back to the default for both: the 8 isn't combined with 11
    // columns.
    EXPECT_EQ(motion_config::GridFor(8, 0), (motion_config::GridCounts{9, 11}));
    EXPECT_EQ(motion_config::GridFor(18, 22), (motion_config::GridCounts{18, 22}));
    EXPECT_EQ(motion_config::EnabledOf(1), 1);
    EXPECT_EQ(motion_config::EnabledOf(0), 0);
    EXPECT_EQ(motion_config::SensitivityOf(2), 2);
    // A negative sensitivity becomes 0, so it can't be used as an index or a level below the
    // first.
    EXPECT_EQ(motion_config::SensitivityOf(-1), 0);
}

TEST(MotionConfigRulesTest, PictureFittedAndPlaced)
{
    using motion_config::FitPicture;
    using motion_config::PictureRect;
    struct Case {
        int pw, ph, aw, ah, client, okTop;
        PictureRect expected;
    };
    // The width is centred in the client: (640 - 600) / 2 = 20, and (640 - 453) / 2 = 93 with the
    // half dropped. The top is fixed at 60. The height given is half the OK top plus half the
    // fitted height, less 60: for the first case 242 + 150 - 60 = 332. In the last case this would
    // be 0 + 50 - 60 = -10, and it is held at 0.
    const Case cases[] = {
        // Wide: full width, height 300 fits in 340.
        {800, 400, 600, 340, 640, 484, {20, 60, 600, 242 + 150 - 60}},
        // 4:3 at 600 wide is 450 high: full height, width 453.
        {640, 480, 600, 340, 640, 484, {93, 60, 453, 242 + 170 - 60}},
        // Exactly the area.
        {600, 340, 600, 340, 600, 400, {0, 60, 600, 200 + 170 - 60}},
        // A tiny OK top: never a negative height.
        {100, 100, 100, 100, 100, 0, {0, 60, 100, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitPicture(c.pw, c.ph, c.aw, c.ah, c.client, c.okTop), c.expected) << c.pw << "x" << c.ph;
    // A side of zero, in the picture or in the area, gives an empty rectangle, so the scaling has
    // no zero to divide by.
    EXPECT_EQ(FitPicture(0, 480, 600, 340, 640, 484).width, 0);
    EXPECT_EQ(FitPicture(640, 480, 0, 340, 640, 484).width, 0);
    // No overflow for a huge picture.
    EXPECT_EQ(FitPicture(2000000000, 1000000000, 600, 340, 640, 484).width, 600);
}

TEST(MotionConfigRulesTest, SelectionAndDragAsTheStrategiesTakeThem)
{
    // A picture 110 wide and 90 high with 11 columns and 9 rows gives cells of 10 by 10. The
    // differing counts would expose rows and columns being swapped.
    PictureGrid grid = MakePictureGrid(0, 0, 110, 90, 9, 11);
    GridCellRange range{2, 3, 4, 5};
    const MotionGrid selected = motion_config::MotionGridOf(grid, true, range);
    EXPECT_EQ(selected.rows, 9);
    EXPECT_EQ(selected.columns, 11);
    EXPECT_EQ(selected.cellWidth, 10);
    EXPECT_EQ(selected.cellHeight, 10);
    EXPECT_EQ((std::vector<int>{selected.selTop, selected.selLeft, selected.selBottom, selected.selRight}),
              (std::vector<int>{2, 3, 4, 5}));
    // No committed selection, or an empty range: nothing selected.
    EXPECT_EQ(motion_config::MotionGridOf(grid, false, range).selTop, 0);
    // A range left at its default is empty. It counts as no selection even when the flag says that
    // one was committed.
    EXPECT_EQ(motion_config::MotionGridOf(grid, true, GridCellRange()).selTop, 0);

    // The drag rectangle is given as left, top, right, bottom, while the strategies' one is read
    // as top, left, bottom, right. 1, 2, 3, 4 must therefore come out as 2, 1, 4, 3; copying
    // member by position would transpose the selection.
    const MotionCellRect cells = motion_config::CellRectOf(GridCellRect{1, 2, 3, 4});
    EXPECT_EQ((std::vector<int>{cells.top, cells.left, cells.bottom, cells.right}), (std::vector<int>{2, 1, 4, 3}));
}

} // namespace motion_config_test
