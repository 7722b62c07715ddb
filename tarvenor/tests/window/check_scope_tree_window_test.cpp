// The device tree's tick states recomputed for the real-time list's check
// scope, on a real check-box tree of the small fleet.
#include "controls/tests/window/event_pump.h"
#include "controls/trees/dg_tree_ctrl.h"
#include "tarvenor/fleet/realtime/check_scope_tree.h"
#include "tarvenor/fleet/tree/dev_ctrl_mgr.h"
#include "tarvenor/fleet/tree/tree_item_index.h"
#include "tarvenor/tests/device_tree_env.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

namespace {

using window_test::Pump;

class CheckScopeTreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        device_tree_env::StartSession(L"operator");
        ASSERT_TRUE(device_tree_env::LoadSmallFleet());
        CTreeItemIndex::GetInstance()->Init();
        frame = new wxFrame(nullptr, wxID_ANY, "scope", wxPoint(20, 20), wxSize(300, 400));
        tree = new CDGTreeCtrl(frame, 1001, wxPoint(0, 0), wxSize(280, 380));
        tree->SetCheckBoxes(true);
        Mgr()->FillDeviceInfoEx(tree, L"All vehicles", false, true);
        Mgr()->RegisterTreeCtrl(tree, L"All vehicles", false, false, frame, false, true);
        frame->Show();
        Pump(30);
    }
    void TearDown() override
    {
        Mgr()->UnregisterTreeCtrl(tree);
        CTreeItemIndex::GetInstance()->SaveAndClear();
        frame->Destroy();
        Pump(20);
        test_fleet::Clear();
    }

    static CDevCtrlMgr* Mgr() { return CDevCtrlMgr::GetInstance(); }
    // Ticks a vehicle's item alone, as a list change does before the recompute.
    void TickAlone(int vehicleId)
    {
        HTREEITEM item = Mgr()->FindVehicleItem(tree, vehicleId);
        ASSERT_NE(item, nullptr);
        tree->SetItemState(item, INDEXTOSTATEIMAGEMASK(3), TVIS_STATEIMAGEMASK);
    }
    bool GroupTicked(int groupId) { return tree->IsItemChecked(Mgr()->FindGroupItem(tree, groupId)); }

    wxFrame* frame = nullptr;
    CDGTreeCtrl* tree = nullptr;
};

TEST_F(CheckScopeTreeTest, TheScopesBranchTakesTheTicksOfItsVehicles)
{
    for (int id : {1, 2, 3, 4, 5})
        TickAlone(id);
    TickAlone(7);
    ASSERT_FALSE(GroupTicked(11));
    ASSERT_FALSE(GroupTicked(21));

    // One vehicle's group: North, not Harbour.
    EXPECT_TRUE(realtime::RecalcTreeChecks(*tree, 3, 1));
    EXPECT_TRUE(GroupTicked(11));
    EXPECT_FALSE(GroupTicked(21));

    // A group by its id.
    EXPECT_TRUE(realtime::RecalcTreeChecks(*tree, 2, 21));
    EXPECT_TRUE(GroupTicked(21));

    // No scope, or a group the tree does not hold: nothing to start from.
    EXPECT_FALSE(realtime::RecalcTreeChecks(*tree, 0, 0));
    EXPECT_FALSE(realtime::RecalcTreeChecks(*tree, 2, 999));
}

TEST_F(CheckScopeTreeTest, TheWholeTreeIsRecomputedFromItsLastTopLevelItem)
{
    TickAlone(7);
    ASSERT_FALSE(GroupTicked(21));
    EXPECT_TRUE(realtime::RecalcTreeChecks(*tree, 1, 0));
    EXPECT_TRUE(GroupTicked(21));
    EXPECT_FALSE(GroupTicked(11));
}

} // namespace
