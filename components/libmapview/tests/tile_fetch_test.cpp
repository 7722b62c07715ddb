// Tiles fetched from the loopback platform server over real sockets: a tile
// decoded and kept, the disk cache answering without a second fetch, each
// scripted fault refused with nothing kept, a broken cache file fetched
// again, a stopped server, and newer views served first.
#include "components/libmapview/tiles/tile_cache_file.h"
#include "components/libmapview/tiles/tile_decode.h"
#include "components/libmapview/tiles/tile_fetcher.h"
#include "testsupport/eventually.h"
#include "testsupport/temp_folder.h"
#include "tools/platform-sim/platform_sim.h"
#include "tools/platform-sim/tile_server.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>

namespace tile_fetch_test {

using namespace mapview;
using namespace std::chrono_literals;

constexpr auto kFetchWait = 20s;

// The colour at a pixel of a decoded tile, as 0xRRGGBB.
uint32_t PixelOf(const std::vector<unsigned char>& rgb, int x, int y)
{
    const size_t at = (static_cast<size_t>(y) * kTileSize + x) * 3;
    return (static_cast<uint32_t>(rgb[at]) << 16) | (rgb[at + 1] << 8) | rgb[at + 2];
}

// This process's TCP connections to port (the client side), in any state
// that still holds a descriptor: its socket inodes matched in the kernel's
// tables.
size_t ClientConnectionsTo(uint16_t port)
{
    std::set<std::string> inodes;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
        if (!error && target.rfind("socket:[", 0) == 0)
            inodes.insert(target.substr(8, target.size() - 9));
    }
    char remote[16];
    std::snprintf(remote, sizeof remote, ":%04X", port);
    size_t count = 0;
    for (const char* table : {"/proc/self/net/tcp", "/proc/self/net/tcp6"}) {
        std::ifstream in(table);
        std::string line;
        std::getline(in, line);
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string slot, local, peer, state, queues, timer, retransmits, uid, timeout, inode;
            fields >> slot >> local >> peer >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode;
            if (peer.size() > 5 && peer.compare(peer.size() - 5, 5, remote) == 0 && inodes.count(inode))
                ++count;
        }
    }
    return count;
}

class TileFetchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureTileDecoders();
        sim::SimOptions options;
        options.vehicles = 10;
        m_sim = std::make_unique<sim::PlatformSim>(options);
        ASSERT_TRUE(m_sim->Start());
        m_cache = std::make_shared<TileDiskCache>(m_folder.Path() + "/", 64 << 20);
    }

    void Open(TileFetchOptions options = {})
    {
        options.timeoutMs = options.timeoutMs == 10000 ? 5000 : options.timeoutMs;
        m_fetcher = std::make_unique<TileFetcher>(options, m_cache, [this](TileResult&& r) {
            std::lock_guard<std::mutex> g(m_lock);
            m_results[r.url] = std::move(r);
            m_changed.notify_all();
        });
    }

    std::string Url(int type, int z, int x, int y) const
    {
        return "http://127.0.0.1:" + std::to_string(m_sim->DirectoryPort()) + "/tiles/" + std::to_string(type) + "/" +
               std::to_string(z) + "/" + std::to_string(x) + "/" + std::to_string(y) + ".png";
    }

    // The result for the address, waiting for it.
    std::optional<TileResult> ResultOf(const std::string& url)
    {
        std::unique_lock<std::mutex> g(m_lock);
        if (!m_changed.wait_for(g, kFetchWait, [&] { return m_results.count(url) != 0; }))
            return std::nullopt;
        TileResult r = std::move(m_results[url]);
        m_results.erase(url);
        return r;
    }

    sim::TileServer& Tiles() { return m_sim->Tiles(); }

    TempFolder m_folder{"tile-cache"};
    std::unique_ptr<sim::PlatformSim> m_sim;
    std::shared_ptr<TileDiskCache> m_cache;
    std::unique_ptr<TileFetcher> m_fetcher;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::map<std::string, TileResult> m_results;
};

TEST_F(TileFetchTest, ATileIsDecodedKeptAndThenTakenFromTheCache)
{
    Open();
    const std::string url = Url(1, 3, 0, 0);
    m_fetcher->Want(1, {url});
    const std::optional<TileResult> first = ResultOf(url);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->failure, TileFailure::None);
    EXPECT_FALSE(first->fromCache);
    ASSERT_EQ(first->rgb.size(), 256u * 256 * 3);
    EXPECT_EQ(PixelOf(first->rgb, 200, 200), 0xE2F0E4u) << "the green tint of map type 1";
    EXPECT_EQ(Tiles().RequestCount(), 1u);
    EXPECT_TRUE(std::filesystem::exists(m_cache->PathOf(url)));
    // With nothing more to fetch the connection is closed, not left for the
    // server to close.
    EXPECT_TRUE(Eventually([&] { return m_fetcher->Idle() && ClientConnectionsTo(m_sim->DirectoryPort()) == 0; }));

    // Another fetcher over the same folder (a new run): no second fetch.
    m_fetcher.reset();
    m_cache = std::make_shared<TileDiskCache>(m_folder.Path() + "/", 64 << 20);
    Open();
    m_fetcher->Want(1, {url});
    const std::optional<TileResult> again = ResultOf(url);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->failure, TileFailure::None);
    EXPECT_TRUE(again->fromCache);
    EXPECT_EQ(again->rgb, first->rgb);
    EXPECT_EQ(Tiles().RequestCount(), 1u);
    EXPECT_EQ(m_fetcher->Totals().fromCache, 1u);
}

TEST_F(TileFetchTest, EveryFaultIsRefusedAndNothingIsKept)
{
    TileFetchOptions options;
    options.timeoutMs = 1500;
    options.retryMs = 60000;
    Open(options);
    struct Case {
        sim::TileFault fault;
        TileFailure expected;
    };
    const Case cases[] = {
        {sim::TileFault::NotFound, TileFailure::Status},
        {sim::TileFault::NotPicture, TileFailure::NotPicture},
        {sim::TileFault::OversizedBytes, TileFailure::TooLarge},
        {sim::TileFault::OversizedPicture, TileFailure::NotPicture},
        {sim::TileFault::Truncated, TileFailure::Network},
        {sim::TileFault::Silence, TileFailure::Network},
    };
    int y = 0;
    for (const Case& c : cases) {
        const std::string url = Url(0, 4, 1, y++);
        Tiles().SetStandingFault(c.fault);
        const size_t before = Tiles().RequestCount();
        m_fetcher->Want(1, {url});
        const std::optional<TileResult> r = ResultOf(url);
        ASSERT_TRUE(r) << static_cast<int>(c.fault);
        EXPECT_EQ(r->failure, c.expected) << static_cast<int>(c.fault);
        EXPECT_TRUE(r->rgb.empty());
        EXPECT_FALSE(std::filesystem::exists(m_cache->PathOf(url))) << static_cast<int>(c.fault);
        // A failed address rests: asked again at once, it is not fetched.
        EXPECT_TRUE(m_fetcher->Resting(url));
        m_fetcher->Want(1, {url});
        EXPECT_EQ(m_fetcher->Queued(), 0u);
        EXPECT_EQ(Tiles().RequestCount(), before + 1);
    }
    // Once the server is well and the failures forgotten, the tiles come.
    Tiles().SetStandingFault(sim::TileFault::None);
    m_fetcher->ClearFailures();
    const std::string url = Url(0, 4, 1, 0);
    m_fetcher->Want(1, {url});
    const std::optional<TileResult> r = ResultOf(url);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->failure, TileFailure::None);
    EXPECT_TRUE(std::filesystem::exists(m_cache->PathOf(url)));
}

TEST_F(TileFetchTest, ABrokenCacheFileIsDeletedAndFetchedAgain)
{
    Open();
    const std::string url = Url(0, 5, 3, 3);
    const std::string path = m_cache->PathOf(url);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // A file of the right layout whose picture does not decode.
    const std::string file = EncodeTileCacheFile(url, "\x89PNG\r\n\x1A\n broken");
    std::ofstream(path, std::ios::binary) << file;
    m_fetcher->Want(1, {url});
    const std::optional<TileResult> r = ResultOf(url);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->failure, TileFailure::None);
    EXPECT_FALSE(r->fromCache);
    EXPECT_EQ(Tiles().RequestCount(), 1u);
    // The file now holds the fetched tile.
    std::ifstream in(path, std::ios::binary);
    const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(DecodeTileCacheFile(kept, url));
    EXPECT_NE(kept, file);
}

TEST_F(TileFetchTest, AStoppedServerIsANetworkFailure)
{
    Open();
    const std::string url = Url(0, 2, 1, 1);
    m_sim->Stop();
    m_fetcher->Want(1, {url});
    const std::optional<TileResult> r = ResultOf(url);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->failure, TileFailure::Network);
    EXPECT_EQ(m_cache->Files(), 0u);
}

TEST_F(TileFetchTest, TheNewestViewGoesFirstAndOldViewsAreDropped)
{
    TileFetchOptions options;
    options.workers = 1;
    options.timeoutMs = 1500;
    options.queueLimit = 8;
    Open(options);
    // The one worker hangs on a silent first tile while the views change.
    Tiles().QueueFaults({sim::TileFault::Silence});
    const std::string stuck = Url(0, 6, 0, 0);
    m_fetcher->Want(1, {stuck});
    ASSERT_TRUE(Tiles().WaitFor([](const auto& requests) { return requests.size() == 1; }));
    m_fetcher->Want(1, {Url(0, 6, 1, 0), Url(0, 6, 2, 0)});   // map 1's first view
    m_fetcher->Want(1, {Url(0, 6, 3, 0), Url(0, 6, 4, 0)});   // map 1 moved: replaces it
    m_fetcher->Want(2, {Url(0, 6, 5, 0)});                    // map 2, newest
    EXPECT_EQ(m_fetcher->Queued(), 3u);
    ASSERT_TRUE(Tiles().WaitFor([](const auto& requests) { return requests.size() == 4; }));
    ASSERT_TRUE(Eventually([&] { return m_fetcher->Idle(); }));
    std::vector<std::string> targets;
    for (const sim::TileRequestRecord& r : Tiles().Requests())
        targets.push_back(r.target);
    EXPECT_EQ(targets, (std::vector<std::string>{"/tiles/0/6/0/0.png", "/tiles/0/6/5/0.png", "/tiles/0/6/3/0.png",
                                                 "/tiles/0/6/4/0.png"}));
    // The queue holds at most its bound, the most wanted kept.
    Tiles().SetStandingFault(sim::TileFault::Silence);
    m_fetcher->Want(3, {Url(0, 7, 0, 0)});
    ASSERT_TRUE(Tiles().WaitFor([](const auto& requests) { return requests.size() == 5; }));
    std::vector<std::string> many;
    for (int x = 1; x <= 20; ++x)
        many.push_back(Url(0, 7, x, 0));
    m_fetcher->Want(3, many);
    EXPECT_EQ(m_fetcher->Queued(), 8u);
    m_fetcher->Stop(); // breaks off the silent transfer
}

} // namespace tile_fetch_test
