// The JT808 panel host with the real panel, opened by the main window as
// the device pane, the event pane and the check-post list ask for it; the
// panel's answers are given by real clicks and land in the stores.
#include "components/libjt808panel/jt808panel.h"
#include "controls/dialogs/dlg_loading.h"
#include "controls/dialogs/wnd_popo_title.h"
#include "controls/lists/x_list_ctrl.h"
#include "controls/skin/cx_button.h"
#include "controls/skin/cx_text_button.h"
#include "controls/tests/window/loop_rescue.h"
#include "controls/tests/window/real_input.h"
#include "libdeskbase/settings/svr_ver.h"
#include "tarvenor/alarm/checkpost/check_post_answer.h"
#include "tarvenor/alarm/checkpost/check_post_list.h"
#include "tarvenor/alarm/deal/dlg_alarm_deal.h"
#include "tarvenor/alarm/query/dlg_alarm_query.h"
#include "tarvenor/alarm/store/alarm_data_manager.h"
#include "tarvenor/devices/params/dlg_db.h"
#include "tarvenor/devices/params/jt808_openers.h"
#include "tarvenor/app/main_window/melbrant_dlg.h"
#include "tarvenor/tests/alarm_test_support.h"
#include "tarvenor/tests/window/login_test_env.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace jt808_panel_host_window_test {

using login_test_env::LoginEnvFixture;
using window_test::ClickAt;
using window_test::Pump;
using window_test::WaitUntil;

// Opens the JT808 panel host through the main window, the handling window and the alarm query, and
// checks what the panel is given and what its answers change. Opening a host blocks until its form
// ends, so a test first creates a HostScript, whose timer runs the test's steps inside that modal
// loop. The steps read and click the panel's own controls by id. Afterwards the test looks at the
// panel's call log for the order of messages, and at the alarm store or check-post list for the
// result. The log and both stores are shared by the whole process, so the fixture empties them
// around a test.
std::string PanelCallLog()
{
    // The call without a buffer gives the length of the text, and one more byte is added for the
    // terminator: a log of 20 characters is read into 21 bytes.
    std::string log(static_cast<size_t>(JT808_GetCallLog(nullptr, 0)) + 1, '\0');
    JT808_GetCallLog(log.data(), static_cast<int>(log.size()));
    // The terminator is cut off again, so the string ends with the last character of the log.
    log.resize(log.size() - 1);
    return log;
}

// The host on the screen, when one is.
CDlgDB* OpenHost()
{
    // A host that is hidden but not yet deleted is still in the list of top-level windows; the
    // visibility test passes over it.
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* host = dynamic_cast<CDlgDB*>(window); host && host->IsShownOnScreen())
            return host;
    return nullptr;
}

// Runs script inside the host's modal loop once its panel is up; the loop
// is ended (and the test fails) if it hangs.
class HostScript {
public:
    explicit HostScript(std::function<void(CDlgDB&)> script) : m_script(std::move(script))
    {
        // The opening call has not returned while the form is up, but its modal loop still
        // delivers timer events, so this handler is where the script can run. A tick that finds no
        // host, or a host whose panel handle is still 0, does nothing and leaves the work to the
        // next one.
        m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            CDlgDB* host = OpenHost();
            if (m_ran || !host || !host->GetPanelHandle())
                return;
            // Set before the script is called: the script may wait and so handle events itself,
            // and a tick arriving then must not start it a second time.
            m_ran = true;
            m_timer.Stop();
            m_script(*host);
        });
        m_timer.Start(30);
    }
    // Declare the script before the call that opens the host and let it go out of scope after that
    // call, as the tests do with a block. A host that never opened is reported here, because the
    // script then never ran.
    ~HostScript() { EXPECT_TRUE(m_ran && !m_rescue.Fired()) << "the host ran the script and closed"; }

private:
    // Declared before the timer, so that it is destroyed after the timer that calls it.
    std::function<void(CDlgDB&)> m_script;
    wxTimer m_timer;
    bool m_ran = false;
    window_test::LoopRescue m_rescue{30000};
};

// Null when the host has no panel window or the panel has no control with this id; callers test
// for it before use.
wxWindow* PanelControl(CDlgDB& host, int id)
{
    auto* panel = static_cast<wxWindow*>(JT808_GetPanelWindow(host.GetPanelHandle()));
    return panel ? panel->FindWindow(id) : nullptr;
}

// A failed ASSERT leaves only this function, so the calling script goes on with its next step.
void ClickPanel(CDlgDB& host, int id)
{
    wxWindow* button = PanelControl(host, id);
    ASSERT_NE(button, nullptr) << id;
    ASSERT_TRUE(WaitUntil([&] { return button->IsShownOnScreen(); }, 5000)) << id;
    ClickAt(button);
}

// For scripts whose last action leaves the form open. The handled button ends the form by itself,
// so the scripts that click it do not call this.
void CloseHost(CDlgDB& host)
{
    ClickAt(host.GetTitleBar()->GetExitButton());
}

// The stores, the call log and the server version outlive a test. SetUp therefore starts from
// cleared ones, and TearDown clears the stores and puts the version back to 0 for the tests that
// follow.
class Jt808PanelHostWindowTest : public LoginEnvFixture {
protected:
    void SetUp() override
    {
        LoginEnvFixture::SetUp();
        CStaticObject<CSvrVer>::GetInstance()->SetSvrVer(2);
        CAlarmDataManager::GetInstance()->ClearAlarms();
        CCheckPostList::GetInstance()->RemoveAll();
        // The tests search the log for the first match of a message, so entries of an earlier test
        // would give wrong positions.
        JT808_ClearCallLog();
        jt808_host::InstallOpeners();
        main = new CMelbrantDlg(nullptr);
    }
    void TearDown() override
    {
        jt808_host::RemoveOpeners();
        if (main)
            main->Destroy();
        // Destroy only schedules the deletion of a top-level window. Pumping lets it happen before
        // the stores are emptied and the base fixture is torn down.
        Pump(50);
        CAlarmDataManager::GetInstance()->ClearAlarms();
        CCheckPostList::GetInstance()->RemoveAll();
        CStaticObject<CSvrVer>::GetInstance()->SetSvrVer(0);
        LoginEnvFixture::TearDown();
    }

    // Turns null by itself if the window is destroyed during a test, which is why TearDown tests
    // it first.
    wxWeakRef<CMelbrantDlg> main;
};

// The request's two numbers can be followed through to the panel: 12 comes back as "Page 12" and
// in Dll_CreateWindow 12, and 7 as "Vehicle 7" and at the end of the 0x3403 message.
TEST_F(Jt808PanelHostWindowTest, DevicePaneRequestOpensThePanelPageOfTheVehicle)
{
    // Starts at -1, so that the 0 expected at the end can only come from the host.
    int reported = -1;
    {
        HostScript script([&](CDlgDB& host) {
            EXPECT_EQ(host.GetTitle(), "Text information");
            const wxSize panel = static_cast<wxWindow*>(JT808_GetPanelWindow(host.GetPanelHandle()))->GetSize();
            EXPECT_EQ(panel, wxSize(host.GetPanelWidth(), host.GetPanelHeight()));
            auto* summary = dynamic_cast<wxTextCtrl*>(PanelControl(host, JT808_ID_SUMMARY));
            ASSERT_NE(summary, nullptr);
            EXPECT_EQ(summary->GetValue(), "Page 12\nVehicle 7\nAlarms 0");
            // The panel hides the overlay once it is ready.
            const std::string ready = "CP808_Msg 0x3414 " + std::to_string(host.GetPanelHandle());
            EXPECT_TRUE(WaitUntil([&] { return PanelCallLog().find(ready) != std::string::npos; }, 5000));
            EXPECT_TRUE(WaitUntil([&] { return host.GetLoading() && !host.GetLoading()->IsShown(); }, 5000));
            reported = host.GetReportedState();
            CloseHost(host);
        });
        main->RequestAreaWindow("CDlgDB", {12, 7});
    }
    EXPECT_EQ(reported, 0);
    const std::string log = PanelCallLog();
    // Positions in the log stand for order in time. The searches are checked against npos first,
    // since npos is the largest value and would distort the comparisons.
    const size_t vehicle = log.find("CP808_Msg 0x3403 1 7");
    const size_t create = log.find("Dll_CreateWindow 12");
    const size_t callback = log.find("CP808_Msg 0x3411");
    ASSERT_NE(vehicle, std::string::npos) << log;
    ASSERT_NE(create, std::string::npos) << log;
    ASSERT_NE(callback, std::string::npos) << log;
    EXPECT_LT(vehicle, create) << "the data reaches the panel before its window exists";
    EXPECT_LT(create, callback);
    EXPECT_NE(log.find("Dll_DestroyWindow"), std::string::npos) << "closing destroys the panel";
}

TEST_F(Jt808PanelHostWindowTest, HandledClickMarksTheEventPanesAlarmInTheStore)
{
    CAlarmDataManager& store = *CAlarmDataManager::GetInstance();
    const _tagGPSVehicleAlarm record = alarm_test_support::MakeAlarm("D9", "report-1", 11);
    store.AddAlarm(&record, nullptr);
    ASSERT_EQ(store.GetAlarmCount(), 1);
    ASSERT_EQ(store.GetAlarmPair(0)->handled, 0);
    {
        HostScript script([&](CDlgDB& host) {
            EXPECT_EQ(host.GetTitle(), "Alarm handling report");
            // The answer ends the form (no wait in here: a loop nested in
            // the form's own would be the one its end stops).
            ClickPanel(host, JT808_ID_HANDLED);
        });
        main->OpenAlarmHandleReport(0);
    }
    // The wait stands outside the block, when the form has ended: the mark may reach the store a
    // little later than the click.
    EXPECT_TRUE(WaitUntil([&] { return store.GetAlarmPair(0)->handled != 0; }, 5000));
    const std::string log = PanelCallLog();
    EXPECT_LT(log.find("CP808_Msg 0x3413 1"), log.find("CP808_Msg 0x3403")) << log;
}

// The handling window's handle button opens the program's form on its own
// alarm, even after a newer one came; the form names the alarm's device, and
// "Handled" marks that alarm and ends the form.
TEST_F(Jt808PanelHostWindowTest, HandlingWindowsFormNamesItsAlarmAndHandledEndsIt)
{
    CAlarmDataManager& store = *CAlarmDataManager::GetInstance();
    auto* frame = new wxFrame(nullptr, wxID_ANY, "alarms", wxPoint(30, 30), wxSize(600, 200));
    // With LVS_OWNERDATA the list holds no rows of its own, only a count, so the add helper below
    // sets that count again after every alarm.
    auto* list = new CXListCtrl(frame, wxID_ANY, wxPoint(0, 0), wxSize(580, 160), LVS_REPORT | LVS_OWNERDATA);
    list->InsertColumnEx(0, L"Vehicle", LVCFMT_LEFT, 80);
    frame->Show();
    auto* deal = new CDlgAlarmDeal(frame, &store);
    deal->SetAlarmList(list);
    const auto add = [&](const char* device, const char* id) {
        const _tagGPSVehicleAlarm record = alarm_test_support::MakeAlarm(device, id, 11);
        store.AddAlarm(&record, nullptr);
        list->SetItemCount(store.GetAlarmCount());
    };
    add("10002", "shown");
    deal->SetAlarmIndex(0);
    deal->Show(true);
    // The store puts the newest alarm first: "newer" takes index 0 and "shown" moves to 1. The
    // handling window was set to index 0 before that, so a form that went by the index alone would
    // get the wrong alarm.
    add("10003", "newer");
    CCxTextButton* handle = deal->GetButton(CDlgAlarmDeal::IDC_HANDLE);
    ASSERT_TRUE(WaitUntil([&] { return handle->IsShownOnScreen() && handle->IsEnabled(); }, 10000));

    // Filled inside the script and checked after it, because the host is only at hand while its
    // loop runs.
    std::vector<_tagGPSVehicleAlarm> handed;
    wxString summary;
    {
        HostScript script([&](CDlgDB& host) {
            handed = host.GetRules().GetAlarmRecords();
            if (auto* text = dynamic_cast<wxTextCtrl*>(PanelControl(host, JT808_ID_SUMMARY)))
                summary = text->GetValue();
            ClickPanel(host, JT808_ID_HANDLED);
        });
        // The click opens the form, and the form's loop runs before the script's block ends; the
        // script's destructor depends on that.
        ClickAt(handle);
    }
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_STREQ(handed[0].szAlarmId, "shown");
    EXPECT_EQ(summary, "Alarm handling\nAlarms 1: shown (device 10002)");
    EXPECT_TRUE(WaitUntil([&] { return store.GetAlarmPair(1)->handled != 0; }, 5000)) << "the shown alarm is handled";
    EXPECT_EQ(store.GetAlarmPair(0)->handled, 0) << "the newer one is not";
    // The frame takes its child list with it. The pump completes the deletion before TearDown
    // clears the store.
    frame->Destroy();
    Pump(50);
}

// The ticked alarms are handed over directly and are never added to the store, so what the host
// holds can only have come from the batch call.
TEST_F(Jt808PanelHostWindowTest, AlarmQueryBatchRunsTheAlarmHandlingPageOnTheTickedAlarms)
{
    const std::vector<_tagGPSVehicleAlarm> ticked = {alarm_test_support::MakeAlarm("D9", "batch-1", 11),
                                                     alarm_test_support::MakeAlarm("D7", "batch-2", 2)};
    int kind = 0;
    std::vector<_tagGPSVehicleAlarm> handed;
    int reported = -1;
    {
        HostScript script([&](CDlgDB& host) {
            kind = host.GetRules().GetKind();
            handed = host.GetRules().GetAlarmRecords();
            ClickPanel(host, JT808_ID_HANDLED);
        });
        // The alarm query's batch button as the main window connected it.
        reported = CDlgAlarmQuery::Environment::Default().handleBatch(main, ticked);
    }
    EXPECT_EQ(kind, CDlgDBRules::kAlarmHandling);
    ASSERT_EQ(handed.size(), 2u);
    EXPECT_STREQ(handed[0].szAlarmId, "batch-1");
    EXPECT_STREQ(handed[1].szAlarmId, "batch-2");
    EXPECT_EQ(reported, 2) << "the query asks again when the panel reported a state";
}

TEST_F(Jt808PanelHostWindowTest, CheckPostAnswerTypedInThePanelIsWrittenIntoTheList)
{
    CCheckPostList& list = *CCheckPostList::GetInstance();
    auto record = std::make_unique<_tagCheckPostRecord>();
    *record = {};
    std::strcpy(record->Alarm.szDesc, "Centre");
    std::strcpy(record->Alarm.szText, "Who is on duty?");
    // Copied before the record is moved into the list, since the pointer is empty afterwards. The
    // main window is given this copy, while the answer is expected in the list's own record.
    const _tagCheckPostRecord copy = *record;
    list.Add(std::move(record));
    int openWhileRunning = 0;
    {
        HostScript script([&](CDlgDB& host) {
            openWhileRunning = main->GetOpenCheckPostAnswers();
            EXPECT_EQ(host.GetTitle(), "Check-posts");
            auto* summary = dynamic_cast<wxTextCtrl*>(PanelControl(host, JT808_ID_SUMMARY));
            ASSERT_NE(summary, nullptr);
            EXPECT_NE(summary->GetValue().Find("Check-post from Centre: Who is on duty?"), wxNOT_FOUND);
            wxWindow* edit = PanelControl(host, JT808_ID_ANSWER_TEXT);
            ASSERT_NE(edit, nullptr);
            login_test_env::TypeInto(edit, "li");
            // The keys arrive through the event loop. Clicking before both letters are in the
            // control could send a shorter answer.
            ASSERT_TRUE(WaitUntil([&] { return dynamic_cast<wxTextCtrl*>(edit)->GetValue() == "li"; }, 5000));
            ClickPanel(host, JT808_ID_SEND_ANSWER);
            // Sending does not end the form, so the script waits for the list to change and then
            // closes the host itself.
            EXPECT_TRUE(WaitUntil([&] { return std::string(list.GetAt(0)->szAnswer) == "li"; }, 5000));
            CloseHost(host);
        });
        main->OpenCheckPostAnswer(copy, 0);
    }
    EXPECT_EQ(openWhileRunning, 1);
    // The count is 1 while the form runs and must fall back to 0 when it has closed.
    EXPECT_EQ(main->GetOpenCheckPostAnswers(), 0);
    EXPECT_STREQ(list.GetAt(0)->szAnswer, "li");
    // The record began zeroed, so any other value shows that the answer was given a time.
    EXPECT_NE(list.GetAt(0)->AnswerTime, 0u);
    const std::string log = PanelCallLog();
    EXPECT_LT(log.find("CP808_Msg 0x3408 1 Who is on duty?"), log.find("CP808_Msg 0x3413 1")) << log;
}

} // namespace jt808_panel_host_window_test
