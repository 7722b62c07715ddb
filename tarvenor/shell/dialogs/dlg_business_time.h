#pragma once
// The business time dialog: asks for a begin and an end, each a date and a
// time of day, for a platform business request. Its own texts are shown as
// they stand (no language texts).
#include "controls/dialogs/dlg_popup_base.h"
#include "platform/win_types.h"

class wxButton;
class wxDatePickerCtrl;
class wxTimePickerCtrl;

class CDlgBusinessTime : public CDlgPopupBase {
public:
    enum { kTemplateId = 459 };
    enum {
        IDC_BEGIN_DATE = 1222,
        IDC_END_DATE = 1223,
        IDC_BEGIN_TIME = 1224,
        IDC_END_TIME = 1225,
        IDC_CONFIRM = 1199,
        IDC_CANCEL = 1554,
    };

    explicit CDlgBusinessTime(wxWindow* parent);
    ~CDlgBusinessTime() override;

    // Set by a confirmed choice; zero before.
    SYSTEMTIME GetBeginTime() const { return m_begin; }
    SYSTEMTIME GetEndTime() const { return m_end; }

    wxDatePickerCtrl* GetBeginDatePicker() const { return m_beginDate; }
    wxDatePickerCtrl* GetEndDatePicker() const { return m_endDate; }
    wxTimePickerCtrl* GetBeginTimePicker() const { return m_beginTime; }
    wxTimePickerCtrl* GetEndTimePicker() const { return m_endTime; }
    // The text of the last message shown (tests read it).
    const wxString& GetLastMessage() const { return m_lastMessage; }

protected:
    bool OnInitDialog() override;
    // Enter confirms as the confirm button does: the range is checked first.
    void OnOK() override;

private:
    void OnConfirmButton(wxCommandEvent& event);
    void OnCancelButton(wxCommandEvent& event);
    void Confirm();

    SYSTEMTIME m_begin{};
    SYSTEMTIME m_end{};
    wxDatePickerCtrl* m_beginDate = nullptr;
    wxDatePickerCtrl* m_endDate = nullptr;
    wxTimePickerCtrl* m_beginTime = nullptr;
    wxTimePickerCtrl* m_endTime = nullptr;
    wxButton* m_confirm = nullptr;
    wxButton* m_cancel = nullptr;
    wxString m_lastMessage;
};
