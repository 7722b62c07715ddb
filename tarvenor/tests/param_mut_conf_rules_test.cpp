// The multi-device parameter configuration's step machine: a run uploads
// once and applies row by row, stops and resumes, skips applied rows in a
// continued run, and never opens a second apply over a running one.
#include "tarvenor/devices/params/param_mut_conf_rules.h"

#include <gtest/gtest.h>

namespace param_mut_tests {

using namespace param_mut;
using A = Action;

TEST(ParamMutConfRulesTest, DeviceSetsAppendTickedDevices)
{
    std::vector<int> set;
    AppendDevices(set, {7, 8, 7}, false); // the first selection keeps duplicates
    EXPECT_EQ(set, (std::vector<int>{7, 8, 7}));
    AppendDevices(set, {8, 9, 9}, true);  // a second one adds what the set lacks
    EXPECT_EQ(set, (std::vector<int>{7, 8, 7, 9}));
}

TEST(ParamMutConfRulesTest, RunUploadsOnceAndAppliesRowByRow)
{
    CParamMutConfRules rules;
    rules.Open({11, 12, 13}, true);
    EXPECT_EQ(rules.Configure(), (Actions{{A::Message, kTextNoMode}}));
    rules.SetMode(Mode::All);
    EXPECT_EQ(rules.Configure(), (Actions{{A::SaveFile, int(File::Working)}, {A::StartUpload, int(File::Working)}}));
    EXPECT_TRUE(rules.ButtonRunning());
    EXPECT_FALSE(rules.ControlsEnabled());

    EXPECT_TRUE(rules.OnUpload(3, 40).empty());
    EXPECT_EQ(rules.StatusText(), kTextPercent);
    EXPECT_EQ(rules.StatusPercent(), 40);
    EXPECT_EQ(rules.OnUpload(2, 0), (Actions{{A::TakeDestName}, {A::StopUpload}, {A::StartApply, 0}}));
    EXPECT_EQ(rules.StatusText(), kTextUploaded);

    EXPECT_TRUE(rules.OnApply(3, 55).empty());
    EXPECT_EQ(rules.Rows()[0].percent, 55);
    EXPECT_EQ(rules.OnApply(2, 0), (Actions{{A::StopApply}, {A::StartApply, 1}}));
    EXPECT_EQ(rules.Rows()[0].state, Row::Applied);
    EXPECT_TRUE(rules.Rows()[0].success);
    // Another error marks the row and goes on.
    EXPECT_EQ(rules.OnApply(1, 9), (Actions{{A::StopApply}, {A::StartApply, 2}}));
    EXPECT_EQ(rules.Rows()[1].state, Row::Failed);
    EXPECT_EQ(rules.Rows()[1].error, 9);
    EXPECT_EQ(rules.OnApply(2, 0),
              (Actions{{A::StopApply}, {A::RestoreWindows}, {A::Message, kTextSent}}));
    EXPECT_TRUE(rules.Done(Mode::All));
    EXPECT_EQ(rules.LastRunMode(), Mode::All);
    EXPECT_FALSE(rules.ButtonRunning());
    EXPECT_TRUE(rules.ControlsEnabled());
    // A late message of the closed session changes nothing.
    EXPECT_TRUE(rules.OnApply(2, 0).empty());

    // Configure again in the finished mode: only the row that failed runs.
    EXPECT_EQ(rules.Configure(), (Actions{{A::StartApply, 1}}));
    EXPECT_EQ(rules.Rows()[1].state, Row::Applying);
    EXPECT_EQ(rules.Rows()[0].state, Row::Applied);
}

TEST(ParamMutConfRulesTest, ErrorTwoStopsTheRunWithTheButtonStillRunning)
{
    CParamMutConfRules rules;
    rules.Open({1, 2}, true);
    rules.SetMode(Mode::Modified);
    rules.Configure();
    rules.OnUpload(2, 0);
    EXPECT_EQ(rules.OnApply(1, 2), (Actions{{A::StopApply}, {A::ServerErrorMessage, 2}}));
    EXPECT_EQ(rules.StatusText(), kTextApplyFailed);
    EXPECT_TRUE(rules.ButtonRunning());
    EXPECT_FALSE(rules.ControlsEnabled());
    // The next press ends the run.
    EXPECT_TRUE(rules.Configure().empty());
    EXPECT_FALSE(rules.ButtonRunning());
    EXPECT_TRUE(rules.ControlsEnabled());
}

TEST(ParamMutConfRulesTest, StoppedStepsResume)
{
    CParamMutConfRules rules;
    rules.Open({1, 2}, true);
    rules.SetMode(Mode::Modified);
    rules.Configure();
    // Stopping the upload, then resuming it: the same file again.
    EXPECT_EQ(rules.Configure(), (Actions{{A::StopUpload}}));
    EXPECT_EQ(rules.StatusText(), kTextStopUpload);
    EXPECT_TRUE(rules.StoppedUploading());
    EXPECT_EQ(rules.Configure(), (Actions{{A::StartUpload, int(File::Saved)}}));
    rules.OnUpload(2, 0);
    rules.OnApply(2, 0);
    // Stopping the second row's apply; a first run that never reached the
    // end resumes from the top with every row reset.
    EXPECT_EQ(rules.Configure(), (Actions{{A::StopApply}}));
    EXPECT_EQ(rules.Rows()[1].state, Row::Stopped);
    EXPECT_EQ(rules.Configure(), (Actions{{A::StartApply, 0}}));
    EXPECT_FALSE(rules.Rows()[0].success);
    EXPECT_EQ(rules.OnApply(2, 0), (Actions{{A::StopApply}, {A::StartApply, 1}}));
    EXPECT_EQ(rules.OnApply(2, 0), (Actions{{A::StopApply}, {A::RestoreWindows}, {A::Message, kTextSent}}));
    EXPECT_FALSE(rules.StoppedApplying());
    EXPECT_TRUE(rules.Done(Mode::Modified));
}

TEST(ParamMutConfRulesTest, ConfigureDuringAContinuedRunStopsItsStepFirst)
{
    CParamMutConfRules rules;
    rules.Open({1, 2, 3}, true);
    rules.SetMode(Mode::All);
    rules.Configure();
    rules.OnUpload(2, 0);
    rules.OnApply(1, 5);
    rules.OnApply(1, 5);
    rules.OnApply(2, 0); // rows 0 and 1 failed, row 2 applied: the run ended
    ASSERT_TRUE(rules.Done(Mode::All));

    EXPECT_EQ(rules.Configure(), (Actions{{A::StartApply, 0}}));
    EXPECT_TRUE(rules.ButtonRunning());
    // A press during that step stops it; it never opens the next row's apply.
    EXPECT_EQ(rules.Configure(), (Actions{{A::StopApply}}));
    EXPECT_FALSE(rules.ApplyRunning());
    EXPECT_EQ(rules.Configure(), (Actions{{A::StartApply, 0}}));
}

TEST(ParamMutConfRulesTest, ModesDoneFlagsAndRowEdits)
{
    // A plug-in that cannot save the modified parameters: all parameters only.
    CParamMutConfRules rules;
    rules.Open({4, 5}, false);
    EXPECT_TRUE(rules.ModifiedUnavailable());
    EXPECT_EQ(rules.GetMode(), Mode::All);
    rules.Configure();
    rules.OnUpload(2, 0);
    rules.OnApply(2, 0);
    rules.OnApply(2, 0);
    ASSERT_TRUE(rules.Done(Mode::All));
    EXPECT_EQ(rules.Configure(), (Actions{{A::RestoreWindows}, {A::Message, kTextSent}}));

    // Deleting keeps the done flag when modified mode is unavailable.
    rules.DeleteRows({0});
    EXPECT_EQ(rules.DeviceSet(), (std::vector<int>{5}));
    EXPECT_TRUE(rules.Done(Mode::All));

    // A second selection adds rows for new entries only.
    AppendDevices(rules.DeviceSet(), {5, 6}, true);
    rules.DevicesChanged();
    ASSERT_EQ(rules.Rows().size(), 2u);
    EXPECT_EQ(rules.Rows()[1].deviceId, 6);

    // With modified mode available, a delete or a second selection clears both flags.
    CParamMutConfRules other;
    other.Open({1, 2}, true);
    other.SetMode(Mode::Modified);
    other.Configure();
    other.OnUpload(2, 0);
    other.OnApply(2, 0);
    other.OnApply(2, 0);
    ASSERT_TRUE(other.Done(Mode::Modified));
    other.SecondSelectionEnded(false);
    EXPECT_TRUE(other.Done(Mode::Modified));
    other.SecondSelectionEnded(true);
    EXPECT_FALSE(other.Done(Mode::Modified));
    // A run of the other mode starts with a new upload and resets every row.
    other.SetMode(Mode::All);
    EXPECT_EQ(other.Configure(), (Actions{{A::SaveFile, int(File::Working)}, {A::StartUpload, int(File::Working)}}));
    EXPECT_FALSE(other.Rows()[0].success);
    other.Clear();
    EXPECT_TRUE(other.Rows().empty());
    EXPECT_TRUE(other.DeviceSet().empty());
}

} // namespace param_mut_tests
