// The map container as real windows: the shown child for the layout
// switches, the map toolbar told about the resource search, the map pane's
// requests (0x2405 by a real click in a test pane, 0x2401, 0x2406) and the
// rules for missing children; the page switch band by real clicks.
#include "controls/skin/cx_button.h"
#include "controls/tests/window/event_pump.h"
#include "controls/window/messaging.h"
#include "tarvenor/fleet/map_pane/dlg_pane_map_manager.h"
#include "tarvenor/fleet/map_pane/dlg_quib_res_and_back.h"
#include "tarvenor/fleet/map_pane/map_container_messages.h"
#include "tarvenor/fleet/panes/map_pane_link.h"
#include "tarvenor/tests/fleet_fixture.h"

#include <gtest/gtest.h>

#include <wx/aui/auibook.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/uiaction.h>

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace {

using namespace mapcontainer;
using window_test::Pump;
using window_test::WaitUntil;

// What the test panes and parts saw.
struct Seen {
    // Counts Start calls, so a test can tell that the pane was started even while it stays hidden.
    int mapStarts = 0;
    std::vector<std::pair<WPARAM, LPARAM>> mapCommands; // 0x2408
    int resSearchCreated = 0;
    // One longitude and latitude pair for each SetCenter call, in call order; an unknown marker
    // must add none.
    std::vector<std::pair<std::wstring, std::wstring>> centres;
    int searches = 0;
    std::vector<std::string> areaSearches; // longitude texts of the markers
    int positionsSet = 0;
    int32_t longitude = 0, latitude = 0;
    // Replaced by every FillDeviceList call, not appended to, so a test clears it to see whether a
    // later request fills it again.
    std::vector<SendCmdTarget> targets;
    int shown = 0;
};

// A map pane: a button that, when clicked, fills the current marker as a
// drawn area and sends 0x2405 to its parent, as the map pane does.
class TestMapPane : public wnd::CMessageWindowT<wxPanel> {
public:
    // The pane keeps a reference to the fixture's record, so the fixture must outlive the window.
    TestMapPane(wxWindow* parent, Seen& seen) : CMessageWindowT(parent, wxID_ANY), m_seen(seen)
    {
        // CurrentMarker can be read before any click, so the plain record starts zeroed and its
        // texts are terminated.
        std::memset(&marker, 0, sizeof marker);
        button = new wxButton(this, wxID_ANY, "area", wxPoint(10, 10), wxSize(80, 30));
        // The marker is filled before the message goes out, because 0x2405 carries no data: both
        // parameters are 0 and the receiver reads the area through CurrentMarker.
        button->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
            marker.marker.nType = 2;
            std::strcpy(marker.marker.szJingDu, "114.1,114.2");
            std::strcpy(marker.marker.szWeiDu, "22.5,22.6");
            // The parent is looked up at click time, since the container moves the pane between
            // itself and the tab control. In the tabs the message therefore goes to the notebook
            // first.
            wnd::Send(wnd::TargetOf(GetParent()), UM_MAP_AREA_SEARCH, 0, 0);
        });
        // Keeps both parameters in arrival order, so the toolbar's last state is the last entry of
        // mapCommands.
        OnMessage(kMapPaneCommandMsg, [this](WPARAM w, LPARAM l, wnd::MessagePayload&) {
            m_seen.mapCommands.emplace_back(w, l);
            return LRESULT(0);
        });
    }
    _tagGPSMapMarkerEx marker;
    wxButton* button;

private:
    Seen& m_seen;
};

// Joins the container's interface to the test window. It holds a bare pointer: the container owns
// this adapter through a unique_ptr, while the window belongs to its wx parent.
class HostedTestPane : public IHostedMapPane {
public:
    HostedTestPane(TestMapPane* pane, Seen& seen) : m_pane(pane), m_seen(seen) {}
    wxWindow* Window() override { return m_pane; }
    void Start() override { ++m_seen.mapStarts; }
    wnd::TargetId Target() const override { return m_pane->GetTargetId(); }
    // Returns the pane's live record, not a snapshot, so the container sees what the click has
    // just written.
    const _tagGPSMapMarkerEx& CurrentMarker() const override { return m_pane->marker; }

private:
    TestMapPane* m_pane;
    Seen& m_seen;
};

// The panel is a child of the parent it is given and is freed with it. SetCenter and Search are
// recorded apart, so a test can check that a known marker causes both.
class TestResSearch : public IResSearch {
public:
    TestResSearch(wxWindow* parent, Seen& seen) : m_window(new wxPanel(parent)), m_seen(seen) {}
    wxWindow* Window() override { return m_window; }
    void SetCenter(const std::wstring& lng, const std::wstring& lat) override { m_seen.centres.emplace_back(lng, lat); }
    void Search() override { ++m_seen.searches; }

private:
    wxWindow* m_window;
    Seen& m_seen;
};

// No real window stands behind this one; the visible flag is its whole state. CentreAndShow sets
// it, which makes the next request meet a window that is already open.
class TestSendCmd : public ISendCmdWindow {
public:
    explicit TestSendCmd(Seen& seen) : m_seen(seen) {}
    bool IsVisible() const override { return visible; }
    void SetTargetPosition(int32_t lng, int32_t lat) override
    {
        ++m_seen.positionsSet;
        m_seen.longitude = lng;
        m_seen.latitude = lat;
    }
    void FillDeviceList(const std::vector<SendCmdTarget>& targets) override { m_seen.targets = targets; }
    void CentreAndShow() override
    {
        ++m_seen.shown;
        visible = true;
    }
    bool visible = false;

private:
    Seen& m_seen;
};

// The one handle for which alarmMarkerPosition finds a place; the tests use 5 as an unknown one.
constexpr long kKnownMarker = 77;

// Four vehicles: every one a mobile-style, online terminal but the second.
class MapContainerWindowTest : public fleet_test::FleetTest {
protected:
    MapContainerWindowTest() : FleetTest(4, 1, false) {}

    // Every vehicle gets the same device type and protocol, so the online state alone decides
    // which of them become targets of a text command.
    fleet_test::RecordEdit Edit() override
    {
        return [](std::vector<_tagGPSDevInfo>& vehicles, std::vector<_tagGPSVehiDevRelation>&) {
            for (auto& vehicle : vehicles) {
                vehicle.nDevType = 2;
                vehicle.cProtocol = 2;
            }
        };
    }

    void SetUp() override
    {
        FleetTest::SetUp();
        // The index counts from 0, so this is vehicle 2, the one absent from the target list 1, 3,
        // 4.
        COMMONVEHICLE_SetOnline(Vehicle(1), 0);
        frame = new wxFrame(nullptr, wxID_ANY, "map container", wxPoint(40, 40), wxSize(640, 480));
        frame->Show();
    }
    void TearDown() override
    {
        // A frame's Destroy is deferred, so the pump lets the windows go while the fixture's
        // members and the fleet model still exist.
        frame->Destroy();
        Pump(20);
        FleetTest::TearDown();
    }

    // Every part given; the switches as the test sets them.
    MapContainerServices Services()
    {
        // The callbacks capture this fixture and hand out its members, so the container must be
        // gone before the fixture is.
        MapContainerServices s;
        // Notes the new window in pane for the tests and hands the container an adapter it owns.
        s.createMapPane = [this](wxWindow* parent, int role) -> std::unique_ptr<IHostedMapPane> {
            EXPECT_EQ(role, 1);
            pane = new TestMapPane(parent, seen);
            return std::make_unique<HostedTestPane>(pane, seen);
        };
        s.createPictureGrid = [this](wxWindow* parent) { return grid = new wxPanel(parent); };
        s.createResSearch = [this](wxWindow* parent) {
            ++seen.resSearchCreated;
            return std::make_unique<TestResSearch>(parent, seen);
        };
        // Leaves both texts untouched when it returns false. The longitude has seven decimals on
        // purpose: turned into millionths it shows whether the rest is cut or rounded.
        s.alarmMarkerPosition = [](long handle, std::wstring& lng, std::wstring& lat) {
            if (handle != kKnownMarker)
                return false;
            lng = L"114.1234569";
            lat = L"22.5";
            return true;
        };
        s.sendCmdWindow = [this] { return &sendCmd; };
        s.showAreaSearch = [this](const _tagGPSMapMarkerEx& marker) {
            seen.areaSearches.push_back(marker.marker.szJingDu);
        };
        // Read anew at every call, so a test can change switches and rearrange the same container.
        s.layoutSwitches = [this] { return switches; };
        return s;
    }

    // The frame sizes its single child to its client area on a size event; sending one here gives
    // the container a real size before Start. The frame owns the container.
    CDlgPaneMapManager* Make(MapContainerServices services)
    {
        container = new CDlgPaneMapManager(frame, std::move(services));
        frame->SendSizeEvent();
        Pump(30);
        return container;
    }

    // Send is synchronous, so a test can check the effects on the next line without waiting.
    LRESULT Message(uint32_t msg, WPARAM wParam = 0)
    {
        return wnd::Send(container->GetTargetId(), msg, wParam, 0);
    }

    wxFrame* frame = nullptr;
    CDlgPaneMapManager* container = nullptr;
    TestMapPane* pane = nullptr;
    wxWindow* grid = nullptr;
    Seen seen;
    // Declared after seen, whose reference it takes.
    TestSendCmd sendCmd{seen};
    LayoutSwitches switches;
};

TEST_F(MapContainerWindowTest, BothSwitchesOffShowTheEmptyTabControlOverTheWholeContainer)
{
    // The switches keep their defaults here, which leave both children off. The two children are
    // still made, and the map pane is started although it is hidden.
    Make(Services());
    container->Start();
    Pump(30);
    EXPECT_EQ(seen.mapStarts, 1);
    EXPECT_EQ(container->GetShownChild(), kShownTabs);
    ASSERT_NE(container->GetTabCtrl(), nullptr);
    EXPECT_EQ(container->GetTabCtrl()->GetId(), 1001);
    EXPECT_EQ(container->GetTabCtrl()->GetPageCount(), 0u);
    EXPECT_TRUE(container->GetTabCtrl()->IsShown());
    EXPECT_FALSE(pane->IsShown());
    EXPECT_FALSE(grid->IsShown());
    frame->SetSize(700, 500);
    // The resize reaches the container through window events, hence the wait instead of a direct
    // check.
    ASSERT_TRUE(WaitUntil([&] { return container->GetTabCtrl()->GetSize() == container->GetClientSize(); }));
    EXPECT_EQ(container->GetTabCtrl()->GetPosition(), wxPoint(0, 0));
}

TEST_F(MapContainerWindowTest, PicturesAloneFillTheContainerThenBothBecomeTabsMapFirst)
{
    // The first value is the map switch, the second the picture switch.
    switches = {false, true};
    Make(Services());
    // Start shows the grid and fits it: no size event comes after it.
    container->Start();
    Pump(30);
    EXPECT_EQ(container->GetShownChild(), kShownPictures);
    EXPECT_FALSE(container->GetTabCtrl()->IsShown());
    EXPECT_TRUE(grid->IsShown());
    EXPECT_EQ(grid->GetSize(), container->GetClientSize());

    switches = {true, true};
    // Changing the switches moves nothing by itself; ArrangeChildren reads them again and puts the
    // children in their places.
    container->ArrangeChildren();
    container->SizeChildren();
    Pump(30);
    wxAuiNotebook* tabs = container->GetTabCtrl();
    EXPECT_EQ(container->GetShownChild(), kShownTabs);
    ASSERT_EQ(tabs->GetPageCount(), 2u);
    EXPECT_EQ(tabs->GetPage(0), pane);
    EXPECT_EQ(tabs->GetPage(1), grid);
    EXPECT_EQ(tabs->GetSelection(), 0);
    EXPECT_EQ(tabs->GetPageText(0), "Map");
    EXPECT_EQ(tabs->GetPageText(1), "Pictures");
    EXPECT_TRUE(tabs->IsShown());
    EXPECT_TRUE(pane->IsShownOnScreen());
    // The grid is the second page and page 0 is selected, so it is in the tabs but not on the
    // screen.
    EXPECT_FALSE(grid->IsShownOnScreen());

    // Back to the map alone: it leaves the tab control and fills the container.
    switches = {true, false};
    // SizeChildren is left out on purpose: the size check below shows that ArrangeChildren fits
    // the single child by itself.
    container->ArrangeChildren();
    Pump(30);
    EXPECT_EQ(container->GetShownChild(), kShownMap);
    EXPECT_EQ(pane->GetParent(), container);
    EXPECT_TRUE(pane->IsShownOnScreen());
    EXPECT_FALSE(tabs->IsShown());
    EXPECT_EQ(pane->GetSize(), container->GetClientSize());
}

TEST_F(MapContainerWindowTest, AnAreaDrawnInTheMapPaneReachesTheInAreaSearchThroughTheTabs)
{
    switches = {true, true};
    Make(Services());
    container->Start();
    container->SizeChildren();
    ASSERT_TRUE(WaitUntil([&] { return pane->button->IsShownOnScreen(); }));
    // Makes sure the pane really sits in the notebook; with the container as its parent the
    // message would not have to pass through the tabs.
    ASSERT_EQ(pane->GetParent(), container->GetTabCtrl());
    wxUIActionSimulator mouse;
    const wxRect rect = pane->button->GetScreenRect();
    mouse.MouseMove(rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2));
    Pump(30);
    mouse.MouseClick();
    ASSERT_TRUE(WaitUntil([&] { return !seen.areaSearches.empty(); }));
    EXPECT_EQ(seen.areaSearches, (std::vector<std::string>{"114.1,114.2"}));
}

TEST_F(MapContainerWindowTest, ResourceSearchIsMadeOnceAndTheToolbarFollowsItsActiveFlag)
{
    switches = {true, false};
    Make(Services());
    container->Start();
    container->SizeChildren();
    Pump(20);
    // Guards the back() below, which needs at least one entry.
    ASSERT_FALSE(seen.mapCommands.empty());
    // Command 9 carries 1 while the resource search is inactive and 0 while it is active, as the
    // steps below show.
    EXPECT_EQ(seen.mapCommands.back(), (std::pair<WPARAM, LPARAM>{9, 1}));
    EXPECT_EQ(container->GetResSearch(), nullptr) << "none before the first request";

    // An unknown marker: the search is made and active, but gets no centre.
    EXPECT_EQ(Message(UM_MAP_RES_SEARCH, 5), 0);
    EXPECT_EQ(seen.resSearchCreated, 1);
    ASSERT_NE(container->GetResSearch(), nullptr);
    // The search counts as active although its window is still hidden.
    EXPECT_FALSE(container->GetResSearch()->Window()->IsShown());
    EXPECT_TRUE(container->IsResSearchActive());
    EXPECT_EQ(seen.mapCommands.back(), (std::pair<WPARAM, LPARAM>{9, 0}));
    EXPECT_TRUE(seen.centres.empty());

    // A known one, twice: no second window, a new centre and search each time.
    const size_t commands = seen.mapCommands.size();
    Message(UM_MAP_RES_SEARCH, kKnownMarker);
    Message(UM_MAP_RES_SEARCH, kKnownMarker);
    EXPECT_EQ(seen.resSearchCreated, 1);
    EXPECT_EQ(seen.centres.size(), 2u);
    // The centre is passed on as text with all its decimals, unlike the text command's position,
    // which is turned into whole millionths.
    EXPECT_EQ(seen.centres.front(), (std::pair<std::wstring, std::wstring>{L"114.1234569", L"22.5"}));
    EXPECT_EQ(seen.searches, 2);
    EXPECT_EQ(seen.mapCommands.size(), commands) << "already active: no new layout";

    // Closing clears the active flag and tells the toolbar, but the search made before is not
    // asked for again.
    Message(UM_RES_SEARCH_CLOSED);
    EXPECT_FALSE(container->IsResSearchActive());
    EXPECT_EQ(seen.mapCommands.back(), (std::pair<WPARAM, LPARAM>{9, 1}));
}

TEST_F(MapContainerWindowTest, ATextCommandGoesToTheOnlineVehiclesOnlyForAKnownMarkerAndAHiddenWindow)
{
    Make(Services());
    Message(UM_MAP_SEND_CMD, 5);
    EXPECT_EQ(seen.positionsSet + seen.shown, 0) << "unknown marker";

    Message(UM_MAP_SEND_CMD, kKnownMarker);
    EXPECT_EQ(seen.positionsSet, 1);
    // 114.1234569 degrees are 114123456.9 millionths and the fraction is cut, not rounded; 22.5
    // becomes 22500000.
    EXPECT_EQ(seen.longitude, 114123456);
    EXPECT_EQ(seen.latitude, 22500000);
    std::vector<int> ids;
    for (const SendCmdTarget& target : seen.targets)
        ids.push_back(target.vehicleId);
    EXPECT_EQ(ids, (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(seen.shown, 1);

    // Already visible: nothing changes in it.
    seen.targets.clear();
    // The first request left visible set, so this one must stop before it sets a position or fills
    // the list.
    Message(UM_MAP_SEND_CMD, kKnownMarker);
    EXPECT_EQ(seen.positionsSet, 1);
    EXPECT_TRUE(seen.targets.empty());
    EXPECT_EQ(seen.shown, 1);
}

TEST_F(MapContainerWindowTest, WithoutGridResourceSearchMarkersOrCommandWindowTheMessagesDoNoHarm)
{
    // Only the switches are given and every other callback stays empty, so each request must check
    // for its callback before calling it.
    MapContainerServices s;
    s.layoutSwitches = [] { return LayoutSwitches{true, true}; };
    Make(s);
    container->Start();
    container->SizeChildren();
    Pump(20);
    // No map pane and no grid: both count as off, the empty tab control shows.
    EXPECT_EQ(container->GetShownChild(), kShownTabs);
    EXPECT_EQ(container->GetTabCtrl()->GetPageCount(), 0u);
    EXPECT_EQ(container->GetTabCtrl()->GetSize(), container->GetClientSize());
    // The known handle is used so that a missing callback, not an unknown marker, is what stops
    // each request.
    for (const uint32_t msg : {UM_MAP_RES_SEARCH, UM_MAP_AREA_SEARCH, UM_MAP_SEND_CMD, UM_RES_SEARCH_CLOSED})
        EXPECT_EQ(Message(msg, kKnownMarker), 0);
    EXPECT_EQ(container->GetResSearch(), nullptr);
    EXPECT_FALSE(container->IsResSearchActive());

    // Only the map pane given, the grid switch on alone: the grid is absent.
    container->Destroy();
    s = Services();
    s.createPictureGrid = {};
    switches = {false, true};
    // From here container names the new window; the one made first has been destroyed.
    Make(s);
    container->Start();
    EXPECT_EQ(container->GetShownChild(), kShownTabs);
    EXPECT_EQ(container->GetTabCtrl()->GetPageCount(), 0u);
}

class QuibBandWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { fleet_test::EnsureEnvironment(); }
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "band", wxPoint(40, 40), wxSize(420, 160));
        frame->Show();
    }
    void TearDown() override
    {
        frame->Destroy();
        Pump(20);
    }

    // The click goes through the display server and is handled later, so callers wait for its
    // effect. The pump lets the window see the pointer before the press.
    void Click(wxWindow* window)
    {
        wxUIActionSimulator mouse;
        const wxRect rect = window->GetScreenRect();
        mouse.MouseMove(rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2));
        Pump(30);
        mouse.MouseClick();
    }

    wxFrame* frame = nullptr;
    std::vector<int> commands;
};

TEST_F(QuibBandWindowTest, OnTheRecordPageAClickOnTrackKeepsRecordSelectedAndRunsTheTopBarCommand)
{
    auto* band = new CDlgQuibResAndBack(frame, 5, [this](int command) { commands.push_back(command); });
    band->SetSize(0, 0, 320, 60);
    // The band is split into two equal buttons with a gap of 10: (300 - 10) / 2 = 145, so the
    // second starts at 10 + 145 + 10 = 165 and ends at 310. Both reach down to 15 + 45 = 60, the
    // height of the band.
    band->LayoutButtons(10, 300);
    Pump(30);
    EXPECT_EQ(band->GetTrackButton()->GetRect(), wxRect(10, 15, 145, 45));
    EXPECT_EQ(band->GetRecordButton()->GetRect(), wxRect(165, 15, 145, 45));
    EXPECT_EQ(band->GetTrackButton()->GetButtonText(), "Track");
    EXPECT_EQ(band->GetRecordButton()->GetButtonText(), "Playback");
    EXPECT_EQ(band->GetRecordButton()->GetSelected(), 1);
    EXPECT_EQ(band->GetTrackButton()->GetSelected(), 0);

    Click(band->GetTrackButton());
    ASSERT_TRUE(WaitUntil([&] { return !commands.empty(); }));
    EXPECT_EQ(commands, (std::vector<int>{32937}));
    // The selection follows the page number given to the constructor, not the click: page 5 keeps
    // the record button selected and page 4 the track button.
    EXPECT_EQ(band->GetRecordButton()->GetSelected(), 1);
    EXPECT_EQ(band->GetTrackButton()->GetSelected(), 0);

    Click(band->GetRecordButton());
    ASSERT_TRUE(WaitUntil([&] { return commands.size() == 2; }));
    EXPECT_EQ(commands.back(), 1361);
}

TEST_F(QuibBandWindowTest, OnTheTrackPageTheTrackButtonIsSelected)
{
    // No command callback is passed, and the test clicks nothing.
    auto* band = new CDlgQuibResAndBack(frame, 4);
    EXPECT_EQ(band->GetTrackButton()->GetSelected(), 1);
    EXPECT_EQ(band->GetRecordButton()->GetSelected(), 0);
}

} // namespace
