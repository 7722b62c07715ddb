// The small windows of the login side as real windows: the login settings
// window, the loading overlay, the start picture's fade, the password
// change over the loopback server, and their screenshots.
#include "controls/combos/mru_combo_box.h"
#include "controls/dialogs/dialog_results.h"
#include "controls/dialogs/dlg_loading.h"
#include "controls/gallery/gallery_shots.h"
#include "controls/skin/theme_source.h"
#include "controls/tests/window/gallery_checks.h"
#include "tarvenor/shell/dialogs/dlg_modify_password.h"
#include "tarvenor/shell/login/dlg_login_set.h"
#include "tarvenor/shell/login/dlg_start_picture.h"
#include "tarvenor/tests/window/login_test_env.h"
#include "tools/platform-sim/command_peer.h"
#include "tools/platform-sim/directory_server.h"

#include <wx/image.h>
#include <wx/textctrl.h>

#include <atomic>

namespace {

using login_test_env::LoginEnvFixture;
using window_test::Pump;
using window_test::WaitUntil;

// Hands the button event straight to the dialog's handlers instead of moving the mouse, so the
// dialog's answer to it has started when ProcessEvent returns. The short pump then delivers what
// the handler posted.
void PressButton(wxWindow* dialog, int id)
{
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(dialog->FindWindow(id));
    dialog->GetEventHandler()->ProcessEvent(click);
    Pump(30);
}

// The name is appended as it stands, so the screenshot folder has to end with a separator. The
// folder is created first because capturing writes a file into it.
std::string Shot(const char* name)
{
    std::filesystem::create_directories(gallery_checks::ScreenshotFolder());
    return gallery_checks::ScreenshotFolder() + name;
}

using DialogsWindowTest = LoginEnvFixture;

// The limits are tested from both sides: 65536, 0 and an empty field are refused and leave 6605
// stored, while 65535 is saved and ends the dialog with IDOK.
TEST_F(DialogsWindowTest, LoginSettingsSavesOnlyAPortInRange)
{
    // Both ports are stored before the dialog is made, since its fields are expected to show the
    // stored values.
    Settings().WriteIniInt(INI_ID_DIR_PORT, 6605);
    Settings().WriteIniInt(INI_ID_WEB_PORT, 8080);
    auto* dlg = new CDlgLoginSet(nullptr);
    dlg->SetServerText("10.1.2.3");
    dlg->Show();
    Pump(80);
    EXPECT_EQ(dlg->GetServerCombo()->GetWindowText(), "10.1.2.3");
    EXPECT_EQ(dlg->GetPortEdit()->GetValue(), "6605");
    EXPECT_FALSE(dlg->GetWebPortEdit()->IsShown());
    ASSERT_TRUE(CaptureWindowPng(dlg, Shot("login_settings.png")));

    for (const char* refused : {"65536", "0", ""}) {
        // The recorded messages pile up over the loop, so they are cleared to let each refused
        // value account for exactly one.
        m_messages.texts.clear();
        dlg->GetPortEdit()->ChangeValue(refused);
        PressButton(dlg, IDOK);
        ASSERT_EQ(m_messages.texts.size(), 1u) << refused;
        EXPECT_EQ(m_messages.texts[0], Text(61000));
        // A refusal has to keep the window open as well as the old port, so that the operator can
        // correct the entry.
        EXPECT_TRUE(dlg->IsShown());
        EXPECT_EQ(Settings().ReadIniInt(INI_ID_DIR_PORT), 6605);
    }
    dlg->GetPortEdit()->ChangeValue("65535");
    dlg->GetServerCombo()->SetWindowText("10.9.9.9");
    PressButton(dlg, IDOK);
    EXPECT_EQ(dlg->GetReturnCode(), IDOK);
    EXPECT_EQ(Settings().ReadIniInt(INI_ID_DIR_PORT), 65535);
    // The hidden web port row writes its value back unchanged.
    EXPECT_EQ(Settings().ReadIniInt(INI_ID_WEB_PORT), 8080);
    EXPECT_EQ(dlg->GetServerText(), "10.9.9.9");
    dlg->Destroy();
    Pump(20);
}

TEST_F(DialogsWindowTest, LoadingOverlayScreenshot)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "owner", wxPoint(50, 50), wxSize(400, 300));
    frame->Show();
    auto* loading = new CDlgLoading(frame);
    loading->ShowCentered(frame);
    Pump(150);
    EXPECT_TRUE(loading->IsShown());
    ASSERT_TRUE(CaptureWindowPng(loading, Shot("loading.png")));
    loading->HideLoading();
    Pump(30);
    EXPECT_FALSE(loading->IsShown());
    // The overlay was made with the frame as its parent, and a parent takes its children with it.
    // It is therefore destroyed first, while the pointer is still good.
    loading->Destroy();
    frame->Destroy();
    Pump(20);
}

// The start picture with its timers driven tick by tick.
class StartPictureProbe : public CDlgStartPicture {
public:
    using CDlgStartPicture::CDlgStartPicture;
    using CDlgStartPicture::OnTimerTick;
};

// The fade lowers the alpha by 25 a tick, starting with a tick that leaves it at 255: tick 1 gives
// 255, tick 2 gives 230, and tick 10 gives 255 - 9 * 25 = 30. That tenth tick also stops the
// timer, drops the picture and closes the window.
TEST_F(DialogsWindowTest, StartPictureShowsThenFadesInTenStepsAndCloses)
{
    // Locals are destroyed in reverse order, so the skin folder override below ends before this
    // temporary folder does.
    TempFolder theme("tarvenor-theme");
    wxImage picture(120, 80);
    // The picture's size matters more than its colour: the window is expected to take its client
    // size, 120 by 80, from it.
    picture.SetRGB(wxRect(0, 0, 120, 80), 200, 40, 40);
    ASSERT_TRUE(picture.SaveFile(theme.File("start.jpg"), wxBITMAP_TYPE_JPEG));
    ScopedSkinImageFolder folder(theme.Path() + "/");

    auto* start = new StartPictureProbe(nullptr);
    start->SetShowTime(3);
    ASSERT_TRUE(start->Start());
    start->Show();
    Pump(30);
    EXPECT_EQ(start->GetClientSize(), wxSize(120, 80));
    EXPECT_TRUE(start->IsTimerRunning(CDlgStartPicture::kTimerShow));
    EXPECT_EQ(start->GetAlpha(), 255);

    // Calling the tick directly saves waiting for the show time to run out. It has to stop the
    // show timer and start the fade timer in one go.
    start->OnTimerTick(CDlgStartPicture::kTimerShow);
    EXPECT_FALSE(start->IsTimerRunning(CDlgStartPicture::kTimerShow));
    EXPECT_TRUE(start->IsTimerRunning(CDlgStartPicture::kTimerFade));
    std::vector<int> alphas;
    // No events are pumped between the ticks. A pump could let the running fade timer add ticks of
    // its own, and after the last tick it could delete the window that is still read below.
    for (int i = 0; i < 10; ++i) {
        start->OnTimerTick(CDlgStartPicture::kTimerFade);
        alphas.push_back(start->GetAlpha());
    }
    EXPECT_EQ(alphas, (std::vector<int>{255, 230, 205, 180, 155, 130, 105, 80, 55, 30}));
    EXPECT_FALSE(start->IsTimerRunning(CDlgStartPicture::kTimerFade));
    EXPECT_FALSE(start->HasPicture());
    // The list is searched for the pointer's value without reading through it, so the check still
    // works once the window has been deleted.
    EXPECT_TRUE(WaitUntil([&] { return wxTopLevelWindows.Find(start) == nullptr; }, 3000));
}

TEST_F(DialogsWindowTest, StartPictureWithoutTimeOrPictureClosesAtOnce)
{
    TempFolder theme("tarvenor-theme");
    ScopedSkinImageFolder folder(theme.Path() + "/"); // no start.jpg here
    // With 0 there is no time to show anything; with 3 there is time but no picture in the folder.
    // Start has to refuse both and reset the show time to 0.
    for (int seconds : {0, 3}) {
        auto* start = new StartPictureProbe(nullptr);
        start->SetShowTime(seconds);
        EXPECT_FALSE(start->Start());
        // The window can still be read here although it is closing, because its deletion waits for
        // the events that the next line pumps.
        EXPECT_EQ(start->GetShowTime(), 0);
        EXPECT_TRUE(WaitUntil([&] { return wxTopLevelWindows.Find(start) == nullptr; }, 3000));
    }
}

// Logs in to the loopback server before each test, because the password change travels over that
// session. The tests then compare what the dialog shows with how often the server received command
// 1, 9.
class PasswordChangeTest : public LoginEnvFixture {
protected:
    void SetUp() override
    {
        LoginEnvFixture::SetUp();
        m_sim = StartSim();
        ASSERT_TRUE(m_sim);
        // The callback gets the address of m_loginCode as its user pointer and stores into an
        // atomic, so the test can poll the value whichever thread reports it.
        SVRLINK_RegLoginMsg(&m_loginCode, [](int code, void* user) { static_cast<std::atomic<int>*>(user)->store(code); });
        // A return of 0 says no more than that the login was started. Its outcome arrives through
        // the callback, hence the wait on the next line.
        ASSERT_EQ(SVRLINK_LoginDirSvr("127.0.0.1", m_sim->DirectoryPort(), "", "admin", "oldpw", 1), 0);
        ASSERT_TRUE(WaitUntil([&] { return m_loginCode.load() == 0; }, 20000));
    }

    // A user type of 0 lets the change go ahead, while the tests use 2 for an account kind that is
    // refused.
    CDlgModifyUsrPsw* Open(int userType = 0)
    {
        auto* dlg = new CDlgModifyUsrPsw(nullptr, "admin", userType);
        dlg->Show();
        Pump(50);
        return dlg;
    }

    // ChangeValue sets the texts without sending text events, so nothing in the dialog reacts
    // until OK is pressed.
    static void Fill(CDlgModifyUsrPsw* dlg, const char* oldPw, const char* newPw, const char* confirm)
    {
        dlg->GetField(CDlgModifyUsrPsw::IDC_OLD)->ChangeValue(oldPw);
        dlg->GetField(CDlgModifyUsrPsw::IDC_NEW)->ChangeValue(newPw);
        dlg->GetField(CDlgModifyUsrPsw::IDC_CONFIRM)->ChangeValue(confirm);
    }

    std::unique_ptr<sim::PlatformSim> m_sim;
    // It starts at -1 because 0 means logged in; a zero here would end the wait before the server
    // had answered.
    std::atomic<int> m_loginCode{-1};
};

TEST_F(PasswordChangeTest, ChangedOnTheServerEndsWithOk)
{
    auto* dlg = Open();
    Fill(dlg, "oldpw", "newpw1", "newpw1");
    PressButton(dlg, IDOK);
    // The answer comes back over the network after PressButton has returned, so the first recorded
    // message marks the end of the exchange.
    ASSERT_TRUE(WaitUntil([&] { return !m_messages.texts.empty(); }, 20000));
    EXPECT_EQ(m_messages.texts[0], Text(33036));
    EXPECT_EQ(dlg->GetReturnCode(), IDOK);
    EXPECT_FALSE(dlg->IsPending());
    // The change reaches the server as command 1, 9, and one press of OK must send it exactly
    // once.
    EXPECT_EQ(m_sim->Commands().Received(1, 9), 1);
    dlg->Destroy();
    Pump(20);
}

TEST_F(PasswordChangeTest, RefusalShowsItsTextAndLetsTheOperatorRetry)
{
    sim::CommandAnswer refused;
    refused.result = 72;
    // The answer is set before the dialog sends anything, so it is this answer that refuses the
    // change.
    m_sim->Commands().SetAnswer(1, 9, refused);
    auto* dlg = Open();
    Fill(dlg, "wrong", "newpw1", "newpw1");
    PressButton(dlg, IDOK);
    ASSERT_TRUE(WaitUntil([&] { return !m_messages.texts.empty(); }, 20000));
    // Result 72 is reported in a single message, made of the reason and the general failure text
    // joined together.
    EXPECT_EQ(m_messages.texts[0], Text(10525) + Text(33037));
    EXPECT_TRUE(dlg->IsShown());
    // The field has to be enabled again and the pending state cleared, or a second attempt could
    // not be made.
    EXPECT_TRUE(dlg->GetField(CDlgModifyUsrPsw::IDC_OLD)->IsEnabled());
    EXPECT_FALSE(dlg->IsPending());
    dlg->Destroy();
    Pump(20);
}

TEST_F(PasswordChangeTest, InputChecksAndAccountKindSendNothing)
{
    auto* limited = Open(2);
    // The entries are valid on purpose, so the refusal with text 33050 can be due to nothing but
    // the user type.
    Fill(limited, "oldpw", "newpw1", "newpw1");
    PressButton(limited, IDOK);
    ASSERT_EQ(m_messages.texts.size(), 1u);
    EXPECT_EQ(m_messages.texts[0], Text(33050));
    limited->Destroy();
    Pump(50); // gone before the next one takes the focus

    auto* dlg = Open();
    // The first dialog's message is still recorded and would make the count below 2.
    m_messages.texts.clear();
    Fill(dlg, "oldpw", "newpw1", "newpw2");
    PressButton(dlg, IDOK);
    ASSERT_EQ(m_messages.texts.size(), 1u);
    EXPECT_EQ(m_messages.texts[0], Text(33038));
    // The fields take 16 characters and no more.
    wxTextCtrl* field = dlg->GetField(CDlgModifyUsrPsw::IDC_NEW);
    field->Clear();
    // The text is typed because a wxTextCtrl applies its length limit to what the user enters, not
    // to text set by the program. Of the 17 characters the last 7 is dropped.
    login_test_env::TypeInto(field, "12345678901234567");
    EXPECT_EQ(field->GetValue(), "1234567890123456");
    // A command sent by mistake needs time to reach the server; without this pause a count of 0
    // would prove little.
    Pump(200);
    EXPECT_EQ(m_sim->Commands().Received(1, 9), 0);
    dlg->Destroy();
    Pump(20);
}

} // namespace
