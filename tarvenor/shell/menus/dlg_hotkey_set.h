#pragma once
// The hot-key setting window: whether the snapshot hot key is on and which
// key it is; OK stores it in setting 122.
#include "controls/dialogs/dlg_popup_base.h"

class CCxTextButton;
class CHotKeyCtrl;
class wxCheckBox;

class CDlgHotkeySet : public CDlgPopupBase {
public:
    enum { kTemplateId = 405 };
    enum { IDC_CHECK_SNAPSHOT = 1410, IDC_HOTKEY = 1542, IDC_NOTE = 1252 };

    explicit CDlgHotkeySet(wxWindow* parent);

    wxCheckBox* GetCheckBox() const { return m_check; }
    CHotKeyCtrl* GetHotKeyCtrl() const { return m_hotKey; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    wxCheckBox* m_check = nullptr;
    CHotKeyCtrl* m_hotKey = nullptr;
    CCxTextButton* m_ok = nullptr;
    CCxTextButton* m_cancel = nullptr;
};
