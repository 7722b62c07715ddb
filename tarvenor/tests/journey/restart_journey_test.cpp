// "Open video after login": the channels of the last run play again.
#include "tarvenor/tests/journey/journey_steps.h"
#include "testsupport/journey/program_process.h"

#include <gtest/gtest.h>

namespace {

using namespace journey;

class RestartJourney : public JourneyTest {};

// A channel the operator placed plays in its cell again after a restart.
TEST_F(RestartJourney, LastChannelsPlayAgainAfterARestart)
{
    ASSERT_TRUE(SetIniValue(ProgramProcess::UserFolder() + "/config.ini", "CONFIG", "OpenVideo", "1"));
    ASSERT_TRUE(StartDemo());
    OperatorScreen screen(*this);
    ASSERT_TRUE(DragChannelOntoCell(*this, screen, "CH3", 1));
    const std::string device = Server().FirstDevice();
    ASSERT_TRUE(Record().WaitFor(LiveOpen(device, 2)));

    // The operator ends the program and starts it again.
    Program().Stop();
    ASSERT_TRUE(Record().WaitFor(LiveClose(device, 2)));
    ASSERT_TRUE(StartProgram());
    EXPECT_TRUE(Record().WaitFor(LiveOpen(device, 2), std::chrono::seconds(30), 2)) << Record().Tail();
    ASSERT_TRUE(screen.OpenPage("Video"));
    EXPECT_TRUE(WaitForText("CH3", TitleStrip(screen.Cells()[1])));
    EXPECT_TRUE(WaitForMovingPictures(screen.Cells()[1]));
}

} // namespace
