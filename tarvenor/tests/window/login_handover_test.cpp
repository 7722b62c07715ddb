// The login window's hand-over to the main window once the downloads are
// done: at once when the main window already waits, by the 100 ms poll when
// it does not wait yet.
#include "controls/dialogs/dialog_results.h"
#include "tarvenor/shell/login/dlg_login.h"
#include "tarvenor/tests/window/login_test_env.h"

#include <wx/app.h>
#include <wx/textctrl.h>

namespace {

using login_test_env::LoginWindowSimFixture;
using window_test::WaitUntil;

struct HandOverJournal {
    bool mainWindowWaiting = true;
    int finished = 0;
    int signalled = 0;
    // Set by a call queued when the downloads were reported finished: true
    // once the window's event loop ran again.
    bool loopRanAfterFinish = false;
    bool loopRanBeforeSignal = false;
};

class LoginHandOverTest : public LoginWindowSimFixture {
protected:

    void OpenAndLogIn()
    {
        LoginHost host;
        host.isMainWindowWaiting = [this] { return m_journal.mainWindowWaiting; };
        host.onLoginFinished = [this](bool ok) {
            if (!ok)
                return;
            ++m_journal.finished;
            wxTheApp->CallAfter([this] { m_journal.loopRanAfterFinish = true; });
        };
        host.signalLoggedIn = [this] {
            ++m_journal.signalled;
            m_journal.loopRanBeforeSignal = m_journal.loopRanAfterFinish;
        };
        host.setLoginUser = [](const wxString&, const wxString&) {};
        host.postLoginDone = [] {};
        m_dlg = new CDlgLogin(nullptr, host);
        m_dlg->Show();
        window_test::Pump(50);
        m_dlg->GetUserCombo()->SetWindowText("admin");
        m_dlg->GetPasswordEdit()->ChangeValue("secret");
        m_dlg->GetServerCombo()->SetWindowText("127.0.0.1");
        m_dlg->OnBtnLogin();
    }

    HandOverJournal m_journal;
};

TEST_F(LoginHandOverTest, WaitingMainWindowTakesOverWithTheFinishReport)
{
    OpenAndLogIn();
    ASSERT_TRUE(WaitUntil([&] { return m_journal.signalled == 1; }, 30000)) << m_dlg->GetLastMessage();
    EXPECT_EQ(m_journal.finished, 1);
    // Handed over in the same turn as the finish report, not on a later tick.
    EXPECT_FALSE(m_journal.loopRanBeforeSignal);
    EXPECT_EQ(m_dlg->GetReturnCode(), IDOK);
    EXPECT_FALSE(m_dlg->IsShown());
    window_test::Pump(250);
    EXPECT_EQ(m_journal.signalled, 1);
}

TEST_F(LoginHandOverTest, MainWindowNotYetWaitingIsPolledUntilItWaits)
{
    m_journal.mainWindowWaiting = false;
    OpenAndLogIn();
    ASSERT_TRUE(WaitUntil([&] { return m_journal.finished == 1; }, 30000)) << m_dlg->GetLastMessage();
    EXPECT_EQ(m_dlg->GetState(), CDlgLogin::State::HandingOver);
    // Several poll periods pass without a hand-over.
    window_test::Pump(350);
    EXPECT_EQ(m_journal.signalled, 0);
    EXPECT_TRUE(m_dlg->IsShown());

    m_journal.mainWindowWaiting = true;
    ASSERT_TRUE(WaitUntil([&] { return m_journal.signalled == 1; }, 5000));
    EXPECT_EQ(m_dlg->GetReturnCode(), IDOK);
    EXPECT_FALSE(m_dlg->IsShown());
    // Once handed over, the poll has stopped.
    window_test::Pump(250);
    EXPECT_EQ(m_journal.signalled, 1);
}

} // namespace
