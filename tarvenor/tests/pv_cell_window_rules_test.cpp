// The cell windows' rules without a display: layout and aspect boxing, the
// title strip's colour and info text, info routing, view text lines, drops,
// stream failures, auto close, the selection drag and the zoom list.
#include "tarvenor/video/cells/pv_cell_window_rules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace pv_cell_window_rules_test {

using namespace cellwnd;

TEST(CellWindowLayout, TitleStripAndViewFollowTheTitleSetting)
{
    const FrameLayout shown = LayoutFrame(320, 240, true, false);
    EXPECT_EQ(shown.title, (Box{0, 0, 320, 24}));
    EXPECT_EQ(shown.view, (Box{0, 23, 320, 240}));
    const FrameLayout hidden = LayoutFrame(320, 240, false, false);
    EXPECT_EQ(hidden.title, (Box{0, 0, 320, 6}));
    EXPECT_EQ(hidden.view, (Box{0, 6, 320, 240}));
    // A hosted cell's view: three quarters of the width and of what the title leaves.
    EXPECT_EQ(LayoutFrame(400, 223, true, true).view, (Box{0, 0, 300, 150}));
    // A cell smaller than its title strip keeps no negative box.
    const FrameLayout tiny = LayoutFrame(10, 4, true, false);
    EXPECT_EQ(tiny.title, (Box{0, 0, 10, 4}));
    EXPECT_EQ(tiny.view.Height(), 0);
}

TEST(CellWindowLayout, AspectBoxesThePictureInTheUsableRectangle)
{
    struct Case {
        int width, height, aspect;
        Box picture;
    };
    const Case cases[] = {
        // fill: the view less 4 pixels left, right and bottom
        {408, 304, kAspectFill, {4, 0, 404, 300}},
        // 4:3 in a wide view: pillar-boxed, full height
        {808, 304, kAspect4x3, {204, 0, 604, 300}},
        // 4:3 in a tall view: letter-boxed, full width
        {408, 604, kAspect4x3, {4, 150, 404, 450}},
        // 16:9 in a wide view: height 300, width 533 (truncated)
        {808, 304, kAspect16x9, {137, 0, 670, 300}},
        // 16:9 in a tall view: width 400, height 225 (truncated)
        {408, 604, kAspect16x9, {4, 187, 404, 412}},
    };
    for (const Case& c : cases) {
        const ViewLayout layout = LayoutView(c.width, c.height, c.aspect);
        EXPECT_EQ(layout.picture, c.picture) << c.width << "x" << c.height << " aspect " << c.aspect;
        EXPECT_EQ(layout.usable, (Box{4, 0, c.width - 4, c.height - 4}));
    }
    // The bars overlap the picture by one pixel on their inner edge.
    const ViewLayout pillar = LayoutView(808, 304, kAspect4x3);
    EXPECT_EQ(pillar.bars[2], (Box{4, 0, 205, 300}));
    EXPECT_EQ(pillar.bars[3], (Box{603, 0, 804, 300}));
    EXPECT_EQ(EffectiveAspect(-1, 2), 2);
    EXPECT_EQ(EffectiveAspect(1, 2), 1);
    EXPECT_EQ(EffectiveAspect(-1, 7), kAspectFill) << "an unknown setting fills";
}

TEST(CellWindowTitle, ColourMarksRecordedChannels)
{
    EXPECT_EQ(TitleTextColour(true, true, false, false), 0xFFFFFFu);
    EXPECT_EQ(TitleTextColour(true, false, false, false), 0x0000FFu);
    EXPECT_EQ(TitleTextColour(true, false, true, false), 0x000000u);
    EXPECT_EQ(TitleTextColour(false, false, false, true), 0xFFFFFFu);
    EXPECT_EQ(TitleTextColour(false, true, false, false), 0x333333u);
}

TEST(CellWindowTitle, InfoTextCountsDownRecordsAndShowsTheFlow)
{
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
    EXPECT_EQ(CompleteInfoText(L"", recorded, seconds), L"(7 s) - 123 KB/S(Water error)  4G/Strong");
    EXPECT_EQ(CompleteInfoText(L"x", InfoFacts{}, seconds), L"x");
}

TEST(CellWindowTitle, InfoTextGoesWhereTheModeSays)
{
    const InfoRoute empty = RouteInfoText(kModeEmpty, L"Click to play", L"Polling:");
    EXPECT_EQ(empty.info, L"");
    EXPECT_EQ(empty.viewText, std::optional<std::wstring>(L"Click to play"));
    const InfoRoute pictures = RouteInfoText(kModePictures, L"3 pictures", L"Polling:");
    EXPECT_EQ(pictures.info, L"3 pictures");
    EXPECT_EQ(pictures.viewText, std::optional<std::wstring>(L""));
    EXPECT_EQ(RouteInfoText(kModePolling, L"G1", L"Polling:").info, L"Polling:G1");
    EXPECT_EQ(RouteInfoText(kModePolling, L"", L"Polling:").info, L"");
    const InfoRoute live = RouteInfoText(kModeLive, L"ok", L"Polling:");
    EXPECT_EQ(live.info, L"ok");
    EXPECT_FALSE(live.viewText.has_value());

    EXPECT_EQ(CutAfterAlarmTime(L"Alarm - Speeding - 12:00"), L"Alarm - Speeding");
    EXPECT_EQ(CutAfterAlarmTime(L"Alarm - Speeding"), L"Alarm - Speeding");
    EXPECT_EQ(SignalTextId(2), 63017);
    EXPECT_EQ(SignalTextId(7), 63026);
    EXPECT_EQ(SignalTextId(0), 63032);
}

TEST(CellWindowViewText, LinesAreCutToTheWidthAndPlacedBelowTheButton)
{
    const auto width = [](const std::wstring& s) { return static_cast<int>(s.size()) * 10; };
    EXPECT_EQ(CutViewTextLines(L"abcdefghij", 45, width), (std::vector<std::wstring>{L"abcd", L"efgh", L"ij"}));
    EXPECT_EQ(CutViewTextLines(L"abc", 41, width), (std::vector<std::wstring>{L"abc"}));
    EXPECT_TRUE(CutViewTextLines(L"abc", 10, width).empty()) << "no character fits: no line, no endless loop";

    // One line of 16 pixels in 200: just below the 64-pixel button centred in the window.
    EXPECT_EQ(ViewTextTop(1, 16, 200, false), 132);
    EXPECT_EQ(ViewTextTop(2, 16, 200, false), 140);
    // Setting 62: half of the rest further down, but the last line ends 10 above the bottom.
    EXPECT_EQ(ViewTextTop(1, 16, 200, true), 132 + (200 - 148) / 2);
    EXPECT_EQ(ViewTextTop(3, 40, 200, true), 200 - 10 - 120);
}

TEST(CellWindowDrops, WhatAViewTakes)
{
    EXPECT_TRUE(AcceptsDrop(DropKind::Channel, 0, 3));
    EXPECT_FALSE(AcceptsDrop(DropKind::Channel, 2, 3)) << "channels on preview pages only";
    EXPECT_TRUE(AcceptsDrop(DropKind::Group, 0, 3));
    EXPECT_FALSE(AcceptsDrop(DropKind::Group, 4, 3));
    EXPECT_TRUE(AcceptsDrop(DropKind::Cell, 2, 3, 1, 2));
    EXPECT_FALSE(AcceptsDrop(DropKind::Cell, 2, 3, 3, 2)) << "not onto itself";
    EXPECT_FALSE(AcceptsDrop(DropKind::Cell, 2, 3, 1, 0)) << "only from a pane in the same mode";
    EXPECT_FALSE(AcceptsDrop(DropKind::None, 0, 3));

    const std::vector<uint8_t> cell = EncodeCellDrag(7, 4);
    ASSERT_EQ(cell.size(), 20u);
    EXPECT_EQ(cell[8], 7);
    EXPECT_EQ(cell[16], 4);
    const auto decoded = DecodeCellDrag(cell.data(), cell.size());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->index, 7);
    EXPECT_EQ(decoded->paneMode, 4);
    EXPECT_FALSE(DecodeCellDrag(cell.data(), 19));

    const int32_t channel[] = {1005, 2};
    EXPECT_EQ(DecodeChannelDrag(reinterpret_cast<const uint8_t*>(channel), 8), std::make_pair(1005, 2));
    EXPECT_FALSE(DecodeChannelDrag(reinterpret_cast<const uint8_t*>(channel), 7));

    uint8_t group[40] = {};
    std::memcpy(group, "Gate cameras", 12);
    EXPECT_EQ(DecodeGroupDrag(group, sizeof group), std::optional<std::string>("Gate cameras"));
    std::memset(group, 'x', sizeof group);
    EXPECT_EQ(DecodeGroupDrag(group, sizeof group)->size(), 32u) << "no terminator: 32 characters at most";
    EXPECT_FALSE(DecodeGroupDrag(group, 0));
}

TEST(CellWindowFailures, StreamCodesAndAutoClose)
{
    EXPECT_EQ(StreamErrorTextId(-17), 16149);
    EXPECT_EQ(StreamErrorTextId(-9), 16033);
    EXPECT_EQ(StreamErrorTextId(-2), 16004);
    EXPECT_EQ(StreamErrorTextId(-7), 0);
    EXPECT_EQ(StreamErrorTextId(0), 0);

    CloseFacts live;
    live.mode = kModeLive;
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
    alarm.closeAfter = false;
    EXPECT_EQ(DecideAutoClose(alarm), CloseAction::EndAlarmTime);
    alarm.elapsedMs = 29999;
    EXPECT_EQ(DecideAutoClose(alarm), CloseAction::None);
}

TEST(CellWindowMouse, SelectionDragAndPermille)
{
    EXPECT_FALSE(DragSelection(50, 50, 54, 90, 200, 100)) << "less than 5 pixels in x";
    EXPECT_FALSE(DragSelection(50, 50, 90, 46, 200, 100)) << "less than 5 pixels in y";
    EXPECT_EQ(DragSelection(50, 50, 20, 10, 200, 100), (Box{20, 10, 50, 50})) << "normalised";
    EXPECT_EQ(DragSelection(50, 50, 400, -30, 200, 100), (Box{50, 0, 200, 50})) << "clamped to the client";
    EXPECT_EQ(Permille(100, 400), 250);
    EXPECT_EQ(Permille(5, 0), 0);
}

TEST(CellWindowZoom, ZoomListFromTheSetting)
{
    EXPECT_EQ(ParseZoomList(L"150,90,150,900,120"), (std::vector<int>{100, 120, 150}));
    EXPECT_EQ(ParseZoomList(L"799, 100 ,800"), (std::vector<int>{100, 799}));
    const std::vector<int> defaults{100, 120, 140, 170, 200, 240, 290, 340, 400};
    EXPECT_EQ(ParseZoomList(L""), defaults);
    EXPECT_EQ(ParseZoomList(L"abc,50,1000"), defaults);
}

} // namespace pv_cell_window_rules_test
