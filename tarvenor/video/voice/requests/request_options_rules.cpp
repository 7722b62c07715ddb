/*
 * Turns the two check boxes into enable flags and the dialog's raw values into settings.
 * MakeStored only converts and changes no setting; Store writes its result.
 */
#include "tarvenor/video/voice/requests/request_options_rules.h"

#include "controls/base/wide_helpers.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/static_object.h"

#include <cwchar>
#include <cwctype>

namespace request_options_rules {

Enables DecideEnables(bool receiveRequests, bool playSound)
{
    Enables out;
    out.tipTime = receiveRequests;
    out.soundCheck = receiveRequests;
    // The sound controls need both boxes: receiving off with sound ticked still gives false.
    out.soundControls = receiveRequests && playSound;
    return out;
}

Stored MakeStored(bool receiveRequests, const std::wstring& tipTimeText, bool playSound,
                  const std::wstring& intervalText, const std::wstring& selectedFile)
{
    Stored out;
    out.receiveRequests = receiveRequests ? 1 : 0;
    out.tipTimeSeconds = WideToIntSaturated(tipTimeText);
    out.playSound = playSound ? 1 : 0;
    out.intervalSeconds = WideToIntSaturated(intervalText);
    // An empty name leaves soundFile unset, which is different from storing an empty name.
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
    // Without a file the earlier stored name remains, while the four numbers are written on each
    // call.
    if (values.soundFile)
        settings->WriteIniStr(INI_ID_REQUEST_VOICE_FILE, *values.soundFile);
}

} // namespace request_options_rules
