#pragma once
// The provincial platform link: the directory of platform users and
// companies (downloaded every 30 s while the platform window exists), the
// unread platform messages per sender, the conversation panels, and the tree
// of the platform window kept in step with the directory. Everything here
// runs on the main thread except the download worker, which only posts the
// finished download to the platform window; the window hands it back to
// ApplyDownload.
#include "controls/trees/tree_ctrl.h"
#include "controls/window/target_registry.h"
#include "tarvenor/alarm/platform/chuan_platform_rules.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class CDlgChuanPlatform;
class CDlgChuanPlatformText;
struct _tagEventInfo;

// A message the client holds: sender, receiver, packed time and text.
struct _tagChuanMessage {
    int32_t nSender = 0;
    int32_t nReceiver = 0;
    _tagGPSTime time{};
    std::string text;
};

class CChuanPlatformMgr {
public:
    // The finished download the worker posts to the window (heap copy).
    enum Message : uint32_t { UM_CHUAN_DIRECTORY = 0x165B };
    static constexpr uint32_t kDownloadIntervalMs = 30000;

    static CChuanPlatformMgr* GetInstance();
    CChuanPlatformMgr();
    ~CChuanPlatformMgr();
    CChuanPlatformMgr(const CChuanPlatformMgr&) = delete;
    CChuanPlatformMgr& operator=(const CChuanPlatformMgr&) = delete;

    // The worker posts its downloads to target; StopWork joins it (it never
    // waits on the main thread) and drops a pending download.
    void StartWork(wnd::TargetId target);
    void StopWork();
    bool IsWorking() const { return m_worker.joinable(); }
    // Tests shorten the period between two downloads; a waiting worker
    // takes the new period at once.
    void SetDownloadInterval(uint32_t ms);

    // The window registers itself while it exists.
    void SetWindow(CDlgChuanPlatform* window) { m_window = window; }
    CDlgChuanPlatform* GetWindow() const { return m_window; }
    // Where unread-message events go (the main window's event pane); the
    // sink takes the record.
    void SetEventSink(std::function<void(_tagEventInfo*)> sink) { m_eventSink = std::move(sink); }

    void ApplyDownload(chuan::Directory download);
    // A type-113 sub-type-43 record; false for any other.
    bool OnPlatformMessage(const uint8_t* record, size_t size);
    void ShowUnread(int userId);
    int GetUnreadCount(int userId) const;

    std::wstring GetUserName(int userId) const;
    int GetLoginUserId();
    int GetSelectedUser() const { return m_selectedUser; }
    void SetSelectedUser(int userId) { m_selectedUser = userId; }
    const chuan::Directory& GetDirectory() const { return m_directory; }

    HTREEITEM GetUserItem(int userId) const;
    HTREEITEM GetCompanyItem(int companyId) const;
    CDlgChuanPlatformText* GetChatPanel(int userId) const;
    void AddChatPanel(int userId, CDlgChuanPlatformText* panel);
    CDlgChuanPlatformText* GetSelectedChatPanel() const { return GetChatPanel(m_selectedUser); }
    // The panel leaves the map (the window destroys it).
    void ForgetChatPanel(CDlgChuanPlatformText* panel);
    void ClearChatPanels();
    size_t GetChatPanelCount() const { return m_panels.size(); }

    void RebuildTree(CTreeCtrl& tree);
    void UpdateUserItem(CTreeCtrl& tree, int userId);
    void UpdateCompanyItemText(CTreeCtrl& tree, int companyId);

    std::wstring FormatMessageHeader(const _tagChuanMessage& message) const;
    std::wstring FormatMessageBody(const _tagChuanMessage& message) const;
    std::wstring FormatAlarmHeader(const uint8_t* record, size_t size) const;
    std::wstring FormatAlarmBody(const uint8_t* record, size_t size) const;

    // Back to the start of a run (tests): directory, unread lists, panels.
    void Reset();

private:
    void WorkerLoop(wnd::TargetId target);
    void InsertUser(CTreeCtrl& tree, int userId);
    HTREEITEM EnsureCompanyItem(CTreeCtrl& tree, int companyId, int depth);
    std::wstring CompanyLabelOf(const _tagChuanCompany& company) const;

    chuan::Directory m_directory;
    std::map<int, HTREEITEM> m_companyItems;
    std::map<int, HTREEITEM> m_userItems;
    std::map<int, CDlgChuanPlatformText*> m_panels; // windows, destroyed by ClearChatPanels
    CDlgChuanPlatform* m_window = nullptr;
    int m_selectedUser = chuan::kNoUser;
    int m_loginUser = chuan::kNoUser;
    std::function<void(_tagEventInfo*)> m_eventSink;

    mutable std::recursive_mutex m_unreadLock;
    std::map<int, std::list<_tagChuanMessage>> m_unread;

    std::thread m_worker;
    std::mutex m_stopLock;
    std::condition_variable m_stopSignal;
    bool m_stop = false;
    bool m_intervalChanged = false;
    std::atomic<uint32_t> m_interval{kDownloadIntervalMs};
};
