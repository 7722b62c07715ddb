// Check-post prompt tone window rules.
#include "tarvenor/alarm/checkpost/dlg_check_post_voice_rules.h"

#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"

#include <cwchar>

// Moves the tone settings between the settings store and the text and flag form the window edits.
// Load and Save both cut the interval to 4 characters, so a stored 12345 appears as 1234.
CheckPostVoiceState CCheckPostVoiceRules::Load(CConfigPelquinINI& settings)
{
    CheckPostVoiceState state;
    state.enabled = settings.ReadIniInt(INI_ID_IS_CHECK_POST_VOICE) != 0;
    state.file = settings.ReadIniStr(INI_ID_CHECK_POST_VOICE_FILE);
    state.interval = std::to_wstring(settings.ReadIniInt(INI_ID_CHECK_POST_VOICE_TIME)).substr(0, kIntervalChars);
    return state;
}

void CCheckPostVoiceRules::Save(CConfigPelquinINI& settings, const CheckPostVoiceState& state)
{
    settings.WriteIniInt(INI_ID_IS_CHECK_POST_VOICE, state.enabled ? 1 : 0);
    const std::wstring digits = state.interval.substr(0, kIntervalChars);
    // An empty edit converts to 0, which means the tone is not repeated.
    settings.WriteIniInt(INI_ID_CHECK_POST_VOICE_TIME, static_cast<int>(std::wcstol(digits.c_str(), nullptr, 10)));
    // Without a chosen file the stored name stays, so a save that only changes the switch or
    // interval doesn't erase it.
    if (!state.file.empty())
        settings.WriteIniStr(INI_ID_CHECK_POST_VOICE_FILE, state.file);
}

std::wstring CCheckPostVoiceRules::ListenPath(const std::wstring& folder, const CheckPostVoiceState& state)
{
    return state.file.empty() ? std::wstring() : folder + state.file;
}
