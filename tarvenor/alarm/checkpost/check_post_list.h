#pragma once
// The check-post list: the platform's check-post queries in arrival order,
// each with the operator's answer once given. One process-wide object that
// owns its records; the event pane shows it on its check-post tab and is
// told of every change by a posted message. Main thread; the lock guards
// the records against the list's cell requests.
#include "base/checkpost_records.h"
#include "base/mutex_lock.h"
#include "controls/skin/static_object.h"
#include "controls/window/target_registry.h"
#include "tarvenor/alarm/checkpost/check_post_rules.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CXListCtrl;
class wxWindow;
struct LVItem;

class CCheckPostList : public CStaticObject<CCheckPostList> {
public:
    // Posted to the view target: wParam the changed row, or -1 for the whole list.
    static constexpr uint32_t kMsgChanged = 0x1661;

    CCheckPostList() = default;
    virtual ~CCheckPostList() = default;
    CCheckPostList(const CCheckPostList&) = delete;
    CCheckPostList& operator=(const CCheckPostList&) = delete;

    // Appends a record (null is ignored); the list owns it from now on.
    void Add(std::unique_ptr<_tagCheckPostRecord> record);
    int GetCount();
    // The record at a row, null outside the list; valid until it is removed.
    const _tagCheckPostRecord* GetAt(int index);
    // A copy of the record at a row; false outside the list.
    bool CopyAt(int index, _tagCheckPostRecord& out);
    void RemoveAt(int index);
    void RemoveAll();
    bool HasUnanswered();
    // The operator's answer to the row's query: its first 255 bytes and the
    // local time now are written into the record and the row is refreshed.
    // False outside the list.
    bool SetAnswer(int index, const std::string& answer);

    // The window that shows the list (kNoTarget: none); it gets kMsgChanged.
    void SetViewTarget(wnd::TargetId target) { m_view = target; }
    // Releases the view target when it is still that window's.
    void ReleaseViewTarget(wnd::TargetId target)
    {
        m_view.compare_exchange_strong(target, wnd::kNoTarget);
    }
    // Opens the answer window for a row (the main window's); none: nothing.
    using AnswerOpener = std::function<void(int index)>;
    void SetAnswerOpener(AnswerOpener opener) { m_opener = std::move(opener); }

    // ---- the event pane's list (check_post_list_ui.cpp)
    void InitColumns(CXListCtrl* list);
    void GetCellText(LVItem* item);
    std::wstring GetCellText(int row, int column);
    // A double click: an unanswered row's answer window opens.
    void OpenMessage(int row);
    // The row menu at the cursor; the chosen command goes to parent as WM_COMMAND.
    void ShowMenu(int row, wxWindow* parent);
    check_post::MenuFacts GetMenuFacts(int row);

private:
    void Changed(int row);

    CMutexLock m_lock;
    std::vector<std::unique_ptr<_tagCheckPostRecord>> m_records;
    std::atomic<wnd::TargetId> m_view{wnd::kNoTarget};
    AnswerOpener m_opener;
};
