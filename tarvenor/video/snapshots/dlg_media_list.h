#pragma once
// The media file lists: files that terminals announced as alarms (the file
// page) and the downloads started from them (the download page), behind two
// tab buttons. The window keeps a copy of every notice until it is
// destroyed; rows carry the notice's index as item data.
#include "base/media_records.h"
#include "controls/dialogs/dlg_popup_base.h"
#include "tarvenor/video/snapshots/media_file_record.h"
#include "tarvenor/video/snapshots/media_list_rules.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <wx/panel.h>

class CCxButton;
class CListCtrl;
class IDownFile;
struct _tagGPSVehicleAlarm;

// The notices a media list keeps, in arrival order.
// The notices of a run, numbered from 0 in arrival order; beyond the cap
// the oldest goes (its number then finds nothing).
class CMediaNotices {
public:
    static constexpr int kDefaultCap = 100000;
    explicit CMediaNotices(int cap = kDefaultCap) : m_cap(cap > 0 ? cap : 1) {}
    // The new notice's number.
    int Add(const _tagGPSVehicleAlarm& alarm);
    const media_file::Notice* Get(int number) const;
    int Count() const { return static_cast<int>(m_notices.size()); }
    int Cap() const { return m_cap; }

private:
    std::deque<media_file::Notice> m_notices;
    int m_first = 0; // the number of the oldest kept
    int m_cap;
};

class CDlgMediaListFile : public wnd::CMessageWindowT<wxPanel> {
public:
    enum { kTemplateId = 457, IDC_LIST = 1414 };
    enum { kCmdOpen = 33246, kCmdDownload = 33247 };
    CDlgMediaListFile(wxWindow* parent, const CMediaNotices& notices);
    ~CDlgMediaListFile() override;
    void AddNotice(int index);
    CListCtrl* GetList() const { return m_list; }
    void ExecuteCommand(int command);

private:
    void OnSize(wxSizeEvent& event);
    const CMediaNotices& m_notices;
    CListCtrl* m_list = nullptr;
};

class CDlgMediaListLoad : public wnd::CMessageWindowT<wxPanel> {
public:
    enum { kTemplateId = 458, IDC_LIST = 1414 };
    enum { kCmdOpen = 33248, kCmdOpenFolder = 33249 };
    CDlgMediaListLoad(wxWindow* parent, const CMediaNotices& notices);
    ~CDlgMediaListLoad() override;
    CListCtrl* GetList() const { return m_list; }
    // The local path of a notice's file.
    std::wstring LocalPathOf(const media_file::Notice& notice);
    bool IsDownloading() const { return m_download != nullptr; }
    void ExecuteCommand(int command);

private:
    struct ReportRoute {
        wnd::TargetId page;
        uint64_t serial;
    };
    static void Report(int kind, int value, void* user);
    void OnFileCommand(int kind, int notice);
    void OnDownloadReport(int kind, int value, uint64_t serial);
    void InsertRow(int notice, const std::wstring& localPath);
    void Finish(int requestKind, int notice);
    void EndDownload();
    void OnSize(wxSizeEvent& event);

    const CMediaNotices& m_notices;
    CListCtrl* m_list = nullptr;
    media_list_rules::DownloadRows m_rows;
    std::vector<std::wstring> m_localPaths; // by row, newest first
    _tagGPSFile m_record{};
    std::shared_ptr<IDownFile> m_download;
    std::vector<std::unique_ptr<ReportRoute>> m_routes; // live as long as the page
    uint64_t m_serial = 0;
    int m_downloadNotice = -1;
    int m_downloadKind = 0;
};

class CDlgMediaList : public CDlgPopupBase {
public:
    enum { kTemplateId = 456, IDC_TAB_FILE = 1005, IDC_TAB_LOAD = 1004 };
    // noticeCap: how many notices (and file rows) are kept, oldest dropped.
    explicit CDlgMediaList(wxWindow* parent, int noticeCap = CMediaNotices::kDefaultCap);
    ~CDlgMediaList() override;

    // Shows the file page, keeps a copy of the notice and lists it.
    void AddAlarmRecord(const _tagGPSVehicleAlarm& alarm);
    // 0 the file page, 1 the download page.
    void ShowTab(int tab);
    int GetTab() const { return m_tab; }
    CDlgMediaListFile* GetFilePage() const { return m_filePage; }
    CDlgMediaListLoad* GetLoadPage() const { return m_loadPage; }
    const CMediaNotices& GetNotices() const { return m_notices; }

protected:
    void OnSizeHook(int sizeType, int cx, int cy) override;

private:
    CMediaNotices m_notices;
    CCxButton* m_tabFile = nullptr;
    CCxButton* m_tabLoad = nullptr;
    CDlgMediaListFile* m_filePage = nullptr;
    CDlgMediaListLoad* m_loadPage = nullptr;
    int m_tab = 0;
};
