#pragma once
// A cell's picture mode: one picture per channel of a vehicle (at most 16),
// each announced picture downloaded into the download folder and the
// channels shown in turn, a newly downloaded one every 10 s, by a worker
// that makes one pass a second. The worker never touches windows: it posts
// kPictureShownMessage (wParam the shown channel) to the cell, which
// repaints and asks for its title on the main thread.
#include "base/media_records.h"
#include "base/mutex_lock.h"
#include "base/thread_base.h"
#include "controls/window/target_registry.h"
#include "tarvenor/video/snapshots/picture_play_rules.h"

#include <array>
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/gdicmn.h>

class CImgBase;
class IDownFile;
class wxDC;
struct PopupMenuItem;

class CPicturePlay {
public:
    // The cell is told a new channel shows (wParam channel).
    static constexpr uint32_t kPictureShownMessage = 0x1690;
    // Commands the picture mode adds to the cell's menu.
    static constexpr int kCmdStopPictures = 32966;
    static constexpr int kCmdOpenFolder = 32901;
    // Downloads come from snapshot_downloads (file type 0).
    explicit CPicturePlay(wnd::TargetId cell);
    virtual ~CPicturePlay();
    CPicturePlay(const CPicturePlay&) = delete;
    CPicturePlay& operator=(const CPicturePlay&) = delete;

    // Stores the vehicle and its channel count and loads the pictures of
    // earlier runs ("%d-%d.jpg" of the download folder).
    void Init(int vehicleId, int channelCount);
    // Starts the worker (shown channel 0); withWorker false leaves the
    // passes to the caller (tests on a manual clock).
    void Start(bool withWorker = true);
    void Stop();
    // A picture-file notice; channels without a slot are logged and dropped.
    void NotifyNewPicture(const _tagGPSFile& notice);
    // Draws the shown channel's picture when it is loaded.
    void Draw(wxDC& dc, const wxRect& rect);
    // "%s - %s" of the vehicle's name and the shown channel's name; empty
    // without such a vehicle.
    std::wstring GetTitleText() const;
    // The menu entries the picture mode adds while it runs.
    void AddMenuItems(std::vector<PopupMenuItem>& menu, size_t position) const;
    // Shows the folder of the shown file.
    void OpenFolder() const;

    bool IsRunning() const { return m_running; }
    int GetVehicleId() const { return m_vehicleId; }
    int GetShownChannel() const;
    std::wstring GetShownFile() const;
    bool IsChannelLoaded(int channel) const;
    size_t GetQueuedNotices() const;
    bool IsDownloading() const { return m_downloading.load(); }

    // One pass of the worker; the passes made so far.
    void RunPass();
    uint64_t GetPassCount() const { return m_passes.load(); }

private:
    class Worker;
    static void DownloadReport(int kind, int value, void* user);
    void ShowChannelLocked(int channel);
    void DownloadNotice(const _tagGPSFile& notice);
    std::wstring TargetFor(const _tagGPSFile& notice, bool extra) const;
    bool StartDownload(const _tagGPSFile& notice, const std::wstring& target);

    wnd::TargetId m_cell;
    std::unique_ptr<Worker> m_worker;
    bool m_running = false;
    int m_vehicleId = -1;
    int m_channelCount = 0;

    mutable CMutexLock m_pictureLock;
    std::array<std::unique_ptr<CImgBase>, picture_play_rules::kSlotCount> m_pictures;
    std::array<std::wstring, picture_play_rules::kSlotCount> m_paths;
    int m_shownChannel = -1;
    std::wstring m_shownFile;
    uint32_t m_lastSwitch = 0;

    mutable CMutexLock m_noticeLock;
    std::deque<_tagGPSFile> m_notices;

    // Worker only.
    picture_play_rules::ShowQueue m_showQueue;
    std::shared_ptr<IDownFile> m_download;
    std::atomic<bool> m_downloading{false};
    bool m_ready = true;
    int m_downloadChannel = -1;
    std::wstring m_downloadTarget;

    std::wstring m_downloadFolder;
    std::atomic<uint64_t> m_passes{0};
};

// A cell's single picture (mode 4): loaded and drawn under its own lock,
// since the cell draws it while it may be reloaded.
class CPicturePlayback {
public:
    CPicturePlayback();
    ~CPicturePlayback();
    bool Load(const std::wstring& path);
    void Draw(wxDC& dc, const wxRect& rect);
    void Reset();
    bool IsLoaded() const;

private:
    mutable CMutexLock m_lock;
    std::unique_ptr<CImgBase> m_picture;
    bool m_state = false;
};
