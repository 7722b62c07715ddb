#pragma once
// The progress window of a file download: a processing note and a Stop
// button; it closes itself when its download ends (OK when completed).
#include "controls/dialogs/dlg_popup_base.h"
#include "tarvenor/shell/dialogs/down_file.h"

#include <string>

class CCxTextButton;
class wxStaticText;

class CDlgDownload : public CDlgPopupBase {
public:
    enum { kTemplateId = 177, IDC_STATUS = 1110, IDC_STOP = IDCANCEL };
    enum : uint32_t {
        UM_TRANSFER_STATE = 0x1400,       // wParam state (1 failed, 3 completed), lParam error code
        UM_DOWNLOAD_ATTACH_TASK = 0x7E8,  // lParam the CDownloadTask (not owned)
    };

    explicit CDlgDownload(wxWindow* parent);
    ~CDlgDownload() override;

    // The download, the server file and the local path; none owned, all
    // kept for the dialog's life. Before the dialog shows.
    void SetDownFile(IDownFile* download, const _tagGPSFile* file, const std::wstring* localPath);
    void SetStatusText(const wxString& text);
    wxString GetStatusText() const;

    // Where the end of an attached task's download is posted; by default
    // the program's main window.
    void SetMainWindowTarget(wnd::TargetId target) { m_mainTarget = target; }

    // The text of the last message shown (tests read it).
    const wxString& GetLastMessage() const { return m_lastMessage; }

protected:
    bool OnInitDialog() override;
    // Enter does nothing: only the download's end or Stop closes the window.
    void OnOK() override {}
    // Stop, Esc and closing: the task and the download stop.
    void OnCancel() override;

private:
    LRESULT OnTransferState(int code, int errorCode);
    LRESULT OnAttachTask(CDownloadTask* task);
    void StopAll();
    void PostDownloadEnded(int code);
    void ShowMessage(const wxString& text);

    IDownFile* m_download = nullptr;
    const _tagGPSFile* m_file = nullptr;
    const std::wstring* m_localPath = nullptr;
    CDownloadTask* m_task = nullptr;
    int32_t m_taskAttached = 0;
    wnd::TargetId m_mainTarget = wnd::kNoTarget;
    wxStaticText* m_status = nullptr;
    CCxTextButton* m_stop = nullptr;
    wxString m_lastMessage;
};
