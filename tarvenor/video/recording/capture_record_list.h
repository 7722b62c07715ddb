#pragma once
// The process-wide media list: every picture captured from a cell or brought
// back by the snapshot queue, and every file a local recording writes.
// Pictures are copied to their capture name (by vehicle, channel and date
// under the capture folder, setting 23; names from the model made safe);
// recordings are added and finished by their recorders from the recording
// library's threads. What the list shows and offers is in
// capture_record_texts.h; the event pane's list shows it.
//
// Entries are copies handed out by value: a later removal never leaves a
// caller with a dangling entry. Recorder links name an entry by its serial,
// which removals of other entries do not change.
#include "base/mutex_lock.h"
#include "controls/skin/static_object.h"
#include "controls/window/target_registry.h"
#include "platform/win_types.h"
#include "tarvenor/shell/tasks/snapshot_job.h"
#include "tarvenor/shell/tasks/snapshot_pictures.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class CVideoRecord;
class CXListCtrl;
class wxWindow;

class CCaptureRecordList : public CStaticObject<CCaptureRecordList>, public ISnapshotPictures {
public:
    static constexpr int32_t kKindPicture = 0;
    static constexpr int32_t kKindRecording = 1;
    // States of a recording entry.
    static constexpr int32_t kRecordingOpen = 0;
    static constexpr int32_t kRecordingFinished = -1;
    // States of a picture entry besides an alarm type.
    static constexpr int32_t kPictureManual = 0;
    static constexpr int32_t kPictureNoType = -1;

    struct Entry {
        int32_t vehicleId = 0;
        int32_t channel = 0;
        int32_t kind = kKindPicture;
        // Pictures: -1 no type, 0 manual, else the alarm type. Recordings: 0 open, -1 finished.
        int32_t state = -1;
        // Pictures: the alarm sub-type. Recordings: the alarm type that started it (0 manual).
        int32_t subType = 0;
        uint32_t time = 0;     // packed device time (local)
        std::wstring fileName;
        uint64_t serial = 0;   // given by the list
    };
    using PictureViewer = std::function<void(const std::wstring& file)>;
    // What the entry actions ask of the system; tests put their own.
    struct Launcher {
        // Starts program with the argument vector (args[0] included); true when started.
        std::function<bool(const std::string& program, const std::vector<std::string>& args)> startProgram;
        // Opens a folder in the desktop's file manager.
        std::function<bool(const std::string& folder)> openFolder;
        // The external player for recordings; false when it is not installed.
        std::function<bool(std::wstring& path)> findPlayer;
        // Asks (OK/Cancel) with a language text; true on OK.
        std::function<bool(int32_t textId)> ask;
        // Shows a language text.
        std::function<void(int32_t textId)> notify;
        // The web client's download page.
        std::function<void()> openWebClient;
    };
    // Opens the alarm action settings of a vehicle's alarm (type, sub-type).
    using AlarmActionOpener = std::function<void(int vehicleId, int alarmType, int alarmSubType)>;

    CCaptureRecordList();

    // Appends; the new index.
    int AddEntry(Entry entry);
    int GetCount() const;
    // A copy of the entry; false when the index is out of range.
    bool GetEntry(int index, Entry& out) const;

    // Copies the file to its capture name and lists it: the new index, or
    // -1 when no entry could be made. A failed copy still lists the name.
    int SaveCapture(const SnapshotJob& job, const std::wstring& sourceFile);
    int AddSnapshotPicture(const SnapshotJob& job, const std::wstring& tempFile) override
    {
        return SaveCapture(job, tempFile);
    }
    // A capture taken by hand from a cell now, saved and shown.
    int SaveCellCapture(int vehicleId, int channel, const std::wstring& sourceFile);
    // Makes the entry the current picture and shows it; 1 when shown.
    int ShowPicture(int index) override;
    int ShowPreviousPicture();
    // The nearest picture after (before) index; -1 when none.
    int GetNextPictureIndex(int index) const;
    int GetPreviousPictureIndex(int index) const;
    void SetPictureViewer(PictureViewer viewer);
    int GetCurrentPicture() const;

    // A file a recorder opened: listed and linked to the recorder (an
    // existing link of the recorder stays).
    int AddRecordingFile(Entry entry, const void* recorder);
    // The recorder's file closed: its entry takes the name and is finished;
    // closing ends the link. False when the recorder has no link.
    bool FinishRecordingFile(const void* recorder, const std::wstring& fileName, int closing);
    // Ends the recorder's link, if any (the recorder goes away).
    void ForgetRecorder(const void* recorder);
    bool HasRecorderLink(const void* recorder) const;

    // Removes every entry but recordings still being written.
    void PurgeFinished();
    // The same rule for one entry; false when nothing was removed.
    bool RemoveAt(int index);
    void RemoveAll();

    // Entry actions; each does nothing for an index out of range.
    // Stops the recording of an entry still being written (table: the process-wide one when null).
    void StopEntryRecording(int index, CVideoRecord* table = nullptr);
    void PlayRecordingFile(int index);
    void OpenContainingFolder(int index);
    // Double click: a picture is shown, a recording played.
    void Activate(int index);
    void OpenAlarmAction(int index);

    // Texts of the list (capture_record_texts.h) for the entry at index.
    std::wstring GetCellText(int index, int column) const;
    // The event pane's media list (capture_record_list_ui.cpp): its columns,
    // and the menu of a row (-1: none), whose command goes to parent as a
    // WM_COMMAND; nothing while the list is empty.
    void InitColumns(CXListCtrl* list) const;
    void ShowContextMenu(int row, wxWindow* parent) const;
    std::wstring GetPictureTitle() const;
    std::wstring GetPictureInfoText() const;

    // Where the list's view is told that entries changed (message without values).
    void SetViewTarget(wnd::TargetId target, uint32_t message);
    // The view goes away: no more notices, unless another view took its place.
    void ReleaseViewTarget(wnd::TargetId target);
    void SetLauncher(Launcher launcher);
    void SetAlarmActionOpener(AlarmActionOpener opener);

    // The capture name of a job: root (ending with '/') + folder + base +
    // ".BMP", or "_n.BMP" while a file of that name exists.
    static std::wstring MakePictureName(const std::wstring& root, const SnapshotJob& job);
    // Local time as the packed device time.
    static uint32_t PackDeviceTime(const SYSTEMTIME& time);

private:
    int IndexOfSerialLocked(uint64_t serial) const;
    bool RemovableLocked(size_t index) const;
    void NotifyView();

    mutable CMutexLock m_lock;
    std::vector<Entry> m_entries;
    uint64_t m_nextSerial = 1;
    int m_currentPicture = -1;
    PictureViewer m_viewer;
    wnd::TargetId m_viewTarget = wnd::kNoTarget;
    uint32_t m_viewMessage = 0;
    // Serialises the recording actions (stop, play).
    CMutexLock m_actionLock;
    mutable CMutexLock m_linkLock;
    std::map<const void*, uint64_t> m_links;
    Launcher m_launcher;
    AlarmActionOpener m_alarmActionOpener;
};
