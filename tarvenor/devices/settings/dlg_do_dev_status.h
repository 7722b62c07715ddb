#pragma once
// A small waiting window that marks a device as in service (state 0) or
// under repair (1) through the caller's user-transparent holder, and
// reports the outcome.
#include "controls/dialogs/dlg_popup_base.h"

#include <cstdint>

class CCxTextButton;
class CUserTransparentHolder;

class CDlgDoDevStatus : public CDlgPopupBase {
public:
    enum { kTemplateId = 380 };
    enum { IDC_STOP = 2, IDC_WAIT_TEXT = 1110 };
    enum : uint32_t { UM_DEV_STATUS_DONE = 0x40A };

    explicit CDlgDoDevStatus(wxWindow* parent);
    ~CDlgDoDevStatus() override;
    void SetHolder(CUserTransparentHolder* holder) { m_holder = holder; }
    void SetRequest(int state, int deviceId);

protected:
    bool OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override;

private:
    CUserTransparentHolder* m_holder = nullptr; // the caller's
    int m_state = 0;
    int m_deviceId = 0;
    CCxTextButton* m_stop = nullptr;
};
