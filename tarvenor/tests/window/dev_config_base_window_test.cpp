// The device configuration page base as the program uses it: the container
// makes the oil-sensor page, loads the vehicle picked above its tree into it
// through the base, and the page goes with the container.
#include "base/module_path.h"
#include "controls/base/language.h"
#include "controls/skin/path_manager.h"
#include "controls/skin/theme_source.h"
#include "controls/tests/window/event_pump.h"
#include "controls/window/messaging.h"
#include "tarvenor/devices/params/dlg_dev_config.h"
#include "tarvenor/devices/settings/dlg_oil_resistance.h"
#include "tarvenor/fleet/config/dev_config_base.h"
#include "tarvenor/fleet/pickers/pick_messages.h"
#include "tarvenor/tests/device_tree_env.h"
#include "tarvenor/tests/window/login_test_env.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/weakref.h>

#include <filesystem>
#include <memory>
#include <string>

namespace dev_config_base_test {
namespace {

using window_test::Pump;
using window_test::WaitUntil;

class DevConfigBaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        device_tree_env::StartSession(L"devconfigbase");
        ASSERT_TRUE(device_tree_env::LoadSmallFleet());
        language = CLanguage::GetInstance()->LanguageFile();
        CLanguage::GetInstance()->SetLanguageFile(
            std::filesystem::path(login_test_env::SourceRoot() + "/dist/Language/english").wstring());
        SetActiveTheme(std::make_shared<CPathManager>(GetModuleDir() + "../bin/"));
        // The program's own pages.
        CDlgDevConfig::SetPageFactory({});
        frame = new wxFrame(nullptr, wxID_ANY, "dev config", wxPoint(20, 20), wxSize(300, 200));
        frame->Show();
    }
    void TearDown() override
    {
        frame->Destroy();
        Pump(30);
        SetActiveTheme(nullptr);
        CLanguage::GetInstance()->SetLanguageFile(language);
        test_fleet::Clear();
    }

    wxFrame* frame = nullptr;
    std::wstring language;
};

TEST_F(DevConfigBaseTest, TheContainerLoadsThePickedVehicleIntoTheOilPageThroughTheBase)
{
    auto* dlg = new CDlgDevConfig(frame);
    dlg->Show();
    ASSERT_TRUE(WaitUntil([&] { return dlg->GetPage() != nullptr; }, 5000));
    CDevConfigBase* base = dlg->GetPage();
    wxWeakRef<CDlgOilResistance> oil = dynamic_cast<CDlgOilResistance*>(base);
    ASSERT_TRUE(oil) << "the container makes the oil-sensor page";
    EXPECT_EQ(oil->GetParent(), dlg);
    EXPECT_NE(oil->GetVehicleId(), 5);

    // The picker's choice goes through the tree to the page.
    wnd::Send(dlg->GetTargetId(), UM_PICK_VEHICLE, 5);
    ASSERT_TRUE(WaitUntil([&] { return oil && oil->GetVehicleId() == 5; }, 5000));
    EXPECT_EQ(dlg->GetTree()->GetSelectedVehicle(), 5);
    // Through the base: a vehicle the fleet lacks is refused, a known one loaded.
    EXPECT_EQ(base->SetVehicle(99999), 0);
    EXPECT_EQ(base->SetVehicle(5), 1);
    EXPECT_EQ(oil->GetVehicleId(), 5);

    dlg->Destroy();
    EXPECT_TRUE(WaitUntil([&] { return !oil; }, 5000)) << "the page goes with its container";
}

} // namespace
} // namespace dev_config_base_test
