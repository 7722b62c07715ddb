#pragma once
// The terminal upgrade window (template 392): a file is uploaded to the
// server's download folder once, then each listed terminal is told by a
// text notice where to fetch it; each notice's answer is awaited in a local
// loop so the program keeps painting. The main window keeps one; its
// decisions live in CDevUpgradeRun.
#include "controls/dialogs/dlg_popup_base.h"
#include "tarvenor/devices/files/dev_upgrade_run.h"
#include "tarvenor/devices/files/file_node_drop.h"
#include "tarvenor/devices/files/file_rows_list.h"
#include "tarvenor/devices/files/file_transfer_link.h"
#include "tarvenor/devices/files/upgrade_notice_sender.h"

#include <memory>
#include <string>

class CCxButton;
class wxStaticText;
class wxTextCtrl;

class CDlgDevUpgrade : public CDlgPopupBase, private CDevUpgradeRun::Port {
public:
    enum {
        kTemplateId = 392,
        IDC_PATH = 1000,
        IDC_BROWSE = 1004,
        IDC_DEVICES = 1041,
        IDC_STATUS = 1163,
        IDC_FILES = 1414,
    };
    enum TextId : int {
        kTextTitle = 39908,
        kTextBrowse = 39764,
        kTextClose = 10002,
        kTextDevice = 39907,
        kTextState = 39909,
        kTextFileName = 39910,
        kTextVersion = 39819,
        kTextUploadState = 20013,
        kTextPath = 39773,
        kTextAskStop = 40049,
    };

    explicit CDlgDevUpgrade(wxWindow* parent);
    ~CDlgDevUpgrade() override;

    // Adds the devices of a target (1 all, 2 group, 3 device, 4 custom list).
    void RefreshList(int kind, int id);
    bool AddDevice(int deviceId);
    void ResetForShow();

    // For tests.
    file_windows::CNodeDrop& NodeDrop() { return m_drop; }
    const CDevUpgradeRun& Run() const { return m_run; }
    file_windows::CFileRowsList* DeviceList() const { return m_devices; }
    CXListCtrl* FileList() const { return m_files; }
    CCxButton* BrowseButton() const { return m_browse; }
    CCxButton* OkButton() const { return m_ok; }
    wxStaticText* StatusLabel() const { return m_status; }
    // The limit of each notice's answer wait (10 s).
    void SetAnswerLimit(std::chrono::milliseconds limit) { m_answerLimit = limit; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnSizeHook(int sizeType, int cx, int cy) override;

private:
    // CDevUpgradeRun::Port
    bool OpenUpload(const std::wstring& path) override;
    bool ServerFile(int& id, std::string& name) override;
    void CloseUpload() override;
    CDevUpgradeRun::Vehicle VehicleOf(long device) override;
    bool Notify(long device, const std::wstring& fileName) override;
    void Tip(int textId) override;
    void Message(const std::wstring& text) override;
    std::wstring Text(int textId) override;
    std::wstring ErrorText(int code) override;
    void RestoreWindows() override;

    void CreateControls();
    void PlaceControls();
    void Sync();
    wxString DeviceCell(int row, int column) const;
    // The device id of a row; 0 past the rows.
    long RowDevice(int row) const;
    wxString FileCell(int row, int column) const;
    void OnChooseFile();
    void OnListMenu();

    file_windows::CFileRowsList* m_devices = nullptr;
    CXListCtrl* m_files = nullptr;
    wxTextCtrl* m_path = nullptr;
    wxStaticText* m_status = nullptr;
    CCxButton* m_browse = nullptr;
    CCxButton* m_ok = nullptr;
    CCxButton* m_close = nullptr;
    file_windows::CNodeDrop m_drop;
    std::unique_ptr<CFileTransferLink> m_link;
    std::unique_ptr<CUpgradeNoticeSender> m_notices;
    std::chrono::milliseconds m_answerLimit = CUpgradeNoticeSender::kAnswerLimit;
    CDevUpgradeRun m_run;
};
