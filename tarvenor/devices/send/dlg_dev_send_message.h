#pragma once
// The SMS command window (template 217, modeless): a reboot, a new centre
// address or the 3G dialling switch sent as an SMS to each listed
// vehicle's terminal. Rows carry the terminal user name and password each
// vehicle was added with. The main window keeps one; its decisions live in
// sms_dialog_rules.
#include "controls/dialogs/dlg_popup_base.h"
#include "controls/lists/list_ctrl.h"
#include "tarvenor/devices/send/dev_state_images.h"
#include "tarvenor/devices/send/sms_dialog_rules.h"
#include "tarvenor/devices/send/sms_pane_link.h"

#include <cstdint>
#include <string>
#include <vector>

class CCxButton;
class CXListCtrl;
class COleDropTargetEx;
struct COleDropInfo;
class wxCheckBox;
class wxChoice;
class wxDataObjectComposite;
class wxStaticText;
class wxTextCtrl;

class CDlgDevSendMessage : public CDlgPopupBase {
public:
    enum {
        kTemplateId = 217,
        IDC_INSTRUCTIONS = 3,
        IDC_CLOSE_DELAY = 1000,
        IDC_RESTART_DELAY = 1001,
        IDC_ADDRESS = 1002,
        IDC_PORT = 1003,
        IDC_PHONE = 1005,
        IDC_LIST = 1104,
        IDC_RECEIPT = 1212,
        IDC_TYPE_LABEL = 1214,
        IDC_TYPE = 1216,
        IDC_CLOSE_LABEL = 1217,
        IDC_RESTART_LABEL = 1218,
        IDC_ADDRESS_LABEL = 1219,
        IDC_PORT_LABEL = 1220,
        IDC_3G_LABEL = 1221,
        IDC_3G = 1222,
        IDC_LIST_LABEL = 1225,
        IDC_PHONE_LABEL = 1229,
    };

    explicit CDlgDevSendMessage(wxWindow* parent);
    ~CDlgDevSendMessage() override;

    // 0 reboot, 1 centre address, 2 3G dialling: selected and its inputs shown.
    void SetCommandType(int type);
    // The vehicle and the pair the next added row takes.
    void SetUserInfo(int vehicleId, const std::wstring& user, const std::wstring& password);
    // Kind 3 adds the vehicle (with the pair last given); other kinds as a drop.
    void OnTargetChanged(int kind, int value);
    // Appends the vehicle unless it is unknown or listed.
    void AddVehicle(int vehicleId);
    // A drop of the device tree {kind, value}: 1 all, 2 a group, 3 a vehicle
    // (after the device user prompt), 4 a custom group.
    void AddDropped(int kind, int value);
    // The drag data as it arrives: two 32-bit integers.
    int32_t DropBytes(const void* data, size_t size);
    bool HoldsVehicle(int vehicleId) const { return m_rows.Contains(vehicleId); }
    void SetPaneLink(SmsPaneLink link) { m_pane = std::move(link); }

    // For tests.
    const sms_dlg::CMessageRows& Rows() const { return m_rows; }
    int CommandType() const { return m_type; }
    wxTextCtrl* Edit(int id) const;
    wxChoice* TypeCombo() const { return m_typeCombo; }
    wxChoice* DiallingCombo() const { return m_dialling; }
    wxCheckBox* ReceiptCheck() const { return m_receipt; }
    CCxButton* SendButton() const { return m_ok; }
    CCxButton* CancelButton() const { return m_cancel; }
    CXListCtrl* List() const { return m_list; }
    const std::vector<wxStaticText*>& Legend() const { return m_legend; }
    // The context menu's commands as OnTargetMenu would offer them.
    std::vector<int> MenuCommands() const;
    void RunMenuCommand(int command);

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    void CreateControls();
    void ApplyTexts();
    void PlaceControls();
    void ShowTypeInputs();
    void OnTargetMenu();
    int32_t OnDrop(const COleDropInfo* info);
    void AddOneDropped(int vehicleId);
    void ResetAndHide();
    void RefreshList();
    wxString CellText(int row, int column) const;
    int RowImage(int row) const;

    sms_dlg::CMessageRows m_rows;
    SmsPaneLink m_pane;
    int m_type = 0;
    int m_vehicleId = 0;
    std::wstring m_user;
    std::wstring m_password;

    CXListCtrl* m_list = nullptr;
    wxStaticText* m_listLabel = nullptr;
    wxStaticText* m_typeLabel = nullptr;
    wxChoice* m_typeCombo = nullptr;
    wxStaticText* m_closeLabel = nullptr;
    wxTextCtrl* m_closeDelay = nullptr;
    wxStaticText* m_restartLabel = nullptr;
    wxTextCtrl* m_restartDelay = nullptr;
    wxStaticText* m_addressLabel = nullptr;
    wxTextCtrl* m_address = nullptr;
    wxStaticText* m_portLabel = nullptr;
    wxTextCtrl* m_port = nullptr;
    wxStaticText* m_diallingLabel = nullptr;
    wxChoice* m_dialling = nullptr;
    wxCheckBox* m_receipt = nullptr;
    wxStaticText* m_phoneLabel = nullptr;
    std::vector<wxStaticText*> m_legend;
    CImageList m_images{send_images::kDevStateImageWidth, send_images::kDevStateImageHeight};
    wxTextCtrl* m_phone = nullptr;
    CCxButton* m_instructions = nullptr;
    CCxButton* m_ok = nullptr;
    CCxButton* m_cancel = nullptr;
    wxDataObjectComposite* m_dropData = nullptr; // owned by the drop target
    COleDropTargetEx* m_dropTarget = nullptr;    // owned by the window
    uint32_t m_nodeFormat = 0;
};
