// The progress window's rules.
#include "tarvenor/shell/dialogs/dlg_download_rules.h"

#include "controls/dialogs/dialog_results.h"
#include "tarvenor/shell/dialogs/down_file.h"

namespace download_rules {

// Turns a reported state into steps for the window; a state other than failed or completed yields
// no steps at all.
StateActions ActionsForState(int code, bool hasTask, bool hasDownload)
{
    StateActions actions;
    if (code != download_state::kFailed && code != download_state::kCompleted)
        return actions;
    actions.showFailure = code == download_state::kFailed;
    // A task and a direct download may both be present; then both are stopped.
    if (hasTask) {
        actions.stopTask = true;
        actions.endedCode = code;
    }
    if (hasDownload) {
        actions.stopDownload = true;
        // Only a direct download closes the window: with a task alone, completed gives endedCode 3
        // and endWith stays 0.
        actions.endWith = code == download_state::kCompleted ? IDOK : IDCANCEL;
    }
    return actions;
}

std::wstring TaskFailureText(const std::wstring& vehicleName, const std::wstring& channelName,
                             const std::wstring& taskFailedText, const std::wstring& errorText)
{
    return L"(" + vehicleName + L"," + channelName + L") " + taskFailedText + L" \r\n\r\n" + errorText;
}

} // namespace download_rules
