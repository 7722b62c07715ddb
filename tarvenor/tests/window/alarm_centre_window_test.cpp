// The alarm-centre settings window as a real window against the loopback
// centre: the link state shows in green, the password is masked and in no
// title or state text, a new password typed and applied reconnects, and a
// screenshot lands in build/screenshots/.
#include "controls/base/language.h"
#include "controls/dialogs/window_capture.h"
#include "controls/lists/x_list_ctrl.h"
#include "controls/tests/window/event_pump.h"
#include "controls/tests/window/gallery_checks.h"
#include "controls/tests/window/real_input.h"
#include "platform/code_page.h"
#include "tarvenor/alarm/centre/dlg_alarm32_setup.h"
#include "tarvenor/alarm/centre/plugin_alarm_fandolo.h"
#include "tarvenor/shell/services/msg_helpers.h"
#include "tarvenor/shell/login/secret_store.h"
#include "testsupport/temp_folder.h"
#include "tools/platform-sim/alarm_centre.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace alarm_centre_window_test {

using window_test::ClickAt;
using window_test::Pump;
using window_test::WaitUntil;

// Drives the alarm-centre settings window with real clicks and key presses, and checks the result
// on the window, the link and the simulated centre. The fixture starts the centre, writes its port
// into the plug-in's ini in a temporary program folder, and loads the link from there. Passwords
// come from the in-memory secret backend declared first, which stands in for the installed one
// while a test runs. Each test then opens the window on a parent frame with a restart callback,
// whose call count shows whether Apply was accepted.
class CentreWindowSecrets : public ISecretBackend {
public:
    SecretResult Store(const std::wstring& s, const std::wstring& u, const std::wstring& p) override
    {
        // The newline joins both parts into one map key; storing the same pair again replaces the
        // old password.
        secrets[s + L"\n" + u] = p;
        return SecretResult::Ok;
    }
    SecretResult Lookup(const std::wstring& s, const std::wstring& u, std::wstring& p) override
    {
        const auto it = secrets.find(s + L"\n" + u);
        // On a miss p is left untouched, so callers must go by the result and not by the text.
        if (it == secrets.end())
            return SecretResult::NotFound;
        p = it->second;
        return SecretResult::Ok;
    }
    SecretResult Clear(const std::wstring& s, const std::wstring& u) override
    {
        // erase returns the number of entries removed, 0 or 1 here, so clearing an absent pair
        // reports NotFound.
        return secrets.erase(s + L"\n" + u) ? SecretResult::Ok : SecretResult::NotFound;
    }
    std::map<std::wstring, std::wstring> secrets;
};

class AlarmCentreWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* secrets = new CentreWindowSecrets;
        // Written straight into the map, so the key must have the form Lookup builds. The user
        // matches UserName in the ini below and the password matches the centre's account, which
        // lets the first login succeed.
        secrets->secrets[L"alarm-centre\nops"] = L"s3cret";
        // SetBackend takes ownership of the new backend and hands back the previous one, kept for
        // TearDown to restore.
        m_oldBackend = secret_store::SetBackend(std::unique_ptr<ISecretBackend>(secrets));
        m_centre.SetAccount("ops", "s3cret");
        // The centre must be running before the ini is written, because the ini takes its port
        // from SessionPort.
        ASSERT_TRUE(m_centre.Start("127.0.0.1", 0, 0));
        const std::filesystem::path folder = m_program.Path() + "/plugin/other/libAlarmFandolo";
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(ALARMFANDOLO_TEST_MODULE, folder / "libAlarmFandolo.so");
        // The temporary stream closes at the end of this statement, so the ini is complete on disk
        // before the link is constructed. The range 120-122 gives three codes, though only 120 and
        // 121 get names.
        std::ofstream(folder / "libAlarmFandolo.ini")
            << "[ALARM32]\nAlarmType=120-122\nServerIP=127.0.0.1\nServerPort=" << m_centre.SessionPort()
            << "\nUserName=ops\n[ALARM32_Language]\n120=Robbery\n121=Fire\n";
        m_link = std::make_unique<CPluginAlarmFandolo>(platform::Utf8ToWide(m_program.Path()),
                                                       platform::Utf8ToWide(m_user.Path()));
        ASSERT_TRUE(m_link->IsLoaded());
        m_frame = new wxFrame(nullptr, wxID_ANY, "centre", wxPoint(20, 20), wxSize(700, 520));
        m_frame->Show();
    }
    void TearDown() override
    {
        // The frame is still null when an assertion in SetUp failed before creating it.
        if (m_frame)
            m_frame->Destroy();
        // Destroy on a top-level window is deferred, so the loop has to run once more while the
        // link that the settings window refers to still exists.
        Pump(20);
        m_link.reset();
        m_centre.Stop();
        secret_store::SetBackend(std::move(m_oldBackend));
    }

    TempFolder m_program{"centre-window-program"};
    TempFolder m_user{"centre-window-user"};
    sim::AlarmCentre m_centre;
    std::unique_ptr<ISecretBackend> m_oldBackend;
    std::unique_ptr<CPluginAlarmFandolo> m_link;
    wxFrame* m_frame = nullptr;
};

TEST_F(AlarmCentreWindowTest, ShowsTheLinkMasksThePasswordAndReconnectsOnApply)
{
    ASSERT_EQ(m_link->Connect(), 1);
    ASSERT_TRUE(WaitUntil([&] { return m_link->IsLinkUp() == 1; }, 10000));
    int restarts = 0;
    auto* window = new CDlgAlarm32Setup(m_frame, *m_link, [&] {
        ++restarts;
        m_link->Connect(); // the main window's timer, at once here
    });
    window->CentreOnParent();
    window->Show();
    ASSERT_TRUE(WaitUntil([&] { return window->IsShownOnScreen(); }, 5000));
    CDlgAlarm32SetupAPI* page = window->ServerPage();
    ASSERT_TRUE(WaitUntil([&] { return page->StateBox()->GetValue().Contains("127.0.0.1"); }, 5000));
    EXPECT_TRUE(page->PasswordEdit()->HasFlag(wxTE_PASSWORD));
    EXPECT_EQ(page->StateBox()->GetForegroundColour(), wxColour(0, 0x80, 0));
    EXPECT_FALSE(window->GetTitle().Contains("s3cret"));
    EXPECT_FALSE(page->StateBox()->GetValue().Contains("s3cret"));
    std::filesystem::create_directories(gallery_checks::ScreenshotFolder());
    Pump(150); // the first paint of the page
    EXPECT_TRUE(CaptureWindowImage(window).SaveFile(gallery_checks::ScreenshotFolder() + "alarm_centre_setup.png",
                                                    wxBITMAP_TYPE_PNG));

    // The operator types a new password and applies it: the link drops and
    // logs in again with it.
    m_centre.SetAccount("ops", "n3w");
    // Selecting everything first makes the typed keys replace the field's content instead of
    // adding to it.
    page->PasswordEdit()->SetFocus();
    page->PasswordEdit()->SelectAll();
    window_test::PressKeys(page->PasswordEdit(), {'n', '3', 'w'});
    ASSERT_EQ(page->PasswordEdit()->GetValue(), "n3w");
    ClickAt(wxWindow::FindWindowById(CDlgAlarm32SetupAPI::IDC_APPLY, page));
    EXPECT_EQ(restarts, 1);
    // The first login came from the Connect at the start of the test, the second from the restart
    // callback. Waiting for both ensures that the last recorded password belongs to the new login.
    ASSERT_TRUE(m_centre.WaitLogins(2, 10000));
    EXPECT_EQ(m_centre.LoginPasswords().back(), "n3w");
    ASSERT_TRUE(WaitUntil([&] { return m_link->IsLinkUp() == 1; }, 10000));
    EXPECT_FALSE(page->StateBox()->GetValue().Contains("n3w"));

    // The receive page lists the codes; the forward page opens.
    window->Tabs()->SetSelection(1);
    Pump(50);
    EXPECT_EQ(window->ReceivePage()->List()->GetItemCount(), 3);
    EXPECT_TRUE(CaptureWindowImage(window).SaveFile(gallery_checks::ScreenshotFolder() + "alarm_centre_codes.png",
                                                    wxBITMAP_TYPE_PNG));
    window->Destroy();
    Pump(20);
}

TEST_F(AlarmCentreWindowTest, AnUnusablePortIsRefusedWithAMessage)
{
    std::vector<std::wstring> messages;
    // The responder stands in for the operator, and it captures a local vector by reference, so it
    // has to be removed before the test returns.
    SetMsgTipResponder([&](const std::wstring& text, const std::wstring&, int) {
        messages.push_back(text);
        return 1;
    });
    int restarts = 0;
    auto* window = new CDlgAlarm32Setup(m_frame, *m_link, [&] { ++restarts; });
    window->Show();
    ASSERT_TRUE(WaitUntil([&] { return window->IsShownOnScreen(); }, 5000));
    CDlgAlarm32SetupAPI* page = window->ServerPage();
    auto* port = wxDynamicCast(wxWindow::FindWindowById(CDlgAlarm32SetupAPI::IDC_PORT, page), wxTextCtrl);
    ASSERT_NE(port, nullptr);
    // One port below the valid range, one above the limit of 65535, and an empty field.
    for (const char* unusable : {"0", "99999", ""}) {
        // Emptied each round so that messages[0] comes from this click and not from an earlier
        // value.
        messages.clear();
        // ChangeValue, unlike SetValue, sends no text event, so the click on Apply is what
        // triggers the check.
        port->ChangeValue(unusable);
        ClickAt(wxWindow::FindWindowById(CDlgAlarm32SetupAPI::IDC_APPLY, page));
        ASSERT_TRUE(WaitUntil([&] { return !messages.empty(); }, 5000)) << unusable;
        EXPECT_EQ(messages[0], CLanguage::GetInstance()->GetString(61000));
        // The link still holds the port from the ini, so a refused value has not reached it.
        EXPECT_EQ(m_link->ServerPort(), m_centre.SessionPort());
    }
    EXPECT_EQ(restarts, 0);
    SetMsgTipResponder({});
    window->Destroy();
    Pump(20);
}

} // namespace alarm_centre_window_test
