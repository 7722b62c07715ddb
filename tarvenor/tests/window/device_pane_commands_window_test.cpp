// The device tree's right click in the device pane, logged in to
// platform-sim (a generation-7 server, two devices per vehicle): the menu of
// the clicked vehicle or channel offers its gated entries, and the chosen
// command reaches the server (a control word for the device of the submenu
// it came from) or starts the outside player with one argument per value.
#include "base/command_records.h"
#include "base/module_path.h"
#include "controls/base/language.h"
#include "controls/tests/window/event_pump.h"
#include "controls/window/messaging.h"
#include "libdeskbase/model/texts/alarm_type_texts.h"
#include "tarvenor/fleet/device_pane/pane_dev_messages.h"
#include "controls/trees/dg_tree_ctrl.h"
#include "libdeskbase/model/images/dev_img_mgr.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/svr_ver.h"
#include "libdeskbase/settings/user_privileges.h"
#include "libsvrlink/svrlink.h"
#include "tarvenor/fleet/device_pane/dlg_pane_dev.h"
#include "tarvenor/fleet/device_pane/pane_dev_inputs.h"
#include "tarvenor/fleet/device_pane/pane_dev_menu.h"
#include "tarvenor/fleet/device_pane/pane_dev_rules.h"
#include "tarvenor/fleet/tree/dev_ctrl_mgr.h"
#include "tarvenor/fleet/tree/tree_item_index.h"
#include "tarvenor/shell/menus/menu_manager.h"
#include "tarvenor/shell/services/msg_helpers.h"
#include "tarvenor/shell/tasks/login_tasks.h"
#include "tarvenor/tests/device_tree_env.h"
#include "tarvenor/tests/window/login_test_env.h"
#include "testsupport/login_codes.h"
#include "testsupport/sim_fleet_model.h"
#include "tools/platform-sim/command_peer.h"
#include "tools/platform-sim/directory_server.h"
#include "tools/platform-sim/platform_sim.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/imaglist.h>
#include <wx/uiaction.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sys/stat.h>

namespace device_pane_commands_window_test {

using window_test::Pump;
using window_test::WaitUntil;

// Every command of a menu, submenus included.
void Commands(const std::vector<PopupMenuItem>& items, std::vector<int>& out)
{
    // Walks depth first and appends to out without clearing it, so a caller that reuses its vector
    // must clear it between menus.
    for (const PopupMenuItem& item : items) {
        // A command of 0 marks an item that cannot be chosen as a command, so it is left out of
        // the list.
        if (item.command)
            out.push_back(item.command);
        Commands(item.submenu, out);
    }
}

bool Holds(const std::vector<int>& commands, int command)
{
    return std::find(commands.begin(), commands.end(), command) != commands.end();
}

class DevicePaneCommandsWindowTest : public ::testing::Test {
protected:
    // The second device of each vehicle matters: the cases below expect the ids 10002-2 and
    // 10001-2.
    DevicePaneCommandsWindowTest() : sim(sim::SimOptions{.vehicles = 3, .devicesPerVehicle = 2}) {}

    void SetUp() override
    {
        device_tree_env::StartSession(L"operator");
        // Device control (656) and the channel snapshot (625).
        const int32_t rights[] = {625, 656};
        // The 2 is the number of entries in rights and must change together with the array.
        CStaticObject<CUserPrivilegeManger>::GetInstance()->SetPrivilege(rights, 2);
        test_fleet::Clear();
        ASSERT_TRUE(sim.Start());
        // The library stays up for the process, as the other login tests keep it.
        login_test_env::StartServerLibrary();
        // An ASSERT inside a helper only leaves the helper, so this wrapper is what stops SetUp
        // when the login fails.
        ASSERT_NO_FATAL_FAILURE(login_test_env::LogInServerLibrary(sim, codes, 2));
        // The fleet's own records, its devices positioning and taking
        // snapshots, and vehicle 1
        // named a "b" c, as the login's download would leave them.
        ASSERT_TRUE(sim_model::Load(sim.GetFleet(), [](std::vector<_tagGPSDevInfo>& vehicles,
                                                        std::vector<_tagGPSVehiDevRelation>& relations) {
            // The old id is copied before its buffer is wiped, because the relations below are
            // still matched by it.
            const std::string old = vehicles[0].szIDNO;
            // The whole buffer is zeroed first, so that nothing of a longer old id stays behind
            // the new terminator.
            std::memset(vehicles[0].szIDNO, 0, sizeof vehicles[0].szIDNO);
            std::strcpy(vehicles[0].szIDNO, "a \"b\" c");
            for (_tagGPSVehiDevRelation& relation : relations) {
                relation.uiCapability |= 1u | 1u << 5; // positioning, snapshots
                // Relations name their vehicle by this id. Each one that held the old id must be
                // renamed with the vehicle, or its device would no longer belong to vehicle 1.
                if (old == relation.szVehiIDNO) {
                    std::memset(relation.szVehiIDNO, 0, sizeof relation.szVehiIDNO);
                    std::strcpy(relation.szVehiIDNO, "a \"b\" c");
                }
            }
        }));
        CStaticObject<CTreeItemIndex>::GetInstance()->Init();
        m_frame = new wxFrame(nullptr, wxID_ANY, "devices", wxPoint(20, 20), wxSize(300, 600));
        m_pane = new CDlgPaneDev(m_frame);
        m_images = std::make_unique<wxImageList>(18, 16, true, 32);
        deskbase::DevImgMgr().InitDevStateImgList(*m_images, device_tree_env::ProgramFolder() + L"Theme/Common/");
        // The tree gets a raw pointer and the fixture keeps the list, so m_images has to outlive
        // the tree. TearDown destroys the frame while the member still exists.
        Tree()->SetImageList(m_images.get(), TVSIL_NORMAL);
        m_frame->Show();
        m_frame->Raise();
        m_pane->Start();
        // Both conditions are needed: an idle loader alone may mean that the build has not begun,
        // and the vehicle's item alone may appear while the build is still running.
        ASSERT_TRUE(WaitUntil([&] { return !Mgr()->IsTreeLoadBusy(Tree()) && VehicleItem(1) != nullptr; }, 60000));
        // Stands in for the user at the popup menu. It records the menu, which RightClick waits
        // for, and answers with m_choose, or with an empty Choice when a test only wants to read
        // the entries.
        SetPopupMenuChoiceResponder([this](const std::vector<PopupMenuItem>& items) {
            m_menus.push_back(items);
            return m_choose ? m_choose(items) : CMenuManager::Choice{};
        });
    }

    void TearDown() override
    {
        // These callbacks refer to the fixture and to locals of the test body, which has already
        // ended here, so they go before anything else is taken down.
        SetPopupMenuChoiceResponder({});
        devcmd::SetModalResponders({});
        // The list holds ids only, so each setting goes back to 0 and not to an earlier value.
        for (int id : m_savedSettings)
            Settings()->WriteIniInt(id, 0);
        // Only the player test sets m_stub. The folder goes with everything in it, and the
        // error_code overload keeps a failed removal from throwing.
        if (!m_stub.empty()) {
            std::error_code error;
            std::filesystem::remove_all(GetModuleDir() + "plugin/video/OrtiskPlay", error);
        }
        // TearDown also runs after a failed ASSERT in SetUp, when there may be no frame yet.
        if (m_frame)
            m_frame->Destroy();
        // The loads may be deleted only once none is busy. The Pump that follows lets the frame's
        // deferred destruction finish before the index is cleared.
        WaitUntil([] { return !Mgr()->IsAnyTreeLoadBusy(); });
        Mgr()->DeleteAllTreeLoads();
        Pump(20);
        CStaticObject<CTreeItemIndex>::GetInstance()->SaveAndClear();
        SVRLINK_RegLoginMsg(nullptr, nullptr);
        SVRLINK_LogoutDirSvr();
        test_fleet::Clear();
    }

    static CDevCtrlMgr* Mgr() { return CStaticObject<CDevCtrlMgr>::GetInstance(); }
    static CConfigPelquinINI* Settings() { return CStaticObject<CConfigPelquinINI>::GetInstance(); }
    // Turns a setting on and notes its id, so that TearDown turns it off even when the test fails
    // halfway.
    void SettingOn(int id)
    {
        Settings()->WriteIniInt(id, 1);
        m_savedSettings.push_back(id);
    }
    CDGTreeCtrl* Tree() const { return m_pane->GetTree(); }
    // Looks the item up anew on each call; it is null until the loader has added the vehicle.
    HTREEITEM VehicleItem(int id) const { return Mgr()->FindVehicleItem(Tree(), id); }

    // A real right click on the item's label; the menu it showed.
    std::vector<PopupMenuItem> RightClick(HTREEITEM item)
    {
        // A scrolled-out item has no place to click, so it is brought into view and the tree gets
        // time to settle before its rectangle is read.
        Tree()->EnsureVisible(item);
        Pump(30);
        wxRect text;
        // EXPECT and not ASSERT, here and below, because ASSERT needs a function that returns
        // void.
        EXPECT_TRUE(Tree()->GetItemRect(item, &text, true));
        // Each click a little apart from the one before, so that no two make a double click.
        const wxPoint client(text.x + (m_clicks++ % 2 ? 12 : 3), text.y + text.height / 2);
        wxUIActionSimulator mouse;
        mouse.MouseMove(Tree()->ClientToScreen(client));
        // The simulated move arrives with a delay; clicking before the pointer is there could hit
        // another item.
        EXPECT_TRUE(WaitUntil([&] { return Tree()->ScreenToClient(wxGetMousePosition()) == client; }, 5000));
        // The count is taken before the click, so that an earlier menu is not mistaken for this
        // one.
        const size_t shown = m_menus.size();
        mouse.MouseClick(wxMOUSE_BTN_RIGHT);
        EXPECT_TRUE(WaitUntil([&] { return m_menus.size() > shown; }, 10000));
        // After a timeout the failure is already recorded, and the caller gets the last earlier
        // menu, or an empty one if there was none.
        return m_menus.empty() ? std::vector<PopupMenuItem>{} : m_menus.back();
    }

    sim::PlatformSim sim;
    test_support::LoginCodes codes;
    wxFrame* m_frame = nullptr;
    CDlgPaneDev* m_pane = nullptr;
    std::unique_ptr<wxImageList> m_images;
    std::vector<std::vector<PopupMenuItem>> m_menus;
    // While this is empty, a right click only lists the menu and chooses nothing.
    std::function<CMenuManager::Choice(const std::vector<PopupMenuItem>&)> m_choose;
    std::vector<int> m_savedSettings;
    std::string m_stub;
    int m_clicks = 0;
};

TEST_F(DevicePaneCommandsWindowTest, VehicleMenuSendsTheDeviceLogWordToTheSecondDevice)
{
    // Guards received, which the provider fills while the test polls it.
    std::mutex lock;
    std::vector<_tagMngCmdCtrl> received;
    sim.Commands().SetProvider(2, 7, [&](const _tagNetHead&, const std::vector<uint8_t>& payload, int) {
        _tagMngCmdCtrl record{};
        // Copies the smaller of the two sizes: a short payload leaves the rest of the record zero,
        // and a long one cannot run past it.
        std::memcpy(&record, payload.data(), std::min(payload.size(), sizeof record));
        std::lock_guard<std::mutex> guard(lock);
        received.push_back(record);
        return sim::CommandAnswer{};
    });
    std::vector<std::tuple<int, int, int>> asked;
    devcmd::ModalResponders responders;
    responders.control = [&](int kind, int value, int deviceId) -> std::optional<std::wstring> {
        asked.emplace_back(kind, value, deviceId);
        return L"";
    };
    devcmd::SetModalResponders(responders);

    // Without the log setting (53) the device submenus have no log entries.
    const HTREEITEM vehicle = VehicleItem(2);
    std::vector<int> offered;
    Commands(RightClick(vehicle), offered);
    EXPECT_FALSE(Holds(offered, 33000));
    // A copy, since later right clicks add to m_menus and may move its elements.
    const std::vector<PopupMenuItem> first = m_menus.back();
    // Counts the top level only, and accepts either caption, since a device's submenu can carry
    // the GPS text or the other one.
    const int submenus = static_cast<int>(std::count_if(first.begin(), first.end(), [](const PopupMenuItem& item) {
        return item.IsSubmenu() &&
               (item.textId == devcmd::kTextDeviceSubmenuGps || item.textId == devcmd::kTextDeviceSubmenuOther);
    }));
    EXPECT_EQ(submenus, 2);

    // With it, both devices offer them; the second device's "open log" is chosen.
    SettingOn(53);
    // The second device submenu's place in the menu, as the toolkit menu tells it.
    std::vector<int> places;
    m_choose = [&places](const std::vector<PopupMenuItem>& items) {
        for (size_t i = 0; i < items.size(); ++i) {
            std::vector<int> inside;
            Commands(items[i].submenu, inside);
            // Both submenus hold 33000, so the command alone does not tell the device; the
            // submenu's index has to go with it.
            if (items[i].IsSubmenu() && Holds(inside, 33000))
                places.push_back(static_cast<int>(i));
        }
        // With the submenus at places 4 and 5, for example, this answers 33000 with 5. Any count
        // other than two chooses nothing, and the ASSERT on places below reports it.
        return places.size() == 2 ? CMenuManager::Choice{33000, places[1]} : CMenuManager::Choice{};
    };
    offered.clear();
    Commands(RightClick(vehicle), offered);
    ASSERT_EQ(places.size(), 2u);
    ASSERT_TRUE(WaitUntil(
        [&] {
            // Locked only for each look, so that the provider can add its record between polls.
            std::lock_guard<std::mutex> guard(lock);
            return !received.empty();
        },
        15000));
    std::lock_guard<std::mutex> guard(lock);
    EXPECT_STREQ(received[0].szDevIDNO, "10002-2");
    // The word carries both values the responder was asked about: 1 in the high half and 13 in the
    // low half, 65536 + 13 = 0x1000D.
    EXPECT_EQ(received[0].nValue, 0x1000D);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(std::get<0>(asked[0]), 13);
    EXPECT_EQ(std::get<1>(asked[0]), 1);
}

TEST_F(DevicePaneCommandsWindowTest, ChannelMenuStartsTheOutsidePlayerWithOneArgumentPerValue)
{
    // The stub player writes each argument on a line of its own.
    const std::string folder = GetModuleDir() + "plugin/video/OrtiskPlay/";
    // Set before the folder is made, so that TearDown removes it even if a later step fails.
    m_stub = folder + "OrtiskPlay.exe";
    const std::string record = std::filesystem::temp_directory_path().string() + "/ortisk-args";
    // A record left by an earlier run would end the wait below at once, with old arguments.
    std::filesystem::remove(record);
    std::filesystem::create_directories(folder);
    {
        std::ofstream stub(m_stub);
        // The script writes to a .part file and renames it at the end, so the record exists only
        // when complete. The quoted "$@" keeps an argument with spaces or quotes on a single line.
        stub << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << record << ".part'\nmv '"
             << record << ".part' '" << record << "'\n";
    }
    // A file written by ofstream is not executable, and the player is started as a program.
    ASSERT_EQ(chmod(m_stub.c_str(), 0755), 0);
    Settings()->WriteIniStr(INI_ID_ORTISKOCX_PLAY_TITLE, L"Live view");
    Settings()->WriteIniStr(INI_ID_ORTISKOCX_SERVER_IP, L"127.0.0.1");
    Settings()->WriteIniInt(INI_ID_ORTISKOCX_PORT, 6605);

    // Channels are children of the vehicle's item, so the vehicle is expanded before one is
    // clicked.
    Tree()->Expand(VehicleItem(1), TVE_EXPAND);
    Pump(30);
    const HTREEITEM channel = Tree()->GetChildItem(VehicleItem(1));
    ASSERT_NE(channel, nullptr);
    // The snapshot entry with its right (625); the player's only with its setting (175) on.
    std::vector<int> offered;
    Commands(RightClick(channel), offered);
    EXPECT_TRUE(Holds(offered, 32798));
    EXPECT_FALSE(Holds(offered, 33350));
    SettingOn(INI_ID_ORTISKOCX_IS_ENABLE);
    m_choose = [](const std::vector<PopupMenuItem>& items) {
        std::vector<int> all;
        Commands(items, all);
        // This entry is chosen without a submenu's place, hence -1 where the vehicle test passes
        // an index.
        return Holds(all, 33350) ? CMenuManager::Choice{33350, -1} : CMenuManager::Choice{};
    };
    offered.clear();
    Commands(RightClick(channel), offered);
    ASSERT_TRUE(Holds(offered, 33350));
    // TearDown's list writes integers only, so the two strings are emptied here. The old values
    // are still expected below, so the command must have read them before RightClick returned.
    Settings()->WriteIniStr(INI_ID_ORTISKOCX_PLAY_TITLE, L"");
    Settings()->WriteIniStr(INI_ID_ORTISKOCX_SERVER_IP, L"");
    m_savedSettings.push_back(INI_ID_ORTISKOCX_PORT);

    ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(record); }, 15000));
    std::ifstream in(record);
    std::vector<std::string> got;
    for (std::string line; std::getline(in, line);)
        got.push_back(line);
    // The GPS device of vehicle 1 is its second device.
    EXPECT_EQ(got, (std::vector<std::string>{"Live view", "127.0.0.1", "6605", "10001-2", "a \"b\" c", "0"}));
}

// A pane made alone: the platform request's reply shows its result and
// goes back to the library.
TEST(DevicePaneReplyTest, PlatformReplyShowsItsResultAndIsReleased)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "devices", wxPoint(20, 20), wxSize(300, 400));
    auto* pane = new CDlgPaneDev(frame);
    frame->Show();
    login_test_env::RecordedMessages messages;
    int released = 0;
    // Counts each release and deletes through the real type, as a void pointer cannot be deleted.
    const auto release = [&](void* handle) {
        ++released;
        delete static_cast<_tagMngCmdMsg*>(handle);
    };
    // A reply without a payload must show nothing and release nothing.
    wnd::Send(pane->GetTargetId(), panedev::UM_JT809_REPLY, 0, 0);
    EXPECT_TRUE(messages.texts.empty());
    wnd::Send(pane->GetTargetId(), panedev::UM_JT809_REPLY, 0, 0,
              wnd::MessagePayload::Handle(new _tagMngCmdMsg{}, release));
    // The reply before had a zeroed record, so result 0 gives text 82509; this one takes the error
    // text for 3.
    auto* refused = new _tagMngCmdMsg{};
    refused->nResult = 3;
    wnd::Send(pane->GetTargetId(), panedev::UM_JT809_REPLY, 0, 0, wnd::MessagePayload::Handle(refused, release));
    ASSERT_EQ(messages.texts.size(), 2u);
    EXPECT_EQ(messages.texts[0], CLanguage::GetInstance()->GetString(82509));
    // Without this check, a text missing from the language table would compare equal as two empty
    // strings.
    EXPECT_FALSE(messages.texts[0].empty());
    EXPECT_EQ(messages.texts[1], IDIRErrorString(3));
    // Two of the three sends carried a record, and each must come back exactly once; a second
    // release would delete it twice.
    EXPECT_EQ(released, 2);
    frame->Destroy();
    Pump(20);
}

} // namespace device_pane_commands_window_test
