// The event pane's capture tab rules.
#include "tarvenor/fleet/event_pane/capture_tab_rules.h"

#include "tarvenor/video/recording/capture_record_list.h"
#include "tarvenor/video/recording/capture_record_texts.h"

namespace event_pane {

CaptureCountStep DecideCaptureCount(bool tabExists, bool tabCurrent, int listCount, int entryCount)
{
    CaptureCountStep step;
    if (!tabExists || listCount == entryCount)
        return step;
    step.setCount = true;
    step.alert = entryCount > listCount && !tabCurrent;
    return step;
}

bool RunCaptureCommand(CCaptureRecordList& list, int command, int row)
{
    using namespace capture_texts;
    switch (command) {
    case kMenuPlay:
        list.PlayRecordingFile(row);
        return true;
    case kMenuOpenFolder:
        list.OpenContainingFolder(row);
        return true;
    case kMenuAlarmAction:
        list.OpenAlarmAction(row);
        return true;
    case kMenuClearAll:
        list.PurgeFinished();
        return true;
    case kMenuStopRecording:
        list.StopEntryRecording(row);
        return true;
    case kMenuRemove:
        list.RemoveAt(row);
        return true;
    default:
        return false;
    }
}

} // namespace event_pane
