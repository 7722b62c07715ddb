// The event pane's capture tab rules.
#include "tarvenor/fleet/event_pane/capture_tab_rules.h"

#include "tarvenor/fleet/event_pane/event_pane_sources.h"
#include "tarvenor/fleet/event_pane/pane_ids.h"

namespace event_pane {

// Compares the shown row count with the media list's, and routes the pane's capture commands to
// the media list.
CaptureCountStep DecideCaptureCount(bool tabExists, bool tabCurrent, int listCount, int entryCount)
{
    CaptureCountStep step;
    if (!tabExists || listCount == entryCount)
        return step;
    step.setCount = true;
    // Only growth alerts: going from 3 to 5 rows behind another tab does, going from 5 to 3 just
    // takes the new count.
    step.alert = entryCount > listCount && !tabCurrent;
    return step;
}

// True means the command was recognised, not that it did something; the row is passed on
// unchecked, even -1 for no selection.
bool RunCaptureCommand(ICaptureRows& list, int command, int row)
{
    switch (command) {
    case CMD_CAPTURE_PLAY:
        list.PlayRecordingFile(row);
        return true;
    case CMD_CAPTURE_OPEN_FOLDER:
        list.OpenContainingFolder(row);
        return true;
    case CMD_CAPTURE_ALARM_ACTION:
        list.OpenAlarmAction(row);
        return true;
    case CMD_CAPTURE_CLEAR_ALL:
        list.PurgeFinished();
        return true;
    case CMD_CAPTURE_STOP_RECORDING:
        list.StopEntryRecording(row);
        return true;
    case CMD_CAPTURE_REMOVE:
        list.RemoveAt(row);
        return true;
    default:
        return false;
    }
}

} // namespace event_pane
