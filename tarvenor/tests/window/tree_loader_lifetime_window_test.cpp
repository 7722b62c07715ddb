// A device tree's loader task lives as long as its tree: a tree window that
// goes (unregistered, as every tree window is when destroyed) takes it along,
// so a tree made later at the same address loads from the start.
#include "controls/tests/window/event_pump.h"
#include "controls/trees/dg_tree_ctrl.h"
#include "tarvenor/fleet/tree/dev_ctrl_mgr.h"
#include "tarvenor/tests/device_tree_env.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

namespace {

using window_test::Pump;
using window_test::WaitUntil;

CDevCtrlMgr* Mgr() { return CDevCtrlMgr::GetInstance(); }

TEST(TreeLoaderLifetimeTest, ATreeMadeWhereAGoneOneWasLoadsAnew)
{
    device_tree_env::StartSession(L"operator");
    ASSERT_TRUE(device_tree_env::LoadSmallFleet());
    auto* frame = new wxFrame(nullptr, wxID_ANY, "loader", wxPoint(20, 20), wxSize(300, 400));
    // The same control stands for the new tree the allocator puts where the
    // old one was.
    auto* tree = new CDGTreeCtrl(frame, wxID_ANY, wxPoint(0, 0), wxSize(280, 380));
    frame->Show();
    const auto load = [tree] {
        Mgr()->StartTreeLoad(tree, L"All vehicles");
        return WaitUntil([tree] { return !Mgr()->IsTreeLoadBusy(tree) && Mgr()->FindVehicleItem(tree, 7); },
                         20000);
    };
    ASSERT_TRUE(load());

    // Gone as the device pane's tree goes: a stop request, then unregistered.
    Mgr()->StopTreeLoad(tree);
    Mgr()->UnregisterTreeCtrl(tree);
    EXPECT_EQ(Mgr()->FindTreeLoad(tree), nullptr);
    ASSERT_EQ(tree->GetCount(), 0u);

    EXPECT_TRUE(load()) << "the new tree stayed empty";

    Mgr()->UnregisterTreeCtrl(tree);
    frame->Destroy();
    Pump(20);
    test_fleet::Clear();
}

} // namespace
