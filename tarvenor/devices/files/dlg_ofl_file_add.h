#pragma once
// Uploads a local file as a new offline file for one device (template 419):
// the version name and number are proposed from the file's name by the
// upgrade file rules; the file goes to the server with its information record.
#include "controls/dialogs/dlg_popup_base.h"
#include "tarvenor/devices/files/ofl_file_rules.h"

#include <string>

class CCxButton;
class CMyEditBrowseCtrl;
class wxTextCtrl;

class CDlgOflFileAdd : public CDlgPopupBase {
public:
    enum { kTemplateId = 419 };
    enum {
        IDC_VERSION_NAME = 1000, IDC_VERSION_NUMBER = 1001, IDC_FILE = 1547, IDC_OK = 1199, IDC_CANCEL = 1554,
        IDC_LABEL_NAME = 1549, IDC_LABEL_NUMBER = 1550, IDC_LABEL_FILE = 1553,
    };
    enum : uint32_t { WM_UPLOAD_EVENT = 0x1F00, WM_FILE_PICKED = 0x8401 };

    explicit CDlgOflFileAdd(wxWindow* parent);
    ~CDlgOflFileAdd() override;

    void SetDevice(const std::string& idno);

    CMyEditBrowseCtrl* Browse() const { return m_browse; }
    wxTextCtrl* VersionNameEdit() const { return m_versionName; }
    wxTextCtrl* VersionNumberEdit() const { return m_versionNumber; }
    bool IsUploading() const { return m_hUpload != nullptr; }
    std::wstring TitleShown() const { return m_strTitle; }
    void ClickOk();
    // What a file pick does (the browse control posts it).
    void OnFilePicked();

protected:
    bool OnInitDialog() override;

private:
    void TakeControls();
    void StartUpload();
    void CloseUpload();
    void EnableInputs(bool enabled);
    void ShowStatus(const std::wstring& status);
    void OnUploadEvent(int kind, int value);

    CMyEditBrowseCtrl* m_browse = nullptr;
    std::wstring m_strPath;
    std::wstring m_strVersionName;
    std::wstring m_strVersionNumber;
    wxTextCtrl* m_versionName = nullptr;
    wxTextCtrl* m_versionNumber = nullptr;
    CCxButton* m_ok = nullptr;
    CCxButton* m_cancel = nullptr;
    std::string m_szDeviceIdno;
    void* m_hUpload = nullptr;
    std::wstring m_strTitle;
    ofl_file::CProgressThrottle m_progress{ofl_file::kAddProgressPeriodMs};
};
