// The alarm handling window's confirmation against the loopback platform
// server: the command's texts on the wire, the result handed to the main
// thread, the confirmed mark and the messages the operator sees.
#include "controls/base/language.h"
#include "libdeskbase/model/texts/alarm_type_texts.h"
#include "tarvenor/alarm/classes/alarm_classify_manager.h"
#include "tarvenor/alarm/deal/alarm_confirm_command.h"
#include "tarvenor/alarm/deal/alarm_confirm_result.h"
#include "tarvenor/alarm/deal/dlg_alarm_deal.h"
#include "tarvenor/alarm/store/alarm_data_manager.h"
#include "tarvenor/shell/plugins/alarm_plugin_mgr.h"
#include "tarvenor/shell/services/msg_helpers.h"
#include "tarvenor/tests/alarm_test_support.h"
#include "tarvenor/tests/loopback_login.h"
#include "tools/platform-sim/http_server.h"

#include <gtest/gtest.h>

namespace alarm_confirm_loopback_test {

using alarm_test_support::MakeAlarm;

// Takes the confirmation's result on the test's (main) thread as the window does.
class ResultTarget : public wnd::IMessageTarget {
public:
    explicit ResultTarget(CAlarmDataManager& alarms) : m_alarms(alarms), id(wnd::RegisterTarget(this)) {}
    // Unregistering keeps a message still queued for this id from reaching a destroyed object.
    ~ResultTarget() { wnd::UnregisterTarget(id); }
    LRESULT ReceiveMessage(uint32_t msg, WPARAM, LPARAM, wnd::MessagePayload& payload) override
    {
        if (msg != CDlgAlarmDeal::UM_CONFIRM_RESULT)
            return 0;
        // The payload gives up its result here, and without one no outcome is recorded.
        // ApplyConfirmResult runs inside the dispatch, so the mark and the operator's message are
        // already settled when a test sees the new outcome.
        if (auto result = payload.Take<CAlarmConfirmCommand::Result>())
            outcomes.push_back(ApplyConfirmResult(*result, m_alarms));
        return 0;
    }
    void ReceiveHeldTimer(uint32_t) override {}

    CAlarmDataManager& m_alarms;
    wnd::TargetId id;
    std::vector<alarm_deal::ConfirmOutcome> outcomes;
};

class AlarmConfirmLoopbackTest : public loopback_login::LoopbackLoginTest {
protected:
    AlarmConfirmLoopbackTest() : LoopbackLoginTest(3) {}

    void SetUp() override
    {
        LoopbackLoginTest::SetUp();
        CMgrConfig placed;
        placed.Init(0);
        CStaticObject<CConfigPelquinINI>::GetInstance()->Init();
        CStaticObject<CSvrVer>::GetInstance()->SetSvrVer(2); // generation 7
        // The expected text "Succeeded" comes from this language file, so the test needs the
        // source tree's dist folder.
        CLanguage::GetInstance()->SetLanguageFile(
            std::filesystem::path(std::string(TARVENOR_SOURCE_DIR) + "/dist/Language/english").wstring());
        // Stands in for the message box: it records the text and answers 1 at once, so no test
        // waits for an operator. It captures this and must be taken out again in TearDown.
        SetMsgTipResponder([this](const std::wstring& text, const std::wstring&, int) {
            shown.push_back(text);
            return 1;
        });
        const _tagGPSVehicleAlarm record = MakeAlarm("D1", "alarm-one", 11);
        store.AddAlarm(&record, nullptr);
        ASSERT_EQ(store.GetAlarmCount(), 1);
        char session[64] = {};
        ASSERT_EQ(SVRLINK_GetSession(session, sizeof session), 0);
        sessionId = session;
        ASSERT_FALSE(sessionId.empty());
    }
    void TearDown() override
    {
        // The command is closed before the base class tears the login down, so no request is still
        // running by then. The responder and the server version are process-wide and are put back
        // for the tests that follow.
        command.Close();
        SetMsgTipResponder({});
        CStaticObject<CSvrVer>::GetInstance()->SetSvrVer(0);
        LoopbackLoginTest::TearDown();
    }

    bool Confirmed() { return store.GetAlarmPair(0) && store.GetAlarmPair(0)->confirmed != 0; }
    // True means only that the request was started. The result comes later as a message, so a test
    // has to dispatch messages before it looks at the outcomes.
    bool Confirm()
    {
        const _tagGPSVehicleAlarm* record = store.GetAlarm(0);
        return record && command.Start(*record, sessionId, target.id, CDlgAlarmDeal::UM_CONFIRM_RESULT);
    }

    CAlarmPluginMgr plugins;
    // The member order matters. The store gets the address of classes before that object is
    // constructed, so its constructor may keep the pointer but not use it; classes in turn needs
    // the store's types. The command is declared after target and so is destroyed before the
    // target it reports to.
    CAlarmDataManager store{&plugins, &classes};
    CAlarmClassifyManager classes{&store.Types()};
    ResultTarget target{store};
    CAlarmConfirmCommand command;
    std::vector<std::wstring> shown;
    std::string sessionId;
};

TEST_F(AlarmConfirmLoopbackTest, TheServersYesSetsTheConfirmedMark)
{
    // A default answer counts as the server's yes.
    sim::HttpAnswer yes;
    sim.Http().QueueAnswers({yes});
    ASSERT_TRUE(Confirm());
    ASSERT_TRUE(loopback_login::DispatchUntil([&] { return !target.outcomes.empty(); }));
    EXPECT_EQ(target.outcomes[0].kind, alarm_deal::ConfirmOutcome::kConfirmed);
    EXPECT_TRUE(Confirmed());
    EXPECT_EQ(shown, (std::vector<std::wstring>{L"Succeeded"}));

    const std::vector<sim::HttpRequestRecord> requests = sim.Http().Requests();
    ASSERT_EQ(requests.size(), 1u);
    // The whole line is compared, so the order of the JSON keys and the space after HTTP/1.1 are
    // part of the check.
    EXPECT_EQ(requests[0].requestLine, "POST /2/74?{\"Command\":33283,\"DevIDNO\":\"D1\",\"Session\":\"" + sessionId +
                                           "\"} HTTP/1.1 ");
    EXPECT_EQ(requests[0].body, "{\"ALTY\":1,\"MSGID\":0}\n");
}

TEST_F(AlarmConfirmLoopbackTest, AnErrorAnswerShowsTheServersErrorTextAndLeavesTheMark)
{
    sim::HttpAnswer refused;
    refused.status = 400;
    refused.reason = "Bad Request";
    refused.body = "{\"Error\":23}";
    sim::HttpAnswer broken;
    broken.status = 500;
    broken.reason = "Server Error";
    broken.body = "<html>";
    // The answers are used up in order, one for each request: the first Confirm gets the 400 with
    // error code 23, the second the 500 whose body is not JSON.
    sim.Http().QueueAnswers({refused, broken});
    ASSERT_TRUE(Confirm());
    ASSERT_TRUE(loopback_login::DispatchUntil([&] { return target.outcomes.size() == 1; }));
    EXPECT_EQ(target.outcomes[0].kind, alarm_deal::ConfirmOutcome::kServerError);
    EXPECT_EQ(target.outcomes[0].errorCode, 23);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], IDIRErrorString(23));
    EXPECT_FALSE(Confirmed());

    // A reply that is no JSON shows nothing.
    ASSERT_TRUE(Confirm());
    // Outcomes add up over the test, so the second result is awaited as a size of 2.
    ASSERT_TRUE(loopback_login::DispatchUntil([&] { return target.outcomes.size() == 2; }));
    EXPECT_EQ(target.outcomes[1].kind, alarm_deal::ConfirmOutcome::kNothing);
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_FALSE(Confirmed());
}

TEST_F(AlarmConfirmLoopbackTest, ASecondConfirmationClosesTheOneStillRunning)
{
    sim::HttpAnswer silent;
    // The server takes this request but never replies, which keeps the first command running until
    // the second Confirm.
    silent.silent = true;
    sim.Http().QueueAnswers({silent, sim::HttpAnswer{}});
    ASSERT_TRUE(Confirm());
    // The first request must have fully arrived before the second starts. Otherwise the second
    // could draw the silent answer, and the wait for an outcome would fail.
    ASSERT_TRUE(sim.Http().WaitFor([](const auto& requests) { return requests.size() == 1 && requests[0].complete; }));
    ASSERT_TRUE(Confirm());
    EXPECT_EQ(command.GetStarts(), 2);
    ASSERT_TRUE(loopback_login::DispatchUntil([&] { return !target.outcomes.empty(); }));
    // The first command was closed before it answered: one result only.
    wnd::DispatchPendingMessages();
    EXPECT_EQ(target.outcomes.size(), 1u);
    // Closing the first command does not take back its request: the server has seen both, yet only
    // the second produced a result.
    EXPECT_EQ(sim.Http().Requests().size(), 2u);
    EXPECT_TRUE(Confirmed());
}

} // namespace alarm_confirm_loopback_test
