#pragma once
// The parameter configuration window's decisions apart from its window: what
// the configure button does in each state, the apply progress line, and the
// title.
#include <string>

namespace paramer_conf {

enum class ConfigureStep {
    StopApply,     // an apply session runs: stop it
    StopUpload,    // an upload runs: stop it
    RestartApply,  // an apply was stopped before: apply the same server file again
    RestartUpload, // an upload was stopped before: upload the saved file again
    SavePage,      // ask the plug-in to save its page and upload it
};

// The first case that applies; the stop flags are never cleared, so once a
// step was stopped a later press restarts it (the apply flag first).
ConfigureStep DecideConfigure(bool applyRunning, bool uploadRunning, bool stoppedApplying, bool stoppedUploading);

// File mode's apply progress: text 60026 directly followed by the percent and "%".
std::wstring ApplyProgressText(const std::wstring& prefix, int percent);

// The window title: vehicle name, " - ", text 60014.
std::wstring TitleText(const std::wstring& vehicleName, const std::wstring& suffix);

} // namespace paramer_conf
