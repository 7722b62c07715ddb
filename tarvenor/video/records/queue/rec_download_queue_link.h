#pragma once
// The download queue as the record search page sees it (the shape of the
// page's download-queue interface): the page creates the download list
// through it and hands it the files to download.
#include "tarvenor/video/records/queue/dlg_rec_download_list.h"

#include <vector>

#include <wx/weakref.h>

class CRecDownloadQueueLink {
public:
    // host: what the list asks of the program; without a page, the list's
    // played files go to the parent of the window the view is created in.
    explicit CRecDownloadQueueLink(CDlgRecDownloadList::Host host = {});

    void Download(const std::vector<const SearchFileEntry*>& entries, int channel, bool all, bool playAfter);
    void SetAlarmCode(int code) { m_alarmCode = code; }
    wxWindow* CreateView(wxWindow* parent);

    CDlgRecDownloadList* GetView() const { return m_view.get(); }
    int GetAlarmCode() const { return m_alarmCode; }
    // The menu command the page's request stands for.
    static int CommandOf(int channel, bool all);

private:
    CDlgRecDownloadList::Host m_host;
    wxWeakRef<CDlgRecDownloadList> m_view;
    int m_alarmCode = 0;
};
