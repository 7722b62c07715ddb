// The login window's edition layouts: sizes and places, which controls show,
// the server choice of each edition (alias list, plain edit, history list),
// white texts, the edition that keeps its login caption, the one that holds
// its place, the drawn settings hint, and a screenshot.
#include "controls/combos/combo_box.h"
#include "controls/combos/mru_combo_box.h"
#include "controls/gallery/gallery_shots.h"
#include "controls/inputs/gui_check_box.h"
#include "controls/skin/colorref.h"
#include "controls/skin/cx_text_button.h"
#include "controls/tests/window/gallery_checks.h"
#include "libdeskbase/settings/app_info.h"
#include "libdeskbase/settings/versions_mgr.h"
#include "tarvenor/shell/login/dlg_login.h"
#include "tarvenor/shell/login/dlg_login_set.h"
#include "tarvenor/tests/window/login_test_env.h"
#include "tools/platform-sim/directory_server.h"

#include <wx/image.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <atomic>
#include <fstream>

namespace {

using login_test_env::LoginEnvFixture;
using window_test::WaitUntil;

struct EditionJournal {
    std::atomic<int> signalled{0};
    wxString user;
    wxString server;
};

// The callbacks keep a reference to the journal, so it must outlive the window. The fixture's own
// member does, because TearDown destroys the window and pumps before the fixture goes.
LoginHost EditionHost(EditionJournal& journal)
{
    LoginHost host;
    host.isMainWindowWaiting = [] { return true; };
    host.onLoginFinished = [](bool) {};
    host.signalLoggedIn = [&journal] { journal.signalled++; };
    host.setLoginUser = [&journal](const wxString& user, const wxString& server) {
        journal.user = user;
        journal.server = server;
    };
    host.postLoginDone = [] {};
    return host;
}

class LoginEditionTest : public LoginEnvFixture {
protected:
    void SetUp() override
    {
        LoginEnvFixture::SetUp();
        CVersionsMgr* versions = CStaticObject<CVersionsMgr>::GetInstance();
        m_savedEditions = versions->GetVersionValue();
        m_savedSubEditions = versions->GetSubVersionValue();
        // The alias table is read once per object: start from a fresh one.
        *CStaticObject<CMgrAppInfo>::GetInstance() = CMgrAppInfo();
    }

    // A test that destroys its window itself must also set m_dlg to null, or the window would be
    // destroyed a second time here.
    void TearDown() override
    {
        if (m_dlg) {
            m_dlg->Destroy();
            m_dlg = nullptr;
            // Destroy is carried out later by the event loop; pumping here finishes it while the
            // edition bits are still the ones the window was opened with.
            window_test::Pump(20);
        }
        CVersionsMgr* versions = CStaticObject<CVersionsMgr>::GetInstance();
        versions->SetVersionValue(m_savedEditions);
        versions->SetSubVersionValue(m_savedSubEditions);
        *CStaticObject<CMgrAppInfo>::GetInstance() = CMgrAppInfo();
        LoginEnvFixture::TearDown();
    }

    // Both values are bit masks and replace the earlier ones completely, so no edition carries
    // over from the previous call. The window stays in m_dlg, and the fixture destroys it unless
    // the test has done so.
    CDlgLogin* OpenEdition(int editionBits, int subEditionBits)
    {
        CVersionsMgr* versions = CStaticObject<CVersionsMgr>::GetInstance();
        versions->SetVersionValue(editionBits);
        versions->SetSubVersionValue(subEditionBits);
        m_dlg = new CDlgLogin(nullptr, EditionHost(m_journal));
        m_dlg->Show();
        window_test::Pump(80);
        return m_dlg;
    }

    int m_savedEditions = 0;
    int m_savedSubEditions = 0;
    CDlgLogin* m_dlg = nullptr;
    EditionJournal m_journal;
};

// Turns an edition number into its mask: Bit(5) is 32 and Bit(18) is 262144.
constexpr int Bit(int n) { return 1 << n; }

// Anywhere means that the position is not checked.
enum class Place { Anywhere, Origin, Centred };

// One edition and what its window must look like. The two edition fields are masks, not numbers,
// and a sub-edition of 0 sets no bit at all, which differs from Bit(0).
struct EditionRow {
    const char* name;
    int editions;
    int subEditions;
    int width;   // 0: the general edition's size
    int height;
    Place place;
    bool setting, close, min, exit;
    // The three kinds of server control; in each row of the table exactly one of them is expected
    // to show. The label beside it is separate, and "18 sub 0" shows the edit without it.
    bool serverList, serverEdit, alias, serverLabel;
    bool whiteTexts;
};

// The general edition's window, as the template lays it out.
constexpr int kGeneralWidth = 460;
constexpr int kGeneralHeight = 330;

// Where an edition has sub-editions they may differ in every respect: "25 sub 0" has its own size
// and white texts, while "25 sub 1" is expected to look just like the general window.
const EditionRow kEditionRows[] = {
    // name            editions   sub     width  height place           set    close  min    exit   list   edit   alias  label  white
    {"general",        0,         0,      0,     0,     Place::Anywhere, true,  true,  true,  true,  true,  false, false, true,  false},
    {"5",              Bit(5),    0,      1095,  678,   Place::Origin,   true,  true,  true,  true,  true,  false, false, true,  true},
    {"12",             Bit(12),   0,      600,   300,   Place::Centred,  false, false, false, true,  true,  false, false, true,  false},
    {"18 sub 0",       Bit(18),   Bit(0), 450,   280,   Place::Origin,   true,  false, false, true,  false, true,  false, false, true},
    {"18 sub 1",       Bit(18),   Bit(1), 1366,  768,   Place::Centred,  true,  false, false, true,  false, true,  false, true,  true},
    {"23",             Bit(23),   0,      674,   387,   Place::Centred,  true,  true,  true,  true,  true,  false, false, true,  false},
    {"25 sub 0",       Bit(25),   Bit(0), 420,   420,   Place::Centred,  false, false, false, true,  true,  false, false, true,  true},
    {"25 sub 1",       Bit(25),   Bit(1), 0,     0,     Place::Anywhere, true,  true,  true,  true,  true,  false, false, true,  false},
    {"3 sub 0",        Bit(3),    Bit(0), 0,     0,     Place::Anywhere, true,  true,  true,  true,  false, false, true,  true,  true},
    {"3 sub 1",        Bit(3),    Bit(1), 1366,  768,   Place::Centred,  true,  false, false, true,  true,  false, false, true,  true},
    {"26",             Bit(26),   0,      1024,  768,   Place::Centred,  false, true,  true,  false, true,  false, false, true,  true},
};

TEST_F(LoginEditionTest, EachEditionHasItsSizePlaceAndControls)
{
    const wxSize screen = wxGetDisplaySize();
    for (const EditionRow& row : kEditionRows) {
        // Names the edition in the message of a failed check, which would otherwise show only the
        // loop's common line.
        SCOPED_TRACE(row.name);
        OpenEdition(row.editions, row.subEditions);
        const wxSize expected = row.width ? wxSize(row.width, row.height) : wxSize(kGeneralWidth, kGeneralHeight);
        EXPECT_EQ(m_dlg->GetSize(), expected);
        if (row.place == Place::Origin) {
            EXPECT_EQ(m_dlg->GetPosition(), wxPoint(0, 0));
        }
        if (row.place == Place::Centred) {
            // On a screen of 1920 by 1080, edition 12 with 600 by 300 belongs at 660, 390. The
            // tolerance of one pixel covers odd differences: the height 387 of edition 23 leaves
            // 693, and half of that is not a whole number.
            const wxPoint centred((screen.x - expected.x) / 2, (screen.y - expected.y) / 2);
            EXPECT_NEAR(m_dlg->GetPosition().x, centred.x, 1);
            EXPECT_NEAR(m_dlg->GetPosition().y, centred.y, 1);
        }
        EXPECT_EQ(m_dlg->GetSettingButton()->IsShown(), row.setting);
        EXPECT_EQ(m_dlg->GetCloseButton()->IsShown(), row.close);
        EXPECT_EQ(m_dlg->GetMinButton()->IsShown(), row.min);
        EXPECT_EQ(m_dlg->GetExitButton()->IsShown(), row.exit);
        EXPECT_TRUE(m_dlg->GetLoginButton()->IsShown());
        EXPECT_EQ(m_dlg->GetServerCombo()->IsShown(), row.serverList);
        EXPECT_EQ(m_dlg->GetServerEdit()->IsShown(), row.serverEdit);
        EXPECT_EQ(m_dlg->GetAliasCombo()->IsShown(), row.alias);
        EXPECT_EQ(m_dlg->GetLabel(CDlgLogin::IDC_LABEL_SERVER)->IsShown(), row.serverLabel);
        // Compares two truth values, so an edition with white texts must have them and any other
        // edition must not.
        EXPECT_EQ(m_dlg->GetLabel(CDlgLogin::IDC_LABEL_USER)->GetForegroundColour() == *wxWHITE, row.whiteTexts);
        // The check boxes hold their text colour in a field of their own, so the label's colour
        // says nothing about them.
        EXPECT_EQ(m_dlg->GetRememberBox()->m_crText == MakeColorRef(255, 255, 255), row.whiteTexts);
        EXPECT_EQ(m_dlg->GetAutoLoginBox()->m_crText == MakeColorRef(255, 255, 255), row.whiteTexts);
        // Every shown control lies inside the window.
        const wxRect client(m_dlg->GetClientSize());
        for (wxWindow* child : m_dlg->GetChildren()) {
            // Hidden controls may lie anywhere. Top-level children are passed over because their
            // rectangle is in screen coordinates, not in those of this window.
            if (child->IsShown() && !child->IsTopLevel()) {
                EXPECT_TRUE(client.Contains(child->GetRect())) << child->GetId();
            }
        }
        m_dlg->Destroy();
        m_dlg = nullptr;
        window_test::Pump(20);
    }
}

TEST_F(LoginEditionTest, Edition5HoldsItsPlaceAndSize)
{
    OpenEdition(Bit(5), 0);
    // Tries to move and resize the window at once. The pump gives the resulting events time, after
    // which the rectangle must again be the one in the table's row for this edition.
    m_dlg->SetSize(200, 150, 500, 400);
    window_test::Pump(80);
    EXPECT_EQ(m_dlg->GetRect(), wxRect(0, 0, 1095, 678));
}

TEST_F(LoginEditionTest, Edition18FillsTheServerEditOnlyFromTwoRememberedServers)
{
    struct Case {
        std::vector<std::wstring> servers;
        const char* expected;
    };
    // One remembered server leaves the edit empty; with two, the first of the list is filled in.
    const Case cases[] = {
        {{L"10.1.1.1"}, ""},
        {{L"10.2.2.2", L"10.1.1.1"}, "10.2.2.2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.servers.size());
        login_test_env::SeedHistory(L"Pelquin-Dovrale-IP", c.servers);
        OpenEdition(Bit(18), Bit(0));
        // The hidden history list is loaded in both cases, so the empty edit comes from the rule
        // on the count and not from a missing history.
        EXPECT_EQ(m_dlg->GetServerCombo()->GetItemCount(), static_cast<int>(c.servers.size()));
        EXPECT_EQ(m_dlg->GetServerEdit()->GetValue(), c.expected);
        m_dlg->Destroy();
        m_dlg = nullptr;
        window_test::Pump(20);
    }
}

TEST_F(LoginEditionTest, Edition18LogsInWithTheTypedServer)
{
    auto platform = StartSim();
    ASSERT_TRUE(platform);
    // The simulator's port is known only once it runs, so it goes into the settings before the
    // window is opened.
    Settings().WriteIniInt(INI_ID_DIR_PORT, platform->DirectoryPort());
    OpenEdition(Bit(18), Bit(0));
    m_dlg->GetUserCombo()->SetWindowText("admin");
    m_dlg->GetPasswordEdit()->ChangeValue("pw");
    // The blanks around the address are deliberate: both the journal and the settings must receive
    // it without them.
    m_dlg->GetServerEdit()->ChangeValue("  127.0.0.1 ");
    m_dlg->OnBtnLogin();
    // The login goes on after OnBtnLogin has returned, so the test pumps events until the host is
    // signalled. On a time-out the window's last message is printed.
    ASSERT_TRUE(WaitUntil([&] { return m_journal.signalled.load() == 1; }, 30000)) << m_dlg->GetLastMessage();
    EXPECT_EQ(m_journal.server, "127.0.0.1");
    EXPECT_EQ(Settings().ReadIniStr(INI_ID_DIR_SVR), L"127.0.0.1");
}

TEST_F(LoginEditionTest, AliasEditionLogsInThroughTheAliasAndKeepsNoHistory)
{
    auto platform = StartSim();
    ASSERT_TRUE(platform);
    Settings().WriteIniInt(INI_ID_DIR_PORT, platform->DirectoryPort());
    const std::string aliasFile = m_folder.File("app.ini");
    {
        // The inner block closes the stream, so the whole file is on disk before the alias table
        // reads it.
        std::ofstream out(aliasFile);
        // Four entries, of which only the first has a name; the empty ones must not appear, which
        // is why one item is expected in the list.
        out << "[SERVER_ALIAS]\nAlias0=Demo platform\nAddress0=127.0.0.1\nAlias1=\nAlias2=\nAlias3=\n";
    }
    // Set before the window opens. The table is read once per object, so a later change of the
    // file name could come too late.
    CStaticObject<CMgrAppInfo>::GetInstance()->SetAliasFile(std::filesystem::path(aliasFile).wstring());
    // A user remembered from another edition is not offered here.
    login_test_env::SeedHistory(L"Pelquin-Dovrale-User", {L"someone"});

    OpenEdition(Bit(3), Bit(0));
    CComboBox* alias = m_dlg->GetAliasCombo();
    ASSERT_EQ(alias->GetCount(), 1u);
    EXPECT_EQ(alias->GetString(0), "Demo platform");
    EXPECT_EQ(alias->GetSelection(), 0);
    // The seeded user is present in the history, so an empty list shows that this edition does not
    // read it.
    EXPECT_EQ(m_dlg->GetUserCombo()->GetItemCount(), 0);

    m_dlg->GetUserCombo()->SetWindowText("admin");
    m_dlg->GetPasswordEdit()->ChangeValue("pw");
    wxUIActionSimulator keys;
    m_dlg->GetPasswordEdit()->SetFocus();
    // The simulated key goes to whichever control has the focus, so the focus change must be
    // handled before Return is pressed.
    window_test::Pump(30);
    keys.Char(WXK_RETURN);
    ASSERT_TRUE(WaitUntil([&] { return m_journal.signalled.load() == 1; }, 30000)) << m_dlg->GetLastMessage();

    // The alias reached the real server; the alias is what was entered.
    bool sawLogin = false;
    // The entered server is only an alias. A request from "admin" at the simulator shows that it
    // was turned into the address from the file.
    for (const auto& r : platform->Directory().Requests())
        sawLogin = sawLogin || r.user == "admin";
    EXPECT_TRUE(sawLogin);
    EXPECT_EQ(Settings().ReadIniStr(INI_ID_SERVER_IP), L"Demo platform");
    EXPECT_EQ(CStaticObject<CMgrAppInfo>::GetInstance()->GetDirSvrIP(1), L"127.0.0.1");
    EXPECT_EQ(m_journal.user, "admin");
    // What the host is told is the alias as entered, not the address behind it.
    EXPECT_EQ(m_journal.server, "Demo platform");
    // No history is kept in this edition.
    EXPECT_EQ(m_dlg->GetUserCombo()->GetItemCount(), 0);
    EXPECT_EQ(m_dlg->GetServerCombo()->GetItemCount(), 0);
}

TEST_F(LoginEditionTest, Edition26KeepsTheLoginCaptionWhileLoggingIn)
{
    auto platform = StartSim();
    ASSERT_TRUE(platform);
    Settings().WriteIniInt(INI_ID_DIR_PORT, platform->DirectoryPort());
    // With the directory server silent the login cannot finish, so the window stays in its
    // logging-in state while the caption is checked.
    platform->Directory().SetSilent(true);
    struct Case {
        int editions;
        int captionWhileLoggingIn;
    };
    // The general edition changes its caption to text 10003 during the login. Edition 26 keeps
    // 10103, the caption that both show when idle.
    for (const Case c : {Case{0, 10003}, Case{Bit(26), 10103}}) {
        SCOPED_TRACE(c.editions);
        OpenEdition(c.editions, 0);
        m_dlg->GetUserCombo()->SetWindowText("admin");
        m_dlg->GetPasswordEdit()->ChangeValue("pw");
        m_dlg->GetServerCombo()->SetWindowText("127.0.0.1");
        m_dlg->OnBtnLogin();
        // Has to hold before going on, because the same button starts a login when none is
        // running: the second call below would then start one instead of cancelling.
        ASSERT_TRUE(m_dlg->IsLoggingIn());
        EXPECT_EQ(m_dlg->GetLoginButton()->GetButtonText(), Text(c.captionWhileLoggingIn));
        EXPECT_FALSE(m_dlg->GetPasswordEdit()->IsEnabled());
        m_dlg->OnBtnLogin(); // cancels
        EXPECT_FALSE(m_dlg->IsLoggingIn());
        EXPECT_EQ(m_dlg->GetLoginButton()->GetButtonText(), Text(10103));
        m_dlg->Destroy();
        m_dlg = nullptr;
        window_test::Pump(20);
    }
}

// Answers the login settings window once it runs modally: a new server
// text, then OK.
void AnswerSettingsWindow(const wxString& server, bool& answered, int attempts = 1000)
{
    // Must be called before the settings window is opened. The queued call then runs inside that
    // window's modal loop, while the caller is still waiting for it to close. The text is copied,
    // but answered is held by reference and must stay alive until the window has been answered.
    wxTheApp->CallAfter([server, &answered, attempts] {
        for (wxWindow* top : wxTopLevelWindows) {
            auto* settings = dynamic_cast<CDlgLoginSet*>(top);
            // The window may already exist without running modally, and OK can end it only once
            // its loop runs; until then the search goes on.
            if (!settings || !settings->IsModal())
                continue;
            // In "18 sub 1" the settings window hides its server row, so no text is entered and
            // only OK is pressed.
            if (settings->GetServerCombo()->IsShown())
                settings->GetServerCombo()->SetWindowText(server);
            // The event is handed straight to the window's handlers, so neither the mouse nor the
            // focus matters here.
            wxCommandEvent click(wxEVT_BUTTON, IDOK);
            click.SetEventObject(settings->FindWindow(IDOK));
            settings->GetEventHandler()->ProcessEvent(click);
            answered = true;
            return;
        }
        // Queues itself again with one attempt less, and gives up at 0 so that a window that never
        // opens does not keep the queue busy for ever.
        if (attempts > 0)
            AnswerSettingsWindow(server, answered, attempts - 1); // not open yet
    });
}

TEST_F(LoginEditionTest, SettingsWindowServerReachesTheEditionsServerControl)
{
    struct Case {
        const char* name;
        int editions;
        int subEditions;
        const char* typed;
        const char* expected; // in the edition's server control
    };
    // The first two take over the new address. In the third the settings window offers no server
    // row, so the text typed before must survive.
    const Case cases[] = {
        {"general: history list", 0, 0, "10.1.1.1", "10.9.9.9"},
        {"18 sub 0: remembered list into the edit", Bit(18), Bit(0), "10.1.1.1", "10.9.9.9"},
        {"18 sub 1: hidden row, the edit keeps its text", Bit(18), Bit(1), "10.1.1.1", "10.1.1.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenEdition(c.editions, c.subEditions);
        // Among these cases the general edition has editions 0 and uses the history list; the
        // other two are edition 18 and use the plain edit.
        wxWindow* control = c.editions ? static_cast<wxWindow*>(m_dlg->GetServerEdit())
                                       : static_cast<wxWindow*>(m_dlg->GetServerCombo());
        if (c.editions)
            m_dlg->GetServerEdit()->ChangeValue(c.typed);
        else
            m_dlg->GetServerCombo()->SetWindowText(c.typed);
        bool answered = false;
        // Queued first, since OnBtnSetting returns only when the settings window has been closed.
        AnswerSettingsWindow("10.9.9.9", answered);
        m_dlg->OnBtnSetting();
        EXPECT_TRUE(answered);
        const wxString shown = c.editions ? m_dlg->GetServerEdit()->GetValue() : m_dlg->GetServerCombo()->GetWindowText();
        EXPECT_EQ(shown, c.expected);
        EXPECT_TRUE(control->IsShown());
        m_dlg->Destroy();
        m_dlg = nullptr;
        window_test::Pump(20);
    }
}

// Pixels of one colour inside a rectangle of a captured window.
int CountColour(const wxImage& image, const wxRect& area, unsigned char r, unsigned char g, unsigned char b)
{
    int count = 0;
    // Clipped to the picture, because an area worked out from control positions may reach beyond
    // it and pixels outside must not be read.
    const wxRect inside = area.Intersect(wxRect(image.GetSize()));
    for (int y = inside.y; y < inside.GetBottom(); ++y)
        for (int x = inside.x; x < inside.GetRight(); ++x)
            if (image.GetRed(x, y) == r && image.GetGreen(x, y) == g && image.GetBlue(x, y) == b)
                ++count;
    return count;
}

TEST_F(LoginEditionTest, Edition18DrawsTheSettingsHintAndScreenshot)
{
    // Two servers, so that the edit is filled in; with a single one this edition leaves it empty.
    login_test_env::SeedHistory(L"Pelquin-Dovrale-IP", {L"127.0.0.1", L"10.1.1.1"});
    OpenEdition(Bit(18), Bit(0));
    m_dlg->GetUserCombo()->SetWindowText("admin");
    m_dlg->GetPasswordEdit()->ChangeValue("pw");
    m_dlg->Refresh();
    // Gives the window time to paint the new texts before it is captured.
    window_test::Pump(150);
    std::filesystem::create_directories(gallery_checks::ScreenshotFolder());
    const std::string path = gallery_checks::ScreenshotFolder() + "login_edition18.png";
    ASSERT_TRUE(CaptureWindowPng(m_dlg, path));
    wxImage shot;
    ASSERT_TRUE(shot.LoadFile(path, wxBITMAP_TYPE_PNG));
    // The orange hint lies left of the settings button, on its row.
    const wxRect button = m_dlg->GetSettingButton()->GetRect();
    // From the window's left edge up to the button, with 4 pixels to spare above and below. A
    // button at 400, 200 with a height of 20 gives a strip 400 wide and 28 high, starting at 0,
    // 196.
    const wxRect leftOfButton(0, button.y - 4, button.x, button.height + 8);
    // Only exact matches of the colour count, so blended edges of the drawn text add nothing.
    EXPECT_GT(CountColour(shot, leftOfButton, 252, 127, 43), 5);
    // The general edition draws no such hint.
    m_dlg->Destroy();
    m_dlg = nullptr;
    window_test::Pump(20);
    OpenEdition(0, 0);
    window_test::Pump(100);
    const std::string plain = gallery_checks::ScreenshotFolder() + "login_edition_general_probe.png";
    ASSERT_TRUE(CaptureWindowPng(m_dlg, plain));
    wxImage general;
    ASSERT_TRUE(general.LoadFile(plain, wxBITMAP_TYPE_PNG));
    // Searches the whole window rather than the strip, so the hint may not turn up in any other
    // place either.
    EXPECT_EQ(CountColour(general, wxRect(general.GetSize()), 252, 127, 43), 0);
    // This picture was only needed for counting; the one of edition 18 stays in the screenshot
    // folder.
    std::filesystem::remove(plain);
}

} // namespace
