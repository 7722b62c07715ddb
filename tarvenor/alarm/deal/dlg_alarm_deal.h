#pragma once
// The alarm handling window (generation 7): the columns of one alarm row of
// the event pane's alarm list as text, stepping through the rows, the alarm's
// confirmation to the server, the handling form and the removal from the
// list. Created once by the main window and kept; the event pane shows it.
// Its decisions are in alarm_deal_rules.
#include "controls/dialogs/dlg_popup_base.h"
#include "tarvenor/alarm/deal/alarm_confirm_command.h"
#include "tarvenor/alarm/deal/alarm_deal_rules.h"

#include <functional>

#include <wx/weakref.h>

class CAlarmDataManager;
class CCxTextButton;
class CDlgPaneEvent;
class CXListCtrl;
class wxStaticBox;
class wxStaticText;
class wxTextCtrl;
struct _tagGPSVehicleAlarm;

class CDlgAlarmDeal : public CDlgPopupBase {
public:
    enum { kTemplateId = 455 };
    enum ControlId : int {
        IDC_GROUP = 1580,
        IDC_PREVIOUS = 1082,
        IDC_NEXT = 1217,
        IDC_CONFIRM = 1231,
        IDC_HANDLE = 1007,
        IDC_REMOVE = 1111,
        IDC_ALARM_TEXT = 1000,
        IDC_COUNT = 1055,
    };
    enum : uint32_t { TIMER_REDRAW = 1 };
    enum Message : uint32_t {
        // wParam: the row to show.
        UM_ALARM_RELOAD = 0x3401,
        // The confirmation's result (wParam the code, payload CAlarmConfirmCommand::Result).
        UM_CONFIRM_RESULT = 0x3409,
    };
    // The event pane's message that removes the alarm at row wParam.
    static constexpr uint32_t kMsgRemoveAlarm = 0x509;

    // alarms: null for the program's store.
    explicit CDlgAlarmDeal(wxWindow* parent, CAlarmDataManager* alarms = nullptr);
    ~CDlgAlarmDeal() override;

    // The event pane's alarm list, and the pane that is told of removals and
    // of an empty list.
    void SetAlarmList(CXListCtrl* list);
    void SetEventPane(CDlgPaneEvent* pane);
    // Makes the alarm at index the current one; the timer redraws it. The
    // window then follows that alarm as rows come and go around it.
    void SetAlarmIndex(int index);
    // The row of the alarm shown now.
    int GetAlarmIndex();

    // The handling form for one alarm (shown modally), which the device
    // administration provides; none installed: the button only logs.
    using HandleForm = std::function<void(wxWindow* parent, const _tagGPSVehicleAlarm& record)>;
    static void SetHandleForm(HandleForm form);

    // Reads the current row into the text, the buttons and the count text.
    void Redraw();

    // Controls and state, for tests and automation.
    CCxTextButton* GetButton(int id) const;
    wxTextCtrl* GetAlarmTextCtrl() const { return m_text; }
    wxStaticText* GetCountCtrl() const { return m_count; }
    const CAlarmConfirmCommand& GetConfirmCommand() const { return m_confirm; }
    bool IsRedrawPending() const { return m_redraw; }

protected:
    bool OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override;
    void OnSizeHook(int sizeType, int cx, int cy) override;
    void OnTimerTick(uint32_t id) override;

public:
    bool Show(bool show = true) override;

private:
    void BindMessages();
    void ApplyTexts();
    void LayoutControls();
    void SetButtons();
    void OnButton(wxCommandEvent& event);
    void OnPrevious();
    void OnNext();
    void OnConfirm();
    void OnHandle();
    void OnRemove();
    void OnConfirmResult(const CAlarmConfirmCommand::Result& result);
    // Makes row the current row and its alarm the one followed.
    void ShowRow(int row);
    // Finds the followed alarm's row; false (and its old place shown) when
    // the alarm left the list.
    bool FollowAlarm();

    CAlarmDataManager& m_alarms;
    wxWeakRef<wxWindow> m_list;  // a CXListCtrl
    wxWeakRef<wxWindow> m_pane;  // a CDlgPaneEvent
    int m_row = 0;
    uint64_t m_serial = 0;  // the store's serial of the alarm shown (0: none)
    bool m_redraw = false;
    bool m_timerFast = false;
    CAlarmConfirmCommand m_confirm;

    wxStaticBox* m_group = nullptr;
    wxTextCtrl* m_text = nullptr;
    wxStaticText* m_count = nullptr;
    CCxTextButton* m_previous = nullptr;
    CCxTextButton* m_next = nullptr;
    CCxTextButton* m_confirmButton = nullptr;
    CCxTextButton* m_handle = nullptr;
    CCxTextButton* m_remove = nullptr;
};
