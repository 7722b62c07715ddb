// The resource search as a real window against an in-process platform-sim:
// the demo fleet's vehicles at their own positions (as the running
// subscription stores them) and map points of the operator; a circle around
// the first vehicle finds it and, widened by the operator, every online
// vehicle, with real clicks on the search, list and dispatch buttons and on
// a row's tick, and a screenshot.
#include "base/module_path.h"
#include "controls/base/language.h"
#include "controls/gallery/gallery_shots.h"
#include "controls/skin/cx_text_button.h"
#include "controls/skin/path_manager.h"
#include "controls/skin/theme_source.h"
#include "controls/tests/window/event_pump.h"
#include "controls/tests/window/gallery_checks.h"
#include "controls/tests/window/real_input.h"
#include "controls/window/messaging.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/mapobj/my_map_store.h"
#include "libdeskbase/settings/ui_manager.h"
#include "platform/code_page.h"
#include "tarvenor/fleet/map_pane/dlg_pane_map_manager.h"
#include "tarvenor/fleet/map_pane/map_container_messages.h"
#include "tarvenor/fleet/res_search/dlg_res_search.h"
#include "tarvenor/tests/device_tree_env.h"
#include "tarvenor/tests/fleet_fixture.h"
#include "tarvenor/tests/loopback_login.h"
#include "tools/platform-sim/fleet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

namespace res_search_window_test {

using window_test::Pump;
using window_test::WaitUntil;

// The point is in the window's client coordinates. A simulated pointer move takes effect only once
// the X server has handled it, so the position is read back before the press; without that wait
// the click could land where the pointer was before. The short pump afterwards lets the click's
// events reach their handlers.
void ClickAt(wxWindow* window, const wxPoint& at)
{
    const wxPoint screen = window->ClientToScreen(at);
    wxUIActionSimulator sim;
    sim.MouseMove(screen);
    WaitUntil([&] { return wxGetMousePosition() == screen; }, 5000);
    sim.MouseClick();
    Pump(60);
}

// Half the client size is used, so a button is hit wherever the dialog's layout has put it: one of
// 80 by 24 pixels is clicked at (40, 12).
void ClickMiddle(wxWindow* window)
{
    ClickAt(window, wxPoint(window->GetClientSize().x / 2, window->GetClientSize().y / 2));
}

// The text-command window as the search sees it.
class RecordingSendCmd : public mapcontainer::ISendCmdWindow {
public:
    bool IsVisible() const override { return visible; }
    // Both numbers stay integers in millionths of a degree, the unit of the running records, so
    // the test compares them without rounding.
    void SetTargetPosition(int32_t longitude, int32_t latitude) override { position = {longitude, latitude}; }
    // Each call replaces the former list, so the size checked later is that of the latest dispatch
    // and not a sum.
    void FillDeviceList(const std::vector<mapcontainer::SendCmdTarget>& list) override { targets = list; }
    void CentreAndShow() override { visible = true; }

    // Starts false and is set only by CentreAndShow, which lets the test wait on it as the sign
    // that the dispatch click was handled.
    bool visible = false;
    mapcontainer::TargetPosition position;
    std::vector<mapcontainer::SendCmdTarget> targets;
};

class ResSearchWindowTest : public loopback_login::LoopbackLoginTest {
protected:
    // The tests place the vehicles at indexes 0 to 3, so the simulator's fleet has to hold four.
    ResSearchWindowTest() : LoopbackLoginTest(4) {}
    void SetUp() override
    {
        // The base comes first because the model below is loaded from its simulator's fleet.
        LoopbackLoginTest::SetUp();
        device_tree_env::StartSession(L"operator");
        SetActiveTheme(std::make_shared<CPathManager>(GetModuleDir() + "../bin/"));
        CStaticObject<CUIManager>::GetInstance()->InitUIRGB(platform::Utf8ToWide(GetSkinImageFolder()));
        // Sixth-generation terminals of mobile style (device type 2, protocol 2): the kind the search lists.
        ASSERT_TRUE(fleet_test::LoadModel(
            sim.GetFleet(),
            [](std::vector<_tagGPSDevInfo>& vehicles, std::vector<_tagGPSVehiDevRelation>&) {
                // Both fields are overwritten for the whole list, so all four vehicles qualify for
                // the search. TheDemoFleetsMobileTerminalsAreListed drops this model and loads one
                // without the edit.
                for (_tagGPSDevInfo& v : vehicles) {
                    v.nDevType = 2;
                    v.cProtocol = 2;
                }
            },
            false));
        m_frame = new wxFrame(nullptr, wxID_ANY, "resource search", wxPoint(20, 20), wxSize(480, 560));
        m_frame->Show();
        // The frame has to be on the screen before a test sends real pointer input to a child of
        // it.
        Pump(30);
    }
    void TearDown() override
    {
        // Destroying a top-level window only queues it for deletion. The pump lets that happen
        // while the model, the points and the theme are still there for the windows inside it.
        m_frame->Destroy();
        Pump(30);
        // The point store is one object for the whole process; points left in it would add their
        // stock to the next test's total.
        CStaticObject<CVMgrMyMapInfomation>::GetInstance()->DeleteAllMarker();
        fleet_test::ClearModel();
        SetActiveTheme(nullptr);
        LoopbackLoginTest::TearDown();
    }
    // Vehicle index's running record at the position the fleet has for it now.
    _tagGPSVehicleGps PlaceAtFleetPosition(int index)
    {
        // The index counts from 0 and the vehicle ids from 1, so index 0 is the vehicle listed as
        // 1. An index outside the fleet throws from at().
        const std::string device = sim.GetFleet().Vehicles().at(static_cast<size_t>(index)).deviceId;
        const _tagGPSVehicleGps gps = sim.GetFleet().AlarmRecord(device).Gps;
        _GPSVehicleState st = fleet_test::Running(device, gps.nLongitude, gps.nLatitude);
        // An EXPECT and not an ASSERT, since a fatal assertion cannot be used in a function that
        // returns a value. The position is returned from the same record that was handed to the
        // store, so callers compare with what the search works on.
        EXPECT_EQ(COMMONMGRVEHI_UpdateVehiRunningByDevIDNO(&st, &st.Gps), 1);
        return st.Gps;
    }
    static void AddPoint(int id, const std::string& lng, const std::string& lat, uint16_t stock)
    {
        // Zeroed first, so the fields not set below have a known value.
        _tagGPSMapMarker m{};
        m.nID = id;
        m.nType = 1;
        std::snprintf(m.szName, sizeof(m.szName), "Store %d", id);
        // Coordinates are held as text, which is what lets a test store a point whose position is
        // no number. snprintf cuts text that is too long and still ends it with a null.
        std::snprintf(m.szJingDu, sizeof(m.szJingDu), "%s", lng.c_str());
        std::snprintf(m.szWeiDu, sizeof(m.szWeiDu), "%s", lat.c_str());
        // This field carries the stock that the search adds up and the marker list shows.
        m.usRadiusLow = stock;
        CStaticObject<CVMgrMyMapInfomation>::GetInstance()->AddMapPoint(m);
    }
    static std::vector<int> Ids(CXListCtrl* list)
    {
        // Row order is kept, so a comparison checks the sorting of the list as well as its
        // content.
        std::vector<int> ids;
        for (int i = 0; i < list->GetItemCount(); ++i)
            ids.push_back(static_cast<int>(list->GetItemData(i)));
        return ids;
    }
    static std::wstring Degrees(int32_t millionths)
    {
        // The fraction is padded to six digits: 22000045 becomes "22.000045", where a plain %d
        // would give "22.45". Values must be zero or more, because the remainder takes the sign of
        // the value. The longest such result has 11 characters, well within the buffer.
        wchar_t text[32];
        std::swprintf(text, 32, L"%d.%06d", millionths / 1000000, millionths % 1000000);
        return text;
    }

    wxFrame* m_frame = nullptr;
};

TEST_F(ResSearchWindowTest, ACircleAroundTheFirstVehicleFindsTheDemoVehiclesInsideIt)
{
    std::vector<_tagGPSVehicleGps> placed;
    for (int i = 0; i < 4; ++i)
        placed.push_back(PlaceAtFleetPosition(i));
    // It keeps its position, so its absence from the widest search below comes from the online
    // state alone.
    COMMONVEHICLE_SetOnline(COMMONMGRVEHI_FindDvsDeviceByID(3), 0); // vehicle 3 offline
    const std::wstring lng = Degrees(placed[0].nLongitude);
    const std::wstring lat = Degrees(placed[0].nLatitude);
    // The stocks 5, 7 and 11 give a different sum for each choice of points, so the total tells
    // which points were counted.
    AddPoint(21, platform::WideToUtf8(lng), platform::WideToUtf8(lat), 5);
    AddPoint(22, "0", "0", 7);
    AddPoint(23, "not a number", "x", 11); // read as 0, 0

    RecordingSendCmd sendCmd;
    CDlgResSearch::Sources sources;
    // The dialog gets the address of a local object, so the recorder is declared before the dialog
    // and the dialog is destroyed before the test body ends.
    sources.sendCmdWindow = [&sendCmd] { return &sendCmd; };
    auto* dlg = new CDlgResSearch(m_frame, std::move(sources));
    dlg->SetSize(m_frame->GetClientSize());
    Pump(30);
    EXPECT_EQ(dlg->GetFieldText(CDlgResSearch::IDC_RADIUS), L"1000");
    EXPECT_EQ(dlg->GetFieldText(CDlgResSearch::IDC_LONGITUDE), L"0");
    EXPECT_TRUE(dlg->GetVehicleList()->IsShown());
    EXPECT_FALSE(dlg->GetMarkerList()->IsShown());

    // One metre around the first vehicle: only it.
    dlg->SetCenter(lng, lat);
    // ChangeValue sets the text without sending a text event, so the new radius is put to use by
    // the click on the search button.
    dlg->GetRadiusEdit()->ChangeValue(L"1");
    ClickMiddle(dlg->FindWindow(CDlgResSearch::IDC_SEARCH));
    // Fatal on a timeout, because the lines below read row 0.
    ASSERT_TRUE(WaitUntil([&] { return dlg->GetVehicleList()->GetItemCount() == 1; }, 5000));
    EXPECT_EQ(Ids(dlg->GetVehicleList()), (std::vector<int>{1}));
    EXPECT_EQ(dlg->GetVehicleList()->GetItemText(0, 2).ToStdWstring(), lng);
    EXPECT_EQ(dlg->GetFieldText(CDlgResSearch::IDC_VEHICLE_COUNT), L"1");
    // Only point 21 lies at the centre; the other two count as being at 0, 0, far outside one
    // metre.
    EXPECT_EQ(dlg->GetFieldText(CDlgResSearch::IDC_STOCK_TOTAL), L"5");
    EXPECT_EQ(dlg->GetFieldText(CDlgResSearch::IDC_LONGITUDE), lng);

    // The operator widens the circle to the whole earth: every online vehicle.
    dlg->GetRadiusEdit()->ChangeValue(L"40000000");
    ClickMiddle(dlg->FindWindow(CDlgResSearch::IDC_SEARCH));
    ASSERT_TRUE(WaitUntil([&] { return dlg->GetVehicleList()->GetItemCount() == 3; }, 5000));
    EXPECT_EQ(Ids(dlg->GetVehicleList()), (std::vector<int>{1, 2, 4})) << "vehicle 3 is offline";
    // 5 + 7 + 11: the point with the unreadable position is counted too, at 0, 0.
    EXPECT_EQ(dlg->GetFieldText(CDlgResSearch::IDC_STOCK_TOTAL), L"23");
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(dlg->GetVehicleList()->IsRowChecked(i)) << "rows start ticked";

    // A click on the first column of a row flips its tick; the dispatch
    // still takes every row.
    wxRect row;
    // Row 1 holds vehicle 2. The rectangle is in the list's client coordinates, as ClickAt
    // expects.
    ASSERT_TRUE(dlg->GetVehicleList()->GetItemRect(1, row, LVIR_LABEL));
    ClickAt(dlg->GetVehicleList(), wxPoint(row.x + row.width / 2, row.y + row.height / 2));
    // The tick has to be seen off before the dispatch is clicked, or the check that unticked rows
    // are sent too would prove nothing.
    ASSERT_TRUE(WaitUntil([&] { return !dlg->GetVehicleList()->IsRowChecked(1); }, 5000));
    ClickMiddle(dlg->FindWindow(CDlgResSearch::IDC_SEND_CMD));
    ASSERT_TRUE(WaitUntil([&] { return sendCmd.visible; }, 5000));
    // The dispatch position is the centre of the circle. It went in as text with six decimals and
    // comes back as exactly the same integer.
    EXPECT_EQ(sendCmd.position.longitude, placed[0].nLongitude);
    EXPECT_EQ(sendCmd.position.latitude, placed[0].nLatitude);
    ASSERT_EQ(sendCmd.targets.size(), 3u);
    // Entry 1 is the vehicle whose tick was just removed.
    EXPECT_EQ(sendCmd.targets[1].vehicleId, 2);

    const std::string path = gallery_checks::ScreenshotFolder() + "res_search_vehicles.png";
    // The folder is made first, since the capture needs a place to write the picture.
    std::filesystem::create_directories(gallery_checks::ScreenshotFolder());
    ASSERT_TRUE(CaptureWindowPng(dlg, path));
    EXPECT_TRUE(gallery_checks::IsRealPicture(path));

    // The marker list button shows the points with their stock.
    ClickMiddle(dlg->FindWindow(CDlgResSearch::IDC_MARKER_TAB));
    ASSERT_TRUE(WaitUntil([&] { return dlg->GetShownList() == CDlgResSearch::kMarkerList; }, 5000));
    EXPECT_TRUE(dlg->GetMarkerList()->IsShown());
    EXPECT_FALSE(dlg->GetVehicleList()->IsShown());
    // All three points are listed because the last search covered the whole earth.
    EXPECT_EQ(Ids(dlg->GetMarkerList()), (std::vector<int>{21, 22, 23}));
    EXPECT_EQ(dlg->GetMarkerList()->GetItemText(0, 0).ToStdWstring(), L"Store 21");
    EXPECT_EQ(dlg->GetMarkerList()->GetItemText(1, 1).ToStdWstring(), L"7");
    // Row 2 is point 23, whose text could not be read as a number and is shown as zero.
    EXPECT_EQ(dlg->GetMarkerList()->GetItemText(2, 3).ToStdWstring(), L"0.000000");
    const std::string markers = gallery_checks::ScreenshotFolder() + "res_search_markers.png";
    ASSERT_TRUE(CaptureWindowPng(dlg, markers));
    dlg->Destroy();
}

// The demo fleet's mobile-style terminals, as the server describes them
// (no edited records), are the vehicles the search lists.
TEST_F(ResSearchWindowTest, TheDemoFleetsMobileTerminalsAreListed)
{
    // The model from SetUp has every device edited to the mobile style, which would hide what the
    // server itself describes.
    fleet_test::ClearModel();
    ASSERT_EQ(sim.GetFleet().MakeDemoMobileVehicles(), 1);
    ASSERT_TRUE(fleet_test::LoadModel(sim.GetFleet(), {}, false));
    // With all four placed and the radius covering the earth, a vehicle missing from the list is
    // missing because of its kind.
    for (int i = 0; i < 4; ++i)
        PlaceAtFleetPosition(i);
    auto* dlg = new CDlgResSearch(m_frame, CDlgResSearch::Sources{});
    dlg->SetSize(m_frame->GetClientSize());
    const _tagGPSVehicleGps first = PlaceAtFleetPosition(0);
    dlg->SetCenter(Degrees(first.nLongitude), Degrees(first.nLatitude));
    dlg->GetRadiusEdit()->ChangeValue(L"40000000");
    ClickMiddle(dlg->FindWindow(CDlgResSearch::IDC_SEARCH));
    ASSERT_TRUE(WaitUntil([&] { return dlg->GetFieldText(CDlgResSearch::IDC_VEHICLE_COUNT) == L"1"; }, 5000));
    // One terminal was made mobile and it is the fourth vehicle; the other three are left out.
    EXPECT_EQ(Ids(dlg->GetVehicleList()), (std::vector<int>{4}));
    dlg->Destroy();
}

// The program's map container makes the window on a resource search around
// an alarm marker; it shows itself with the vehicles around the marker, and
// Escape hides it and ends the container's active flag.
TEST_F(ResSearchWindowTest, TheMapContainerOpensItAroundAnAlarmMarkerAndEscapeClosesIt)
{
    const _tagGPSVehicleGps first = PlaceAtFleetPosition(0);
    PlaceAtFleetPosition(1); // the next grid place, kilometres away
    // Only the factory is taken from the program's defaults; the marker lookup is the test's own.
    mapcontainer::MapContainerServices services;
    services.createResSearch = mapcontainer::DefaultMapContainerServices().createResSearch;
    ASSERT_TRUE(services.createResSearch) << "the program's container makes the window";
    // The result tells whether the marker is known. Handle 7 is the one sent with the message
    // below, so the position arrives only if the container passes the handle on unchanged.
    services.alarmMarkerPosition = [&](long handle, std::wstring& lng, std::wstring& lat) {
        lng = Degrees(first.nLongitude);
        lat = Degrees(first.nLatitude);
        return handle == 7;
    };
    auto* container = new CDlgPaneMapManager(m_frame, std::move(services));
    // Makes the frame lay out its new child, which was added after the frame was shown.
    m_frame->SendSizeEvent();
    Pump(30);
    // Send returns after the message was handled, so the search window can be checked on the next
    // line without waiting.
    wnd::Send(container->GetTargetId(), mapcontainer::UM_MAP_RES_SEARCH, 7, 0);
    ASSERT_NE(container->GetResSearch(), nullptr);
    auto* dlg = dynamic_cast<CDlgResSearch*>(container->GetResSearch()->Window());
    ASSERT_NE(dlg, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return dlg->IsShownOnScreen(); }, 5000));
    EXPECT_TRUE(container->IsResSearchActive());
    EXPECT_EQ(dlg->GetFieldText(CDlgResSearch::IDC_LONGITUDE), Degrees(first.nLongitude));
    // Nobody clicked the search button here: opening around a marker runs the search itself, with
    // the default radius.
    EXPECT_EQ(Ids(dlg->GetVehicleList()), (std::vector<int>{1})) << "1000 m around the first vehicle";

    // Escape is pressed inside the edit, so the test also shows that the key gets from a child
    // control to the dialog.
    dlg->GetRadiusEdit()->SetFocus();
    window_test::PressKeys(dlg->GetRadiusEdit(), {WXK_ESCAPE});
    ASSERT_TRUE(WaitUntil([&] { return !dlg->IsShown() && !container->IsResSearchActive(); }, 5000));
    container->Destroy();
}

} // namespace res_search_window_test
