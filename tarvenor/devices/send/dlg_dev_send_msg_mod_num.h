#pragma once
// The SMS number and state dialog (template 218, modal): a new device
// number (SETNUM) or a state query (GETSTATE) sent as an SMS to one
// vehicle's terminal. Its decisions live in sms_dialog_rules.
#include "controls/dialogs/dlg_popup_base.h"

#include <string>
#include <vector>

class CCxButton;
class wxCheckBox;
class wxChoice;
class wxStaticText;
class wxTextCtrl;

class CDlgDevSendMsgModNum : public CDlgPopupBase {
public:
    enum {
        kTemplateId = 218,
        IDC_INSTRUCTIONS = 3,
        IDC_PHONE = 1001,
        IDC_NUMBER = 1014,
        IDC_NUMBER_LABEL = 1211,
        IDC_RECEIPT = 1212,
        IDC_TYPE_LABEL = 1214,
        IDC_STATE_KIND = 1215,
        IDC_TYPE = 1216,
        IDC_STATE_LABEL = 1221,
        IDC_PHONE_LABEL = 1229,
    };

    explicit CDlgDevSendMsgModNum(wxWindow* parent);
    ~CDlgDevSendMsgModNum() override;

    void SetTarget(int vehicleId, const std::wstring& user, const std::wstring& password);
    ModalResult DoModal() { return RunModal(*this); }
    // 0 new device number, 1 state query; set before DoModal.
    int m_nMode = -1;

    // For tests.
    wxChoice* TypeCombo() const { return m_typeCombo; }
    wxChoice* StateCombo() const { return m_stateKind; }
    wxTextCtrl* NumberCtrl() const { return m_number; }
    wxTextCtrl* PhoneCtrl() const { return m_phone; }
    wxCheckBox* ReceiptCheck() const { return m_receipt; }
    CCxButton* OkButton() const { return m_ok; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void ShowModeInputs(bool fillNumber);

    int m_vehicleId = 0;
    std::wstring m_user;
    std::wstring m_password;
    wxStaticText* m_typeLabel = nullptr;
    wxChoice* m_typeCombo = nullptr;
    wxStaticText* m_numberLabel = nullptr;
    wxTextCtrl* m_number = nullptr;
    wxStaticText* m_stateLabel = nullptr;
    wxChoice* m_stateKind = nullptr;
    wxCheckBox* m_receipt = nullptr;
    wxStaticText* m_phoneLabel = nullptr;
    std::vector<wxStaticText*> m_legend;
    wxTextCtrl* m_phone = nullptr;
    CCxButton* m_instructions = nullptr;
    CCxButton* m_ok = nullptr;
    CCxButton* m_cancel = nullptr;
};
