// The provincial platform link: directory, unread messages, panels, tree.
#include "tarvenor/alarm/platform/chuan_platform_mgr.h"

#include "base/log_writer.h"
#include "base/tick.h"
#include "controls/base/language.h"
#include "controls/window/messaging.h"
#include "libdeskbase/model/common_dev_img.h"
#include "libdeskbase/model/texts/gps_texts.h"
#include "libdeskbase/settings/app_info.h"
#include "libdeskbase/settings/static_object.h"
#include "platform/code_page.h"
#include "platform/local_clock.h"
#include "tarvenor/alarm/platform/dlg_chuan_platform.h"
#include "tarvenor/alarm/platform/dlg_chuan_platform_text.h"
#include "tarvenor/fleet/panes/event_info.h"
#include "tarvenor/shell/tasks/task_user_list.h"

#include <wx/string.h>

#include <cwctype>

namespace {

// Holds the platform directory, the unread messages and the conversation panels, and keeps the
// tree matched to them. The worker runs one CTaskUserList at a time and posts each successful
// result to the window; ApplyDownload merges it into m_directory and tells the window which items
// to change. The worker touches neither directory nor tree: it shares with the main thread only
// the fields under m_stopLock and the atomic m_interval. OnPlatformMessage shows a message at once
// or files it under its sender until ShowUnread takes it out.
constexpr int kImageCompany = 1;
// A company chain deeper than this is a loop in the parent ids.
constexpr int kMaxCompanyDepth = 64;

// Turns the task's raw byte records, keyed by id, into a directory. The worker calls it only once
// the task is done and has not failed.
chuan::Directory DirectoryOf(const CTaskUserList& task)
{
    chuan::Directory directory;
    for (const auto& [id, bytes] : task.GetUsers())
        directory.users.emplace(id, chuan::UserFromBytes(bytes.data()));
    for (const auto& [id, bytes] : task.GetSecondRecords())
        directory.companies.emplace(id, chuan::CompanyFromBytes(bytes.data()));
    return directory;
}

std::wstring Lower(std::wstring text)
{
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(std::towlower(c));
    return text;
}

} // namespace

CChuanPlatformMgr* CChuanPlatformMgr::GetInstance()
{
    static CChuanPlatformMgr instance;
    return &instance;
}

CChuanPlatformMgr::CChuanPlatformMgr() = default;

// The join is needed here: destroying a std::thread that is still joinable ends the program.
CChuanPlatformMgr::~CChuanPlatformMgr() { StopWork(); }

// ------------------------------------------------------------ download worker

void CChuanPlatformMgr::StartWork(wnd::TargetId target)
{
    // A second start while the worker runs is ignored, and the first target stays in use.
    if (m_worker.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(m_stopLock);
        // An earlier StopWork left this true; without the reset the new worker would leave its
        // loop on the first pass.
        m_stop = false;
    }
    m_worker = std::thread([this, target] { WorkerLoop(target); });
}

void CChuanPlatformMgr::StopWork()
{
    if (!m_worker.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(m_stopLock);
        // Set under the lock so that the worker cannot miss it between testing its condition and
        // going to sleep.
        m_stop = true;
    }
    m_stopSignal.notify_all();
    // Blocks until the worker has left its loop and stopped its task, so it must not be called on
    // the worker itself.
    m_worker.join();
}

void CChuanPlatformMgr::SetDownloadInterval(uint32_t ms)
{
    {
        std::lock_guard<std::mutex> lock(m_stopLock);
        m_interval.store(ms);
        // The wait tests this flag; a notify alone would leave the worker asleep for the rest of
        // the old pause.
        m_intervalChanged = true;
    }
    m_stopSignal.notify_all();
}

void CChuanPlatformMgr::WorkerLoop(wnd::TargetId target)
{
    // A running download is looked at often; between downloads the worker
    // sleeps until the next is due (or it is stopped, or the period changes).
    constexpr auto kTaskPoll = std::chrono::milliseconds(10);
    std::unique_ptr<CTaskUserList> task;
    bool started = false;
    uint32_t lastStart = 0;
    std::chrono::milliseconds pause{0};
    std::unique_lock<std::mutex> lock(m_stopLock);
    for (;;) {
        // The lock is held for the wait and the flags and released for the work below, so StopWork
        // and SetDownloadInterval do not wait for a task to be started or copied. The first pause
        // is 0, which makes the first download start at once.
        m_stopSignal.wait_for(lock, pause, [this] { return m_stop || m_intervalChanged; });
        if (m_stop)
            break;
        m_intervalChanged = false;
        lock.unlock();
        if (task && task->IsDone()) {
            // A failed download posts nothing, so the directory stays as it was and the next try
            // comes at the usual time.
            if (!task->IsFailed()) {
                // The main thread merges; a window that is gone keeps the payload here.
                wnd::Post(target, UM_CHUAN_DIRECTORY, 0, 0, wnd::MessagePayload::Copy(DirectoryOf(*task)));
            }
            task->Stop();
            task.reset();
        } else if (!task && (!started || IsTimeElapsed(lastStart, m_interval.load()))) {
            task = std::make_unique<CTaskUserList>();
            task->Start();
            // The period runs from start to start, so the time a download takes counts towards it.
            lastStart = platform::GetTickCount();
            started = true;
        }
        if (task) {
            pause = kTaskPoll;
        } else {
            // Unsigned subtraction stays right when the tick counter wraps around.
            const uint32_t since = platform::GetTickCount() - lastStart;
            const uint32_t interval = m_interval.load();
            // With an interval of 30000 ms, a download that took 4000 leaves a pause of 26000; one
            // that took 35000 leaves 0, as the test keeps the subtraction from going below zero.
            pause = std::chrono::milliseconds(since >= interval ? 0 : interval - since);
        }
        lock.lock();
    }
    lock.unlock();
    // A download cut short by the stop is dropped without being posted.
    if (task)
        task->Stop();
}

// ------------------------------------------------------------ directory

void CChuanPlatformMgr::ApplyDownload(chuan::Directory download)
{
    const chuan::MergeResult result = chuan::Merge(m_directory, std::move(download));
    // A user who left the directory keeps no unread messages and no selection.
    {
        std::lock_guard<std::recursive_mutex> lock(m_unreadLock);
        std::erase_if(m_unread, [this](const auto& entry) { return !m_directory.users.contains(entry.first); });
    }
    if (m_selectedUser != chuan::kNoUser && !m_directory.users.contains(m_selectedUser))
        m_selectedUser = chuan::kNoUser;
    // The clean-up above is done even without a window, and before any item is redrawn, since the
    // item texts contain the unread counts.
    if (!m_window)
        return;
    // A replaced directory needs the whole tree made anew; otherwise only the items of the
    // reported ids are touched.
    if (result.replaced) {
        m_window->RebuildTree();
        return;
    }
    for (int id : result.companies)
        m_window->UpdateCompanyItemText(id);
    for (int id : result.users)
        m_window->UpdateUserItem(id);
}

std::wstring CChuanPlatformMgr::GetUserName(int userId) const { return chuan::UserName(m_directory, userId); }

// Compares without regard to case and remembers the first match. A miss is not remembered, so
// calls made before the directory has arrived return kNoUser and later ones search again.
int CChuanPlatformMgr::GetLoginUserId()
{
    if (m_loginUser != chuan::kNoUser)
        return m_loginUser;
    const std::wstring login = Lower(CStaticObject<CMgrAppInfo>::GetInstance()->GetLoginUsr());
    for (const auto& [id, user] : m_directory.users) {
        if (Lower(platform::AnsiToWide(chuan::FieldText(user.szName, sizeof(user.szName)))) == login) {
            m_loginUser = id;
            break;
        }
    }
    return m_loginUser;
}

// ------------------------------------------------------------ messages

bool CChuanPlatformMgr::OnPlatformMessage(const uint8_t* record, size_t size)
{
    const std::optional<chuan::PlatformMessage> decoded = chuan::DecodePlatformMessage(record, size);
    if (!decoded)
        return false;
    _tagChuanMessage message{decoded->sender, decoded->receiver, decoded->time, decoded->text};
    // The sender's conversation is the selected one, so the message goes straight to the window,
    // with no unread entry and no event.
    if (message.nSender == m_selectedUser && m_window) {
        m_window->ShowMessage(message);
        return true;
    }
    _tagEventInfo* event = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(m_unreadLock);
        auto& list = m_unread[message.nSender];
        list.push_back(message);
        event = EventPool().Alloc();
        event->kind = EVENT_PLATFORM_USER;
        // The message is already in the list, so the first unread one of a sender is announced
        // with a count of 1.
        event->text = chuan::UnreadEventText(static_cast<int>(list.size()), GetUserName(message.nSender),
                                             CLanguage::GetInstance()->GetString(chuan::kTextUnreadEvent));
        event->warn = 1;
        event->id = message.nSender;
        event->time = platform::GetLocalTime();
    }
    // The sink is called after the lock is released and takes over the record; without a sink the
    // record must go back to the pool here.
    if (m_eventSink)
        m_eventSink(event);
    else
        EventPool().Free(event);
    if (m_window)
        m_window->UpdateUserItem(message.nSender);
    return true;
}

void CChuanPlatformMgr::ShowUnread(int userId)
{
    std::lock_guard<std::recursive_mutex> lock(m_unreadLock);
    // Without a window to show them the messages stay unread.
    if (!m_window)
        return;
    const auto found = m_unread.find(userId);
    if (found == m_unread.end())
        return;
    // The list is taken out of the map before anything is shown, so a nested call for the same
    // user finds nothing to show twice and the item text below is made with a count of 0.
    std::list<_tagChuanMessage> messages = std::move(found->second);
    m_unread.erase(found);
    for (const _tagChuanMessage& message : messages)
        m_window->ShowMessage(message);
    // m_unreadLock is still held; it is recursive so that a call back into GetUnreadCount on this
    // thread can take it again.
    m_window->UpdateUserItem(userId);
}

int CChuanPlatformMgr::GetUnreadCount(int userId) const
{
    std::lock_guard<std::recursive_mutex> lock(m_unreadLock);
    const auto found = m_unread.find(userId);
    return found == m_unread.end() ? 0 : static_cast<int>(found->second.size());
}

std::wstring CChuanPlatformMgr::FormatMessageHeader(const _tagChuanMessage& message) const
{
    return chuan::MessageHeader(GetUserName(message.nSender), FormatGpsTime(message.time));
}

std::wstring CChuanPlatformMgr::FormatMessageBody(const _tagChuanMessage& message) const
{
    return chuan::MessageBody(message.text);
}

std::wstring CChuanPlatformMgr::FormatAlarmHeader(const uint8_t* record, size_t size) const
{
    // Accepts the same records as OnPlatformMessage; anything that does not decode gives an empty
    // string.
    const std::optional<chuan::PlatformMessage> m = chuan::DecodePlatformMessage(record, size);
    return m ? chuan::MessageHeader(GetUserName(m->sender), FormatGpsTime(m->time)) : std::wstring();
}

std::wstring CChuanPlatformMgr::FormatAlarmBody(const uint8_t* record, size_t size) const
{
    const std::optional<chuan::PlatformMessage> m = chuan::DecodePlatformMessage(record, size);
    return m ? chuan::MessageBody(m->text) : std::wstring();
}

// ------------------------------------------------------------ panels

CDlgChuanPlatformText* CChuanPlatformMgr::GetChatPanel(int userId) const
{
    const auto found = m_panels.find(userId);
    return found == m_panels.end() ? nullptr : found->second;
}

void CChuanPlatformMgr::AddChatPanel(int userId, CDlgChuanPlatformText* panel) { m_panels[userId] = panel; }

// Searches by pointer because the caller need not know the user. It returns right after the erase,
// which makes the iterator invalid, and does not destroy the panel.
void CChuanPlatformMgr::ForgetChatPanel(CDlgChuanPlatformText* panel)
{
    for (auto it = m_panels.begin(); it != m_panels.end(); ++it) {
        if (it->second == panel) {
            m_panels.erase(it);
            return;
        }
    }
}

void CChuanPlatformMgr::ClearChatPanels()
{
    std::map<int, CDlgChuanPlatformText*> panels;
    // The map is emptied first, so a panel that calls ForgetChatPanel while being destroyed cannot
    // change the map this loop walks.
    panels.swap(m_panels);
    for (auto& [id, panel] : panels)
        if (panel)
            panel->Destroy();
}

void CChuanPlatformMgr::Reset()
{
    // The worker goes first, so it posts no further download while the state is cleared. The
    // window, the event sink and the interval are kept.
    StopWork();
    ClearChatPanels();
    m_directory = {};
    m_companyItems.clear();
    m_userItems.clear();
    m_selectedUser = chuan::kNoUser;
    m_loginUser = chuan::kNoUser;
    std::lock_guard<std::recursive_mutex> lock(m_unreadLock);
    m_unread.clear();
}

// ------------------------------------------------------------ tree

HTREEITEM CChuanPlatformMgr::GetUserItem(int userId) const
{
    const auto found = m_userItems.find(userId);
    return found == m_userItems.end() ? nullptr : found->second;
}

HTREEITEM CChuanPlatformMgr::GetCompanyItem(int companyId) const
{
    const auto found = m_companyItems.find(companyId);
    return found == m_companyItems.end() ? nullptr : found->second;
}

void CChuanPlatformMgr::RebuildTree(CTreeCtrl& tree)
{
    tree.DeleteAllItems();
    // The stored handles died with the items; left in place, EnsureCompanyItem would hand them out
    // as parents.
    m_companyItems.clear();
    m_userItems.clear();
    // Companies get items only through their users, so a company with no user in it or below it
    // does not appear.
    for (const auto& [id, user] : m_directory.users)
        InsertUser(tree, id);
}

void CChuanPlatformMgr::InsertUser(CTreeCtrl& tree, int userId)
{
    const auto found = m_directory.users.find(userId);
    if (found == m_directory.users.end())
        return;
    const _tagChuanUser& user = found->second;
    HTREEITEM company = EnsureCompanyItem(tree, user.nCompanyID, 0);
    if (!company)
        return; // a user whose company is not in the directory is not shown
    const int image = COMMONDEVIMG_GetChuanUserImg(user.nOnline);
    HTREEITEM item = tree.InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM,
                                     wxString(chuan::UserItemText(user, GetUnreadCount(userId))), image, image, 0,
                                     0, static_cast<LPARAM>(userId), company, TVI_LAST);
    // Expanded after the insert, because an item without children has nothing to expand.
    tree.Expand(company, TVE_EXPAND);
    m_userItems[userId] = item;
}

// Returns the company's item, making its ancestors first. If 7 is under 3, and 3 under 1, which
// names itself as parent, the calls go down to 1, put it at the root, then 3 below it and 7 below
// that.
HTREEITEM CChuanPlatformMgr::EnsureCompanyItem(CTreeCtrl& tree, int companyId, int depth)
{
    if (HTREEITEM item = GetCompanyItem(companyId))
        return item;
    const auto found = m_directory.companies.find(companyId);
    // Null for an unknown company puts a child company at the root and makes InsertUser skip the
    // user. The depth ends a loop: if 5 and 6 name each other and the walk starts at 5, depth 65
    // returns null, 5 goes to the root at depth 64 and 6 below it at depth 63.
    if (found == m_directory.companies.end() || depth > kMaxCompanyDepth)
        return nullptr;
    const _tagChuanCompany& company = found->second;
    HTREEITEM parent = company.nParentID == companyId ? nullptr : EnsureCompanyItem(tree, company.nParentID, depth + 1);
    if (HTREEITEM item = GetCompanyItem(companyId))
        return item; // made while walking a looped parent chain
    HTREEITEM item = tree.InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM,
                                     wxString(CompanyLabelOf(company)), kImageCompany, kImageCompany, 0, 0,
                                     static_cast<LPARAM>(companyId), parent ? parent : TVI_ROOT, TVI_LAST);
    if (parent)
        tree.Expand(parent, TVE_EXPAND);
    m_companyItems[companyId] = item;
    return item;
}

// Inserts a user who has no item yet, refreshes text and image of one who has, and removes the
// item of one who is no longer in the directory.
void CChuanPlatformMgr::UpdateUserItem(CTreeCtrl& tree, int userId)
{
    HTREEITEM item = GetUserItem(userId);
    const auto found = m_directory.users.find(userId);
    if (!item) {
        InsertUser(tree, userId);
        return;
    }
    if (found != m_directory.users.end()) {
        const int image = COMMONDEVIMG_GetChuanUserImg(found->second.nOnline);
        tree.SetItemText(item, wxString(chuan::UserItemText(found->second, GetUnreadCount(userId))));
        tree.SetItemImage(item, image, image);
        return;
    }
    // The user left: its item, then every company item left without children.
    HTREEITEM parent = tree.GetParentItem(item);
    tree.DeleteItem(item);
    m_userItems.erase(userId);
    while (parent && !tree.ItemHasChildren(parent)) {
        // Read before the delete below, after which the handle can no longer be asked for its
        // parent. The climb stops at the first company that still has children.
        HTREEITEM above = tree.GetParentItem(parent);
        // The map is keyed by company id and only the handle is known here, hence the search. A
        // leftover entry would make EnsureCompanyItem return a deleted item.
        for (auto it = m_companyItems.begin(); it != m_companyItems.end(); ++it) {
            if (it->second == parent) {
                m_companyItems.erase(it);
                break;
            }
        }
        tree.DeleteItem(parent);
        parent = above;
    }
    if (CDlgChuanPlatformText* panel = GetChatPanel(userId)) {
        // Leaves the map before the window removes it, so a ForgetChatPanel call made meanwhile
        // finds nothing to erase.
        m_panels.erase(userId);
        if (m_window)
            m_window->RemovePanel(panel);
    }
}

void CChuanPlatformMgr::UpdateCompanyItemText(CTreeCtrl& tree, int companyId)
{
    const auto found = m_directory.companies.find(companyId);
    HTREEITEM item = GetCompanyItem(companyId);
    // A company without shown users has no item; its new name is used when EnsureCompanyItem makes
    // one.
    if (found != m_directory.companies.end() && item)
        tree.SetItemText(item, wxString(CompanyLabelOf(found->second)));
}

std::wstring CChuanPlatformMgr::CompanyLabelOf(const _tagChuanCompany& company) const
{
    return chuan::CompanyLabel(company, CStaticObject<CMgrAppInfo>::GetInstance()->GetAppInfo().ucUtf8 != 0);
}
