/*
 * Covers the library's shared state: the list of network objects waiting for deletion, the
 * directory server address, the session text, the pool sizes and the settings file. Most tests use
 * a CGlobal of their own, so nothing carries over between them. An object on the list is owned by
 * it and may be swept once its reference count is 0 and the pool has marked it released. Run
 * sweeps at intervals of five seconds by the tick clock, which the test moves by hand, whereas
 * destroying the CGlobal deletes the rest regardless of state.
 */
#include "libmedialink/media_global.h"
#include "libmedialink/medialink_config.h"
#include "libmedialink/pool_sizes.h"
#include "platform/tick_clock.h"
#include "testsupport/temp_folder.h"

#include <arpa/inet.h>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

std::atomic<int> g_deleted{0};

// A network object whose state the test sets as the session and the pool would.
class FakeNetObject : public CPoolObject {
public:
    ~FakeNetObject() override { ++g_deleted; }
    // In use on both sides. Detach and PoolFreed each clear one of the two conditions, so a test
    // can check that one alone is not enough.
    void Attach() { m_refCount = 1; m_released = 0; }
    void Detach() { m_refCount = 0; }
    void PoolFreed() { m_released = 1; }
};

} // namespace

TEST(MediaGlobal, SweepDeletesOnlyWhatNoOneUsesWithinFiveSeconds)
{
    platform::ScopedManualTicks clock(1000);
    CGlobal global;
    g_deleted = 0;
    auto owned = std::make_unique<FakeNetObject>();
    // Ownership moves to the list below, so this pointer is good only until the sweep that deletes
    // the object.
    FakeNetObject* conn = owned.get();
    conn->Attach();
    global.AddRelease(std::move(owned));

    conn->Detach(); // the session closed, the pool still knows the connection
    // The interval has passed and a sweep is due, but the pool has not released the object yet, so
    // it must stay.
    clock.Advance(5000);
    global.Run();
    EXPECT_EQ(global.ReleaseCount(), 1u);

    conn->PoolFreed();
    // The last sweep ran at tick 6000. At 10999 the next one is a millisecond away, and at 11000
    // it takes the object.
    clock.Advance(4999);
    global.Run();
    EXPECT_EQ(global.ReleaseCount(), 1u) << "not before the next 5 s sweep";
    clock.Advance(1);
    global.Run();
    EXPECT_EQ(global.ReleaseCount(), 0u);
    EXPECT_EQ(g_deleted, 1);
}

TEST(MediaGlobal, DeleteAllTakesEveryObjectWhateverItsState)
{
    g_deleted = 0;
    {
        CGlobal global;
        auto busy = std::make_unique<FakeNetObject>();
        busy->Attach();
        global.AddRelease(std::move(busy));
        global.AddRelease(std::make_unique<FakeNetObject>());
    }
    // Leaving the block destroys the CGlobal, which deletes the attached object and the fresh one
    // alike.
    EXPECT_EQ(g_deleted, 2);
}

TEST(MediaGlobal, DirectoryServerAndSession)
{
    CGlobal global;
    sockaddr_in address{};
    EXPECT_FALSE(global.GetDirSvrAddress(address));
    global.SetDirSvr("127.0.0.1", 6605);
    ASSERT_TRUE(global.GetDirSvrAddress(address));
    EXPECT_EQ(ntohs(address.sin_port), 6605);
    EXPECT_EQ(address.sin_addr.s_addr, htonl(INADDR_LOOPBACK));

    global.SetDirSvr("", 7000); // does not resolve: the old address stays
    ASSERT_TRUE(global.GetDirSvrAddress(address));
    EXPECT_EQ(ntohs(address.sin_port), 6605);
    // The port is stored even when the host does not resolve, so the getter says 7000 while the
    // resolved address still carries 6605.
    EXPECT_EQ(global.GetDirSvrPort(), 7000);

    global.SetDirSvr(std::string(100, 'h').c_str(), 1);
    EXPECT_EQ(global.GetDirSvrHost().size(), CGlobal::kHostMax);
    global.SetSession(std::string(50, 's').c_str());
    // Text that is too long is cut and not refused: 50 characters become 39.
    EXPECT_EQ(global.GetSession(), std::string(39, 's'));
}

TEST(MediaGlobal, PoolSizesFallBackToDefaults)
{
    const struct {
        int in[3];
        int out[3];
    } cases[] = {
        {{128, 2000, 2}, {128, 2000, 2}},
        {{200000, 0, 500}, {128, 0, 2}},
        {{100000, 100001, 200}, {100000, 2000, 200}},
    };
    for (const auto& c : cases) {
        // Each value falls back on its own. In the last row 100001 buffers are out of range and
        // become 2000, while the 100000 connections and 200 threads beside them stay; in the
        // middle row 0 buffers is a valid choice and is kept.
        const MediaPoolSizes s = MediaPoolSizesFor(c.in[0], c.in[1], c.in[2]);
        EXPECT_EQ(s.connections, c.out[0]);
        EXPECT_EQ(s.buffers, c.out[1]);
        EXPECT_EQ(s.threads, c.out[2]);
    }
}

TEST(MediaGlobal, SettingsDefaultWithoutTheSection)
{
    TempFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    const struct {
        const char* name;
        const char* text;
        int streamType;
        int delayMin;
    } cases[] = {
        {"no file", nullptr, 1, 10000},
        {"other section only", "[OTHER]\nRealPlayStreamType=4\nPlaybackDelayMinSecond=30\n", 1, 10000},
        {"empty file", "", 1, 10000},
        {"section present", "[OTHER]\nRealPlayStreamType=4\n[CONFIG]\nPlaybackDelayMinSecond=30\n", 1, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.File(std::string(c.name) + ".ini");
        // A null text leaves the file out altogether, which is a different case from an empty
        // file.
        if (c.text) {
            std::ofstream(path) << c.text;
            ASSERT_TRUE(std::filesystem::exists(path));
        }
        // Only keys under [CONFIG] count. In the last row the stream type 4 stands under [OTHER],
        // so the default 1 is returned, while the delay of 30 is read.
        EXPECT_EQ(MediaLinkConfigInt(path, "RealPlayStreamType", 1), c.streamType);
        EXPECT_EQ(MediaLinkConfigInt(path, "PlaybackDelayMinSecond", 10000), c.delayMin);
    }
    EXPECT_NE(MediaLinkConfigPath().find("libmedialink.ini"), std::string::npos);
}
