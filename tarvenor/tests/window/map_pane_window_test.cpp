// The map pane as a real window against the loopback platform server: the
// real-time map follows the server's positions, the command message's
// vehicle, marker and region sub-commands, a search area drawn with the
// toolbar, the map type switch from the map's menu, and tiles shown, then
// outlines only with the server stopped. Screenshots of the moving vehicles
// (two, a refresh apart) and of the map without tiles.
#include "controls/window/messaging.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "libdeskbase/model/common_vehicle.h"
#include "testsupport/login_codes.h"
#include "base/subs_records.h"
#include "components/libmapview/api/component.h"
#include "components/libmapview/geocoder_backend.h"
#include "components/libmapview/tiles/tile_fetcher.h"
#include "components/libmapview/tiles/tile_settings.h"
#include "components/libmapview/view/map_window.h"
#include "controls/tests/window/event_pump.h"
#include "controls/tests/window/gallery_checks.h"
#include "libdeskbase/model/mapobj/user_map_config.h"
#include "libdeskbase/model/regions/admin_region.h"
#include "libdeskbase/model/texts/alarm_type_texts.h"
#include "libdeskbase/settings/layout_switches.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/user_privileges.h"
#include "libsvrlink/svrlink.h"
#include "libsvrlink/svrlink_command.h"
#include "platform/program_paths.h"
#include "tarvenor/fleet/map_pane/dlg_pane_map.h"
#include "tarvenor/fleet/mapobj/map_marker_list_data.h"
#include "tarvenor/fleet/map_pane/map_pane_actions.h"
#include "tarvenor/fleet/push_data/vehicle_running.h"
#include "tarvenor/fleet/realtime_list/real_vehi_data.h"
#include "tarvenor/shell/menus/menu_manager.h"
#include "tarvenor/shell/services/msg_helpers.h"
#include "tarvenor/shell/tasks/login_tasks.h"
#include "tarvenor/tests/fleet_fixture.h"
#include "tarvenor/tests/window/login_test_env.h"
#include "tarvenor/tests/window/map_tiles_env.h"
#include "tools/platform-sim/command_peer.h"
#include "tools/platform-sim/platform_sim.h"
#include "tools/platform-sim/subs_server.h"

#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/uiaction.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <mutex>

namespace map_pane_window_test {

using namespace mappane;
using window_test::Pump;
using window_test::WaitUntil;

// Packed as 0xRRGGBB, the layout RgbAt builds, so CountColour can compare it with a pixel
// directly.
constexpr uint32_t kOutlineInk = 0x969AA0; // the map's region outlines

// The container's stand-in: records what the pane tells its parent.
class ParentRecorder : public wnd::CMessageWindowT<wxPanel> {
public:
    explicit ParentRecorder(wxWindow* parent) : CMessageWindowT<wxPanel>(parent, wxID_ANY)
    {
        // The handler captures msg by value because the loop variable is gone by the time a
        // message arrives.
        for (uint32_t msg : {UM_MAP_SEARCH_AREA, UM_MAP_VEHICLE_ITEM, UM_MAP_ALARM_MARKER_ITEM})
            OnMessage(msg, [this, msg](WPARAM w, LPARAM, wnd::MessagePayload&) {
                // Only the first message parameter is kept, cut to an int; anything a test needs
                // beyond it, such as the search area itself, is read from the pane.
                received.emplace_back(msg, static_cast<int>(w));
                return LRESULT(0);
            });
        // Children are stretched only when a size event comes. A pane created after the last one
        // would keep its initial size, which is why OpenPane also sets the size itself.
        Bind(wxEVT_SIZE, [this](wxSizeEvent&) {
            for (wxWindow* child : GetChildren())
                child->SetSize(GetClientSize());
        });
    }
    // Message id and first parameter, in order of arrival.
    std::vector<std::pair<uint32_t, int>> received;
};

// Stands in for the program's side of the pane: each call is only noted, so a test can wait for a
// count to change. The fixture owns it by value and TearDown unregisters it before it dies.
struct RecordingActions : IMapPaneActions {
    std::vector<std::pair<int, int>> snapshots; // vehicle id, channel
    std::vector<std::pair<long, int>> deviceActions;
    void AddSnapshot(int vehicleId, int channel) override { snapshots.emplace_back(vehicleId, channel); }
    void DeviceMenuAction(long device, int subItem) override { deviceActions.emplace_back(device, subItem); }
    int restarts = 0;
    int webClients = 0;
    bool engineMissing = false;
    // Only map type 1 can be reported missing. That is the type SetUpSettings writes by default,
    // so setting the flag is enough to hit a pane opened with the default settings.
    bool IsMapEngineMissing(int mapType) override { return engineMissing && mapType == 1; }
    void OpenWebClient() override { ++webClients; }
    void RequestRestart() override { ++restarts; }
};

using test_support::LoginCodes;

// Bytes in the order red, green, blue: 0x96, 0x9A, 0xA0 give 0x969AA0.
uint32_t RgbAt(const unsigned char* p) { return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2]; }

// Counts exact matches only, so a pixel blended with its neighbours, as on a smoothed edge, does
// not count.
size_t CountColour(const wxImage& image, uint32_t rgb)
{
    size_t n = 0;
    const unsigned char* p = image.GetData();
    // The width is widened before the multiplication, so the product is formed in size_t and not
    // in int.
    const size_t pixels = static_cast<size_t>(image.GetWidth()) * image.GetHeight();
    // A wxImage holds three bytes per pixel with no padding between rows and keeps alpha apart, so
    // one pointer can step through the whole picture.
    for (size_t i = 0; i < pixels; ++i, p += 3)
        if (RgbAt(p) == rgb)
            ++n;
    return n;
}

// Every test gets its own server, model, settings, map component and frame. The order in SetUp
// matters: the model is loaded from the running server's fleet, and the map is pointed at that
// server's port before any pane exists.
class MapPaneWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { fleet_test::EnsureEnvironment(); }

    void SetUp() override
    {
        // Tiles kept from an earlier run would be shown without asking this test's server, and the
        // test that stops the server relies on tiles that were never fetched.
        std::filesystem::remove_all(mapview::TileCacheFolder());
        // The tests address vehicles by index 0 to 2, and the real-time test waits for a link that
        // carries exactly three devices.
        m_sim = std::make_unique<sim::PlatformSim>(sim::SimOptions{.vehicles = 3});
        ASSERT_TRUE(m_sim->Start());
        ASSERT_TRUE(fleet_test::LoadModel(m_sim->GetFleet()));
        SetUpSettings();
        // A fatal assertion inside a helper only returns from that helper; this wrapper makes
        // SetUp stop as well.
        ASSERT_NO_FATAL_FAILURE(map_tiles_env::StartMapOnLoopbackTiles(m_sim->DirectoryPort()));
        SetMapPaneActions(&m_actions);

        // The frame owns the recorder, and the recorder owns the panes made in it, so destroying
        // the frame in TearDown takes down the whole tree.
        m_frame = new wxFrame(nullptr, wxID_ANY, "map pane", wxPoint(20, 20), wxSize(900, 680));
        m_parent = new ParentRecorder(m_frame);
        m_frame->Show();
        // The pane copies its parent's client size and the tests click at fixed client
        // coordinates, so the windows must have their real size first.
        ASSERT_TRUE(WaitUntil([&] { return m_parent->IsShownOnScreen() && m_parent->GetClientSize().x > 0; }));
    }

    void TearDown() override
    {
        // The responders capture locals of the test body by reference. Those are gone by now, so
        // both are cleared before any more events are pumped.
        SetMsgTipResponder({});
        SetPopupMenuResponder({});
        // Still null when an assertion ended SetUp early. Destroy on a frame is deferred, and the
        // pump after it lets the deletion happen while the map, the model and the actions still
        // exist.
        if (m_frame)
            m_frame->Destroy();
        Pump(20);
        SetMapPaneActions(nullptr);
        // The map goes after its windows and before the server, which its tile requests are
        // addressed to.
        MAP_UnInitialize();
        fleet_test::ClearModel();
        CStaticObject<CSvrVer>::GetInstance()->SetSvrVer(0); // the model's load set it
        m_sim.reset();
    }

    // Writes everything a pane needs to know before it is opened, so a test calls it again to open
    // a pane on another type or place. Coordinates are millionths of a degree: 113950000 is
    // 113.95.
    void SetUpSettings(int mapType = 1, int zoom = 13, int longitude = 113950000, int latitude = 22550000)
    {
        CConfigPelquinINI* store = CStaticObject<CConfigPelquinINI>::GetInstance();
        store->UpdateIniInt(INI_ID_MAP_MAPTYPE, mapType);
        store->UpdateIniInt(INI_ID_IS_MAP_INSERT_VEHICLE, 1);
        store->UpdateIniInt(INI_ID_IS_MAP_UPDATE_INFO, 1);
        store->UpdateIniInt(INI_ID_MAPMARKER_B_MARKER, 0);
        store->UpdateIniInt(INI_ID_IS_ENABLE_MAP_GROUP, 0);
        store->UpdateIniInt(INI_ID_MAP_TYPE_COUNT, 0);
        _tagClientFunction functions{};
        functions.bySwitch[5] = 1; // the map
        CStaticObject<CLayoutMgr>::GetInstance()->SetClientFunction(&functions);
        CStaticObject<CLayoutMgr>::GetInstance()->SetCurLayoutType(3, 0);
        _tagUserPrivilege administrator{};
        CStaticObject<CUserPrivilegeManger>::GetInstance()->SetUserPrivilege(administrator);
        CSvrConfig::GetInstance()->SetFlags(1); // map markers on
        // Zeroed first, so the fields not set below are 0.
        _tagUserMapConfig config{};
        config.nMapType = mapType;
        config.nCentreLongitude = longitude;
        config.nCentreLatitude = latitude;
        config.nZoom = zoom;
        CStaticObject<CUserMapConfig>::GetInstance()->SetUserMapConfig(1, config);
    }

    // A started pane of the mode whose map has loaded and painted.
    CDlgPaneMap* OpenPane(int mode = kModeRealtime)
    {
        // A raw new is right here: the parent window owns the pane and deletes it, unless a test
        // destroys it earlier.
        auto* pane = new CDlgPaneMap(m_parent, mode);
        pane->SetSize(m_parent->GetClientSize());
        pane->Start();
        // The window stays null until the map has one, hence the check before Paints. EXPECT is
        // used because ASSERT cannot return from a function with a result; after a timeout the
        // caller still gets the pane, though it is not ready.
        EXPECT_TRUE(WaitUntil([&] { return pane->IsReady() && Window(pane) && Window(pane)->Paints() > 0; }));
        return pane;
    }

    // The shared pointer keeps the state readable for as long as the test holds it. It is looked
    // up by the pane's handle and can be null while the pane has no map.
    static std::shared_ptr<mapview::MapState> State(const CDlgPaneMap* pane)
    {
        return mapview::Component::Get().FindMap(pane->GetMapHandle());
    }
    static mapview::MapWindow* Window(const CDlgPaneMap* pane)
    {
        const auto state = State(pane);
        return state ? state->window : nullptr;
    }
    // Overload for sub-commands that take a record by address. Some of them write back into it, so
    // a test reads the record's handle after the call.
    static LRESULT Command(CDlgPaneMap* pane, int sub, const void* arg)
    {
        // Sent, not posted: the answer comes back at once, and a record on the test's stack is
        // still alive while the pane handles the command.
        return wnd::Send(pane->GetTargetId(), UM_MAP_COMMAND, sub, reinterpret_cast<LPARAM>(arg));
    }
    // Overload for sub-commands that take a plain number, such as a marker id or a vehicle handle.
    static LRESULT Command(CDlgPaneMap* pane, int sub, LPARAM arg)
    {
        return wnd::Send(pane->GetTargetId(), UM_MAP_COMMAND, sub, arg);
    }

    // Has the window paint itself into a bitmap instead of copying the screen, so other windows
    // lying over it do not show in the picture.
    static wxImage Picture(mapview::MapWindow* w)
    {
        const wxSize size = w->GetClientSize();
        wxBitmap bitmap(size.x, size.y, 24);
        {
            // The inner scope ends the memory DC, which lets go of the bitmap before it is
            // converted.
            wxMemoryDC dc(bitmap);
            w->PaintTo(dc);
        }
        return bitmap.ConvertToImage();
    }
    // The name is appended to the folder as it stands, so the folder text has to bring its own
    // trailing separator.
    static std::string Shot(const char* name)
    {
        std::filesystem::create_directories(gallery_checks::ScreenshotFolder());
        return gallery_checks::ScreenshotFolder() + name;
    }

    // Moves the real pointer. The move reaches the program only after a while, so this waits until
    // the pointer is reported at exactly that client point before anything is pressed.
    void PointAt(mapview::MapWindow* w, wxPoint client)
    {
        wxUIActionSimulator().MouseMove(w->ClientToScreen(client));
        ASSERT_TRUE(WaitUntil([&] { return w->ScreenToClient(wxGetMousePosition()) == client; }, 5000));
    }
    // Returns right after the release without waiting for its effect; each caller waits for the
    // outcome it expects.
    void Click(mapview::MapWindow* w, wxPoint client, int button = wxMOUSE_BTN_LEFT)
    {
        PointAt(w, client);
        wxUIActionSimulator sim;
        sim.MouseDown(button);
        // Lets the press be handled as an event of its own before the release comes.
        Pump(20);
        sim.MouseUp(button);
    }

    // Pushes a running record of vehicle index i's first device at a place
    // and returns the record pushed.
    _GPSVehicleState PushPosition(size_t i, int32_t longitude, int32_t latitude)
    {
        const std::string device = m_sim->GetFleet().Vehicles().at(i).deviceId;
        // The fleet is moved first because the record is built from its current position.
        // Returning the record lets the caller compare the map with exactly what was sent.
        m_sim->GetFleet().SetPosition(device, longitude, latitude);
        const _GPSVehicleState record = m_sim->GetFleet().RunningRecord(device);
        EXPECT_EQ(m_sim->Subs().PushRecord(kSubsKindRunning, device, &record, sizeof record), 1);
        return record;
    }

    // Puts the server's running record of vehicle index i straight into the
    // model, at a place or (valid false) with no position at all.
    void ModelRunning(size_t i, int32_t longitude, int32_t latitude, bool valid)
    {
        const std::string device = m_sim->GetFleet().Vehicles().at(i).deviceId;
        _GPSVehicleState record = m_sim->GetFleet().RunningRecord(device);
        record.Gps.nLongitude = valid ? longitude : 0;
        record.Gps.nLatitude = valid ? latitude : 0;
        // Zero coordinates are not enough to mean no position: the status bits for a valid fix and
        // for a last known fix are cleared too.
        if (!valid) {
            record.Gps.uiStatus1 &= ~kGpsStatus1Valid;
            record.Gps.uiStatus2 &= ~kGpsStatus2LastFix;
        }
        // The device and the vehicle are updated by separate calls, so both are made; the second
        // also takes the position part on its own.
        COMMONMGRDEV_UpdateVehiRunningByIDNO(&record);
        COMMONMGRVEHI_UpdateVehiRunningByDevIDNO(&record, &record.Gps);
    }

    // The callback is registered before the login so that the first code cannot be missed. The
    // codes object must outlive the registration, so a test calls Logout before it goes out of
    // scope.
    void Login(LoginCodes& codes)
    {
        ASSERT_EQ(SVRLINK_Initialize(0), 0);
        ASSERT_EQ(SVRLINK_RegLoginMsg(&codes, &LoginCodes::Callback), 0);
        ASSERT_EQ(SVRLINK_LoginDirSvr("127.0.0.1", m_sim->DirectoryPort(), "", "alice", "secret", 1), 0);
        ASSERT_EQ(codes.WaitFirst(), 0);
    }
    static void Logout()
    {
        // Unregistered before the shutdown, so no late code reaches the test's LoginCodes object.
        SVRLINK_RegLoginMsg(nullptr, nullptr);
        SVRLINK_UnInitialize();
    }

    std::unique_ptr<sim::PlatformSim> m_sim;
    // Filled by the pane through SetMapPaneActions; starts empty for each test, because googletest
    // builds a new fixture object every time.
    RecordingActions m_actions;
    wxFrame* m_frame = nullptr;
    ParentRecorder* m_parent = nullptr;
};

// Compares the two ends of the path: the record the server pushed and the vehicle the map holds
// for that row. Two rounds are needed, the first to place the vehicles and the second to show that
// they move.
TEST_F(MapPaneWindowTest, TheRealTimeMapFollowsThePlatformServersPositions)
{
    m_sim->Subs().SetPushInterval(0); // only what the test pushes
    LoginCodes codes;
    ASSERT_NO_FATAL_FAILURE(Login(codes));

    CDlgPaneMap* pane = OpenPane();
    ASSERT_NE(GetCurrentMapPane(), nullptr) << "the real-time map answers the fleet code";
    {
        // The list is declared first because the running-data object keeps working on it and must
        // go before it. The block ends both before Logout takes the link down.
        CRealVehiData list;
        auto running = std::make_unique<CVehicleRunning>(&list);
        list.SetMapFollow(1);
        running->SetMapFollow(1);
        const auto& vehicles = m_sim->GetFleet().Vehicles();
        for (size_t i = 0; i < vehicles.size(); ++i) {
            ASSERT_TRUE(list.AddRow(COMMONMGRVEHI_FindDvsDeviceByID(vehicles[i].id)));
            ASSERT_EQ(running->AddDevice(vehicles[i].id, vehicles[i].deviceId.c_str()), 0);
        }
        // A push made before the subscription covers all three devices could miss some of them, so
        // the test waits for one running link that carries them all.
        ASSERT_TRUE(m_sim->Subs().WaitFor([](const std::vector<sim::SubsLinkInfo>& links) {
            for (const auto& link : links)
                if (link.kind == kSubsKindRunning && link.devices.size() == 3)
                    return true;
            return false;
        }));
        const auto state = State(pane);
        ASSERT_EQ(state->vehicles.Count(), 3u) << "every row's vehicle was put on the map";

        // The entry of each row on the map, by vehicle id.
        auto entryOf = [&](int vehicleId) {
            // A row that is not found gives 0, the value that stands for no entry.
            _tagVehiInfo row;
            return list.FindRow(vehicleId, &row) ? row.lMapEntry : 0L;
        };
        auto at = [&](int vehicleId, const _GPSVehicleState& record) {
            // Records carry whole millionths of a degree. A tolerance of 1e-7 is a tenth of one
            // such step, so it absorbs rounding but not a position that is off by one unit.
            const auto view = state->vehicles.Find(entryOf(vehicleId));
            return view && view->positioned && std::abs(view->lng - record.Gps.nLongitude / 1e6) < 1e-7 &&
                   std::abs(view->lat - record.Gps.nLatitude / 1e6) < 1e-7;
        };
        // The index spreads the vehicles and the deltas move them all. In the second round index 2
        // goes to 113930000 + 24000 + 4000 = 113958000 and 22540000 + 12000 + 3000 = 22555000.
        auto pushAll = [&](int32_t dLng, int32_t dLat) {
            std::vector<_GPSVehicleState> pushed;
            for (size_t i = 0; i < vehicles.size(); ++i)
                pushed.push_back(PushPosition(i, 113930000 + static_cast<int32_t>(i) * 12000 + dLng,
                                              22540000 + static_cast<int32_t>(i) * 6000 + dLat));
            return pushed;
        };
        // Pushed records are in the order of the vehicles, so index i of one belongs to index i of
        // the other. All must match in the same pass.
        auto followed = [&](const std::vector<_GPSVehicleState>& pushed) {
            return WaitUntil([&] {
                for (size_t i = 0; i < vehicles.size(); ++i)
                    if (!at(vehicles[i].id, pushed[i]))
                        return false;
                return true;
            });
        };

        const auto first = pushAll(0, 0);
        ASSERT_TRUE(followed(first));
        // Waits for the tiles as well, so the screenshot does not show a half-loaded map.
        ASSERT_TRUE(WaitUntil([&] { return Window(pane)->TilesShown() > 0 && Window(pane)->TilesMissing() == 0; }));
        Pump(50);
        ASSERT_TRUE(Picture(Window(pane)).SaveFile(Shot("map_pane_vehicles_1.png"), wxBITMAP_TYPE_PNG));

        // The model takes only newer records: the server's clock moves on first.
        ASSERT_TRUE(WaitUntil([&] {
            const _GPSVehicleState now = m_sim->GetFleet().RunningRecord(vehicles[0].deviceId);
            // Any difference in the bytes of the time field will do; it shows that the next push
            // will carry another time than the first.
            return std::memcmp(&now.Gps.GpsTime, &first[0].Gps.GpsTime, sizeof now.Gps.GpsTime) != 0;
        }));
        const auto second = pushAll(4000, 3000);
        ASSERT_TRUE(followed(second)) << "moved by the server's next positions";
        Pump(50);
        const wxImage later = Picture(Window(pane));
        ASSERT_TRUE(later.SaveFile(Shot("map_pane_vehicles_2.png"), wxBITMAP_TYPE_PNG));
        // The running-data object goes first since it refers to the list. Emptying the list then
        // takes the vehicles off the map, though not necessarily at once, hence the wait.
        running.reset();
        list.RemoveAll();
        EXPECT_EQ(WaitUntil([&] { return state->vehicles.Count() == 0; }), true) << "rows gone, vehicles gone";
    }
    Logout();
}

// One vehicle runs through insert, update, show and delete, while the other two cover showing a
// vehicle that is not on the map yet, with and without a position.
TEST_F(MapPaneWindowTest, VehicleSubCommandsInsertUpdateAndShow)
{
    const auto& vehicles = m_sim->GetFleet().Vehicles();
    ModelRunning(0, 113951000, 22551000, true);
    ModelRunning(1, 113961000, 22541000, true);
    // This vehicle is in the model but has no position, the case in which showing it must do
    // nothing.
    ModelRunning(2, 0, 0, false);
    CDlgPaneMap* pane = OpenPane();
    const auto state = State(pane);

    // Sub 2: a record for the vehicle, inserted with its name and position.
    MAP_VehicleRecord caller{vehicles[0].id, 0, 0};
    EXPECT_EQ(Command(pane, kCmdInsertVehicle, &caller), 1);
    // The pane writes the handle into the caller's record. The same value is the key of the
    // vehicle on the map.
    ASSERT_NE(caller.handle, 0);
    auto view = state->vehicles.Find(caller.handle);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->id, vehicles[0].id);
    EXPECT_EQ(view->name, COMMONVEHICLE_GetDevStr(COMMONMGRVEHI_FindDvsDeviceByID(vehicles[0].id),
                                                  VEHI_STR_TREE_LABEL));
    EXPECT_NEAR(view->lng, 113.951, 1e-9);

    // Sub 4: position and popup texts as given; 1 when the map took them.
    const MapUpdateVehicleArgs update{caller.handle, L"113.955000", L"22.552000", L"08:15:00", L"<b>ok</b>"};
    EXPECT_EQ(Command(pane, kCmdUpdateVehicle, &update), 1);
    view = state->vehicles.Find(caller.handle);
    EXPECT_NEAR(view->lat, 22.552, 1e-9);
    EXPECT_EQ(view->time, L"08:15:00");
    EXPECT_EQ(view->popup, L"<b>ok</b>");
    // No insert gave out this handle, so the update must answer 0.
    const MapUpdateVehicleArgs stale{12345, L"1", L"1", L"", L""};
    EXPECT_EQ(Command(pane, kCmdUpdateVehicle, &stale), 0);

    // Sub 7: a vehicle not yet on the map is inserted, its popup filled and selected.
    MAP_VehicleRecord shown{vehicles[1].id, 0, 0};
    Command(pane, kCmdShowVehicle, &shown);
    ASSERT_NE(shown.handle, 0);
    EXPECT_EQ(state->selectedVehicle, shown.handle);
    view = state->vehicles.Find(shown.handle);
    ASSERT_TRUE(view);
    EXPECT_FALSE(view->popup.empty()) << "the status text";
    EXPECT_NEAR(view->lng, 113.961, 1e-9);
    // ... one without any position is neither inserted nor selected.
    MAP_VehicleRecord nowhere{vehicles[2].id, 0, 0};
    Command(pane, kCmdShowVehicle, &nowhere);
    // The refused vehicle leaves the record's handle at 0 and the earlier selection in place.
    EXPECT_EQ(nowhere.handle, 0);
    EXPECT_EQ(state->selectedVehicle, shown.handle);
    EXPECT_EQ(state->vehicles.Count(), 2u);
    // ... one on the map already is only selected.
    Command(pane, kCmdShowVehicle, &caller);
    EXPECT_EQ(state->selectedVehicle, caller.handle);

    // With setting 104 off sub 2 inserts nothing, the caller still gets a record.
    CStaticObject<CConfigPelquinINI>::GetInstance()->UpdateIniInt(INI_ID_IS_MAP_INSERT_VEHICLE, 0);
    MAP_VehicleRecord off{vehicles[2].id, 0, 0};
    EXPECT_EQ(Command(pane, kCmdInsertVehicle, &off), 0);
    ASSERT_NE(off.handle, 0);
    // The handle is the address of a record the pane made, so its own handle word can be read
    // through it. Zero there means that the map took no vehicle for it.
    EXPECT_EQ(reinterpret_cast<const MAP_VehicleRecord*>(off.handle)->handle, 0) << "its handle word stays 0";
    EXPECT_EQ(state->vehicles.Count(), 2u);

    // Sub 5 takes the made record off the map.
    Command(pane, kCmdDeleteVehicle, caller.handle);
    // Find gives an empty result for a handle the map no longer holds.
    EXPECT_FALSE(state->vehicles.Find(caller.handle));
}

// Uses the pane the way list rows do, through the shared link instead of command messages, and
// checks that the tracking line follows the row's vehicle.
TEST_F(MapPaneWindowTest, RowsThroughTheMapPaneSlotAndTrackingLines)
{
    ModelRunning(0, 113951000, 22551000, true);
    CDlgPaneMap* pane = OpenPane();
    const auto state = State(pane);
    const std::shared_ptr<IMapPaneLink> link = GetCurrentMapPane();
    ASSERT_NE(link, nullptr);
    const int vehicleId = m_sim->GetFleet().Vehicles()[0].id;

    // The position comes from the model, which is why the running record is set before the row is
    // put on the map.
    const long entry = link->PutRowVehicle(vehicleId);
    ASSERT_NE(entry, 0);
    ASSERT_TRUE(state->vehicles.Find(entry));

    pane->StartTracking(vehicleId, L"113.951000", L"22.551000");
    EXPECT_TRUE(pane->IsTracking(vehicleId));
    EXPECT_FALSE(pane->IsTracking(vehicleId + 1));
    // Copies the track under the lock, so the caller can look at it after the lock is released.
    // Only one vehicle is tracked here, so the first entry is the right one; none at all gives an
    // empty result.
    auto track = [&]() -> std::optional<mapview::Track> {
        std::lock_guard<std::mutex> guard(state->shapesLock);
        if (state->tracks.All().empty())
            return std::nullopt;
        return state->tracks.All().begin()->second;
    };
    ASSERT_TRUE(track());
    EXPECT_EQ(track()->colour, (mapview::Rgb{0xFF, 0x00, 0x00}));

    // A redraw of the row (posted) moves the vehicle and extends its line.
    ModelRunning(0, 113955000, 22553000, true);
    link->RedrawRowVehicle(entry, vehicleId);
    // Two points: the place where tracking started and the one from the redraw.
    ASSERT_TRUE(WaitUntil([&] { return track() && track()->drawn.size() == 2; }));
    EXPECT_NEAR(state->vehicles.Find(entry)->lng, 113.955, 1e-9);

    pane->StopTracking(vehicleId);
    EXPECT_FALSE(pane->IsTracking(vehicleId));
    EXPECT_FALSE(track());

    // Removing the row frees the entry; a late select of it touches nothing.
    link->RemoveRowVehicle(entry);
    link->SelectRowVehicle(entry);
    ASSERT_TRUE(WaitUntil([&] { return !state->vehicles.Find(entry); }));
    // The select was called after the removal. Pumping on gives it time to be handled, so a
    // selection that stayed 0 means it was ignored and not merely late.
    Pump(50);
    EXPECT_EQ(state->selectedVehicle, 0);
}

// Two panes are started without an engine, one for each answer to the question. Neither may end up
// with a map.
TEST_F(MapPaneWindowTest, AMissingMapEngineIsOfferedOnceThenGivenUp)
{
    m_actions.engineMissing = true;
    // Read by the responder at each question, so changing it later changes the next answer. 2
    // cancels and 1 confirms.
    int answer = 2;
    int asks = 0;
    SetMsgTipResponder([&](const std::wstring& text, const std::wstring&, int) {
        EXPECT_EQ(text, CLanguage::GetInstance()->GetString(27080));
        ++asks;
        return answer;
    });

    // Cancel: given up at once.
    auto* pane = new CDlgPaneMap(m_parent, kModeRealtime);
    pane->Start();
    ASSERT_TRUE(WaitUntil([&] { return asks == 1; }));
    EXPECT_FALSE(pane->IsTimerRunning(kTimerCreateRealtime));
    EXPECT_EQ(m_actions.webClients, 0);
    // Gone before the second pane starts, so the next question can only come from that one.
    pane->Destroy();

    // OK: the web client, one more try 3000 ms later, then given up.
    answer = 1;
    pane = new CDlgPaneMap(m_parent, kModeRealtime);
    pane->Start();
    ASSERT_TRUE(WaitUntil([&] { return asks == 2; }));
    EXPECT_EQ(m_actions.webClients, 1);
    EXPECT_TRUE(pane->IsTimerRunning(kTimerCreateRealtime));
    // The timer is still running right after the answer and stops once the retry has failed too.
    // The wait has to outlast the 3000 ms of that retry.
    ASSERT_TRUE(WaitUntil([&] { return !pane->IsTimerRunning(kTimerCreateRealtime); }));
    EXPECT_EQ(asks, 2) << "asked once per pane";
    EXPECT_EQ(pane->GetMapHandle(), 0);
}

// Posts the clicks directly instead of opening the menu, then checks which vehicle, channel and
// device reach the recorded actions.
TEST_F(MapPaneWindowTest, VehicleMenuClicksActOnTheVehicleOfTheClickedEntry)
{
    ModelRunning(0, 113951000, 22551000, true);
    CDlgPaneMap* pane = OpenPane();
    const int vehicleId = m_sim->GetFleet().Vehicles()[0].id;
    MAP_VehicleRecord row{vehicleId, 0, 0};
    ASSERT_EQ(Command(pane, kCmdInsertVehicle, &row), 1);
    const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(vehicleId);
    // The kind of device decides which channel a snapshot click stands for, so the expectation
    // below is worked out from the vehicle and not fixed.
    const bool voru = COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_ANY_VORU) != 0;
    const bool vehicleStyle = COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_ANY_VEHICLE_STYLE) != 0;
    ASSERT_TRUE(voru || vehicleStyle) << "the demo fleet's vehicles have video or vehicle devices";

    // What the map's click-menu callback posts: the record, item | sub-item << 16.
    auto click = [&](long handle, int item, int subItem) {
        // Item in the low 16 bits, sub-item above them: item 3 with sub-item 2 is 3 + 131072 =
        // 131075.
        wnd::Post(pane->GetTargetId(), UM_MAP_MENU_CLICK, static_cast<WPARAM>(handle),
                  static_cast<LPARAM>(item | (subItem << 16)));
    };
    click(row.handle, 3, 2); // snapshot of channel 3 (index 2)
    ASSERT_TRUE(WaitUntil([&] { return m_actions.snapshots.size() == 1; }));
    // With such a device the sub-item is the channel index, here 2; otherwise the snapshot is
    // taken of channel 0.
    EXPECT_EQ(m_actions.snapshots[0], std::make_pair(vehicleId, voru ? 2 : 0));

    click(row.handle, 4, 1); // the first device's parameter configuration
    ASSERT_TRUE(WaitUntil([&] { return m_actions.deviceActions.size() == 1; }));
    EXPECT_EQ(m_actions.deviceActions[0],
              std::make_pair(COMMONVEHICLE_GetDevInfo(vehicle, VEHI_DEV_BY_ORDER, 1), 1));

    // A handle the map does not hold from this pane acts on nothing.
    click(row.handle + 8, 3, 0);
    // Posted messages are handled in order, so once this click's snapshot arrives the bad one
    // before it has been dealt with. A count of exactly 2 shows that it added nothing.
    click(row.handle, 3, 0);
    ASSERT_TRUE(WaitUntil([&] { return m_actions.snapshots.size() == 2; }));
    EXPECT_EQ(m_actions.snapshots[1].first, vehicleId);
    EXPECT_TRUE(m_parent->received.empty());
}

// The dependent panes are started before the real-time one, so the test sees them waiting on their
// timers and then finishing once their map exists. After that, one marker drawn on two maps must
// have a separate handle on each.
TEST_F(MapPaneWindowTest, SecondaryMapsWaitForTheirMapAndEachMapKeepsItsMarkerHandle)
{
    // Made in reverse order: each waits for the map it follows.
    CStaticObject<CConfigPelquinINI>::GetInstance()->UpdateIniInt(INI_ID_LOST_AND_FOUND, 0);
    // Only the panes are made here, without OpenPane, which would wait for a map that cannot come
    // yet.
    auto* playback = new CDlgPaneMap(m_parent, kModePlayback);
    auto* track = new CDlgPaneMap(m_parent, kModeTrack);
    playback->Start();
    track->Start();
    EXPECT_TRUE(playback->IsTimerRunning(kTimerCreatePlayback));
    EXPECT_TRUE(track->IsTimerRunning(kTimerCreateTrack));
    EXPECT_EQ(track->GetMapHandle(), 0) << "no real-time map yet";
    EXPECT_EQ(playback->GetMapHandle(), 0);
    CDlgPaneMap* real = OpenPane(kModeRealtime);
    ASSERT_TRUE(WaitUntil([&] { return track->IsReady() && playback->IsReady(); }));
    EXPECT_FALSE(track->IsTimerRunning(kTimerCreateTrack));
    EXPECT_FALSE(playback->IsTimerRunning(kTimerCreatePlayback));
    EXPECT_EQ(State(real)->globalId, kModeRealtime);
    EXPECT_EQ(State(track)->globalId, kModeTrack);
    EXPECT_EQ(State(playback)->globalId, kModePlayback);
    EXPECT_TRUE(State(track)->tools[5].shown);
    EXPECT_FALSE(State(track)->tools[4].shown) << "lost-and-found off";
    EXPECT_FALSE(State(playback)->tools[5].shown) << "the playback map sets no toolbars";
    EXPECT_TRUE(State(real)->overlay);
    EXPECT_FALSE(State(track)->overlay);

    // Zeroed first, so the text fields stay terminated after the copies and the parts not set are
    // 0.
    _tagGPSMapMarkerEx marker{};
    marker.marker.nID = 777;
    marker.marker.nType = MAP_MARKER_CIRCLE;
    marker.marker.usRadiusLow = 500;
    std::strcpy(marker.marker.szName, "Yard");
    std::strcpy(marker.marker.szJingDu, "113.950000");
    std::strcpy(marker.marker.szWeiDu, "22.550000");
    std::strcpy(marker.marker.szColor, "0000FF");
    Command(real, kCmdDrawMarker, &marker);
    Command(track, kCmdDrawMarker, &marker);
    CMapMarkerListData* handles = CMapMarkerListData::GetInstance();
    const long onTrack = handles->GetHandle(777, kModeTrack);
    ASSERT_NE(handles->GetHandle(777, kModeRealtime), 0);
    ASSERT_NE(onTrack, 0);
    {
        // The pointer from Find points into the shared container, so it is used only while the
        // lock is held.
        std::lock_guard<std::mutex> guard(State(track)->shapesLock);
        const mapview::MarkerShape* circle = State(track)->markers.Find(onTrack);
        ASSERT_TRUE(circle);
        EXPECT_EQ(circle->kind, MAP_SHAPE_CIRCLE);
        EXPECT_DOUBLE_EQ(circle->radiusMetres, 500.0);
    }
    // Deletes by marker id, and only on the pane that gets the command; the other map still holds
    // its shape under its own handle.
    Command(real, kCmdDeleteMarker, 777);
    EXPECT_EQ(handles->GetHandle(777, kModeRealtime), 0);
    EXPECT_EQ(handles->GetHandle(777, kModeTrack), onTrack) << "the track map keeps its own";
    std::lock_guard<std::mutex> guard(State(track)->shapesLock);
    EXPECT_TRUE(State(track)->markers.Find(onTrack));
}

// Markers are addressed by their id and regions by their record. The test finds the shape behind
// each and checks its texts and its removal.
TEST_F(MapPaneWindowTest, MarkerAndRegionSubCommands)
{
    CDlgPaneMap* pane = OpenPane();
    const auto state = State(pane);
    // Hands out a copy made under the lock, so the checks below need no lock. An unknown or
    // deleted handle gives an empty result, which is how deletion is checked.
    auto shape = [&](long handle) -> std::optional<mapview::MarkerShape> {
        std::lock_guard<std::mutex> guard(state->shapesLock);
        const mapview::MarkerShape* found = state->markers.Find(handle);
        return found ? std::optional(*found) : std::nullopt;
    };

    // Sub 13: the operator's point, its popup built from escaped texts.
    _tagGPSMapMarkerEx marker{};
    marker.marker.nID = 501;
    marker.marker.nType = MAP_MARKER_POINT;
    marker.marker.nMarkerType = 2;
    std::strcpy(marker.marker.szName, "<Depot>");
    std::strcpy(marker.marker.szRemark, "gate <b>3</b> & 4");
    std::strcpy(marker.marker.szJingDu, "113.950000");
    std::strcpy(marker.marker.szWeiDu, "22.550000");
    std::strcpy(marker.marker.szColor, "00FF00");
    Command(pane, kCmdDrawMarker, &marker);
    const long handle = CMapMarkerListData::GetInstance()->GetHandle(501, kModeRealtime);
    ASSERT_NE(handle, 0);
    EXPECT_EQ(CMapMarkerListData::GetInstance()->GetHandle(501, kModeTrack), 0) << "the track map has none";
    auto drawn = shape(handle);
    ASSERT_TRUE(drawn && drawn->Drawn());
    EXPECT_EQ(drawn->name, L"<Depot>") << "the label is plain text";
    // The remark is the operator's text, so its markup must appear as characters: < becomes &lt;
    // and & becomes &amp;. The label above is not markup and keeps the name unchanged.
    EXPECT_NE(drawn->popup.find(L"gate &lt;b&gt;3&lt;/b&gt; &amp; 4"), std::wstring::npos) << drawn->popup;
    EXPECT_EQ(drawn->popup.find(L"<b>"), std::wstring::npos);

    // Sub 12 opens it; sub 14 deletes it and forgets the handle.
    Command(pane, kCmdLocateMarker, 501);
    EXPECT_EQ(state->popup.kind, mapview::PopupTarget::Kind::Marker);
    EXPECT_EQ(state->popup.handle, handle);
    Command(pane, kCmdDeleteMarker, 501);
    EXPECT_FALSE(shape(handle));
    EXPECT_EQ(CMapMarkerListData::GetInstance()->GetHandle(501, kModeRealtime), 0);
    Command(pane, kCmdLocateMarker, 501); // no handle: nothing

    // Sub 15: the full-screen tool shows "enter full screen" outside full screen.
    MAP_ChangeToolbar(pane->GetMapHandle(), 5, 0);
    // The suffix picks the overload: a plain 0 is an int that also converts to a null pointer,
    // which would leave the call ambiguous.
    Command(pane, kCmdFullScreenToolbar, 0L);
    EXPECT_EQ(state->tools[5].value, 1);

    // Subs 16 to 19: an administrative region with its outline.
    CAdministrativeRegion::Sources sources;
    sources.folder = std::filesystem::path(fleet_test::SourceRoot() + "/dist/AdministrativeRegion/").wstring();
    sources.language = L"english";
    sources.englishShown = true;
    CStaticObject<CAdministrativeRegion>::GetInstance()->Init(sources);
    _tagAdministrativeRegions region{};
    region.nID = 90011;
    // The angle brackets test the escaping of the popup. The target was zeroed, so the copied name
    // stays terminated although no terminator is copied.
    const std::u16string name = u"Harbour <District>";
    std::copy(name.begin(), name.end(), region.szDispName);
    EXPECT_EQ(Command(pane, kCmdIsRegionShown, &region), 0);
    Command(pane, kCmdShowRegion, &region);
    EXPECT_EQ(Command(pane, kCmdIsRegionShown, &region), 1);
    long regionHandle = 0;
    {
        // The command does not give back a handle, so the shape is searched for by its unescaped
        // name. If none matches, the handle stays 0 and the assertion below fails.
        std::lock_guard<std::mutex> guard(state->shapesLock);
        for (const auto& [h, s] : state->markers.All())
            if (s.name == L"Harbour <District>")
                regionHandle = h;
    }
    ASSERT_NE(regionHandle, 0);
    const auto outline = shape(regionHandle);
    EXPECT_EQ(outline->kind, MAP_SHAPE_POLYGON);
    EXPECT_EQ(outline->points.size(), 4u);
    EXPECT_EQ(outline->popup, L"Harbour &lt;District&gt;");
    Command(pane, kCmdSelectRegion, &region);
    EXPECT_EQ(state->popup.handle, regionHandle);
    Command(pane, kCmdHideRegion, &region);
    EXPECT_EQ(Command(pane, kCmdIsRegionShown, &region), 0);
    EXPECT_FALSE(shape(regionHandle));
}

// Draws with the real pointer from the tool button to the release, then checks both the message to
// the parent and the area the pane keeps for it.
TEST_F(MapPaneWindowTest, ASearchAreaDrawnWithTheToolbarGoesToTheParent)
{
    CDlgPaneMap* pane = OpenPane();
    mapview::MapWindow* w = Window(pane);
    ASSERT_FALSE(w->ToolRect(MAP_EVENT_SEARCH_AREA).IsEmpty()) << "toolbar 4 shown on the real-time map";
    // Six pixels in from the corner, to land inside the button and not on its edge.
    Click(w, w->ToolRect(MAP_EVENT_SEARCH_AREA).GetPosition() + wxPoint(6, 6));
    // The drag may begin only once the tool is active.
    ASSERT_TRUE(WaitUntil([&] { return w->Draft().Kind() == MAP_EVENT_SEARCH_AREA; }, 5000));
    // Starts at the lower left and ends at the upper right, so the area must not depend on
    // dragging from the top-left corner.
    const wxPoint from(300, 400), to(450, 300);
    PointAt(w, from);
    wxUIActionSimulator sim;
    sim.MouseDown();
    Pump(20);
    for (int i = 1; i <= 8; ++i) {
        // Multiplying before dividing makes the last step land exactly on the end point. The first
        // step is 150 * 1 / 8 = 18 to the right and 12 up, at (318, 388).
        sim.MouseMove(w->ClientToScreen(from + wxPoint((to.x - from.x) * i / 8, (to.y - from.y) * i / 8)));
        Pump(15);
    }
    // The release must happen at the end point, so the last move has to arrive first.
    ASSERT_TRUE(WaitUntil([&] { return w->ScreenToClient(wxGetMousePosition()) == to; }, 5000));
    sim.MouseUp();
    ASSERT_TRUE(WaitUntil([&] { return !m_parent->received.empty(); }));
    EXPECT_EQ(m_parent->received[0].first, UM_MAP_SEARCH_AREA);
    const _tagGPSMapMarkerEx& area = pane->GetSearchArea();
    EXPECT_EQ(area.marker.nType, 2);
    EXPECT_EQ(area.marker.nMarkerType, 4);
    EXPECT_EQ(area.marker.usMapType, 1);
    const std::string longitudes = area.marker.szJingDu;
    ASSERT_NE(longitudes.find(','), std::string::npos) << longitudes;
    // The field holds several longitudes separated by commas; the first one is checked as the
    // western edge.
    const double west = std::stod(longitudes.substr(0, longitudes.find(',')));
    // Loose bounds of 0.15 degree around the centre 113.95 set in SetUpSettings. They catch a
    // wrong unit or place, not a small shift.
    EXPECT_GT(west, 113.8);
    EXPECT_LT(west, 114.1);
}

// Goes through the menu three times: with the type in use, with another type confirmed, and with
// another type declined.
TEST_F(MapPaneWindowTest, TheMapTypeFromTheMapMenuWritesSetting9AndAsksForARestart)
{
    CDlgPaneMap* pane = OpenPane();
    mapview::MapWindow* w = Window(pane);
    std::vector<std::wstring> asked;
    SetMsgTipResponder([&](const std::wstring& text, const std::wstring&, int) {
        asked.push_back(text);
        return 1;
    });
    int menus = 0;
    // The responder reads this by reference, so each step sets it before its click.
    int choice = kCmdMapType1;
    SetPopupMenuResponder([&](const std::vector<PopupMenuItem>& items) {
        ++menus;
        std::vector<int> commands;
        for (const PopupMenuItem& item : items)
            commands.push_back(item.command);
        // Comparing whole lists fixes the order of the items as well as their number.
        EXPECT_EQ(commands, (std::vector<int>{32962, 32963, 32964}));
        return choice;
    });
    CConfigPelquinINI* store = CStaticObject<CConfigPelquinINI>::GetInstance();

    // The type in use: nothing asked, nothing written.
    choice = kCmdMapType1;
    Click(w, wxPoint(333, 222), wxMOUSE_BTN_RIGHT);
    ASSERT_TRUE(WaitUntil([&] { return menus == 1; }));
    // Nothing is expected here, so there is no event to wait for. The extra pumping gives an
    // unwanted question the time to appear.
    Pump(50);
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(m_actions.restarts, 0);

    // Another type, confirmed: setting 9 written, the program restarts.
    choice = kCmdMapType3;
    Click(w, wxPoint(300, 250), wxMOUSE_BTN_RIGHT);
    ASSERT_TRUE(WaitUntil([&] { return m_actions.restarts == 1; }));
    EXPECT_EQ(store->ReadIniInt(INI_ID_MAP_MAPTYPE), 3);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], CLanguage::GetInstance()->GetString(39054));

    // Declined: nothing changes.
    SetMsgTipResponder([&](const std::wstring& text, const std::wstring&, int) {
        asked.push_back(text);
        // Anything done in spite of this answer would come after the question, which is why the
        // test pumps on once it has been asked.
        return 2;
    });
    choice = kCmdMapType0;
    Click(w, wxPoint(320, 260), wxMOUSE_BTN_RIGHT);
    ASSERT_TRUE(WaitUntil([&] { return asked.size() == 2; }));
    Pump(50);
    EXPECT_EQ(store->ReadIniInt(INI_ID_MAP_MAPTYPE), 3);
    EXPECT_EQ(m_actions.restarts, 1);
}

// Follows the view in both directions: the payload as the server got it, and the server's result
// as the text shown to the user.
TEST_F(MapPaneWindowTest, TheSavedViewGoesToTheServerAndItsAnswerIsShown)
{
    LoginCodes codes;
    ASSERT_NO_FATAL_FAILURE(Login(codes));
    ASSERT_TRUE(login_test_env::StartOwnCommandManager());
    std::mutex lock;
    std::vector<std::vector<uint8_t>> sent;
    uint8_t result = 0;
    // Keeps each payload and answers with the current result, so the second save can be refused
    // without a new provider. The lock guards the list, which the test reads as well.
    m_sim->Commands().SetProvider(6, 34, [&](const _tagNetHead&, const std::vector<uint8_t>& payload, int) {
        std::lock_guard<std::mutex> guard(lock);
        sent.push_back(payload);
        sim::CommandAnswer answer;
        answer.result = result;
        return answer;
    });
    std::vector<std::wstring> shown;
    // Confirms every box. Each save shows two texts, the question and then the outcome, which
    // gives the counts 2 and 4 below.
    SetMsgTipResponder([&](const std::wstring& text, const std::wstring&, int) {
        shown.push_back(text);
        return 1;
    });
    CDlgPaneMap* pane = OpenPane();
    mapview::MapWindow* w = Window(pane);
    ASSERT_FALSE(w->ToolRect(MAP_EVENT_SAVE_VIEW).IsEmpty());
    const std::wstring ask = CLanguage::GetInstance()->GetString(69433);

    Click(w, w->ToolRect(MAP_EVENT_SAVE_VIEW).GetPosition() + wxPoint(6, 6));
    ASSERT_TRUE(WaitUntil([&] { return shown.size() == 2; }));
    EXPECT_EQ(shown[0], ask);
    EXPECT_EQ(shown[1], CLanguage::GetInstance()->GetString(69432));
    {
        std::lock_guard<std::mutex> guard(lock);
        ASSERT_EQ(sent.size(), 1u);
        // The payload may be longer than the structure but not shorter, or the copy below would
        // read past its end.
        ASSERT_GE(sent[0].size(), sizeof(_tagUserMapConfig));
        _tagUserMapConfig config{};
        std::memcpy(&config, sent[0].data(), sizeof config);
        // The record goes out with type 0 although the pane was opened with type 1.
        EXPECT_EQ(config.nMapType, 0);
        // Within two millionths of a degree, to allow for rounding when the centre is turned into
        // whole units again.
        EXPECT_NEAR(config.nCentreLongitude, 113950000, 2);
        EXPECT_NEAR(config.nCentreLatitude, 22550000, 2);
        EXPECT_EQ(config.nZoom, 13);
    }

    // A refusal of the server is shown with its text.
    result = 5;
    Click(w, w->ToolRect(MAP_EVENT_SAVE_VIEW).GetPosition() + wxPoint(6, 6));
    ASSERT_TRUE(WaitUntil([&] { return shown.size() == 4; }));
    // Index 2 is the second question and index 3 the refusal.
    EXPECT_EQ(shown[3], IDIRErrorString(5));
    // The command manager is stopped before Logout shuts down the link library.
    SVRLINK_MCStopWork();
    Logout();
}

// The same outline colour is counted in both states: none with tiles, many without. Each count
// gives the other its meaning.
TEST_F(MapPaneWindowTest, TilesShownThenOutlinesOnlyWithTheServerStopped)
{
    CDlgPaneMap* pane = OpenPane();
    mapview::MapWindow* w = Window(pane);
    // Both conditions are needed: nothing is missing either while no tile has been asked for yet.
    ASSERT_TRUE(WaitUntil([&] { return w->TilesShown() > 0 && w->TilesMissing() == 0; }));
    EXPECT_EQ(CountColour(Picture(w), kOutlineInk), 0u) << "tiles cover the outlines";
    ASSERT_TRUE(Picture(w).SaveFile(Shot("map_pane_tiles.png"), wxBITMAP_TYPE_PNG));
    // The first pane goes before the settings change, and the next one opens with the new type and
    // place.
    pane->Destroy();
    Pump(20);

    // Stopped server, a type and place never fetched: outlines on a plain background.
    m_sim->Stop();
    SetUpSettings(3, 9, 114600000, 23000000);
    pane = OpenPane();
    w = Window(pane);
    mapview::TileFetcher* fetcher = mapview::Component::Get().Fetcher();
    // Ends once at least as many fetches have failed as the window lacks tiles. Before that,
    // having no tiles could simply mean that they are still on their way.
    ASSERT_TRUE(WaitUntil([&] { return fetcher->Totals().failed >= w->TilesMissing(); }));
    EXPECT_EQ(w->TilesShown(), 0u);
    const wxImage picture = Picture(w);
    // A lower limit instead of an exact count, since how many pixels match depends on how the
    // lines are drawn and on the window's size.
    EXPECT_GT(CountColour(picture, kOutlineInk), 500u);
    ASSERT_TRUE(picture.SaveFile(Shot("map_pane_without_tiles.png"), wxBITMAP_TYPE_PNG));
}

} // namespace map_pane_window_test
