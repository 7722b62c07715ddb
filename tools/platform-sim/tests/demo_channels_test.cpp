// The demo's channel options: what they accept, what they set on a running
// server, and the demo fleet's channel counts that the demo's live cells rely on.
#include "tools/platform-sim/demo_channels.h"
#include "tools/platform-sim/fleet.h"
#include "tools/platform-sim/media_server.h"
#include "tools/platform-sim/platform_sim.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Checks the demo's channel options from text to effect: what ParseDemoChannelOption accepts, what
// ApplyDemoChannels then sets on a PlatformSim's media server, and the channel counts of the first
// two vehicles in a fleet of ten. Parsing only fills a DemoChannels value, so several options can
// be gathered before they are applied together.
TEST(DemoChannels, OptionsAcceptTheirFormsOnly)
{
    struct Row {
        const char* option;
        const char* value;
        bool accepted;
    } const rows[] = {
        {"--hd-video", "all", true},
        {"--hd-video", "10001", true},
        {"--hd-video", "10001:3", true},
        {"--hd-video", "", false},
        {"--hd-video", ":3", false},
        {"--hd-video", "10001:", false},
        {"--hd-video", "10001:-1", false},
        {"--hd-video", "10001:x", false},
        {"--refuse-stream", "10001:1=-2", true},
        {"--refuse-stream", "all=-9", true},
        {"--refuse-stream", "10001=-17", true},
        {"--refuse-stream", "10001:1=-4", false},   // not a refusal the server can script
        {"--refuse-stream", "10001:1=2", false},
        {"--refuse-stream", "10001:1", false},
        {"--ptz-result", "10001:0=22", true},
        {"--ptz-result", "all=0", true},
        {"--ptz-result", "10001:0=256", false},
        {"--ptz-result", "10001:0=-1", false},
        {"--color-result", "10002=9", true},
        {"--vehicles", "10", false},                // not a channel option
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.option) + " " + row.value);
        // A new value for each row, so no row depends on what an earlier one left behind.
        sim::DemoChannels channels;
        EXPECT_EQ(sim::ParseDemoChannelOption(row.option, row.value, channels), row.accepted);
    }
}

TEST(DemoChannels, AppliedOptionsSetTheChannelsTheyName)
{
    sim::PlatformSim platform(sim::SimOptions{.vehicles = 4});
    sim::DemoChannels channels;
    // The first option names no channel and so covers the whole device, which is why channels 0
    // and 2 of 10001 are both checked for the video.
    for (const auto& [option, value] : std::vector<std::pair<std::string, std::string>>{
             {"--hd-video", "10001"},
             {"--refuse-stream", "10001:2=-17"},
             {"--refuse-stream", "10002:0=-9"}}) {
        ASSERT_TRUE(sim::ParseDemoChannelOption(option, value, channels)) << option << " " << value;
    }
    sim::ApplyDemoChannels(platform, channels);

    const sim::MediaServer& media = platform.Media();
    EXPECT_EQ(media.ChannelSetup("10001", 0).videoFile, sim::kVideo1080pFile);
    EXPECT_EQ(media.ChannelSetup("10001", 0).addressRefusal, 0);
    // The refused channel keeps the device's 1080p video.
    EXPECT_EQ(media.ChannelSetup("10001", 2).videoFile, sim::kVideo1080pFile);
    // The two refusals land in different fields: -17 becomes address refusal 45, while -9 on 10002
    // becomes connection refusal 3.
    EXPECT_EQ(media.ChannelSetup("10001", 2).addressRefusal, 45);
    EXPECT_EQ(media.ChannelSetup("10002", 0).connRefusal, 3);
    EXPECT_EQ(media.ChannelSetup("10002", 0).videoFile, "");
    // Channel 1 was not named, so the refusal on channel 0 must not spread to it.
    EXPECT_EQ(media.ChannelSetup("10002", 1).connRefusal, 0);
}

TEST(DemoChannels, TheFirstDemoVehiclesHaveFourAndEightChannels)
{
    sim::Fleet fleet(10);
    // Fatal, because the two lines below index the vehicles directly.
    ASSERT_GE(fleet.Vehicles().size(), 2u);
    EXPECT_EQ(fleet.Vehicles()[0].channels, 4) << "the demo opens four live cells of the first vehicle";
    EXPECT_EQ(fleet.Vehicles()[1].channels, 8);
}

} // namespace
