// The device configuration container as a real window: a page of type 1
// (a test page standing in for the oil-sensor page) beside the device tree,
// the picker above the tree, the picker's choice reaching the page through
// the tree, and a page type without a page. Screenshot of the container.
#include "base/module_path.h"
#include "controls/base/language.h"
#include "controls/gallery/gallery_shots.h"
#include "controls/skin/path_manager.h"
#include "controls/skin/theme_source.h"
#include "controls/tests/window/event_pump.h"
#include "controls/tests/window/gallery_checks.h"
#include "controls/window/messaging.h"
#include "libdeskbase/settings/ui_manager.h"
#include "platform/code_page.h"
#include "tarvenor/devices/params/dlg_dev_config.h"
#include "tarvenor/fleet/config/dev_config_base.h"
#include "tarvenor/fleet/pickers/dlg_dev_combobox.h"
#include "tarvenor/fleet/pickers/pick_messages.h"
#include "tarvenor/tests/device_tree_env.h"
#include "tarvenor/tests/window/login_test_env.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/weakref.h>

#include <filesystem>

namespace dev_config_container_test {

using window_test::Pump;
using window_test::WaitUntil;

class RecordingPage : public CDevConfigBase {
public:
    explicit RecordingPage(wxWindow* parent) : CDevConfigBase(357, parent) { SetClientSize(400, 300); }
    int SetVehicle(int vehicleId) override
    {
        vehicles.push_back(vehicleId);
        return 1;
    }
    int Apply() override { return 1; }
    std::vector<int> vehicles;
};

class DevConfigWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        device_tree_env::StartSession(L"devconfig");
        ASSERT_TRUE(device_tree_env::LoadSmallFleet());
        CLanguage::GetInstance()->SetLanguageFile(
            std::filesystem::path(login_test_env::SourceRoot() + "/dist/Language/english").wstring());
        SetActiveTheme(std::make_shared<CPathManager>(GetModuleDir() + "../bin/"));
        CStaticObject<CUIManager>::GetInstance()->InitUIRGB(platform::Utf8ToWide(GetSkinImageFolder()));
        CDlgDevConfig::SetPageFactory([this](wxWindow* parent, int type) -> CDevConfigBase* {
            page = type == CDlgDevConfig::kPageOilResistance ? new RecordingPage(parent) : nullptr;
            return page.get();
        });
        frame = new wxFrame(nullptr, wxID_ANY, "dev config", wxPoint(20, 20), wxSize(300, 200));
        frame->Show();
    }
    void TearDown() override
    {
        CDlgDevConfig::SetPageFactory({});
        frame->Destroy();
        Pump(30);
        SetActiveTheme(nullptr);
        test_fleet::Clear();
    }

    wxFrame* frame = nullptr;
    wxWeakRef<RecordingPage> page;
};

TEST_F(DevConfigWindowTest, PageBesideTheTreeLoadsTheVehiclePickedAbove)
{
    auto* dlg = new CDlgDevConfig(frame);
    dlg->Show();
    Pump(50);
    ASSERT_NE(dlg->GetPage(), nullptr);
    ASSERT_NE(dlg->GetTree(), nullptr);
    ASSERT_NE(dlg->GetPicker(), nullptr);
    EXPECT_EQ(dlg->GetSize(), wxSize(550, 350));
    EXPECT_EQ(dlg->GetTree()->GetRect(), wxRect(2, 60, 200, 270));
    EXPECT_EQ(dlg->GetPage()->GetRect(), wxRect(204, 30, 343, 310));
    EXPECT_EQ(dlg->GetPicker()->GetRect(), wxRect(2, 39, 200, 20));
    EXPECT_EQ(dlg->GetLabel().ToStdWstring(), CLanguage::GetInstance()->GetString(27086));

    // The picker's choice goes through the tree to the page.
    wnd::Send(dlg->GetTargetId(), UM_PICK_VEHICLE, 5);
    ASSERT_TRUE(WaitUntil([&] { return page && !page->vehicles.empty() && page->vehicles.back() == 5; }, 5000));
    EXPECT_EQ(dlg->GetTree()->GetSelectedVehicle(), 5);
    std::filesystem::create_directories(gallery_checks::ScreenshotFolder());
    EXPECT_TRUE(CaptureWindowPng(dlg, gallery_checks::ScreenshotFolder() + "dev_config_container.png"));

    // Closing destroys the page with the window.
    dlg->Destroy();
    EXPECT_TRUE(WaitUntil([&] { return !page; }, 5000));
}

TEST_F(DevConfigWindowTest, OtherPageTypeShowsTreeAndPickerOnly)
{
    auto* dlg = new CDlgDevConfig(frame);
    dlg->SetPageType(2);
    // Without a page the window keeps its template's size in dialog units,
    // however early in the process it converts them.
    const wxSize templateSize = dlg->GetSize();
    EXPECT_EQ(templateSize,
              frame->ConvertDialogToPixels(wxSize(CDlgDevConfig::kTemplateWidth, CDlgDevConfig::kTemplateHeight)));
    EXPECT_GT(templateSize.x, CDlgDevConfig::kTemplateWidth);
    EXPECT_GT(templateSize.y, CDlgDevConfig::kTemplateHeight);
    dlg->Show();
    Pump(50);
    EXPECT_EQ(dlg->GetPage(), nullptr);
    EXPECT_NE(dlg->GetTree(), nullptr);
    EXPECT_NE(dlg->GetPicker(), nullptr);
    EXPECT_EQ(dlg->GetSize(), templateSize);
    EXPECT_TRUE(dlg->GetLabel().empty());
    dlg->Destroy();
    Pump(30);
}

} // namespace dev_config_container_test
