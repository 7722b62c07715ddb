#pragma once
// The vehicle rename window: the new name goes to the server over the
// user-transparent channel; the model takes it only when the server says
// so. Its request handle goes with the window, so a late reply reaches
// nothing.
#include "controls/dialogs/dlg_popup_base.h"
#include "tarvenor/devices/settings/user_transparent_holder.h"

#include <cstdint>
#include <string>

class wxTextCtrl;
class CCxTextButton;

class CDlgDevReName : public CDlgPopupBase {
public:
    enum { kTemplateId = 463 };
    enum {
        IDC_LABEL_NAME = 1129,
        IDC_LABEL_NEW = 1111,
        IDC_LABEL_IDNO = 1150,
        IDC_NAME = 1149,
        IDC_IDNO = 1134,
        IDC_NEW_NAME = 1015,
    };
    enum : uint32_t { UM_RENAME_RESULT = 0x1651 };

    explicit CDlgDevReName(wxWindow* parent);
    ~CDlgDevReName() override;

    void SetVehicleId(int vehicleId) { m_vehicleId = vehicleId; }
    int GetVehicleId() const { return m_vehicleId; }
    bool IsRequestOpen() const { return m_holder.IsOpen(); }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    LRESULT OnRenameResult(int32_t result);

    int m_vehicleId = -1;
    CUserTransparentHolder m_holder;
    std::wstring m_newName;
    wxTextCtrl* m_name = nullptr;
    wxTextCtrl* m_idno = nullptr;
    wxTextCtrl* m_newNameEdit = nullptr;
    CCxTextButton* m_ok = nullptr;
    CCxTextButton* m_cancel = nullptr;
};
