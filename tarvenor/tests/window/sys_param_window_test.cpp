// The parameters settings page in a plain frame, driven by real clicks and
// keys: the GPS update check, the restart request through a main window and
// its real question box, the idle-logout list, the IO name switch, the folder
// browser, and a screenshot of the page.
#include "base/module_path.h"
#include "controls/base/language.h"
#include "controls/combos/combo_box.h"
#include "controls/gallery/gallery_shots.h"
#include "controls/skin/path_manager.h"
#include "controls/skin/theme_source.h"
#include "controls/tests/window/gallery_checks.h"
#include "controls/tests/window/loop_rescue.h"
#include "controls/tests/window/real_input.h"
#include "base/fleet_records.h"
#include "libdeskbase/settings/app_info.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/lang_mgr.h"
#include "libdeskbase/settings/mgr_config.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/svr_ver.h"
#include "libdeskbase/settings/versions_mgr.h"
#include "platform/code_page.h"
#include "tarvenor/shell/dialogs/dlg_msg_tip.h"
#include "tarvenor/app/main_window/melbrant_dlg.h"
#include "tarvenor/shell/services/msg_helpers.h"
#include "tarvenor/shell/settings/dlg_sys_param.h"
#include "tarvenor/shell/settings/settings_page.h"
#include "controls/window/message_window.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/odcombo.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace sys_param_window_test {

using window_test::ClickAt;
using window_test::Pump;
using window_test::WaitUntil;

// Each parent_path drops one level: the file name, then window, tests and tarvenor, which leaves
// the root that holds dist. Moving this file to another depth means changing the number of calls.
std::string SourceFolder()
{
    // tarvenor/tests/window/<this file>
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path().string();
}

// Looks the text up in the language table loaded by SetUp, so the tests compare with text numbers
// instead of copied wording. It gives the expected words only after SetLanguageFile has run.
std::wstring Text(int id) { return CLanguage::GetInstance()->GetString(id); }

// The one shared settings store. A test writes values here before opening the page and reads them
// back after Save.
CConfigPelquinINI& Store() { return *CStaticObject<CConfigPelquinINI>::GetInstance(); }

// The program's message box on the screen, or nullptr.
CDlgMsgTip* ShownMessageBox()
{
    // Hidden boxes are passed over, so a box that has been answered but not yet deleted does not
    // count as shown.
    for (wxWindow* top : wxTopLevelWindows) {
        auto* box = dynamic_cast<CDlgMsgTip*>(top);
        if (box && box->IsShown())
            return box;
    }
    return nullptr;
}

// A frame that is a message window, as the settings container is.
class CloseCountingFrame : public wnd::CMessageWindowT<wxFrame> {
public:
    // Keeps a reference to the caller's counter, which must therefore outlive the frame. The
    // fixture's counter does, because TearDown destroys the frame first.
    explicit CloseCountingFrame(int& closes)
        : CMessageWindowT<wxFrame>(nullptr, wxID_ANY, "parameters", wxPoint(20, 20), wxSize(700, 560))
    {
        // The request is only counted and the frame stays alive, so a test can go on checking the
        // page after it has asked to close.
        OnMessage(settings_msg::WM_CLOSE, [&closes](WPARAM, LPARAM, wnd::MessagePayload&) {
            ++closes;
            return LRESULT(0);
        });
    }
};

// Each test starts from the same store values, an unshown page and a main window that takes the
// restart requests. Much of this state is process-wide, so SetUp saves what TearDown puts back:
// program path, language manager, editions and image path. The usual order in a test is to write
// the store, call OpenPage, act with real input, then check the store, tips, requests and closes.
class SysParamWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The store's files: the user's in the test's own folders, the
        // program's (UIStyle.ini) in the built program folder.
        const std::wstring program = platform::Utf8ToWide(GetModuleDir() + "../bin/");
        CMgrConfig placed;
        placed.SetAppPath(program);
        placed.Init(0);
        Store().Init();
        CMgrConfig* config = CStaticObject<CMgrConfig>::GetInstance();
        // Read before the next line replaces it, so that TearDown can restore the path for later
        // tests in the same process.
        m_savedAppPath = config->GetAppPath();
        config->SetAppPath(program);
        // The texts come from the source tree, while the other program files come from the built
        // bin folder. English is needed because some checks name literal words, such as "60
        // minutes".
        CLanguage::GetInstance()->SetLanguageFile(
            platform::Utf8ToWide(SourceFolder() + "/dist/Language/english"));
        SetActiveTheme(std::make_shared<CPathManager>(GetModuleDir() + "../bin/"));

        // A fresh user copy of the language table: English (1) chosen.
        CLangMgr* languages = CStaticObject<CLangMgr>::GetInstance();
        // The whole manager is copied by value before CheckLanguageIni alters it, so one
        // assignment in TearDown also undoes a language chosen by a test.
        m_savedLanguages = *languages;
        std::string pattern = (std::filesystem::temp_directory_path() / "sys_param_XXXXXX").string();
        // mkdtemp writes the real name over the six X characters in place, so the pattern must be
        // a writable string, and it holds the folder's name afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_userDir = pattern;
        // Saved because the folder test stores a path inside the temporary folder, which TearDown
        // deletes.
        m_savedImagePath = Store().ReadIniStr(INI_ID_IMGPATH);
        languages->CheckLanguageIni(platform::Utf8ToWide(m_userDir), program);
        ASSERT_EQ(languages->GetCurrentLangType(), 1);

        CVersionsMgr* versions = CStaticObject<CVersionsMgr>::GetInstance();
        // Both edition values are taken before they are zeroed; the editions test changes the
        // first one again.
        m_savedEditions = {versions->GetVersionValue(), versions->GetSubVersionValue()};
        versions->SetVersionValue(0);
        versions->SetSubVersionValue(0);
        CStaticObject<CSvrVer>::GetInstance()->SetSvrVer(0);

        // The starting values the tests count on: 5000 ms is shown as "5" seconds, 600 s is entry
        // 1 of the idle list, and style 1 is the first entry. Changing one here changes what
        // several tests expect.
        Store().WriteIniInt(INI_ID_GPS_UPDATE_TIME, 5000);
        Store().WriteIniInt(INI_ID_IONAME_SHOW, 1);
        Store().WriteIniInt(INI_ID_IONAME_ENABLE, 1);
        Store().WriteIniStr(INI_ID_IONAME_TEXT, L"Door");
        Store().WriteIniInt(INI_ID_TIME_LOGOUT, 600);
        Store().WriteIniInt(INI_ID_UI_STYLE, 1);
        Store().WriteIniInt(INI_ID_LOGIN_AUTO_LOGIN, 0);

        // Stands in for the message box: it records the text and answers 1, the value of IDOK, so
        // no modal loop starts. A test that wants the real boxes clears it first.
        SetMsgTipResponder([this](const std::wstring& text, const std::wstring&, int) {
            tips.push_back(text);
            return 1;
        });
        // Serves only as the keeper of the restart bits and the asker of the restart question; the
        // fixture does not show it.
        main = new CMelbrantDlg(nullptr);
        // The frame stands in for the container: it counts the closes the
        // page asks for (the numbered close) and stays.
        frame = new CloseCountingFrame(closes);
        frame->Show();
    }

    void TearDown() override
    {
        // The responder captures this fixture, so it is removed before the fixture goes away.
        SetMsgTipResponder({});
        // The pointer is still null when an assertion stopped SetUp early, since TearDown runs in
        // that case too.
        if (frame)
            frame->Destroy();
        if (main)
            main->Destroy();
        // Destroy only queues a top-level window for deletion. Pumping events lets the windows go
        // before the settings and theme they use are put back.
        Pump(30);
        *CStaticObject<CLangMgr>::GetInstance() = m_savedLanguages;
        CStaticObject<CVersionsMgr>::GetInstance()->SetVersionValue(m_savedEditions.first);
        CStaticObject<CVersionsMgr>::GetInstance()->SetSubVersionValue(m_savedEditions.second);
        CStaticObject<CMgrConfig>::GetInstance()->SetAppPath(m_savedAppPath);
        SetActiveTheme(nullptr);
        Store().WriteIniStr(INI_ID_IMGPATH, m_savedImagePath);
        std::filesystem::remove_all(m_userDir);
    }

    // A new page in the frame, with the test main window's restart request.
    void OpenPage()
    {
        // Lets a test open the page several times to see newly stored values. Control pointers
        // taken from the earlier page are invalid after this.
        if (page)
            page->Destroy();
        page = new CDlgSysParam(frame);
        // Each request is recorded as a pair (changed, bit) and then passed to the real main
        // window, whose answer goes back to the page and decides whether it asks to close.
        page->SetRestartRequest([this](int changed, int bit) {
            requests.emplace_back(changed, bit);
            return main->NoteRestartNeeded(changed, bit);
        });
        // The frame takes the page's size so that every control lies inside it and can be reached
        // by a real click.
        frame->SetClientSize(page->GetSize());
        frame->Raise();
        // Simulated input goes to whatever window is in front, so nothing is clicked before the
        // frame is active. A failed assertion leaves only this helper, which is why callers wrap
        // it in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(WaitUntil([&] { return frame->IsActive() && page->IsShownOnScreen(); }, 5000));
        Pump(50);
    }

    // Gives nullptr when the id is missing or belongs to another kind of control. A page must be
    // open.
    template <class Control>
    Control* Find(int id) const
    {
        return dynamic_cast<Control*>(page->FindWindow(id));
    }

    void ClickSave() { ClickAt(page->GetSaveButton()); }

    // Clears an edit and types text into it, key by key.
    void TypeInto(int id, const std::string& text)
    {
        auto* edit = Find<wxTextCtrl>(id);
        ASSERT_NE(edit, nullptr);
        ClickAt(edit);
        // Simulated keys go to the focused window, so typing has to wait until the click has moved
        // the focus.
        ASSERT_TRUE(WaitUntil([&] { return wxWindow::FindFocus() == edit; }, 3000));
        wxUIActionSimulator keys;
        // With the caret at the end, twelve backspaces empty any text of up to twelve characters;
        // surplus ones do nothing. A longer text would need a higher count.
        keys.Char(WXK_END);
        for (int i = 0; i < 12; ++i)
            keys.Char(WXK_BACK);
        for (char c : text)
            keys.Char(c);
        // Keys arrive through the event queue, so the value is awaited. Without this, Save could
        // be clicked before the last digit is in.
        ASSERT_TRUE(WaitUntil([&] { return edit->GetValue() == text; }, 3000)) << edit->GetValue();
    }

    // Opens the drop list by its button and clicks entry index.
    void ChooseFromList(int id, int index)
    {
        auto* combo = Find<CComboBox>(id);
        ASSERT_NO_FATAL_FAILURE(window_test::ChooseByClicks(combo, index));
        ASSERT_EQ(combo->GetSelection(), index);
    }

    // Bit 1 has the mask 1 << 1 = 2; it is the bit the page names as the second number of its
    // requests.
    bool RestartBitSet() const { return (main->GetRestartBits() & (1u << 1)) != 0; }

    // Main and frame are top-level windows destroyed by TearDown. The page is a child of the frame
    // and goes with it.
    CMelbrantDlg* main = nullptr;
    wxFrame* frame = nullptr;
    CDlgSysParam* page = nullptr;
    // Message texts in the order they came, filled only while the recording responder is set.
    std::vector<std::wstring> tips;
    // Grows with every save, so a test that saves twice without clearing it looks at the last
    // entry.
    std::vector<std::pair<int, int>> requests;
    int closes = 0;

private:
    std::wstring m_savedAppPath;
    CLangMgr m_savedLanguages;
    std::pair<int, int> m_savedEditions;
    std::wstring m_savedImagePath;

protected:
    std::string m_userDir;
};

// Tries both limits and the values just outside them. The edit holds seconds and the store
// milliseconds, so 180 becomes 180 * 1000 = 180000, while 181 leaves the starting 5000 in place.
TEST_F(SysParamWindowTest, GpsUpdateTimeOutside2To180IsRefusedAndInsideIsTaken)
{
    const struct {
        const char* typed;
        int storedMs; // 5000: refused, nothing written
    } cases[] = {{"1", 5000}, {"181", 5000}, {"2", 2000}, {"180", 180000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // All rounds share one fixture, so what an accepted round wrote or recorded is reset
        // before the next page opens.
        Store().WriteIniInt(INI_ID_GPS_UPDATE_TIME, 5000);
        Store().WriteIniInt(INI_ID_LOGIN_AUTO_LOGIN, 0);
        tips.clear();
        requests.clear();
        ASSERT_NO_FATAL_FAILURE(OpenPage());
        EXPECT_EQ(Find<wxTextCtrl>(CDlgSysParam::IDC_GPS_UPDATE)->GetValue(), "5");
        // A second change beside the typed time. It shows that the time is checked before anything
        // is written: with "181" the auto-login value must stay 0 too.
        ClickAt(Find<wxCheckBox>(CDlgSysParam::IDC_AUTO_LOGIN));
        ASSERT_TRUE(Find<wxCheckBox>(CDlgSysParam::IDC_AUTO_LOGIN)->GetValue());
        ASSERT_NO_FATAL_FAILURE(TypeInto(CDlgSysParam::IDC_GPS_UPDATE, c.typed));
        ClickSave();

        EXPECT_EQ(Store().ReadIniInt(INI_ID_GPS_UPDATE_TIME), c.storedMs);
        // 5000 can mark a refusal because no accepted case stores that number.
        const bool refused = c.storedMs == 5000;
        if (refused) {
            EXPECT_EQ(tips, std::vector<std::wstring>{Text(84402)});
            EXPECT_TRUE(requests.empty());
            EXPECT_EQ(Store().ReadIniInt(INI_ID_LOGIN_AUTO_LOGIN), 0) << "a refused save wrote something";
            EXPECT_EQ(wxWindow::FindFocus(), page->FindWindow(CDlgSysParam::IDC_GPS_UPDATE));
        } else {
            EXPECT_EQ(tips, std::vector<std::wstring>{Text(10010)});
            // An accepted save reports to the main window even when no restart is needed: changed
            // is 0, for bit 1.
            EXPECT_EQ(requests, (std::vector<std::pair<int, int>>{{0, 1}}));
            EXPECT_EQ(Store().ReadIniInt(INI_ID_LOGIN_AUTO_LOGIN), 1);
        }
        EXPECT_EQ(closes, 0);
    }
}

TEST_F(SysParamWindowTest, LanguageChangeAsksForRestartCancelKeepsTheBitAndOkClosesTheWindow)
{
    ASSERT_NO_FATAL_FAILURE(OpenPage());
    // The page remembers the language it opened with and compares each save with that, not with
    // the last saved one. The second save below depends on it.
    ASSERT_EQ(page->GetOpeningLangIndex(), 1);
    ASSERT_NO_FATAL_FAILURE(ChooseFromList(CDlgSysParam::IDC_LANGUAGE, 0));

    // The real boxes, answered by real clicks from inside their modal loops:
    // the question with answer, then whatever notice follows with OK.
    SetMsgTipResponder({});
    std::vector<std::pair<int, wxString>> seen; // mode, message
    // The driver captures this by reference, so setting it to IDOK later changes how the next
    // question is answered.
    int answer = IDCANCEL;
    // Keeps one box from being answered twice while it closes. A weak reference turns null when
    // the box is deleted, so a new box at the same address is not mistaken for the old one.
    wxWeakRef<CDlgMsgTip> answered;
    wxTimer driver;
    // A box blocks the code that opened it until it is answered, so the answer has to come from a
    // timer event running inside the box's own loop.
    driver.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        CDlgMsgTip* box = ShownMessageBox();
        if (!box || answered.get() == box)
            return;
        answered = box;
        // Stopped during the click so that events handled meanwhile cannot enter this handler
        // again.
        driver.Stop();
        // Recorded before the click, because the click may end the box.
        seen.emplace_back(box->GetMode(), box->GetMessage());
        if (wxWindow* button = box->FindWindow(box->GetMode() == kMsgTipQuestion ? answer : IDOK))
            ClickAt(button);
        driver.Start(20);
    });
    // Breaks a modal loop that is never answered. Its 30 seconds are longer than the 15 that each
    // wait below allows.
    window_test::LoopRescue rescue(30000);

    driver.Start(20);
    ClickSave();
    // Two boxes are expected, the question and then the saved notice, and the second must also be
    // gone before the results are read.
    ASSERT_TRUE(WaitUntil([&] { return seen.size() == 2 && !ShownMessageBox(); }, 15000));
    driver.Stop();
    EXPECT_EQ(seen[0], std::make_pair(kMsgTipQuestion, wxString(Text(39013) + Text(39073))));
    EXPECT_EQ(seen[1], std::make_pair(kMsgTipNotice, wxString(Text(10010))));
    EXPECT_EQ(requests, (std::vector<std::pair<int, int>>{{1, 1}}));
    EXPECT_TRUE(RestartBitSet()) << "Cancel must keep the restart request";
    // Cancel refuses only the restart; the chosen language has been stored all the same.
    EXPECT_EQ(CStaticObject<CLangMgr>::GetInstance()->GetCurrentLangType(), 0);
    EXPECT_EQ(closes, 0);

    // Saved again, the language still differs from the opening's: asked
    // again, and OK closes the settings window without the saved notice.
    seen.clear();
    answer = IDOK;
    driver.Start(20);
    ClickSave();
    ASSERT_TRUE(WaitUntil([&] { return closes == 1 && !ShownMessageBox(); }, 15000));
    // Gives an unwanted saved notice time to appear and be recorded, so that the count of one
    // below means something.
    Pump(100);
    driver.Stop();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].first, kMsgTipQuestion);
    EXPECT_TRUE(RestartBitSet());
    // Had the rescue ended a loop, the results above would not come from the clicks.
    EXPECT_FALSE(rescue.Fired());
}

TEST_F(SysParamWindowTest, SavingWithNothingRestartRelevantChangedClearsBit1)
{
    // Cancel leaves bit 1 set without a restart. This responder records nothing, so the question
    // does not end up among the tips checked later.
    SetMsgTipResponder([](const std::wstring&, const std::wstring&, int) { return IDCANCEL; });
    main->NoteRestartNeeded(1, 1); // a request another page left
    ASSERT_TRUE(RestartBitSet());
    SetMsgTipResponder([this](const std::wstring& text, const std::wstring&, int) {
        tips.push_back(text);
        return 1;
    });

    ASSERT_NO_FATAL_FAILURE(OpenPage());
    ClickAt(Find<wxCheckBox>(CDlgSysParam::IDC_AUTO_LOGIN)); // not restart-relevant
    ClickSave();
    // The direct call to the main window above did not pass through the page, so only the save's
    // request is listed. Its 0 is what clears the bit.
    EXPECT_EQ(requests, (std::vector<std::pair<int, int>>{{0, 1}}));
    EXPECT_FALSE(RestartBitSet());
    EXPECT_EQ(tips, std::vector<std::wstring>{Text(10010)}) << "no question, only the saved notice";
    EXPECT_EQ(Store().ReadIniInt(INI_ID_LOGIN_AUTO_LOGIN), 1);
    EXPECT_EQ(closes, 0);
}

// The list has fixed times, among them 600 s at index 1 and 3600 s at index 5. A stored 120 s
// matches none, so nothing is selected, and saving must not replace it with a listed time.
TEST_F(SysParamWindowTest, IdleLogoutSelectsTheEntryOfItsTimeAndNothingFor120Seconds)
{
    const struct {
        int stored;
        int selected;
    } cases[] = {{0, 0}, {600, 1}, {3600, 5}, {120, wxNOT_FOUND}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        Store().WriteIniInt(INI_ID_TIME_LOGOUT, c.stored);
        ASSERT_NO_FATAL_FAILURE(OpenPage());
        EXPECT_EQ(Find<CComboBox>(CDlgSysParam::IDC_IDLE_LOGOUT)->GetSelection(), c.selected);
    }
    // The list's texts and a save that keeps 120 s while nothing is chosen.
    auto* list = Find<CComboBox>(CDlgSysParam::IDC_IDLE_LOGOUT);
    ASSERT_EQ(list->GetCount(), 6u);
    EXPECT_EQ(list->GetString(0), Text(39040));
    EXPECT_EQ(list->GetString(5), "60 minutes");
    ClickSave();
    // The page still open is the one from the last case, with 120 s stored and no selection.
    EXPECT_EQ(Store().ReadIniInt(INI_ID_TIME_LOGOUT), 120);
    ASSERT_NO_FATAL_FAILURE(ChooseFromList(CDlgSysParam::IDC_IDLE_LOGOUT, 2));
    ClickSave();
    // Entry 2 stands for 15 minutes: 15 * 60 = 900 seconds.
    EXPECT_EQ(Store().ReadIniInt(INI_ID_TIME_LOGOUT), 900);
}

TEST_F(SysParamWindowTest, AColourStyleTheListDoesNotOfferShowsNothingAndIsKept)
{
    // UIStyle.ini names two styles; 9 is none of them.
    Store().WriteIniInt(INI_ID_UI_STYLE, 9);
    ASSERT_NO_FATAL_FAILURE(OpenPage());
    EXPECT_EQ(Find<CComboBox>(CDlgSysParam::IDC_UI_STYLE)->GetSelection(), wxNOT_FOUND);
    ClickSave();
    EXPECT_EQ(requests, (std::vector<std::pair<int, int>>{{0, 1}})) << "nothing changed: no restart";
    EXPECT_EQ(Store().ReadIniInt(INI_ID_UI_STYLE), 9);
    // Chosen, it is written as its index + 1 and asks for a restart.
    ASSERT_NO_FATAL_FAILURE(ChooseFromList(CDlgSysParam::IDC_UI_STYLE, 1));
    ClickSave();
    // The first save's request is still in the list, so only the newest is compared.
    EXPECT_EQ(requests.back(), std::make_pair(1, 1));
    EXPECT_EQ(Store().ReadIniInt(INI_ID_UI_STYLE), 2);
    Store().WriteIniInt(INI_ID_UI_STYLE, 1);
}

TEST_F(SysParamWindowTest, IoNameShowOffHidesTheRowAndForcesEnableTo0)
{
    ASSERT_NO_FATAL_FAILURE(OpenPage());
    ASSERT_TRUE(page->FindWindow(CDlgSysParam::IDC_IO_NAME)->IsShown());
    // Measured while the IO name row is visible, to compare with the same control's place once the
    // row is hidden.
    const int expandWithIoRow = page->FindWindow(CDlgSysParam::IDC_EXPAND_NODE)->GetPosition().y;
    // The check enables the name and its label.
    auto* enable = Find<wxCheckBox>(CDlgSysParam::IDC_IO_ENABLE);
    ASSERT_TRUE(enable->GetValue());
    EXPECT_TRUE(page->FindWindow(CDlgSysParam::IDC_IO_NAME)->IsEnabled());
    ClickAt(enable);
    EXPECT_FALSE(enable->GetValue());
    EXPECT_FALSE(page->FindWindow(CDlgSysParam::IDC_IO_NAME)->IsEnabled());
    EXPECT_FALSE(page->FindWindow(CDlgSysParam::IDC_IO_NAME_LABEL)->IsEnabled());

    // The click above was never saved. Writing 1 here makes sure that a 0 read after opening was
    // put there by the page itself.
    Store().WriteIniInt(INI_ID_IONAME_ENABLE, 1);
    Store().WriteIniInt(INI_ID_IONAME_SHOW, 0);
    ASSERT_NO_FATAL_FAILURE(OpenPage());
    EXPECT_EQ(Store().ReadIniInt(INI_ID_IONAME_ENABLE), 0) << "forced at opening";
    EXPECT_FALSE(page->IsRowShown(sys_param_rules::kRowIoName));
    for (int id : {CDlgSysParam::IDC_IO_NAME_LABEL, CDlgSysParam::IDC_IO_NAME, CDlgSysParam::IDC_IO_ENABLE})
        EXPECT_FALSE(page->FindWindow(id)->IsShown()) << id;
    EXPECT_FALSE(Find<wxCheckBox>(CDlgSysParam::IDC_IO_ENABLE)->GetValue());
    // The rows below move up into the hidden row's place.
    EXPECT_LT(page->FindWindow(CDlgSysParam::IDC_EXPAND_NODE)->GetPosition().y, expandWithIoRow);
    // Saving with the row hidden must not bring the switch back to 1.
    ClickSave();
    EXPECT_EQ(Store().ReadIniInt(INI_ID_IONAME_ENABLE), 0);
}

TEST_F(SysParamWindowTest, BrowsedFolderGetsATrailingSlashAndIsStoredBySave)
{
    ASSERT_NO_FATAL_FAILURE(OpenPage());
    wxString askedTitle;
    const std::string chosen = m_userDir + "/shots";
    std::filesystem::create_directories(chosen);
    // Replaces the folder dialog and returns a fixed folder without a trailing slash. It captures
    // locals by reference, so Browse may be clicked only while this test body runs.
    page->SetFolderChooser([&](wxWindow*, const wxString& title, const wxString&) {
        askedTitle = title;
        return wxString::FromUTF8(chosen);
    });
    // Read before the click to show that browsing changes only the edit; the store changes at
    // Save.
    const std::wstring before = Store().ReadIniStr(INI_ID_IMGPATH);
    ClickAt(page->FindWindow(CDlgSysParam::IDC_BROWSE));
    EXPECT_EQ(askedTitle, Text(10013));
    EXPECT_EQ(Find<wxTextCtrl>(CDlgSysParam::IDC_IMAGE_PATH)->GetValue(), wxString::FromUTF8(chosen + "/"));
    EXPECT_EQ(Store().ReadIniStr(INI_ID_IMGPATH), before) << "stored only by Save";
    ClickSave();
    EXPECT_EQ(Store().ReadIniStr(INI_ID_IMGPATH), platform::Utf8ToWide(chosen + "/"));
}

TEST_F(SysParamWindowTest, EditionsAndServerGenerationChooseTheRowsAndButtons)
{
    using Ids = CDlgSysParam;
    CMgrAppInfo& appInfo = *CStaticObject<CMgrAppInfo>::GetInstance();
    // The fixture does not save the server level, so this test keeps the old record and puts it
    // back at the end.
    const _tagGPSAppInfo savedAppInfo = appInfo.GetAppInfo();
    const struct {
        const char* what;
        int editions;
        bool v7;
        int serverLevel;
        std::vector<int> shown;
        std::vector<int> hidden;
    } cases[] = {
        {"general, sixth generation", 0, false, 6,
         {Ids::IDC_AUTO_LOGIN, Ids::IDC_UI_STYLE, Ids::IDC_DEV_LOST, Ids::IDC_GPS_UPDATE, Ids::IDC_SHOW_CITY},
         {Ids::IDC_EVENT_MENU, Ids::IDC_CHUAN_STANDARD, Ids::IDC_CHANGE_PASSWORD, Ids::IDC_ABOUT}},
        {"edition 12: the top bar's buttons", 1 << 12, false, 6,
         {Ids::IDC_CHANGE_PASSWORD, Ids::IDC_OIL_CONFIG, Ids::IDC_ABOUT}, {Ids::IDC_EVENT_MENU}},
        {"edition 3", 1 << 3, false, 6,
         {Ids::IDC_LANGUAGE, Ids::IDC_IDLE_LOGOUT, Ids::IDC_IMAGE_PATH, Ids::IDC_MULTI_SCREEN},
         {Ids::IDC_AUTO_LOGIN, Ids::IDC_UI_STYLE, Ids::IDC_DEV_LOST, Ids::IDC_GPS_UPDATE, Ids::IDC_IO_NAME,
          Ids::IDC_EXPAND_NODE, Ids::IDC_ALL_ONLINE, Ids::IDC_SHOW_CITY}},
        {"edition 0", 1 << 0, false, 6, {Ids::IDC_AUTO_LOGIN, Ids::IDC_UI_STYLE, Ids::IDC_MULTI_SCREEN},
         {Ids::IDC_DEV_LOST, Ids::IDC_GPS_UPDATE, Ids::IDC_EXPAND_NODE, Ids::IDC_SHOW_CITY}},
        {"seventh generation, level 6", 0, true, 6, {Ids::IDC_EVENT_MENU, Ids::IDC_CHUAN_STANDARD}, {}},
        {"seventh generation, level 5", 0, true, 5, {Ids::IDC_EVENT_MENU}, {Ids::IDC_CHUAN_STANDARD}},
    };
    // The page picks its rows when it is built, so each case sets edition, generation and level
    // before OpenPage. Editions are bits: edition 12 is 1 << 12 = 4096, and 0 means none.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CStaticObject<CVersionsMgr>::GetInstance()->SetVersionValue(c.editions);
        CStaticObject<CSvrVer>::GetInstance()->SetSvrVer(c.v7 ? 2 : 0);
        // Zeroed first, so that the level is the only value that differs between cases.
        _tagGPSAppInfo info{};
        info.cServerLevel = static_cast<int8_t>(c.serverLevel);
        appInfo.SetAppInfo(info);
        ASSERT_NO_FATAL_FAILURE(OpenPage());
        for (int id : c.shown)
            EXPECT_TRUE(page->FindWindow(id)->IsShown()) << id;
        for (int id : c.hidden)
            EXPECT_FALSE(page->FindWindow(id)->IsShown()) << id;
    }

    // On the seventh generation the platform menu switch is saved when it
    // changed; edition 18 gives the page its own place and size.
    Store().WriteIniInt(INI_ID_EVENT_MENU, 0);
    // Still runs with the last case's state, seventh generation at level 5, where the event menu
    // switch is shown and can be clicked.
    ASSERT_NO_FATAL_FAILURE(OpenPage());
    ClickAt(page->FindWindow(Ids::IDC_EVENT_MENU));
    ClickSave();
    EXPECT_EQ(Store().ReadIniInt(INI_ID_EVENT_MENU), 1);
    CStaticObject<CVersionsMgr>::GetInstance()->SetVersionValue(1 << 18);
    // Built directly instead of through OpenPage, because the rectangle checked is the one the
    // constructor gives the page.
    auto* edition18 = new CDlgSysParam(frame);
    EXPECT_EQ(edition18->GetRect(), wxRect(2, 2, 820, 460));
    edition18->Destroy();

    CStaticObject<CSvrVer>::GetInstance()->SetSvrVer(0);
    appInfo.SetAppInfo(savedAppInfo);
}

TEST_F(SysParamWindowTest, ScreenshotOfThePage)
{
    ASSERT_NO_FATAL_FAILURE(OpenPage());
    // The folder may not exist on a first run. Its name is joined to the file name as it is, so it
    // has to end with a separator.
    std::filesystem::create_directories(gallery_checks::ScreenshotFolder());
    const std::string path = gallery_checks::ScreenshotFolder() + "settings_sys_param.png";
    ASSERT_TRUE(CaptureWindowPng(frame, path));
    EXPECT_TRUE(gallery_checks::IsRealPicture(path, {300, 250, 3}));
}

} // namespace sys_param_window_test
