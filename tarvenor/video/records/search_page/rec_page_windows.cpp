/*
 * Passes the page's play and download calls on to the playback window and the download list. The
 * window is given at construction, but the list exists only after the first CreateView.
 */
#include "tarvenor/video/records/search_page/rec_page_windows.h"

#include "tarvenor/video/records/playback/dlg_rec_playback.h"
#include "tarvenor/video/records/queue/dlg_rec_download_list.h"

void CRecPlaybackLink::PlayRecord(const _tagPlaybackRecInfo& request, int endSecond)
{
    // A request without an entry plays nothing.
    if (request.entry)
        m_window->PlayRequest(*request.entry, request.channel, request.start, endSecond);
}

void CRecPlaybackLink::StopPlay() { m_window->StopPlay(); }

void CRecPlaybackLink::ShowLocalFile(const std::wstring& path) { m_window->PlayLocal(path); }

wxWindow* CRecPlaybackLink::GetWindow() { return m_window; }

int CRecDownloadLink::Download(const std::vector<SearchFileEntry>& files, int command, bool playAfter)
{
    // Before the list exists no file is added, hence 0.
    return m_list ? m_list->AddFiles(files, command, playAfter) : 0;
}

void CRecDownloadLink::SetAlarmCode(int code)
{
    // Kept so that CreateView can give the latest code to a list created later.
    m_alarmCode = code;
    if (m_list)
        m_list->SetAlarmCode(code);
}

wxWindow* CRecDownloadLink::CreateView(wxWindow* parent)
{
    // Later calls return the same list and ignore parent.
    if (!m_list) {
        CDlgRecDownloadList::Host host;
        host.page = m_page;
        m_list = new CDlgRecDownloadList(parent, host);
        m_list->SetAlarmCode(m_alarmCode);
    }
    return m_list;
}
