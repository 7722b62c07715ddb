// Which cell of a view page a channel goes to, the counts behind the
// preview tab, the toolbar menus and the digital PTZ steps.
#include "tarvenor/video/grid/cell_choice.h"
#include "tarvenor/video/grid/channel_ops.h"
#include "tarvenor/video/grid/digital_ptz.h"
#include "tarvenor/video/grid/grid_menus.h"
#include "tarvenor/video/grid/grid_statistics.h"
#include "tarvenor/video/grid/open_plans.h"

#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/mgr_config.h"
#include "libdeskbase/settings/setting_table.h"
#include "tarvenor/video/orientation/mirror_config.h"
#include "tarvenor/video/orientation/mirror_mode.h"
#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace view_grid_cells_test {

using namespace view_grid;

// Checks the decisions behind a video grid without playing anything. Each test builds a vector of
// CellSnapshot by hand, describing what the cells play, and a CViewGridState for pool size, page
// and focus; the functions under test answer with a cell index, a list, a menu or a plan. They do
// not alter the snapshots, so the tests write each change into the vector themselves before asking
// again. Cell indexes start at 0, and "no cell" is -1 or an empty optional depending on the
// function. The plans tested near the end combine the column, ring and close timer rules tested
// before them.
CellSnapshot Live(int vehicle, int channel, bool flagged = false, int main = 0)
{
    CellSnapshot cell;
    cell.content = CellContent::Live;
    cell.vehicleId = vehicle;
    cell.channel = channel;
    cell.alarmFlag = flagged;
    cell.mainStreamFlag = main;
    cell.hasAssigned = true;
    return cell;
}

// The other fields keep their defaults, so a test that needs a vehicle or channel on such a cell
// sets it afterwards.
CellSnapshot Of(CellContent content)
{
    CellSnapshot cell;
    cell.content = content;
    return cell;
}

TEST(ViewGridCellChoice, ChannelGoesToItsOwnCellThenFocusThenFirstIdle)
{
    // Sixteen cells with two per side: the page shows cells 0 to 3 and the other twelve are off
    // it.
    CViewGridState state(16, 2);
    CellSnapshots cells(16);
    for (int channel = 0; channel < 4; ++channel) {
        EXPECT_EQ(ChooseCellForChannel(state, cells, channel), channel);
        cells[static_cast<size_t>(channel)] = Live(7, channel);
    }
    // Cells 4 to 15 are idle, yet the answer is -1, because a cell outside the page is not offered
    // here.
    EXPECT_EQ(ChooseCellForChannel(state, cells, 2), -1); // every shown cell busy
    EXPECT_EQ(FindFreeCell(state, cells), -1);

    cells[1] = CellSnapshot{};
    cells[3] = CellSnapshot{};
    // Cell 2, channel 2's own, is still busy, while 1 and 3 are idle. With the focus on 3 the
    // focus cell wins over the lower number.
    state.SetFocusCell(3);
    EXPECT_EQ(ChooseCellForChannel(state, cells, 2), 3); // the idle focus cell
    cells[3] = Live(8, 0);
    EXPECT_EQ(ChooseCellForChannel(state, cells, 2), 1); // the first shown idle cell
    EXPECT_EQ(ChooseCellForChannel(state, cells, 9), 1); // cell 9 is not on the page
    // Channel 1 gets its own cell, which is idle again.
    EXPECT_EQ(ChooseCellForChannel(state, cells, 1), 1);
}

TEST(ViewGridCellChoice, FindChannelTellsMainFromSubStream)
{
    CellSnapshots cells(4);
    // Both cells show vehicle 7, channel 1, and differ only in the main stream flag, so the flag
    // alone has to tell them apart.
    cells[2] = Live(7, 1, false, 1);
    cells[3] = Live(7, 1, false, 0);
    EXPECT_EQ(FindChannelCell(cells, 7, 1, 1), 2);
    EXPECT_EQ(FindChannelCell(cells, 7, 1, 0), 3);
    EXPECT_EQ(FindChannelCell(cells, 7, 2, 0), std::nullopt);
    cells[0] = Of(CellContent::Polling);
    // Vehicle and channel are made to match the search, which leaves the kind of content as the
    // reason for finding nothing.
    cells[0].vehicleId = 9;
    cells[0].channel = 0;
    EXPECT_EQ(FindChannelCell(cells, 9, 0, 0), std::nullopt); // polling cells are not live channels
}

TEST(ViewGridCellChoice, ColumnModeReplacesTheOtherVehicleCellByCell)
{
    CViewGridState state(16, 4);
    state.SetColumnMode(true);
    CellSnapshots cells(16);
    // The protected cell also shifts the count: position 0 falls on cell 1, position 2 on cell 3,
    // and position 3 would need cell 4.
    cells[0] = Live(5, 0, true); // an alarm cell stays
    for (int i = 1; i < 4; ++i)
        cells[static_cast<size_t>(i)] = Live(7, i);
    EXPECT_EQ(ColumnCellToClose(state, cells, 9, 0), 1);
    EXPECT_EQ(ColumnCellToClose(state, cells, 9, 2), 3);
    EXPECT_EQ(ColumnCellToClose(state, cells, 9, 3), std::nullopt); // cell 4 is off the column
    EXPECT_EQ(ColumnCellToClose(state, cells, 7, 0), std::nullopt); // the same vehicle
    // A negative position stands for an open that is not part of a series, and it replaces
    // nothing.
    EXPECT_EQ(ColumnCellToClose(state, cells, 9, -1), std::nullopt);
    // An idle cell keeps its place in the count. Position 1 still means cell 2 and does not move
    // on to cell 3.
    cells[2] = CellSnapshot{};
    EXPECT_EQ(ColumnCellToClose(state, cells, 9, 1), std::nullopt); // idle: nothing to close
    state.SetColumnMode(false);
    EXPECT_EQ(ColumnCellToClose(state, cells, 9, 0), std::nullopt);
}

TEST(ViewGridCellChoice, LinkageTakesIdleCellsThenTheRing)
{
    CViewGridState state(16, 2);
    // All sixteen cells are busy, so each choice has to close one, and the ring decides which.
    CellSnapshots cells(16, Live(1, 0));
    int ring = 0;
    std::vector<int> taken;
    for (int i = 0; i < 5; ++i) {
        const LinkageChoice choice = ChooseLinkageCell(state, cells, ring);
        EXPECT_TRUE(choice.closeFirst);
        taken.push_back(choice.cell);
    }
    // The ring runs over the four shown cells and not over the pool of sixteen, so the fifth
    // choice is cell 0 again and the ring is left at 1.
    EXPECT_EQ(taken, (std::vector<int>{0, 1, 2, 3, 0}));
    EXPECT_EQ(ring, 1);

    cells[9] = CellSnapshot{}; // idle but off the page
    LinkageChoice choice = ChooseLinkageCell(state, cells, ring);
    EXPECT_EQ(choice.cell, 9);
    // An idle cell is preferred to closing a busy one even when the page has to be scrolled to it,
    // and the ring does not advance.
    EXPECT_FALSE(choice.closeFirst);
    EXPECT_EQ(choice.pageScrolls, 2); // two whole pages of four fit below 9
    EXPECT_EQ(ring, 1);

    state.SetFocusCell(5);
    cells[5] = CellSnapshot{};
    // Cells 5 and 9 are now both idle; the one with the focus is taken.
    EXPECT_EQ(ChooseLinkageCell(state, cells, ring).cell, 5);

    // A pool of one cell: the ring never leaves it.
    CViewGridState tiny(1, 1);
    CellSnapshots one(1, Live(1, 0));
    // A starting value beyond the pool, as a ring kept from a larger grid would be, must still
    // lead to cell 0.
    int tinyRing = 3;
    EXPECT_EQ(ChooseLinkageCell(tiny, one, tinyRing).cell, 0);
    EXPECT_EQ(ChooseLinkageCell(tiny, one, tinyRing).cell, 0);
}

TEST(ViewGridCellChoice, LinkageTitleFromTheCutAlarmText)
{
    EXPECT_EQ(CutBeforeLastBlank(L"Overspeed 80 km/h at 10:00"), L"Overspeed 80 km/h at");
    // Text without a blank is dropped whole, not kept, so a one-word alarm leaves the title below
    // ending in its separator.
    EXPECT_EQ(CutBeforeLastBlank(L"Overspeed"), L"");
    EXPECT_EQ(CutBeforeLastBlank(L""), L"");
    EXPECT_EQ(LinkageTitle(L"Bus 1", L"CH1", CutBeforeLastBlank(L"Overspeed")), L"Bus 1 - CH1 - ");
}

TEST(ViewGridStatistics, CountsByWhatCellsPlay)
{
    CellSnapshots cells{Live(1, 0, true), Live(1, 1), Live(2, 0), Of(CellContent::Polling), CellSnapshot{},
                        Of(CellContent::Pictures), Of(CellContent::Other)};
    CellCounts expected;
    // The Windows colour layout has red in the lowest byte: 30 is 0x1E, 144 is 0x90 and 255 is
    // 0xFF, which gives 0xFF901E.
    expected.tabColour = 0x00FF901E; // RGB(30, 144, 255)
    // Seven cells less the idle one. Three live, one polling and one with pictures make five; the
    // sixth is the cell of kind Other, which has no counter of its own.
    expected.active = 6;
    expected.live = 3;
    expected.polling = 1;
    expected.pictures = 1;
    expected.liveFlagged = 1;
    expected.liveUnflagged = 2;
    // The colour passed in is used only while no cell is active, so here it must be replaced.
    EXPECT_EQ(CountCells(cells, 0x123456), expected);

    const CellCounts idle = CountCells(CellSnapshots(4), 0x123456);
    EXPECT_EQ(idle.tabColour, 0x123456u);
    EXPECT_EQ(idle.active, 0);
}

TEST(ViewGridMenus, ItemsGreyedAndTicked)
{
    CViewGridState state(16, 2);
    CellSnapshots cells(16);
    MenuContext context;
    // Without the privilege the second capture item is left out altogether, not greyed.
    EXPECT_EQ(CaptureMenu(state, cells, context), (Menu{{32820, 10016, false}}));
    context.snapshotPrivilege = true;
    // The cell is assigned but plays nothing: item 32798 is enabled while 32820 stays grey.
    cells[0].hasAssigned = true;
    EXPECT_EQ(CaptureMenu(state, cells, context), (Menu{{32820, 10016, false}, {32798, 33031, true}}));

    // Idle focus with a channel to re-open; cell 9 is off the page.
    EXPECT_EQ(OpenMenu(state, cells, context),
              (Menu{{32936, 33104, true}, {32933, 33106, true}, {0, 0}, {32943, 66021}}));
    // The focus cell is playing now, so there is nothing to re-open in it, and the assigned cell 9
    // cannot enable the second item from outside the page. With edition 3 the separator and the
    // item after it are gone too.
    cells[0] = Live(1, 0);
    cells[9].hasAssigned = true;
    context.edition = 3;
    EXPECT_EQ(OpenMenu(state, cells, context), (Menu{{32936, 33104, false}, {32933, 33106, false}}));

    EXPECT_EQ(StopMenu(state, cells),
              (Menu{{32935, 33105, true}, {32934, 33107, true}, {0, 0}, {32842, 33108}, {32843, 33109}}));
    // Without a playing cell the first two items turn grey; the two after the separator do not
    // depend on the cells.
    EXPECT_EQ(StopMenu(state, CellSnapshots(16)),
              (Menu{{32935, 33105, false}, {32934, 33107, false}, {0, 0}, {32842, 33108}, {32843, 33109}}));

    // The menu lists the commands as 32910, 32912, 32911, so aspect 2 ticks the one in third
    // place.
    context.aspect = 2;
    context.playPriority = 1;
    EXPECT_EQ(AspectMenu(context),
              (Menu{{32910, 39503, true, false}, {32912, 39504, true, false}, {32911, 39505, true, true}}));
    // Edition 3 is still set, so one item is offered, and it is unticked because the priority is
    // 1. Edition 0 brings in the second item, which carries the tick.
    EXPECT_EQ(PlayPriorityMenu(context), (Menu{{32913, 39501, true, false}}));
    context.edition = 0;
    EXPECT_EQ(PlayPriorityMenu(context), (Menu{{32913, 39501, true, false}, {32914, 39502, true, true}}));
}

TEST(ViewGridMenus, CommandsToSettingsAndGroups)
{
    // Aspect values follow the order in the menu and not the command numbers: 32912 is 1 and 32911
    // is 2, so subtracting a base from the command would swap them.
    EXPECT_EQ(AspectOfCommand(32910), 0);
    EXPECT_EQ(AspectOfCommand(32912), 1);
    EXPECT_EQ(AspectOfCommand(32911), 2);
    EXPECT_EQ(AspectOfCommand(32913), std::nullopt);
    EXPECT_EQ(PlayPriorityOfCommand(32913), 0);
    EXPECT_EQ(PlayPriorityOfCommand(32914), 1);
    EXPECT_EQ(GroupIndexOfCommand(60100), 0);
    // Both ends of the range 60100 to 60300 are valid, which makes 201 groups; the index is the
    // command less 60100.
    EXPECT_EQ(GroupIndexOfCommand(60300), 200);
    EXPECT_EQ(GroupIndexOfCommand(60301), std::nullopt);
    EXPECT_EQ(GroupIndexOfCommand(60099), std::nullopt);
    // The first argument outranks the cell: a free cell 3 is given, yet the group is stopped.
    EXPECT_EQ(DecideGroupToggle(true, 3), GroupAction::StopEverywhere);
    EXPECT_EQ(DecideGroupToggle(false, 3), GroupAction::OpenInCell);
    EXPECT_EQ(DecideGroupToggle(false, -1), GroupAction::NoFreeCell);
}

TEST(ViewGridDigitalPtz, StepsOfTheCommands)
{
    using Kind = DigitalPtzStep::Kind;
    struct Case {
        int command;
        std::optional<DigitalPtzStep> step;
    };
    // A pan keeps 500 on the axis it does not move along and goes to 250 or 750 on the other;
    // commands 4 to 7 move on both. Turns are counted the other way round: 90 becomes 360 - 90 =
    // 270, and -90 becomes 450, which is 90 after a full circle. Numbers in the gaps give no step.
    const Case cases[] = {
        {0, DigitalPtzStep{Kind::PanTo, 250, 500}},  {1, DigitalPtzStep{Kind::PanTo, 750, 500}},
        {2, DigitalPtzStep{Kind::PanTo, 500, 250}},  {3, DigitalPtzStep{Kind::PanTo, 500, 750}},
        {4, DigitalPtzStep{Kind::PanTo, 250, 250}},  {5, DigitalPtzStep{Kind::PanTo, 750, 250}},
        {6, DigitalPtzStep{Kind::PanTo, 250, 750}},  {7, DigitalPtzStep{Kind::PanTo, 750, 750}},
        {10, DigitalPtzStep{Kind::ZoomOut}},         {11, DigitalPtzStep{Kind::ZoomIn}},
        {90, DigitalPtzStep{Kind::Turn, 500, 500, 270}}, {-90, DigitalPtzStep{Kind::Turn, 500, 500, 90}},
        {8, std::nullopt},  {12, std::nullopt}, {180, std::nullopt}, {-1, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DigitalPtzStepOf(c.command), c.step) << c.command;
    // 120 is one notch of the wheel on Windows, positive when it is rolled forward.
    EXPECT_EQ(WheelZoomStep(120).kind, Kind::ZoomIn);
    EXPECT_EQ(WheelZoomStep(-120).kind, Kind::ZoomOut);
}

TEST(ViewGridDigitalPtz, TurnsTheStoredRotation)
{
    // The rotations are written to a file in this folder, so the test starts with none stored.
    TempFolder folder{"tarvenor-grid-turn"};
    CConfigPelquinINI* settings = CStaticObject<CConfigPelquinINI>::GetInstance();
    settings->Init();
    settings->ReadIniInt(INI_ID_MIRROR_ENABLE);
    settings->UpdateIniInt(INI_ID_MIRROR_ENABLE, 1);
    settings->ReadIniInt(INI_ID_IS_FORCE_DDRAW);
    settings->UpdateIniInt(INI_ID_IS_FORCE_DDRAW, 0);
    CMirrorConfig mirror{folder.File("Mirroring.ini")};
    // With 1 the surface can do quarter turns; the callback is replaced further down to take that
    // away.
    mirror.SetRotationSupport([] { return 1; });
    // 90 turns by 270 degrees, -90 by 90.
    EXPECT_EQ(ApplyDigitalTurn(mirror, 7, 1, 270), kMirrorRotate270);
    // Turns add up on the stored value: 270 + 270 = 540, which is 180. Then 180 + 90 gives 270,
    // and another 90 completes the circle and returns to 0.
    EXPECT_EQ(ApplyDigitalTurn(mirror, 7, 1, 270), kMirrorRotate180);
    EXPECT_EQ(ApplyDigitalTurn(mirror, 7, 1, 90), kMirrorRotate270);
    EXPECT_EQ(ApplyDigitalTurn(mirror, 7, 1, 90), 0);
    EXPECT_EQ(mirror.ReadRotate(7, 1), 0);
    EXPECT_EQ(ApplyDigitalTurn(mirror, 7, 2, 90), kMirrorRotate90);
    EXPECT_EQ(mirror.ReadRotate(7, 1), 0); // another channel
    // A surface without quarter turns keeps only the half turn.
    mirror.SetRotationSupport([] { return 0; });
    // The quarter turn is dropped to 0, not rounded up to the half turn.
    EXPECT_EQ(ApplyDigitalTurn(mirror, 7, 3, 90), 0);
}

TEST(ViewGridChannelOps, CellsEachOperationTouches)
{
    CellSnapshots cells{Live(7, 1, true),  Live(7, 1),  Live(7, 1, false, 1), Live(7, 2),
                        Of(CellContent::Polling), CellSnapshot{}, Live(8, 1, true)};
    cells[4].vehicleId = 7;
    // Idle but with something assigned, which makes it the one candidate for re-opening.
    cells[5].hasAssigned = true;
    // The fourth argument picks the stream and the last restricts the result to cells with the
    // alarm flag: cells 0 and 1 show the sub stream, and only 0 is flagged.
    EXPECT_EQ(CellsShowingChannel(cells, 7, 1, 0, false), (std::vector<int>{0, 1}));
    EXPECT_EQ(CellsShowingChannel(cells, 7, 1, 0, true), (std::vector<int>{0}));
    EXPECT_EQ(CellsShowingChannel(cells, 7, 1, 1, false), (std::vector<int>{2}));
    EXPECT_EQ(VehicleCells(cells, 7), (std::vector<int>{0, 1, 2, 3})); // the polling cell is no live channel
    // The polling cell 4 counts as active but is left out of the restart list below, which takes
    // live cells.
    EXPECT_EQ(ActiveCells(cells), (std::vector<int>{0, 1, 2, 3, 4, 6}));
    EXPECT_EQ(AutoCloseRestartCells(cells), (std::vector<int>{0, 1, 2, 3, 6}));
    // Twenty live cells give sixteen, so the list is capped.
    EXPECT_EQ(AutoCloseRestartCells(CellSnapshots(20, Live(1, 0))).size(), 16u);

    CViewGridState state(7, 2); // cells 0 .. 3 on the page
    EXPECT_TRUE(CellsToReopen(state, cells).empty()); // cell 5 is off the page
    // Moves on to the second page, which holds cells 4 to 6 of the seven. Cells 4 and 6 are
    // active, so 5 is the one left to re-open.
    state.ScrollPage(true);
    EXPECT_EQ(CellsToReopen(state, cells), (std::vector<int>{5}));

    // With 0 the title goes to the sub stream cells of the channel, leaving out main stream cell
    // 2. With 2 it goes to cell 0, even for a vehicle that no cell shows.
    EXPECT_EQ(TitleCells(0, cells, 7, 1), (std::vector<int>{0, 1}));
    EXPECT_EQ(TitleCells(2, cells, 9, 9), (std::vector<int>{0}));
    EXPECT_EQ(VehicleChannelTitle(L"Bus 1", L"CH2"), L"Bus 1 - CH2 ");
}

TEST(ViewGridChannelOps, ReopeningTheFocusCell)
{
    CViewGridState state(4, 2);
    CellSnapshots cells(4);
    EXPECT_EQ(DecideReopenFocus(state, cells, cells).kind, ReopenFocus::Kind::Nothing); // nothing assigned
    cells[0] = Live(7, 1);
    EXPECT_EQ(DecideReopenFocus(state, cells, cells).kind, ReopenFocus::Kind::Nothing); // active
    // Only the content changes; the assignment made by Live stays, and that is what can be
    // re-opened.
    cells[0].content = CellContent::Idle;
    EXPECT_EQ(DecideReopenFocus(state, cells, cells).kind, ReopenFocus::Kind::Reopen);
    // The third argument is what the cells show at present. The channel already plays there, so
    // opening it a second time is avoided.
    CellSnapshots current(4);
    current[3] = Live(7, 1);
    const ReopenFocus shown = DecideReopenFocus(state, cells, current);
    EXPECT_EQ(shown.kind, ReopenFocus::Kind::AlreadyShown);
    // The number is counted from 1, so index 3 is reported as 4.
    EXPECT_EQ(shown.cellNumber, 4);
}

TEST(ViewGridChannelOps, AlarmVideoAutoClose)
{
    // Bit 0x20 decides: with it a shown cell keeps its enabled value and takes the new time of 30,
    // without it the timer is cleared. A new cell has no earlier value to keep, so the bit enables
    // its timer outright.
    EXPECT_EQ(CloseTimerForShownCell(0x21, 30, {1, 10}), (CloseTimerChange{{1, 30}, true}));
    EXPECT_EQ(CloseTimerForShownCell(0x20, 30, {0, 30}), (CloseTimerChange{{0, 30}, true})); // enabled kept
    EXPECT_EQ(CloseTimerForShownCell(0x01, 30, {1, 10}), (CloseTimerChange{{0, 0}, false}));
    EXPECT_EQ(CloseTimerForNewCell(0x20, 45), (CloseTimer{1, 45}));
    EXPECT_EQ(CloseTimerForNewCell(0x01, 45), (CloseTimer{0, 0}));
}

TEST(ViewGridOpenPlans, FreeCellAfterTheColumnReplacementAndTheSoundRule)
{
    CViewGridState state(16, 4);
    state.SetColumnMode(true);
    CellSnapshots cells(16);
    for (int i = 0; i < 4; ++i)
        cells[static_cast<size_t>(i)] = Live(7, i);
    // Opening vehicle 9's channels 2, 3 one after another: cells 0 and 1 are
    // replaced, and the freed cell is the one chosen.
    FreeCellPlan plan = PlanOpenInFreeCell(state, cells, 9, 2, 0, false, true);
    // The plan is worked out as if cell 0 were already closed, so the same cell is both closed and
    // chosen although the snapshot still shows it live.
    EXPECT_EQ(plan.closeFirst, 0);
    EXPECT_EQ(plan.cell, 0);
    EXPECT_TRUE(plan.startSound);
    // The caller's part of the first open is done by hand, so that the second starts from the page
    // as it would then be.
    cells[0] = Live(9, 2);
    plan = PlanOpenInFreeCell(state, cells, 9, 3, 1, true, true);
    EXPECT_EQ(plan.closeFirst, 1);
    EXPECT_EQ(plan.cell, 1);
    EXPECT_FALSE(plan.startSound); // sound is on already
    // A single open replaces nothing and finds no cell.
    plan = PlanOpenInFreeCell(state, cells, 9, 3, -1, false, true);
    EXPECT_EQ(plan.closeFirst, std::nullopt);
    // Cells 4 to 15 are idle, but in column mode the search stops at the four cells of the column.
    // Without a cell no sound is started, though none is on.
    EXPECT_EQ(plan.cell, -1);
    EXPECT_FALSE(plan.startSound);
}

TEST(ViewGridOpenPlans, LinkageVideoShownOrNew)
{
    CViewGridState state(16, 2);
    CellSnapshots cells(16, Live(1, 0));
    // Off the page, to show that a channel already playing is looked for in the whole pool before
    // a cell is taken.
    cells[6] = Live(7, 2);
    int ring = 0;
    LinkagePlan plan = PlanLinkageVideo(state, cells, ring, 7, 2, 0, 0x21, 30, {1, 10}, false);
    EXPECT_TRUE(plan.alreadyShown);
    EXPECT_EQ(plan.cell, 6);
    EXPECT_EQ(plan.shownTimer, (CloseTimerChange{{1, 30}, true}));
    EXPECT_TRUE(plan.setTitle);
    EXPECT_TRUE(plan.setAlarmFlag);
    // No cell was taken, so the ring stays where it was.
    EXPECT_EQ(ring, 0);

    plan = PlanLinkageVideo(state, cells, ring, 7, 3, 1, 0x01, 30, {}, true);
    EXPECT_FALSE(plan.alreadyShown);
    // Channel 3 plays nowhere and no cell is idle, so the ring gives cell 0 and moves on to 1.
    EXPECT_EQ(plan.cell, 0);
    EXPECT_TRUE(plan.closeFirst);
    EXPECT_EQ(plan.newTimer, (CloseTimer{0, 0}));
    EXPECT_TRUE(plan.setTitle);
    EXPECT_FALSE(plan.setAlarmFlag); // edition 13
    EXPECT_EQ(ring, 1);

    // The one idle cell is preferred to the ring. Three pages of four lie below 13, hence three
    // scrolls.
    cells[13] = CellSnapshot{};
    plan = PlanLinkageVideo(state, cells, ring, 7, 3, 1, 0x20, 45, {}, false);
    EXPECT_EQ(plan.cell, 13);
    EXPECT_FALSE(plan.closeFirst);
    EXPECT_EQ(plan.pageScrolls, 3);
    EXPECT_EQ(plan.newTimer, (CloseTimer{1, 45}));
    // Bit 0x01 is not set in 0x20, so the title is left alone and the alarm flag is cleared, while
    // bit 0x20 still starts the close timer.
    EXPECT_FALSE(plan.setTitle);
    EXPECT_TRUE(plan.clearAlarmFlag);
}

} // namespace view_grid_cells_test
