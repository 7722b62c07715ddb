// The JT808 panel host's decisions: titles, what the panel is handed in
// which order, and what its answers change.
#include "tarvenor/alarm/checkpost/check_post_list.h"
#include "tarvenor/devices/params/dlg_db_rules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// Checks the decision object CDlgDBRules without opening a window. Each object is built from a
// kind number, given alarm records, a vehicle id or a check post index, and then asked for its
// title, its start-up messages or the effect of an answer. DbText turns a text id into a visible
// string, so an expected title shows which id was looked up. DbAlarm fills in the id alone and
// leaves the other fields zero. The last two tests cover check posts in both directions: an answer
// written into a list row, and a panel record built from an alarm.
_tagGPSVehicleAlarm DbAlarm(const char* id)
{
    _tagGPSVehicleAlarm alarm{};
    // strncpy adds no terminator when the id fills the whole field, so whoever reads szAlarmId has
    // to stop at the field size.
    std::strncpy(alarm.szAlarmId, id, sizeof alarm.szAlarmId);
    return alarm;
}

std::wstring DbText(int id)
{
    return L"T" + std::to_wstring(id);
}

using Msg = CDlgDBRules::PanelMessage;

} // namespace

TEST(DlgDBRulesTest, TitlesByKind)
{
    CDlgDBRules handling(11);
    const _tagGPSVehicleAlarm alarms[] = {DbAlarm("a"), DbAlarm("b"), DbAlarm("c")};
    handling.SetAlarmRecords(alarms, 3);
    // Kind 11 appends the record count to its title, so the three records above end it in "(3)".
    EXPECT_EQ(handling.Title(DbText), L"T84134 - (3)");
    struct Row {
        int kind;
        std::wstring title;
    };
    // Kinds 36 to 38 carry fixed wording and bypass DbText, hence no "T" prefix. The unknown kinds
    // 39 and -1 give an empty title.
    for (const Row& row : {Row{0, L"T83002"}, Row{10, L"T83014"}, Row{12, L"T83015"}, Row{21, L"T83025"},
                           Row{32, L"T83040"}, Row{34, L"T83043"}, Row{35, L"T83044"},
                           Row{36, L"夜间驾驶参数设置"}, Row{37, L"禁止驾驶参数设置"},
                           Row{38, L"参数配置(常用)"}, Row{39, L""}, Row{-1, L""}})
        EXPECT_EQ(CDlgDBRules(row.kind).Title(DbText), row.title) << row.kind;
}

TEST(DlgDBRulesTest, InitialisationMessagesByKind)
{
    const _tagGPSVehicleAlarm alarms[] = {DbAlarm("a"), DbAlarm("b")};
    // The object lives on the heap and outlives the comparison, because its messages carry
    // addresses of data it holds itself.
    auto rules = [&](int kind) {
        auto made = std::make_unique<CDlgDBRules>(kind);
        made->SetVehicleId(42);
        made->AppendAlarmRecords(alarms, 2);
        return made;
    };
    const auto list = [](const CDlgDBRules& r) {
        return Msg{0x3413, 2, reinterpret_cast<intptr_t>(r.GetAlarmRecords().data())};
    };
    const Msg vehicle{0x3403, 1, 42};

    auto handling = rules(11);
    EXPECT_EQ(handling->InitMessages(), std::vector<Msg>{list(*handling)});
    // For kind 32 the check post record goes ahead of the alarm list.
    auto checkPost = rules(32);
    EXPECT_EQ(checkPost->InitMessages(),
              (std::vector<Msg>{{0x3408, 1, reinterpret_cast<intptr_t>(&checkPost->GetCheckPostRecord())},
                                list(*checkPost)}));
    for (int kind : {34, 35}) {
        auto r = rules(kind);
        EXPECT_EQ(r->InitMessages(), (std::vector<Msg>{list(*r), vehicle})) << kind;
    }
    // These kinds leave the alarm list out, although two records were appended.
    for (int kind : {0, 12, 38}) {
        auto r = rules(kind);
        EXPECT_EQ(r->InitMessages(), std::vector<Msg>{vehicle}) << kind;
    }
    // No records: a null address.
    CDlgDBRules empty(35);
    EXPECT_EQ(empty.InitMessages(), (std::vector<Msg>{{0x3413, 0, 0}, {0x3403, 1, 0}}));
}

TEST(DlgDBRulesTest, AlarmRecordsAppendAndReplace)
{
    const _tagGPSVehicleAlarm alarms[] = {DbAlarm("a"), DbAlarm("b")};
    CDlgDBRules rules(11);
    rules.AppendAlarmRecords(alarms, 2);
    rules.AppendAlarmRecords(alarms, 0);
    rules.AppendAlarmRecords(alarms, -1);
    rules.AppendAlarmRecords(alarms + 1, 1);
    // Counts of 0 and -1 add nothing, so 2 + 0 + 0 + 1 makes 3.
    ASSERT_EQ(rules.GetAlarmRecords().size(), 3u);
    EXPECT_STREQ(rules.GetAlarmRecords()[2].szAlarmId, "b");
    rules.SetAlarmRecords(alarms, 1);
    ASSERT_EQ(rules.GetAlarmRecords().size(), 1u);
    EXPECT_STREQ(rules.GetAlarmRecords()[0].szAlarmId, "a");
}

TEST(DlgDBRulesTest, StateReportMarksEveryAlarmOrOnlyStoresTheFlag)
{
    CDlgDBRules none(11);
    // With no alarms there are no ids to mark, yet the state is still stored.
    EXPECT_TRUE(none.ReportState(2).empty());
    EXPECT_EQ(none.GetReportedState(), 2);

    const _tagGPSVehicleAlarm alarms[] = {DbAlarm("first"), DbAlarm(std::string(36, 'z').c_str())};
    CDlgDBRules two(11);
    two.SetAlarmRecords(alarms, 2);
    const std::vector<AlarmIdKey> ids = two.ReportState(6);
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(ids[0], AlarmIdKey::FromText("first", 5));
    EXPECT_EQ(ids[1], AlarmIdKey::FromText(std::string(36, 'z').c_str(), 36));
    EXPECT_EQ(two.GetReportedState(), 6);
}

TEST(DlgDBRulesTest, CheckPostAnswerIsCutAndGoesOnlyToARowTheListHolds)
{
    auto query = [] {
        auto record = std::make_unique<_tagCheckPostRecord>();
        *record = {};
        return record;
    };
    CCheckPostList list;
    list.Add(query());
    list.Add(query());

    CDlgDBRules rules(32);
    rules.SetCheckPostIndex(1);
    const std::string longAnswer(300, 'x');
    ASSERT_TRUE(rules.WriteCheckPostAnswer(list, longAnswer.c_str()));
    // Building a string from szAnswer stops at the first zero, so this also proves that a
    // terminator follows the 255 kept characters.
    EXPECT_EQ(std::string(list.GetAt(1)->szAnswer), std::string(255, 'x'));
    EXPECT_NE(list.GetAt(1)->AnswerTime, 0u);
    EXPECT_EQ(list.GetAt(0)->szAnswer[0], 0);

    // A short answer stops at its terminator: nothing behind it is read.
    char shortAnswer[8] = {'o', 'k', 0, 'x', 'x', 'x', 'x', 'x'};
    ASSERT_TRUE(rules.WriteCheckPostAnswer(list, shortAnswer));
    EXPECT_STREQ(list.GetAt(1)->szAnswer, "ok");

    list.RemoveAt(1);
    // One row is left, so the stored index 1 points past the end: the write is refused and row 0
    // stays untouched.
    EXPECT_FALSE(rules.WriteCheckPostAnswer(list, "late"));
    EXPECT_EQ(list.GetAt(0)->szAnswer[0], 0);
    // Without SetCheckPostIndex the write is refused too, rather than falling to row 0.
    EXPECT_FALSE(CDlgDBRules(32).WriteCheckPostAnswer(list, "no index"));
    EXPECT_EQ(list.GetAt(0)->szAnswer[0], 0);
}

TEST(DlgDBRulesTest, CheckPostRecordFromTheQueryAlarm)
{
    _tagGPSVehicleAlarm alarm{};
    std::memset(alarm.szDesc, 'S', sizeof alarm.szDesc); // no terminator within 40 bytes
    alarm.nParam2 = 77;
    std::memset(alarm.szText, 'Q', sizeof alarm.szText);
    alarm.ucFlag = 'F';
    std::memset(alarm.ucReserved, 'R', sizeof alarm.ucReserved);

    const _tagCheckPostPanelRecord record = CDlgDBRules::CheckPostFromAlarm(alarm);
    EXPECT_EQ(std::string(record.szSender, 40), std::string(40, 'S'));
    EXPECT_EQ(record.nQueryId, 77);
    // The query runs to the end of the 748-byte record (320 bytes), no further.
    const std::string query(record.szQuery);
    // The text runs on from szText (259 bytes) through ucFlag (1) into ucReserved (60), because no
    // terminator stops it earlier: 259 + 1 + 60 = 320.
    EXPECT_EQ(query, std::string(259, 'Q') + "F" + std::string(60, 'R'));
    for (uint8_t byte : record.ucReserved)
        EXPECT_EQ(byte, 0);

    std::strcpy(alarm.szText, "Who is on duty?");
    std::strcpy(alarm.szDesc, "Centre");
    const _tagCheckPostPanelRecord shortRecord = CDlgDBRules::CheckPostFromAlarm(alarm);
    EXPECT_STREQ(shortRecord.szQuery, "Who is on duty?");
    EXPECT_STREQ(shortRecord.szSender, "Centre");
}
