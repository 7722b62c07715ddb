#pragma once
// The history pane of a conversation: past platform messages between the
// operator's own platform user and the conversation's user, queried from the
// server page by page within a time range.
#include "controls/dialogs/dlg_child_base.h"
#include "platform/win_types.h"

#include <memory>

class CCxTextButton;
class CTaskAlarmQuery;
class wxChoice;
class wxDatePickerCtrl;
class wxStaticText;
class wxTextCtrl;
class wxTimePickerCtrl;

class CDlgChuanPlatformHistory : public CDlgChildBase {
public:
    enum { kTemplateId = 496 };
    enum ControlId : int {
        IDC_LABEL_END = 1070,
        IDC_QUERY = 1127,
        IDC_NEXT = 1217,
        IDC_LAST = 1218,
        IDC_BEGIN_DATE = 1222,
        IDC_END_DATE = 1223,
        IDC_BEGIN_TIME = 1224,
        IDC_END_TIME = 1225,
        IDC_PREVIOUS = 1756,
        IDC_RESULT = 1825,
        IDC_LABEL_BEGIN = 1826,
        IDC_FIRST = 1827,
        IDC_PAGES = 1828,
        IDC_PAGE_LABEL = 1829,
    };
    enum Timer : uint32_t { kTimerQuery = 1 };

    explicit CDlgChuanPlatformHistory(wxWindow* parent);
    ~CDlgChuanPlatformHistory() override;

    // The query button: starts a query of page 0, or stops a running one.
    void OnQueryButton();
    // A paging button or a page list choice; nothing while a query runs.
    void GoToPage(int page);
    bool IsQueryRunning() const { return m_task != nullptr; }
    int GetPage() const { return m_page; }
    int GetPageCount() const { return m_pages; }
    int GetPageSize() const { return m_pageSize; }
    int GetExtraRows() const { return m_extraRows; }
    void SetRange(const SYSTEMTIME& begin, const SYSTEMTIME& end);

    wxTextCtrl* GetResult() const { return m_result; }
    wxChoice* GetPageList() const { return m_pageList; }
    wxStaticText* GetPageLabel() const { return m_pageLabel; }
    CCxTextButton* GetButton(int id) const;

protected:
    void OnTimerTick(uint32_t id) override;

private:
    void StartQuery();
    void EndQuery();
    void UpdatePageList(int64_t total);
    void EnablePaging(bool enable);
    void OnButton(wxCommandEvent& event);
    void OnPageChoice(wxCommandEvent& event);
    void LayoutControls();

    std::unique_ptr<CTaskAlarmQuery> m_task;
    int m_page = 0;
    int m_pages = 0;
    int m_pageFirst = 0;  // page index of the page list's first entry
    int m_pageSize = 200;
    int m_extraRows = 3;
    int m_loginUser = -2;
    int m_selectedUser = -2;
    SYSTEMTIME m_begin{};
    SYSTEMTIME m_end{};

    wxTextCtrl* m_result = nullptr;
    wxDatePickerCtrl* m_beginDate = nullptr;
    wxDatePickerCtrl* m_endDate = nullptr;
    wxTimePickerCtrl* m_beginTime = nullptr;
    wxTimePickerCtrl* m_endTime = nullptr;
    wxStaticText* m_labelBegin = nullptr;
    wxStaticText* m_labelEnd = nullptr;
    CCxTextButton* m_query = nullptr;
    CCxTextButton* m_first = nullptr;
    CCxTextButton* m_previous = nullptr;
    CCxTextButton* m_next = nullptr;
    CCxTextButton* m_last = nullptr;
    wxChoice* m_pageList = nullptr;
    wxStaticText* m_pageLabel = nullptr;
};
