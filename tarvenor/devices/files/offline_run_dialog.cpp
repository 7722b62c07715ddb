// The upload-then-assign run both offline configuration windows share.
#include "tarvenor/devices/files/offline_run_dialog.h"

#include "tarvenor/shell/services/app_ui_context.h"
#include "tarvenor/shell/services/msg_helpers.h"

#include <wx/gauge.h>

#include <vector>

// Drives a run through callbacks: StartUpload hands the file to the uploader, the uploader's end
// starts the assigner, and the assigner's end settles rows, stage and buttons. BindRunWorkers has
// to come before the first upload, because these links are made there. SetStage alone starts the
// blinking, while SetRunning(false) stops it. A refused step ends in FailRun, and a cancel during
// a run passes through ConfirmStop. The callbacks hold this window's pointer, so they are emptied
// before the members go.
COfflineRunDialog::~COfflineRunDialog()
{
    // The workers outlive this body: nothing they report may reach the
    // window's buttons any more.
    m_uploader.m_onFinished = {};
    m_uploader.m_onError = {};
    m_uploader.m_onProgress = {};
    m_uploader.m_onStopped = {};
    m_assigner.m_onDone = {};
    m_timer.m_onTimer = {};
    m_timer.DestroyWindow();
    CAppUiContext::GetInstance()->EndModalPopup(this);
}

void COfflineRunDialog::BindRunWorkers()
{
    m_uploader.m_onFinished = [this](xCallBackNotifierBase*) { OnUploaded(); };
    m_uploader.m_onError = [this](xCallBackNotifierBase*, const std::wstring& text) {
        SetRunning(false);
        ShowMsgTip(text, L"", kMsgTipNotice);
    };
    m_uploader.m_onProgress = [this](xCallBackNotifierBase*, int value) { m_progress->SetValue(value); };
    m_uploader.m_onStopped = [this](xCallBackNotifierBase*) {
        SetRunning(false);
        return 0;
    };
    m_assigner.m_onDone = [this](xCallBackNotifierBase*) { OnAssignDone(); };
    m_timer.m_onTimer = [this](xPUtilTimer*) { OnBlink(); };
    m_progress->SetRange(offline_conf::kProgressUploadEnd);
    m_progress->SetValue(0);
    m_timer.m_nInterval = offline_conf::kBlinkPeriodMs;
}

void COfflineRunDialog::StartUpload(const std::wstring& file)
{
    // Kept before the attempt, so LastFile also names a file whose upload was refused.
    m_lastFile = file;
    if (!m_uploader.Upload(file, &m_info)) {
        FailRun(m_uploader.GetStatusText());
        return;
    }
    // Reached only once the uploader has accepted the file; a refusal leaves through FailRun
    // without the buttons ever switching to the running state.
    SetStage(offline_conf::kStageUpload, true);
    SetRunning(true);
}

void COfflineRunDialog::FailRun(const std::wstring& text)
{
    // A refused step sends no message: the run ends here, with the reason.
    SetStage(offline_conf::kStageStart, false);
    SetRunning(false);
    ShowMsgTip(text, L"", kMsgTipNotice);
}

void COfflineRunDialog::SetStage(int label, bool blink)
{
    // The blink may have left the old label hidden; it is shown again before the pointer moves on,
    // or it would stay invisible.
    if (m_blinking != nullptr)
        m_blinking->Show();
    m_stage = label;
    // Null when the window has no such label, which is why the blinking code tests the pointer.
    m_blinking = FindWindow(label);
    m_timer.Enable(blink);
}

void COfflineRunDialog::OnBlink()
{
    if (m_blinking != nullptr)
        m_blinking->Show(!m_blinking->IsShown());
}

void COfflineRunDialog::SetRunning(bool running)
{
    m_running = running;
    // Only stops the timer. A start is left to SetStage, which knows whether the stage blinks.
    if (!running)
        m_timer.Enable(false);
    ShowRunning(running);
}

bool COfflineRunDialog::ConfirmStop()
{
    // With neither worker holding a handle there is nothing to stop, and the caller may close at
    // once without a question.
    if (!m_uploader.IsHoldingHandle() && !m_assigner.IsHoldingHandle())
        return true;
    if (ShowMsgTipById(offline_conf::kTextConfirmStop, L"", kMsgTipQuestion) != IDOK)
        return false;
    m_uploader.FinishAndNotify(true);
    m_assigner.FinishAndNotify(true);
    SetStage(offline_conf::kStageStart, false);
    SetRunning(false);
    // Still false after the stop, so the first cancel ends the run and leaves the window open; a
    // later one closes it once no handle is held.
    return false;
}

void COfflineRunDialog::OnOK()
{
    StartRun();
}

void COfflineRunDialog::OnCancel()
{
    if (ConfirmStop())
        EndDialog(IDCANCEL);
}

void COfflineRunDialog::OnUploaded()
{
    SetStage(offline_conf::kStageAssign, true);
    m_progress->SetValue(offline_conf::kProgressUploadEnd);
    int count = 0;
    const std::vector<char> ids = offline_targets::CheckedMainIdnos(*m_list, count);
    // The flat buffer is read as count blocks of 32 bytes: three checked rows give 96 bytes.
    if (count > 0 && !m_assigner.Assign(reinterpret_cast<const char(*)[32]>(ids.data()), count,
                                        m_uploader.m_nDestFileId, m_fileKind)) {
        // The upload had succeeded, so its worker is finished here too; the reason shown is the
        // assigner's.
        m_uploader.FinishAndNotify(false);
        offline_targets::SetRowStates(*m_list, -1);
        FailRun(m_assigner.GetStatusText());
        return;
    }
    offline_targets::SetRowStates(*m_list, 2);
}

void COfflineRunDialog::OnAssignDone()
{
    using namespace offline_conf;
    if (m_assigner.m_bSucceeded) {
        m_progress->SetValue(kProgressAssigned);
        offline_targets::SetRowStates(*m_list, 3);
        SetStage(kStageDone, false);
        SetRunning(false);
        ShowMsgTipById(kTextDone, L"", kMsgTipNotice);
    } else {
        // The gauge stays at the 100 that OnUploaded set, and the rows keep their percentage; only
        // their state text turns to failed.
        SetRunning(false);
        offline_targets::SetRowStates(*m_list, -1);
        SetStage(kStageDone, false);
        ShowMsgTip(m_assigner.GetStatusText(), L"", kMsgTipNotice);
    }
    // Both outcomes end here, so neither worker is left unfinished after an assignment.
    m_uploader.FinishAndNotify(false);
    m_assigner.FinishAndNotify(false);
}
