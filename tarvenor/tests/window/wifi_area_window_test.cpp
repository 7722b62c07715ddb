// The Wi-Fi area window as a real window over the model of a loopback
// platform server's fleet: areas of the operator's map objects ticked,
// vehicles ticked in the vehicle picker, the run uploading the area
// document and assigning it to the vehicles' main devices on the server's
// offline store; opened modally by the device pane's opener and closed.
#include "base/offline_records.h"
#include "controls/gallery/gallery_shots.h"
#include "controls/skin/cx_text_button.h"
#include "controls/tests/window/gallery_checks.h"
#include "controls/tests/window/real_input.h"
#include "libdeskbase/model/common_mgrdev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/mapobj/my_map_store.h"
#include "libdeskbase/settings/static_object.h"
#include "platform/ini/atomic_file.h"
#include "tarvenor/devices/files/dlg_send_wifi_area_conf.h"
#include "tarvenor/devices/files/file_window_openers.h"
#include "tarvenor/devices/files/main_device_idno.h"
#include "tarvenor/devices/files/x_putil.h"
#include "controls/trees/dg_tree_ctrl.h"
#include "tarvenor/fleet/tree/dev_ctrl_mgr.h"
#include "tarvenor/fleet/pickers/dlg_dev_list.h"
#include "tarvenor/shell/services/msg_helpers.h"
#include "tarvenor/tests/window/login_test_env.h"
#include "testsupport/sim_fleet_model.h"
#include "tools/platform-sim/offline_store.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <wx/gauge.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

namespace wifi_area_window_test {
namespace {

using login_test_env::LoginEnvFixture;
using window_test::ClickAt;
using window_test::Pump;
using window_test::WaitUntil;

// Both tests use a fixture that logs in to a loopback server, loads its fleet and fills the marker
// store before a window opens. Message tips are collected in m_tips, and their growing count marks
// how far a test has come. The first test walks through the refusals in order, then lets a run
// finish and compares the server's files and tasks with what was ticked. Modal loops block the
// code that opens them, so a timer started beforehand does the clicking from inside, and a second
// timer ends a loop that would otherwise hang.
std::string WifiIdno(int vehicleId)
{
    const char* idno = MainDeviceIdno(COMMONMGRVEHI_FindDvsDeviceByID(vehicleId));
    // A std::string must not be built from a null pointer, so a vehicle without a main device
    // number gives an empty string.
    return idno != nullptr ? idno : "";
}

_tagGPSMapMarker WifiMarker(int id, int kind, const char* name, const char* lat, const char* lng)
{
    // The zeroed record supplies the terminators: each strncpy copies at most size - 1 bytes, so
    // even a text that is cut ends in a zero byte.
    _tagGPSMapMarker marker{};
    marker.nID = id;
    marker.nType = kind;
    std::strncpy(marker.szName, name, sizeof(marker.szName) - 1);
    std::strncpy(marker.szWeiDu, lat, sizeof(marker.szWeiDu) - 1);
    std::strncpy(marker.szJingDu, lng, sizeof(marker.szJingDu) - 1);
    std::strncpy(marker.szRemark, "remark", sizeof(marker.szRemark) - 1);
    return marker;
}

// Gives the first shown top-level window of type T, or null while there is none; the timer
// handlers take null as "look again on the next tick". wxWidgets keeps ownership of the window.
template <class T>
T* FindTopLevel()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* found = dynamic_cast<T*>(window); found != nullptr && found->IsShownOnScreen())
            return found;
    return nullptr;
}

// The simulator works in screen coordinates, so the click goes to whatever lies at that point; the
// window must be visible and uncovered.
void SimulatedClick(wxWindow* window, wxPoint client)
{
    wxUIActionSimulator mouse;
    mouse.MouseMove(window->ClientToScreen(client));
    mouse.MouseClick();
}

wxPoint RowPoint(COfflineTargetList* list, int row)
{
    wxRect rect;
    EXPECT_TRUE(list->GetItemRect(row, rect, LVIR_BOUNDS));
    return wxPoint(rect.x + 30, rect.y + rect.height / 2);
}

class WifiAreaWindowTest : public LoginEnvFixture {
protected:
    void SetUp() override
    {
        LoginEnvFixture::SetUp();
        m_sim = StartSim("127.0.0.1", 4);
        // A fatal failure leaves SetUp at once. GoogleTest then skips the test body but still runs
        // TearDown, which therefore has to cope with a partly built fixture.
        ASSERT_TRUE(m_sim);
        ASSERT_TRUE(sim_model::Load(m_sim->GetFleet()));
        // Registered before the login starts, so that its result cannot be missed. The lambda
        // captures nothing, as a plain callback requires, and reaches m_loginCode through the user
        // pointer.
        SVRLINK_RegLoginMsg(&m_loginCode,
                            [](int code, void* user) { static_cast<std::atomic<int>*>(user)->store(code); });
        ASSERT_EQ(SVRLINK_LoginDirSvr("127.0.0.1", m_sim->DirectoryPort(), "", "alice", "secret", 1), 0);
        ASSERT_TRUE(WaitUntil([&] { return m_loginCode.load() == 0; }));
        SetMsgTipResponder([this](const std::wstring& text, const std::wstring&, int) {
            m_tips.push_back(text);
            return 1;
        });
        // Listed in ascending id; the point is never offered.
        CVMgrMyMapInfomation* store = CStaticObject<CVMgrMyMapInfomation>::GetInstance();
        store->DeleteAllMarker();
        store->AddMapPoint(WifiMarker(3, MAP_MARKER_POINT, "Pump", "22.1", "114.1"));
        // Ids -5, 7, 9 and 11 become rows 0 to 3. The point's id 3 would stand at row 1 if it were
        // listed, which the row count of 4 would show. Depot also has two latitudes against three
        // longitudes.
        store->AddMapMarker(WifiMarker(-5, MAP_MARKER_POLYGON, "Depot", "9.5,10.5", "1.5,2.5,3.5"));
        store->AddMapMarker(WifiMarker(7, MAP_MARKER_POLYGON, "North yard", "22.51,22.52,22.53",
                                       "114.01,114.02,114.03"));
        // The name holds characters that XML has to escape, and the longitudes run downwards while
        // the latitudes run upwards; both reach the document compared at the end.
        store->AddMapMarker(WifiMarker(9, MAP_MARKER_RECTANGLE, "Gate <A> & B", "22.5,22.6", "114.1,113.9"));
        store->AddMapMarker(WifiMarker(11, MAP_MARKER_POLYGON, "Spare", "1,2,3", "4,5,6"));
    }
    void TearDown() override
    {
        // The responder captures the fixture, so it is removed first, before the remaining events
        // are pumped.
        SetMsgTipResponder({});
        Pump(20);
        CStaticObject<CVMgrMyMapInfomation>::GetInstance()->DeleteAllMarker();
        COMMONMGRVEHI_UpdateVehiInfo(nullptr, 0, nullptr, 0);
        COMMONMGRDEV_UpdateDevInfo(nullptr, 0);
        COMMONMGRDEV_FreeDevInfo();
        LoginEnvFixture::TearDown();
    }

    std::unique_ptr<sim::PlatformSim> m_sim;
    // Stays -1 until the callback stores a code, so a login still under way cannot be taken for
    // the success code 0.
    std::atomic<int> m_loginCode{-1};
    std::vector<std::wstring> m_tips;
};

TEST_F(WifiAreaWindowTest, CheckedAreasGoToThePickedVehiclesAsAnOfflineTask)
{
    auto* dlg = new CDlgSendWifiAreaConf(nullptr);
    dlg->Show();
    ASSERT_TRUE(WaitUntil([&] { return dlg->IsShownOnScreen(); }, 10000));
    COfflineTargetList* areas = dlg->Areas();
    ASSERT_EQ(areas->GetItemCount(), 4);
    EXPECT_EQ(areas->GetItemText(0, 0), "Depot");
    EXPECT_EQ(areas->GetItemText(3, 0), "Spare");
    EXPECT_EQ(areas->GetItemText(0, 1), "remark");

    // Nothing ticked: the areas are asked for first.
    ClickAt(dlg->FindWindow(wxID_OK));
    ASSERT_EQ(m_tips.size(), 1u);
    EXPECT_EQ(m_tips.back(), Text(wifi_area::kTextNoArea));

    // Each tick is awaited before the next click. Row 3, "Spare", stays unticked to show later
    // that it is left out.
    for (int row = 0; row < 3; ++row) {
        ClickAt(areas, RowPoint(areas, row));
        ASSERT_TRUE(WaitUntil([&] { return areas->IsRowChecked(row); }, 5000)) << row;
    }
    EXPECT_FALSE(areas->IsRowChecked(3));
    ClickAt(dlg->FindWindow(wxID_OK));
    ASSERT_EQ(m_tips.size(), 2u);
    EXPECT_EQ(m_tips.back(), Text(offline_conf::kTextNoTarget));

    // Vehicles 1 and 2 ticked in the vehicle picker, from inside its modal loop.
    int step = 0;
    wxTimer driver;
    // Each tick does at most one thing. Steps 0 and 1 tick vehicles 1 and 2: one tick clicks the
    // box, and a later one sees the check and moves on. Step 2 presses OK, and step 3 does nothing
    // more.
    driver.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        CDlgDevList* picker = FindTopLevel<CDlgDevList>();
        if (picker == nullptr || picker->GetTree() == nullptr)
            return;
        CDGTreeCtrl* tree = picker->GetTree();
        CDevCtrlMgr* items = CStaticObject<CDevCtrlMgr>::GetInstance();
        if (step < 2) {
            const HTREEITEM vehicle = items->FindVehicleItem(tree, step + 1);
            if (vehicle == nullptr)
                return;
            if (tree->IsItemChecked(vehicle)) {
                ++step;
                return;
            }
            tree->EnsureVisible(vehicle);
            wxRect text;
            if (!tree->GetItemRect(vehicle, &text, true))
                return;
            // Counts left from the start of the item's text to the middle of its check box. The +6
            // and -6 cancel out, so a text at x = 100 gives 82, less the image gap and half the
            // state image's width.
            const int box = text.x + 6 - 6 - 18 - CTreeCtrl::kImageGap - CTreeCtrl::kStateImageWidth / 2;
            SimulatedClick(tree, wxPoint(box, text.y + text.height / 2));
            return;
        }
        if (step == 2) {
            // Moved on before the click, so that a later tick does not press OK a second time
            // while the picker is closing.
            ++step;
            wxWindow* ok = picker->GetOkButton();
            SimulatedClick(ok, wxPoint(ok->GetClientSize().x / 2, ok->GetClientSize().y / 2));
        }
    });
    wxTimer guard;
    guard.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (CDlgDevList* picker = FindTopLevel<CDlgDevList>())
            picker->EndModal(IDCANCEL);
    });
    // Both timers must run before the click on IDC_ADD, because that click opens the picker's
    // modal loop.
    driver.Start(100);
    guard.StartOnce(30000);
    ClickAt(dlg->FindWindow(CDlgSendWifiAreaConf::IDC_ADD));
    ASSERT_TRUE(WaitUntil([&] { return dlg->List()->GetItemCount() == 2; }, 30000));
    driver.Stop();
    guard.Stop();
    EXPECT_EQ(step, 3);
    EXPECT_EQ(dlg->List()->GetItemText(0, 2), Text(offline_conf::kTextRowWaiting));

    // A document that cannot be written (a file stands where its folder
    // goes) stops the run before anything is uploaded.
    const std::string root = wxString(xPUtil::GetTempFolder(L"")).utf8_string();
    // With an empty root the folder would be the relative path "OVX", and remove_all would delete
    // it from the working directory.
    ASSERT_FALSE(root.empty());
    const std::filesystem::path folder = root + "OVX";
    std::filesystem::remove_all(folder);
    // The temporary stream closes at the end of this statement, so the file is in place before OK
    // is clicked.
    std::ofstream(folder) << "not a folder";
    const size_t filesBefore = m_sim->Offline().Files().size();
    ClickAt(dlg->FindWindow(wxID_OK));
    ASSERT_EQ(m_tips.size(), 3u);
    EXPECT_EQ(m_tips.back(), Text(wifi_area::kTextCannotWrite) + L"wifi_areas.xml");
    EXPECT_FALSE(dlg->IsRunning());
    EXPECT_EQ(dlg->CurrentStage(), offline_conf::kStageStart);
    EXPECT_EQ(m_sim->Offline().Files().size(), filesBefore);
    std::filesystem::remove(folder);

    // The run: the document uploaded as kind 4 and assigned to both main devices.
    ClickAt(dlg->FindWindow(wxID_OK));
    // The run goes on after the click has returned; the fourth tip marks its end.
    ASSERT_TRUE(WaitUntil([&] { return m_tips.size() == 4; }, 30000));
    EXPECT_EQ(m_tips.back(), Text(offline_conf::kTextDone));
    EXPECT_EQ(dlg->CurrentStage(), offline_conf::kStageDone);
    EXPECT_FALSE(dlg->IsRunning());
    EXPECT_TRUE(dlg->StageLabel(offline_conf::kStageUpload)->IsShown());
    EXPECT_TRUE(dlg->StageLabel(offline_conf::kStageAssign)->IsShown());
    EXPECT_EQ(dlg->Progress()->GetValue(), offline_conf::kProgressAssigned);
    EXPECT_EQ(dlg->List()->GetItemText(1, 1), "100%");
    EXPECT_EQ(dlg->List()->GetItemText(1, 2), Text(offline_conf::kTextRowAssigned));

    // A local copy of the list, which the reference to its last entry below depends on.
    const auto files = m_sim->Offline().Files();
    ASSERT_FALSE(files.empty());
    const OflFileEntry& uploaded = files.back();
    EXPECT_EQ(uploaded.info.nFileKind, 4);
    EXPECT_EQ(OfflineFieldText(uploaded.info.szFileName, 64), "wifi_areas.xml");
    const std::string description = OfflineFieldText(uploaded.info.szDescription, 116);
    EXPECT_EQ(description.rfind("v", 0), 0u);
    // The text before the first comma is checked only for its leading "v". After the comma come
    // the ticked names in row order, joined by spaces.
    EXPECT_EQ(description.substr(description.find(',')), ",Depot North yard Gate <A> & B");
    for (const std::string& idno : {WifiIdno(1), WifiIdno(2)}) {
        auto task = m_sim->Offline().TaskOf(idno);
        ASSERT_TRUE(task) << idno;
        EXPECT_EQ(task->nFileId, uploaded.nFileId);
        EXPECT_EQ(task->nFileKind, 4);
    }
    EXPECT_FALSE(m_sim->Offline().TaskOf(WifiIdno(3)));

    // The document sent is the golden one (the unticked area left out).
    std::string sent, golden;
    ASSERT_EQ(platform::ini::ReadWholeFile(wxString(dlg->LastFile()).utf8_string(), sent),
              platform::ini::ReadStatus::Ok);
    ASSERT_EQ(platform::ini::ReadWholeFile(login_test_env::SourceRoot() + "/tarvenor/tests/data/wifi_areas.xml",
                                           golden),
              platform::ini::ReadStatus::Ok);
    EXPECT_EQ(sent, golden);

    dlg->Update();
    Pump(100);
    std::filesystem::create_directories(gallery_checks::ScreenshotFolder());
    const std::string shot = gallery_checks::ScreenshotFolder() + "wifi_area_conf.png";
    ASSERT_TRUE(CaptureWindowPng(dlg, shot));
    EXPECT_TRUE(gallery_checks::IsRealPicture(shot));
    // Pumping after Destroy lets the window go before TearDown empties the stores it was filled
    // from.
    dlg->Destroy();
    Pump(20);
}

TEST_F(WifiAreaWindowTest, TheDevicePaneOpenerRunsItModallyUntilClosed)
{
    int areaRows = -1;
    bool clicked = false;
    wxTimer driver;
    driver.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        CDlgSendWifiAreaConf* dlg = FindTopLevel<CDlgSendWifiAreaConf>();
        if (dlg == nullptr || clicked)
            return;
        clicked = true;
        // Read while the window is open; -1 afterwards would mean that the timer never found it.
        areaRows = dlg->Areas()->GetItemCount();
        wxWindow* cancel = dlg->FindWindow(wxID_CANCEL);
        SimulatedClick(cancel, wxPoint(cancel->GetClientSize().x / 2, cancel->GetClientSize().y / 2));
    });
    wxTimer guard;
    guard.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (CDlgSendWifiAreaConf* dlg = FindTopLevel<CDlgSendWifiAreaConf>())
            dlg->EndModal(IDCANCEL);
    });
    driver.Start(100);
    guard.StartOnce(30000);
    file_windows::COpeners openers;
    // Returns only when the window has closed, so the timers have to be running already.
    EXPECT_TRUE(openers.Request(nullptr, "CDlgSendWifiAreaConf", {}));
    driver.Stop();
    guard.Stop();
    EXPECT_TRUE(clicked);
    EXPECT_EQ(areaRows, 4);
    EXPECT_TRUE(m_tips.empty());
}

} // namespace
} // namespace wifi_area_window_test
