#pragma once
// The capture tab of the event pane: how its refresh timer follows the media
// list, and which of the pane's commands act on the media list's selected
// row. No window here.
namespace event_pane {

class ICaptureRows;

struct CaptureCountStep {
    bool setCount = false; // the list's item count takes the media list's
    bool alert = false;    // the capture tab takes the alert colour
};
// Timer 8: the list shows listCount rows and the media list holds entryCount.
CaptureCountStep DecideCaptureCount(bool tabExists, bool tabCurrent, int listCount, int entryCount);

// Runs a media-list command (play, open folder, alarm action, clear all, stop
// recording, remove) on row; false when command is none of them.
bool RunCaptureCommand(ICaptureRows& list, int command, int row);

} // namespace event_pane
