#pragma once
// One file download: the whole file through a download session of the media
// library, or a time segment of a recording through a playback session that
// writes the stream to a file. Whole-file reports are posted to the notify
// window with the notify message (wParam kind, lParam value: 1 a status code,
// 63 meaning finished; 3 finished; 4 bytes received so far), then handed to
// the report function. Segment reports are the playback reports (playback.h).
#include "base/media_records.h"
#include "controls/window/target_registry.h"
#include "tarvenor/video/records/sessions/callback_routes.h"

#include <cstdint>
#include <memory>

class CPlayback;

class CDownFile {
public:
    // Called on a library thread after each whole-file report was posted.
    using ReportFn = int (*)(int kind, int value, void* user);

    explicit CDownFile(int fileType);
    virtual ~CDownFile();
    CDownFile(const CDownFile&) = delete;
    CDownFile& operator=(const CDownFile&) = delete;

    void SetNotify(wnd::TargetId window, uint32_t message);
    void SetCallback(void* user, ReportFn report);
    // Whole file into path: 1 started, 0 refused (nothing left open).
    int Start(const _tagGPSFile& file, const wchar_t* path);
    // The range [beginMs, endMs) from the file's begin into path: 1 started, 0 refused.
    int StartSegment(const _tagGPSFile& file, const wchar_t* path, int beginMs, int endMs, int flag = 0);
    void SetSegmentNotify(wnd::TargetId window, uint32_t message);
    // KB/s of whichever download runs; 0 when none.
    int GetFlowRate();
    // Segment downloads only: 0 and the percentage; 1 (percent untouched) otherwise.
    int GetProgress(int* percent);
    // Whole file: stops, closes, 1. Segment: stops and drops the player, 0. Nothing: 0.
    int Stop();

    bool IsWholeFileOpen() const { return m_handle != nullptr; }
    bool HasSegmentPlayer() const { return m_segment != nullptr; }

    struct Route {
        wnd::TargetId window = wnd::kNoTarget;
        uint32_t message = 0;
        void* user = nullptr;
        ReportFn report = nullptr;
    };
    static records::CallbackRoutes<Route>& Routes();

private:
    void UpdateRoute();
    static void OnMessage(int kind, int value, void* user);

    void* m_handle = nullptr;
    int32_t m_nFileType = 0;
    wnd::TargetId m_notifyWindow = wnd::kNoTarget;
    uint32_t m_notifyMessage = 0;
    std::unique_ptr<CPlayback> m_segment;
    void* m_user = nullptr;
    ReportFn m_report = nullptr;
    records::RouteId m_route = 0;
};
