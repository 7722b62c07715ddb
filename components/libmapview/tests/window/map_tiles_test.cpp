// The map over the loopback platform server's tiles: tiles shown, then
// taken from the disk cache in the next run without a fetch, the region
// outlines alone with the server stopped, and each tile fault refused with
// the tile fetched once the server is well. Screenshots of the map with
// vehicles (two, a refresh apart) and without tiles.
#include "components/libmapview/tests/window/map_fixture.h"
#include "components/libmapview/tiles/tile_settings.h"
#include "tools/platform-sim/fleet.h"
#include "tools/platform-sim/platform_sim.h"
#include "tools/platform-sim/tile_server.h"

namespace map_window_test {

constexpr uint32_t kGreenTint = 0xE2F0E4;   // the server's tiles of map type 1
constexpr uint32_t kRouteInk = 0xD04040;
constexpr uint32_t kOutlineInk = 0x969AA0;  // the map's region outlines

// Matches the exact colour only, with the three bytes of a pixel packed red first: E2 F0 E4
// becomes 0xE2F0E4. Pixels blended at an edge do not count, so the tests use generous lower bounds
// for drawn things and zero only for what must be absent.
size_t CountColour(const wxImage& image, uint32_t rgb)
{
    size_t n = 0;
    const unsigned char* p = image.GetData();
    const size_t pixels = static_cast<size_t>(image.GetWidth()) * image.GetHeight();
    for (size_t i = 0; i < pixels; ++i, p += 3)
        if (((static_cast<uint32_t>(p[0]) << 16) | (p[1] << 8) | p[2]) == rgb)
            ++n;
    return n;
}

class MapTilesTest : public MapFixture {
protected:
    void SetUp() override
    {
        // The folder goes before anything can read it. A tile left by an earlier test would be
        // shown without a request and upset the counts compared below.
        std::filesystem::remove_all(TileCacheFolder());
        sim::SimOptions options;
        options.vehicles = 10;
        m_sim = std::make_unique<sim::PlatformSim>(options);
        ASSERT_TRUE(m_sim->Start());
        MapFixture::SetUp();
        // Comes last because it passes on the port of the started server.
        SetServer();
    }

    void TearDown() override
    {
        // The map side closes first, while the server it may still be talking to exists.
        MapFixture::TearDown();
        m_sim.reset();
    }

    std::string TileTemplate() const override { return "http://{server}:{port}/tiles/{type}/{z}/{x}/{y}.png"; }

    void SetServer() { ASSERT_EQ(MAP_SetMapIPPort(L"127.0.0.1", m_sim->DirectoryPort()), 0); }

    bool WaitForAllTiles() const
    {
        // Both halves are needed: nothing missing is also true of a window that has no tiles at
        // all.
        return window_test::WaitUntil([&] { return Window()->TilesShown() > 0 && Window()->TilesMissing() == 0; });
    }

    // Looked up at each call and not kept, since a test may take the component down and bring it
    // up again in between. Call it only while the component is initialised.
    TileFetcher& Fetcher() const { return *Component::Get().Fetcher(); }
    sim::TileServer& Tiles() const { return m_sim->Tiles(); }

    std::unique_ptr<sim::PlatformSim> m_sim;
};

TEST_F(MapTilesTest, TilesComeFromThePlatformServerOnceEach)
{
    // Both calls must fail and leave the server set in SetUp in force, because the tiles awaited
    // below come from it.
    EXPECT_NE(MAP_SetMapIPPort(L"evil.example/x?", 80), 0);
    EXPECT_NE(MAP_SetMapIPPort(L"127.0.0.1", 0), 0);
    OpenMap(1, 12, L"113.950000", L"22.550000");
    ASSERT_TRUE(WaitForAllTiles());
    // Holds only because SetUp emptied the disk cache; a tile read from disk would be shown
    // without a request.
    EXPECT_EQ(Tiles().RequestCount(), Window()->TilesShown()) << "no tile fetched twice";
    for (const sim::TileRequestRecord& r : Tiles().Requests()) {
        EXPECT_EQ(r.type, 1);
        EXPECT_EQ(r.z, 12);
    }
    const wxImage picture = Picture();
    const size_t pixels = static_cast<size_t>(picture.GetWidth()) * picture.GetHeight();
    EXPECT_GT(CountColour(picture, kGreenTint), pixels / 2);
    EXPECT_GT(CountColour(picture, kRouteInk), 100u) << "the demo routes";
    EXPECT_EQ(CountColour(picture, kOutlineInk), 0u) << "the tiles cover the outlines";
    ASSERT_TRUE(picture.SaveFile(ScreenshotFolder() + "map_tiles.png", wxBITMAP_TYPE_PNG));
}

TEST_F(MapTilesTest, TheDiskCacheServesTheNextRunWithoutAFetch)
{
    OpenMap(1, 13, L"113.950000", L"22.520000");
    ASSERT_TRUE(WaitForAllTiles());
    const size_t fetched = Tiles().RequestCount();
    const size_t shown = Window()->TilesShown();
    ASSERT_EQ(MAP_FreeMap(m_map), 0);
    m_map = 0;
    // A new run: nothing decoded in memory, the files on disk.
    ASSERT_EQ(MAP_UnInitialize(), 0);
    ASSERT_EQ(MAP_Initialize(), 0);
    // The simulator was not restarted, so the port is the same as in the first run. The cache
    // names its files by a hash of the whole address, port included, and another port would miss
    // every file.
    SetServer();
    OpenMap(1, 13, L"113.950000", L"22.520000");
    ASSERT_TRUE(WaitForAllTiles());
    EXPECT_EQ(Window()->TilesShown(), shown);
    EXPECT_EQ(Tiles().RequestCount(), fetched);
    // Every shown tile came from the disk (a tile asked for while the window
    // was still being laid out may come from there too).
    EXPECT_GE(Fetcher().Totals().fromCache, shown);
    // The first run did fetch from the server, so zero here also relies on the totals starting
    // afresh with the new run.
    EXPECT_EQ(Fetcher().Totals().fromServer, 0u);
}

TEST_F(MapTilesTest, WithTheServerStoppedTheOutlinesShowOnAPlainBackground)
{
    // The address set in SetUp stays in force, so tiles are still asked for and their fetches
    // fail.
    m_sim->Stop();
    OpenMap(3, 9, L"114.600000", L"23.000000");
    ASSERT_TRUE(window_test::WaitUntil([&] { return Fetcher().Totals().failed >= Window()->TilesMissing(); }));
    EXPECT_EQ(Window()->TilesShown(), 0u);
    const wxImage picture = Picture();
    EXPECT_GT(CountColour(picture, kOutlineInk), 500u);
    EXPECT_GT(CountColour(picture, 0xECEEE9), static_cast<size_t>(picture.GetWidth()) * picture.GetHeight() / 2)
        << "the plain background";
    EXPECT_EQ(CountColour(picture, 0xF0E4F0), 0u) << "no tile of type 3";
    ASSERT_TRUE(picture.SaveFile(ScreenshotFolder() + "map_without_tiles.png", wxBITMAP_TYPE_PNG));
}

TEST_F(MapTilesTest, EachTileFaultIsRefusedAndTheTileComesOnceTheServerIsWell)
{
    const sim::TileFault faults[] = {sim::TileFault::NotFound,       sim::TileFault::Silence,
                                     sim::TileFault::Truncated,      sim::TileFault::NotPicture,
                                     sim::TileFault::OversizedBytes, sim::TileFault::OversizedPicture};
    // Each round takes a map type not used before, 20 for the first fault up to 25 for the sixth.
    // With a repeated type the disk cache would hold the tiles of the round before and the fault
    // might never be met.
    int type = 20;
    for (sim::TileFault fault : faults) {
        SCOPED_TRACE(static_cast<int>(fault));
        Tiles().Reset();
        // The totals run on across the rounds, so each round measures the rise from here. It must
        // be read before the map opens.
        const uint64_t failed = Fetcher().Totals().failed;
        // The first tile asked (the one nearest the centre) gets the fault.
        Tiles().QueueFaults({fault});
        OpenMap(type++, 12, L"113.950000", L"22.550000");
        // One fault is queued, so exactly one failure is expected; a second one before the check
        // would break the equality.
        ASSERT_TRUE(window_test::WaitUntil([&] { return Fetcher().Totals().failed == failed + 1; }));
        std::string target;
        for (const sim::TileRequestRecord& r : Tiles().Requests())
            if (r.fault != sim::TileFault::None)
                target = r.target;
        ASSERT_FALSE(target.empty());
        // The disk cache finds a file by its full address, so the recorded target needs the same
        // scheme, host and port in front as the template gives.
        const std::string url = "http://127.0.0.1:" + std::to_string(m_sim->DirectoryPort()) + target;
        EXPECT_FALSE(std::filesystem::exists(Component::Get().DiskCache()->PathOf(url))) << "refused, not kept";
        // It rests a moment, is asked again and comes.
        ASSERT_TRUE(WaitForAllTiles());
        EXPECT_TRUE(std::filesystem::exists(Component::Get().DiskCache()->PathOf(url)));
        // The map is freed before the next round opens one of the next type.
        ASSERT_EQ(MAP_FreeMap(m_map), 0);
        m_map = 0;
    }
}

TEST_F(MapTilesTest, ScreenshotsOfVehiclesARefreshApart)
{
    const long map = OpenMap(1, 13, L"113.960000", L"22.510000");
    ASSERT_TRUE(WaitForAllTiles());
    sim::Fleet& fleet = m_sim->GetFleet();
    // Held by pointer so that a record keeps its address, which is also its handle, when the
    // vector grows.
    std::vector<std::unique_ptr<MAP_VehicleRecord>> records;
    // Positions arrive as whole millionths of a degree, so 113950000 becomes 113.95. The lambda
    // reads records[i], which must be in the vector before it is called.
    auto place = [&](size_t i, int image) {
        const _GPSVehicleState state = fleet.RunningRecord(fleet.Vehicles()[i].deviceId);
        return MAP_SetVehicleInfo(map, records[i]->handle, state.Gps.nLongitude / 1e6, state.Gps.nLatitude / 1e6,
                                  static_cast<int>(state.Gps.uiDirection), image);
    };
    for (size_t i = 0; i < fleet.Vehicles().size(); ++i) {
        auto record = std::make_unique<MAP_VehicleRecord>();
        record->vehicleId = fleet.Vehicles()[i].id;
        // The cast keeps the whole address only where long is as wide as a pointer, as on 64-bit
        // Linux.
        record->handle = reinterpret_cast<long>(record.get());
        ASSERT_EQ(MAP_InsertVehicle(map, record.get()), 0);
        MAP_SetVehicleName(map, record->handle, wxString(fleet.Vehicles()[i].name).wc_str());
        MAP_SetVehiIcon(map, record->handle, static_cast<int>(i % 3));
        records.push_back(std::move(record));
        // Of the ten vehicles, those at index 3 and 7 get image 3 and the others image 0. The
        // second pass gives the same two image 9, which is what the colour checks at the end tell
        // apart.
        ASSERT_EQ(place(i, i % 4 == 3 ? 3 : 0), 0);
    }
    const wxImage before = Picture();
    ASSERT_TRUE(before.SaveFile(ScreenshotFolder() + "map_vehicles_1.png", wxBITMAP_TYPE_PNG));

    // The fleet drives on; the positions come from another thread.
    for (int i = 0; i < 6; ++i)
        fleet.Step();
    // Read before the thread starts, so that a repaint caused by its first update already counts
    // as new.
    const uint64_t paints = Window()->Paints();
    std::thread positions([&] {
        for (size_t i = 0; i < records.size(); ++i)
            place(i, i % 4 == 3 ? 9 : 0);
    });
    // The thread uses the records and the fleet by reference, so it must end before they go; the
    // wait below then covers only the repaint.
    positions.join();
    ASSERT_TRUE(window_test::WaitUntil([&] { return Window()->Paints() > paints; }));
    const wxImage after = Picture();
    ASSERT_TRUE(after.SaveFile(ScreenshotFolder() + "map_vehicles_2.png", wxBITMAP_TYPE_PNG));
    EXPECT_GT(CountColour(before, 0x2EA043), 100u) << "online vehicles";
    EXPECT_GT(CountColour(before, 0xE03030), 20u) << "a vehicle in alarm";
    EXPECT_GT(CountColour(after, 0x3080E0), 20u) << "parked with ACC on after the refresh";
    EXPECT_NE(std::vector<unsigned char>(before.GetData(), before.GetData() + before.GetWidth() * before.GetHeight() * 3),
              std::vector<unsigned char>(after.GetData(), after.GetData() + after.GetWidth() * after.GetHeight() * 3));
}

} // namespace map_window_test
