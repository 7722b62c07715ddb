// The download queue behind the record search page.
#include "tarvenor/video/records/queue/rec_download_queue_link.h"

CRecDownloadQueueLink::CRecDownloadQueueLink(CDlgRecDownloadList::Host host) : m_host(std::move(host)) {}

int CRecDownloadQueueLink::CommandOf(int channel, bool all)
{
    if (all)
        return CDlgRecDownloadList::kCmdDownloadAll;
    // Covers 16 channels, 0 to 15: channel 3 gives 33270. A number outside, such as -1, means a
    // plain download.
    if (channel >= 0 && channel <= CDlgRecDownloadList::kCmdChannelLast - CDlgRecDownloadList::kCmdChannelFirst)
        return CDlgRecDownloadList::kCmdChannelFirst + channel;
    return CDlgRecDownloadList::kCmdDownload;
}

void CRecDownloadQueueLink::Download(const std::vector<const SearchFileEntry*>& entries, int channel, bool all,
                                     bool playAfter)
{
    // The weak reference is empty before CreateView and after the window is destroyed.
    if (!m_view)
        return;
    std::vector<SearchFileEntry> copies;
    copies.reserve(entries.size());
    for (const SearchFileEntry* entry : entries)
        if (entry)
            copies.push_back(*entry);
    // Set first, as the folder of the new rows can depend on it.
    m_view->SetAlarmCode(m_alarmCode);
    m_view->AddFiles(copies, CommandOf(channel, all), playAfter);
}

wxWindow* CRecDownloadQueueLink::CreateView(wxWindow* parent)
{
    // A copy, so that the page found for this parent does not stay in m_host for a later view.
    CDlgRecDownloadList::Host host = m_host;
    if (host.page == wnd::kNoTarget && parent)
        host.page = wnd::TargetOf(parent->GetParent());
    m_view = new CDlgRecDownloadList(parent, host);
    return m_view.get();
}
