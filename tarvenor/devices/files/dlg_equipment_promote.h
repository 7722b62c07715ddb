#pragma once
// The equipment upgrade window (template 212): an upgrade file checked by
// the upgrade file rules is uploaded once, then one upgrade session per
// listed device runs, with stop and resume. The main window keeps one; the
// device pane asks WarnIfBusy before it resets the window for other
// devices. Its decisions live in CPromoteRun.
#include "controls/dialogs/dlg_popup_base.h"
#include "tarvenor/devices/files/file_node_drop.h"
#include "tarvenor/devices/files/file_rows_list.h"
#include "tarvenor/devices/files/file_transfer_link.h"
#include "tarvenor/devices/files/promote_run.h"

#include <memory>
#include <string>

class CCxButton;
class wxStaticText;
class wxTextCtrl;

class CDlgEquipmentPromote : public CDlgPopupBase, private CPromoteRun::Port {
public:
    enum {
        kTemplateId = 212,
        IDC_PATH = 1000,
        IDC_BROWSE = 1004,
        IDC_START = 1014,
        IDC_DEVICES = 1157,
        IDC_INFO = 1162,
        IDC_STATUS = 1163,
        IDC_INFO2 = 1539,
    };
    enum TextId : int {
        kTextTitle = 39900,
        kTextBrowse = 39764,
        kTextClose = 10002,
        kTextDevice = 39907,
        kTextKind = 39904,
        kTextProgress = 39908,
        kTextState = 39909,
    };

    explicit CDlgEquipmentPromote(wxWindow* parent);
    ~CDlgEquipmentPromote() override;

    // Adds the devices of a target (1 all, 2 group, 3 device, 4 custom list).
    void RefreshList(int kind, int id);
    bool AddDevice(int deviceId);
    void ResetForShow();
    // 1 (after showing why) while an upload or a session runs, else 0.
    int WarnIfBusy();

    // For tests.
    file_windows::CNodeDrop& NodeDrop() { return m_drop; }
    const CPromoteRun& Run() const { return m_run; }
    file_windows::CFileRowsList* DeviceList() const { return m_list; }
    CCxButton* BrowseButton() const { return m_browse; }
    CCxButton* StartButton() const { return m_start; }
    wxStaticText* StatusLabel() const { return m_status; }
    wxStaticText* InfoLabel() const { return m_info; }

protected:
    bool OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override;
    void OnSizeHook(int sizeType, int cx, int cy) override;

private:
    // CPromoteRun::Port
    bool OpenUpload(const std::wstring& path, const _tagUpgradeFileInfo& info) override;
    bool ServerFile(int& id, std::string& name) override;
    void CloseUpload() override;
    bool OpenDeviceUpgrade(long device, const _tagUpgradeFileInfo& info, int id, const std::string& name) override;
    void CloseDeviceUpgrade() override;
    bool IsOnline(long device) override;
    bool Ask(int textId) override;
    void Tip(int textId) override;
    void TipWithCaption(int textId, int captionId) override;
    void Message(const std::wstring& text) override;
    std::wstring Text(int textId) override;
    std::wstring ErrorText(int code) override;
    void RestoreWindows() override;

    void CreateControls();
    void PlaceControls();
    void Sync();
    wxString CellText(int row, int column) const;
    // The device id of a row; 0 past the rows.
    long RowDevice(int row) const;
    void OnChooseFile();
    void OnListMenu();

    file_windows::CFileRowsList* m_list = nullptr;
    wxTextCtrl* m_path = nullptr;
    wxStaticText* m_info = nullptr;
    wxStaticText* m_status = nullptr;
    wxStaticText* m_info2 = nullptr;
    CCxButton* m_browse = nullptr;
    CCxButton* m_start = nullptr;
    CCxButton* m_close = nullptr;
    file_windows::CNodeDrop m_drop;
    std::unique_ptr<CFileTransferLink> m_link;
    CPromoteRun m_run;
};
