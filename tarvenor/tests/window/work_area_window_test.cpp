// The bottom bar, the camera and colour panes, the validity pane, the
// launcher, the About box and the logo setup window as real windows in a
// test frame, driven by clicks and keys through the display server; with
// screenshots of the camera pane, the launcher, the About box and the logo
// setup window.
#include "base/module_path.h"
#include "controls/base/language.h"
#include "controls/dialogs/dialog_results.h"
#include "controls/gallery/gallery_shots.h"
#include "controls/skin/cx_button.h"
#include "controls/skin/cx_text_button.h"
#include "controls/sliders/my_slider_control.h"
#include "controls/tests/window/real_input.h"
#include "controls/tests/window/gallery_checks.h"
#include "controls/window/messaging.h"
#include "libdeskbase/settings/layout_switches.h"
#include "libdeskbase/settings/mgr_logo.h"
#include "libdeskbase/settings/system_name.h"
#include "libdeskbase/settings/ui_manager.h"
#include "libdeskbase/settings/user_privileges.h"
#include "platform/code_page.h"
#include "tarvenor/shell/dialogs/about_dlg.h"
#include "tarvenor/shell/dialogs/dlg_logo_setup.h"
#include "tarvenor/shell/services/app_ui_context.h"
#include "tarvenor/shell/work_area/camera_pages.h"
#include "tarvenor/app/work_area/dlg_bottom.h"
#include "tarvenor/app/work_area/dlg_other_set.h"
#include "tarvenor/app/work_area/dlg_pane_cam.h"
#include "tarvenor/app/work_area/dlg_pane_color.h"
#include "tarvenor/shell/work_area/dlg_validity_analysis_control.h"
#include "tarvenor/app/work_area/video_color_forward.h"
#include "tarvenor/tests/window/login_test_env.h"

#include <wx/stattext.h>

#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <vector>

namespace work_area_window_test {

using login_test_env::LoginEnvFixture;
using window_test::Pump;
using window_test::WaitUntil;
namespace fs = std::filesystem;

// Each test builds one piece of the work area in a plain frame, hands it callbacks or recording
// pages in place of its surroundings, drives it, and then checks the callbacks, the stored
// settings and what the controls show. WorkAreaFixture first puts rights, layout and settings into
// a known state, because they are shared through process-wide objects. LogoSetupWindowTest adds
// images of one colour each, so that a single pixel tells which file was copied where. Input takes
// effect through the event loop, so results are mostly awaited with WaitUntil or given time with
// Pump before they are read.
std::string Shot(const char* name)
{
    fs::create_directories(gallery_checks::ScreenshotFolder());
    return gallery_checks::ScreenshotFolder() + name;
}

// A real click in the middle of a window, once it is on the screen.
void ClickAt(wxWindow* window)
{
    // A failed ASSERT leaves only this helper: the calling test is marked as failed but goes on
    // with its next line.
    ASSERT_TRUE(WaitUntil([&] { return window->IsShownOnScreen(); }, 5000));
    window_test::ClickAt(window);
}

using window_test::PressKeys;

// Expected texts come from the language table by id, so the checks do not depend on the wording.
std::wstring Text(int id) { return CLanguage::GetInstance()->GetString(id); }

// The operator's rights: a user of the given type and privileges, every
// client function switched on, the real-time layout 0 with the camera pane
// expanded.
class WorkAreaFixture : public LoginEnvFixture {
protected:
    void SetUp() override
    {
        LoginEnvFixture::SetUp();
        // The theme's colours, as the program loads them at start-up.
        CStaticObject<CUIManager>::GetInstance()->InitUIRGB(platform::Utf8ToWide(GetSkinImageFolder()));
        SetOperator(0, "");
        _tagClientFunction functions{};
        // Sets every switch byte to 1, so that no control is missing because its client function
        // is off.
        std::memset(functions.bySwitch, 1, sizeof(functions.bySwitch));
        Layout().SetClientFunction(&functions);
        Layout().SetCurLayoutType(0, 0);
        Settings().WriteIniInt(INI_ID_CLIENT_LAYOUT_SHOW_PANE_NAV, 1);
        Settings().WriteIniInt(INI_ID_CLIENT_LAYOUT_SHOW_REAL_RUN, 1);
        // The current layout type and the stored one are separate values. Both start at 0, so the
        // split test can see each of them change.
        Settings().WriteIniInt(INI_ID_CLIENT_LAYOUT_LAYOUT, 0);
        m_frame = new wxFrame(nullptr, wxID_ANY, "work area", wxPoint(30, 30), wxSize(820, 420));
        m_frame->Show();
        ASSERT_TRUE(WaitUntil([&] { return m_frame->IsShownOnScreen(); }, 5000));
    }
    void TearDown() override
    {
        // A test's handler refers to that test's local variables, which are gone by now, so it is
        // removed before any more events run.
        video_color_forward::SetHandler({});
        // Takes its child windows with it, which is why the tests create panes with new and do not
        // delete them.
        m_frame->Destroy();
        Pump(30);
        SetOperator(0, "");
        LoginEnvFixture::TearDown();
    }

    static CLayoutMgr& Layout() { return *CStaticObject<CLayoutMgr>::GetInstance(); }
    // Replaces the whole rights record. The privileges are a list of ids with a comma after each,
    // such as "661,662,664,"; a list too long for the field is cut but still terminated, because
    // the record starts zeroed.
    static void SetOperator(int userType, const char* privileges)
    {
        _tagUserPrivilege record{};
        record.nUserType = userType;
        std::strncpy(record.szPrivilege, privileges, sizeof(record.szPrivilege) - 1);
        CStaticObject<CUserPrivilegeManger>::GetInstance()->SetUserPrivilege(record);
    }

    wxFrame* m_frame = nullptr;
};

// ------------------------------------------------------------- bottom bar

TEST_F(WorkAreaFixture, BottomTogglesFlipThePaneTheEventPanelAndTheSplit)
{
    int eventToggles = 0;
    int relayouts = 0;
    // These callbacks stand in for the main window. They change the real settings, so the bar's
    // tips can follow them, and count the calls that leave no other trace.
    CDlgBottom::Host host;
    host.toggleCamPane = [] { Layout().SetShowPaneNav(); };
    host.toggleEventPanel = [&] {
        ++eventToggles;
        Settings().WriteIniInt(INI_ID_CLIENT_LAYOUT_SHOW_REAL_RUN,
                               Settings().ReadIniInt(INI_ID_CLIENT_LAYOUT_SHOW_REAL_RUN) ? 0 : 1);
    };
    host.relayoutWorkArea = [&] { ++relayouts; };
    auto* bar = new CDlgBottom(m_frame, host);
    bar->SetSize(0, 300, 800, bottom_bar_rules::kBarHeight);
    Pump(50);
    CCxButton* cam = bar->GetButton(bottom_bar_rules::IDC_CAM_PANE);
    CCxButton* event = bar->GetButton(bottom_bar_rules::IDC_EVENT_PANE);
    CCxButton* split = bar->GetButton(bottom_bar_rules::IDC_SPLIT);
    EXPECT_FALSE(bar->GetButton(bottom_bar_rules::IDC_SPARE)->IsShown());
    // On a bar 800 wide, the camera button starts 50 from the left edge and the split button
    // starts 50 before the right one.
    EXPECT_EQ(cam->GetPosition(), wxPoint(50, 5));
    EXPECT_EQ(split->GetPosition(), wxPoint(750, 5));
    EXPECT_EQ(bar->GetTipText(bottom_bar_rules::IDC_CAM_PANE), Text(19987));

    ClickAt(cam);
    EXPECT_TRUE(WaitUntil([&] { return Settings().ReadIniInt(INI_ID_CLIENT_LAYOUT_SHOW_PANE_NAV) == 0; }, 3000));
    // The tip depends on the state: text 19987 while the camera pane is expanded, 19986 once it is
    // collapsed.
    EXPECT_EQ(bar->GetTipText(bottom_bar_rules::IDC_CAM_PANE), Text(19986));
    ClickAt(cam);
    EXPECT_TRUE(WaitUntil([&] { return Settings().ReadIniInt(INI_ID_CLIENT_LAYOUT_SHOW_PANE_NAV) == 1; }, 3000));

    ClickAt(event);
    EXPECT_TRUE(WaitUntil([&] { return eventToggles == 1; }, 3000));
    EXPECT_EQ(bar->GetTipText(bottom_bar_rules::IDC_EVENT_PANE), Text(19991));

    // The split keeps the page: 0 and 2 swap, each written to setting 76.
    ClickAt(split);
    EXPECT_TRUE(WaitUntil([&] { return Layout().GetCurLayoutType() == 2; }, 3000));
    EXPECT_EQ(Settings().ReadIniInt(INI_ID_CLIENT_LAYOUT_LAYOUT), 2);
    EXPECT_EQ(Layout().GetCurLayoutSubType(), 0);
    EXPECT_EQ(bar->GetTipText(bottom_bar_rules::IDC_SPLIT), Text(19988));
    ClickAt(split);
    EXPECT_TRUE(WaitUntil([&] { return Layout().GetCurLayoutType() == 0; }, 3000));
    EXPECT_EQ(Settings().ReadIniInt(INI_ID_CLIENT_LAYOUT_LAYOUT), 0);
    // One relayout for each of the two split clicks; the camera and event clicks before them asked
    // for none.
    EXPECT_EQ(relayouts, 2);

    // The record search page hides all three.
    Layout().SetCurLayoutType(5, 0);
    // The layout was changed behind the bar's back, so the bar has to be told to look at it again.
    bar->UpdateButtons();
    EXPECT_FALSE(cam->IsShown());
    EXPECT_FALSE(event->IsShown());
    EXPECT_FALSE(split->IsShown());
}

// ------------------------------------------------------------ camera pane

// Pages of later work, as far as the camera pane talks to them.
class TestStatusPage : public wxPanel, public ICameraStatusPage {
public:
    explicit TestStatusPage(wxWindow* parent) : wxPanel(parent) {}
    void ShowDevice(long id, int kind) override { shown.emplace_back(id, kind); }
    std::vector<std::pair<long, int>> shown;
};

// Counts starts and stops and keeps each call as {device, mode, channel}, so the test sees exactly
// what the pane passed on.
class TestVoicePage : public wxPanel, public ICameraVoicePage {
public:
    explicit TestVoicePage(wxWindow* parent) : wxPanel(parent) {}
    void StartVoice() override { ++starts; }
    void StartCall(int32_t device, int mode, int channel) override { calls.push_back({device, mode, channel}); }
    void PressStop() override { ++stops; }
    int starts = 0;
    int stops = 0;
    std::vector<std::array<int, 3>> calls;
};

TEST_F(WorkAreaFixture, SelectingATabOfACollapsedPaneExpandsItAndUpdatesTheBottomBar)
{
    int buttonUpdates = 0;
    CDlgPaneCam::Host host;
    // Flips the stored setting just as the bottom bar's callback does; the pane itself is not
    // resized in this test.
    host.toggleCamPane = [] { Layout().SetShowPaneNav(); };
    host.updateCamPaneButton = [&] { ++buttonUpdates; };
    auto* pane = new CDlgPaneCam(m_frame, host);
    pane->SetSize(10, 10, 240, 240);
    Pump(50);
    // The pane's own PTZ and colour pages: a tab row over them, the PTZ page first.
    EXPECT_TRUE(pane->GetTab(camera_tabs_rules::kColor)->IsShown());
    EXPECT_TRUE(pane->GetTab(camera_tabs_rules::kPtz)->IsShown());
    EXPECT_TRUE(pane->GetPage(camera_tabs_rules::kPtz)->IsShown());
    EXPECT_FALSE(pane->GetColorPage()->IsShown());
    // The tab row takes the top 22 pixels of the 240 high pane, which leaves 240 - 22 = 218 for a
    // page.
    EXPECT_EQ(pane->GetColorPage()->GetRect(), wxRect(0, 22, 240, 218));
    ASSERT_TRUE(CaptureWindowPng(pane, Shot("camera_pane.png")));

    // A page of later work joins the tab row.
    auto* status = new TestStatusPage(pane);
    pane->SetPage(camera_tabs_rules::kStatus, status);
    EXPECT_TRUE(pane->GetTab(camera_tabs_rules::kStatus)->IsShown());
    EXPECT_TRUE(pane->GetTab(camera_tabs_rules::kColor)->IsShown());
    EXPECT_EQ(pane->GetColorPage()->GetRect(), wxRect(0, 22, 240, 218));

    // Only the setting is changed and the pane is not told, so the click below has to find the
    // collapsed state by reading it.
    Settings().WriteIniInt(INI_ID_CLIENT_LAYOUT_SHOW_PANE_NAV, 0);
    ClickAt(pane->GetTab(camera_tabs_rules::kStatus));
    EXPECT_TRUE(WaitUntil([&] { return buttonUpdates == 1; }, 3000));
    EXPECT_EQ(Settings().ReadIniInt(INI_ID_CLIENT_LAYOUT_SHOW_PANE_NAV), 1);
    EXPECT_EQ(pane->GetSelectedTab(), camera_tabs_rules::kStatus);
    EXPECT_TRUE(pane->GetPage(camera_tabs_rules::kStatus)->IsShown());
    EXPECT_FALSE(pane->GetColorPage()->IsShown());
    EXPECT_EQ(pane->GetTab(camera_tabs_rules::kStatus)->GetSelected(), 1);

    ClickAt(pane->GetTab(camera_tabs_rules::kColor));
    // The bottom bar is told on this click too, although nothing was collapsed. The setting must
    // stay 1: toggling without looking at it first would collapse the pane here.
    EXPECT_TRUE(WaitUntil([&] { return buttonUpdates == 2; }, 3000));
    EXPECT_EQ(Settings().ReadIniInt(INI_ID_CLIENT_LAYOUT_SHOW_PANE_NAV), 1); // already expanded
    EXPECT_TRUE(pane->GetColorPage()->IsShown());
    EXPECT_EQ(pane->GetTab(camera_tabs_rules::kStatus)->GetSelected(), 0);

    // Calls go to the voice page, shown first; the status page takes the device.
    auto* voice = new TestVoicePage(pane);
    pane->SetPage(camera_tabs_rules::kVoice, voice);
    pane->Start();
    EXPECT_EQ(voice->starts, 1);
    // The colour tab is selected at this point, so the checks below show that a call brings the
    // voice page forward by itself.
    pane->StartVoipCall(7, 2, 1);
    EXPECT_EQ(pane->GetSelectedTab(), camera_tabs_rules::kVoice);
    EXPECT_TRUE(voice->IsShown());
    EXPECT_EQ(voice->calls, (std::vector<std::array<int, 3>>{{7, 2, 1}}));
    pane->HangUpVoipCall();
    EXPECT_EQ(voice->stops, 1);
    pane->ShowDeviceStatus(42, 3);
    EXPECT_EQ(status->shown, (std::vector<std::pair<long, int>>{{42, 3}}));
    // The tab row centres the four tabs.
    const int left = pane->GetTab(camera_tabs_rules::kStatus)->GetPosition().x;
    const wxRect last = pane->GetTab(camera_tabs_rules::kVoice)->GetRect();
    // GetRight() is the last pixel inside the rectangle, hence the + 1. A row covering pixels 40
    // to 199 leaves 40 on the left and 240 - 200 = 40 on the right.
    EXPECT_EQ(left, 240 - (last.GetRight() + 1));
}

// ------------------------------------------------------------ colour pane

TEST_F(WorkAreaFixture, ColourSlidersSendNothingWhilePendingThenTheLatestValuesOnce)
{
    std::vector<video_color_rules::VideoColor> sent;
    wnd::TargetId answerTo = wnd::kNoTarget;
    // Keeps each record and the address to answer, but sends no answer. The page therefore stays
    // pending until the test posts one, which lets the test decide when the next record may go
    // out.
    video_color_forward::SetHandler([&](const video_color_rules::VideoColor& color, wnd::TargetId pane) {
        sent.push_back(color);
        answerTo = pane;
    });
    auto* page = new CDlgPaneColor(m_frame);
    page->SetSize(10, 10, 260, 220);
    Pump(50);
    using video_color_rules::kContrast;
    EXPECT_EQ(page->GetBox(kContrast)->GetValue(), "0");
    EXPECT_TRUE(sent.empty());

    CmySliderControl* contrast = page->GetSlider(kContrast);
    ClickAt(contrast); // the middle of the contrast slider: 0 stays 0, nothing to send
    contrast->SetFocus();
    ASSERT_TRUE(WaitUntil([&] { return sent.size() == 1; }, 3000)); // the first record: all values
    EXPECT_TRUE(page->IsPending());
    // All three key presses fall into the pending time: they change the box and the current
    // values, but no record goes out.
    PressKeys(contrast, {WXK_RIGHT, WXK_RIGHT, WXK_RIGHT});
    ASSERT_TRUE(WaitUntil([&] { return page->GetBox(kContrast)->GetValue() != "0"; }, 3000));
    // The value is read back instead of being assumed, so the test does not depend on how far one
    // key press moves the slider.
    const int shown = page->GetCurrent().contrast;
    EXPECT_EQ(page->GetBox(kContrast)->GetValue(), wxString::Format("%d", shown));
    // Gives a record sent too early the time to show up before the count is checked.
    Pump(100);
    EXPECT_EQ(sent.size(), 1u); // still pending

    // The answer releases one record with the values as they are now, not one for each key press.
    // Brightness was not touched and goes along unchanged at 128.
    ASSERT_TRUE(wnd::Post(answerTo, video_color_forward::kMsgColorAnswered));
    ASSERT_TRUE(WaitUntil([&] { return sent.size() == 2; }, 3000));
    EXPECT_EQ(sent[1].contrast, page->GetCurrent().contrast);
    EXPECT_EQ(sent[1].brightness, 128);
    // The values sent last are still the current ones, so this answer ends the pending state
    // instead of starting a third record.
    ASSERT_TRUE(wnd::Post(answerTo, video_color_forward::kMsgColorAnswered));
    ASSERT_TRUE(WaitUntil([&] { return !page->IsPending(); }, 3000));
    Pump(100);
    EXPECT_EQ(sent.size(), 2u); // nothing changed since

    // Without a preview pane every record is answered at once.
    video_color_forward::SetHandler({});
    ClickAt(page->GetDefaultButton());
    EXPECT_TRUE(WaitUntil([&] { return page->GetBox(kContrast)->GetValue() == "0" && !page->IsPending(); }, 3000));
    EXPECT_EQ(page->GetCurrent(), video_color_rules::Defaults());
    // The box shows 0 when the slider stands at position 127, so the default button has to bring
    // back both.
    EXPECT_EQ(contrast->GetPos(), 127);
}

TEST_F(WorkAreaFixture, ColourNumberBoxesShowTheWidestValueWholeBesideTheirSliders)
{
    auto* page = new CDlgPaneColor(m_frame);
    page->SetSize(10, 10, 240, 218); // the camera pane's page
    // Compares the box with the width it needs for "-127"; GetSizeFromTextSize adds the control's
    // own borders to the bare text width.
    const auto fits = [](wxTextCtrl* box) {
        return box->GetSize().x >= box->GetSizeFromTextSize(box->GetTextExtent("-127").x).x;
    };
    // The boxes may get their final size only after some events have run, so the first one is
    // awaited before all rows are checked.
    EXPECT_TRUE(WaitUntil([&] { return fits(page->GetBox(video_color_rules::kBrightness)); }, 3000));
    for (int k = 0; k < video_color_rules::kRowCount; ++k) {
        const auto row = static_cast<video_color_rules::Row>(k);
        wxTextCtrl* box = page->GetBox(row);
        SCOPED_TRACE(k);
        EXPECT_TRUE(fits(box)) << box->GetSize().x;
        EXPECT_LE(box->GetRect().GetRight(), page->GetClientSize().x);
        EXPECT_LT(page->GetSlider(row)->GetRect().GetRight(), box->GetRect().GetLeft());
    }
}

// ---------------------------------------------------------- validity pane

TEST_F(WorkAreaFixture, ValidityTimeRefusesZeroAndTimesWhoseSecondsOverflow)
{
    Settings().WriteIniInt(INI_ID_CHUAN_VALID_TIME, 60);
    std::vector<int32_t> applied;
    CDlgValidityAnalysisControl::Host host;
    host.applyValidSeconds = [&](int32_t seconds) { applied.push_back(seconds); };
    auto* pane = new CDlgValidityAnalysisControl(m_frame, host);
    pane->SetSize(10, 10, 360, 220);
    Pump(50);
    EXPECT_EQ(pane->GetTimeBox()->GetValue(), "60");
    // Minutes become seconds in an int32_t. 35791394 * 60 = 2147483640 still fits below
    // 2147483647, while 35791395 * 60 = 2147483700 does not, so this is the smallest value to be
    // refused for overflow.
    for (const char* refused : {"0", "35791395"}) {
        pane->GetTimeBox()->Clear();
        ClickAt(pane->GetTimeBox());
        login_test_env::TypeInto(pane->GetTimeBox(), refused);
        EXPECT_EQ(pane->GetTimeBox()->GetValue(), refused);
        // Cleared for each value, so that the wait below cannot be satisfied by the message of the
        // previous one.
        m_messages.texts.clear();
        ClickAt(pane->GetApplyButton());
        ASSERT_TRUE(WaitUntil([&] { return !m_messages.texts.empty(); }, 3000)) << refused;
        EXPECT_EQ(m_messages.texts.back(), Text(39674));
        EXPECT_EQ(Settings().ReadIniInt(INI_ID_CHUAN_VALID_TIME), 60);
    }
    EXPECT_TRUE(applied.empty());
    // A refused value stays in the box, so it has to be cleared before the next one is typed.
    pane->GetTimeBox()->Clear();
    login_test_env::TypeInto(pane->GetTimeBox(), "30");
    ClickAt(pane->GetApplyButton());
    ASSERT_TRUE(WaitUntil([&] { return applied.size() == 1; }, 3000));
    // 30 minutes are handed on as 30 * 60 = 1800 seconds, while the setting keeps the minutes.
    EXPECT_EQ(applied[0], 1800);
    EXPECT_EQ(Settings().ReadIniInt(INI_ID_CHUAN_VALID_TIME), 30);
}

TEST_F(WorkAreaFixture, ValidityPaneWithoutRoomLeavesNoControlWithANegativeSize)
{
    auto* pane = new CDlgValidityAnalysisControl(m_frame, CDlgValidityAnalysisControl::Host{});
    Pump(50);
    // Squeezed as a page being built squeezes it, then given room again.
    const wxSize sizes[] = {{0, 0}, {40, 30}, {360, 60}, {120, 220}, {360, 220}};
    for (const wxSize& size : sizes) {
        pane->SetSize(10, 10, size.x, size.y);
        Pump(20);
        for (wxWindow* child : pane->GetChildren()) {
            const wxSize childSize = child->GetSize();
            EXPECT_TRUE(childSize.x >= 0 && childSize.y >= 0)
                << size.x << "x" << size.y << ": child " << child->GetId() << " is " << childSize.x << "x"
                << childSize.y;
        }
    }
    // With room, the apply button stands inside the pane's lower right corner.
    const wxRect apply = pane->GetApplyButton()->GetRect();
    EXPECT_TRUE(wxRect(pane->GetClientSize()).Contains(apply)) << apply.x << "," << apply.y;
    // Beyond the middle both ways: the button's upper left corner lies right of x = 180 and below
    // y = 110.
    EXPECT_GT(apply.x, 360 / 2);
    EXPECT_GT(apply.y, 220 / 2);
}

// --------------------------------------------------------------- launcher

TEST_F(WorkAreaFixture, LauncherButtonsFollowTheOperatorsRights)
{
    // Right 663 is left out. The system button then stays visible but disabled, whereas the fence
    // alarm button is hidden altogether.
    SetOperator(1, "661,662,664,");
    std::vector<int> ran;
    CDlgOtherSet::Commands commands;
    // Each command records its own button number. The number is captured by value, because the
    // loop variable is gone by the time a click runs the command.
    for (int b = 0; b < launcher_rules::kButtonCount; ++b)
        commands[b] = [&ran, b] { ran.push_back(b); };
    auto* launcher = new CDlgOtherSet(m_frame, commands);
    launcher->Show();
    ASSERT_TRUE(WaitUntil([&] { return launcher->IsShownOnScreen(); }, 5000));
    Pump(100);
    using namespace launcher_rules;
    CCxButton* system = launcher->GetButton(kSystem);
    EXPECT_TRUE(system->IsShown());
    EXPECT_FALSE(system->IsEnabled());
    EXPECT_TRUE(launcher->GetButton(kAlarmLinkage)->IsEnabled());
    EXPECT_TRUE(launcher->GetButton(kRecord)->IsEnabled());
    EXPECT_FALSE(launcher->GetButton(kFenceAlarm)->IsShown());
    EXPECT_EQ(launcher->GetLabel(kLabelAlarm)->GetLabel(), Text(19993));
    ASSERT_TRUE(CaptureWindowPng(launcher, Shot("launcher.png")));

    // The disabled button is clicked first. Had its command run, kSystem would stand before
    // kRecord in the list compared below.
    ClickAt(system);
    ClickAt(launcher->GetButton(kRecord));
    ASSERT_TRUE(WaitUntil([&] { return !ran.empty(); }, 3000));
    Pump(100);
    EXPECT_EQ(ran, std::vector<int>{kRecord});

    // The customisation tool grants the system settings: applied again.
    SetOperator(1, "661,662,663,664,");
    // The window is already open, so the new rights have to be applied to its existing buttons.
    launcher->ApplyPrivileges();
    EXPECT_TRUE(system->IsEnabled());
    ClickAt(system);
    ASSERT_TRUE(WaitUntil([&] { return ran.size() == 2; }, 3000));
    EXPECT_EQ(ran.back(), kSystem);
    launcher->Destroy();
}

// -------------------------------------------------------------- About box

TEST_F(WorkAreaFixture, AboutBoxTakesEscAndClosesByIt)
{
    Settings().UpdateIniStr(INI_ID_VER_ORVEX, L"V7.1.0 test");
    // Set to 0 beforehand, so that both the box's change to 1 and its return to the earlier value
    // can be seen.
    CAppUiContext::GetInstance()->SetEscAllowed(0);
    CAboutDlg* seen = nullptr;
    int escAllowedWhileOpen = -1;
    bool logoLoaded = false;
    wxString version, secondLine;
    bool shot = false;
    // The box runs modally: a timer looks at it and presses Esc.
    wxTimer watcher;
    watcher.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (seen)
            return;
        for (wxWindow* top : wxTopLevelWindows) {
            auto* about = dynamic_cast<CAboutDlg*>(top);
            if (!about || !about->IsShownOnScreen())
                continue;
            // Set before Pump below, which runs events and may let this timer fire again; the
            // check at the top then turns the nested call away.
            seen = about;
            escAllowedWhileOpen = CAppUiContext::GetInstance()->IsEscAllowed();
            logoLoaded = about->IsLogoLoaded(); // the theme's about_logo.png
            // The labels are copied while the box is open, because the test compares them only
            // after it has closed.
            version = about->FindWindow(CAboutDlg::IDC_VERSION)->GetLabel();
            secondLine = about->FindWindow(CAboutDlg::IDC_SECOND_LINE)->GetLabel();
            Pump(100);
            shot = CaptureWindowPng(about, Shot("about.png"));
            PressKeys(about, {WXK_ESCAPE});
        }
    });
    watcher.Start(50);
    // Blocks until the box is closed, so the watcher must already be running.
    const int result = ShowAboutBox(m_frame);
    watcher.Stop();
    // Tested only for null and not used as a window any more, since the box may be gone by now.
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(escAllowedWhileOpen, 1);
    EXPECT_EQ(CAppUiContext::GetInstance()->IsEscAllowed(), 0); // given back after
    EXPECT_EQ(version, "V7.1.0 test");
    EXPECT_EQ(secondLine, Text(39683));
    EXPECT_TRUE(shot);
    EXPECT_TRUE(logoLoaded);
    // Esc permission and version text are shared by the whole process, so they are put back for
    // the tests that follow.
    CAppUiContext::GetInstance()->SetEscAllowed(1);
    Settings().UpdateIniStr(INI_ID_VER_ORVEX, L"");
}

// ------------------------------------------------------- logo setup window

class LogoSetupWindowTest : public WorkAreaFixture {
protected:
    void SetUp() override
    {
        WorkAreaFixture::SetUp();
        // Points the logo store at the test's own folder, so the logo it writes is kept apart from
        // an installed one.
        CStaticObject<CMgrLogo>::GetInstance()->Init(platform::Utf8ToWide(m_folder.Path()));
        CStaticObject<CConfigSystemName>::GetInstance()->CheckTarvenorIni(
            platform::Utf8ToWide(m_folder.Path()), platform::Utf8ToWide(GetModuleDir() + "../bin/"));
        m_background = logo_setup_rules::UserLoginBackground();
        fs::create_directories(fs::path(m_background).parent_path());
        // Blue is the background in place, red has the same 40 x 30 size and can replace it, and
        // green is 50 wide and must be refused.
        SavePng(m_background, 40, 30, *wxBLUE);
        SavePng(m_folder.File("same_size.png"), 40, 30, *wxRED);
        SavePng(m_folder.File("other_size.png"), 50, 30, *wxGREEN);
    }
    void TearDown() override
    {
        std::error_code error;
        // The overload with an error code does not throw, so a background that is already missing
        // does not disturb the clean-up.
        fs::remove(m_background, error);
        WorkAreaFixture::TearDown();
    }
    // PNG is lossless, so a colour written here can later be compared exactly.
    static void SavePng(const std::string& path, int width, int height, const wxColour& colour)
    {
        wxImage image(width, height);
        image.SetRGB(wxRect(0, 0, width, height), colour.Red(), colour.Green(), colour.Blue());
        ASSERT_TRUE(image.SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG));
    }
    static wxColour PixelOf(const std::string& path)
    {
        wxImage image(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG);
        // An unreadable or missing file gives an invalid colour, which equals none of the expected
        // ones, so the comparison fails instead of reading pixels that do not exist.
        return image.IsOk() ? wxColour(image.GetRed(1, 1), image.GetGreen(1, 1), image.GetBlue(1, 1)) : wxColour();
    }

    std::string m_background;
};

// Records the notices the logo setup sends to the top bar.
class NoticeWindow : public wnd::CMessageWindowT<wxPanel> {
public:
    explicit NoticeWindow(wxWindow* parent) : CMessageWindowT<wxPanel>(parent)
    {
        // Both messages go into one list in order of arrival, so the tests can check the order as
        // well as the number.
        for (uint32_t message : {0x1407u, 0x1408u})
            OnMessage(message, [this, message](WPARAM, LPARAM, wnd::MessagePayload&) {
                notices.push_back(message);
                return LRESULT(0);
            });
    }
    std::vector<uint32_t> notices;
};

TEST_F(LogoSetupWindowTest, AnotherSizeIsRefusedAndTheSameSizeReplacesTheOperatorsBackground)
{
    auto* topBar = new NoticeWindow(m_frame);
    auto* dlg = new CDlgLogoSetup(m_frame);
    dlg->SetNotifyWindow(topBar->GetTargetId());
    std::string next = m_folder.File("other_size.png");
    // Takes the place of the file dialog. It reads next by reference, so assigning next changes
    // what the following click on a choose button picks.
    dlg->SetFileChooser([&](wxWindow*) { return wxString::FromUTF8(next); });
    dlg->Show();
    ASSERT_TRUE(WaitUntil([&] { return dlg->IsShownOnScreen(); }, 5000));
    Pump(100);
    EXPECT_EQ(dlg->GetLabel(), Text(80009));
    // The window starts with a preview copy of the background in place.
    EXPECT_EQ(PixelOf(dlg->GetFiles().PreviewCopy()), *wxBLUE);

    ClickAt(dlg->FindWindow(CDlgLogoSetup::IDC_CHOOSE_BACKGROUND));
    ASSERT_TRUE(WaitUntil([&] { return !m_messages.texts.empty(); }, 3000));
    EXPECT_EQ(m_messages.texts.back(), Text(80013));
    // A refused picture must not be left behind as the chosen one.
    EXPECT_TRUE(dlg->GetBackgroundBox()->GetValue().empty());

    next = m_folder.File("same_size.png");
    ClickAt(dlg->FindWindow(CDlgLogoSetup::IDC_CHOOSE_BACKGROUND));
    ASSERT_TRUE(WaitUntil([&] { return !dlg->GetBackgroundBox()->GetValue().empty(); }, 3000));
    EXPECT_EQ(dlg->GetBackgroundBox()->GetValue(), wxString::FromUTF8(next));
    Pump(50);
    ASSERT_TRUE(CaptureWindowPng(dlg, Shot("logo_setup.png")));
    EXPECT_EQ(PixelOf(m_background), *wxBLUE); // nothing written before OK

    // The refusal's text is still in the list and would end the wait below before OK has done its
    // work.
    m_messages.texts.clear();
    ClickAt(dlg->FindWindow(CDlgLogoSetup::IDC_OK));
    ASSERT_TRUE(WaitUntil([&] { return !m_messages.texts.empty(); }, 3000));
    EXPECT_EQ(m_messages.texts.back(), Text(10010));
    EXPECT_EQ(dlg->GetReturnCode(), IDOK);
    EXPECT_EQ(PixelOf(m_background), *wxRED);
    EXPECT_EQ(logo_setup_rules::LoginBackgroundPath(), m_background);
    // No logo chosen: the logo is released and reloaded (it is gone).
    EXPECT_EQ(topBar->notices, (std::vector<uint32_t>{0x1408, 0x1407}));
    // The path is taken before Destroy, because the window that knows it is gone when the file is
    // looked for. The preview copy must go with the window.
    const std::string preview = dlg->GetFiles().PreviewCopy();
    dlg->Destroy();
    Pump(50);
    EXPECT_FALSE(fs::exists(preview));
}

TEST_F(LogoSetupWindowTest, ALogoIsSetWithItsPlacementChosenAgainAsItselfAndCancelChangesNothing)
{
    auto* topBar = new NoticeWindow(m_frame);
    const std::string userLogo = platform::WideToUtf8(CStaticObject<CMgrLogo>::GetInstance()->GetDefineLogoPath());
    std::string next = m_folder.File("same_size.png");
    // Opens a fresh window each time, so its fields show what was stored rather than what the
    // previous window still held.
    auto open = [&] {
        auto* dlg = new CDlgLogoSetup(m_frame);
        dlg->SetNotifyWindow(topBar->GetTargetId());
        dlg->SetFileChooser([&](wxWindow*) { return wxString::FromUTF8(next); });
        dlg->Show();
        // EXPECT, because ASSERT returns without a value and cannot be used in a lambda that
        // returns the window.
        EXPECT_TRUE(WaitUntil([&] { return dlg->IsShownOnScreen(); }, 5000));
        Pump(50);
        return dlg;
    };

    CDlgLogoSetup* dlg = open();
    EXPECT_TRUE(dlg->GetLogoBox()->GetValue().empty());
    ClickAt(dlg->FindWindow(CDlgLogoSetup::IDC_CHOOSE_LOGO));
    ASSERT_TRUE(WaitUntil([&] { return !dlg->GetLogoBox()->GetValue().empty(); }, 3000));
    // Selection 1 is stored as the placement and comes back from GetLogoShowRect as the same
    // number.
    dlg->GetPlacement()->SetSelection(1);
    ClickAt(dlg->FindWindow(CDlgLogoSetup::IDC_OK));
    ASSERT_TRUE(WaitUntil([&] { return dlg->GetReturnCode() == IDOK; }, 3000));
    EXPECT_EQ(PixelOf(userLogo), *wxRED);
    EXPECT_EQ(CStaticObject<CMgrLogo>::GetInstance()->GetLogoShowRect(), 1);
    EXPECT_EQ(PixelOf(m_background), *wxBLUE); // no background chosen
    EXPECT_EQ(topBar->notices, (std::vector<uint32_t>{0x1408, 0x1407}));
    dlg->Destroy();
    Pump(30);

    // The operator's logo itself: nothing copied, the placement written.
    topBar->notices.clear();
    dlg = open();
    EXPECT_EQ(dlg->GetLogoBox()->GetValue(), wxString::FromUTF8(userLogo));
    EXPECT_EQ(dlg->GetPlacement()->GetSelection(), 1);
    // Source and target are now the same file. A copy onto itself could destroy it, so the red
    // pixel checked below shows that it is still whole.
    next = userLogo;
    ClickAt(dlg->FindWindow(CDlgLogoSetup::IDC_CHOOSE_LOGO));
    // Goes from 1 back to 0, which proves that the placement is written even when no picture is
    // copied.
    dlg->GetPlacement()->SetSelection(0);
    ClickAt(dlg->FindWindow(CDlgLogoSetup::IDC_OK));
    ASSERT_TRUE(WaitUntil([&] { return dlg->GetReturnCode() == IDOK; }, 3000));
    EXPECT_EQ(PixelOf(userLogo), *wxRED);
    EXPECT_EQ(CStaticObject<CMgrLogo>::GetInstance()->GetLogoShowRect(), 0);
    EXPECT_EQ(topBar->notices, (std::vector<uint32_t>{0x1408, 0x1407}));
    dlg->Destroy();
    Pump(30);

    // Cancel after choosing both: every file stays.
    topBar->notices.clear();
    dlg = open();
    next = m_folder.File("other_size.png");
    ClickAt(dlg->FindWindow(CDlgLogoSetup::IDC_CHOOSE_LOGO));
    // Changed between the two clicks, so the logo choice is green and the background choice red;
    // neither colour may turn up in its target after Cancel.
    next = m_folder.File("same_size.png");
    ClickAt(dlg->FindWindow(CDlgLogoSetup::IDC_CHOOSE_BACKGROUND));
    ClickAt(dlg->FindWindow(CDlgLogoSetup::IDC_CANCEL));
    ASSERT_TRUE(WaitUntil([&] { return !dlg->IsShown(); }, 3000));
    EXPECT_EQ(dlg->GetReturnCode(), IDCANCEL);
    EXPECT_EQ(PixelOf(userLogo), *wxRED);
    EXPECT_EQ(PixelOf(m_background), *wxBLUE);
    // The top bar must not be told to reload anything when nothing was written.
    EXPECT_TRUE(topBar->notices.empty());
    dlg->Destroy();
    Pump(30);
    std::error_code error;
    // This test expects an empty logo box at its start, so it removes the logo it set; TearDown
    // takes care of the background.
    fs::remove(userLogo, error);
}

} // namespace work_area_window_test
