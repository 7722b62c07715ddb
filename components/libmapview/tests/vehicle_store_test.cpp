// The vehicle store: positions written by several threads while another
// collects what to paint, removal keeping the store dense, menus, and the
// grouping of vehicles that would cover each other.
#include "components/libmapview/model/vehicle_groups.h"
#include "components/libmapview/model/vehicle_store.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace vehicle_store_test {

using namespace mapview;

Viewport WholeWorld()
{
    Viewport v;
    v.zoom = 2;
    v.width = 1024;
    v.height = 1024;
    v.CentreOn(WorldPoint{0.5, 0.5});
    return v;
}

TEST(VehicleStore, WritersOnThreadsAndAPainterSeeWholeRecords)
{
    VehicleStore store;
    constexpr long kVehicles = 400;
    for (long h = 1; h <= kVehicles; ++h)
        ASSERT_TRUE(store.Insert(h, static_cast<int32_t>(h)));
    // Each writer moves its vehicles to longitude == latitude * 2 with a
    // heading that matches: a painter that saw half a write would see a pair
    // that does not fit.
    std::atomic<bool> stop{false};
    std::atomic<int> rounds{0};
    std::vector<std::thread> writers;
    for (int w = 0; w < 4; ++w)
        writers.emplace_back([&, w] {
            for (int round = 0; !stop; ++round, ++rounds)
                for (long h = 1 + w; h <= kVehicles; h += 4) {
                    const double lat = ((round * 7 + h) % 160) / 2.0 - 40.0;
                    store.SetPosition(h, lat * 2, lat, static_cast<int>(lat + 40) * 4 + 8, 0);
                }
        });
    const Viewport view = WholeWorld();
    const uint64_t before = store.Version();
    size_t checked = 0;
    // Frames go on until the writers have gone round many times meanwhile.
    for (int frame = 0; frame < 300 || rounds < 2000; ++frame) {
        std::vector<VehicleSprite> sprites;
        store.CollectSprites(view, 0, sprites);
        for (const VehicleSprite& s : sprites) {
            const std::optional<VehicleView> v = store.Find(s.handle);
            ASSERT_TRUE(v);
            ASSERT_NEAR(v->lng, v->lat * 2, 1e-9);
            ++checked;
        }
    }
    stop = true;
    for (std::thread& t : writers)
        t.join();
    EXPECT_GT(checked, 0u);
    EXPECT_GT(store.Version(), before);
}

TEST(VehicleStore, RemovalKeepsTheOthersAndTheirHandles)
{
    VehicleStore store;
    for (long h : {10L, 20L, 30L})
        store.Insert(h, static_cast<int32_t>(h / 10));
    store.SetPosition(10, 1, 1, 0, 0);
    store.SetPosition(30, 3, 3, 0, 3);
    EXPECT_FALSE(store.Insert(0, 1)) << "handle 0 names no vehicle";
    ASSERT_TRUE(store.Remove(10));
    EXPECT_FALSE(store.Remove(10));
    EXPECT_EQ(store.Count(), 2u);
    // The last record moved into the gap and is still found by its handle.
    const std::optional<VehicleView> moved = store.Find(30);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->id, 3);
    EXPECT_EQ(moved->image, 3);
    EXPECT_DOUBLE_EQ(moved->lng, 3);
    EXPECT_FALSE(store.SetPosition(10, 1, 1, 0, 0));
    EXPECT_FALSE(store.SetPosition(30, 181, 0, 0, 0)) << "out of range";
    EXPECT_FALSE(store.Find(20)->positioned);
    // Inserting a vehicle that is there keeps it and takes the new id.
    store.Insert(30, 33);
    EXPECT_EQ(store.Find(30)->id, 33);
    EXPECT_DOUBLE_EQ(store.Find(30)->lng, 3);
}

TEST(VehicleStore, RefreshedMenuEntriesReplaceThoseOfTheLastRefresh)
{
    VehicleStore store;
    store.Insert(5, 1);
    ASSERT_TRUE(store.SetMenuEntry(5, 3, L"Snapshot", true, false)); // declared once, at insertion
    ASSERT_TRUE(store.SetMenuSubEntry(5, 3, 0, L"CH1", false));
    ASSERT_TRUE(store.SetMenuEntry(5, 0, L"Video", false, true));  // a refresh
    EXPECT_FALSE(store.SetMenuSubEntry(5, 7, 0, L"no entry 7", true));
    VehicleMenu menu = store.Find(5)->menu;
    ASSERT_EQ(menu.size(), 2u);
    EXPECT_EQ(menu[3].subEntries.at(0), L"CH1");
    // The next refresh declares nothing: its entries are gone, the others stay.
    store.ClearRefreshedMenu(5);
    menu = store.Find(5)->menu;
    ASSERT_EQ(menu.size(), 1u);
    EXPECT_EQ(menu.begin()->first, 3);
}

TEST(VehicleGroups, CloseVehiclesGroupAndTheSelectedOneStaysAlone)
{
    auto sprite = [](float x, float y, long h) {
        VehicleSprite s;
        s.x = x;
        s.y = y;
        s.handle = h;
        return s;
    };
    const std::vector<VehicleSprite> sprites = {
        sprite(100, 100, 1), sprite(110, 105, 2), sprite(95, 90, 3), // one group of three
        sprite(300, 300, 4),                                         // alone
        sprite(500, 100, 5), sprite(510, 100, 6),                    // two, one selected
    };
    std::vector<VehicleGroup> groups;
    std::vector<uint32_t> groupOf;
    GroupSprites(sprites, 26, 6, groups, groupOf);
    ASSERT_EQ(groups.size(), 4u);
    EXPECT_EQ(groups[0].count, 3u);
    EXPECT_EQ(groupOf[1], 0u);
    EXPECT_EQ(groupOf[2], 0u);
    EXPECT_EQ(groups[1].count, 1u);
    EXPECT_EQ(groups[2].count, 1u);
    EXPECT_EQ(groups[3].count, 1u);
    EXPECT_NE(groupOf[4], groupOf[5]);
    // Across the edge of a grid cell they still meet.
    GroupSprites({sprite(25.5f, 0, 1), sprite(26.5f, 0, 2)}, 26, 0, groups, groupOf);
    EXPECT_EQ(groups.size(), 1u);
}

} // namespace vehicle_store_test
