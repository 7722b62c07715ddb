// The parameter configuration window's decisions.
#include "tarvenor/devices/params/dlg_paramer_conf_rules.h"

namespace paramer_conf {

ConfigureStep DecideConfigure(bool applyRunning, bool uploadRunning, bool stoppedApplying, bool stoppedUploading)
{
    // Running sessions are tested before the stop flags because the flags stay set: with an
    // earlier apply stopped and a new one running, the press must stop the new one instead of
    // starting another.
    if (applyRunning)
        return ConfigureStep::StopApply;
    if (uploadRunning)
        return ConfigureStep::StopUpload;
    if (stoppedApplying)
        return ConfigureStep::RestartApply;
    if (stoppedUploading)
        return ConfigureStep::RestartUpload;
    return ConfigureStep::SavePage;
}

std::wstring ApplyProgressText(const std::wstring& prefix, int percent)
{
    // The percent is not clamped, so 45 appends "45%".
    return prefix + std::to_wstring(percent) + L"%";
}

std::wstring TitleText(const std::wstring& vehicleName, const std::wstring& suffix)
{
    return vehicleName + L" - " + suffix;
}

} // namespace paramer_conf
