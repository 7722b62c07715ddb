// The device settings windows' decisions: rename texts and bytes, the small
// settings' checks and request bytes, data-flow days, colours, checks and
// record, and the oil table's insertion rule and record form.
#include "tarvenor/devices/settings/dev_rename_rules.h"
#include "tarvenor/devices/settings/net_flow_rules.h"
#include "tarvenor/devices/settings/oil_table_rules.h"
#include "tarvenor/devices/settings/small_settings_rules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string RowsText(const oil_table::OilTable& table)
{
    std::string out;
    for (const oil_table::Point& p : table.Rows())
        out += "(" + p.scale + "," + p.quantity + ")";
    return out;
}

oil_table::OilTable TableOf(std::initializer_list<oil_table::Point> points)
{
    oil_table::OilTable table;
    for (const oil_table::Point& p : points)
        EXPECT_TRUE(table.Insert(p.scale, p.quantity)) << p.scale << " " << p.quantity;
    return table;
}

} // namespace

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
    for (int i = 0; i < 20; ++i)
        name += "\xe8\xbd\xa6";
    for (bool v7 : {false, true}) {
        rename_rules::Payload payload;
        ASSERT_TRUE(rename_rules::BuildPayload(v7, 0x01020304, name, payload));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(payload.data()), 9), v7 ? "@RENAMEV7" : "@RENAMEV6");
        EXPECT_EQ(payload[9], 0);
        EXPECT_EQ(payload[10], 0x04);
        EXPECT_EQ(payload[13], 0x01);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(payload.data()) + 14, 60), name);
        for (size_t i = 74; i < payload.size(); ++i)
            ASSERT_EQ(payload[i], 0) << i;
    }
    rename_rules::Payload payload;
    EXPECT_FALSE(rename_rules::BuildPayload(true, 1, std::string(115, 'x'), payload));
}

TEST(DevRenameRulesTest, StoredNameCutAt31BytesLastByteKept)
{
    char field[32];
    std::memset(field, 'z', sizeof field);
    rename_rules::StoreName(field, std::string(60, 'a'));
    EXPECT_EQ(std::string(field, 31), std::string(31, 'a'));
    EXPECT_EQ(field[31], 'z');
    rename_rules::StoreName(field, "ab");
    EXPECT_EQ(std::string(field, 3), std::string("ab\0", 3));
    EXPECT_EQ(field[30], 0);

    int32_t result = -1;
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
    for (const Case& c : {Case{L"", 64002, 0}, Case{L"0", 0, 0}, Case{L"3600", 0, 3600}, Case{L"3601", 64003, 0},
                          Case{L"99999999999999", 64003, 0}}) {
        const small_settings::IntervalCheck check = small_settings::CheckInterval(c.text);
        EXPECT_EQ(check.textId, c.textId) << c.text;
        EXPECT_EQ(check.value, c.value) << c.text;
    }
    EXPECT_FALSE(small_settings::MinutesPortData(L"0"));
    EXPECT_FALSE(small_settings::MinutesPortData(L"61"));
    EXPECT_FALSE(small_settings::MinutesPortData(L""));
    EXPECT_EQ(small_settings::MinutesPortData(L"60").value_or(""), "60");
    EXPECT_EQ(small_settings::MinutesPortData(L"5").value_or(""), "5");
}

TEST(SmallSettingsRulesTest, StatusPayload)
{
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
    EXPECT_EQ(UseWarning(true, 8.0f, 10.0f, true, 80), Warning::None);
    EXPECT_EQ(UseWarning(true, 8.01f, 10.0f, true, 80), Warning::Near);
    EXPECT_EQ(UseWarning(true, 10.0f, 10.0f, true, 80), Warning::Near);
    EXPECT_EQ(UseWarning(true, 10.01f, 10.0f, true, 80), Warning::Over);
    EXPECT_EQ(UseWarning(true, 9.0f, 10.0f, false, 80), Warning::None);
    EXPECT_EQ(UseWarning(false, 20.0f, 10.0f, true, 80), Warning::None);
}

TEST(NetFlowRulesTest, InputsCheckedOnlyWithMonitoring)
{
    net_flow::FlowInputs in;
    in.settlementDay = L"45";
    in.monthLimit = L"100";
    in.dayLimit = L"10";
    EXPECT_EQ(net_flow::CheckInputs(in).textId, 68027);
    EXPECT_EQ(net_flow::CheckInputs(in).controlId, 1007);
    in.settlementDay = L"31";
    in.dayLimit = L"1024001";
    EXPECT_EQ(net_flow::CheckInputs(in).textId, 68043);
    in.dayLimit = L"10";
    in.dayWarning = true;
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
    last.ucReserve1[3] = 9;
    last.ucReserve2[35] = 8;
    _tagNetFlowParam record = net_flow::FillRecord(last, off);
    EXPECT_EQ(record.nSettlementDay, 1);
    EXPECT_EQ(record.nMonitor, 0);
    EXPECT_EQ(record.fMonthUsed, 12.5f);
    EXPECT_EQ(record.ucReserve1[3], 9);
    EXPECT_EQ(record.ucReserve2[35], 8);
    off.settlementDay = L"0";
    EXPECT_EQ(net_flow::FillRecord(last, off).nSettlementDay, 0);
    in.monthLimit = L"2048";
    record = net_flow::FillRecord(last, in);
    EXPECT_EQ(record.fMonthLimit, 2048.0f);
    EXPECT_EQ(record.nDayThreshold, 99);
    EXPECT_EQ(record.nDayWarning, 1);
    EXPECT_EQ(record.nSettlementDay, 31);
}

TEST(NetFlowRulesTest, Correction)
{
    EXPECT_EQ(net_flow::CheckCorrection(L"12.5").value_or(-1), 12);
    EXPECT_EQ(net_flow::CheckCorrection(L"1024000").value_or(-1), 1024000);
    EXPECT_EQ(net_flow::CheckCorrection(L"0").value_or(-1), 0);
    for (const wchar_t* bad : {L".5", L"5.", L"1.2.3", L"1024001", L"", L"-1", L"1e3", L" 5"})
        EXPECT_FALSE(net_flow::CheckCorrection(bad)) << bad;
}

TEST(OilTableRulesTest, RisingTable)
{
    oil_table::OilTable table = TableOf({{"10", "100"}, {"20", "200"}});
    EXPECT_EQ(table.InsertRow("15", "150").value_or(99), 1u);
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
    oil_table::OilTable table = TableOf({{"10", "200"}, {"20", "100"}});
    EXPECT_EQ(table.InsertRow("15", "200").value_or(99), 1u);   // equal to the row before: allowed when falling
    EXPECT_FALSE(table.InsertRow("30", "100"));
    EXPECT_EQ(table.InsertRow("30", "50").value_or(99), 2u);

    oil_table::OilTable one = TableOf({{"10", "100"}});
    EXPECT_EQ(one.InsertRow("5", "999").value_or(99), 0u);
    EXPECT_EQ(one.InsertRow("50", "1").value_or(99), 1u);
    EXPECT_FALSE(one.InsertRow("10", "1"));
}

TEST(OilTableRulesTest, ReplaceKeepsOldRowWhenRefused)
{
    oil_table::OilTable table = TableOf({{"10", "100"}, {"20", "200"}, {"30", "300"}});
    EXPECT_FALSE(table.Replace(1, "25", "400"));
    EXPECT_EQ(RowsText(table), "(10,100)(20,200)(30,300)");
    EXPECT_TRUE(table.Replace(1, "25", "250"));
    EXPECT_EQ(RowsText(table), "(10,100)(25,250)(30,300)");
}

TEST(OilTableRulesTest, RecordRoundTripAndShorterList)
{
    _tagDevOliResistance record{};
    std::strcpy(record.szScales, "30,10,20,40");
    std::strcpy(record.szQuantities, "300,100,200");
    EXPECT_EQ(RowsText(oil_table::LoadTable(record)), "(10,100)(20,200)(30,300)");
    EXPECT_EQ(oil_table::SplitList("1,2,").size(), 3u);

    const auto built = oil_table::BuildRecord("DEV001", 7, oil_table::LoadTable(record));
    ASSERT_TRUE(built);
    EXPECT_STREQ(built->szIDNO, "DEV001");
    EXPECT_EQ(built->nThreshold, 7);
    EXPECT_EQ(built->nStatisticsTime, 0);
    EXPECT_STREQ(built->szScales, "10,20,30");
    EXPECT_STREQ(built->szQuantities, "100,200,300");
}

TEST(OilTableRulesTest, TooLongTableRefusedNotCut)
{
    // 102 points of "NNNN" and ",": 509 bytes fit, one more point does not.
    oil_table::OilTable table;
    for (int i = 1000; i < 1102; ++i)
        ASSERT_TRUE(table.Insert(std::to_string(i), std::to_string(i - 999)));
    const auto fits = oil_table::BuildRecord("D", 2, table);
    ASSERT_TRUE(fits);
    EXPECT_EQ(std::strlen(fits->szScales), 102u * 5 - 1);
    ASSERT_TRUE(table.Insert("1102", "103"));
    EXPECT_FALSE(oil_table::BuildRecord("D", 2, table));
    EXPECT_FALSE(oil_table::BuildRecord(std::string(32, 'x'), 2, oil_table::OilTable()));
}

TEST(OilTableRulesTest, PointCheck)
{
    bool focusQuantity = false;
    EXPECT_EQ(oil_table::CheckPoint("", "5", focusQuantity), 27089);
    EXPECT_FALSE(focusQuantity);
    EXPECT_EQ(oil_table::CheckPoint("5", "2622", focusQuantity), 27089);
    EXPECT_TRUE(focusQuantity);
    EXPECT_EQ(oil_table::CheckPoint("5", "", focusQuantity), 27089);
    EXPECT_EQ(oil_table::CheckPoint("5", "2621", focusQuantity), 0);
    EXPECT_EQ(oil_table::CheckPoint("5", "2621.5", focusQuantity), 0);
}
