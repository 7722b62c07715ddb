/*
 * Declares a modal window that pages through one vehicle's download tasks. The link it holds sends
 * the query, add and delete requests and posts each answer back as a window message; the rows,
 * totals and paging numbers here are the window's state between those messages. The opener sets
 * m_nVehicleId before running the window, since the constructor takes only a parent.
 */
#pragma once
// One vehicle's download tasks kept by the server, 20 a page, filtered by
// date span, task state and label, with add (through CDlgAddTask) and
// delete. Every server answer arrives as a posted message (dload_task_link.h).
#include "base/dload_task_records.h"
#include "controls/dialogs/dlg_popup_base.h"
#include "tarvenor/devices/tasks/dload_task_link.h"

#include <functional>
#include <memory>
#include <vector>

// Pointers are enough for these classes, so they are only declared; the link and the task records
// are held by value and need their headers.
class CCxTextButton;
class CDlgAddTask;
class CXListCtrl;
class wxChoice;
class wxDatePickerCtrl;
class wxStaticText;
class wxTextCtrl;

class CDlgTaskQuery : public CDlgPopupBase {
public:
    enum { kTemplateId = 424 };
    enum ControlId : int {
        IDC_START_DATE = 1222,
        IDC_END_DATE = 1223,
        IDC_STATE = 1571,
        IDC_PREVIOUS = 1014,
        IDC_NEXT = 1217,
        IDC_QUERY = 1226,
        IDC_ADD = 1004,
        IDC_DELETE = 1005,
        IDC_LIST = 1257,
        IDC_LABEL = 1000,
    };

    // Called with the add window just before it runs modally (tests fill it).
    using AddHook = std::function<void(CDlgAddTask&)>;

    explicit CDlgTaskQuery(wxWindow* parent);
    ~CDlgTaskQuery() override;

    int m_nVehicleId = 0;
    void SetAddHook(AddHook hook) { m_addHook = std::move(hook); }

    void OnQueryButton();
    void OnPrevious();
    void OnNext();
    void OnAdd();
    void OnDelete();

    // State, for tests.
    const std::vector<DloadTaskRecord>& GetRows() const { return m_rows; }
    CXListCtrl* GetList() const { return m_list; }
    CCxTextButton* GetButton(int id) const;
    wxChoice* GetStateFilter() const { return m_state; }
    wxTextCtrl* GetLabelFilter() const { return m_label; }
    wxDatePickerCtrl* GetStartDate() const { return m_startDate; }
    wxDatePickerCtrl* GetEndDate() const { return m_endDate; }
    int GetTotal() const { return m_total; }
    int GetPage() const { return m_page; }
    int GetPageCount() const { return m_pageCount; }
    bool IsBusy() const { return m_busy; }
    int GetLastMessage() const { return m_lastMessage; }

protected:
    bool OnInitDialog() override;
    bool PreTranslateKeyDown(const wxKeyEvent& event) override;
    // Deliberately empty: the base class's OK handling does not run for this window.
    void OnOK() override {}

private:
    void BuildControls();
    void LayoutControls();
    void EnableControls(bool enable);
    void RunQuery();
    void ClearRows();
    void InsertRow(int index, const DloadTaskRecord& record, int number);
    void OnRecord(const DloadTaskRecord& record);
    void OnAdded(int code);
    void OnDeleted(int code);
    void Message(int textId);

    // Its callbacks only post to the window's target and never touch this object, so the members
    // below need no lock against the library's threads.
    CDloadTaskLink m_link;
    AddHook m_addHook;
    std::vector<DloadTaskRecord> m_rows;   // row i's record
    // The braces value-initialise the record so that its fields do not start out indeterminate.
    DloadTaskRecord m_pending{};
    // -1 names no row, since row indexes start at 0.
    int m_deletedRow = -1;
    int m_pageOffset = 0;
    int m_total = 0;
    int m_page = 0;
    // dload_task::PageCount rounds down: 45 tasks give 2, and fewer than 20 give 0.
    int m_pageCount = 0;
    int m_rowsOfPage = 0;
    int m_number = 0;
    bool m_busy = false;
    bool m_listRegistered = false;
    int m_lastMessage = 0;

    // Null until the controls are created, so a getter called earlier returns null.
    wxDatePickerCtrl* m_startDate = nullptr;
    wxDatePickerCtrl* m_endDate = nullptr;
    wxChoice* m_state = nullptr;
    wxTextCtrl* m_label = nullptr;
    CCxTextButton* m_previous = nullptr;
    CCxTextButton* m_next = nullptr;
    CCxTextButton* m_query = nullptr;
    CCxTextButton* m_add = nullptr;
    CCxTextButton* m_delete = nullptr;
    CXListCtrl* m_list = nullptr;
    std::vector<wxStaticText*> m_labels;
};
