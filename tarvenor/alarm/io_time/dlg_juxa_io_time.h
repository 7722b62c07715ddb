#pragma once
// The I/O fault time window (modal, template 512): the hours after which a
// watched input whose state was not updated counts as faulty (setting 201).
// Its rules are in dlg_juxa_io_time_rules.h.
#include "controls/dialogs/dlg_popup_base.h"

class CCxButton;
class wxTextCtrl;

class CDlgJuxaIOTime : public CDlgPopupBase {
public:
    enum { kTemplateId = 512, kIdHours = 1120 };
    explicit CDlgJuxaIOTime(wxWindow* parent);

    wxTextCtrl* GetHoursEdit() const { return m_hours; }
    CCxButton* GetOkButton() const { return m_ok; }

protected:
    bool OnInitDialog() override;
    // Button 1 and Enter: stores the hours, tells so, closes.
    void OnOK() override;

private:
    wxTextCtrl* m_hours = nullptr;
    CCxButton* m_ok = nullptr;
};

// Runs the window over parent, registered as a modal popup that lets Enter
// and Esc through; the modal result.
int RunJuxaIOTimeDialog(wxWindow* parent);
