#pragma once
// The top bar's downloader: the server logo (kept by libdeskbase's logo
// rules: only from the logged-in server, bounded, a whole picture before it
// replaces svrlogo.png) or the server's logo.ini (same host and bound,
// replaced whole only on a complete answer), on a worker thread. Its end is
// posted to the bar as 0x1406 (wParam kind 1, lParam 2 stored or 0 failed).
#include "controls/window/target_registry.h"

#include <atomic>
#include <string>
#include <thread>

class CTopBarLogoFetch {
public:
    enum : uint32_t { UM_LOGO_DOWNLOAD = 0x1406 };
    enum Kind : WPARAM { kProgress = 0, kEnd = 1, kStart = 2 };
    enum End : LPARAM { kFailed = 0, kComplete = 2 };

    CTopBarLogoFetch() = default;
    ~CTopBarLogoFetch();
    CTopBarLogoFetch(const CTopBarLogoFetch&) = delete;
    CTopBarLogoFetch& operator=(const CTopBarLogoFetch&) = delete;

    // False while one runs.
    bool StartLogo(wnd::TargetId notify);
    // logo.ini from url into path.
    bool StartLogoText(wnd::TargetId notify, const std::wstring& url, const std::wstring& path);
    bool IsRunning() const { return m_running.load(); }
    // Waits for the worker.
    void Stop();
    // Downloads started since construction.
    int StartCount() const { return m_starts; }

private:
    template <class Work>
    bool Run(wnd::TargetId notify, Work work);

    std::thread m_worker;
    std::atomic<bool> m_running{false};
    int m_starts = 0;
};
