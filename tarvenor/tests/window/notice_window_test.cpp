// The count-down notice in the running program against a loopback platform
// server: kinds 3 and 4 counting down on driven timer ticks, the previews,
// the reason texts, and the device prompts with their registry.
#include "base/log_writer.h"
#include "controls/dialogs/dialog_results.h"
#include "controls/dialogs/window_capture.h"
#include "controls/gallery/gallery_shots.h"
#include "controls/skin/cx_text_button.h"
#include "controls/tests/window/gallery_checks.h"
#include "controls/tests/window/loop_rescue.h"
#include "controls/tests/window/text_ink.h"
#include "libdeskbase/model/common_array.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrdev.h"
#include "libdeskbase/model/helpers/text_helpers.h"
#include "platform/code_page.h"
#include "platform/tick_clock.h"
#include "tarvenor/alarm/notice/dlg_expired_tip.h"
#include "tarvenor/app/application/tarvenor_app.h"
#include "tarvenor/shell/login/dlg_login.h"
#include "tarvenor/app/main_window/melbrant_dlg.h"
#include "tarvenor/shell/messages/main_messages.h"
#include "tarvenor/shell/services/app_ui_context.h"
#include "tarvenor/shell/services/timer_manager.h"
#include "tarvenor/tests/window/app_flow_fixture.h"

#include <wx/checkbox.h>
#include <wx/eventfilter.h>
#include <wx/stattext.h>
#include <wx/weakref.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using window_test::Pump;
using window_test::WaitUntil;

// What a shown notice looked like when it came up.
struct SeenNotice {
    int mode = 0;
    std::wstring title;
    std::wstring message;
    bool cancelShown = false;
    bool openVideoShown = false;
    int deviceId = 0;
};

void PressNoticeButton(CDlgExpiredTip& notice, int id)
{
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(id == IDOK ? static_cast<wxWindow*>(notice.GetOkButton()) : notice.GetCancelButton());
    notice.GetEventHandler()->ProcessEvent(click);
}

// Presses a button of every notice at the toolkit's init-dialog event, that
// is while ShowModal shows the window, before the notice's modal loop runs.
class PressWhileShowing : public wxEventFilter {
public:
    explicit PressWhileShowing(int id) : m_id(id) { wxEvtHandler::AddFilter(this); }
    ~PressWhileShowing() override { wxEvtHandler::RemoveFilter(this); }
    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() == wxEVT_INIT_DIALOG) {
            if (auto* notice = dynamic_cast<CDlgExpiredTip*>(event.GetEventObject())) {
                ++pressed;
                PressNoticeButton(*notice, m_id);
            }
        }
        return Event_Skip;
    }
    int pressed = 0;

private:
    int m_id;
};

// Drives the ten one-second ticks and then the time-out, as the window
// timers would after ten seconds.
void RunCountDownOut(CDlgExpiredTip& notice, std::vector<std::wstring>* lines = nullptr)
{
    for (int i = 0; i < 10; ++i) {
        notice.OnTimerTick(CDlgExpiredTip::kTimerSecond);
        if (lines)
            lines->push_back(notice.GetCountDownCtrl()->GetLabel().ToStdWstring());
    }
    notice.OnTimerTick(CDlgExpiredTip::kTimerTimeout);
}

class NoticeFlowTest : public app_flow::AppFlowTest {
protected:
    NoticeFlowTest() { m_fleetSize = 4; }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(AppFlowTest::SetUp());
        ASSERT_TRUE(LogIn());
        ASSERT_TRUE(m_main);
        m_app->GetMainWindow()->SetConfirmExitAsk([this] { return ++m_asked, 1; });
    }

    // Records every notice shown, then lets `answer` act on it.
    void Observe(std::function<void(CDlgExpiredTip&)> answer)
    {
        CDlgExpiredTip::SetShownObserver([this, answer](CDlgExpiredTip& notice) {
            SeenNotice seen;
            seen.mode = notice.GetMode();
            seen.title = notice.GetTitle().ToStdWstring();
            seen.message = notice.GetMessageCtrl()->GetLabel().ToStdWstring();
            seen.cancelShown = notice.GetCancelButton()->IsShown();
            seen.openVideoShown = notice.GetOpenVideoCheck()->IsShown();
            seen.deviceId = notice.GetDeviceId();
            m_seen.push_back(seen);
            answer(notice);
        });
    }

    bool MainWindowStaysOpen()
    {
        Pump(200);
        return m_main && !m_app->GetMainWindow()->IsCloseConfirmed();
    }

    std::vector<SeenNotice> m_seen;
    int m_asked = 0;
};

TEST_F(NoticeFlowTest, IdleNoticeCountsDownAndClosesTheProgramWithoutAQuestion)
{
    std::vector<std::wstring> lines;
    bool timersRan = false;
    int realTicks = 0; // seconds the real timer counted before the observer ran
    Observe([&](CDlgExpiredTip& notice) {
        timersRan = notice.IsTimerRunning(CDlgExpiredTip::kTimerSecond) &&
                    notice.IsTimerRunning(CDlgExpiredTip::kTimerTimeout);
        // From here only the test's ticks count; on a busy machine the real
        // one-second timer may have fired before the observer's turn came.
        notice.KillTimer(CDlgExpiredTip::kTimerSecond);
        const std::wstring shown = notice.GetCountDownCtrl()->GetLabel().ToStdWstring();
        for (int left = 9; left >= 1; --left)
            if (shown == COMMON_AfxFormatStringInt(Text(39653).c_str(), left))
                realTicks = 10 - left;
        RunCountDownOut(notice, &lines);
    });
    EXPECT_EQ(m_app->ShowNotice(4, 0, true, 0, std::wstring(), std::wstring()), IDOK);
    ASSERT_EQ(m_seen.size(), 1u);
    EXPECT_TRUE(timersRan);
    EXPECT_EQ(m_seen[0].title, Text(39658));
    EXPECT_EQ(m_seen[0].message, Text(50012));
    EXPECT_TRUE(m_seen[0].cancelShown);
    ASSERT_EQ(lines.size(), 10u);
    ASSERT_LT(realTicks, 9);
    // Ten seconds counted down one a tick, to nothing left.
    EXPECT_EQ(lines[0], COMMON_AfxFormatStringInt(Text(39653).c_str(), 9 - realTicks));
    EXPECT_NE(lines[0].find(std::to_wstring(9 - realTicks)), std::wstring::npos);
    EXPECT_EQ(lines[8 - realTicks], COMMON_AfxFormatStringInt(Text(39653).c_str(), 1));
    EXPECT_EQ(lines[9], L""); // nothing left to count
    // OK ran by itself: the main window closes without its question.
    ASSERT_TRUE(WaitUntil([&] { return !m_main; }, 20000));
    EXPECT_EQ(m_asked, 0);
}

TEST_F(NoticeFlowTest, IdleNoticePressedOkClosesAndCancelKeepsTheOperatorLoggedIn)
{
    // Each answer comes either from the notice's running loop (the shown
    // observer) or before that loop runs; neither may leave the loop running.
    platform::ScopedManualTicks ticks(5000);
    ticks.Advance(4000);
    {
        PressWhileShowing press(IDCANCEL);
        window_test::LoopRescue rescue;
        EXPECT_EQ(m_app->ShowNotice(4, 0, true, 0, std::wstring(), std::wstring()), IDCANCEL);
        EXPECT_FALSE(rescue.Fired()) << "the notice's modal loop did not end";
        EXPECT_EQ(press.pressed, 1);
    }
    EXPECT_EQ(m_app->GetLastInputTick(), 9000u); // the idle count starts again
    EXPECT_TRUE(MainWindowStaysOpen());

    ticks.Advance(1000);
    Observe([](CDlgExpiredTip& notice) { PressNoticeButton(notice, IDCANCEL); });
    {
        window_test::LoopRescue rescue;
        EXPECT_EQ(m_app->ShowNotice(4, 0, true, 0, std::wstring(), std::wstring()), IDCANCEL);
        EXPECT_FALSE(rescue.Fired()) << "the notice's modal loop did not end";
    }
    EXPECT_EQ(m_seen.size(), 1u);
    EXPECT_EQ(m_app->GetLastInputTick(), 10000u);
    EXPECT_TRUE(MainWindowStaysOpen());

    CDlgExpiredTip::SetShownObserver({});
    {
        PressWhileShowing press(IDOK);
        window_test::LoopRescue rescue;
        EXPECT_EQ(m_app->ShowNotice(4, 0, true, 0, std::wstring(), std::wstring()), IDOK);
        EXPECT_FALSE(rescue.Fired()) << "the notice's modal loop did not end";
        EXPECT_EQ(press.pressed, 1);
    }
    ASSERT_TRUE(WaitUntil([&] { return !m_main; }, 20000));
    EXPECT_EQ(m_asked, 0);
}

TEST_F(NoticeFlowTest, ServerNoticeShowsTheReasonTextOffersOnlyOkAndTimesOutAsCancel)
{
    // code -> message text; codes outside 5..12 share one text.
    const std::pair<int, int> cases[] = {{5, 50006},  {6, 50003},  {7, 50001}, {8, 50009},
                                         {9, 50002},  {10, 50008}, {11, 50010}, {12, 50011},
                                         {4, 39659},  {13, 39659}, {0, 39659},  {-7, 39659}};
    Observe([](CDlgExpiredTip& notice) { RunCountDownOut(notice); });
    for (const auto& [code, textId] : cases) {
        m_seen.clear();
        EXPECT_EQ(m_app->ShowNotice(3, code, true, 0, std::wstring(), std::wstring()), IDCANCEL) << code;
        ASSERT_EQ(m_seen.size(), 1u);
        EXPECT_EQ(m_seen[0].message, Text(textId)) << code;
        EXPECT_FALSE(m_seen[0].message.empty()) << code;
        EXPECT_EQ(m_seen[0].title, Text(39658));
        EXPECT_FALSE(m_seen[0].cancelShown) << code;
    }
    // Timing out alone does not close (the main window's own handler does).
    EXPECT_TRUE(MainWindowStaysOpen());
    // Each server notice wrote its code and text to the log.
    const std::string logPath = CLogWriter::GetInstance()->CurrentFilePath();
    ASSERT_FALSE(logPath.empty());
    std::ifstream logFile(logPath);
    const std::string log((std::istreambuf_iterator<char>(logFile)), std::istreambuf_iterator<char>());
    EXPECT_NE(log.find(platform::WideToUtf8(Text(32003) + L":(7)" + Text(50001))), std::string::npos);
    EXPECT_NE(log.find(platform::WideToUtf8(Text(32003) + L":(13)" + Text(39659))), std::string::npos);

    Observe([](CDlgExpiredTip& notice) { PressNoticeButton(notice, IDOK); });
    EXPECT_EQ(m_app->ShowNotice(3, 7, true, 0, std::wstring(), std::wstring()), IDOK);
    ASSERT_TRUE(WaitUntil([&] { return !m_main; }, 20000));
    EXPECT_EQ(m_asked, 0);
}

TEST_F(NoticeFlowTest, PreviewsOnlyCloseWhateverEndsThem)
{
    platform::ScopedManualTicks ticks(5000);
    m_app->StampInput();
    ticks.Advance(3000);
    struct Case {
        int mode;
        bool pressOk;
        bool pressCancel;
        int result;
    };
    const Case cases[] = {
        {-3, false, false, IDCANCEL}, {-4, false, false, IDOK}, {-3, true, false, IDOK},
        {-4, true, false, IDOK},      {-4, false, true, IDCANCEL},
    };
    for (const Case& c : cases) {
        m_seen.clear();
        Observe([c](CDlgExpiredTip& notice) {
            if (c.pressOk)
                PressNoticeButton(notice, IDOK);
            else if (c.pressCancel)
                PressNoticeButton(notice, IDCANCEL);
            else
                RunCountDownOut(notice);
        });
        EXPECT_EQ(m_app->ShowNotice(c.mode, 9, true, 0, std::wstring(), std::wstring()), c.result) << c.mode;
        ASSERT_EQ(m_seen.size(), 1u);
        EXPECT_EQ(m_seen[0].message, Text(c.mode == -3 ? 50002 : 50012));
        EXPECT_EQ(m_seen[0].cancelShown, c.mode == -4);
    }
    EXPECT_TRUE(MainWindowStaysOpen());
    EXPECT_EQ(m_asked, 0);
    EXPECT_EQ(m_app->GetLastInputTick(), 5000u); // the idle count is left alone

    // Modeless: shown at once, gone once closed.
    CDlgExpiredTip::SetShownObserver({});
    const size_t before = wxTopLevelWindows.size();
    EXPECT_EQ(m_app->ShowNotice(-4, 0, false, 0, L"body", L"title"), 2);
    ASSERT_EQ(wxTopLevelWindows.size(), before + 1);
    wxWeakRef<CDlgExpiredTip> modeless(dynamic_cast<CDlgExpiredTip*>(wxTopLevelWindows.GetLast()->GetData()));
    ASSERT_TRUE(modeless);
    EXPECT_TRUE(modeless->IsShown());
    PressNoticeButton(*modeless, IDOK);
    ASSERT_TRUE(WaitUntil([&] { return !modeless; }, 5000));
    EXPECT_TRUE(MainWindowStaysOpen());
}

TEST_F(NoticeFlowTest, DevicePromptsRunOneAfterAnotherThroughTheRegistry)
{
    platform::ScopedManualTicks ticks(100000);
    m_app->StampInput();
    Settings().WriteIniInt(INI_ID_IS_PROC_DEV_REQUEST, 1);
    Settings().WriteIniInt(INI_ID_DEV_REQUEST_TIPTIME, 30);
    _tagGPSDeviceIDNO* devices = nullptr;
    int count = 0;
    COMMONMGRDEV_GetAllDev(&devices, count);
    ASSERT_GE(count, 2);
    const long firstDevice = COMMONMGRDEV_FindDvsDeviceByIDNO(devices[0].szIDNO);
    const long secondDevice = COMMONMGRDEV_FindDvsDeviceByIDNO(devices[1].szIDNO);
    LIBCOMMON_Release(devices);
    const int first = COMMONDEV_GetDevInt(firstDevice, 1);
    const int second = COMMONDEV_GetDevInt(secondDevice, 1);
    const std::wstring secondName = COMMONDEV_GetDevStr(secondDevice, 2);
    ASSERT_NE(first, 0);
    ASSERT_NE(second, 0);

    std::vector<WPARAM> voipCalls;
    CMelbrantDlg* main = m_app->GetMainWindow();
    main->OnMessage(mainmsg::UM_START_VOIP, [&voipCalls](WPARAM id, LPARAM, wnd::MessagePayload&) {
        voipCalls.push_back(id);
        return LRESULT(0);
    });
    CAppUiContext* context = CAppUiContext::GetInstance();
    std::vector<int> nestedResults;
    std::vector<std::wstring> countDowns;
    Observe([&](CDlgExpiredTip& notice) {
        if (notice.GetDeviceId() == first) {
            // While the first prompt is open: the second device waits, the
            // first asks again and is not shown twice.
            nestedResults.push_back(m_app->ShowNotice(2, 0, true, second, std::wstring(), L"x"));
            nestedResults.push_back(m_app->ShowNotice(2, 0, true, first, std::wstring(), L"x"));
            ticks.Advance(5000);
            notice.OnTimerTick(CDlgExpiredTip::kTimerSecond);
            countDowns.push_back(notice.GetCountDownCtrl()->GetLabel().ToStdWstring());
            PressNoticeButton(notice, IDOK);
        } else {
            // The waiting prompt runs out on its own.
            ticks.Advance(30000);
            notice.OnTimerTick(CDlgExpiredTip::kTimerSecond);
        }
    });
    EXPECT_EQ(m_app->ShowNotice(2, 0, true, first, L"asks to talk", L"first device"), IDOK);
    EXPECT_EQ(nestedResults, (std::vector<int>{2, 2}));
    ASSERT_EQ(m_seen.size(), 2u) << m_seen.back().mode << " " << m_seen.back().deviceId;
    EXPECT_EQ(m_seen[0].deviceId, first);
    EXPECT_EQ(m_seen[0].title, L"first device");
    EXPECT_TRUE(m_seen[0].cancelShown);
    EXPECT_EQ(m_seen[1].deviceId, second);
    EXPECT_EQ(m_seen[1].title, secondName);
    ASSERT_EQ(countDowns.size(), 1u);
    // Setting 158 less the five seconds since the request was stamped.
    EXPECT_EQ(countDowns[0], COMMON_AfxFormatStringInt(Text(39653).c_str(), 25));
    // Closing cleaned the registry; only the pressed OK calls the device.
    EXPECT_EQ(context->GetDevPromptTip(first), 0u);
    EXPECT_EQ(context->GetDevPromptTip(second), 0u);
    EXPECT_EQ(context->IsDevPromptOpen(), 0);
    Pump(100);
    EXPECT_EQ(voipCalls, (std::vector<WPARAM>{static_cast<WPARAM>(first)}));

    // Switched off: nothing is shown.
    Settings().WriteIniInt(INI_ID_IS_PROC_DEV_REQUEST, 0);
    m_seen.clear();
    EXPECT_EQ(m_app->ShowNotice(2, 0, true, first, std::wstring(), std::wstring()), 2);
    EXPECT_TRUE(m_seen.empty());
    EXPECT_TRUE(MainWindowStaysOpen());
}

TEST_F(NoticeFlowTest, Screenshot)
{
    bool captured = false;
    int secondsBefore = -1, secondsLeft = -1;
    wxString countDownText;
    bool messageDrawn = false, countDownDrawn = false;
    Observe([&](CDlgExpiredTip& notice) {
        // From here only the test's ticks count; on a busy machine the real
        // one-second timer may have fired before the observer's turn came.
        notice.KillTimer(CDlgExpiredTip::kTimerSecond);
        secondsBefore = notice.GetCountDown();
        for (int i = 0; i < 3; ++i)
            notice.OnTimerTick(CDlgExpiredTip::kTimerSecond);
        Pump(100);
        const std::string folder = gallery_checks::ScreenshotFolder();
        std::filesystem::create_directories(folder);
        captured = CaptureWindowPng(&notice, folder + "notice.png");
        // What the operator reads: the message and the seconds left.
        secondsLeft = notice.GetCountDown();
        countDownText = notice.GetCountDownCtrl()->GetLabel();
        const wxImage shown = CaptureWindowImage(&notice);
        messageDrawn = window_test::FindInkBand(shown, notice.GetMessageCtrl()->GetRect()).Found();
        countDownDrawn = window_test::FindInkBand(shown, notice.GetCountDownCtrl()->GetRect()).Found();
        PressNoticeButton(notice, IDCANCEL);
    });
    EXPECT_EQ(m_app->ShowNotice(4, 0, true, 0, std::wstring(), std::wstring()), IDCANCEL);
    EXPECT_TRUE(captured);
    EXPECT_GT(secondsBefore, 3);
    EXPECT_LE(secondsBefore, CDlgExpiredTip::kCountDownSeconds);
    EXPECT_EQ(secondsLeft, secondsBefore - 3);
    EXPECT_NE(countDownText.Find(wxString::Format("%d", secondsBefore - 3)), wxNOT_FOUND) << countDownText;
    EXPECT_TRUE(messageDrawn);
    EXPECT_TRUE(countDownDrawn);
}

} // namespace
