// The playback control bar without a display: the slider click formula,
// the states through play, pause, stop and the player's reports, the
// position timer that leaves a dragged slider alone, and the window layout.
#include "base/media_records.h"
#include "controls/sliders/slider_ctrl.h"
#include "tarvenor/video/records/playback/playback_control_rules.h"
#include "tarvenor/video/records/playback/playback_layout.h"
#include "tarvenor/video/records/playback/slider_click.h"

#include <gtest/gtest.h>

namespace rec_playback_rules_test {

using namespace rec_playback;

TEST(RecPlaybackSlider, ClickPutsThumbUnderCursor)
{
    struct Case {
        SliderClick click;
        std::optional<int> expected;
    };
    // The click at 110 is 100 pixels into a channel 200 wide, yet gives 51 and not 50, because the
    // thumb's width enters the formula. With a thumb of 0 the right edge gives exactly the
    // maximum.
    const Case cases[] = {
        {{110, 10, 200, 10, 100}, 51},      // the worked example
        {{10, 10, 200, 10, 100}, -1},       // left edge: below the range, which the slider clamps
        {{210, 10, 200, 0, 100}, 100},      // its right edge, no thumb
        {{110, 10, 0, 10, 100}, std::nullopt},   // a channel without width moves nothing
        {{110, 10, -5, 10, 100}, std::nullopt},
        {{110, 10, 200, 10, 0}, std::nullopt},   // nor a range without a maximum
    };
    for (const Case& c : cases)
        EXPECT_EQ(SliderClickPosition(c.click), c.expected) << c.click.x << " " << c.click.channelWidth;
}

_tagGPSFile FileOf(int begin, int end)
{
    // Everything but the two times stays zero. They are seconds of the day, the only part of the
    // record these tests need.
    _tagGPSFile file{};
    file.iBegin = begin;
    file.iEnd = end;
    return file;
}

TEST(RecPlaybackControl, StartsStoppedWithEverythingButPlayDisabled)
{
    CPlaybackControlRules rules;
    EXPECT_EQ(rules.State(), PlayState::kStopped);
    // The button carries the text of what a press would do: 27101 while stopped or paused, 27102
    // while playing.
    EXPECT_EQ(rules.PlayPauseLook().textId, 27101);
    EXPECT_TRUE(rules.PlayPauseLook().enabled);
    EXPECT_FALSE(rules.StopLook().enabled);
    EXPECT_FALSE(rules.CaptureLook(false).enabled);
    EXPECT_FALSE(rules.SoundLook().enabled);
    EXPECT_FALSE(rules.SliderEnabled());
    EXPECT_EQ(rules.BeginText(), L"00:00:00");
    EXPECT_EQ(rules.EndText(), L"00:00:00");
    // While nothing plays the toggle is refused with no value, which differs from a false that
    // means the sound is now off.
    EXPECT_FALSE(rules.ToggleSound().has_value());
}

TEST(RecPlaybackControl, PlayPauseResumeStopAndReplay)
{
    CPlaybackControlRules rules;
    const _tagGPSFile file = FileOf(36000, 36600);
    // Leaves the slider away from 0 so that the check after PlayStarted shows a real reset.
    rules.SetSliderPos(40);
    rules.PlayStarted(&file);
    EXPECT_EQ(rules.State(), PlayState::kPlaying);
    EXPECT_EQ(rules.SliderPos(), 0);
    EXPECT_EQ(rules.BeginText(), L"10:00:00");
    EXPECT_EQ(rules.EndText(), L"10:10:00");
    // Until the first position tick arrives, the time shown is the begin of the file.
    EXPECT_EQ(rules.TimeText(), L"10:00:00");
    EXPECT_EQ(rules.PlayPauseLook().textId, 27102);
    EXPECT_EQ(rules.PlayPauseLook().image, "playback_pause.jpg");
    EXPECT_TRUE(rules.StopLook().enabled);
    EXPECT_TRUE(rules.CanSetVolume());

    // PressPlayPause returns what the caller must tell the player. For pause and resume it changes
    // the state in the same call.
    EXPECT_EQ(rules.PressPlayPause(), CPlaybackControlRules::PlayButton::kPause);
    EXPECT_EQ(rules.State(), PlayState::kPaused);
    EXPECT_EQ(rules.PlayPauseLook().textId, 27101);
    // Pausing locks the volume, but a picture can still be captured.
    EXPECT_FALSE(rules.CanSetVolume());
    EXPECT_TRUE(rules.CanCapture());
    EXPECT_EQ(rules.PressPlayPause(), CPlaybackControlRules::PlayButton::kResume);
    EXPECT_EQ(rules.State(), PlayState::kPlaying);

    // Stop returns true only when there was something to stop, so a second call tells the caller
    // to do nothing.
    EXPECT_TRUE(rules.Stop());
    EXPECT_FALSE(rules.Stop());
    // Unlike pause and resume, replay leaves the state stopped. It turns to playing when
    // PlayStarted confirms it, or stays stopped after PlayRefused.
    EXPECT_EQ(rules.PressPlayPause(), CPlaybackControlRules::PlayButton::kReplay);
    EXPECT_EQ(rules.State(), PlayState::kStopped);
    rules.PlayStarted(nullptr);  // the same file again keeps its texts
    EXPECT_EQ(rules.BeginText(), L"10:00:00");
    EXPECT_EQ(rules.State(), PlayState::kPlaying);

    rules.Stop();
    rules.PressPlayPause();
    rules.PlayRefused();
    EXPECT_EQ(rules.State(), PlayState::kStopped);
}

TEST(RecPlaybackControl, ReportsOfThePlayer)
{
    const _tagGPSFile file = FileOf(100, 200);
    {
        CPlaybackControlRules rules;
        rules.PlayStarted(&file);
        // Gives slider and progress values other than 0, so that the reset at the end of the file
        // is visible.
        rules.SetSliderPos(70);
        rules.ReceivedTick(80);
        rules.RateTick(512);
        EXPECT_EQ(rules.RateText(), L"512 KB/S");
        // Report changes the state itself and hands back what remains for the caller: ending the
        // timers and stopping the player. Reaching the end also clears slider, progress and time
        // text.
        const Effects end = rules.Report(kReportPlayedToEnd);
        EXPECT_TRUE(end.killAllTimers);
        EXPECT_TRUE(end.stopPlayer);
        EXPECT_EQ(rules.State(), PlayState::kStopped);
        EXPECT_EQ(rules.SliderPos(), 0);
        EXPECT_EQ(rules.Progress(), 0);
        EXPECT_EQ(rules.TimeText(), L"");
        // Play after the end replays the file.
        EXPECT_EQ(rules.PressPlayPause(), CPlaybackControlRules::PlayButton::kReplay);
    }
    {
        CPlaybackControlRules rules;
        rules.PlayStarted(&file);
        rules.SetSliderPos(70);
        rules.PositionTick(70, L"00:02:40");
        // A stop reported by the player asks for the same effects as the end of the file, but
        // keeps slider and time where playback halted, here 70 and 00:02:40.
        const Effects stopped = rules.Report(kReportStopped);
        EXPECT_TRUE(stopped.killAllTimers);
        EXPECT_TRUE(stopped.stopPlayer);
        EXPECT_EQ(rules.State(), PlayState::kStopped);
        EXPECT_EQ(rules.SliderPos(), 70);
        EXPECT_EQ(rules.TimeText(), L"00:02:40");
    }
    {
        CPlaybackControlRules rules;
        rules.PlayStarted(&file);
        rules.RateTick(300);
        // Having received everything does not mean having played it: the state stays playing and
        // only the timers for rate and received data end. Progress is set to 100 without waiting
        // for another tick.
        const Effects received = rules.Report(kReportAllReceived);
        EXPECT_FALSE(received.killAllTimers);
        EXPECT_FALSE(received.stopPlayer);
        EXPECT_TRUE(received.killRateAndReceivedTimers);
        EXPECT_EQ(rules.Progress(), 100);
        EXPECT_EQ(rules.RateText(), L"");
        EXPECT_EQ(rules.State(), PlayState::kPlaying);
    }
}

TEST(RecPlaybackControl, PositionTimerLeavesDraggedSliderAlone)
{
    CPlaybackControlRules rules;
    const _tagGPSFile file = FileOf(0, 100);
    rules.PlayStarted(&file);
    // PositionTick returns true when it moved the slider, here from 0 to 30.
    EXPECT_TRUE(rules.PositionTick(30, L"00:00:30"));
    EXPECT_EQ(rules.SliderPos(), 30);
    // Where it stands or one step beyond, it stays.
    rules.SetSliderPos(31);
    EXPECT_FALSE(rules.PositionTick(30, L"00:00:30"));
    EXPECT_EQ(rules.SliderPos(), 31);
    // A tick without a position changes nothing, not even the time text, so the empty string
    // passed here is ignored.
    EXPECT_FALSE(rules.PositionTick(std::nullopt, L""));
    EXPECT_EQ(rules.TimeText(), L"00:00:30");

    // Tracking the thumb starts the drag but asks for no seek yet. The seek comes once, with
    // TB_ENDTRACK.
    EXPECT_EQ(rules.SliderNotice(trackbar::TB_THUMBTRACK, false), SliderAction::kNone);
    EXPECT_TRUE(rules.Dragging());
    rules.SetSliderPos(80);
    // During a drag only the slider is left alone: it stays at 80 while the time text follows
    // playback to 00:00:40.
    EXPECT_FALSE(rules.PositionTick(40, L"00:00:40"));
    EXPECT_EQ(rules.SliderPos(), 80);
    EXPECT_EQ(rules.TimeText(), L"00:00:40");
    EXPECT_EQ(rules.SliderNotice(trackbar::TB_ENDTRACK, false), SliderAction::kSeek);
    EXPECT_FALSE(rules.Dragging());
    // With the drag over, a tick moves the slider again, from 80 back to 41, the position the
    // player reports.
    EXPECT_TRUE(rules.PositionTick(41, L"00:00:41"));
}

TEST(RecPlaybackControl, SliderPagesFromMouseAndKeys)
{
    CPlaybackControlRules rules;
    // The flag decides whether the thumb is placed under the cursor: with true the notice asks for
    // nothing, with false it returns kThumbUnderCursor.
    EXPECT_EQ(rules.SliderNotice(trackbar::TB_PAGEUP, true), SliderAction::kNone);
    EXPECT_FALSE(rules.Dragging());
    EXPECT_EQ(rules.SliderNotice(trackbar::TB_PAGEUP, false), SliderAction::kThumbUnderCursor);
    EXPECT_FALSE(rules.Dragging());
    EXPECT_EQ(rules.SliderNotice(trackbar::TB_PAGEDOWN, false), SliderAction::kThumbUnderCursor);
    // Page down also marks the slider as dragged, while page up does not, so position ticks leave
    // it alone until TB_ENDTRACK.
    EXPECT_TRUE(rules.Dragging());
    // Ends the drag left by the page down above; otherwise the last check would pass without
    // proving anything.
    rules.SliderNotice(trackbar::TB_ENDTRACK, false);
    EXPECT_EQ(rules.SliderNotice(trackbar::TB_PAGEDOWN, true), SliderAction::kNone);
    // Page down starts the drag with the flag true as well, although no action is returned.
    EXPECT_TRUE(rules.Dragging());
}

TEST(RecPlaybackControl, KeyFramesAndSoundLooks)
{
    CPlaybackControlRules rules;
    EXPECT_EQ(rules.KeyFramesLook(false).textId, 27106);
    EXPECT_FALSE(rules.KeyFramesLook(false).pressed);
    // ToggleKeyFrames returns the new setting and works while stopped, unlike ToggleSound. Text
    // and pressed look follow it, while the argument of KeyFramesLook picks the small image.
    EXPECT_TRUE(rules.ToggleKeyFrames());
    EXPECT_EQ(rules.KeyFramesLook(false).textId, 27110);
    EXPECT_TRUE(rules.KeyFramesLook(false).pressed);
    EXPECT_EQ(rules.KeyFramesLook(true).image, "playback_i_fram_small.jpg");
    const _tagGPSFile file = FileOf(0, 10);
    rules.PlayStarted(&file);
    EXPECT_EQ(rules.SoundLook().textId, 16012);
    // The returned value is the new sound setting: it was on after PlayStarted, so the first
    // toggle gives false.
    EXPECT_EQ(rules.ToggleSound(), std::optional<bool>(false));
    EXPECT_EQ(rules.SoundLook().textId, 16011);
    EXPECT_EQ(rules.SoundLook().image, "playback_sound_close.jpg");
}

TEST(RecPlaybackLayout, WindowWithAndWithoutMap)
{
    const WindowLayout noMap = LayoutWindow(800, 465, false);
    // A 4:3 picture for the client height of 465 is 465 * 4 / 3 = 620 wide, centred at (800 - 620)
    // / 2 = 90. The view ends at 1 + 399 = 400, one pixel above the bar.
    EXPECT_EQ(noMap.view, (Box{90, 1, 620, 399}));
    EXPECT_EQ(noMap.map, Box{});
    EXPECT_EQ(noMap.bar.y, 401);
    EXPECT_EQ(noMap.bar.Bottom(), 464);

    // With a map the view is no longer centred: it starts at 1 and its right edge, 1 + 617 = 618,
    // is where the map begins. The map then reaches the right edge of the client.
    const WindowLayout withMap = LayoutWindow(1000, 500, true);
    EXPECT_EQ(withMap.map.x, 618);
    EXPECT_EQ(withMap.map.Right(), 1000);
    EXPECT_EQ(withMap.map.height, 501);
    EXPECT_EQ(withMap.view, (Box{1, 1, 617, 434}));

    // A narrow client: the view keeps its 4:3 width from the left.
    EXPECT_EQ(LayoutWindow(300, 465, false).view.x, 0);
}

TEST(RecPlaybackLayout, BarRows)
{
    BarButtons buttons;
    buttons.playPause = buttons.stop = buttons.keyFrames = buttons.capture = {30, 28};
    buttons.sound = {24, 24};
    buttons.volume = {60, 20};
    const BarLayout bar = LayoutBar(700, buttons);
    EXPECT_EQ(bar.beginText, (Box{5, 4, 50, 25}));
    // The three boxes of the upper row touch: the slider starts at 5 + 50 = 55 and ends at 55 +
    // 595 = 650, where the end text begins.
    EXPECT_EQ(bar.slider, (Box{55, 4, 595, 25}));
    EXPECT_EQ(bar.endText, (Box{650, 4, 50, 25}));
    EXPECT_EQ(bar.playPause.x, 55);
    // Buttons follow each other with 7 pixels between them: 55 + 30 + 7 = 92. Two more steps of 37
    // reach capture at 166.
    EXPECT_EQ(bar.stop.x, 92);
    EXPECT_EQ(bar.capture.x, 166);
    EXPECT_EQ(bar.timeText.x, 226);
    EXPECT_EQ(bar.rateText.x, 296);
    EXPECT_EQ(bar.sound.x, 600);
    // The volume starts 5 pixels after the sound button, 600 + 24 + 5 = 629, and ends at 695, 5
    // pixels short of the bar's right edge.
    EXPECT_EQ(bar.volume, (Box{629, 30, 66, 20}));
    // The optional third argument sets the top of the button row.
    EXPECT_EQ(LayoutBar(700, buttons, 29).playPause.y, 29);
}

} // namespace rec_playback_rules_test
