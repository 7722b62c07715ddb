#pragma once
// The time-of-day range picker: narrows a given range of times of day to a
// part of it before a long recording is played.
#include "controls/dialogs/dlg_popup_base.h"
#include "tarvenor/shell/dialogs/dlg_time_rangle_rules.h"

#include <cstdint>

class CCxTextButton;
class wxStaticText;
class wxTimePickerCtrl;

class CDlgTimeRangle : public CDlgPopupBase {
public:
    enum { kTemplateId = 391 };
    enum {
        IDC_LABEL_START = 1529,
        IDC_LABEL_END = 1530,
        IDC_START = 1481,
        IDC_END = 1482,
        IDC_NOTE_START = 1531,
        IDC_NOTE_END = 1532,
        IDC_NOTE = 1110,
        IDC_OK = 1014,
        IDC_CANCEL = 1089,
    };

    explicit CDlgTimeRangle(wxWindow* parent);
    ~CDlgTimeRangle() override;

    // The recording's start and end times of day (seconds since midnight).
    void SetRange(uint32_t start, uint32_t end);
    // The given range, after OK the chosen one.
    uint32_t GetBeginTime() const { return m_start; }
    uint32_t GetEndTime() const { return m_end; }

    wxTimePickerCtrl* GetStartPicker() const { return m_startPicker; }
    wxTimePickerCtrl* GetEndPicker() const { return m_endPicker; }
    // The text of the last message shown (tests read it).
    const wxString& GetLastMessage() const { return m_lastMessage; }

protected:
    bool OnInitDialog() override;
    // Enter acts as the OK button: the choice is checked first.
    void OnOK() override;

private:
    void OnOkButton(wxCommandEvent& event);
    void OnCancelButton(wxCommandEvent& event);
    void ConfirmChoice();
    void ShowMessage(const wxString& text);

    uint32_t m_start = 0;
    uint32_t m_end = 0;
    wxTimePickerCtrl* m_startPicker = nullptr;
    wxTimePickerCtrl* m_endPicker = nullptr;
    CCxTextButton* m_ok = nullptr;
    CCxTextButton* m_cancel = nullptr;
    wxString m_lastMessage;
};
