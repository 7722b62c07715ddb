// The login window against a loopback platform server: typing and Enter,
// refusal texts, a redirect, the downloads to the hand-over and a failed
// download, remembering a password without a secret store, refused inputs,
// and its screenshot.
#include "controls/combos/mru_combo_box.h"
#include "controls/dialogs/dialog_results.h"
#include "controls/dialogs/dlg_loading.h"
#include "controls/dialogs/window_capture.h"
#include "controls/gallery/gallery_shots.h"
#include "controls/inputs/gui_check_box.h"
#include "controls/skin/cx_text_button.h"
#include "controls/tests/window/gallery_checks.h"
#include "controls/tests/window/real_input.h"
#include "tarvenor/shell/login/dlg_login.h"
#include "tarvenor/shell/login/login_plan.h"
#include "tarvenor/shell/login/secret_store.h"
#include "base/log_writer.h"
#include "tarvenor/tests/window/login_test_env.h"
#include "tools/platform-sim/directory_server.h"
#include "tools/platform-sim/download_server.h"
#include "tools/platform-sim/fleet.h"
#include "tools/platform-sim/fleet_downloads.h"
#include "base/download_records.h"

#include <wx/odcombo.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <future>
#include <fstream>
#include <map>
#include <iterator>

namespace {

using login_test_env::LoginWindowSimFixture;
using window_test::WaitUntil;

// What the program around the window was told.
struct HostJournal {
    std::atomic<int> finishedTrue{0};
    std::atomic<int> finishedFalse{0};
    std::atomic<int> signalled{0};
    wxString user;
    wxString server;
    // Answer given to the window's isMainWindowWaiting. It stays true in these tests, so no
    // hand-over here has to wait for the main window.
    bool mainWindowWaiting = true;
};

// Wires the host's callbacks to the journal. The lambdas hold a reference to it, so the journal
// must outlive the window that receives this host.
LoginHost JournalHost(HostJournal& journal)
{
    LoginHost host;
    host.isMainWindowWaiting = [&journal] { return journal.mainWindowWaiting; };
    // The conditional yields one of the two counters itself, not a copy, so the increment lands in
    // the journal: ok = true raises finishedTrue, ok = false raises finishedFalse.
    host.onLoginFinished = [&journal](bool ok) { (ok ? journal.finishedTrue : journal.finishedFalse)++; };
    host.signalLoggedIn = [&journal] { journal.signalled++; };
    host.setLoginUser = [&journal](const wxString& user, const wxString& server) {
        journal.user = user;
        journal.server = server;
    };
    host.postLoginDone = [] {};
    return host;
}

// Adds the host journal to the loopback server and window of the base fixture. The base TearDown
// destroys m_dlg while m_host, a member of this class, still exists, so callbacks during the
// closing still find their journal.
class LoginWindowTest : public LoginWindowSimFixture {
protected:

    // Makes the window on the heap and leaves it in m_dlg, where TearDown finds it. A test that
    // opens a second window must destroy the first one itself, because the pointer is overwritten
    // here.
    CDlgLogin* OpenWindow()
    {
        m_dlg = new CDlgLogin(nullptr, JournalHost(m_host));
        m_dlg->Show();
        window_test::Pump(50);
        // The port reaches the window through the settings, written in SetUp. A mismatch here
        // means that the logins of the test would not go to the loopback server.
        EXPECT_EQ(m_dlg->GetPort(), m_sim->DirectoryPort());
        return m_dlg;
    }

    // Sets the fields directly, without key events. ChangeValue, unlike SetValue, sends no text
    // event, so handlers for typing in the password field do not run; tests of real typing use
    // TypeInto or the simulator.
    void Fill(const wxString& user, const wxString& password, const wxString& server)
    {
        m_dlg->GetUserCombo()->SetWindowText(user);
        m_dlg->GetPasswordEdit()->ChangeValue(password);
        m_dlg->GetServerCombo()->SetWindowText(server);
    }

    // Idle is also the state before a login, so this says something only after OnBtnLogin has
    // moved the state on. It returns false when 30 s pass first.
    bool WaitIdle() { return WaitUntil([&] { return m_dlg->GetState() == CDlgLogin::State::Idle; }, 30000); }

    // Shared by every window a test opens: the counters run on from one window to the next unless
    // the test resets them.
    HostJournal m_host;
};

TEST_F(LoginWindowTest, TypedLoginWithEnterLoadsAndHandsOver)
{
    OpenWindow();
    // Type as an operator does into each field, then Enter.
    m_dlg->Raise();
    login_test_env::TypeInto(m_dlg->GetUserCombo(), "admin");
    login_test_env::TypeInto(m_dlg->GetPasswordEdit(), "secret");
    login_test_env::TypeInto(m_dlg->GetServerCombo(), "127.0.0.1");
    // Checked before Enter goes out, so that keys lost or sent to the wrong field show up here and
    // not as a puzzling login failure.
    ASSERT_EQ(m_dlg->GetUserCombo()->GetWindowText(), "admin");
    ASSERT_EQ(m_dlg->GetPasswordEdit()->GetValue(), "secret");
    // The key goes to the field with the focus, which is the server field filled last, so Enter
    // must start the login from there.
    wxUIActionSimulator().Char(WXK_RETURN);

    ASSERT_TRUE(WaitUntil([&] { return m_host.signalled.load() == 1; }, 30000)) << m_dlg->GetLastMessage();
    EXPECT_EQ(m_dlg->GetReturnCode(), IDOK);
    EXPECT_EQ(m_host.finishedTrue.load(), 1);
    EXPECT_EQ(m_host.finishedFalse.load(), 0);
    EXPECT_EQ(m_host.user, "admin");
    EXPECT_EQ(m_host.server, "127.0.0.1");
    EXPECT_TRUE(m_messages.texts.empty());

    // The login request carried the user; the password went as a digest.
    const auto requests = m_sim->Directory().Requests();
    // Without this flag the loop would pass with nothing checked if no request carried the user.
    bool sawLogin = false;
    for (const auto& r : requests) {
        if (r.user == "admin") {
            sawLogin = true;
            EXPECT_NE(r.password, "secret");
            EXPECT_EQ(r.mode, 1u);
        }
    }
    EXPECT_TRUE(sawLogin);
    // The histories and the settings of the last login.
    EXPECT_EQ(Settings().ReadIniStr(INI_ID_OVX_LONGINNAME), L"admin");
    EXPECT_EQ(Settings().ReadIniStr(INI_ID_DIR_SVR), L"127.0.0.1");
    EXPECT_EQ(Settings().ReadIniInt(INI_ID_LOGIN_AUTO_LOGIN), 0);
    EXPECT_EQ(m_dlg->GetUserCombo()->GetLBText(0), "admin");
    EXPECT_EQ(m_dlg->GetServerCombo()->GetLBText(0), "127.0.0.1");
}

// Every file under folder, for searching.
std::vector<std::pair<std::string, std::string>> ReadFilesUnder(const std::string& folder)
{
    // Collects pairs of path and content. The error_code forms are used so that a missing or
    // unreadable folder ends the walk with what was gathered, possibly nothing, instead of
    // throwing; the caller has to notice an empty result.
    std::vector<std::pair<std::string, std::string>> files;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (ec || !it->is_regular_file())
            continue;
        // Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an
        // empty content, not an error.
        std::ifstream in(it->path(), std::ios::binary);
        files.emplace_back(it->path().string(),
                           std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    }
    return files;
}

TEST_F(LoginWindowTest, LogsHoldNoPasswordNorSession)
{
    OpenWindow();
    // The password is a text that nothing else would write, so a hit in a log file can only come
    // from a login with it.
    Fill("admin", "pw-never-logged", "127.0.0.1");
    m_dlg->OnBtnLogin();
    ASSERT_TRUE(WaitUntil([&] { return m_host.signalled.load() == 1; }, 30000)) << m_dlg->GetLastMessage();
    const std::string session = m_sim->Directory().LastSession();
    // Searching for an empty string succeeds at position 0 in any file, so an empty session would
    // make the search below fail for the wrong reason.
    ASSERT_FALSE(session.empty());
    CLogWriter* writer = CLogWriter::GetInstance();
    ASSERT_NE(writer, nullptr);
    // Guards the two searches against passing on nothing: if the folder were empty or the wrong
    // one, no password would be found either. One file with the login's timing line is enough.
    bool sawTiming = false;
    for (const auto& [path, bytes] : ReadFilesUnder(writer->FolderPath())) {
        EXPECT_EQ(bytes.find("pw-never-logged"), std::string::npos) << path;
        EXPECT_EQ(bytes.find(session), std::string::npos) << path;
        sawTiming = sawTiming || bytes.find("CDlgLogin::OnMsgLogin login time:") != std::string::npos;
    }
    EXPECT_TRUE(sawTiming);
}

// Keeps the secrets in a map in place of the desktop's store. The key is server, newline, user;
// the separator keeps pairs such as "ab" with "c" and "a" with "bc" apart.
class MemorySecrets : public ISecretBackend {
public:
    SecretResult Store(const std::wstring& s, const std::wstring& u, const std::wstring& p) override
    {
        // A second store for the same server and user replaces the password, so the map's size
        // counts distinct pairs and not calls.
        secrets[s + L"\n" + u] = p;
        return SecretResult::Ok;
    }
    SecretResult Lookup(const std::wstring& s, const std::wstring& u, std::wstring& p) override
    {
        // When nothing is found, p is left as the caller passed it; the result code alone tells
        // the two cases apart.
        auto it = secrets.find(s + L"\n" + u);
        if (it == secrets.end())
            return SecretResult::NotFound;
        p = it->second;
        return SecretResult::Ok;
    }
    SecretResult Clear(const std::wstring& s, const std::wstring& u) override
    {
        // erase returns the number of entries removed, 0 or 1 for a map, which decides between
        // NotFound and Ok.
        return secrets.erase(s + L"\n" + u) ? SecretResult::Ok : SecretResult::NotFound;
    }
    std::map<std::wstring, std::wstring> secrets;
};

TEST_F(LoginWindowTest, RememberedPasswordLogsInAutomaticallyAtTheNextStart)
{
    // The backend's ownership goes to secret_store in the next step. The raw pointer is kept to
    // look into the map and must not be used once the previous backend has been put back.
    auto* secrets = new MemorySecrets();
    auto previous = secret_store::SetBackend(std::unique_ptr<ISecretBackend>(secrets));
    OpenWindow();
    Fill("admin", "kept-in-store", "127.0.0.1");
    m_dlg->GetAutoLoginBox()->SetCheck(1);
    m_dlg->GetRememberBox()->SetCheck(1);
    m_dlg->OnBtnLogin();
    ASSERT_TRUE(WaitUntil([&] { return m_host.signalled.load() == 1; }, 30000)) << m_dlg->GetLastMessage();
    EXPECT_EQ(secrets->secrets.size(), 1u);
    EXPECT_EQ(Settings().ReadIniInt(INI_ID_LOGIN_AUTO_LOGIN), 1);
    // The entry keeps its password field, empty.
    ASSERT_EQ(m_dlg->GetCredentialsCombo()->GetItemCount(), 1);
    EXPECT_EQ(m_dlg->GetCredentialsCombo()->GetLBText(0), "admin,,127.0.0.1");
    // The first window has to go before OpenWindow overwrites m_dlg. Destroy on a top-level window
    // defers the deletion to the event loop, hence the pump after it.
    m_dlg->Destroy();
    m_dlg = nullptr;
    window_test::Pump(30);

    // The next start: nothing typed, the login goes out by itself.
    m_host.signalled = 0;
    OpenWindow();
    ASSERT_TRUE(WaitUntil([&] { return m_host.signalled.load() == 1; }, 30000)) << m_dlg->GetLastMessage();
    EXPECT_EQ(m_dlg->GetPasswordEdit()->GetValue(), "kept-in-store");
    // One login was started by the button and one by the second window itself.
    EXPECT_EQ(m_sim->Directory().Logins(), 2);
    const auto requests = m_sim->Directory().Requests();
    std::vector<std::string> digests;
    for (const auto& r : requests)
        if (r.user == "admin")
            digests.push_back(r.password);
    ASSERT_EQ(digests.size(), 2u);
    // The first digest comes from the typed password and the second from the stored one; equal
    // digests show that the password came back from the store unchanged.
    EXPECT_EQ(digests[0], digests[1]);
    secret_store::SetBackend(std::move(previous));
}

TEST_F(LoginWindowTest, EachRefusalShowsItsTextAndKeepsTheInputs)
{
    // The server's refusal kinds and the texts the operator reads.
    const struct {
        uint8_t serverResult;
        // Different results may share a text: 1 and 4 both lead to 10118.
        int textId;
    } cases[] = {{1, 10118}, {2, 10119}, {4, 10118}, {6, 10132}, {9, 50008}, {77, 10120}};
    OpenWindow();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.serverResult);
        sim::LoginOutcome refusal;
        refusal.result = c.serverResult;
        m_sim->Directory().SetLoginOutcome(refusal);
        // Emptied for each case, so that the count of one below means one box for this refusal and
        // not a sum over the earlier ones.
        m_messages.texts.clear();
        Fill("admin", "pw", "127.0.0.1");
        m_dlg->OnBtnLogin();
        // The state changes inside OnBtnLogin. This matters for the next step too: WaitIdle could
        // otherwise return on the Idle left from before the click.
        EXPECT_EQ(m_dlg->GetState(), CDlgLogin::State::LoggingIn);
        ASSERT_TRUE(WaitIdle());
        ASSERT_EQ(m_messages.texts.size(), 1u);
        EXPECT_EQ(m_messages.texts[0], Text(c.textId));
        EXPECT_EQ(m_dlg->GetUserCombo()->GetWindowText(), "admin");
        EXPECT_EQ(m_dlg->GetPasswordEdit()->GetValue(), "pw");
        EXPECT_TRUE(m_dlg->GetPasswordEdit()->IsEnabled());
        // While a login runs the same button cancels it, so its caption must be back to the login
        // text once the refusal is shown.
        EXPECT_EQ(m_dlg->GetLoginButton()->GetButtonText(), wxString(Text(10103)));
    }
    EXPECT_EQ(m_host.signalled.load(), 0);
}

TEST_F(LoginWindowTest, RedirectLogsInAtTheOtherServer)
{
    // The second server has an address and a port of its own; the redirect must carry both, since
    // the port in the settings is that of the first server.
    auto second = StartSim("127.0.0.2");
    ASSERT_TRUE(second);
    m_sim->Directory().SetLoginOutcome(
        sim::DirectoryServer::Redirect("", "127.0.0.2", "", second->DirectoryPort()));
    OpenWindow();
    Fill("admin", "pw", "127.0.0.1");
    m_dlg->OnBtnLogin();
    ASSERT_TRUE(WaitUntil([&] { return m_host.signalled.load() == 1; }, 30000)) << m_dlg->GetLastMessage();
    // The login counted at the second server proves that the window followed the redirect; the
    // hand-over alone would not show where it logged in.
    EXPECT_EQ(second->Directory().Logins(), 1);
    // What is remembered is the address the operator entered.
    EXPECT_EQ(Settings().ReadIniStr(INI_ID_DIR_SVR), L"127.0.0.1");
}

TEST_F(LoginWindowTest, FailedDownloadShowsItsTextAndKeepsWhatWasTyped)
{
    // The server closes one download without a reply: the alarm shield (a
    // task of its own) or the application information (head of the chain).
    const uint16_t refusedKinds[] = {kDownCmdAppInfo, kDownCmdArmShield};
    OpenWindow();
    for (uint16_t command : refusedKinds) {
        SCOPED_TRACE(command);
        // Removes the fault of the previous round, so that in each round just one download fails.
        m_sim->Downloads().ClearScripts();
        sim::DownloadReply closed;
        closed.fault = sim::DownloadReply::Fault::Close;
        m_sim->Downloads().SetReply(kDownTypeConfig, command, closed);
        // Taken afresh in each round, since the comparison below is about this login alone. Two
        // commands can fetch the device list, so their counts are added.
        const size_t devListsBefore = m_sim->Downloads().Served(kDownTypeDevice, kDownCmdDevList) +
                                      m_sim->Downloads().Served(kDownTypeDevice, kDownCmdDevListEx);
        m_messages.texts.clear();
        Fill("operator7", "typed-pw", "127.0.0.1");
        m_dlg->OnBtnLogin();
        // Waits for the message and not for Idle, because the state before the click is Idle as
        // well.
        ASSERT_TRUE(WaitUntil([&] { return !m_messages.texts.empty(); }, 30000));
        EXPECT_EQ(m_messages.texts[0], Text(10124));
        EXPECT_EQ(m_dlg->GetState(), CDlgLogin::State::Idle);
        EXPECT_EQ(m_host.signalled.load(), 0);
        EXPECT_EQ(m_host.finishedTrue.load(), 0);
        EXPECT_EQ(m_dlg->GetUserCombo()->GetWindowText(), "operator7");
        EXPECT_EQ(m_dlg->GetPasswordEdit()->GetValue(), "typed-pw");
        EXPECT_EQ(m_dlg->GetServerCombo()->GetWindowText(), "127.0.0.1");
        EXPECT_TRUE(m_dlg->GetLoginButton()->IsEnabled());
        // Checked for the head of the chain alone: the alarm shield is a separate task, so when
        // that one fails the device list may already have been fetched.
        if (command == kDownCmdAppInfo) {
            // Without the application information the device list is never asked for.
            EXPECT_EQ(m_sim->Downloads().Served(kDownTypeDevice, kDownCmdDevList) +
                          m_sim->Downloads().Served(kDownTypeDevice, kDownCmdDevListEx),
                      devListsBefore);
        }
    }
    // Two rounds failed after a login the server had accepted, and each must end in a logout. The
    // server may see the last one a little later, so this waits.
    EXPECT_TRUE(WaitUntil([&] { return m_sim->Directory().Logouts() >= 2; }, 10000));
}

TEST_F(LoginWindowTest, RememberWithoutSecretStoreSaysSoAndKeepsNoPassword)
{
    OpenWindow();
    Fill("admin", "pw-not-kept", "127.0.0.1");
    m_dlg->GetRememberBox()->SetCheck(1);
    m_dlg->OnBtnLogin();
    // The missing store costs the operator the remembered password but not the login: the
    // hand-over still has to come.
    ASSERT_TRUE(WaitUntil([&] { return m_host.signalled.load() == 1; }, 30000)) << m_dlg->GetLastMessage();
    EXPECT_EQ(m_dlg->GetHintText(), wxString(Text(10142)));
    // No credentials entry without the secret, and the password nowhere on disk.
    EXPECT_EQ(m_dlg->GetCredentialsCombo()->GetItemCount(), 0);
    // The fixture's private folder holds the profile and the settings, the places where a password
    // could have been written. The whole tree is searched, not just the known files.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(m_folder.Path())) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(bytes.find("pw-not-kept"), std::string::npos) << entry.path();
    }
}

TEST_F(LoginWindowTest, ControlCharactersAndEmptyFieldsAreRefusedBeforeAnyRequest)
{
    // The escape in the third server is split into two literals because a hex escape takes all hex
    // digits that follow: unsplit, "\x1b0" would be one character 0x1b0 and not 0x1b followed by
    // 0. Fields of spaces alone count as empty, with 10108 for the user and 10110 for the server.
    const struct {
        const wchar_t* user;
        const wchar_t* server;
        int textId;
    } cases[] = {
        {L"ad\x01min", L"127.0.0.1", 10141},
        {L"admin", L"127.0.0.1\n", 10141},
        {L"admin", L"127.0.\x1b" L"0.1", 10141},
        {L"   ", L"127.0.0.1", 10108},
        {L"admin", L"  ", 10110},
    };
    OpenWindow();
    for (const auto& c : cases) {
        m_messages.texts.clear();
        Fill(c.user, "pw", c.server);
        m_dlg->OnBtnLogin();
        // Checked without a wait: the refusal has to come within OnBtnLogin, before anything is
        // sent.
        ASSERT_EQ(m_messages.texts.size(), 1u);
        EXPECT_EQ(m_messages.texts[0], Text(c.textId));
        EXPECT_EQ(m_dlg->GetState(), CDlgLogin::State::Idle);
    }
    // Gives a request sent by mistake the time to arrive, so that the count of 0 means something.
    window_test::Pump(300);
    EXPECT_EQ(m_sim->Directory().Logins(), 0);
}

TEST_F(LoginWindowTest, ExitCancelsAndTellsTheProgram)
{
    OpenWindow();
    wxUIActionSimulator keys;
    // Escape is sent with the focus in a text field, so the key has to get from the field to the
    // window's cancel handling.
    m_dlg->GetPasswordEdit()->SetFocus();
    window_test::Pump(30);
    keys.Char(WXK_ESCAPE);
    ASSERT_TRUE(WaitUntil([&] { return m_host.finishedFalse.load() == 1; }, 5000));
    EXPECT_EQ(m_dlg->GetReturnCode(), IDCANCEL);
    EXPECT_FALSE(m_dlg->IsShown());
}

TEST_F(LoginWindowTest, OneRememberedServerIsFilledIn)
{
    // The list must be in the profile before the window opens, since the window takes up its
    // histories then. With one entry, index 0 is expected to be selected without any choice by the
    // operator.
    login_test_env::SeedHistory(L"Pelquin-Dovrale-IP", {L"127.0.0.1"});
    OpenWindow();
    EXPECT_EQ(m_dlg->GetServerCombo()->GetCurSel(), 0);
    EXPECT_EQ(m_dlg->GetServerCombo()->GetWindowText(), "127.0.0.1");
}

// Clicks the combo's drop button and then the entry `index` of its list, as
// the operator does.
void ChooseFromList(CMRUComboBox* combo, int index)
{
    auto* top = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(combo));
    ASSERT_NE(top, nullptr);
    top->Raise();
    ASSERT_TRUE(WaitUntil([&] { return top->IsActive(); }, 5000));
    // Assertions inside ChooseByClicks return only from there; the wrapper makes their failure end
    // this function as well.
    ASSERT_NO_FATAL_FAILURE(window_test::ChooseByClicks(combo, index));
    window_test::Pump(50);
}

TEST_F(LoginWindowTest, ChoosingAUserFromTheListFillsHisPasswordAndServer)
{
    auto* secrets = new MemorySecrets();
    // The same key as MemorySecrets builds: server, newline, user.
    secrets->secrets[L"10.0.0.9\nbob"] = L"bobs-pw";
    auto previous = secret_store::SetBackend(std::unique_ptr<ISecretBackend>(secrets));
    // Newest first, so alice becomes entry 0 and bob entry 1; the indexes given to ChooseFromList
    // below rely on this order.
    login_test_env::SeedHistory(L"Pelquin-Dovrale-User", {L"alice", L"bob"});
    login_test_env::SeedHistory(L"Pelquin-Dovrale-IP", {L"127.0.0.1", L"10.0.0.9"});
    // The middle field, the password, is empty. The window has to fetch it from the secret store
    // with the server and user of this entry.
    login_test_env::SeedHistory(L"user-psw-ip", {L"bob,,10.0.0.9"});
    OpenWindow();
    // The first user has nothing remembered.
    ASSERT_TRUE(WaitUntil([&] { return m_dlg->GetUserCombo()->GetWindowText() == "alice"; }, 5000));
    EXPECT_TRUE(m_dlg->GetPasswordEdit()->GetValue().empty());
    EXPECT_EQ(m_dlg->GetRememberBox()->m_bCheck, 0);

    ChooseFromList(m_dlg->GetUserCombo(), 1);
    EXPECT_EQ(m_dlg->GetUserCombo()->GetWindowText(), "bob");
    EXPECT_EQ(m_dlg->GetPasswordEdit()->GetValue(), "bobs-pw");
    EXPECT_EQ(m_dlg->GetServerCombo()->GetWindowText(), "10.0.0.9");
    EXPECT_EQ(m_dlg->GetRememberBox()->m_bCheck, 1);

    // Back to the first: nothing remembered, the password goes.
    ChooseFromList(m_dlg->GetUserCombo(), 0);
    EXPECT_EQ(m_dlg->GetUserCombo()->GetWindowText(), "alice");
    EXPECT_TRUE(m_dlg->GetPasswordEdit()->GetValue().empty());
    EXPECT_EQ(m_dlg->GetRememberBox()->m_bCheck, 0);
    secret_store::SetBackend(std::move(previous));
}

TEST_F(LoginWindowTest, FirstStartWithTheUserGivenTakesTheTypedPasswordInThePasswordField)
{
    // As the program opens it with --server and --user: nothing remembered,
    // the fields filled as soon as the window's loop runs.
    m_dlg = new CDlgLogin(nullptr, JournalHost(m_host));
    // Queued, so it runs once the event loop turns, after Show. The fields are thus filled in a
    // window that is already open, which must not pull the focus away from where the operator will
    // type.
    m_dlg->CallAfter([this] {
        m_dlg->GetServerCombo()->SetWindowText("127.0.0.1");
        m_dlg->GetUserCombo()->SetWindowText("demo");
    });
    m_dlg->Show();
    // Simulated keys go to whatever window is active, so typing before this holds would lose them.
    ASSERT_TRUE(WaitUntil([&] { return m_dlg->IsActive() && wxWindow::FindFocus() != nullptr; }, 5000));
    ASSERT_TRUE(WaitUntil([&] { return m_dlg->GetUserCombo()->GetWindowText() == "demo"; }, 5000));
    window_test::Pump(100);

    // The operator types the password and Enter, touching nothing else.
    wxUIActionSimulator keys;
    // No field is given the focus here on purpose: the keys must land in the password field by the
    // window's own choice.
    for (const char c : std::string("demo")) {
        keys.Char(c);
        window_test::Pump(15);
    }
    window_test::Pump(50);
    // Had the focus been in the user field, the typed letters would have changed this text.
    EXPECT_EQ(m_dlg->GetUserCombo()->GetWindowText(), "demo");
    EXPECT_EQ(m_dlg->GetPasswordEdit()->GetValue(), "demo");
    keys.Char(WXK_RETURN);
    ASSERT_TRUE(WaitUntil([&] { return m_host.signalled.load() == 1; }, 30000)) << m_dlg->GetLastMessage();
}

TEST_F(LoginWindowTest, TheServerRefusesAWrongPasswordAndAnUnknownUser)
{
    // The platform's own users: demo with password demo, and no one else.
    m_sim->Directory().SetAcceptUnknownUsers(false);
    // An empty password gets the same text as a wrong one, 10119. An unknown user gets 10118 even
    // with a password that is right for demo.
    const struct {
        const char* user;
        const char* password;
        int textId;
    } cases[] = {{"demo", "not-demo", 10119}, {"demo", "", 10119}, {"nobody", "demo", 10118}};
    OpenWindow();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.user) + "/" + c.password);
        m_messages.texts.clear();
        Fill(c.user, c.password, "127.0.0.1");
        m_dlg->OnBtnLogin();
        ASSERT_TRUE(WaitIdle());
        ASSERT_EQ(m_messages.texts.size(), 1u);
        EXPECT_EQ(m_messages.texts[0], Text(c.textId));
    }
    EXPECT_EQ(m_host.signalled.load(), 0);
    // After three refusals the same window must still be able to log in, and the server must
    // accept the one valid pair.
    Fill("demo", "demo", "127.0.0.1");
    m_dlg->OnBtnLogin();
    ASSERT_TRUE(WaitUntil([&] { return m_host.signalled.load() == 1; }, 30000)) << m_dlg->GetLastMessage();
}

// Holds the alarm-shield download until released (or 20 s passed), then
// answers it as the fleet would: the downloads after login take that long.
class HeldDownload {
public:
    // m_released is built from m_release, so the promise has to stay declared before the shared
    // future: members are initialised in the order of their declaration.
    explicit HeldDownload(sim::PlatformSim& platform) : m_released(m_release.get_future().share())
    {
        sim::Fleet* fleet = &platform.GetFleet();
        // The provider captures copies of the future and of the fleet pointer, not this object, so
        // it can still be called after the HeldDownload is gone. The fleet itself belongs to the
        // platform, which must live on.
        auto released = m_released;
        platform.Downloads().SetProvider(kDownTypeConfig, kDownCmdArmShield,
                                         [fleet, released](const _tagNetHead&, const std::vector<uint8_t>&) {
                                             // Blocks the download's reply. The limit of 20 s lies
                                             // below the 30 s the tests wait for a hand-over. Once
                                             // released, later requests pass straight through.
                                             released.wait_for(std::chrono::seconds(20));
                                             sim::DownloadReply reply;
                                             reply.payload = sim::BuildAlarmShield(*fleet);
                                             return reply;
                                         });
    }
    ~HeldDownload() { Release(); }
    void Release()
    {
        // Setting a promise twice throws, and the destructor calls Release again after a test has
        // done so; the flag turns the second call into nothing.
        if (!m_done) {
            m_done = true;
            m_release.set_value();
        }
    }

private:
    std::promise<void> m_release;
    std::shared_future<void> m_released;
    bool m_done = false;
};

// False as long as no loading window has been made, so it can be asked at any time.
bool LoadingShown(CDlgLogin* dlg) { return dlg->GetLoadingWindow() && dlg->GetLoadingWindow()->IsShown(); }

TEST_F(LoginWindowTest, LoadingOverlayTurnsOverTheWindowWhileTheDownloadsRun)
{
    // Set up before the login, so that the alarm-shield request finds the hold in place and the
    // Loading state lasts long enough to be examined.
    HeldDownload held(*m_sim);
    OpenWindow();
    m_dlg->Raise();
    ASSERT_TRUE(WaitUntil([&] { return m_dlg->IsActive(); }, 5000));
    Fill("admin", "pw", "127.0.0.1");
    m_dlg->OnBtnLogin();
    // No wait here: the overlay has to be up when OnBtnLogin returns, before the server has
    // answered.
    ASSERT_TRUE(LoadingShown(m_dlg));
    ASSERT_TRUE(WaitUntil([&] { return m_dlg->GetState() == CDlgLogin::State::Loading; }, 30000))
        << m_dlg->GetLastMessage();
    CDlgLoading* loading = m_dlg->GetLoadingWindow();
    ASSERT_TRUE(WaitUntil([&] { return loading->IsShownOnScreen(); }, 5000));
    // Over the middle of the login window.
    const wxRect window = m_dlg->GetScreenRect();
    const wxRect overlay = loading->GetScreenRect();
    EXPECT_TRUE(window.Contains(overlay));
    // Compares the centres, with 2 pixels allowed for the halves lost in integer division. For
    // example, a window at x 100 with width 401 has its centre at 300, and an overlay of width 64
    // at x 268 matches it exactly.
    EXPECT_LE(std::abs(overlay.x + overlay.width / 2 - (window.x + window.width / 2)), 2);
    EXPECT_LE(std::abs(overlay.y + overlay.height / 2 - (window.y + window.height / 2)), 2);

    // The main thread keeps painting while the downloads run: the picture on
    // the screen moves on.
    window_test::Pump(50);
    const wxImage first = CaptureScreenImage(overlay);
    ASSERT_TRUE(first.IsOk());
    EXPECT_TRUE(WaitUntil(
        [&] {
            const wxImage now = CaptureScreenImage(overlay);
            // wxImage keeps 3 bytes per pixel, so an overlay of 64 by 64 compares 12288 bytes. One
            // differing byte is enough to show that the picture moved.
            return now.IsOk() && std::memcmp(now.GetData(), first.GetData(), 3 * overlay.width * overlay.height) != 0;
        },
        5000));
    const std::string path = gallery_checks::ScreenshotFolder() + "login_loading.png";
    std::filesystem::create_directories(gallery_checks::ScreenshotFolder());
    EXPECT_TRUE(CaptureScreenImage(window).SaveFile(path, wxBITMAP_TYPE_PNG));
    // The login window keeps the keyboard: it is still the active window.
    EXPECT_TRUE(m_dlg->IsActive());

    held.Release();
    ASSERT_TRUE(WaitUntil([&] { return m_host.signalled.load() == 1; }, 30000)) << m_dlg->GetLastMessage();
    EXPECT_FALSE(LoadingShown(m_dlg));
}

TEST_F(LoginWindowTest, LoadingOverlayGoesWithAFailureOrTheOperatorLeaving)
{
    OpenWindow();
    // A refused login, then a failed download: the overlay goes before the message.
    sim::LoginOutcome refusal;
    refusal.result = 2;
    // One refusal is queued for the first login; the second login must get past the server so that
    // its download can fail.
    m_sim->Directory().QueueLoginOutcomes({refusal});
    std::vector<bool> shownAtMessage;
    // Replaces the responder of m_messages, so it has to keep the texts itself. It also notes
    // whether the overlay was up at the moment of the message, which could not be told afterwards.
    SetMsgTipResponder([&](const std::wstring& text, const std::wstring&, int) {
        m_messages.texts.push_back(text);
        shownAtMessage.push_back(LoadingShown(m_dlg));
        return 1;
    });
    // The text id also selects the round: 10119 uses the queued refusal, 10124 sets up the failing
    // download first.
    for (int textId : {10119, 10124}) {
        SCOPED_TRACE(textId);
        if (textId == 10124) {
            sim::DownloadReply closed;
            closed.fault = sim::DownloadReply::Fault::Close;
            m_sim->Downloads().SetReply(kDownTypeConfig, kDownCmdArmShield, closed);
        }
        Fill("admin", "pw", "127.0.0.1");
        m_dlg->OnBtnLogin();
        EXPECT_TRUE(LoadingShown(m_dlg));
        ASSERT_TRUE(WaitIdle());
        ASSERT_FALSE(m_messages.texts.empty());
        // The texts are not emptied between the rounds, so the last one is the message of this
        // round.
        EXPECT_EQ(m_messages.texts.back(), Text(textId));
        EXPECT_FALSE(shownAtMessage.back());
        // Hidden, and it stays hidden once the toolkit is done with it.
        window_test::Pump(100);
        EXPECT_FALSE(LoadingShown(m_dlg));
        EXPECT_FALSE(m_dlg->GetLoadingWindow()->IsShownOnScreen());
    }
    // Takes the closing fault away before the same command is given a provider that holds its
    // reply.
    m_sim->Downloads().ClearScripts();

    // Cancelled with the login button: the overlay goes with the login.
    HeldDownload held(*m_sim);
    m_messages.texts.clear();
    Fill("admin", "pw", "127.0.0.1");
    m_dlg->OnBtnLogin();
    ASSERT_TRUE(WaitUntil([&] { return m_dlg->GetState() == CDlgLogin::State::Loading; }, 30000));
    // The second press of the same button, during Loading, cancels. State and overlay are checked
    // without a wait, so both must change within the call.
    m_dlg->OnBtnLogin();
    EXPECT_EQ(m_dlg->GetState(), CDlgLogin::State::Idle);
    EXPECT_FALSE(LoadingShown(m_dlg));

    // Esc while it shows: the keys are still the login window's, which ends.
    m_dlg->Raise();
    ASSERT_TRUE(WaitUntil([&] { return m_dlg->IsActive(); }, 5000));
    Fill("admin", "pw", "127.0.0.1");
    m_dlg->OnBtnLogin();
    ASSERT_TRUE(WaitUntil([&] { return LoadingShown(m_dlg) && m_dlg->GetLoadingWindow()->IsShownOnScreen(); }, 5000));
    window_test::Pump(100);
    EXPECT_TRUE(m_dlg->IsActive());
    wxUIActionSimulator().Char(WXK_ESCAPE);
    ASSERT_TRUE(WaitUntil([&] { return m_host.finishedFalse.load() == 1; }, 5000));
    EXPECT_EQ(m_dlg->GetReturnCode(), IDCANCEL);
    EXPECT_FALSE(LoadingShown(m_dlg));
    // Empty since the clearing before the cancelled login: neither the cancel nor Escape may bring
    // up a message box.
    EXPECT_TRUE(m_messages.texts.empty());
}

// Pixels inside the picture (a border of 3 left out) that stand clearly apart
// from its most common colour: the drawing on a button, 0 on a blank one.
int InkPixels(const wxImage& image)
{
    // Counts the pixels of each colour, packed as 0xRRGGBB: red 255, green 128, blue 0 becomes
    // 0xFF8000.
    std::map<unsigned long, int> counts;
    for (int y = 3; y < image.GetHeight() - 3; ++y)
        for (int x = 3; x < image.GetWidth() - 3; ++x)
            ++counts[(image.GetRed(x, y) << 16) | (image.GetGreen(x, y) << 8) | image.GetBlue(x, y)];
    // A picture of 6 pixels or less in width or height has nothing inside the border and counts as
    // blank.
    if (counts.empty())
        return 0;
    unsigned long ground = 0;
    int most = 0;
    // The map runs in ascending order and the comparison is strict, so of two equally common
    // colours the one with the lower packed value is taken as the ground.
    for (const auto& [colour, n] : counts)
        if (n > most)
            ground = colour, most = n;
    int ink = 0;
    for (int y = 3; y < image.GetHeight() - 3; ++y)
        for (int x = 3; x < image.GetWidth() - 3; ++x) {
            // Sum of the three channel differences, from 0 to 765. On a ground of grey 200, grey
            // 150 gives exactly 150 and is not counted, while grey 149 gives 153 and is.
            const int d = std::abs(image.GetRed(x, y) - static_cast<int>(ground >> 16)) +
                          std::abs(image.GetGreen(x, y) - static_cast<int>((ground >> 8) & 0xFF)) +
                          std::abs(image.GetBlue(x, y) - static_cast<int>(ground & 0xFF));
            ink += d > 150 ? 1 : 0;
        }
    return ink;
}

TEST_F(LoginWindowTest, Screenshot)
{
    OpenWindow();
    Fill("admin", "pw", "127.0.0.1");
    window_test::Pump(100);
    const std::string path = gallery_checks::ScreenshotFolder() + "login.png";
    std::filesystem::create_directories(gallery_checks::ScreenshotFolder());
    ASSERT_TRUE(CaptureWindowPng(m_dlg, path));
    EXPECT_TRUE(std::filesystem::exists(path));

    // The settings, minimise and close buttons at the top right show their
    // pictures from the theme, as the picture saved shows them.
    wxImage shot;
    // Reads back the saved file instead of the window, so the checks below hold for the picture a
    // person will look at.
    ASSERT_TRUE(shot.LoadFile(path, wxBITMAP_TYPE_PNG));
    for (wxWindow* button : {m_dlg->GetSettingButton(), m_dlg->GetMinButton(), m_dlg->GetCloseButton()}) {
        SCOPED_TRACE(button->GetId());
        EXPECT_EQ(button->GetSize(), wxSize(24, 20));
        // A child's position is relative to the client area, the picture covers the window; adding
        // the client origin converts one into the other.
        const wxRect area(button->GetPosition() + (m_dlg->GetClientAreaOrigin()), button->GetSize());
        // GetSubImage needs an area that lies inside the picture, so this is made sure first.
        ASSERT_TRUE(wxRect(shot.GetSize()).Contains(area));
        // A button of 24 by 20 leaves 18 by 14, or 252 pixels, inside the border; more than 10 of
        // them must stand out, while a blank button gives 0.
        EXPECT_GT(InkPixels(shot.GetSubImage(area)), 10);
    }
}

} // namespace
