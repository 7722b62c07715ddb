#pragma once
// Asks for a time in minutes (1 to 60) and sends it to the terminal as
// serial-port data; the command handle is released after its answer.
#include "controls/dialogs/dlg_popup_base.h"

#include <cstdint>
#include <string>

class wxTextCtrl;
class CCxTextButton;

class CDlgDeviaTimeSetup : public CDlgPopupBase {
public:
    enum { kTemplateId = 416 };
    enum { IDC_SEND = 1199, IDC_CANCEL = 1554, IDC_MINUTES = 1000, IDC_LABEL = 1555 };
    enum : uint32_t { UM_PORTDATA_RESULT = 0x7E9 };

    explicit CDlgDeviaTimeSetup(wxWindow* parent);
    ~CDlgDeviaTimeSetup() override;
    // Narrow IDNO of the vehicle's main device.
    void SetDeviceIdno(const std::string& idno);
    bool IsPending() const { return m_handle != nullptr; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void OnSend();
    LRESULT OnPortDataResult(void* message);
    void ReleaseHandle();

    CCxTextButton* m_send = nullptr;
    CCxTextButton* m_cancel = nullptr;
    wxTextCtrl* m_minutes = nullptr;
    char m_idno[260] = {};
    void* m_handle = nullptr;
};
