// The device tree as a real window: a check-box tree of the device pane's
// kind filled by the loader task from the model (20,000 vehicles, or the
// small fleet of device_tree_env.h), brought up to date from the model's
// change list, with the custom lists above the root; the manager's direct
// fill, registry and refreshes; driven by real clicks, keys and mouse moves.
#include "controls/gallery/gallery_shots.h"
#include "controls/tests/window/event_pump.h"
#include "controls/tests/window/gallery_checks.h"
#include "controls/trees/dg_tree_ctrl.h"
#include "controls/window/message_window.h"
#include "libdeskbase/model/images/dev_img_mgr.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "libdeskbase/settings/setting_table.h"
#include "platform/debug_output.h"
#include "tarvenor/fleet/tree/dev_ctrl_mgr.h"
#include "tarvenor/fleet/tree/task_tree_init.h"
#include "tarvenor/fleet/tree/tree_item_index.h"
#include "tarvenor/fleet/tree/tree_item_kind.h"
#include "tarvenor/fleet/tree/tree_links.h"
#include "tarvenor/shell/menus/menu_manager.h"
#include "tarvenor/fleet/menus/tree_menus.h"
#include "tarvenor/tests/device_tree_env.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include <wx/frame.h>
#include <wx/imaglist.h>
#include <wx/panel.h>
#include <wx/uiaction.h>

namespace device_tree_window_test {

using window_test::Pump;
using window_test::WaitUntil;
using OwnerPanel = wnd::CMessageWindowT<wxPanel>;

constexpr uint32_t kCheckMsg = 0x1408;
constexpr uint32_t kClickMsg = 0x1409;

// The debugger output, line by line.
std::mutex g_traceLock;
std::vector<std::string> g_trace;
void CaptureTrace(const char* text)
{
    std::lock_guard guard(g_traceLock);
    if (std::string(text) != "\n")
        g_trace.emplace_back(text);
}

// The real-time list as the tree sees it.
struct RealListProbe : devtree::IRealListLink {
    CTreeCtrl* tree = nullptr;
    std::vector<int> ticked;     // vehicles the list holds
    std::vector<int> removed;
    int syncs = 0;
    int refreshes = 0;
    void SyncTreeChecks() override
    {
        ++syncs;
        for (int id : ticked)
            CStaticObject<CTreeItemIndex>::GetInstance()->SyncCheckState(tree, 0, id, true);
    }
    bool RemoveDeletedVehicle(int vehicleId) override
    {
        removed.push_back(vehicleId);
        return std::find(ticked.begin(), ticked.end(), vehicleId) != ticked.end();
    }
    void MarkVehicleListForRefresh() override { ++refreshes; }
};

class DeviceTreeWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        device_tree_env::StartSession(L"operator");
        // The user's tree settings and the model as a new session finds them:
        // earlier cases save their custom lists and may leave a fleet.
        CConfigPelquinINI* settings = CStaticObject<CConfigPelquinINI>::GetInstance();
        for (int list : {CTreeItemIndex::kAttentionList, CTreeItemIndex::kSecondList})
            settings->WriteIniStrEx(INI_ID_TREE_VEHI_ID, list, L"");
        settings->WriteIniInt(INI_ID_SHOW_ATTENTION, 1);
        test_fleet::Clear();
        CStaticObject<CTreeItemIndex>::GetInstance()->Init();
        m_frame = new wxFrame(nullptr, wxID_ANY, "devices", wxPoint(20, 20), wxSize(360, 620));
        m_owner = new OwnerPanel(m_frame, wxID_ANY);
        m_owner->OnMessage(WM_NOTIFY, [this](WPARAM, LPARAM l, wnd::MessagePayload&) {
            const auto* nm = reinterpret_cast<const NMTREEVIEW*>(l);
            m_notes.emplace_back(nm->hdr.code, nm->itemNew.hItem);
            return LRESULT(0);
        });
        for (uint32_t msg : {kCheckMsg, kClickMsg}) {
            m_owner->OnMessage(msg, [this, msg](WPARAM w, LPARAM l, wnd::MessagePayload&) {
                m_messages.emplace_back(msg, reinterpret_cast<HTREEITEM>(w), l);
                return LRESULT(0);
            });
        }
        m_tree = new CDGTreeCtrl(m_owner, 1001, wxPoint(0, 0), wxSize(340, 580));
        m_images = std::make_unique<wxImageList>(18, 16, true, 32);
        // The device pane's 18 x 16 list of the program folder's theme
        // pictures (the test runs from another folder).
        deskbase::DevImgMgr().InitDevStateImgList(*m_images, device_tree_env::ProgramFolder() + L"Theme/Common/");
        ASSERT_GT(m_images->GetImageCount(), 15);
        m_tree->SetImageList(m_images.get(), TVSIL_NORMAL);
        m_tree->SetCheckMessage(kCheckMsg);
        m_tree->SetClickMessage(kClickMsg);
        m_tree->SetCheckBoxes(true);
        m_list.tree = m_tree;
        devtree::SetRealListLink(&m_list);
        platform::SetDebugOutputSink(&CaptureTrace);
        m_frame->Show();
        m_frame->Raise();
        Pump(50);
    }
    void TearDown() override
    {
        CDevCtrlMgr* mgr = Mgr();
        mgr->StopAllTreeLoads();
        WaitUntil([mgr] { return !mgr->IsAnyTreeLoadBusy(); });
        mgr->DeleteAllTreeLoads();
        mgr->UnregisterTreeCtrl(m_tree);
        CStaticObject<CTreeItemIndex>::GetInstance()->SaveAndClear();
        devtree::SetRealListLink(nullptr);
        platform::SetDebugOutputSink(nullptr);
        m_frame->Destroy();
        Pump(20);
        test_fleet::Clear();
    }

    static CDevCtrlMgr* Mgr() { return CStaticObject<CDevCtrlMgr>::GetInstance(); }
    static CTreeItemIndex* Index() { return CStaticObject<CTreeItemIndex>::GetInstance(); }

    // The loader builds (or refreshes) the tree; true once it is done.
    bool Load()
    {
        Mgr()->DeleteTreeLoad(m_tree);
        Mgr()->StartTreeLoad(m_tree, L"All vehicles");
        return WaitUntil([this] { return !Mgr()->IsTreeLoadBusy(m_tree); }, 120000);
    }
    std::vector<HTREEITEM> Children(HTREEITEM parent) const
    {
        std::vector<HTREEITEM> items;
        for (HTREEITEM c = m_tree->GetChildItem(parent); c; c = m_tree->GetNextSiblingItem(c))
            items.push_back(c);
        return items;
    }
    std::vector<std::wstring> Texts(HTREEITEM parent) const
    {
        std::vector<std::wstring> texts;
        for (HTREEITEM c : Children(parent))
            texts.push_back(m_tree->GetItemText(c).ToStdWstring());
        return texts;
    }
    HTREEITEM VehicleItem(int id) const { return Mgr()->FindVehicleItem(m_tree, id); }
    HTREEITEM GroupItem(int id) const { return Mgr()->FindGroupItem(m_tree, id); }
    int Image(HTREEITEM item) const
    {
        int image = -1;
        int selected = -1;
        m_tree->GetItemImage(item, image, selected);
        return image;
    }
    wxPoint LabelOf(HTREEITEM item) const
    {
        wxRect text;
        EXPECT_TRUE(m_tree->GetItemRect(item, &text, true)) << m_tree->GetItemText(item);
        return wxPoint(text.x + 6, text.y + text.height / 2);
    }
    wxPoint CheckBoxOf(HTREEITEM item) const
    {
        wxRect text;
        EXPECT_TRUE(m_tree->GetItemRect(item, &text, true));
        return wxPoint(text.x - 18 - CTreeCtrl::kImageGap - CTreeCtrl::kStateImageWidth / 2, text.y + text.height / 2);
    }
    wxPoint ButtonOf(HTREEITEM item) const
    {
        wxRect row;
        EXPECT_TRUE(m_tree->GetItemRect(item, &row, true));
        int depth = 0;
        for (HTREEITEM p = m_tree->GetParentItem(item); p; p = m_tree->GetParentItem(p))
            ++depth;
        return wxPoint(depth * CTreeCtrl::kIndent + CTreeCtrl::kIndent / 2, row.y + row.height / 2);
    }
    void MoveTo(const wxPoint& client)
    {
        wxUIActionSimulator().MouseMove(m_tree->ClientToScreen(client));
        ASSERT_TRUE(WaitUntil([&] { return m_tree->ScreenToClient(wxGetMousePosition()) == client; }, 5000));
    }
    void ClickAt(const wxPoint& client)
    {
        MoveTo(client);
        wxUIActionSimulator().MouseClick();
    }
    std::vector<std::string> Trace()
    {
        std::lock_guard guard(g_traceLock);
        return g_trace;
    }
    void Shoot(const char* name)
    {
        std::filesystem::create_directories(gallery_checks::ScreenshotFolder());
        const std::string path = gallery_checks::ScreenshotFolder() + name;
        ASSERT_TRUE(CaptureWindowPng(m_frame, path));
        EXPECT_TRUE(gallery_checks::IsRealPicture(path));
    }

    wxFrame* m_frame = nullptr;
    OwnerPanel* m_owner = nullptr;
    CDGTreeCtrl* m_tree = nullptr;
    std::unique_ptr<wxImageList> m_images;
    RealListProbe m_list;
    std::vector<std::pair<int, HTREEITEM>> m_notes;
    std::vector<std::tuple<uint32_t, HTREEITEM, LPARAM>> m_messages;
};

TEST_F(DeviceTreeWindowTest, LoaderBuildsTwentyThousandVehiclesInPortions)
{
    // Ten companies of twenty fleets, 20,000 vehicles with two devices and
    // four channels each; every seventh vehicle online.
    ASSERT_TRUE(test_fleet::Load(test_fleet::Large(20000, 10, 20, 2, 4)));
    for (int id = 7; id <= 20000; id += 7)
        test_fleet::SetOnline(id, true);
    const int online = 20000 / 7;
    m_list.ticked = {14, 15};
    ASSERT_TRUE(Load());
    const CTaskTreeInit::Figures figures = Mgr()->FindTreeLoad(m_tree)->GetFigures();
    EXPECT_FALSE(figures.incremental);
    EXPECT_EQ(figures.items, 1u + 210u + 20000u * 5u);
    EXPECT_GT(figures.ticks, 1u); // the main thread took it in portions
    EXPECT_EQ(m_tree->GetCount(), 1u + 210u + 20000u * 5u);

    // The root (selected) counts the fleet; on a generation-6 server every
    // company has its item.
    HTREEITEM root = CDevCtrlMgr::GetLastRootItem(m_tree);
    ASSERT_TRUE(CDevCtrlMgr::IsRootItem(m_tree, root));
    EXPECT_EQ(m_tree->GetItemText(root), wxString::Format("All vehicles(%d/20000)", online));
    EXPECT_EQ(m_tree->GetSelectedItem(), root);
    ASSERT_EQ(Children(root).size(), 10u);
    EXPECT_EQ(Texts(root)[0].substr(0, 10), L"Company 1(");
    EXPECT_EQ(Texts(root)[1].substr(0, 11), L"Company 10(");

    // Fleet 1-1 (group 2) holds vehicles 1, 201, 401, ...: online first, then
    // by device type, then by label.
    HTREEITEM fleet = GroupItem(2);
    ASSERT_NE(fleet, nullptr);
    std::vector<int> ids;
    for (int v = 0; v < 20000; v += 200)
        ids.push_back(v + 1);
    std::stable_sort(ids.begin(), ids.end(), [](int a, int b) {
        const bool onA = a % 7 == 0;
        const bool onB = b % 7 == 0;
        if (onA != onB)
            return onA;
        const int typeA = 1 + (a - 1) % 3;
        const int typeB = 1 + (b - 1) % 3;
        if (typeA != typeB)
            return typeA < typeB;
        return a < b; // "Truck 1000xx" labels of one width
    });
    std::vector<std::wstring> expected;
    for (int id : ids)
        expected.push_back(L"Truck " + std::to_wstring(100000 + id - 1));
    EXPECT_EQ(Texts(fleet), expected);
    EXPECT_EQ(m_tree->GetItemText(fleet), wxString::Format("Fleet 1-1(%d/100)", static_cast<int>(std::count_if(
                                                                                   ids.begin(), ids.end(),
                                                                                   [](int id) { return id % 7 == 0; }))));

    // Lookups through the item maps; channels without check boxes; the
    // real-time list's vehicles ticked and their level partial.
    HTREEITEM vehicle = VehicleItem(201);
    ASSERT_NE(vehicle, nullptr);
    EXPECT_EQ(m_tree->GetParentItem(vehicle), fleet);
    EXPECT_EQ(m_tree->GetItemData(vehicle), test_fleet::FindVehicle(201));
    EXPECT_EQ(Texts(vehicle), (std::vector<std::wstring>{L"CH1", L"CH2", L"CH3", L"CH4"}));
    EXPECT_TRUE(CDevCtrlMgr::IsChannelItem(m_tree, Children(vehicle)[0]));
    EXPECT_EQ(m_tree->GetStateImage(Children(vehicle)[0]), 0);
    EXPECT_EQ(m_list.syncs, 1);
    EXPECT_EQ(m_tree->GetStateImage(VehicleItem(14)), 3);
    EXPECT_EQ(m_tree->GetStateImage(VehicleItem(201)), 1);
    EXPECT_EQ(m_tree->GetStateImage(m_tree->GetParentItem(VehicleItem(14))), 2);
    EXPECT_EQ(m_tree->GetStateImage(root), 2);

    // Scroll to a vehicle far down and photograph the tree.
    m_tree->EnsureVisible(VehicleItem(19801));
    Shoot("device_tree_20000.png");
}

TEST_F(DeviceTreeWindowTest, ClicksKeysTicksExpandHoverAndDoubleClick)
{
    ASSERT_TRUE(device_tree_env::LoadSmallFleet());
    ASSERT_TRUE(Load());
    HTREEITEM north = GroupItem(11);
    HTREEITEM bus = VehicleItem(1);
    ASSERT_TRUE(north && bus);
    EXPECT_EQ(Texts(north), (std::vector<std::wstring>{L"Bus", L"bus", L"Able", L"Zed", L"Alpha"}));
    // Setting 96 opens the groups; vehicles stay closed.
    EXPECT_NE(m_tree->GetItemState(north, TVIS_EXPANDED), 0u);
    EXPECT_EQ(m_tree->GetItemState(bus, TVIS_EXPANDED), 0u);
    m_tree->SetFocus();

    // A real click on a vehicle's check box ticks it; its group goes partial.
    unsigned flags = 0;
    EXPECT_EQ(m_tree->HitTest(CheckBoxOf(bus), &flags), bus);
    EXPECT_EQ(flags, TVHT_ONITEMSTATEICON);
    ClickAt(CheckBoxOf(bus));
    ASSERT_TRUE(WaitUntil([&] { return m_tree->GetStateImage(bus) == 3; }));
    EXPECT_EQ(m_tree->GetStateImage(north), 2);
    EXPECT_EQ(m_messages.front(), std::make_tuple(kCheckMsg, bus, LPARAM(3)));

    // A click on the button opens the vehicle: its channels show.
    ClickAt(ButtonOf(bus));
    ASSERT_TRUE(WaitUntil([&] { return m_tree->GetItemState(bus, TVIS_EXPANDED) != 0; }));
    const std::vector<HTREEITEM> channels = Children(bus);
    ASSERT_EQ(channels.size(), 4u);

    // Keys: Down from the vehicle reaches its first channel.
    ClickAt(LabelOf(bus));
    ASSERT_TRUE(WaitUntil([&] { return m_tree->GetSelectedItem() == bus; }));
    wxUIActionSimulator().Char(WXK_DOWN);
    ASSERT_TRUE(WaitUntil([&] { return m_tree->GetSelectedItem() == channels[0]; }));
    EXPECT_TRUE(CDevCtrlMgr::IsChannelItem(m_tree, m_tree->GetSelectedItem()));
    auto selChanges = [&] {
        return std::count_if(m_notes.begin(), m_notes.end(),
                             [](const auto& n) { return n.first == TVN_SELCHANGEDW; });
    };
    EXPECT_GE(selChanges(), 2);

    // Hover over the second channel names it to the owner.
    MoveTo(LabelOf(channels[1]));
    ASSERT_TRUE(WaitUntil([&] { return m_tree->GetHotItem() == channels[1]; }));
    EXPECT_EQ(m_notes.back(), std::make_pair(int(NM_HOVER), channels[1]));

    // A double click on Harbour 1 tells the owner and opens it.
    HTREEITEM harbour = VehicleItem(7);
    MoveTo(LabelOf(harbour));
    wxUIActionSimulator().MouseDblClick();
    ASSERT_TRUE(WaitUntil([&] { return m_tree->GetItemState(harbour, TVIS_EXPANDED) != 0; }));
    EXPECT_NE(std::find(m_notes.begin(), m_notes.end(), std::make_pair(int(NM_DBLCLK), harbour)), m_notes.end());
    EXPECT_EQ(Children(harbour).size(), 8u);
    Shoot("device_tree_small.png");
}

TEST_F(DeviceTreeWindowTest, IncrementalRefreshFollowsTheModel)
{
    ASSERT_TRUE(device_tree_env::LoadSmallFleet());
    Index()->AddVehicle(m_tree, CTreeItemIndex::kAttentionList, test_fleet::FindVehicle(2));
    Index()->AddVehicle(m_tree, CTreeItemIndex::kAttentionList, test_fleet::FindVehicle(6));
    ASSERT_TRUE(Load());
    ASSERT_NE(VehicleItem(6), nullptr);
    ASSERT_EQ(Children(VehicleItem(7)).size(), 8u);
    m_list.ticked = {6};

    // The server's list changes: a rename, a move, a channel count from 8
    // to 4, a deletion and an addition.
    test_fleet::Fleet changed = device_tree_env::SmallFleet();
    changed.vehicles[0].name = "Bus renamed";
    changed.vehicles[1].group = 12;
    changed.vehicles[6].channels = 4;
    changed.vehicles.erase(changed.vehicles.begin() + 5);
    changed.vehicles.push_back({9, "New van", 12});
    ASSERT_TRUE(test_fleet::Load(changed));
    {
        std::lock_guard guard(g_traceLock);
        g_trace.clear();
    }
    ASSERT_TRUE(Load());
    const CTaskTreeInit::Figures figures = Mgr()->FindTreeLoad(m_tree)->GetFigures();
    EXPECT_TRUE(figures.incremental);
    EXPECT_EQ(figures.changes, 5u);

    // The reload left every device offline: the counters and the order say so.
    HTREEITEM root = CDevCtrlMgr::GetLastRootItem(m_tree);
    EXPECT_EQ(m_tree->GetItemText(root), "All vehicles(0/8)");
    EXPECT_EQ(m_tree->GetItemText(GroupItem(10)), "Zulu Co(0/7)");
    EXPECT_EQ(m_tree->GetItemText(GroupItem(11)), "North(0/4)");
    EXPECT_EQ(m_tree->GetItemText(GroupItem(12)), "Alpha(0/2)");
    EXPECT_EQ(Texts(GroupItem(11)), (std::vector<std::wstring>{L"Alpha", L"Bus renamed", L"Able", L"Zed"}));
    EXPECT_EQ(Texts(GroupItem(12)), (std::vector<std::wstring>{L"New van", L"bus"}));
    EXPECT_EQ(m_tree->GetParentItem(VehicleItem(2)), GroupItem(12));
    EXPECT_EQ(VehicleItem(6), nullptr);
    // A group no record touched keeps its counter until the next full build.
    EXPECT_EQ(Texts(root), (std::vector<std::wstring>{L"Bravo Co(1/1)", L"Zulu Co(0/7)"}));
    // 8 channels to 4: the last four go, the others keep their names.
    EXPECT_EQ(Texts(VehicleItem(7)), (std::vector<std::wstring>{L"CH1", L"CH2", L"CH3", L"CH4"}));
    EXPECT_EQ(Texts(VehicleItem(9)).size(), 4u);

    // The deleted vehicle left the real-time list and the attention list;
    // the moved one stays in the attention list.
    EXPECT_EQ(m_list.removed, std::vector<int>{6});
    EXPECT_EQ(m_list.refreshes, 1);
    EXPECT_EQ(Index()->Find(CTreeItemIndex::kAttentionList)->order, std::vector<int>{2});
    HTREEITEM head = m_tree->GetRootItem();
    EXPECT_EQ(m_tree->GetItemText(head), "Attention(1)");
    EXPECT_EQ(Texts(head), std::vector<std::wstring>{L"bus"});

    // One trace line per change, as the system writes them.
    const std::vector<std::string> trace = Trace();
    for (const char* line : {"车辆名称变化:Bus renamed", "车辆分组变化:bus", "车辆增加:New van", "车辆删除:6",
                             "车辆通道变化:Harbour 1", "分组数量变化:Alpha"})
        EXPECT_NE(std::find(trace.begin(), trace.end(), line), trace.end()) << line;
}

TEST_F(DeviceTreeWindowTest, CustomListsAboveTheRoot)
{
    ASSERT_TRUE(device_tree_env::LoadSmallFleet());
    CConfigPelquinINI* settings = CStaticObject<CConfigPelquinINI>::GetInstance();
    ASSERT_TRUE(settings->WriteIniStrEx(INI_ID_TREE_VEHI_ID, 1, L"7,99,4"));
    Index()->Init();
    m_list.ticked = {7};
    ASSERT_TRUE(Load());

    // The head is the first top-level item; the vanished vehicle 99 is gone.
    HTREEITEM head = m_tree->GetRootItem();
    EXPECT_EQ(m_tree->GetItemText(head), "Attention(2)");
    EXPECT_TRUE(CDevCtrlMgr::IsCustomListItem(m_tree, head));
    EXPECT_FALSE(CDevCtrlMgr::IsRootItem(m_tree, head));
    EXPECT_EQ(Image(head), 0);
    EXPECT_EQ(Index()->FindIdByItem(0, head), 1);
    EXPECT_EQ(Texts(head), (std::vector<std::wstring>{L"Harbour 1", L"Zed"}));
    EXPECT_EQ(Index()->Find(1)->order, (std::vector<int>{7, 4}));
    // Members are not in the item maps; they copy the hierarchy's ticks.
    HTREEITEM member = Index()->FindMemberItem(1, 7);
    EXPECT_NE(member, VehicleItem(7));
    EXPECT_EQ(m_tree->GetStateImage(member), 3);
    EXPECT_EQ(m_tree->GetStateImage(head), 2);
    EXPECT_EQ(Children(member).size(), 8u);

    // The attention command: add, add again (nothing), move, remove.
    CMenuManager menu;
    menu.AddItem(1, L"first");
    Index()->AddAttentionMenuItem(&menu, 1, test_fleet::FindVehicle(5));
    Index()->AddAttentionMenuItem(&menu, 1, test_fleet::FindVehicle(7));
    EXPECT_EQ(menu.GetItems(), (std::vector<PopupMenuItem>{{1, L"first"},
                                                           {CTreeItemIndex::kAttentionCommand, L"Remove from attention"},
                                                           {CTreeItemIndex::kAttentionCommand, L"Add to attention"}}));
    Index()->AddVehicle(m_tree, 1, test_fleet::FindVehicle(5));
    Index()->AddVehicle(m_tree, 1, test_fleet::FindVehicle(5));
    EXPECT_EQ(m_tree->GetItemText(head), "Attention(3)");
    Index()->AddVehicle(m_tree, 1, test_fleet::FindVehicle(7));
    EXPECT_EQ(Index()->Find(1)->order, (std::vector<int>{4, 5, 7}));
    EXPECT_EQ(Texts(head), (std::vector<std::wstring>{L"Zed", L"Able", L"Harbour 1"}));
    Shoot("device_tree_attention.png");
    for (int id : {4, 5, 7})
        Index()->RemoveVehicle(m_tree, 0, id);
    EXPECT_FALSE(m_tree->IsItem(head));
    EXPECT_TRUE(CDevCtrlMgr::IsRootItem(m_tree, m_tree->GetRootItem()));

    // With setting 133 off no list shows.
    Index()->AddVehicle(m_tree, 1, test_fleet::FindVehicle(4));
    ASSERT_TRUE(settings->WriteIniInt(INI_ID_SHOW_ATTENTION, 0));
    ASSERT_TRUE(Load());
    EXPECT_TRUE(CDevCtrlMgr::IsRootItem(m_tree, m_tree->GetRootItem()));
    EXPECT_EQ(Children(nullptr).size(), 1u);
    ASSERT_TRUE(settings->WriteIniInt(INI_ID_SHOW_ATTENTION, 1));
}

TEST_F(DeviceTreeWindowTest, StopRequestAndAGoneTreeEndTheLoad)
{
    ASSERT_TRUE(test_fleet::Load(test_fleet::Large(20000, 4, 5, 2, 4)));
    // A stop request on an idle task changes nothing.
    CTaskTreeInit idle;
    idle.RequestStop();
    EXPECT_FALSE(idle.IsBusy());

    Mgr()->StartTreeLoad(m_tree, L"All vehicles");
    ASSERT_TRUE(Mgr()->IsTreeLoadBusy(m_tree));
    Mgr()->StartTreeLoad(m_tree, L"ignored"); // one task per tree
    Mgr()->StopTreeLoad(m_tree);
    ASSERT_TRUE(WaitUntil([this] { return !Mgr()->IsTreeLoadBusy(m_tree); }));
    EXPECT_LT(m_tree->GetCount(), 1u + 24u + 20000u * 5u);
    // The stopped task stays stopped: starting it again ends at once.
    CTaskTreeInit* task = Mgr()->FindTreeLoad(m_tree);
    task->Start();
    ASSERT_TRUE(WaitUntil([task] { return !task->IsBusy(); }));
    Mgr()->DeleteTreeLoad(m_tree);
    EXPECT_EQ(Mgr()->FindTreeLoad(m_tree), nullptr);

    // A tree destroyed while its load runs: the rest is dropped.
    auto* other = new CDGTreeCtrl(m_owner, wxID_ANY, wxPoint(0, 0), wxSize(100, 100));
    Mgr()->StartTreeLoad(other, L"All vehicles");
    ASSERT_TRUE(Mgr()->IsTreeLoadBusy(other));
    other->Destroy();
    EXPECT_TRUE(WaitUntil([other] { return !Mgr()->IsTreeLoadBusy(other); }));
    Mgr()->DeleteTreeLoad(other);
}

TEST_F(DeviceTreeWindowTest, DirectFillRegistryAndRefreshes)
{
    ASSERT_TRUE(device_tree_env::LoadSmallFleet());
    auto* picker = new CTreeCtrl(m_owner, wxID_ANY, wxPoint(0, 300), wxSize(300, 280));
    picker->SetImageList(m_images.get(), TVSIL_NORMAL);
    Mgr()->FillDeviceInfoEx(m_tree, L"All vehicles", true, true);
    Mgr()->RegisterTreeCtrl(m_tree, L"All vehicles", true, false, m_frame, false, true);
    Mgr()->FillDeviceInfoEx(picker, L"Pick", false, true);
    Mgr()->RegisterTreeCtrl(picker, L"Pick", false, true, m_frame, true, true);
    EXPECT_EQ(Mgr()->GetRegisteredCount(), 2u);

    // Plain labels, the root open and selected, channels only where asked.
    HTREEITEM root = CDevCtrlMgr::GetLastRootItem(picker);
    EXPECT_EQ(picker->GetItemText(root), "Pick");
    EXPECT_EQ(picker->GetSelectedItem(), root);
    EXPECT_EQ(Texts(CDevCtrlMgr::GetLastRootItem(m_tree)).front(), L"Bravo Co");
    EXPECT_EQ(Children(VehicleItem(1)).size(), 4u);
    EXPECT_EQ(picker->GetChildItem(Mgr()->FindVehicleItem(picker, 1)), nullptr);

    // Vehicle 4 goes offline: its icon changes in both trees and, having
    // crossed into the offline class, its level is handed back for sorting.
    EXPECT_FALSE(devtree::IsOfflineImage(Image(VehicleItem(4))));
    test_fleet::SetOnline(4, false);
    HTREEITEM parent = nullptr;
    Mgr()->UpdateVehicleInAllTrees(test_fleet::FindVehicle(4), parent, false, false);
    EXPECT_EQ(parent, Mgr()->FindGroupItem(picker, 11)); // the last tree's level
    EXPECT_TRUE(devtree::IsOfflineImage(Image(VehicleItem(4))));
    CDevCtrlMgr::SortChildren(m_tree, GroupItem(11));
    EXPECT_EQ(Texts(GroupItem(11)), (std::vector<std::wstring>{L"Bus", L"bus", L"Able", L"Alpha", L"Zed"}));
    // Alarm only (no offline crossing): a new icon, no level to sort.
    HTREEITEM none = nullptr;
    COMMONVEHICLE_SetAlarm(test_fleet::FindVehicle(5), 1);
    Mgr()->RefreshVehicleItem(test_fleet::FindVehicle(5), m_tree, none, false);
    EXPECT_EQ(none, nullptr);

    // The partial picker takes alarmed vehicles and lets the others go.
    HTREEITEM picked = nullptr;
    Mgr()->UpdateVehicleInAllTrees(test_fleet::FindVehicle(5), picked, true, true);
    EXPECT_NE(Mgr()->FindVehicleItem(picker, 5), nullptr);
    Mgr()->UpdateVehicleInAllTrees(test_fleet::FindVehicle(1), picked, true, true);
    EXPECT_EQ(Mgr()->FindVehicleItem(picker, 1), nullptr);

    // City labels: the unknown place shows the bare label, a city follows it.
    const long bus = test_fleet::FindVehicle(1);
    COMMONVEHICLE_SetGPSCity(bus, L"No valid position");
    Mgr()->UpdateCityLabel(bus, m_tree);
    EXPECT_EQ(m_tree->GetItemText(VehicleItem(1)), "Bus");
    COMMONVEHICLE_SetGPSCity(bus, L"Lyon");
    Mgr()->UpdateCityLabel(bus, m_tree);
    EXPECT_EQ(m_tree->GetItemText(VehicleItem(1)), "Bus(Lyon)");
    Mgr()->ClearCityLabels(m_tree);
    EXPECT_EQ(m_tree->GetItemText(VehicleItem(1)), "Bus");

    // Refilling one tree, then all of them, after the model changed.
    test_fleet::Fleet changed = device_tree_env::SmallFleet();
    changed.vehicles[0].name = "Coach";
    ASSERT_TRUE(test_fleet::Load(changed));
    Mgr()->ReFillDevInfo(picker);
    EXPECT_EQ(picker->GetItemText(Mgr()->FindVehicleItem(picker, 1)), "Coach");
    EXPECT_EQ(m_tree->GetItemText(VehicleItem(1)), "Bus");
    Mgr()->ReFillDevInfo(nullptr);
    EXPECT_EQ(m_tree->GetItemText(VehicleItem(1)), "Coach");

    Mgr()->UnregisterTreeCtrl(picker);
    EXPECT_EQ(Mgr()->GetRegisteredCount(), 1u);
    EXPECT_EQ(Mgr()->FindVehicleItem(picker, 1), nullptr);
    EXPECT_EQ(picker->GetCount(), 0u);
}

// The tree menus read each item's kind from its images and place, and the
// facts of its vehicle, channel or group from the model.
TEST_F(DeviceTreeWindowTest, TreeMenuContextOfEachItemKind)
{
    using tree_menus::CurrentForItem;
    using tree_menus::ItemKind;
    ASSERT_TRUE(device_tree_env::LoadSmallFleet());
    CConfigPelquinINI* settings = CStaticObject<CConfigPelquinINI>::GetInstance();
    ASSERT_TRUE(settings->WriteIniStrEx(INI_ID_TREE_VEHI_ID, 1, L"7"));
    Index()->Init();
    ASSERT_TRUE(Load());

    // The custom list's head shares the root's images: its place tells them apart.
    EXPECT_EQ(CurrentForItem(m_tree, m_tree->GetRootItem()).kind, ItemKind::kCustomGroup);
    EXPECT_EQ(CurrentForItem(m_tree, CDevCtrlMgr::GetLastRootItem(m_tree)).kind, ItemKind::kRoot);
    EXPECT_EQ(CurrentForItem(m_tree, nullptr).kind, ItemKind::kNone);

    const tree_menus::Context group = CurrentForItem(m_tree, GroupItem(11));
    EXPECT_EQ(group.kind, ItemKind::kGroup);
    EXPECT_TRUE(group.group.groupIdAccepted);
    EXPECT_TRUE(group.group.treeHasCheckBoxes);

    const long harbour = COMMONMGRVEHI_FindDvsDeviceByID(7);
    const tree_menus::Context vehicle = CurrentForItem(m_tree, VehicleItem(7));
    EXPECT_EQ(vehicle.kind, ItemKind::kVehicle);
    EXPECT_EQ(vehicle.vehicle.handle, harbour);
    EXPECT_TRUE(vehicle.vehicle.online);
    EXPECT_EQ(vehicle.vehicle.channelCount, 8);
    EXPECT_TRUE(vehicle.vehicle.inAttention);

    const std::vector<HTREEITEM> channels = Children(VehicleItem(7));
    ASSERT_EQ(channels.size(), 8u);
    const tree_menus::Context channel = CurrentForItem(m_tree, channels[2]);
    EXPECT_EQ(channel.kind, ItemKind::kChannel);
    EXPECT_EQ(channel.vehicle.handle, harbour);
    EXPECT_EQ(channel.channel.channel, 2);

    const tree_menus::Context offline = CurrentForItem(m_tree, VehicleItem(8));
    EXPECT_EQ(offline.kind, ItemKind::kVehicle);
    EXPECT_FALSE(offline.vehicle.online);
    EXPECT_FALSE(offline.vehicle.inAttention);
}

} // namespace device_tree_window_test
