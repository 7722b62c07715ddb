// The demo of scripts/run.sh (scripts/demo.sh): live video and a playing
// recording on screen at the same time.
#include "tarvenor/tests/journey/journey_steps.h"
#include "testsupport/journey/child_process.h"
#include "testsupport/journey/journey_paths.h"

#include <gtest/gtest.h>

namespace {

using namespace journey;

class DemoJourney : public JourneyTest {};

// The record page's player (its part left of the polling window), and the
// polling window's first two cells: the demo opens that popup in the bottom
// right corner, over the record page.
constexpr ScreenRect kRecordPlayer{252, 117, 660, 570};
constexpr ScreenRect kLivePreview{1174, 584, 730, 222};

// Waits for the demo to keep its live video on screen beside the record
// page, and for pictures on screen.
TEST_F(DemoJourney, DemoEndsWithLiveVideoAndAPlayingRecordingOnScreen)
{
    const ServerRecord record(Folder() + "/demo-record.jsonl");
    ChildProcess demo;
    const std::vector<std::string> env =
        EnvironmentWith({"TARVENOR_DEMO_BIN=" + ProgramFolder(), "TARVENOR_DEMO_PORT=0",
                         "TARVENOR_DEMO_SIM_OPTIONS=--record " + record.Path(), "TARVENOR_JOURNEY_PASSWORD=demo"});
    ASSERT_TRUE(demo.Start({"/bin/bash", SourceFolder() + "/scripts/demo.sh", "--password-env",
                            "TARVENOR_JOURNEY_PASSWORD", "--auto-login"},
                           env, Folder() + "/demo-output.log"));
    // The demo's steps, as the server saw them: the first vehicle's live
    // video, the search of its recordings, one of them played.
    ASSERT_TRUE(record.WaitFor(Kind("live-open"), std::chrono::seconds(60))) << FileTail(Folder() + "/demo-output.log", 30);
    ASSERT_TRUE(record.WaitFor(Kind("record-search")));
    ASSERT_TRUE(record.WaitFor(Kind("playback-open")));
    // Both on screen at once.
    EXPECT_TRUE(WaitForMovingPictures(kRecordPlayer)) << "the recording plays";
    EXPECT_TRUE(WaitForMovingPictures(kLivePreview)) << "the live video plays beside it";
    EXPECT_EQ(record.Count(Kind("live-close")), 0u) << "the live streams stay open";
    demo.Stop();
}

} // namespace
