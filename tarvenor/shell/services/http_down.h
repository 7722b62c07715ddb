#pragma once
// Downloads one web address to a file on a worker thread of its own and
// tells the owner how it goes by posting: message (kind, value) to the
// owner's target, kind 2 start (value: announced length), 0 progress (bytes
// so far, after every block), 1 end (value 2: the whole file arrived and is
// in place; 0: failed or stopped). The file is replaced whole once every
// announced byte arrived, never left half-written: a failed download leaves
// what was there before. Only from the host the owner allows, within a size
// limit (libdeskbase/settings/http_get.h).
#include "base/thread_base.h"
#include "controls/window/target_registry.h"
#include "libdeskbase/settings/http_get.h"

#include <cstdint>
#include <mutex>
#include <string>

class CHttpDown : public CThreadBase {
public:
    enum Kind : int { kProgress = 0, kEnd = 1, kStart = 2 };
    enum EndValue : int { kFailed = 0, kComplete = 2 };

    CHttpDown() = default;
    ~CHttpDown() override;

    // Where the notices go: wParam the kind, lParam the value.
    void SetNotify(wnd::TargetId target, uint32_t message);
    // Size and time limits of later downloads.
    void SetLimits(const deskbase::HttpGetLimits& limits);

    // Starts fetching url (only from allowedHost) into filePath (UTF-8). 0
    // when a download still runs (Stop it first), else 1.
    int Start(const std::string& url, const std::string& filePath, const std::string& allowedHost);
    // Stops a running download and waits for its thread; its end notice (1, 0)
    // is posted unless the whole file had arrived. Returns 1.
    int Stop();

    // The HTTP status of the last finished download (0: none came).
    long LastStatus() const;

protected:
    uint32_t Run() override;

private:
    void Notify(int kind, int64_t value) const;

    mutable std::mutex m_lock;
    wnd::TargetId m_target = wnd::kNoTarget;
    uint32_t m_message = 0;
    // 30 s to connect, at most 16 MiB, and 5 minutes for the whole file
    // (a silent server otherwise holds the download until Stop).
    deskbase::HttpGetLimits m_limits{16u << 20, 30000, 300000};
    std::string m_url;
    std::string m_filePath;
    std::string m_allowedHost;
    long m_lastStatus = 0;
};
