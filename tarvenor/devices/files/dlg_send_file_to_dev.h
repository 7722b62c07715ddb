#pragma once
// The file sending window (template 373): a local file is uploaded to the
// server, then handed to each listed device in turn, with stop and
// continue. The main window keeps one, resets it and adds targets; its
// decisions live in CSendFileRun.
#include "controls/dialogs/dlg_popup_base.h"
#include "tarvenor/devices/files/file_node_drop.h"
#include "tarvenor/devices/files/file_rows_list.h"
#include "tarvenor/devices/files/file_transfer_link.h"
#include "tarvenor/devices/files/send_file_run.h"

#include <memory>
#include <string>

class CCxButton;
class wxChoice;
class wxStaticText;
class wxTextCtrl;

class CDlgSendFileToDev : public CDlgPopupBase, private CSendFileRun::Port {
public:
    enum {
        kTemplateId = 373,
        IDC_PATH = 1000,
        IDC_BROWSE = 1004,
        IDC_DEVICES = 1041,
        IDC_STATUS = 1163,
        IDC_TYPE_LABEL = 1477,
        IDC_TYPES = 1478,
        IDC_HINT = 1506,
    };
    enum TextId : int {
        kTextTitle = 40043,
        kTextBrowse = 39764,
        kTextClose = 10002,
        kTextTypeLabel = 27064,
        kTextHint = 35018,
        kTextPicture = 27065,
        kTextOtherFile = 82507,
        kTextDevice = 39907,
        kTextProgress = 40046,
        kTextState = 39909,
    };

    explicit CDlgSendFileToDev(wxWindow* parent);
    ~CDlgSendFileToDev() override;

    // Adds the devices of a target (1 all, 2 group, 3 device, 4 custom list).
    void AddTargets(int kind, int id);
    // Adds one device by id; false when it is missing or refused.
    bool AddDevice(int deviceId);
    // Empty file, empty list, idle caption, browse enabled.
    void Reset();

    // For tests.
    file_windows::CNodeDrop& NodeDrop() { return m_drop; }
    const CSendFileRun& Run() const { return m_run; }
    file_windows::CFileRowsList* DeviceList() const { return m_list; }
    CCxButton* BrowseButton() const { return m_browse; }
    CCxButton* OkButton() const { return m_ok; }
    wxChoice* TypeChoice() const { return m_types; }
    wxStaticText* StatusLabel() const { return m_status; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnSizeHook(int sizeType, int cx, int cy) override;

private:
    // CSendFileRun::Port
    bool OpenUpload(const std::wstring& path) override;
    bool ServerFile(int& id, std::string& name) override;
    void CloseUpload() override;
    bool OpenDeviceSend(long device, int fileKind, int id, const std::string& name) override;
    void CloseDeviceSend() override;
    bool IsOnline(long device) override;
    bool Ask(int textId) override;
    void Tip(int textId) override;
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
    void OnBrowse();
    void OnListMenu();
    int SelectedKind() const;

    file_windows::CFileRowsList* m_list = nullptr;
    wxTextCtrl* m_path = nullptr;
    wxStaticText* m_status = nullptr;
    wxStaticText* m_typeLabel = nullptr;
    wxStaticText* m_hint = nullptr;
    wxChoice* m_types = nullptr;
    CCxButton* m_browse = nullptr;
    CCxButton* m_ok = nullptr;
    CCxButton* m_cancel = nullptr;
    file_windows::CNodeDrop m_drop;
    std::unique_ptr<CFileTransferLink> m_link;
    CSendFileRun m_run;
};
