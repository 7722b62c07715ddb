// What a view page does to open a channel.
#include "tarvenor/video/grid/open_plans.h"

namespace view_grid {

// Decides how a channel gets a cell and returns the decision as a plan; the caller does the
// closing and opening. The free-cell plan chooses on a copy in which the cell to close is already
// blank, so that cell can be picked again. The linkage plan reuses a cell that shows the channel
// before it looks for another.
FreeCellPlan PlanOpenInFreeCell(const CViewGridState& state, const CellSnapshots& cells, int vehicle, int channel,
                                int batchIndex, bool previewSoundOn, bool soundOpenSetting)
{
    FreeCellPlan plan;
    CellSnapshots after = cells;
    plan.closeFirst = ColumnCellToClose(state, cells, vehicle, batchIndex);
    if (plan.closeFirst)
        after[static_cast<size_t>(*plan.closeFirst)] = CellSnapshot{};
    plan.cell = ChooseCellForChannel(state, after, channel);
    plan.startSound = plan.cell >= 0 && !previewSoundOn && soundOpenSetting;
    return plan;
}

LinkagePlan PlanLinkageVideo(const CViewGridState& state, const CellSnapshots& cells, int& linkageRing, int vehicle,
                             int channel, int mainStreamFlag, int switches, int closeSeconds, CloseTimer current,
                             bool edition13)
{
    LinkagePlan plan;
    // A channel already shown leaves linkageRing untouched, as only the choice of a new cell
    // receives it.
    if (const auto shown = FindChannelCell(cells, vehicle, channel, mainStreamFlag)) {
        plan.cell = *shown;
        plan.alreadyShown = true;
        plan.shownTimer = CloseTimerForShownCell(switches, closeSeconds, current);
    } else {
        const LinkageChoice choice = ChooseLinkageCell(state, cells, linkageRing);
        plan.cell = choice.cell;
        plan.closeFirst = choice.closeFirst;
        plan.pageScrolls = choice.pageScrolls;
        plan.newTimer = CloseTimerForNewCell(switches, closeSeconds);
    }
    plan.setTitle = (switches & kLinkageOpenVideo) != 0;
    plan.setAlarmFlag = plan.setTitle && !edition13;
    // In edition 13 with the switch on, the alarm flag is neither set nor cleared.
    plan.clearAlarmFlag = !(switches & kLinkageOpenVideo);
    return plan;
}

} // namespace view_grid
