// Live streams through the media library over loopback: a channel scripted
// to refuse reaches the client as its message code -2, -17 or -9 while the
// device's other channels stream, and a channel set to the 1080p test video
// decodes to 1920x1080 pictures.
#include "libmedialink/medialink.h"
#include "libmedialink/session/media_messages.h"
#include "testsupport/eventually.h"
#include "tools/platform-sim/demo_channels.h"
#include "tools/platform-sim/media_server.h"
#include "tools/platform-sim/platform_sim.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Runs live video and audio sessions of the media library against a simulator on loopback and
// checks which messages and pictures come back. The library reports through callbacks, so messages
// and picture sizes are collected under a lock while the test's thread polls for what it expects.
// The fixture starts the simulator before the library and points the library at its directory
// port; channels are then set up, and only after that are sessions opened. Sessions are objects
// local to a test, so they are closed before the fixture shuts the library and the simulator down.
class StreamMessages {
public:
    // Static because the library takes a plain function pointer; the user pointer given at
    // registration brings back the collector, which must outlive the session.
    static void Callback(int message, void* user)
    {
        auto* self = static_cast<StreamMessages*>(user);
        std::lock_guard<std::mutex> guard(self->m_mutex);
        self->m_messages.push_back(message);
    }
    // Succeeds also when the message came before the call, since the whole history is searched.
    // The lock is taken anew for each poll, so the callback can add messages in between.
    bool WaitFor(int message)
    {
        return Eventually([&] {
            std::lock_guard<std::mutex> guard(m_mutex);
            return std::find(m_messages.begin(), m_messages.end(), message) != m_messages.end();
        });
    }
    // Returns a copy, so the caller can walk it without the lock while further messages arrive.
    std::vector<int> All()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_messages;
    }

private:
    std::mutex m_mutex;
    std::vector<int> m_messages;
};

// Keeps the size of the pictures the player presents.
class PictureSizes : public PLAYCORE_RenderTarget {
public:
    void Present(const PLAYCORE_PICTURE& picture) override
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        // Size and count change under one lock, so a test that has seen the count also reads a
        // size that was presented.
        m_size = {picture.width, picture.height};
        ++m_presents;
    }
    bool WaitPresents(int count)
    {
        return Eventually([&] {
            std::lock_guard<std::mutex> guard(m_mutex);
            return m_presents >= count;
        });
    }
    std::pair<int, int> Size()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_size;
    }

private:
    std::mutex m_mutex;
    std::pair<int, int> m_size;
    int m_presents = 0;
};

// A live video session of the media library, closed at the end.
struct LiveVideo {
    // The callback is set between open and start, so messages sent from the start on are not
    // missed. The checks are EXPECT because gtest's ASSERT returns from the function and cannot be
    // used in a constructor.
    LiveVideo(const char* device, int channel, PLAYCORE_RenderTarget* target = nullptr)
    {
        EXPECT_EQ(MEDIALINK_OpenRealPlay(device, channel, 1, 0, 0, &handle), 0);
        MEDIALINK_SetRealMsgCallBack(handle, &messages, &StreamMessages::Callback);
        EXPECT_EQ(MEDIALINK_StartRealPlay(handle, target, 0), 0);
    }
    // Stops and closes in the destructor's body, which runs before the members are destroyed, so
    // the collector still exists while the session ends.
    ~LiveVideo()
    {
        MEDIALINK_StopRealPlay(handle);
        MEDIALINK_CloseRealPlay(handle);
    }
    MEDIALINK_HANDLE handle = nullptr;
    StreamMessages messages;
};

// Live audio of a channel: a media connection of its own.
struct LiveAudio {
    LiveAudio(const char* device, int channel)
    {
        EXPECT_EQ(MEDIALINK_RAOpenRealAudio(device, channel, 1, 0, 0, &handle), 0);
        MEDIALINK_RASetRAudioMsgCallBack(handle, &messages, &StreamMessages::Callback);
        EXPECT_EQ(MEDIALINK_RAStartRealAudio(handle), 0);
    }
    ~LiveAudio()
    {
        MEDIALINK_RAStopRealAudio(handle);
        MEDIALINK_RACloseRealAudio(handle);
    }
    MEDIALINK_HANDLE handle = nullptr;
    StreamMessages messages;
};

class LiveStreamsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The simulator goes first, because its directory port is passed to the library below.
        ASSERT_TRUE(m_sim.Start());
        ASSERT_EQ(MEDIALINK_Initialize(0, 128, 2000, 2), 0);
        MEDIALINK_SetDirSvr("127.0.0.1", m_sim.DirectoryPort());
        MEDIALINK_SetSession("live-streams-test");
    }
    void TearDown() override
    {
        // The library is shut down while its servers still run, the reverse of the order in SetUp.
        MEDIALINK_UnInitialize();
        m_sim.Stop();
    }

    void Refuse(const char* device, int channel, int code)
    {
        // Reads the channel's present setup and changes only the refusal, so codecs and other
        // settings stay. Call it before opening the session that is to be refused.
        sim::MediaChannelSetup setup = m_sim.Media().ChannelSetup(device, channel);
        ASSERT_TRUE(sim::SetStreamRefusal(code, setup));
        m_sim.Media().SetChannelSetup(device, channel, setup);
    }

    sim::PlatformSim m_sim{sim::SimOptions{.vehicles = 2}};
};

TEST_F(LiveStreamsTest, AddressRefusalsOfOneChannelReachTheClientAsTheirCodes)
{
    Refuse("10001", 1, MEDIALINK_MSG_ADDR_REFUSED);
    Refuse("10001", 2, MEDIALINK_MSG_ADDR_REFUSED_45);
    LiveVideo refused("10001", 1);
    LiveVideo refused45("10001", 2);
    LiveVideo other("10001", 0);
    ASSERT_TRUE(refused.messages.WaitFor(MEDIALINK_MSG_ADDR_REFUSED));
    ASSERT_TRUE(refused45.messages.WaitFor(MEDIALINK_MSG_ADDR_REFUSED_45));
    ASSERT_TRUE(other.messages.WaitFor(MEDIALINK_MSG_RUNNING)) << "the device's other channel streams";
    // Every message is checked, not just the awaited one: a refused channel must never report that
    // it runs, nor mix in another code.
    for (int message : refused.messages.All())
        EXPECT_EQ(message, MEDIALINK_MSG_ADDR_REFUSED);
    for (int message : refused45.messages.All())
        EXPECT_EQ(message, MEDIALINK_MSG_ADDR_REFUSED_45);
}

TEST_F(LiveStreamsTest, ConnectionRefusalOfOneChannelReachesTheClientAsMinus9)
{
    Refuse("10002", 3, MEDIALINK_MSG_CONN_REFUSED_3);
    LiveAudio refused("10002", 3);
    LiveAudio other("10002", 1);
    ASSERT_TRUE(refused.messages.WaitFor(MEDIALINK_MSG_CONN_REFUSED_3));
    ASSERT_TRUE(other.messages.WaitFor(MEDIALINK_MSG_RUNNING));
    const std::vector<int> messages = refused.messages.All();
    // Looser than the address test: other codes may appear beside the refusal, but the stream must
    // not have been reported as running.
    EXPECT_EQ(std::count(messages.begin(), messages.end(), MEDIALINK_MSG_RUNNING), 0);
}

TEST_F(LiveStreamsTest, AChannelSetTo1080pDecodesTo1920x1080)
{
    sim::DemoChannels channels;
    // The setting is given as option text, device 10001 and channel 2, so the parser is tested
    // along with the stream.
    ASSERT_TRUE(sim::ParseDemoChannelOption("--hd-video", "10001:2", channels));
    sim::ApplyDemoChannels(m_sim, channels);
    // Declared before the session so that it is destroyed after it; the player presents into this
    // object until the session is closed.
    PictureSizes pictures;
    LiveVideo video("10001", 2, &pictures);
    ASSERT_TRUE(video.messages.WaitFor(MEDIALINK_MSG_RUNNING));
    ASSERT_TRUE(pictures.WaitPresents(3));
    EXPECT_EQ(pictures.Size(), (std::pair<int, int>{1920, 1080}));
}

} // namespace
