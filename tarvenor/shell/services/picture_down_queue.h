#pragma once
// The edition-16 picture download queue: downloads picture files from the
// terminals one after another (one IDownFile) and hands each finished
// picture with its title ("vehicle - channel") to the picture frame. The
// worker thread only posts: the frame gets UM_SHOW_PICTURE with an owned
// ShownPicture payload; the media library's download states arrive on its
// own thread and only wake the worker.
#include "base/media_records.h"
#include "tarvenor/shell/dialogs/down_file.h"

#include <wx/image.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class wxDC;
class wxRect;

// What the frame gets for each finished download.
struct ShownPicture {
    std::wstring path;
    std::wstring title;
    wxImage image;
};

class CPictureDownQueue {
public:
    enum : uint32_t { UM_SHOW_PICTURE = 0x2B01, UM_DOWN_STATE = 0x2B02 };
    static constexpr int kTickMs = 1000;

    // Names of the model: vehicle string 1 of a device's vehicle and
    // vehicle string 3 of a channel (empty when none).
    struct Names {
        std::function<std::wstring(const std::string& device)> vehicle;
        std::function<std::wstring(const std::string& device, int channel)> channel;
    };
    static Names ModelNames();

    // frame: the picture frame served (not owned); folder: where pictures go
    // (setting 22); downloader: the one download, kept alive by the queue.
    CPictureDownQueue(wnd::TargetId frame, std::wstring folder, std::shared_ptr<IDownFile> downloader,
                      Names names = ModelNames());
    ~CPictureDownQueue();
    CPictureDownQueue(const CPictureDownQueue&) = delete;
    CPictureDownQueue& operator=(const CPictureDownQueue&) = delete;

    wnd::TargetId Frame() const { return m_frame; }
    void SetFrame(wnd::TargetId frame) { m_frame = frame; }
    // Starts the worker unless it runs; true when it started now.
    bool Start();
    // Stops the worker and waits for it; frees the shown picture.
    void Stop();
    bool IsRunning() const { return m_running; }
    void AddRecord(const _tagGPSFile& record);
    // The local file a record downloads to: the download folder's
    // vehicle(device)/date/ folder, then "vehicle_file", both names made
    // safe as one file-name part.
    std::wstring TargetPathOf(const _tagGPSFile& record) const;
    // Draws the picture shown now into the rectangle; false when none.
    bool DrawPicture(wxDC& dc, const wxRect& rect);

private:
    struct Finished {
        std::wstring path;
        std::string device;
        int channel = 0;
    };
    void Run();
    void StartNext();
    void ShowNextFinished();
    static void OnDownState(int state, int value, void* user);

    wnd::TargetId m_frame = wnd::kNoTarget;
    std::wstring m_folder;
    std::shared_ptr<IDownFile> m_downloader;
    Names m_names;

    std::mutex m_lock; // records, finished list, current download
    std::condition_variable m_wake;
    bool m_woken = false;
    bool m_stop = false;
    std::deque<_tagGPSFile> m_records;
    std::deque<Finished> m_finished;
    bool m_downloading = false;
    bool m_ready = true;
    _tagGPSFile m_current{};
    std::wstring m_currentPath;

    std::mutex m_pictureLock;
    wxImage m_picture;
    std::wstring m_picturePath;

    std::thread m_worker;
    bool m_running = false;
};
