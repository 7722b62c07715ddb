#pragma once
// What a view page's decisions need to know of each cell of its pool, read
// from the cell windows by the page before it decides.
#include <vector>

namespace view_grid {

enum class CellContent {
    Idle,
    Live,     // a live channel
    Polling,  // a channel group or polling list
    Pictures, // a vehicle's picture slideshow
    Other,    // a record file or anything else
};

struct CellSnapshot {
    CellContent content = CellContent::Idle;
    bool alarmFlag = false;   // opened by alarm-linked video with switch 0x01
    int vehicleId = 0;        // the channel shown or assigned (0: none)
    int channel = -1;
    int mainStreamFlag = 0;   // 1 main, 0 sub
    bool hasAssigned = false; // a channel is assigned (idle cells can re-open it)

    bool IsActive() const { return content != CellContent::Idle; }
    bool ShowsLive(int vehicle, int chn, int mainStream) const
    {
        return content == CellContent::Live && vehicleId == vehicle && channel == chn && mainStreamFlag == mainStream;
    }
};

using CellSnapshots = std::vector<CellSnapshot>; // index = cell index, size = pool size

} // namespace view_grid
