// The timed-snapshot manager's exports (MEDIALINK_SN*SnapshotTimer*, MEDIALINK_SNSetSnapshotDev).
#include "libmedialink/medialink.h"
#include "libmedialink/snap/mgr_snapshot.h"

// Forwards C calls to the process-wide manager, so there is no handle and all callers share one
// job list and one callback. Devices and the callback may be set before the timer is opened.
MEDIALINK_API int MEDIALINK_SNOpenSnapshotTimer() { return CMgrSnapshot::GetInstance().OpenTimer(); }

MEDIALINK_API int MEDIALINK_SNSetSnapshotTimerInterval(int ms) { return CMgrSnapshot::GetInstance().SetInterval(ms); }

MEDIALINK_API int MEDIALINK_SNSetSnapshotTimerDataCB(void* user, MEDIALINK_SnapTimerCB fn)
{
    return CMgrSnapshot::GetInstance().SetDataCB(user, fn);
}

MEDIALINK_API int MEDIALINK_SNSetSnapshotDev(const char* devId, int channel, int type, int interval, int spacing,
                                             int count)
{
    return CMgrSnapshot::GetInstance().SetSnapshotDev(devId, channel, type, interval, spacing, count);
}

// Stopping also empties the job list, so devices must be added again before the next run.
MEDIALINK_API int MEDIALINK_SNStopSnapshotTimer() { return CMgrSnapshot::GetInstance().StopTimer(); }
