// The alarm shield page's rules (rows, stored numbers, editions) and its
// request over loopback against platform-sim; the I/O fault time rules.
#include "tarvenor/alarm/io_time/dlg_juxa_io_time_rules.h"
#include "tarvenor/alarm/shield/alarm_shield_rules.h"
#include "tarvenor/tests/alarm_test_support.h"
#include "tarvenor/tests/loopback_login.h"

#include "base/command_records.h"
#include "controls/tests/window_test_target.h"
#include "libdeskbase/settings/alarm_shield.h"
#include "libdeskbase/settings/setting_table.h"
#include "libsvrlink/svrlink_command.h"
#include "platform/tick_clock.h"
#include "tarvenor/shell/tasks/io_alarm_status_poll.h"
#include "tools/platform-sim/command_peer.h"
#include "tools/platform-sim/directory_server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <set>

namespace alarm_shield_test {

// This copy includes the terminating zero, so a name may fill at most one character less than
// szName.
_tagAlarmTypeName Type(int start, int end, const std::u16string& name)
{
    _tagAlarmTypeName type{};
    type.nStartType = start;
    type.nEndType = end;
    std::memcpy(type.szName, name.c_str(), (name.size() + 1) * sizeof(char16_t));
    return type;
}

// The returned function owns a copy of the set, so it can be called after the caller's temporary
// set is gone.
std::function<bool(int)> ShieldedAmong(std::set<int> keys)
{
    return [keys](int key) { return keys.count(key) != 0; };
}

// This is one object for the whole process, so what a test stores in it would reach the next test.
// The fixtures below clear it for that reason.
CVMgrDeviceUserAlarmShield& UserShield() { return *CStaticObject<CVMgrDeviceUserAlarmShield>::GetInstance(); }

// ---- Rows and the numbers a choice stores.

TEST(AlarmShieldRows, RowsComeFromNamedTypesWithAStartType)
{
    // Two of the five entries must drop out, the one with start type 0 and the one with an empty
    // name. That leaves start types 2, 65649 and 11, in table order.
    const std::vector<_tagAlarmTypeName> table = {Type(2, 52, u"Emergency"), Type(0, -1, u"No start"),
                                                  Type(9, -1, u""), Type(65649, -1, u"Custom 1"),
                                                  Type(11, 61, u"Overspeed")};
    // The shield holds 65649, a start type, and 61, which is only the end type of 11. The third
    // argument asks for the extra row and the fourth gives its tick, which has no effect here
    // because no such row is made.
    const auto rows = alarm_shield::BuildRows(table, ShieldedAmong({65649, 61}), false, true);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].record.nStartType, 2);
    EXPECT_FALSE(rows[0].checked);
    EXPECT_TRUE(rows[1].checked) << "ticked by its start type";
    EXPECT_FALSE(rows[2].checked) << "only the start type counts, not the end type";
    EXPECT_TRUE(rows[2].hasRecord);

    // Edition 18: a last row without record, ticked from setting 120.
    auto rows18 = alarm_shield::BuildRows(table, ShieldedAmong({}), true, true);
    ASSERT_EQ(rows18.size(), 4u);
    EXPECT_FALSE(rows18.back().hasRecord);
    // Nothing is shielded in this call, so the tick can only come from the fourth argument.
    EXPECT_TRUE(rows18.back().checked);

    // Button 1597 ticks the rows again from the shield, not the extra row.
    alarm_shield::RetickRows(rows18, ShieldedAmong({2}));
    // The shield now names 2, so the first row gains a tick it did not have. The last row keeps
    // the tick it got from the setting, although the shield says nothing about it.
    EXPECT_TRUE(rows18[0].checked);
    EXPECT_TRUE(rows18.back().checked);
}

TEST(AlarmShieldRows, TickedRowsGiveStartAndEndTypesAndTheirCommaText)
{
    struct Case {
        std::vector<bool> ticks; // of the rows 2/52, 65649/-1, 11/61 and the extra row
        std::vector<int32_t> types;
        std::wstring text;
    };
    // An end type of -1 is not stored, so the second row gives "65649" alone, while 2/52 gives
    // both numbers. The numbers follow the order of the rows, not their size.
    const Case cases[] = {
        {{false, false, false, false}, {}, L""},
        {{false, false, false, true}, {}, L""}, // the row without record adds nothing
        {{true, false, false, false}, {2, 52}, L"2,52"},
        {{false, true, false, false}, {65649}, L"65649"},
        {{true, true, true, true}, {2, 52, 65649, 11, 61}, L"2,52,65649,11,61"},
    };
    // BuildRows accepts an empty predicate, and the ticks it sets do not matter because each case
    // overwrites them all.
    auto rows = alarm_shield::BuildRows({Type(2, 52, u"A"), Type(65649, -1, u"B"), Type(11, 61, u"C")}, nullptr, true, false);
    ASSERT_EQ(rows.size(), 4u);
    for (const Case& c : cases) {
        // Every row is set for each case, the extra one included, so no tick is left over from the
        // case before.
        for (size_t i = 0; i < rows.size(); ++i)
            rows[i].checked = c.ticks[i];
        const alarm_shield::ShieldChoice choice = alarm_shield::CollectChoice(rows);
        EXPECT_EQ(choice.types, c.types);
        EXPECT_EQ(choice.text, c.text);
    }
}

// ---- Editions without a server.

class AlarmShieldLocalTest : public alarm_test_support::AlarmSettingsFixture {
protected:
    // The shield has a server list and a local list, and both are emptied, so FindAlarmType can
    // find only what the test stored.
    void SetUp() override
    {
        AlarmSettingsFixture::SetUp();
        UserShield().SetListAlarmShield(nullptr, 0);
        UserShield().WriteAlarmShield(L"");
    }
    void TearDown() override
    {
        UserShield().SetListAlarmShield(nullptr, 0);
        UserShield().WriteAlarmShield(L"");
        // Setting 120 is put back too, since the edition 18 test writes it. The base TearDown runs
        // last, in the reverse of the order in SetUp.
        Settings().WriteIniInt(INI_ID_NO_ALARM_NO_GPS, 0);
        AlarmSettingsFixture::TearDown();
    }
    // This gives type 2 with end type 52, type 7 without an end type, and the row without record,
    // which BuildRows puts last.
    std::vector<alarm_shield::ShieldRow> Rows(bool first, bool second, bool extra)
    {
        auto rows = alarm_shield::BuildRows({Type(2, 52, u"A"), Type(7, -1, u"B")}, nullptr, true, false);
        rows[0].checked = first;
        rows[1].checked = second;
        rows[2].checked = extra;
        return rows;
    }
};

TEST_F(AlarmShieldLocalTest, Edition16StoresLocallyAndTheServerListWithoutARequest)
{
    alarm_shield::CAlarmShieldRules rules(Settings(), UserShield());
    // The first flag of the pair is edition 16 and the second is edition 18.
    rules.SetEditions({true, false});
    // Without a request there is no answer to wait for, so Apply itself returns the effects of a
    // finished save: the saved text and an enabled button.
    const alarm_shield::PageEffects effects = rules.Apply(Rows(true, false, true));
    EXPECT_FALSE(rules.IsPending());
    EXPECT_EQ(effects.messageTextId, alarm_shield::kTextSaved);
    EXPECT_TRUE(effects.buttonEnabled);
    EXPECT_EQ(effects.buttonTextId, alarm_shield::kTextApply);
    EXPECT_EQ(Settings().ReadIniStr(INI_ID_ALARM_SHIELD), L"2,52");
    // The row was ticked for 2/52, so its end type must be shielded as well.
    EXPECT_EQ(UserShield().FindAlarmType(52), 1);
    EXPECT_EQ(UserShield().FindAlarmType(7), 0);
    EXPECT_EQ(Settings().ReadIniInt(INI_ID_NO_ALARM_NO_GPS), 0) << "edition 16 stops before setting 120";

    // Nothing ticked: empty lists.
    rules.Apply(Rows(false, false, false));
    // Storing an empty choice replaces the "2,52" of the first Apply; it is not skipped as having
    // nothing to save.
    EXPECT_EQ(Settings().ReadIniStr(INI_ID_ALARM_SHIELD), L"");
    EXPECT_EQ(UserShield().FindAlarmType(2), 0);
}

TEST_F(AlarmShieldLocalTest, Edition18WritesSetting120FromTheLastRow)
{
    // No server is logged in: whatever becomes of the request, setting 120
    // is written first and the shield is not stored without an answer.
    alarm_shield::CAlarmShieldRules rules(Settings(), UserShield());
    rules.SetEditions({false, true});
    rules.Apply(Rows(false, false, true));
    EXPECT_EQ(Settings().ReadIniInt(INI_ID_NO_ALARM_NO_GPS), 1);
    // Types 2 and 7 are ticked this time, so the empty local list below shows that they were held
    // back and not merely missing.
    rules.Apply(Rows(true, true, false));
    EXPECT_EQ(Settings().ReadIniInt(INI_ID_NO_ALARM_NO_GPS), 0);
    EXPECT_EQ(Settings().ReadIniStr(INI_ID_ALARM_SHIELD), L"") << "nothing stored without the server's answer";
    // With no rows there is no last row to read a tick from, so the setting keeps its 0.
    rules.Apply({});
    EXPECT_EQ(Settings().ReadIniInt(INI_ID_NO_ALARM_NO_GPS), 0) << "no rows: left alone";
}

// ---- The request over loopback.

class AlarmShieldLoopbackTest : public loopback_login::LoopbackLoginTest {
protected:
    AlarmShieldLoopbackTest() : LoopbackLoginTest(1) {}

    void SetUp() override
    {
        // A fatal failure in the base SetUp only returns from that function. The wrapper stops
        // this SetUp as well, so nothing below runs without a login.
        ASSERT_NO_FATAL_FAILURE(LoopbackLoginTest::SetUp());
        CMgrConfig placed;
        placed.Init(0);
        Settings().Init();
        ASSERT_EQ(SVRLINK_MCStartWork(), 0);
        // The handler is set before the rules exist. It uses them only when an answer arrives, and
        // that takes an Apply first.
        page.handler = [this](uint32_t msg, wnd::MessagePayload& payload) {
            if (msg == alarm_shield::UM_SHIELD_ANSWER)
                answers.push_back(rules->OnAnswer(static_cast<const _tagMngCmdMsg*>(payload.PeekHandle())));
            return LRESULT(0);
        };
        rules = std::make_unique<alarm_shield::CAlarmShieldRules>(Settings(), UserShield());
        // The page receives the server's answer; the parent receives the message that ParentCloses
        // counts.
        rules->SetTargets(page.id, parent.id);
        // The old shield: 9 on the server, 5 locally.
        const int32_t old = 9;
        UserShield().SetListAlarmShield(&old, 1);
        UserShield().WriteAlarmShield(L"5");
    }
    void TearDown() override
    {
        // The rules are destroyed before the server link stops, the reverse of the order in SetUp.
        rules.reset();
        SVRLINK_MCStopWork();
        UserShield().SetListAlarmShield(nullptr, 0);
        UserShield().WriteAlarmShield(L"");
        LoopbackLoginTest::TearDown();
    }
    static CConfigPelquinINI& Settings() { return *CStaticObject<CConfigPelquinINI>::GetInstance(); }

    // The first two rows are ticked and type 3 is not, so the expected list is 2, 52, 7. There is
    // no extra row here.
    std::vector<alarm_shield::ShieldRow> Rows()
    {
        auto rows = alarm_shield::BuildRows({Type(2, 52, u"A"), Type(7, -1, u"B"), Type(3, -1, u"C")}, nullptr, false, false);
        rows[0].checked = rows[1].checked = true;
        return rows;
    }
    int ParentCloses() const
    {
        return static_cast<int>(std::count(parent.log.begin(), parent.log.end(), "m13312:0"));
    }
    // The shield requests (6/1) the server received, as their type lists.
    std::vector<std::vector<int32_t>> SentLists()
    {
        // A payload starts with a 32-bit count, and its types begin after kMngCmdShieldHeadBytes.
        // Other commands, and payloads too short for the head, are passed over.
        std::vector<std::vector<int32_t>> lists;
        for (const sim::RequestRecord& request : sim.Directory().Requests()) {
            if (request.type != 6 || request.command != 1 || request.payload.size() < kMngCmdShieldHeadBytes)
                continue;
            uint32_t count = 0;
            std::memcpy(&count, request.payload.data(), sizeof count);
            std::vector<int32_t> types(count);
            // If the payload is shorter than its count promises, the list stays at count zeros and
            // is still added, so a comparison with the expected types fails instead of missing the
            // request.
            if (request.payload.size() >= kMngCmdShieldHeadBytes + count * sizeof(int32_t) && count > 0)
                std::memcpy(types.data(), request.payload.data() + kMngCmdShieldHeadBytes, count * sizeof(int32_t));
            lists.push_back(types);
        }
        return lists;
    }

    // The targets are declared before the rules, so they are destroyed after them.
    RecordingTarget page;
    RecordingTarget parent;
    std::unique_ptr<alarm_shield::CAlarmShieldRules> rules;
    // One entry is added for each shield answer that reaches the page through its handler. Calls a
    // test makes to OnAnswer itself do not appear here.
    std::vector<alarm_shield::PageEffects> answers;
};

TEST_F(AlarmShieldLoopbackTest, AcceptedRequestStoresBothListsAndTellsTheParent)
{
    const alarm_shield::PageEffects sent = rules->Apply(Rows());
    EXPECT_TRUE(rules->IsPending());
    EXPECT_EQ(sent.buttonTextId, alarm_shield::kTextApplying);
    EXPECT_FALSE(sent.buttonEnabled);
    // The answer comes as a message, so the page's handler runs only while this loop dispatches.
    ASSERT_TRUE(loopback_login::DispatchUntil([&] { return !answers.empty(); }));
    // One request went out with all the types, and the missing end type of 7 was not sent as -1.
    EXPECT_EQ(SentLists(), (std::vector<std::vector<int32_t>>{{2, 52, 7}}));

    const alarm_shield::PageEffects& answer = answers.front();
    EXPECT_EQ(answer.messageTextId, alarm_shield::kTextSaved);
    EXPECT_TRUE(answer.buttonEnabled);
    EXPECT_EQ(answer.buttonTextId, alarm_shield::kTextApply);
    EXPECT_TRUE(answer.closePage);
    EXPECT_FALSE(rules->IsPending());
    EXPECT_EQ(Settings().ReadIniStr(INI_ID_ALARM_SHIELD), L"2,52,7");
    for (int key : {2, 52, 7})
        EXPECT_EQ(UserShield().FindAlarmType(key), 1) << key;
    EXPECT_EQ(UserShield().FindAlarmType(9), 0) << "the server list was replaced";
    EXPECT_EQ(UserShield().FindAlarmType(5), 0) << "the local list was replaced";
    // The parent is told by a message of its own, which may still be waiting when the page has its
    // answer, so it needs a second wait.
    ASSERT_TRUE(loopback_login::DispatchUntil([&] { return ParentCloses() == 1; }));
}

TEST_F(AlarmShieldLoopbackTest, RefusalKeepsBothListsAndShowsTheFailure)
{
    sim::CommandAnswer refusal;
    // The server does answer here, but with a result other than 0, which the rules must take as a
    // failure and not as a save.
    refusal.result = 1;
    sim.Commands().SetAnswer(6, 1, refusal);
    rules->SetEditions({false, true});
    rules->Apply(Rows());
    ASSERT_TRUE(loopback_login::DispatchUntil([&] { return !answers.empty(); }));
    const alarm_shield::PageEffects& answer = answers.front();
    EXPECT_EQ(answer.messageTextId, alarm_shield::kTextFailed);
    EXPECT_TRUE(answer.buttonEnabled);
    EXPECT_EQ(answer.buttonTextId, alarm_shield::kTextApply);
    EXPECT_FALSE(answer.closePage);
    EXPECT_FALSE(rules->IsPending());
    EXPECT_EQ(Settings().ReadIniStr(INI_ID_ALARM_SHIELD), L"5");
    EXPECT_EQ(UserShield().FindAlarmType(9), 1);
    EXPECT_EQ(UserShield().FindAlarmType(5), 1);
    EXPECT_EQ(UserShield().FindAlarmType(2), 0);
    // The parent gets its message after a refusal too, although closePage is false for the page
    // itself.
    ASSERT_TRUE(loopback_login::DispatchUntil([&] { return ParentCloses() == 1; }));
    sim.Commands().ClearScripts();
}

TEST_F(AlarmShieldLoopbackTest, SecondPressAbandonsTheRequestAndStoresNothing)
{
    // The server keeps silent on the first request.
    sim::CommandAnswer silent;
    // The request reaches the server but gets no reply, which keeps it pending for as long as the
    // test needs.
    silent.drop = true;
    sim.Commands().SetAnswer(6, 1, silent);
    rules->Apply(Rows());
    ASSERT_TRUE(rules->IsPending());
    // Waiting for the server to have the request makes sure that the second press abandons one
    // that was really sent. The count of two requests further down depends on it.
    ASSERT_TRUE(sim.Directory().WaitForCommand(6, 1));

    // An answer to another request changes nothing while this one runs.
    _tagMngCmdMsg other{};
    other.nKind = kMngCmdKindSetUsrAlarmShield;
    other.hCommand = &other;
    EXPECT_TRUE(rules->OnAnswer(&other).ignored);
    EXPECT_TRUE(rules->IsPending());

    // While a request is pending, Apply cancels it instead of sending another. It gives the button
    // back and shows no message, since nothing was saved and nothing failed.
    const alarm_shield::PageEffects abandoned = rules->Apply(Rows());
    EXPECT_FALSE(rules->IsPending());
    EXPECT_TRUE(abandoned.buttonEnabled);
    EXPECT_EQ(abandoned.buttonTextId, alarm_shield::kTextApply);
    EXPECT_EQ(abandoned.messageTextId, 0);
    // An answer already on its way when the request was abandoned is dropped.
    other.hCommand = nullptr;
    EXPECT_TRUE(rules->OnAnswer(&other).ignored);
    EXPECT_EQ(Settings().ReadIniStr(INI_ID_ALARM_SHIELD), L"5");
    EXPECT_EQ(UserShield().FindAlarmType(9), 1);
    EXPECT_EQ(UserShield().FindAlarmType(2), 0);
    EXPECT_EQ(ParentCloses(), 0);

    // A third press sends again, and its answer is the one that counts.
    sim.Commands().ClearScripts();
    rules->Apply(Rows());
    ASSERT_TRUE(loopback_login::DispatchUntil([&] { return !answers.empty(); }));
    // The first and the third press each sent a request; the second sent none. The single answer
    // belongs to the third, because the first was dropped.
    EXPECT_EQ(SentLists().size(), 2u);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers.front().messageTextId, alarm_shield::kTextSaved);
    EXPECT_EQ(Settings().ReadIniStr(INI_ID_ALARM_SHIELD), L"2,52,7");
}

TEST_F(AlarmShieldLoopbackTest, AnswerForAPageThatIsGoneIsReportedAndReleased)
{
    // The report comes on the server library's thread.
    std::atomic<bool> reported{false};
    const wnd::TargetId gone = page.id;
    auto previous = wnd::SetUnreachedTargetHandler([&](const char*, wnd::TargetId target, uint32_t msg) {
        if (target == gone && msg == alarm_shield::UM_SHIELD_ANSWER)
            reported = true;
    });
    // The page goes away before Apply, so the answer finds no target whenever it comes.
    page.Unregister();
    rules->Apply(Rows());
    EXPECT_TRUE(Eventually([&] { return reported.load(); }));
    // The handler holds references to locals of this test, so the previous one must be back before
    // they go out of scope.
    wnd::SetUnreachedTargetHandler(std::move(previous));
    // Emptying the queue first makes the check below mean that no answer was delivered, and not
    // that one is still waiting.
    wnd::DispatchPendingMessages();
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(Settings().ReadIniStr(INI_ID_ALARM_SHIELD), L"5");
}

// ---- I/O fault time.

class JuxaIOTimeRulesTest : public alarm_test_support::AlarmSettingsFixture {
protected:
    void TearDown() override
    {
        Settings().WriteIniInt(INI_ID_JUXAIO_TIME_OUT, 72);
        AlarmSettingsFixture::TearDown();
    }
};

TEST_F(JuxaIOTimeRulesTest, HoursAreStoredWithAtMostFourDigits)
{
    EXPECT_EQ(CJuxaIOTimeRules::Load(Settings()), L"72") << "the default";
    struct Case {
        std::wstring text;
        int stored;
    };
    // Five digits are cut to the first four, so "12345" becomes 1234; it is neither refused nor
    // capped at 9999. An empty text is stored as 0.
    const Case cases[] = {{L"48", 48}, {L"9999", 9999}, {L"12345", 1234}, {L"", 0}, {L"0", 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(CJuxaIOTimeRules::Store(Settings(), c.text), c.stored) << c.text;
        EXPECT_EQ(Settings().ReadIniInt(INI_ID_JUXAIO_TIME_OUT), c.stored) << c.text;
    }
    EXPECT_EQ(CJuxaIOTimeRules::Load(Settings()), L"0");
}

TEST_F(JuxaIOTimeRulesTest, ZeroHoursStopsTheInputStatePoll)
{
    struct PollTask : CTaskBase {
        void Start() override { ++starts; }
        void Stop() override {}
        int starts = 0;
    };
    // The poll owns the task and this pointer only watches it, so it must not be used after the
    // poll lets the task go.
    PollTask* task = nullptr;
    CIOAlarmStatusPoll poll([&] {
        auto made = std::make_unique<PollTask>();
        task = made.get();
        return made;
    });
    // The clock is set by hand to one second past the start interval, so the first tick is already
    // due.
    platform::ScopedManualTicks ticks(CIOAlarmStatusPoll::kStartIntervalMs + 1000);
    CJuxaIOTimeRules::Store(Settings(), L"0");
    poll.OnTick(true, Settings().ReadIniInt(INI_ID_JUXAIO_TIME_OUT));
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->starts, 0);
    CJuxaIOTimeRules::Store(Settings(), L"24");
    // The clock has not moved since the tick with zero hours, so that tick did not use up the
    // interval and the poll starts at once.
    poll.OnTick(true, Settings().ReadIniInt(INI_ID_JUXAIO_TIME_OUT));
    EXPECT_EQ(task->starts, 1);
    poll.Reset();
}

} // namespace alarm_shield_test
