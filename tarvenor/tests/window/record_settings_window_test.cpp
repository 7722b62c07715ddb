// The recording settings of the running program: after a login, the other
// button's launcher and its record button, and the Settings menu's
// recording settings, open the recording library's window over the main
// window, listing the recordings the library made.
#include "components/librecstore/recstore.h"
#include "controls/skin/cx_button.h"
#include "controls/tests/window/real_input.h"
#include "tarvenor/app/work_area/dlg_other_set.h"
#include "tarvenor/app/work_area/dlg_top_tag.h"
#include "tarvenor/app/menus/top_bar_menus.h"
#include "tarvenor/tests/window/app_flow_fixture.h"

#include <gtest/gtest.h>

#include <wx/listctrl.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace record_settings_window_test {

using window_test::ClickAt;
using window_test::Pump;
using window_test::WaitUntil;

// The library's window and its file list, by the names and ids it gives them.
constexpr const char* kManageWindowName = "RECSTORE_ManageRec";
constexpr int kManageFileListId = 7002;

class RecordSettingsTest : public app_flow::AppFlowTest {
protected:
    void SetUp() override
    {
        app_flow::AppFlowTest::SetUp();
        // The library as the program sets it up after login (the test's
        // program object leaves the libraries alone), with one recording.
        ASSERT_EQ(RECSTORE_Initialize(nullptr, L"\\orvex\\", 0, 0, 0), 0);
        const char* data = std::getenv("XDG_DATA_HOME");
        const std::string home = data && *data ? data : std::string(std::getenv("HOME")) + "/.local/share";
        const std::filesystem::path day = std::filesystem::path(home) / "orvex/RecFile/1001/2026-12-15";
        std::filesystem::create_directories(day);
        std::ofstream(day / "1001_Bus 7-261215-080000-080500-20010100.zrec") << std::string(2048, 'x');
    }
    void ReleaseServices() override { RECSTORE_UnInitialize(); }

    wxWindow* ManageWindow() const { return m_main ? wxWindow::FindWindowByName(kManageWindowName, m_main) : nullptr; }
    bool ManageWindowShown() const
    {
        wxWindow* window = ManageWindow();
        return window && window->IsShownOnScreen() && window->GetParent() == m_main.get();
    }
    int ListedFiles() const
    {
        wxWindow* window = ManageWindow();
        auto* list = window ? dynamic_cast<wxListCtrl*>(window->FindWindow(kManageFileListId)) : nullptr;
        return list ? list->GetItemCount() : -1;
    }
};

TEST_F(RecordSettingsTest, LauncherRecordButtonAndSettingsMenuOpenTheLibrarysWindow)
{
    ASSERT_TRUE(LogIn());
    auto* main = dynamic_cast<CMelbrantDlg*>(m_main.get());
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return main->IsShownOnScreen(); }, 10000));

    // The top bar's other button shows the launcher; its record button the library's window.
    CDlgTopTag* bar = main->GetTopTag();
    ASSERT_NE(bar, nullptr);
    bar->RunCommand(1363);
    CDlgOtherSet* launcher = main->GetOtherSet();
    ASSERT_NE(launcher, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return launcher->IsShownOnScreen(); }, 5000));
    CCxButton* record = launcher->GetButton(launcher_rules::kRecord);
    ASSERT_TRUE(WaitUntil([&] { return record->IsShownOnScreen() && record->IsEnabled(); }, 5000));
    ClickAt(record);
    ASSERT_TRUE(WaitUntil([&] { return ManageWindowShown(); }, 5000));
    EXPECT_EQ(ListedFiles(), 1);

    // Closed, the Settings menu's recording settings bring it back.
    ManageWindow()->Close();
    launcher->Hide();
    ASSERT_TRUE(WaitUntil([&] { return !ManageWindow()->IsShown(); }, 5000));
    bar->RunCommand(top_bar_menus::kCmdRecordSettings);
    ASSERT_TRUE(WaitUntil([&] { return ManageWindowShown(); }, 5000));
    EXPECT_EQ(ListedFiles(), 1);
    EXPECT_TRUE(bar->GetUnbuiltCommands().empty());
}

} // namespace record_settings_window_test
