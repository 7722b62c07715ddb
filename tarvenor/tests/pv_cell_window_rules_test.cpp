// The cell windows' rules without a display: the title strip's colour and
// info text, auto close and the selection drag.
#include "tarvenor/video/cells/pv_cell_window_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pv_cell_window_rules_test {

using namespace cellwnd;

TEST(CellWindowTitle, ColourMarksRecordedChannels)
{
    EXPECT_EQ(TitleTextColour(true, true, false, false), 0xFFFFFFu);
    EXPECT_EQ(TitleTextColour(true, false, false, false), 0x0000FFu);
    EXPECT_EQ(TitleTextColour(true, false, true, false), 0x000000u);
    EXPECT_EQ(TitleTextColour(false, false, false, true), 0xFFFFFFu);
    // The second flag gives 0xFFFFFF when the first is set but 0x333333 when it is not, so the
    // flags cannot be judged one by one.
    EXPECT_EQ(TitleTextColour(false, true, false, false), 0x333333u);
}

TEST(CellWindowTitle, InfoTextCountsDownRecordsAndShowsTheFlow)
{
    // The formatter takes an unsigned number, so a count-down has to be cut at 0 before it gets
    // here: 30 - 45 would otherwise turn into a huge value.
    const auto seconds = [](unsigned int s) { return std::to_wstring(s) + L" s"; };
    InfoFacts alarm;
    alarm.alarmCell = true;
    alarm.closeSeconds = 30;
    alarm.secondsOpen = 12;
    alarm.recordingSeconds = 99u; // the count-down wins
    EXPECT_EQ(CompleteInfoText(L"Alarm", alarm, seconds), L"Alarm(18 s)");
    alarm.secondsOpen = 45;
    EXPECT_EQ(CompleteInfoText(L"Alarm", alarm, seconds), L"Alarm(0 s)") << "never below zero";

    InfoFacts recorded;
    recorded.recordingSeconds = 7u;
    recorded.flowShown = true;
    recorded.flowRate = 123;
    recorded.watermarkError = 1;
    recorded.networkText = L"4G/Strong";
    // The parts come in a fixed order: recording time, flow, watermark error, network text.
    EXPECT_EQ(CompleteInfoText(L"", recorded, seconds), L"(7 s) - 123 KB/S(Water error)  4G/Strong");
    EXPECT_EQ(CompleteInfoText(L"x", InfoFacts{}, seconds), L"x");
}

TEST(CellWindowTitle, AlarmTimeCutAndSignalTexts)
{
    EXPECT_EQ(CutAfterAlarmTime(L"Alarm - Speeding - 12:00"), L"Alarm - Speeding");
    // With a single separator there is no time part to cut, so the text comes back whole.
    EXPECT_EQ(CutAfterAlarmTime(L"Alarm - Speeding"), L"Alarm - Speeding");
    EXPECT_EQ(SignalTextId(2), 63017);
    EXPECT_EQ(SignalTextId(7), 63026);
    EXPECT_EQ(SignalTextId(0), 63032);
}

TEST(CellWindowFailures, AutoCloseByCellKind)
{
    CloseFacts live;
    live.mode = kModeLive;
    // The limit is in seconds and the elapsed time in milliseconds, so 60 is compared as 60000,
    // and reaching it exactly is enough.
    live.idleLimitSeconds = 60;
    live.elapsedMs = 59999;
    EXPECT_EQ(DecideAutoClose(live), CloseAction::None);
    live.elapsedMs = 60000;
    EXPECT_EQ(DecideAutoClose(live), CloseAction::Close);
    live.noIdleClose = true;
    EXPECT_EQ(DecideAutoClose(live), CloseAction::None) << "no idle close outside preview pages";
    live.noIdleClose = false;
    live.idleLimitSeconds = 0;
    live.elapsedMs = 0xFFFFFFFF;
    EXPECT_EQ(DecideAutoClose(live), CloseAction::None) << "a limit of 0 never closes";

    // The copy brings along an elapsed time of 0xFFFFFFFF, and the limit becomes 1, so only the
    // mode can hold back the close.
    CloseFacts polling = live;
    polling.mode = kModePolling;
    polling.idleLimitSeconds = 1;
    EXPECT_EQ(DecideAutoClose(polling), CloseAction::None);
    CloseFacts empty = polling;
    empty.mode = kModeEmpty;
    EXPECT_EQ(DecideAutoClose(empty), CloseAction::None);

    CloseFacts alarm;
    alarm.mode = kModeLive;
    alarm.alarmCell = true;
    alarm.closeAfter = true;
    alarm.closeSeconds = 30;
    alarm.noIdleClose = true; // the alarm rule holds on every page
    alarm.elapsedMs = 30000;
    EXPECT_EQ(DecideAutoClose(alarm), CloseAction::Close);
    // At the same moment, closeAfter chooses between closing the cell and just ending the alarm
    // time.
    alarm.closeAfter = false;
    EXPECT_EQ(DecideAutoClose(alarm), CloseAction::EndAlarmTime);
    alarm.elapsedMs = 29999;
    EXPECT_EQ(DecideAutoClose(alarm), CloseAction::None);
}

TEST(CellWindowMouse, SelectionDragAndPermille)
{
    // Both axes have to pass: 4 pixels in x rule out the box although y moved by 40.
    EXPECT_FALSE(DragSelection(50, 50, 54, 90, 200, 100)) << "less than 5 pixels in x";
    EXPECT_FALSE(DragSelection(50, 50, 90, 46, 200, 100)) << "less than 5 pixels in y";
    EXPECT_EQ(DragSelection(50, 50, 20, 10, 200, 100), (Box{20, 10, 50, 50})) << "normalised";
    // The corner (400, -30) becomes (200, 0), and ordering the y values then gives top 0 and
    // bottom 50.
    EXPECT_EQ(DragSelection(50, 50, 400, -30, 200, 100), (Box{50, 0, 200, 50})) << "clamped to the client";
    EXPECT_EQ(Permille(100, 400), 250);
    // A zero extent has to give 0 instead of a division by zero.
    EXPECT_EQ(Permille(5, 0), 0);
}

} // namespace pv_cell_window_rules_test
