// What the program puts on the map: vehicles moved from a worker thread,
// their popups and menus, grouped vehicles, markers and track lines.
#include "components/libmapview/tests/window/map_fixture.h"
#include "components/libmapview/view/map_popup.h"
#include "components/libmapview/view/vehicle_icons.h"
#include "testsupport/temp_folder.h"
#include "tools/platform-sim/http_server.h"
#include "tools/platform-sim/platform_sim.h"
#include "tools/platform-sim/tile_picture.h"

#include <atomic>

#include <wx/timer.h>

namespace map_window_test {

// Puts vehicles, markers and tracks on a map through the MAP_* calls and checks what comes of it:
// return codes, where 0 is success, pixel colours, the popup's HTML and the logged callbacks. A
// test opens its map before adding anything, because AddVehicle works on the fixture's current
// map. Picture() paints on the spot, so colours can be compared right after a call, while the
// effects of mouse, keyboard and refresh callback have to be waited for. The vehicle records
// belong to the test object, which outlives the map freed in TearDown.
class MapObjectsTest : public MapFixture {
protected:
    // Vehicle records as the program makes them: the handle word is the
    // record's own address.
    MAP_VehicleRecord* AddVehicle(int id, double lng, double lat, int image = 0)
    {
        auto record = std::make_unique<MAP_VehicleRecord>();
        record->vehicleId = id;
        // The address stays valid as the handle because the record lives on the heap: moving the
        // unique_ptr, or growing the vector, does not move the record. Storing records in the
        // vector by value would break this.
        record->handle = reinterpret_cast<long>(record.get());
        record->reserved = 0;
        EXPECT_EQ(MAP_InsertVehicle(m_map, record.get()), 0);
        EXPECT_EQ(MAP_SetVehicleInfo(m_map, record->handle, lng, lat, 2, image), 0);
        m_records.push_back(std::move(record));
        // The local pointer is empty after the move, so the address is taken from the vector.
        return m_records.back().get();
    }

    std::vector<std::unique_ptr<MAP_VehicleRecord>> m_records;
};

TEST_F(MapObjectsTest, VehiclesMovedFromAWorkerThreadAreRedrawnOnTheMainThread)
{
    const long map = OpenMap(0, 12, L"113.950000", L"22.550000");
    std::vector<MAP_VehicleRecord*> vehicles;
    // 0.01 degrees (29 pixels at zoom 12) apart, offline (grey).
    for (int i = 0; i < 20; ++i)
        vehicles.push_back(AddVehicle(i + 1, 113.86 + 0.01 * i, 22.55, 1));
    MAP_StartOverlay(map);
    MAP_SetMapRefreshCB(map, kTargetId, &OnRefresh);
    // Noted before the moves, so that the wait below needs a new paint of the window. Picture()
    // draws into a bitmap of its own, and its colour alone would not prove that the window was
    // redrawn.
    const uint64_t paints = Window()->Paints();

    // 4,000 moves from another thread, each vehicle ending 0.01 degrees
    // north and online (green).
    std::atomic<bool> done{false};
    std::thread worker([&] {
        // 200 steps of 0.00005 degrees add up to 0.01, from 22.55 to 22.56. The image changes from
        // 1 to 0 only in the last step, so green at the final place means the last move was taken
        // in.
        for (int step = 1; step <= 200; ++step)
            for (MAP_VehicleRecord* v : vehicles)
                MAP_SetVehicleInfo(map, v->handle, 113.86 + 0.01 * (v->vehicleId - 1), 22.55 + 0.00005 * step, 0,
                                   step == 200 ? 0 : 1);
        done = true;
    });
    // The main thread is blocked here and runs no events, so a call in the worker that waited for
    // the main thread would hang the test.
    worker.join();
    ASSERT_TRUE(done);
    const wxPoint last = Window()->ScreenOf(113.86 + 0.01 * 19, 22.56);
    ASSERT_TRUE(window_test::WaitUntil([&] {
        return !Log().refreshes.empty() && Window()->Paints() > paints &&
               Rgb(Picture(), last) == 0x2EA043u;
    }));
    // The moves were told through the refresh callback, on the main thread,
    // and coalesced: far fewer than the moves.
    for (bool onMain : Log().refreshOnMain)
        EXPECT_TRUE(onMain);
    for (int what : Log().refreshes)
        EXPECT_EQ(what, MAP_REFRESH_VEHICLE);
    // One refresh for each move would make 4,000 and one for each step 200; the limit lies below
    // both.
    EXPECT_LT(Log().refreshes.size(), 200u);

    // A vehicle deleted is gone from the picture.
    const wxPoint first = Window()->ScreenOf(113.86, 22.56);
    // The pixel is first shown to be green, so that the check after the deletion cannot pass
    // because of a wrongly chosen spot.
    ASSERT_EQ(Rgb(Picture(), first), 0x2EA043u);
    ASSERT_EQ(MAP_DeleteVehicle(map, vehicles[0]->handle), 0);
    EXPECT_NE(Rgb(Picture(), first), 0x2EA043u);
    EXPECT_NE(MAP_SetVehicleInfo(map, vehicles[0]->handle, 1, 1, 0, 0), 0);
    EXPECT_NE(MAP_SetVehicleInfo(map + 1, vehicles[1]->handle, 1, 1, 0, 0), 0) << "a made-up map handle";
}

TEST_F(MapObjectsTest, APopupShowsEscapedTextsAndFetchesNothingFromTheNetwork)
{
    // The server is only a witness: its address goes into the popup text, and its list of requests
    // must stay empty.
    sim::PlatformSim server;
    ASSERT_TRUE(server.Start());
    const long map = OpenMap(0, 13, L"113.950000", L"22.550000");
    MAP_VehicleRecord* v = AddVehicle(7, 113.95, 22.55);
    ASSERT_EQ(MAP_SetVehicleName(map, v->handle, L"<Truck & Co>"), 0);
    const std::wstring remote = L"http://127.0.0.1:" + std::to_wstring(server.DirectoryPort()) + L"/evil.png";
    ASSERT_EQ(MAP_UpdateVehicle(map, v->handle, L"113.950000", L"22.550000", 0, 0, L"40 km/h", L"12:00:00",
                                (L"<img src=\"" + remote + L"\"/><b>Fine</b>").c_str()),
              0);
    Log().statusText.clear(); // no status: the program's popup text shows

    Click(Window()->ScreenOf(113.95, 22.55));
    MapPopup* popup = Window()->Popup();
    ASSERT_TRUE(window_test::WaitUntil([&] { return popup->IsShown(); }));
    const wxString html = popup->Html();
    EXPECT_TRUE(html.Contains("<b>&lt;Truck &amp; Co&gt;</b>")) << html;
    EXPECT_TRUE(html.Contains("<b>Fine</b>"));
    EXPECT_TRUE(html.Contains("40 km/h"));
    ASSERT_EQ(Log().statusAsked.size(), 1u);
    EXPECT_EQ(Log().statusAsked[0], v->handle);
    // The picture the popup named was refused, and the server heard nothing.
    EXPECT_EQ(popup->HtmlWindow()->Refused(), 1);
    EXPECT_TRUE(server.Http().Requests().empty());

    // A local picture file shows.
    TempFolder folder("popup");
    const std::string picture = folder.File("marker.png");
    std::ofstream(picture, std::ios::binary) << sim::EncodePalettePng(4, 4, std::vector<uint8_t>(16, 0), {0x336699});
    long marker = 0;
    ASSERT_EQ(MAP_InsertMarker(map, &marker), 0);
    const std::wstring withPicture = L"<img src=\"" + std::wstring(picture.begin(), picture.end()) + L"\"/>";
    ASSERT_EQ(MAP_UpdateMarker(map, marker, MAP_SHAPE_POINT, L"Yard", L"113.960000", L"22.560000", 0, L"00AA00",
                               withPicture.c_str(), L""),
              0);
    ASSERT_EQ(MAP_SelectMarker(map, marker), 0);
    // The popup is still open from the vehicle, so IsShown() would be true at once; only the new
    // text tells that the marker has replaced it.
    ASSERT_TRUE(window_test::WaitUntil([&] { return popup->Html().Contains("Yard"); }));
    // Back from 1 to 0: the count belongs to the content now showing, not to the popup's whole
    // life.
    EXPECT_EQ(popup->HtmlWindow()->Refused(), 0);
    EXPECT_TRUE(IsLocalPictureFile(picture));
    EXPECT_FALSE(IsLocalPictureFile("../../../upload/area/5.png"));
    // This path is absolute and local, yet it names a device that can be read without end, so
    // being present on the machine is not enough.
    EXPECT_FALSE(IsLocalPictureFile("/dev/zero"));

    // Its close button closes it.
    wxWindow* close = popup->FindWindow(wxID_CLOSE);
    ASSERT_NE(close, nullptr);
    // Click takes client coordinates of the map window, hence the way through the button's screen
    // position.
    Click(Window()->ScreenToClient(close->GetScreenPosition()) + wxPoint(5, 5));
    ASSERT_TRUE(window_test::WaitUntil([&] { return !popup->IsShown(); }));
}

TEST_F(MapObjectsTest, TheVehicleMenuIsFilledByTheProgramAndItsChoiceReturns)
{
    OpenMap(0, 13, L"113.950000", L"22.550000");
    MAP_VehicleRecord* v = AddVehicle(9, 113.95, 22.55);
    // While the menu shows, the keyboard picks: down to the second entry
    // ("Talk"), then Enter.
    Window()->Bind(wxEVT_MENU_OPEN, [this](wxMenuEvent& event) {
        event.Skip();
        // The open event comes while the menu is still being put up, so the keys are sent after
        // this handler has returned.
        Window()->CallAfter([] {
            wxUIActionSimulator keys;
            keys.Char(WXK_DOWN);
            keys.Char(WXK_DOWN);
            keys.Char(WXK_RETURN);
        });
    });
    // Just beside the icon's corner (24 pixels square, centred on the vehicle).
    Click(Window()->ScreenOf(113.95, 22.55) + wxPoint(15, -15), wxMOUSE_BTN_RIGHT);
    ASSERT_TRUE(window_test::WaitUntil([&] { return !Log().menuClicks.empty(); }));
    ASSERT_EQ(Log().menuRefreshes.size(), 1u);
    EXPECT_EQ(Log().menuRefreshes[0], v->handle);
    EXPECT_EQ(Log().menuClicks[0].vehicle, v->handle);
    // The item is the number OnMenuRefresh declared, 0 for "Video" and 1 for "Talk". The first
    // Down lands on "Video", the second on "Talk", which has no sub-entries and reports sub-item
    // 0.
    EXPECT_EQ(Log().menuClicks[0].item, 1);
    EXPECT_EQ(Log().menuClicks[0].subItem, 0);
    EXPECT_EQ(Log().menuClicks[0].user, kTargetId);
}

// A hand holds the button a moment: the release comes while a menu opened by
// the press would already show, and must not close the menu.
TEST_F(MapObjectsTest, TheVehicleMenuStaysOpenWhenTheRightButtonComesUpLate)
{
    OpenMap(0, 13, L"113.950000", L"22.550000");
    MAP_VehicleRecord* v = AddVehicle(9, 113.95, 22.55);
    // True while the button is down. Whichever of the two places below finds it set first lets the
    // button go, so one press gets one release.
    bool held = false;
    Window()->Bind(wxEVT_MENU_OPEN, [this, &held](wxMenuEvent& event) {
        event.Skip();
        Window()->CallAfter([&held] {
            wxUIActionSimulator hand;
            if (held) {
                held = false;
                hand.MouseUp(wxMOUSE_BTN_RIGHT);
            }
            hand.Char(WXK_DOWN);
            hand.Char(WXK_DOWN);
            hand.Char(WXK_RETURN);
        });
    });
    PointAt(Window()->ScreenOf(113.95, 22.55));
    wxUIActionSimulator hand;
    hand.MouseDown(wxMOUSE_BTN_RIGHT);
    held = true;
    // Events run with the button still down. If the press alone opened the menu, the handler
    // releases the button inside it; otherwise the release follows below.
    window_test::Pump(200);
    if (held) {
        // Cleared before the release, because the release may itself open the menu, and the
        // handler must then find nothing left to let go.
        held = false;
        hand.MouseUp(wxMOUSE_BTN_RIGHT);
    }
    ASSERT_TRUE(window_test::WaitUntil([&] { return !Log().menuClicks.empty(); }, 3000)) << "the menu closed unused";
    EXPECT_EQ(Log().menuClicks[0].vehicle, v->handle);
    EXPECT_EQ(Log().menuClicks[0].item, 1);
}

TEST_F(MapObjectsTest, GroupedVehiclesOpenUpWhenClicked)
{
    const long map = OpenMap(0, 10, L"113.950000", L"22.550000");
    // At zoom 10 a degree of longitude is 262144 / 360, about 728 pixels. Steps of 0.0005 degrees
    // are then some 0.36 pixels, and the five icons lie on top of each other.
    for (int i = 0; i < 5; ++i)
        AddVehicle(i + 1, 113.95 + 0.0005 * i, 22.55);
    const wxPoint at = Window()->ScreenOf(113.95, 22.55);
    EXPECT_EQ(Rgb(Picture(), at), 0x2EA043u) << "not grouped yet";
    ASSERT_EQ(MAP_SetEnableGroup(map, 1), 0);
    EXPECT_EQ(Rgb(Picture(), at), 0x2EA043u) << "grouping needs the work started";
    ASSERT_EQ(MAP_StartWork(map), 0);
    EXPECT_EQ(Rgb(Picture(), at + wxPoint(9, 0)), 0x3070D0u) << "one group (beside its count)";
    Click(at);
    // The click goes two levels in, from 10 to 12, which spreads the vehicles fourfold: about 1.5
    // pixels from first to last become about 6.
    ASSERT_TRUE(window_test::WaitUntil([&] { return Window()->View().zoom == 12; }));
}

TEST_F(MapObjectsTest, MarkersAndTracksAreDrawnAndFollowed)
{
    const long map = OpenMap(0, 12, L"113.950000", L"22.550000");
    long area = 0;
    ASSERT_EQ(MAP_InsertMarker(map, &area), 0);
    // Two longitudes against one latitude do not pair up into points. The refusal leaves the
    // marker in place for the valid update that follows.
    EXPECT_NE(MAP_UpdateMarker(map, area, MAP_SHAPE_POLYGON, L"Bad", L"113.9,114.0", L"22.5", 0, L"0000FF", L"", L""),
              0);
    ASSERT_EQ(MAP_UpdateMarker(map, area, MAP_SHAPE_POLYGON, L"Depot", L"113.930000,113.970000,113.970000",
                               L"22.530000,22.530000,22.570000", 0, L"0000FF", L"<b>Depot</b>", L""),
              0);
    // Inside the triangle: the background under a blue veil.
    const wxPoint inside = Window()->ScreenOf(113.96, 22.54);
    // At longitude 113.96 the slanted edge of the triangle runs at about 22.56, so 22.54 lies
    // below it and inside.
    const uint32_t veiled = Rgb(Picture(), inside);
    // The background shows through the fill, so only blue against red is compared and not an exact
    // colour.
    EXPECT_GT(veiled & 0xFF, (veiled >> 16) & 0xFF) << std::hex << veiled;

    long track = 0;
    ASSERT_EQ(MAP_TKInsertTrack(map, &track), 0);
    ASSERT_EQ(MAP_TKSetTrackColor(track, L"00C000"), 0);
    EXPECT_NE(MAP_TKSetTrackColor(track, L"green"), 0);
    // Eleven points from 22.545 to 22.555 on one meridian; the sixth, at i = 5, is the 22.55
    // looked at below.
    for (int i = 0; i <= 10; ++i)
        ASSERT_EQ(MAP_TKPushPoint(track, L"113.940000", FormatDegrees(22.545 + 0.001 * i).c_str()), 0);
    EXPECT_NE(MAP_TKPushPoint(track, L"", L""), 0) << "a point without a position";
    const wxPoint onLine = Window()->ScreenOf(113.94, 22.55);
    EXPECT_NE(Rgb(Picture(), onLine), 0x00C000u) << "pushed, not drawn yet";
    ASSERT_EQ(MAP_TKDrawPoint(track), 0);
    EXPECT_EQ(Rgb(Picture(), onLine), 0x00C000u);

    // The moving marker (fixed 0) keeps itself in view.
    EXPECT_NE(MAP_TKUpdateMarker(track, 1000, L"V", L"113.9", L"22.5", 0, 0, L"", L"", 0, L"", L""), 0)
        << "not inserted";
    ASSERT_EQ(MAP_TKInsertMarker(track, 1000, 2), 0);
    // The new place is 0.35 degrees east of the centre, about 1,019 pixels at zoom 12 and far
    // outside a frame 900 wide. It can only be in view if the map followed it.
    ASSERT_EQ(MAP_TKUpdateMarker(track, 1000, L"V1", L"114.300000", L"22.700000", 90, MAP_TRACK_NORMAL, L"",
                                 L"Moving", 0, L"40 km/h", L"12:00"),
              0);
    // Asked after the update, since the move of the map changes where every place is on the
    // screen.
    const wxPoint marker = Window()->ScreenOf(114.3, 22.7);
    EXPECT_TRUE(wxRect(Window()->GetClientSize()).Contains(marker));
    ASSERT_EQ(MAP_TKSelectMarker(track, 1000), 0);
    EXPECT_NE(MAP_TKSelectMarker(track, 5), 0);
    Click(marker);
    ASSERT_TRUE(window_test::WaitUntil([&] { return Window()->Popup()->Html().Contains("Moving"); }));

    ASSERT_EQ(MAP_TKDeleteTrack(track), 0);
    // No wait is needed: the popup of a track's marker is closed within the call that deletes the
    // track.
    EXPECT_FALSE(Window()->Popup()->IsShown());
    EXPECT_NE(MAP_TKPushPoint(track, L"113.9", L"22.5"), 0) << "gone";
    ASSERT_EQ(MAP_DeleteMarker(map, area), 0);
    EXPECT_NE(MAP_SelectMarker(map, area), 0);
}

} // namespace map_window_test
