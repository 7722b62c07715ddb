// The device pane as a real window, logged in to platform-sim (a generation-7
// server, two devices per vehicle): online changes from the status poll
// (icons, ancestors' counters, the two-device rule, the re-sort on timer 3), the device-change notice during a build and the
// fleet changes it brings, ticks and drags by real clicks.
#include "testsupport/login_codes.h"
#include "base/login_records.h"
#include "base/net_request.h"
#include "base/status_reply.h"
#include "base/module_path.h"
#include "controls/gallery/gallery_shots.h"
#include "controls/skin/path_manager.h"
#include "controls/skin/theme_source.h"
#include "controls/tests/window/event_pump.h"
#include "controls/tests/window/gallery_checks.h"
#include "controls/trees/dg_tree_ctrl.h"
#include "controls/window/messaging.h"
#include "libdeskbase/model/common_array.h"
#include "libdeskbase/model/common_mgrdev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/images/dev_img_mgr.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/layout_switches.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/svr_ver.h"
#include "libdeskbase/settings/user_privileges.h"
#include "libdeskbase/settings/ui_manager.h"
#include "libsvrlink/svrlink.h"
#include "platform/code_page.h"
#include "tarvenor/fleet/device_pane/dev_drag.h"
#include "tarvenor/fleet/device_pane/dlg_pane_dev.h"
#include "tarvenor/fleet/device_pane/pane_dev_messages.h"
#include "tarvenor/fleet/tree/dev_ctrl_mgr.h"
#include "tarvenor/fleet/tree/task_tree_init.h"
#include "tarvenor/fleet/tree/tree_item_index.h"
#include "tarvenor/fleet/tree/tree_item_kind.h"
#include "tarvenor/shell/services/msg_helpers.h"
#include "tarvenor/shell/tasks/login_tasks.h"
#include "tarvenor/tests/device_tree_env.h"
#include "tarvenor/tests/window/login_test_env.h"
#include "tools/platform-sim/directory_server.h"
#include "tools/platform-sim/platform_sim.h"
#include "tools/platform-sim/subs_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <cwchar>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <wx/dataobj.h>
#include <wx/imaglist.h>
#include <wx/frame.h>
#include <wx/uiaction.h>

namespace device_pane_window_test {

using window_test::Pump;
using window_test::WaitUntil;
using namespace std::chrono_literals;

using test_support::LoginCodes;

// Online and total read off a counter label "name(online/total)".
std::pair<int, int> Counters(const wxString& label)
{
    const std::wstring text = label.ToStdWstring();
    const size_t open = text.rfind(L'(');
    int online = -1, total = -1, end = 0;
    if (open == std::wstring::npos ||
        std::swscanf(text.c_str() + open, L"(%d/%d)%n", &online, &total, &end) != 2 || open + end != text.size())
        return {-1, -1};
    return {online, total};
}

class DevicePaneWindowTest : public ::testing::Test {
protected:
    explicit DevicePaneWindowTest(int vehicles = 6) : sim(sim::SimOptions{.vehicles = vehicles, .devicesPerVehicle = 2}) {}

    void SetUp() override
    {
        device_tree_env::StartSession(L"operator");
        // A user without privileges (an earlier case may have left an
        // administrator, who has them all).
        _tagUserPrivilege user{};
        user.nUserType = -1;
        CStaticObject<CUserPrivilegeManger>::GetInstance()->SetUserPrivilege(user);
        const int32_t none[1] = {0};
        CStaticObject<CUserPrivilegeManger>::GetInstance()->SetPrivilege(none, 0);
        // The client functions and layout a new session starts with (an
        // earlier case may have switched the map off, and the tree's check
        // boxes with it).
        *CStaticObject<CLayoutMgr>::GetInstance() = CLayoutMgr();
        test_fleet::Clear();
        ASSERT_TRUE(sim.Start());
        sim.Subs().SetPushInterval(0);
        ASSERT_EQ(SVRLINK_Initialize(0), 0);
        ASSERT_NO_FATAL_FAILURE(login_test_env::LogInServerLibrary(sim, codes, 2));
        // The model as the login's download leaves it.
        CTaskDevDown download;
        download.Start();
        ASSERT_TRUE(WaitUntil([&] { return download.IsDone(); }, 60000));
        ASSERT_FALSE(download.IsFailed());
        download.Stop();
        // No custom lists saved by earlier cases in the user's tree settings.
        for (int list : {CTreeItemIndex::kAttentionList, CTreeItemIndex::kSecondList})
            CStaticObject<CConfigPelquinINI>::GetInstance()->WriteIniStrEx(INI_ID_TREE_VEHI_ID, list, L"");
        CStaticObject<CTreeItemIndex>::GetInstance()->Init();
        CDlgPaneDev::SetTimings(Timings());
        // The theme's colours, as the program loads them at start-up.
        SetActiveTheme(std::make_shared<CPathManager>(GetModuleDir() + "../bin/"));
        CStaticObject<CUIManager>::GetInstance()->InitUIRGB(platform::Utf8ToWide(GetSkinImageFolder()));
        m_frame = new wxFrame(nullptr, wxID_ANY, "devices", wxPoint(20, 20), wxSize(300, 600));
        m_pane = new CDlgPaneDev(m_frame);
        // The pictures of the program folder's theme (the test runs from another folder).
        m_images = std::make_unique<wxImageList>(18, 16, true, 32);
        deskbase::DevImgMgr().InitDevStateImgList(*m_images, device_tree_env::ProgramFolder() + L"Theme/Common/");
        ASSERT_GT(m_images->GetImageCount(), 15);
        Tree()->SetImageList(m_images.get(), TVSIL_NORMAL);
        m_frame->Show();
        m_frame->Raise();
        Pump(50);
    }
    void TearDown() override
    {
        CDGTreeCtrl::SetDragRunner({});
        SetMsgTipResponder({});
        if (m_frame)
            m_frame->Destroy();
        CDevCtrlMgr* mgr = Mgr();
        WaitUntil([mgr] { return !mgr->IsAnyTreeLoadBusy(); });
        mgr->DeleteAllTreeLoads();
        Pump(20);
        CStaticObject<CTreeItemIndex>::GetInstance()->SaveAndClear();
        CDlgPaneDev::SetTimings(CDlgPaneDev::Timings());
        SetActiveTheme(nullptr);
        SVRLINK_RegLoginMsg(nullptr, nullptr);
        SVRLINK_UnInitialize();
        test_fleet::Clear();
        // The login kept the seventh generation of the loopback server.
        CStaticObject<CSvrVer>::GetInstance()->SetSvrVer(0);
    }

    virtual CDlgPaneDev::Timings Timings() const
    {
        CDlgPaneDev::Timings t;
        t.resortMs = 600000; // drained when a test says so
        t.reloadDelayMs = 1500;
        t.loaderPollMs = 50;
        t.reloadPollMs = 50;
        t.firstSubscriptionMs = 100;
        return t;
    }

    static CDevCtrlMgr* Mgr() { return CStaticObject<CDevCtrlMgr>::GetInstance(); }
    CDGTreeCtrl* Tree() const { return m_pane->GetTree(); }
    HTREEITEM VehicleItem(int id) const { return Mgr()->FindVehicleItem(Tree(), id); }
    bool Loaded() const { return !Mgr()->IsTreeLoadBusy(Tree()) && VehicleItem(1) != nullptr; }
    void StartPane()
    {
        m_pane->Start();
        ASSERT_TRUE(WaitUntil([&] { return Loaded() && m_pane->IsSubscriptionReady(); }, 60000));
    }
    int Image(HTREEITEM item) const
    {
        int image = -1, selected = -1;
        Tree()->GetItemImage(item, image, selected);
        return image;
    }
    std::vector<std::wstring> ChildTexts(HTREEITEM parent) const
    {
        std::vector<std::wstring> texts;
        for (HTREEITEM c = Tree()->GetChildItem(parent); c; c = Tree()->GetNextSiblingItem(c))
            texts.push_back(Tree()->GetItemText(c).ToStdWstring());
        return texts;
    }
    std::vector<HTREEITEM> Ancestors(HTREEITEM item) const
    {
        std::vector<HTREEITEM> up;
        for (HTREEITEM p = Tree()->GetParentItem(item); p; p = Tree()->GetParentItem(p))
            up.push_back(p);
        return up;
    }
    std::vector<std::pair<int, int>> AncestorCounters(int vehicleId) const
    {
        std::vector<std::pair<int, int>> counters;
        for (HTREEITEM p : Ancestors(VehicleItem(vehicleId)))
            counters.push_back(Counters(Tree()->GetItemText(p)));
        return counters;
    }
    wxPoint LabelOf(HTREEITEM item) const
    {
        Tree()->EnsureVisible(item);
        Pump(30);
        wxRect text;
        EXPECT_TRUE(Tree()->GetItemRect(item, &text, true));
        return wxPoint(text.x + 6, text.y + text.height / 2);
    }
    wxPoint CheckBoxOf(HTREEITEM item) const
    {
        const wxPoint label = LabelOf(item);
        return wxPoint(label.x - 6 - 18 - CTreeCtrl::kImageGap - CTreeCtrl::kStateImageWidth / 2, label.y);
    }
    void MoveTo(const wxPoint& client)
    {
        wxUIActionSimulator().MouseMove(Tree()->ClientToScreen(client));
        ASSERT_TRUE(WaitUntil([&] { return Tree()->ScreenToClient(wxGetMousePosition()) == client; }, 5000));
    }
    // The status poll of every device of the model, asked of platform-sim
    // over a real socket, handed to the pane's status callback on a thread of
    // its own as the status channel's worker does. (The channel's own
    // five-minute clock is the server library's and is tested there.)
    void Poll()
    {
        _tagGPSDeviceIDNO* ids = nullptr;
        int count = 0;
        COMMONMGRDEV_GetAllDev(&ids, count);
        std::vector<uint8_t> request(8 + 32 * static_cast<size_t>(count), 0);
        const _tagStatusReq head{static_cast<uint32_t>(count), 0};
        std::memcpy(request.data(), &head, sizeof head);
        std::memcpy(request.data() + 8, ids, 32 * static_cast<size_t>(count));
        LIBCOMMON_Release(ids);
        char session[64] = {};
        SVRLINK_GetSession(session, sizeof session);
        uint8_t result = 1;
        std::vector<uint8_t> reply;
        ASSERT_EQ(NetTcpRequestHost(session, kNetTypeStatus, kStatusCmdPoll, request.data(), request.size(),
                                    kStatusCmdPoll + 1, result, reply, "127.0.0.1", sim.DirectoryPort()),
                  0);
        ASSERT_EQ(result, 0);
        const StatusReplyView view = ReadStatusReply(reply.data(), reply.size(), static_cast<uint32_t>(count));
        ASSERT_NE(view.online, nullptr);
        void* user = reinterpret_cast<void*>(static_cast<uintptr_t>(m_pane->GetTargetId()));
        std::thread worker([&] { CDlgPaneDev::OnStatusRecords(view.records, view.online, view.count, user); });
        worker.join();
    }
    void Shoot(const char* name)
    {
        std::filesystem::create_directories(gallery_checks::ScreenshotFolder());
        const std::string path = gallery_checks::ScreenshotFolder() + name;
        ASSERT_TRUE(CaptureWindowPng(m_frame, path));
        EXPECT_TRUE(gallery_checks::IsRealPicture(path));
    }

    sim::PlatformSim sim;
    LoginCodes codes;
    wxFrame* m_frame = nullptr;
    CDlgPaneDev* m_pane = nullptr;
    std::unique_ptr<wxImageList> m_images;
};

TEST_F(DevicePaneWindowTest, OnlineChangesMoveIconsAndCountersAndResortAfterTimerThree)
{
    StartPane();
    // Vehicle 2 (group Fleet South, with vehicle 5) goes offline with both
    // devices; vehicle 1 loses one device and keeps the other.
    const HTREEITEM level = Tree()->GetParentItem(VehicleItem(2));
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(ChildTexts(level).front().find(L"V10002"), 0u);
    const auto before2 = AncestorCounters(2);
    const auto before1 = AncestorCounters(1);
    ASSERT_GE(before2.size(), 2u);
    for (const auto& [online, total] : before2)
        ASSERT_GT(online, 0);
    ASSERT_FALSE(devtree::IsOfflineImage(Image(VehicleItem(2))));
    sim.GetFleet().Changes().SetOnline("10002", false);
    sim.GetFleet().Changes().SetOnline("10002-2", false);
    sim.GetFleet().Changes().SetOnline("10001", false);

    Poll();
    ASSERT_TRUE(WaitUntil([&] { return devtree::IsOfflineImage(Image(VehicleItem(2))); }, 10000));
    const auto after2 = AncestorCounters(2);
    ASSERT_EQ(after2.size(), before2.size());
    for (size_t i = 0; i < after2.size(); ++i) {
        EXPECT_EQ(after2[i].first, before2[i].first - 1) << "ancestor " << i;
        EXPECT_EQ(after2[i].second, before2[i].second);
    }
    // Vehicle 1's other device is still online: its branch keeps its counters
    // above its own group, which shares no level with vehicle 2's.
    EXPECT_EQ(Counters(Tree()->GetItemText(Tree()->GetParentItem(VehicleItem(1)))), before1.front());

    // The level waits in the re-sort queue for timer 3.
    EXPECT_EQ(m_pane->GetResortQueueSize(), 1u);
    EXPECT_EQ(ChildTexts(level).front().find(L"V10002"), 0u);
    const int drains = m_pane->GetResortDrains();
    CDlgPaneDev::Timings shorter = Timings();
    shorter.resortMs = 200;
    CDlgPaneDev::SetTimings(shorter);
    m_pane->ApplyTimings();
    ASSERT_TRUE(WaitUntil([&] { return m_pane->GetResortDrains() > drains; }, 10000));
    EXPECT_EQ(m_pane->GetResortQueueSize(), 0u);
    EXPECT_EQ(ChildTexts(level).back().find(L"V10002"), 0u) << "offline vehicles sort last";
    Shoot("device_pane.png");

    // Back online: the counters return.
    sim.GetFleet().Changes().SetOnline("10002", true);
    Poll();
    ASSERT_TRUE(WaitUntil([&] { return !devtree::IsOfflineImage(Image(VehicleItem(2))); }, 10000));
    EXPECT_EQ(AncestorCounters(2), before2);
}

TEST_F(DevicePaneWindowTest, FleetChangesArriveThroughTheDeviceChangeNotice)
{
    StartPane();
    sim::Fleet& fleet = sim.GetFleet();
    ASSERT_EQ(ChildTexts(VehicleItem(2)).size(), 8u);
    ASSERT_TRUE(fleet.Changes().RenameVehicle(fleet, 1, "Renamed one"));
    ASSERT_TRUE(fleet.Changes().DeleteVehicle(fleet, 3));
    ASSERT_TRUE(fleet.Changes().MoveVehicle(fleet, 4, 2));
    ASSERT_TRUE(fleet.Changes().SetChannels(fleet, 2, 4));
    fleet.Changes().AddVehicle(fleet, "Newcomer", 3, 4);
    const HTREEITEM south = Tree()->GetParentItem(VehicleItem(2));
    ASSERT_TRUE(sim.Directory().SendNotice(kLoginNoticeDeviceChange));

    ASSERT_TRUE(WaitUntil([&] { return VehicleItem(7) != nullptr && VehicleItem(3) == nullptr && Loaded(); }, 60000));
    EXPECT_EQ(Tree()->GetItemText(VehicleItem(1)), "Renamed one");
    EXPECT_EQ(Tree()->GetItemText(VehicleItem(7)), "VX10001");
    EXPECT_EQ(ChildTexts(VehicleItem(7)).size(), 4u);
    EXPECT_EQ(ChildTexts(VehicleItem(2)), (std::vector<std::wstring>{L"CH1", L"CH2", L"CH3", L"CH4"}));
    EXPECT_EQ(Tree()->GetParentItem(VehicleItem(4)), south);
    EXPECT_FALSE(m_pane->IsReloadRunning());
}

TEST_F(DevicePaneWindowTest, DoubleClickExpandsAVehicleOnlyWithTheExpandSetting)
{
    StartPane();
    CConfigPelquinINI* settings = CStaticObject<CConfigPelquinINI>::GetInstance();
    const HTREEITEM vehicle = VehicleItem(4);
    const auto expanded = [&] { return (Tree()->GetItemState(vehicle, TVIS_EXPANDED) & TVIS_EXPANDED) != 0; };
    ASSERT_FALSE(expanded());
    settings->WriteIniInt(INI_ID_EXPAND_NODE, 0);
    MoveTo(LabelOf(vehicle));
    wxUIActionSimulator().MouseDblClick();
    ASSERT_TRUE(WaitUntil([&] { return m_pane->GetDoubleClicks() == 1; }, 5000));
    EXPECT_FALSE(expanded()) << "setting 94 off: the double click does not expand";
    EXPECT_EQ(m_pane->GetLastSelectedVehicle(), 4);

    settings->WriteIniInt(INI_ID_EXPAND_NODE, 1);
    MoveTo(LabelOf(vehicle) + wxPoint(12, 0));
    wxUIActionSimulator().MouseDblClick();
    EXPECT_TRUE(WaitUntil(expanded, 5000));
    settings->WriteIniInt(INI_ID_EXPAND_NODE, 0);
}

TEST_F(DevicePaneWindowTest, RelationChangesAndPaneMessagesReachTheTree)
{
    StartPane();
    const long eight = test_fleet::FindVehicle(2); // 8 channels
    const long four = test_fleet::FindVehicle(1);  // 4 channels
    // Fewer channels: the first keep their places with the new names, the rest go.
    m_pane->ApplyRelationChange(eight, four);
    EXPECT_EQ(Tree()->GetItemText(VehicleItem(2)), "V10001");
    EXPECT_EQ(ChildTexts(VehicleItem(2)), (std::vector<std::wstring>{L"CH1", L"CH2", L"CH3", L"CH4"}));
    // More: new channel items are appended, without check boxes, with their index.
    m_pane->ApplyRelationChange(test_fleet::FindVehicle(4), eight);
    ASSERT_EQ(ChildTexts(VehicleItem(4)).size(), 8u);
    HTREEITEM last = Tree()->GetChildItem(VehicleItem(4));
    while (Tree()->GetNextSiblingItem(last))
        last = Tree()->GetNextSiblingItem(last);
    EXPECT_EQ(Tree()->GetItemData(last), 7);
    EXPECT_EQ(Tree()->GetStateImage(last), 0);

    // The picker's choice selects the vehicle's item.
    const wnd::TargetId pane = m_pane->GetTargetId();
    ASSERT_TRUE(wnd::Post(pane, UM_PICK_VEHICLE, 5, 0));
    EXPECT_TRUE(WaitUntil([&] { return Tree()->GetSelectedItem() == VehicleItem(5); }, 5000));
    EXPECT_EQ(m_pane->GetLastSelectedVehicle(), 5);
    // A vehicle renamed by its dialog takes its name (vehicle string 1).
    Tree()->SetItemText(VehicleItem(6), "changed");
    ASSERT_TRUE(wnd::Post(pane, panedev::UM_VEHICLE_NAME_CHANGED, 0, 6));
    EXPECT_TRUE(WaitUntil([&] { return Tree()->GetItemText(VehicleItem(6)) == "V10006"; }, 5000));
}

// A fleet large enough that the notice finds the loader still building.
class DevicePaneLargeFleetTest : public DevicePaneWindowTest {
protected:
    DevicePaneLargeFleetTest() : DevicePaneWindowTest(3000) {}
};

TEST_F(DevicePaneLargeFleetTest, NoticeDuringABuildStopsTheLoaderFirstAndReloadsLater)
{
    m_pane->Start();
    CTaskTreeInit* loader = Mgr()->FindTreeLoad(Tree());
    ASSERT_NE(loader, nullptr);
    loader->SetApplyBudget(1, 100); // a slow build
    ASSERT_TRUE(Mgr()->IsTreeLoadBusy(Tree()));
    ASSERT_TRUE(sim.Directory().SendNotice(kLoginNoticeDeviceChange));

    // Timer 4 starts only once the loader has stopped.
    ASSERT_TRUE(WaitUntil([&] { return m_pane->IsTimerRunning(panedev::TIMER_RELOAD); }, 30000));
    const auto stopped = std::chrono::steady_clock::now();
    EXPECT_FALSE(Mgr()->IsTreeLoadBusy(Tree()));
    EXPECT_EQ(VehicleItem(3000), nullptr) << "the build was cut short";
    EXPECT_FALSE(m_pane->IsReloadRunning());
    ASSERT_TRUE(WaitUntil([&] { return m_pane->IsReloadRunning(); }, 30000));
    EXPECT_GE(std::chrono::steady_clock::now() - stopped, 1000ms) << "the reload waits its delay";
    // The reload's new build fills the whole tree.
    ASSERT_TRUE(WaitUntil([&] { return VehicleItem(3000) != nullptr && !Mgr()->IsTreeLoadBusy(Tree()); }, 120000));
}

TEST_F(DevicePaneWindowTest, FirstSubscriptionSelectsAllOnlineVehiclesWhenAsked)
{
    const int32_t map[] = {613};
    CStaticObject<CUserPrivilegeManger>::GetInstance()->SetPrivilege(map, 1);
    CConfigPelquinINI* settings = CStaticObject<CConfigPelquinINI>::GetInstance();
    const int kept = settings->ReadIniInt(INI_ID_SELECT_ALL_ONLINE);
    settings->WriteIniInt(INI_ID_SELECT_ALL_ONLINE, 1);
    StartPane();
    ASSERT_TRUE(Tree()->HasCheckBoxes());
    // "Select all online" asks the real-time list to add its target.
    EXPECT_TRUE(WaitUntil([&] { return m_pane->GetLastRealEvent() != CDlgPaneDev::RealEvent{}; }, 5000));
    EXPECT_EQ(m_pane->GetLastRealEvent().remove, 0);
    settings->WriteIniInt(INI_ID_SELECT_ALL_ONLINE, kept);
}

TEST_F(DevicePaneWindowTest, TicksAndDragsByRealClicks)
{
    // With the real-time map (privilege 613) the tree has check boxes.
    const int32_t map[] = {613};
    CStaticObject<CUserPrivilegeManger>::GetInstance()->SetPrivilege(map, 1);
    StartPane();
    ASSERT_TRUE(Tree()->HasCheckBoxes());

    // Ticking vehicle 5 asks the real-time list for it; unticking takes it away.
    const HTREEITEM vehicle = VehicleItem(5);
    MoveTo(CheckBoxOf(vehicle));
    wxUIActionSimulator().MouseClick();
    ASSERT_TRUE(WaitUntil([&] { return Tree()->IsItemChecked(vehicle); }, 5000));
    EXPECT_EQ(m_pane->GetLastRealEvent(), (CDlgPaneDev::RealEvent{3, 5, 0}));
    wxUIActionSimulator().MouseClick();
    ASSERT_TRUE(WaitUntil([&] { return !Tree()->IsItemChecked(vehicle); }, 5000));
    EXPECT_EQ(m_pane->GetLastRealEvent(), (CDlgPaneDev::RealEvent{3, 5, 1}));

    // Drags: the data of a vehicle, then of a channel.
    std::vector<std::pair<std::string, std::vector<int32_t>>> dragged;
    CDGTreeCtrl::SetDragRunner([&](wxDataObject& data) {
        wxDataFormat formats[4];
        data.GetAllFormats(formats);
        const wxDataFormat& format = formats[0];
        std::vector<int32_t> values(data.GetDataSize(format) / sizeof(int32_t));
        data.GetDataHere(format, values.data());
        dragged.emplace_back(format.GetId().ToStdString(), values);
    });
    std::vector<std::wstring> refused;
    SetMsgTipResponder([&](const std::wstring& text, const std::wstring&, int) {
        refused.push_back(text);
        return 1;
    });
    // Each press lands elsewhere than the one before, so that no two make a double click.
    const auto drag = [&](HTREEITEM item, int dx) {
        const wxPoint from = LabelOf(item) + wxPoint(dx, 0);
        MoveTo(from);
        wxUIActionSimulator mouse;
        mouse.MouseDown();
        Pump(30);
        mouse.MouseMove(Tree()->ClientToScreen(from + wxPoint(16, 4)));
        Pump(60);
        mouse.MouseUp();
        Pump(60);
    };
    drag(vehicle, 0);
    EXPECT_TRUE(dragged.empty()) << "no video privilege, no drag";
    EXPECT_EQ(refused.size(), 1u);

    const int32_t video[] = {613, 621};
    CStaticObject<CUserPrivilegeManger>::GetInstance()->SetPrivilege(video, 2);
    drag(vehicle, 14);
    Tree()->Expand(vehicle, TVE_EXPAND);
    Pump(50);
    const HTREEITEM channel2 = Tree()->GetNextSiblingItem(Tree()->GetChildItem(vehicle));
    drag(channel2, 0);
    ASSERT_EQ(dragged.size(), 2u);
    const auto formatName = [](const char* name) {
        return wxString::Format("application/x-tarvenor-format-%d", devpane::RegisterDragFormat(name)).ToStdString();
    };
    EXPECT_EQ(dragged[0].first, formatName("V_DEV_NODE_DRAG"));
    EXPECT_EQ(dragged[0].second, (std::vector<int32_t>{3, 5}));
    EXPECT_EQ(dragged[1].first, formatName("V_DEV_CHN_DRAG"));
    EXPECT_EQ(dragged[1].second, (std::vector<int32_t>{5, 1}));
}

} // namespace device_pane_window_test
