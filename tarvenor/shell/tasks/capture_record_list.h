#pragma once
// The process-wide list of captured pictures, as far as the snapshot queue
// needs it: a finished picture is copied to its permanent capture name (by
// vehicle, channel and date under the capture folder, setting 23) and
// listed; showing one asks the picture viewer, which is set by the main
// window. The list's window, texts and recording entries come with the
// video area.
#include "base/mutex_lock.h"
#include "controls/skin/static_object.h"
#include "tarvenor/shell/tasks/snapshot_job.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CCaptureRecordList : public CStaticObject<CCaptureRecordList> {
public:
    struct Entry {
        int32_t vehicleId = 0;
        int32_t channel = 0;
        int32_t kind = 0;      // 0 picture
        int32_t state = -1;    // -1 no alarm, otherwise the alarm type
        int32_t subType = 0;
        uint32_t time = 0;     // packed device time (local)
        std::wstring fileName;
    };
    using PictureViewer = std::function<void(const std::wstring& file)>;

    // Copies the file to its capture name and lists it: the new index, or
    // -1 when no entry could be made. A failed copy still lists the name.
    int AddSnapshotPicture(const SnapshotJob& job, const std::wstring& tempFile);
    // Makes the entry the current picture and shows it; 1 when shown.
    int ShowPicture(int index);
    void SetPictureViewer(PictureViewer viewer);

    int GetCount() const;
    bool GetEntry(int index, Entry& out) const;
    int GetCurrentPicture() const { return m_currentPicture; }
    void RemoveAll();

    // The capture name of a job: root (ending with '/') + folder + base +
    // ".BMP", or "_n.BMP" while a file of that name exists.
    static std::wstring MakePictureName(const std::wstring& root, const SnapshotJob& job);

private:
    mutable CMutexLock m_lock;
    std::vector<Entry> m_entries;
    int m_currentPicture = -1;
    PictureViewer m_viewer;
};
