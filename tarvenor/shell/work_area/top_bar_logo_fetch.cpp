// The top bar's logo and logo.ini downloads.
#include "tarvenor/shell/work_area/top_bar_logo_fetch.h"

#include "base/log_writer.h"
#include "controls/window/messaging.h"
#include "libdeskbase/settings/app_info.h"
#include "libdeskbase/settings/http_get.h"
#include "libdeskbase/settings/logo_download.h"
#include "platform/code_page.h"
#include "platform/ini/atomic_file.h"

// Runs one download at a time on a worker thread and posts the outcome to a window. StartLogo and
// StartLogoText hand their work to Run, which refuses while m_running is set. The worker clears
// that flag before it posts, so the receiver of the notice can start the next download. The worker
// uses this object, so destruction waits for it through Stop.
CTopBarLogoFetch::~CTopBarLogoFetch() { Stop(); }

void CTopBarLogoFetch::Stop()
{
    // Blocks until the download returns; the worker is not told to end early.
    if (m_worker.joinable())
        m_worker.join();
    m_running = false;
}

template <class Work>
bool CTopBarLogoFetch::Run(wnd::TargetId notify, Work work)
{
    if (m_running.load())
        return false;
    // A finished worker is still joinable, and assigning over a joinable std::thread ends the
    // program.
    Stop();
    // Set before the thread starts, so that a quick worker's false is not overwritten.
    m_running = true;
    ++m_starts;
    m_worker = std::thread([this, notify, work] {
        const bool stored = work();
        m_running = false;
        // The bar clears its flags on this notice; a bar that is gone gets none.
        wnd::Post(notify, UM_LOGO_DOWNLOAD, kEnd, stored ? kComplete : kFailed);
    });
    return true;
}

bool CTopBarLogoFetch::StartLogo(wnd::TargetId notify)
{
    return Run(notify, [] {
        const int result = deskbase::DownloadServerLogo();
        CLogWriter::Write(CLogWriter::GetInstance(), 2, "[logo]server logo result %d", result);
        return result == deskbase::kLogoStored;
    });
}

bool CTopBarLogoFetch::StartLogoText(wnd::TargetId notify, const std::wstring& url, const std::wstring& path)
{
    // The host and both texts are converted on the calling thread and captured by value, so the
    // worker does not depend on the caller's strings.
    const std::string host = platform::WideToUtf8(CStaticObject<CMgrAppInfo>::GetInstance()->GetDirSvrIP(1));
    const std::string narrowUrl = platform::WideToUtf8(url);
    const std::string narrowPath = platform::WideToUtf8(path);
    return Run(notify, [host, narrowUrl, narrowPath] {
        deskbase::HttpGetLimits limits;
        limits.maxBytes = 64 * 1024;
        std::string body;
        long status = 0;
        const int result = deskbase::HttpGetBounded(narrowUrl, host, limits, body, &status);
        CLogWriter::Write(CLogWriter::GetInstance(), 2, "[logo]logo.ini result %d status %ld", result,
                          static_cast<long>(status));
        // Only a complete answer replaces the operator's logo.ini, whole.
        return result == deskbase::kHttpGetOk && platform::ini::WriteFileAtomically(narrowPath, body);
    });
}
