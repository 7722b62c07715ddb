// The progress window of a file download.
#include "tarvenor/shell/dialogs/dlg_download.h"

#include "controls/base/language.h"
#include "controls/skin/cx_text_button.h"
#include "controls/skin/layout_helpers.h"
#include "controls/window/messaging.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/texts/alarm_type_texts.h"
#include "tarvenor/shell/dialogs/dlg_download_rules.h"
#include "tarvenor/shell/messages/main_messages.h"
#include "tarvenor/shell/services/app_services.h"
#include "tarvenor/shell/services/msg_helpers.h"

#include <wx/stattext.h>

namespace {

// Runs a small window around a download, given either directly through SetDownFile or later as a
// task by message. OnInitDialog starts the direct download and OnAttachTask the task. Both are set
// to report through the same state message; ActionsForState turns a report into a set of steps,
// and OnTransferState carries them out. The download objects are only borrowed, and the destructor
// still calls Stop on them, so they must outlive the window.
constexpr int kDownloadWidth = 320;
constexpr int kDownloadHeight = 150;
constexpr int kDownloadStatusX = 20;
constexpr int kDownloadStatusY = 50;
constexpr int kDownloadStatusHeight = 40;
constexpr int kDownloadVehicleName = 1;
constexpr int kDownloadChannelName = 3;
const wxSize kDownloadButtonSize(100, 28);

wxString DownloadText(int id)
{
    return wxString(CLanguage::GetInstance()->GetString(id));
}

} // namespace

CDlgDownload::CDlgDownload(wxWindow* parent)
{
    Create(parent, wxSize(kDownloadWidth, kDownloadHeight));
    // The texts set here stand until OnInitDialog puts the language texts in their place.
    m_status = new wxStaticText(this, IDC_STATUS, L"正在处理.....", wxPoint(kDownloadStatusX, kDownloadStatusY),
                                wxSize(kDownloadWidth - 2 * kDownloadStatusX, kDownloadStatusHeight), wxST_NO_AUTORESIZE);
    m_stop = new CCxTextButton(this, IDC_STOP, L"停止");
    OnMessage(UM_TRANSFER_STATE, [this](WPARAM wParam, LPARAM lParam, wnd::MessagePayload&) {
        return OnTransferState(static_cast<int>(wParam), static_cast<int>(lParam));
    });
    OnMessage(UM_DOWNLOAD_ATTACH_TASK, [this](WPARAM, LPARAM lParam, wnd::MessagePayload&) {
        return OnAttachTask(reinterpret_cast<CDownloadTask*>(lParam));
    });
}

CDlgDownload::~CDlgDownload()
{
    // Handlers go first, so a state reported while the downloads stop cannot reach a
    // half-destroyed dialog.
    DetachMessages();
    StopAll();
}

void CDlgDownload::SetDownFile(IDownFile* download, const _tagGPSFile* file, const std::wstring* localPath)
{
    m_download = download;
    m_file = file;
    m_localPath = localPath;
}

void CDlgDownload::SetStatusText(const wxString& text)
{
    m_status->SetLabel(text);
}

wxString CDlgDownload::GetStatusText() const
{
    return m_status->GetLabel();
}

bool CDlgDownload::OnInitDialog()
{
    CDlgPopupBase::OnInitDialog();
    // The notify target is set before Start below, so that even the first state report has
    // somewhere to go.
    if (m_download != nullptr)
        m_download->SetNotifyWnd(GetTargetId(), UM_TRANSFER_STATE);
    SetStatusText(DownloadText(download_rules::kTextProcessing));
    m_stop->SetImages();
    if (m_stop->GetSize().x < 4)
        m_stop->SetSize(kDownloadButtonSize);
    m_stop->SetButtonText(DownloadText(download_rules::kTextStop));
    CenterButtonsAtBottom(this, {m_stop});
    // A Start that returns 0 did not begin: the operator is told and the dialog ends as cancelled.
    // A missing local path is passed on as an empty one.
    if (m_download != nullptr &&
        m_download->Start(m_file, m_localPath != nullptr ? *m_localPath : std::wstring()) == 0) {
        ShowMsgTipById(download_rules::kTextCannotStart, std::wstring(), kMsgTipNotice);
        m_lastMessage = DownloadText(download_rules::kTextCannotStart);
        EndDialog(IDCANCEL);
    }
    return true;
}

void CDlgDownload::ShowMessage(const wxString& text)
{
    m_lastMessage = text;
    ShowMsgTip(text.ToStdWstring(), std::wstring(), kMsgTipNotice);
}

LRESULT CDlgDownload::OnAttachTask(CDownloadTask* task)
{
    if (task == nullptr)
        return 0;
    m_task = task;
    m_taskAttached = 1;
    // Target and message are filled in before Start, for the same reason as in OnInitDialog.
    task->m_notifyWindow = GetTargetId();
    task->m_notifyMessage = UM_TRANSFER_STATE;
    task->Start();
    return 0;
}

LRESULT CDlgDownload::OnTransferState(int code, int errorCode)
{
    const bool hasTask = m_taskAttached != 0 && m_task != nullptr;
    const download_rules::StateActions actions =
        download_rules::ActionsForState(code, m_task != nullptr, m_download != nullptr);
    if (actions.showFailure) {
        // With a task, the plain error text becomes the last part of a longer one that names the
        // vehicle and channel.
        std::wstring text = IDIRErrorString(errorCode);
        if (hasTask) {
            const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(m_task->m_nDevID);
            text = download_rules::TaskFailureText(COMMONVEHICLE_GetDevStr(vehicle, kDownloadVehicleName),
                                                   COMMONVEHICLE_GetDevStr(vehicle, kDownloadChannelName, m_task->m_nChannel),
                                                   DownloadText(download_rules::kTextTaskFailed).ToStdWstring(), text);
        }
        ShowMessage(text);
    }
    // Stopping and posting come before EndDialog, so the main window's notice is on its way by the
    // time the dialog closes.
    if (actions.stopTask && m_task != nullptr)
        m_task->Stop();
    if (actions.endedCode != 0 && m_task != nullptr)
        PostDownloadEnded(actions.endedCode);
    if (actions.stopDownload && m_download != nullptr)
        m_download->Stop();
    if (actions.endWith != 0)
        EndDialog(actions.endWith);
    return 0;
}

void CDlgDownload::PostDownloadEnded(int code)
{
    // A target set on the dialog wins over the program's main window; with neither, the notice is
    // dropped.
    wnd::TargetId target = m_mainTarget;
    if (target == wnd::kNoTarget) {
        if (IAppServices* app = GetAppServices())
            target = app->MainWindowTarget();
    }
    if (target != wnd::kNoTarget)
        wnd::Post(target, mainmsg::UM_DOWNLOAD_ENDED, static_cast<WPARAM>(code), 0);
}

void CDlgDownload::StopAll()
{
    // OnCancel runs this and the destructor runs it again, so Stop must bear being called on a
    // download that has already stopped.
    if (m_task != nullptr)
        m_task->Stop();
    if (m_download != nullptr)
        m_download->Stop();
}

void CDlgDownload::OnCancel()
{
    StopAll();
    EndDialog(IDCANCEL);
}
