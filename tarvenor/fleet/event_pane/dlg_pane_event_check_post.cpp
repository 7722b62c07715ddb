// The event pane's check-post tab: its rows, its colour and its commands.
#include "tarvenor/fleet/event_pane/dlg_pane_event.h"
#include "tarvenor/fleet/event_pane/pane_ids.h"
#include "tarvenor/shell/tasks/task_check_post.h"

#include "base/checkpost_records.h"
#include "platform/local_clock.h"

#include <cstring>
#include <ctime>

namespace {

// Runs the check-post tab: the row commands change m_checkPosts, and a refresh brings the list
// control and the tab colour into line with it. A query spans two methods. StartCheckPostQuery
// disables the list, empties the rows and starts a CTaskCheckPost whose records go straight into
// m_checkPosts. OnCheckPostQueryTimer then polls until the task is done, drops it, refreshes the
// whole list and enables it again.
constexpr int kCheckPostQueryDays = 30;
constexpr uint32_t kCheckPostQueryPollMs = 500;

// Midnight of the day kCheckPostQueryDays before today, and now.
void CheckPostQueryRange(SYSTEMTIME& begin, SYSTEMTIME& end)
{
    // Both ends come from one clock reading, and only begin is cut to midnight, so the oldest day
    // counts whole: at 15:20 on 31 March the range runs from 1 March 00:00 to 31 March 15:20.
    const time_t now = platform::NowTimeT();
    platform::LocalSystemTime(now, end);
    platform::LocalSystemTime(now - static_cast<time_t>(kCheckPostQueryDays) * 24 * 3600, begin);
    begin.wHour = begin.wMinute = begin.wSecond = begin.wMilliseconds = 0;
}

} // namespace

void CDlgPaneEvent::RefreshCheckPostRows(int row)
{
    if (m_checkPostList) {
        // A negative row takes the item count anew from the rows; a row the list does not count
        // yet is not redrawn.
        if (row < 0) {
            m_checkPostList->SetItemCount(m_checkPosts.GetCount());
            m_checkPostList->Refresh();
        } else if (row < m_checkPostList->GetItemCount()) {
            m_checkPostList->RedrawItems(row, row);
        }
    }
    // The tab shows unanswered queries while another tab is in front.
    if (!m_tabs.Has(PaneTab::CheckPost) || m_tabs.IsCurrent(PaneTab::CheckPost))
        return;
    if (m_checkPosts.HasUnanswered())
        SetTabAlert(PaneTab::CheckPost);
    else
        SetTabNormal(PaneTab::CheckPost);
}

bool CDlgPaneEvent::OnCheckPostCommand(int command)
{
    switch (command) {
    case event_pane::CMD_CHECK_POST_DELETE:
        if (m_checkPostList)
            m_checkPosts.RemoveAt(m_checkPostList->GetNextItem(-1, LVNI_SELECTED));
        RefreshCheckPostRows(-1);
        return true;
    case event_pane::CMD_CHECK_POST_CLEAR:
        // The list drops its items first, so it has no rows left to ask for when the store
        // empties.
        if (m_checkPostList)
            m_checkPostList->SetItemCount(0);
        m_checkPosts.RemoveAll();
        return true;
    case event_pane::CMD_CHECK_POST_REFRESH:
        StartCheckPostQuery();
        return true;
    case event_pane::CMD_CHECK_POST_VOICE:
        m_checkPosts.OpenVoiceSettings(this);
        return true;
    default:
        return false;
    }
}

void CDlgPaneEvent::StartCheckPostQuery()
{
    if (m_checkPostList)
        m_checkPostList->Enable(false);
    OnCheckPostCommand(event_pane::CMD_CHECK_POST_CLEAR);
    m_checkPostQuery.reset();
    // The records arrive on the library's thread; the list takes them under its lock.
    event_pane::ICheckPostRows& rows = m_checkPosts;
    // The callback holds the row store and not the pane, because it runs off the main thread and
    // the store must outlive the pane.
    m_checkPostQuery = std::make_unique<CTaskCheckPost>([&rows](std::unique_ptr<CTaskCheckPost::Entry> entry) {
        auto record = std::make_unique<_tagCheckPostRecord>();
        std::memcpy(record.get(), entry->data(), sizeof(_tagCheckPostRecord));
        rows.Add(std::move(record));
    });
    SYSTEMTIME begin{}, end{};
    CheckPostQueryRange(begin, end);
    m_checkPostQuery->SetPaging(0, 10000);
    m_checkPostQuery->SetTimeRange(begin, end);
    m_checkPostQuery->Start();
    SetTimer(event_pane::TIMER_CHECK_POST_QUERY, kCheckPostQueryPollMs);
}

void CDlgPaneEvent::OnCheckPostQueryTimer()
{
    // Stopping the timer first makes each tick a single shot, armed again only while the task is
    // still running.
    KillTimer(event_pane::TIMER_CHECK_POST_QUERY);
    if (m_checkPostQuery && !m_checkPostQuery->IsDone()) {
        SetTimer(event_pane::TIMER_CHECK_POST_QUERY, kCheckPostQueryPollMs);
        return;
    }
    if (m_checkPostQuery) {
        m_checkPostQuery->Stop();
        m_checkPostQuery.reset();
    }
    RefreshCheckPostRows(-1);
    if (m_checkPostList)
        m_checkPostList->Enable(true);
}
