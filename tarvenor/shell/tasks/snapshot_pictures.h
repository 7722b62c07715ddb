#pragma once
// Where the snapshot queue puts the pictures it brought back: the media list
// of the video area, which the main window names while it runs the queue.
#include "tarvenor/shell/tasks/snapshot_job.h"

#include <string>

class ISnapshotPictures {
public:
    virtual ~ISnapshotPictures() = default;
    // Keeps the picture of job from its temporary file: the new entry's
    // index, or -1 when none could be made.
    virtual int AddSnapshotPicture(const SnapshotJob& job, const std::wstring& tempFile) = 0;
    // Makes the entry the current picture and shows it; 1 when shown.
    virtual int ShowPicture(int index) = 0;
};
