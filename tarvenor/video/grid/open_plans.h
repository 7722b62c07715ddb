#pragma once
// What a view page does to open a channel: in a free cell (with the column
// layout's replacement first and the sound rule after), and for alarm-linked
// video (the cell that already shows it, or a new one with its auto-close,
// flag and page scrolls). The page window carries the plan out on its cells.
#include "tarvenor/video/grid/cell_choice.h"
#include "tarvenor/video/grid/channel_ops.h"

#include <optional>

namespace view_grid {

struct FreeCellPlan {
    std::optional<int> closeFirst; // column mode: the other vehicle's cell closed first
    int cell = -1;                 // -1: no cell, the call gives 0
    bool startSound = false;       // OnSoundButton runs (sound flag off, setting 63 on)
};
FreeCellPlan PlanOpenInFreeCell(const CViewGridState& state, const CellSnapshots& cells, int vehicle, int channel,
                                int batchIndex, bool previewSoundOn, bool soundOpenSetting);

struct LinkagePlan {
    int cell = -1;
    bool alreadyShown = false;     // the cell shows the channel: only its timer changes
    CloseTimerChange shownTimer;   // alreadyShown
    bool closeFirst = false;       // every cell was busy: the ring's cell is closed
    int pageScrolls = 0;
    CloseTimer newTimer;           // a new cell: (1, close time) or (0, 0)
    bool setTitle = false;         // switch 0x01: the title "%s - %s - %s" (LinkageTitle)
    bool setAlarmFlag = false;     // switch 0x01, not in edition 13
    bool clearAlarmFlag = false;   // without switch 0x01
};
// current: the auto-close of the cell that already shows the channel, if any.
LinkagePlan PlanLinkageVideo(const CViewGridState& state, const CellSnapshots& cells, int& linkageRing, int vehicle,
                             int channel, int mainStreamFlag, int switches, int closeSeconds, CloseTimer current,
                             bool edition13);

} // namespace view_grid
