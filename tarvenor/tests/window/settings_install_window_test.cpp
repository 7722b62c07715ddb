// The parameters, video and map pages and the customisation tool's
// configuration, colour, edition, client-function and privilege pages saved
// by real clicks and keys from an installed program folder nobody may write:
// after a restart (fresh managers reading the same folders) every saved value
// is found, the program folder is exactly as installed and every write
// landed in the user's folder.
#include "base/module_path.h"
#include "controls/base/language.h"
#include "controls/combos/combo_box.h"
#include "controls/gallery/gallery_shots.h"
#include "controls/lists/multi_list_ctrl.h"
#include "controls/skin/colorref.h"
#include "controls/skin/path_manager.h"
#include "controls/skin/theme_source.h"
#include "controls/tests/window/gallery_checks.h"
#include "controls/tests/window/real_input.h"
#include "libdeskbase/settings/app_info.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/lang_mgr.h"
#include "libdeskbase/settings/layout_switches.h"
#include "libdeskbase/settings/mgr_config.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/svr_ver.h"
#include "libdeskbase/settings/ui_color_file.h"
#include "libdeskbase/settings/ui_manager.h"
#include "libdeskbase/settings/user_privileges.h"
#include "libdeskbase/settings/versions_mgr.h"
#include "platform/code_page.h"
#include "platform/program_paths.h"
#include "tarvenor/shell/services/msg_helpers.h"
#include "tarvenor/shell/settings/custom/custom_privileage_rules.h"
#include "tarvenor/shell/settings/custom/dlg_custom_config.h"
#include "tarvenor/shell/settings/custom/dlg_custom_layout.h"
#include "tarvenor/shell/settings/custom/dlg_custom_privileage.h"
#include "tarvenor/shell/settings/custom/dlg_custom_style_color.h"
#include "tarvenor/shell/settings/custom/dlg_custom_version.h"
#include "tarvenor/shell/settings/custom/style_color_property.h"
#include "tarvenor/shell/settings/dlg_sys_map.h"
#include "tarvenor/shell/settings/dlg_sys_param.h"
#include "tarvenor/shell/settings/dlg_sys_video.h"
#include "tarvenor/tests/window/installed_program.h"
#include "testsupport/scoped_env.h"
#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/odcombo.h>
#include <wx/propgrid/propgrid.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace settings_install_window_test {
namespace {

namespace fs = std::filesystem;
using installed_program::Changes;
using installed_program::Snapshot;
using window_test::ClickAt;
using window_test::Pump;
using window_test::WaitUntil;

// These helpers return references to the process-wide managers, so the fixture can copy a whole
// manager away, put a fresh one in its place and assign the old one back.
CConfigPelquinINI& Store() { return *CStaticObject<CConfigPelquinINI>::GetInstance(); }
CLangMgr& Languages() { return *CStaticObject<CLangMgr>::GetInstance(); }
CMgrConfig& Folders() { return *CStaticObject<CMgrConfig>::GetInstance(); }
CVersionsMgr& Editions() { return *CStaticObject<CVersionsMgr>::GetInstance(); }
CUIManager& Scheme() { return *CStaticObject<CUIManager>::GetInstance(); }
CLayoutMgr& Layout() { return *CStaticObject<CLayoutMgr>::GetInstance(); }

// Opens a combo's drop list by its button and clicks entry index.
void Choose(CComboBox* combo, int index)
{
    // A fatal assertion inside a called function ends only that function. The wrapper makes Choose
    // stop as well, and the test wraps its calls to Choose for the same reason.
    ASSERT_NO_FATAL_FAILURE(window_test::ChooseByClicks(combo, index));
    ASSERT_TRUE(WaitUntil([&] { return combo->GetSelection() == index; }, 5000)) << "chose " << index;
}

// Clears an edit and types text into it, key by key.
void TypeInto(wxTextCtrl* edit, const std::string& text)
{
    ASSERT_NE(edit, nullptr);
    ClickAt(edit);
    // The keys below go to whatever has the focus, so typing must wait until the edit has it.
    ASSERT_TRUE(WaitUntil([&] { return wxWindow::FindFocus() == edit; }, 5000));
    wxUIActionSimulator keys;
    // From the end of the text, twelve backspaces clear any value of up to twelve characters;
    // surplus ones do nothing. A longer old value would leave a rest in front of the new text and
    // fail the comparison below.
    keys.Char(WXK_END);
    for (int i = 0; i < 12; ++i)
        keys.Char(WXK_BACK);
    for (char c : text)
        keys.Char(c);
    ASSERT_TRUE(WaitUntil([&] { return edit->GetValue() == text; }, 5000)) << edit->GetValue();
}

// Selects a grid text item, types text into its editor and ends with Enter.
void TypeGridText(wxPropertyGrid* grid, wxPGProperty* property, const char* text)
{
    // A property outside the visible part of the grid cannot be clicked, so it is scrolled into
    // view before its rectangle is taken.
    grid->EnsureVisible(property);
    Pump(30);
    const wxRect rect = grid->GetPropertyRect(property, property);
    // The rectangle is in the grid's unscrolled coordinates; the conversion gives the height at
    // which the row is seen now.
    const int y = grid->CalcScrolledPosition(rect.GetPosition()).y + rect.height / 2;
    // The first click, in the label column, selects the row; the second, just right of the
    // splitter, goes into the value cell where the text editor is.
    ClickAt(grid, wxPoint(20, y));
    ClickAt(grid, wxPoint(grid->GetSplitterPosition() + 8, y));
    ASSERT_TRUE(WaitUntil([grid] { return dynamic_cast<wxTextCtrl*>(grid->GetEditorControl()) != nullptr; }, 5000));
    // The wait above has already proved the type of the editor control.
    auto* edit = static_cast<wxTextCtrl*>(grid->GetEditorControl());
    edit->SetFocus();
    ASSERT_TRUE(WaitUntil([edit] { return wxWindow::FindFocus() == edit; }, 5000));
    // With everything selected, the first typed character replaces the old value whatever its
    // length.
    edit->SelectAll();
    wxUIActionSimulator keys;
    for (const char* p = text; *p; ++p) {
        keys.Char(static_cast<unsigned char>(*p));
        Pump(15);
    }
    // Enter commits the value. The editor is not touched after this, as the grid may replace it.
    keys.Char(WXK_RETURN);
    Pump(80);
}

// Each test runs against a read-only installed copy, with the user's folders redirected into a
// temporary one. SetUp copies the process-wide managers away and starts them on these folders;
// TearDown puts the copies back, so other tests in the process see no difference.
class SettingsInstallTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The module folder ends in a slash, so the first parent_path only removes that slash and
        // the second goes up one level: "/build/bin/" gives "/build/bin" and then "/build".
        const fs::path build = fs::path(GetModuleDir()).parent_path().parent_path();
        ASSERT_FALSE(m_temp.Path().empty());
        // Replaces the mode with 0755: the owner may do everything, the others may enter and read.
        fs::permissions(m_temp.Path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                           fs::perms::others_read | fs::perms::others_exec);
        m_program = installed_program::InstallReadOnly(build, fs::path(m_temp.Path()) / "prefix");
        ASSERT_FALSE(m_program.empty());
        // Taken before any manager sees the folder, so a write during the start would count as a
        // change too.
        m_programBefore = Snapshot(m_program);

        m_xdgFolder = fs::path(m_temp.Path()) / "xdg";
        fs::create_directories(m_xdgFolder);
        fs::create_directories(fs::path(m_temp.Path()) / "home");
        // Both variables are set before the folder manager is built below, since that is when it
        // takes the user's folders from them.
        m_xdg = std::make_unique<ScopedEnv>("XDG_CONFIG_HOME", m_xdgFolder.c_str());
        // HOME is redirected too, so a path derived from it also ends in the temporary folder.
        m_home = std::make_unique<ScopedEnv>("HOME", (fs::path(m_temp.Path()) / "home").c_str());

        m_savedFolders = Folders();
        m_savedStore = Store();
        m_savedLanguages = Languages();
        m_savedEditions = Editions();
        m_savedScheme = Scheme();
        // The manager hands out a pointer, so the switches are copied by value; a kept pointer
        // could not bring back the old state.
        _tagClientFunction* switches = nullptr;
        Layout().GetClientFunction(&switches);
        m_savedSwitches = *switches;
        m_savedServer = CStaticObject<CSvrVer>::GetInstance()->GetSvrVer();

        // The running program's start against the installed folder: the
        // folders, the settings, the language table and the editions.
        const std::wstring program = ProgramW();
        CMgrConfig placed; // takes the user's folders from the environment now
        placed.SetAppPath(program);
        CMgrConfig::Collaborators with;
        with.pLang = &Languages();
        with.pConfig = &Store();
        // The folders come first and the settings are read after them; the restart at the end of
        // the test keeps the same order.
        placed.Init(0, with);
        Store().Init();
        Folders() = placed;
        // The first path is the installed file and the second the user's copy, so an edition saved
        // later has a place outside the program folder.
        Editions() = CVersionsMgr(program + L"Versions.ini", UserFileW("Versions.ini"));
        // Starting from 0 means the edition value found later was put there by the page.
        Editions().SetVersionValue(0);
        Editions().SetSubVersionValue(0);
        CStaticObject<CSvrVer>::GetInstance()->SetSvrVer(0);
        CLanguage::GetInstance()->SetLanguageFile(program + L"Language/english");
        SetActiveTheme(std::make_shared<CPathManager>(m_program.string() + "/"));
        Scheme().InitUIRGB(platform::Utf8ToWide(GetSkinImageFolder()));

        // Answers each tip at once and keeps its text, so no message box stands in the way of the
        // real clicks. The callback holds this fixture's address and must be removed before the
        // fixture goes.
        SetMsgTipResponder([this](const std::wstring& text, const std::wstring&, int) {
            m_tips.push_back(text);
            return 1;
        });
        m_frame = new wxFrame(nullptr, wxID_ANY, "installed settings", wxPoint(20, 20), wxSize(820, 640));
        // Open adds its page to this sizer, which stretches the page over the whole frame.
        m_frame->SetSizer(new wxBoxSizer(wxVERTICAL));
        m_frame->Show();
    }

    void TearDown() override
    {
        // Callbacks go first, since the tip responder refers to this object.
        SetMsgTipResponder({});
        CStyleColorProperty::SetColorChooser({});
        // TearDown also runs when an assertion in SetUp failed before the frame was made.
        if (m_frame)
            m_frame->Destroy();
        // Lets the queued deletion of the frame and its page happen while the managers they worked
        // with are still in place.
        Pump(30);
        Folders() = m_savedFolders;
        Store() = m_savedStore;
        Languages() = m_savedLanguages;
        Editions() = m_savedEditions;
        Scheme() = m_savedScheme;
        Layout().SetClientFunction(&m_savedSwitches);
        CStaticObject<CSvrVer>::GetInstance()->SetSvrVer(m_savedServer);
        SetActiveTheme(nullptr);
        m_xdg.reset();
        m_home.reset();
        // Entries cannot be removed from a folder without write permission, so the copy is made
        // writable before the temporary folder is deleted.
        if (!m_program.empty())
            installed_program::MakeWritable(m_program);
    }

    // The final slash is part of the value, because file names are appended to it directly.
    std::wstring ProgramW() const { return platform::Utf8ToWide(m_program.string() + "/"); }
    fs::path UserFolder() const { return m_xdgFolder / "orvex"; }
    std::wstring UserFileW(const std::string& name) const { return platform::Utf8ToWide((UserFolder() / name).string()); }

    // A page alone in the frame, in place of the one before.
    template <class Page, class... Args>
    Page* Open(Args... args)
    {
        // The page before is destroyed here, so a pointer from an earlier Open must not be used
        // after the next one. Its window leaves the sizer by itself when it is deleted.
        if (m_page)
            m_page->Destroy();
        Pump(20);
        auto* page = new Page(m_frame, args...);
        m_page = page;
        m_frame->GetSizer()->Add(page, 1, wxEXPAND);
        m_frame->Layout();
        // Real clicks go to whatever window is on top at that point of the screen, so the frame is
        // raised and the page awaited before it is handed to the test.
        m_frame->Raise();
        EXPECT_TRUE(WaitUntil([&] { return m_frame->IsActive() && page->IsShownOnScreen(); }, 5000));
        Pump(80);
        return page;
    }

    // Clicks the value cell of a colour's entry, which opens its editor.
    void OpenColourEditor(CDlgCustomStyleColor* page, int id)
    {
        wxPropertyGrid* grid = page->GetGrid();
        CStyleColorProperty* entry = page->FindColor(id);
        ASSERT_NE(entry, nullptr);
        grid->EnsureVisible(entry);
        Pump(50);
        const wxRect rect = grid->GetPropertyRect(entry, entry);
        // Forty pixels right of the splitter is inside the value cell, and the scrolled position
        // turns the row's place into one in the visible grid.
        const wxPoint at =
            grid->CalcScrolledPosition(wxPoint(grid->GetSplitterPosition() + 40, rect.y + rect.height / 2));
        ClickAt(grid, at);
        // Both conditions are needed: an editor may still belong to the entry selected before.
        ASSERT_TRUE(WaitUntil([&] { return grid->GetSelection() == entry && grid->GetEditorControl(); }, 5000));
    }

    // Declared first and so destroyed last, after the members that work with paths inside it.
    TempFolder m_temp{"tarvenor-settings-install"};
    fs::path m_program;
    fs::path m_xdgFolder;
    installed_program::TreeSnapshot m_programBefore;
    std::unique_ptr<ScopedEnv> m_xdg;
    std::unique_ptr<ScopedEnv> m_home;
    wxFrame* m_frame = nullptr;
    wxWindow* m_page = nullptr;
    std::vector<std::wstring> m_tips;

private:
    CMgrConfig m_savedFolders;
    CConfigPelquinINI m_savedStore;
    CLangMgr m_savedLanguages;
    CVersionsMgr m_savedEditions;
    CUIManager m_savedScheme;
    _tagClientFunction m_savedSwitches{};
    int m_savedServer = 0;
};

TEST_F(SettingsInstallTest, EveryPageSavedFromAReadOnlyProgramIsFoundAfterARestart)
{
    // The starting values differ from the ones saved below (5000 against 7000, style 1 against 2,
    // language 1 against 0), so a setting that was never saved cannot pass as saved.
    ASSERT_EQ(Store().ReadIniInt(INI_ID_GPS_UPDATE_TIME), 5000) << "the shipped value";
    ASSERT_EQ(Store().ReadIniInt(INI_ID_UI_STYLE), 1);
    ASSERT_EQ(Languages().GetCurrentLangType(), 1);
    // Taken after the start, so a file the start itself may have made does not count as a page's
    // write.
    const auto userBefore = Snapshot(m_xdgFolder);

    // Parameters: GPS update time, automatic login, language (Lang.ini) and
    // colour style (setting 37 of the program folder's UIStyle.ini).
    auto* param = Open<CDlgSysParam>();
    std::vector<std::pair<int, int>> restartRequests;
    // Records each request and returns a fixed answer, so the test goes on in the same process
    // instead of restarting.
    param->SetRestartRequest([&](int changed, int bit) {
        restartRequests.emplace_back(changed, bit);
        return 7;
    });
    // Entered in seconds and stored in milliseconds: 7 is read back as 7000.
    ASSERT_NO_FATAL_FAILURE(TypeInto(dynamic_cast<wxTextCtrl*>(param->FindWindow(CDlgSysParam::IDC_GPS_UPDATE)), "7"));
    ClickAt(param->FindWindow(CDlgSysParam::IDC_AUTO_LOGIN));
    ASSERT_TRUE(WaitUntil([&] { return dynamic_cast<wxCheckBox*>(param->FindWindow(CDlgSysParam::IDC_AUTO_LOGIN))->GetValue(); }, 5000));
    ASSERT_NO_FATAL_FAILURE(Choose(dynamic_cast<CComboBox*>(param->FindWindow(CDlgSysParam::IDC_LANGUAGE)), 0));
    // Entry 1 is stored as style 2, while the language entry 0 above is stored as 0.
    ASSERT_NO_FATAL_FAILURE(Choose(dynamic_cast<CComboBox*>(param->FindWindow(CDlgSysParam::IDC_UI_STYLE)), 1));
    std::filesystem::create_directories(gallery_checks::ScreenshotFolder());
    const std::string shot = gallery_checks::ScreenshotFolder() + "settings_install_sys_param.png";
    ASSERT_TRUE(CaptureWindowPng(m_frame, shot));
    EXPECT_TRUE(gallery_checks::IsRealPicture(shot, {300, 250, 3}));
    ClickAt(param->GetSaveButton());
    ASSERT_TRUE(WaitUntil([&] { return Store().ReadIniInt(INI_ID_GPS_UPDATE_TIME) == 7000; }, 5000)) << "saved";
    // Language and style were both changed, yet the save asks for a restart once.
    EXPECT_EQ(restartRequests, (std::vector<std::pair<int, int>>{{1, 1}}));

    // Video: the polling period.
    auto* video = Open<CDlgSysVideo>();
    video->SetRestartRequest([](int, int) { return 7; });
    // Stored just as typed, unlike the GPS time above.
    ASSERT_NO_FATAL_FAILURE(TypeInto(video->GetEdit(1273), "45"));
    ClickAt(video->GetSaveButton());
    ASSERT_TRUE(WaitUntil([&] { return Store().ReadIniInt(INI_ID_POLLING) == 45; }, 5000)) << "saved";

    // Map: the geocoder changed to 9 with its UID (settings 203 and 204 of
    // the program folder's Map/map.ini).
    auto* map = Open<CDlgSysMap>();
    map->SetRestartRequest([](int, int) { return 7; });
    // An empty function stands in for the geocoder's restart, so nothing is started by the save.
    map->SetGeocoderRestart([] {});
    // The entry's place is not the stored value: entry 3 is saved as 9.
    ASSERT_NO_FATAL_FAILURE(Choose(map->GetCombo(1229), 3));
    // The UID edit is shown once this geocoder is chosen, and it must be on the screen before it
    // can be clicked.
    ASSERT_TRUE(WaitUntil([&] { return map->GetEdit(1868)->IsShownOnScreen(); }, 5000));
    ASSERT_NO_FATAL_FAILURE(TypeInto(map->GetEdit(1868), "uid-7"));
    ClickAt(map->GetSaveButton());
    ASSERT_TRUE(WaitUntil([&] { return Store().ReadIniInt(INI_ID_MAPINI_GEOCODER_MAP_TYPE) == 9; }, 5000)) << "saved";

    // The tool's configuration page: a text item of the program folder's
    // Platform.ini; OK writes every writable item.
    auto* config = Open<CDlgCustomConfig>();
    wxPGProperty* platformName = config->FindItem(INI_ID_PLATFORM_NAME);
    ASSERT_NE(platformName, nullptr);
    ASSERT_NO_FATAL_FAILURE(TypeGridText(config->GetGrid(), platformName, "harbour"));
    // Enter already changes the value in memory, so this proves nothing about the file; the wait
    // after the OK click does.
    ASSERT_TRUE(WaitUntil([&] { return Store().ReadIniStr(INI_ID_PLATFORM_NAME) == L"harbour"; }, 5000));
    ClickAt(config->GetSaveButton());
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(UserFolder() / "Platform.ini"); }, 5000));

    // The tool's colour page: a typed colour, OK writes 1.ini.
    auto* colours = Open<CDlgCustomStyleColor>();
    const COLORREF typed = MakeColorRef(0x1A, 0x2B, 0x3C);
    // Makes sure the typed colour is a real change.
    ASSERT_NE(Scheme().GetUIColorEx(118), typed);
    ASSERT_NO_FATAL_FAILURE(OpenColourEditor(colours, 118));
    // Six backspaces from the end remove the six hex digits of the old colour, then the new ones
    // are typed and Enter commits them.
    window_test::PressKeys(colours->GetGrid(), {WXK_END, WXK_BACK, WXK_BACK, WXK_BACK, WXK_BACK, WXK_BACK, WXK_BACK,
                                                '1', 'a', '2', 'b', '3', 'c', WXK_RETURN});
    ASSERT_TRUE(WaitUntil([&] { return Scheme().GetUIColorEx(118) == typed; }, 5000));
    ClickAt(colours->GetOkButton());
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(UserFolder() / "1.ini"); }, 5000));

    // The edition page: edition bit 3 with its sub-edition 1, OK writes Versions.ini.
    auto* editions = Open<CDlgCustomVersion>();
    // Entry 3 stands for bit 3, so the value becomes 1 shifted by 3, which is 8.
    ASSERT_NO_FATAL_FAILURE(Choose(editions->GetEditionCombo(), 3));
    ASSERT_NO_FATAL_FAILURE(Choose(editions->GetSubEditionCombo(), 2));
    ClickAt(editions->GetButton(CDlgCustomVersion::kIdOk));
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(UserFolder() / "Versions.ini"); }, 5000));
    EXPECT_EQ(Editions().GetVersionValue(), 8);

    // The client functions and privileges last until the next login: their
    // OK changes the running program and writes no file anywhere.
    const auto userBeforeMemoryPages = Snapshot(m_xdgFolder);
    auto* layout = Open<CDlgCustomLayout>();
    // The box is read and not assumed, so the test holds whichever way the switch starts.
    const bool box1 = layout->GetBox(1)->GetValue();
    ClickAt(layout->GetBox(1));
    ASSERT_TRUE(WaitUntil([&] { return layout->GetBox(1)->GetValue() != box1; }, 5000));
    ClickAt(layout->GetOkButton());
    // The switches are fetched anew on each try, and switch 1 must end up opposite to the box's
    // first state.
    ASSERT_TRUE(WaitUntil([&] {
        _tagClientFunction* switches = nullptr;
        Layout().GetClientFunction(&switches);
        return (switches->bySwitch[1] != 0) != box1;
    }, 5000));

    CUserPrivilegeManger privileges;
    privileges.InitLocalShield();
    auto* privilegePage = Open<CDlgCustomPrivileage>(&privileges);
    CMultiListCtrl* list = privilegePage->GetList();
    int row = -1;
    // The row is found by the privilege number stored with it, so the order of the list does not
    // matter; -1 remains when it is absent.
    for (int r = 0; r < list->GetItemCount(); ++r)
        if (list->GetItemUserData(r) == 621)
            row = r;
    ASSERT_GE(row, 0);
    wxRect cell;
    ASSERT_TRUE(list->GetCellRect(row, custom_privilege::kColumnHeld, LVIR_BOUNDS, cell));
    // The middle of the cell is clicked, after the row's own rectangle for that column was asked
    // for.
    ClickAt(list, wxPoint(cell.x + cell.width / 2, cell.y + cell.height / 2));
    ASSERT_TRUE(WaitUntil([&] { return list->GetCheckbox(row, custom_privilege::kColumnHeld) == 1; }, 5000));
    ClickAt(privilegePage->GetOkButton());
    // Compared with the whole list, so a second privilege held by mistake would fail too.
    ASSERT_TRUE(WaitUntil([&] { return custom_privilege::ReadLists(privileges).privileges == std::vector<int>{621}; }, 5000));
    EXPECT_TRUE(Changes(userBeforeMemoryPages, Snapshot(m_xdgFolder)).empty());

    // The restart: fresh managers reading the same folders, as the program
    // does at start.
    {
        // Every manager in this block is a new local object, so a value still in the memory of the
        // process-wide ones cannot make the checks pass.
        const std::wstring program = ProgramW();
        CMgrConfig folders;
        folders.SetAppPath(program);
        CLangMgr languages;
        CMgrAppInfo appInfo;
        CConfigPelquinINI settings;
        CMgrConfig::Collaborators with;
        with.pLang = &languages;
        with.pAppInfo = &appInfo;
        with.pConfig = &settings;
        // Reads through the collaborators given above; the settings follow, since they need the
        // folders to be known.
        folders.Init(0, with);
        settings.Init();
        EXPECT_EQ(settings.ReadIniInt(INI_ID_GPS_UPDATE_TIME), 7000);
        EXPECT_EQ(settings.ReadIniInt(INI_ID_LOGIN_AUTO_LOGIN), 1);
        EXPECT_EQ(settings.ReadIniInt(INI_ID_UI_STYLE), 2);
        EXPECT_EQ(languages.GetCurrentLangType(), 0);
        EXPECT_EQ(settings.ReadIniInt(INI_ID_POLLING), 45);
        EXPECT_EQ(settings.ReadIniInt(INI_ID_MAPINI_GEOCODER_MAP_TYPE), 9);
        EXPECT_EQ(settings.ReadIniStr(INI_ID_MAPINI_MAPBAR_UID), L"uid-7");
        EXPECT_EQ(settings.ReadIniStr(INI_ID_PLATFORM_NAME), L"harbour");

        // The user's path comes from the platform's own function here and not from the fixture,
        // which also checks that both mean the same folder.
        const CVersionsMgr versions(program + L"Versions.ini", platform::Utf8ToWide(platform::UserConfigDir() + "Versions.ini"));
        EXPECT_EQ(versions.GetVersionValue(), 8);
        EXPECT_EQ(versions.GetSubVersionValue(), 2);

        // Stays 0 when the file has no entry 118, which then fails against the typed colour.
        COLORREF written = 0;
        for (const UIColorRead& entry : ReadUIColorFile((UserFolder() / "1.ini").string(), false))
            if (entry.id == 118)
                written = entry.color;
        EXPECT_EQ(written, typed);
    }

    // Nothing was written into the program folder; the writes are the user's copies.
    const std::vector<std::string> programChanges = Changes(m_programBefore, Snapshot(m_program));
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(programChanges.empty()) << "written into the program folder: " << programChanges.front();
    const std::vector<std::string> userChanges = Changes(userBefore, Snapshot(m_xdgFolder));
    // Each of these files must show up exactly once among the changes; further changes in the
    // user's folder are allowed.
    for (const char* file : {"orvex/config.ini", "orvex/UIStyle.ini", "orvex/Lang.ini", "orvex/Map/map.ini",
                             "orvex/Platform.ini", "orvex/1.ini", "orvex/Versions.ini"})
        EXPECT_EQ(std::count(userChanges.begin(), userChanges.end(), file), 1) << "not written: " << file;
}

} // namespace
} // namespace settings_install_window_test
