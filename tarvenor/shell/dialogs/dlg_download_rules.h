#pragma once
// What the progress window does with a download's state and which text it
// shows for a failure.
#include <string>

namespace download_rules {

// Language ids.
constexpr int kTextCannotStart = 24004;
constexpr int kTextProcessing = 24005;
constexpr int kTextTaskFailed = 24009;
constexpr int kTextStop = 26008;

// What one state message asks for. endWith: 0 keep the window open, else
// the result it ends with. endedCode: 0 none, else the code posted to the
// main window as the end of a task's download.
struct StateActions {
    bool showFailure = false;
    bool stopTask = false;
    int endedCode = 0;
    bool stopDownload = false;
    int endWith = 0;
};
// code: 1 failed, 3 completed, others ignored.
StateActions ActionsForState(int code, bool hasTask, bool hasDownload);

// The failure text of an attached task's download:
// "(<vehicle>,<channel>) <task failed text> \r\n\r\n<error text>".
std::wstring TaskFailureText(const std::wstring& vehicleName, const std::wstring& channelName,
                             const std::wstring& taskFailedText, const std::wstring& errorText);

} // namespace download_rules
