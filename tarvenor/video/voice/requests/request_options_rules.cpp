#include "tarvenor/video/voice/requests/request_options_rules.h"

#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/static_object.h"

#include <climits>
#include <cwchar>
#include <cwctype>

namespace request_options_rules {

Enables DecideEnables(bool receiveRequests, bool playSound)
{
    Enables out;
    out.tipTime = receiveRequests;
    out.soundCheck = receiveRequests;
    out.soundControls = receiveRequests && playSound;
    return out;
}

int EditInteger(const std::wstring& text)
{
    size_t at = 0;
    while (at < text.size() && std::iswspace(static_cast<wint_t>(text[at])))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == L'-' || text[at] == L'+'))
        negative = text[at++] == L'-';
    long long value = 0;
    for (; at < text.size() && text[at] >= L'0' && text[at] <= L'9'; ++at) {
        value = value * 10 + (text[at] - L'0');
        if (value > INT_MAX)
            value = INT_MAX;
    }
    return static_cast<int>(negative ? -value : value);
}

Stored MakeStored(bool receiveRequests, const std::wstring& tipTimeText, bool playSound,
                  const std::wstring& intervalText, const std::wstring& selectedFile)
{
    Stored out;
    out.receiveRequests = receiveRequests ? 1 : 0;
    out.tipTimeSeconds = EditInteger(tipTimeText);
    out.playSound = playSound ? 1 : 0;
    out.intervalSeconds = EditInteger(intervalText);
    if (!selectedFile.empty())
        out.soundFile = selectedFile;
    return out;
}

void Store(const Stored& values)
{
    CConfigPelquinINI* settings = CStaticObject<CConfigPelquinINI>::GetInstance();
    settings->WriteIniInt(INI_ID_IS_PROC_DEV_REQUEST, values.receiveRequests);
    settings->WriteIniInt(INI_ID_REQ_IS_PLAY_VOICE, values.playSound);
    settings->WriteIniInt(INI_ID_DEV_REQUEST_TIPTIME, values.tipTimeSeconds);
    settings->WriteIniInt(INI_ID_REQ_VOICE_INTERVAL_TIME, values.intervalSeconds);
    if (values.soundFile)
        settings->WriteIniStr(INI_ID_REQUEST_VOICE_FILE, *values.soundFile);
}

} // namespace request_options_rules
