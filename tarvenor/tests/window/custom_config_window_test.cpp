// The customisation tool's configuration page under a real display, driven
// by clicks and keys: an edit stays in memory until OK writes it (into the
// user's copy of a program-folder file), a default removes its key, map types
// with COUNT 0, a choice matching no option; the tool itself opened by
// command 33307 and by Ctrl+F1 after a test-alias login.
#include "controls/gallery/gallery_shots.h"
#include "controls/tests/window/gallery_checks.h"
#include "controls/tests/window/real_input.h"
#include "platform/ini_profile.h"
#include "platform/code_page.h"
#include "tarvenor/shell/settings/custom/dlg_custom.h"
#include "tarvenor/shell/settings/custom/dlg_custom_config.h"
#include "tarvenor/shell/settings/dlg_system_set_max.h"
#include "tarvenor/tests/window/app_flow_fixture.h"
#include "libdeskbase/settings/app_info.h"
#include "tarvenor/tests/window/login_test_env.h"

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/odcombo.h>
#include <wx/propgrid/propgrid.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace custom_config_window_test {

using login_test_env::LoginEnvFixture;
using window_test::ClickAt;
using window_test::Pump;
using window_test::WaitUntil;

bool HasKey(const std::string& path, const char* section, const char* key)
{
    const std::vector<std::string> keys = platform::ProfileKeyNames(section, path);
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// A point of the property's row: in its value column at dx, or on its label.
wxPoint RowPoint(wxPropertyGrid* grid, wxPGProperty* property, int dx)
{
    grid->EnsureVisible(property);
    Pump(30);
    const wxRect rect = grid->GetPropertyRect(property, property);
    const wxPoint top = grid->CalcScrolledPosition(rect.GetPosition());
    return wxPoint(dx, top.y + rect.height / 2);
}

void ClickValue(wxPropertyGrid* grid, wxPGProperty* property)
{
    ClickAt(grid, RowPoint(grid, property, grid->GetSplitterPosition() + 8));
}

// A click on the label selects the row (a click on an unselected row's value
// may or may not switch it too); then a click on the value switches it.
void SwitchTo(wxPropertyGrid* grid, wxPGProperty* property, bool on)
{
    ClickAt(grid, RowPoint(grid, property, 20));
    ASSERT_TRUE(WaitUntil([grid, property] { return grid->GetSelection() == property; }, 3000));
    ASSERT_NE(property->GetValue().GetBool(), on);
    ClickValue(grid, property);
    ASSERT_TRUE(WaitUntil([property, on] { return property->GetValue().GetBool() == on; }, 3000));
}

// Selects the text item by a click on its label, then types into its editor and ends with Enter.
void TypeText(wxPropertyGrid* grid, wxPGProperty* property, const char* text)
{
    ClickAt(grid, RowPoint(grid, property, 20));
    ClickValue(grid, property);
    ASSERT_TRUE(WaitUntil([grid] { return dynamic_cast<wxTextCtrl*>(grid->GetEditorControl()) != nullptr; }, 3000));
    auto* edit = static_cast<wxTextCtrl*>(grid->GetEditorControl());
    edit->SetFocus();
    ASSERT_TRUE(WaitUntil([edit] { return wxWindow::FindFocus() == edit; }, 3000));
    edit->SelectAll();
    window_test::PressKeys(edit, {});
    wxUIActionSimulator keys;
    for (const char* p = text; *p; ++p) {
        keys.Char(static_cast<unsigned char>(*p));
        Pump(15);
    }
    keys.Char(WXK_RETURN);
    Pump(80);
}

class CustomConfigWindowTest : public LoginEnvFixture {
protected:
    void TearDown() override
    {
        CloseFrame();
        LoginEnvFixture::TearDown();
    }

    CDlgCustomConfig* Open()
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "custom config", wxPoint(20, 20), wxSize(760, 520));
        auto* page = new CDlgCustomConfig(m_frame);
        m_frame->Show();
        m_frame->Raise();
        EXPECT_TRUE(WaitUntil([this] { return m_frame->IsShownOnScreen() && m_frame->IsActive(); }, 5000));
        Pump(50);
        return page;
    }

    void CloseFrame()
    {
        if (m_frame) {
            m_frame->Destroy();
            m_frame = nullptr;
            Pump(20);
        }
    }

    std::string ConfigFile() { return platform::WideToUtf8(Settings().ReadIniStr(INI_ID_PATH_CONFIG)); }

    wxFrame* m_frame = nullptr;
};

TEST_F(CustomConfigWindowTest, ASwitchStaysInMemoryUntilOkWritesItAndItsDefaultRemovesTheKey)
{
    Settings().WriteIniInt(INI_ID_IS_ENABLE_MAP_GROUP, 0);
    ASSERT_FALSE(HasKey(ConfigFile(), "CONFIG", "IsEnableMapGroup"));

    CDlgCustomConfig* page = Open();
    wxPropertyGrid* grid = page->GetGrid();
    wxPGProperty* item = page->FindItem(INI_ID_IS_ENABLE_MAP_GROUP);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->GetLabel(), wxString(L"地图分组"));
    EXPECT_FALSE(item->GetValue().GetBool());
    ASSERT_NO_FATAL_FAILURE(SwitchTo(grid, item, true));

    // In memory at once, not in the file; closing without OK keeps it so.
    EXPECT_EQ(Settings().ReadIniInt(INI_ID_IS_ENABLE_MAP_GROUP), 1);
    EXPECT_FALSE(HasKey(ConfigFile(), "CONFIG", "IsEnableMapGroup"));
    CloseFrame();
    EXPECT_EQ(Settings().ReadIniInt(INI_ID_IS_ENABLE_MAP_GROUP), 1);
    EXPECT_FALSE(HasKey(ConfigFile(), "CONFIG", "IsEnableMapGroup"));

    // Opened again it shows the edited value; OK writes it.
    page = Open();
    grid = page->GetGrid();
    item = page->FindItem(INI_ID_IS_ENABLE_MAP_GROUP);
    EXPECT_TRUE(item->GetValue().GetBool());
    ClickAt(page->GetSaveButton());
    EXPECT_EQ(platform::ProfileGetInt("CONFIG", "IsEnableMapGroup", -1, ConfigFile()), 1);
    EXPECT_TRUE(m_frame->IsShown()) << "the page's OK does not close its window";

    // Back to the default (0) and OK: the key goes.
    ASSERT_NO_FATAL_FAILURE(SwitchTo(grid, item, false));
    ClickAt(page->GetSaveButton());
    EXPECT_FALSE(HasKey(ConfigFile(), "CONFIG", "IsEnableMapGroup"));
    EXPECT_EQ(Settings().ReadIniInt(INI_ID_IS_ENABLE_MAP_GROUP), 0);
}

TEST_F(CustomConfigWindowTest, OkWritesAProgramFolderItemIntoTheUsersCopyOnly)
{
    const std::string programFile = platform::WideToUtf8(Settings().ReadIniStr(INI_ID_PATH_PLATFORM));
    const std::string userCopy =
        std::filesystem::path(ConfigFile()).parent_path().string() + "/" +
        std::filesystem::path(programFile).filename().string();
    ASSERT_NE(programFile, userCopy);
    const std::string programBefore = platform::ProfileGetString("CONFIG", "PlatformName", "<none>", programFile);

    CDlgCustomConfig* page = Open();
    wxPGProperty* item = page->FindItem(INI_ID_PLATFORM_NAME);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->GetLabel(), wxString(L"平台名称"));
    TypeText(page->GetGrid(), item, "harbour");
    EXPECT_EQ(Settings().ReadIniStr(INI_ID_PLATFORM_NAME), L"harbour");
    EXPECT_NE(platform::ProfileGetString("CONFIG", "PlatformName", "", userCopy), "harbour");

    ClickAt(page->GetSaveButton());
    EXPECT_EQ(platform::ProfileGetString("CONFIG", "PlatformName", "", userCopy), "harbour");
    EXPECT_EQ(platform::ProfileGetString("CONFIG", "PlatformName", "<none>", programFile), programBefore);

    // The read-only path items show their files and take no edit.
    wxPGProperty* path = page->FindItem(INI_ID_PATH_PLATFORM);
    ASSERT_TRUE(path);
    EXPECT_EQ(path->GetValueAsString(), wxString(platform::Utf8ToWide(programFile)));
    EXPECT_TRUE(path->HasFlag(wxPG_PROP_READONLY));

    std::filesystem::create_directories(gallery_checks::ScreenshotFolder());
    const std::string shot = gallery_checks::ScreenshotFolder() + "custom_config_page.png";
    ASSERT_TRUE(CaptureWindowPng(m_frame, shot));
    EXPECT_TRUE(gallery_checks::IsRealPicture(shot));
}

TEST_F(CustomConfigWindowTest, MapTypesWithCountZeroAndAChoiceMatchingNoOption)
{
    ASSERT_EQ(Settings().ReadIniInt(INI_ID_MAP_TYPE_COUNT), 0); // the build's MapType.ini
    Settings().UpdateIniInt(INI_ID_MAP_MAPTYPE, 42);
    Settings().UpdateIniInt(INI_ID_MAPINI_GEOCODER_MAP_TYPE, -1);

    CDlgCustomConfig* page = Open();
    wxPGProperty* mapType = page->FindItem(INI_ID_MAP_MAPTYPE);
    wxPGProperty* geocoder = page->FindItem(INI_ID_MAPINI_GEOCODER_MAP_TYPE);
    ASSERT_TRUE(mapType && geocoder);
    const wxPGChoices& types = mapType->GetChoices();
    ASSERT_EQ(types.GetCount(), 7u);
    const int values[] = {0, 1, 3, 4, 5, 6, 7};
    for (unsigned i = 0; i < 7; ++i)
        EXPECT_EQ(types.GetValue(i), values[i]);
    EXPECT_EQ(types.GetLabel(0), wxString(Text(39506)) + "(0)");
    const wxPGChoices& services = geocoder->GetChoices();
    ASSERT_EQ(services.GetCount(), 8u);
    EXPECT_EQ(services.GetLabel(0), wxString(L"使用地图类型(-1)"));
    EXPECT_EQ(services.GetValue(0), -1);
    EXPECT_EQ(geocoder->GetChoiceSelection(), 0);

    // 42 is no option: no value shown until one is chosen.
    EXPECT_TRUE(mapType->IsValueUnspecified());
    EXPECT_EQ(mapType->GetValueAsString(), wxString());
    EXPECT_EQ(Settings().ReadIniInt(INI_ID_MAP_MAPTYPE), 42);

    // Chosen with a click on the row's value and the Down key in its list
    // editor: the option's value is written in memory.
    wxPropertyGrid* grid = page->GetGrid();
    ClickAt(grid, RowPoint(grid, mapType, 20));
    ASSERT_TRUE(WaitUntil([grid, mapType] { return grid->GetSelection() == mapType; }, 3000));
    ClickValue(grid, mapType);
    ASSERT_TRUE(WaitUntil([grid] { return grid->GetEditorControl() != nullptr; }, 3000));
    auto* combo = dynamic_cast<wxOwnerDrawnComboBox*>(grid->GetEditorControl());
    ASSERT_TRUE(combo);
    // Its button opens the list; a click on the list's third row takes it.
    ClickAt(combo);
    if (!combo->IsPopupShown())
        ClickAt(combo, wxPoint(combo->GetSize().x - 6, combo->GetSize().y / 2));
    ASSERT_TRUE(WaitUntil([combo] { return combo->IsPopupShown(); }, 3000))
        << combo->GetPosition().x << "," << combo->GetPosition().y << " " << combo->GetSize().x << "x" << combo->GetSize().y;
    wxWindow* list = combo->GetPopupControl()->GetControl();
    const int rowHeight = combo->GetCharHeight() + 4;
    ClickAt(list, wxPoint(20, rowHeight * 2 + rowHeight / 2));
    ASSERT_TRUE(WaitUntil([] { return CStaticObject<CConfigPelquinINI>::GetInstance()->ReadIniInt(9) != 42; }, 3000));
    const int chosen = Settings().ReadIniInt(INI_ID_MAP_MAPTYPE);
    EXPECT_NE(std::find(std::begin(values), std::end(values), chosen), std::end(values)) << chosen;
    EXPECT_EQ(mapType->GetValueAsString(), types.GetLabel(mapType->GetChoiceSelection()));

    // The rebuild button shows the values as they now are.
    Settings().UpdateIniInt(INI_ID_MAP_MAPTYPE, 3);
    ClickAt(page->FindWindow(CDlgCustomConfig::kBtnReload));
    mapType = page->FindItem(INI_ID_MAP_MAPTYPE);
    EXPECT_EQ(mapType->GetValueAsString(), wxString(Text(39521)) + "(3)");
    Settings().UpdateIniInt(INI_ID_MAP_MAPTYPE, 0);
}

// ---- The tool itself, through the main window after a test-alias login.

class CustomToolLoginTest : public app_flow::AppFlowTest {};

TEST_F(CustomToolLoginTest, HotKeyAndCommand33307OpenTheOneToolWithItsSixPages)
{
    // "dev" is a test alias, here for the loopback server.
    std::ofstream(m_folder.File("aliases.ini")) << "[TEST_ALIAS]\r\nAlias0=dev\r\nAddress0=127.0.0.1\r\n";
    CMgrAppInfo* appInfo = CStaticObject<CMgrAppInfo>::GetInstance();
    // The answer to "is this a test server" is kept for the process: a
    // login of an earlier test must not decide it.
    *appInfo = CMgrAppInfo();
    appInfo->SetAliasFile(platform::Utf8ToWide(m_folder.File("aliases.ini")));
    const bool started = RunFlow([](CDlgLogin& login) {
        login.GetUserCombo()->SetWindowText("demo");
        login.GetPasswordEdit()->ChangeValue("demo");
        login.GetServerCombo()->SetWindowText("dev");
        login.OnBtnLogin();
    });
    ASSERT_TRUE(started) << "login result " << m_loginResult;
    CMelbrantDlg* main = m_app->GetMainWindow();
    EXPECT_EQ(main->GetCustomisationTool(), nullptr);

    // The system's report of hot key 4099 (Ctrl+F1), which only a test-alias
    // login registers; the real key press is the application flow test's.
    ASSERT_TRUE(wnd::Post(main->GetTargetId(), mainmsg::WM_HOTKEY, mainmsg::kHotKeyCustomisationTool, 0));
    ASSERT_TRUE(WaitUntil([main] { return main->GetCustomisationTool() && main->GetCustomisationTool()->IsShown(); },
                          5000));
    auto* tool = dynamic_cast<CDlgCustom*>(main->GetCustomisationTool());
    ASSERT_TRUE(tool);
    wxWeakRef<wxWindow> toolRef(tool);
    EXPECT_EQ(tool->GetParent(), main);
    EXPECT_TRUE(WaitUntil([tool] { return tool->GetClientSize() == wxSize(CDlgCustom::kWidth, CDlgCustom::kHeight); },
                          5000))
        << tool->GetClientSize().x << " x " << tool->GetClientSize().y;
    EXPECT_EQ(tool->GetTitle(), wxString(Text(39001)));

    // The six pages in order in the container, the configuration page second.
    CDlgSystemSetMax* container = tool->GetContainer();
    ASSERT_TRUE(container);
    ASSERT_EQ(container->GetPageCount(), 6);
    const int templates[] = {466, 468, 470, 471, 472, 474};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(container->GetPageTemplate(i), templates[i]) << i;
    EXPECT_EQ(container->GetPage(1), tool->GetConfigPage());
    container->ShowPage(1);
    std::filesystem::create_directories(gallery_checks::ScreenshotFolder());
    const std::string shot = gallery_checks::ScreenshotFolder() + "custom_tool.png";
    ASSERT_TRUE(CaptureWindowPng(tool, shot));
    EXPECT_TRUE(gallery_checks::IsRealPicture(shot));
    // Below the title bar, 2 pixels in from the other edges.
    EXPECT_EQ(container->GetRect(), wxRect(2, 31, CDlgCustom::kWidth - 4, CDlgCustom::kHeight - 33));

    // Enter does not close the tool (the program keeps Enter from its
    // windows); the edit is taken when another row is chosen.
    CDlgCustomConfig* config = tool->GetConfigPage();
    TypeText(config->GetGrid(), config->FindItem(INI_ID_INDUSTRY_NAME), "logistics");
    EXPECT_TRUE(tool->IsShown());
    ClickAt(config->GetGrid(), RowPoint(config->GetGrid(), config->FindItem(INI_ID_PLATFORM_NAME), 20));
    EXPECT_TRUE(WaitUntil([] { return CStaticObject<CConfigPelquinINI>::GetInstance()->ReadIniStr(146) == L"logistics"; },
                          3000));

    // Hidden, then the command again: the same window, in front and centred.
    tool->Hide();
    tool->Move(0, 0);
    ASSERT_TRUE(wnd::Post(main->GetTargetId(), mainmsg::WM_COMMAND, mainmsg::CMD_CUSTOMISATION_TOOL, 0));
    ASSERT_TRUE(WaitUntil([tool] { return tool->IsShown(); }, 5000));
    EXPECT_EQ(main->GetCustomisationTool(), tool);
    EXPECT_NE(tool->GetPosition(), wxPoint(0, 0));
    EXPECT_EQ(main->GetCustomisationToolRequests(), 2);

    main->SetConfirmExitAsk([] { return 1; });
    main->Close();
    ASSERT_TRUE(WaitMainWindowGone());
    EXPECT_FALSE(toolRef) << "the tool goes with the main window";
    // The application drops its hot keys at the end; the next login decides anew.
    m_app->TearDown();
    *appInfo = CMgrAppInfo();
}

} // namespace custom_config_window_test
