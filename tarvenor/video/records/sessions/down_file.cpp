// One file download, whole or as a time segment.
#include "tarvenor/video/records/sessions/down_file.h"

#include "base/log_writer.h"
#include "controls/window/messaging.h"
#include "libmedialink/medialink.h"
#include "platform/code_page.h"
#include "tarvenor/video/records/sessions/playback.h"

#include <cstring>
#include <string>

namespace {

constexpr int kDownLogLevel = 2;

// The search for the end stops at the field's size, so a field filled to its last byte without a
// terminating zero is still read within bounds.
std::string FieldText(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

} // namespace

// The table is built on first use and shared by every download, so the static callback can reach
// it without an object.
records::CallbackRoutes<CDownFile::Route>& CDownFile::Routes()
{
    static records::CallbackRoutes<Route> routes;
    return routes;
}

// An empty route is registered at once, so the id exists before a session opens. Until a setter
// fills it, a report finds no window and no function and has no effect.
CDownFile::CDownFile(int fileType) : m_nFileType(fileType) { m_route = Routes().Add(Route{}); }

CDownFile::~CDownFile()
{
    // Every owner stops a whole-file download first; a forgotten one must
    // not outlive its route.
    if (m_handle) {
        MEDIALINK_DFStopDownFile(m_handle);
        MEDIALINK_DFCloseDownFile(m_handle);
        m_handle = nullptr;
    }
    if (m_segment) {
        m_segment->StopDownload();
        m_segment.reset();
    }
    // The route goes last, so reports that arrive while the sessions are being stopped can still
    // be delivered.
    Routes().Remove(m_route);
}

// Replaces the whole route under the table's lock, so a callback sees either the old set of values
// or the new one, never a mixture. Each setter has to end with this call, because callbacks read
// the route and not the members.
void CDownFile::UpdateRoute() { Routes().Update(m_route, Route{m_notifyWindow, m_notifyMessage, m_user, m_report}); }

void CDownFile::SetNotify(wnd::TargetId window, uint32_t message)
{
    m_notifyWindow = window;
    m_notifyMessage = message;
    UpdateRoute();
}

void CDownFile::SetCallback(void* user, ReportFn report)
{
    m_user = user;
    m_report = report;
    UpdateRoute();
}

int CDownFile::Start(const _tagGPSFile& file, const wchar_t* path)
{
    MEDIALINK_HANDLE handle = nullptr;
    if (MEDIALINK_DFOpenDownFile(&handle, m_nFileType) != 0 || !handle)
        return 0;
    m_handle = handle;
    // Set before the start, so that the first report already has a receiver.
    MEDIALINK_DFSetDFileMsgCB(m_handle, records::CallbackRoutes<Route>::ToUser(m_route), &CDownFile::OnMessage);
    const std::wstring wide = path ? path : L"";
    CLogWriter::Write(CLogWriter::GetInstance(), kDownLogLevel, "%s(%s):%s",
                      platform::AnsiToUtf8(FieldText(file.szFile, sizeof file.szFile)).c_str(),
                      platform::AnsiToUtf8(FieldText(file.szDevIDNO, sizeof file.szDevIDNO)).c_str(),
                      platform::WideToUtf8(wide).c_str());
    // A refused start closes the handle again and clears it, which keeps IsWholeFileOpen false and
    // leaves Stop nothing to close.
    if (MEDIALINK_DFStartDownFile(m_handle, &file, platform::WideToAnsi(wide).c_str()) != 0) {
        MEDIALINK_DFCloseDownFile(m_handle);
        m_handle = nullptr;
        return 0;
    }
    return 1;
}

// Reuses the player that SetSegmentNotify may have created, along with its notify window. The
// channel comes from the record's iValue308, and the player's 0 for success is turned into 1.
// After a refusal the player stays until Stop or the destructor drops it.
int CDownFile::StartSegment(const _tagGPSFile& file, const wchar_t* path, int beginMs, int endMs, int flag)
{
    if (!m_segment)
        m_segment = std::make_unique<CPlayback>();
    const std::string narrow = platform::WideToAnsi(path ? path : L"");
    return m_segment->StartDownload(&file, file.iValue308, beginMs, endMs, flag, narrow.c_str()) == 0 ? 1 : 0;
}

void CDownFile::SetSegmentNotify(wnd::TargetId window, uint32_t message)
{
    if (!m_segment)
        m_segment = std::make_unique<CPlayback>();
    m_segment->SetNotify(window, message);
}

int CDownFile::GetFlowRate()
{
    int rate = 0;
    if (m_handle) {
        // The answer is not checked; rate stays 0 unless the library fills it in.
        MEDIALINK_DFGetFlowRate(m_handle, &rate);
        return rate;
    }
    if (m_segment && m_segment->GetFlowRate(&rate) == 0)
        return rate;
    return 0;
}

int CDownFile::GetProgress(int* percent)
{
    if (m_handle || !m_segment)
        return 1;
    return m_segment->GetDownloadPercent(percent);
}

int CDownFile::Stop()
{
    if (m_handle) {
        MEDIALINK_DFStopDownFile(m_handle);
        MEDIALINK_DFCloseDownFile(m_handle);
        m_handle = nullptr;
        return 1;
    }
    if (m_segment) {
        m_segment->StopDownload();
        m_segment.reset();
    }
    return 0;
}

void CDownFile::OnMessage(int kind, int value, void* user)
{
    // Find hands back a copy, so the table's lock is already free when the report function runs,
    // and that function may itself call a setter.
    const auto route = Routes().Find(records::CallbackRoutes<Route>::FromUser(user));
    if (!route)
        return;
    if (route->window != wnd::kNoTarget)
        wnd::Post(route->window, route->message, static_cast<WPARAM>(kind), static_cast<LPARAM>(value));
    if (route->report)
        route->report(kind, value, route->user);
}
