#pragma once
// Asks for a device's GPS report interval in seconds (0 to 3600); the
// caller sends it after OK.
#include "controls/dialogs/dlg_popup_base.h"

class wxTextCtrl;
class CCxTextButton;

class CDlgDevGpsIntervalSet : public CDlgPopupBase {
public:
    enum { kTemplateId = 242 };
    enum { IDC_INTERVAL = 1196, IDC_LABEL = 1256, IDC_RANGE = 1252 };

    explicit CDlgDevGpsIntervalSet(wxWindow* parent);
    ~CDlgDevGpsIntervalSet() override;
    int GetInterval() const { return m_interval; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    int m_interval = 10;
    wxTextCtrl* m_edit = nullptr;
    CCxTextButton* m_ok = nullptr;
    CCxTextButton* m_cancel = nullptr;
};
