#pragma once
// The SMS sending window (template 314): a free text sent as an SMS to the
// SIM number of each listed vehicle's main device through the server, with
// each row's result and a log of the texts sent. Rows are vehicles, keyed
// by vehicle id. The main window keeps one and shows it; its decisions
// live in send_sms_rules.
#include "controls/dialogs/dlg_popup_base.h"
#include "tarvenor/devices/send/send_sms_rules.h"
#include "tarvenor/devices/send/sms_pane_link.h"

#include <map>
#include <string>

class CCxButton;
class CXListCtrl;
class COleDropTargetEx;
struct COleDropInfo;
class wxDataObjectComposite;
class wxStaticText;
class wxTextCtrl;

class CDlgSendSMS : public CDlgPopupBase {
public:
    enum { kTemplateId = 314, IDC_TEXT = 1000, IDC_LOG = 1001, IDC_LIST = 1104, IDC_TEXT_LABEL = 1105,
           IDC_LOG_LABEL = 1106 };

    explicit CDlgSendSMS(wxWindow* parent);
    ~CDlgSendSMS() override;

    // Appends the vehicle unless it is listed or unknown.
    void AddRow(int vehicleId);
    // 1 all vehicles, 2 a group, 3 a vehicle (after the device user
    // prompt), 4 a custom group of the device tree.
    void AddTargets(int kind, int id);
    void AppendLog(const std::wstring& text);
    // The drag data of the device tree as it arrives: {kind, id}, two
    // 32-bit integers; shorter data counts as kind 0.
    int32_t DropBytes(const void* data, size_t size);
    void SetPaneLink(SmsPaneLink link) { m_pane = std::move(link); }
    // The list's context menu: its commands (0 a separator) and running one.
    std::vector<int> MenuCommands() const;
    void RunMenuCommand(int command);

    // For tests.
    const std::vector<int32_t>& Rows() const { return m_rows.Rows(); }
    std::wstring ResultOf(int vehicleId) const;
    wxTextCtrl* TextCtrl() const { return m_text; }
    wxTextCtrl* LogCtrl() const { return m_log; }
    CCxButton* SendButton() const { return m_ok; }
    CXListCtrl* List() const { return m_list; }

protected:
    void OnOK() override;
    void OnCancel() override;

private:
    void RefreshList();
    wxString CellText(int row, int column) const;
    void AskDevUser(int vehicleId);
    void OnTargetMenu();
    int32_t OnDrop(const COleDropInfo* info);
    std::vector<int> SelectedRows() const;

    send_sms::CSmsRows m_rows;
    std::map<int, std::wstring> m_results;
    std::wstring m_user;
    std::wstring m_password;
    CXListCtrl* m_list = nullptr;
    wxStaticText* m_logLabel = nullptr;
    wxStaticText* m_textLabel = nullptr;
    wxTextCtrl* m_log = nullptr;
    wxTextCtrl* m_text = nullptr;
    CCxButton* m_ok = nullptr;
    CCxButton* m_cancel = nullptr;
    SmsPaneLink m_pane;
    bool m_refreshPending = false;
    wxDataObjectComposite* m_dropData = nullptr; // owned by the drop target
    COleDropTargetEx* m_dropTarget = nullptr;    // owned by the window
    uint32_t m_nodeFormat = 0;
};
