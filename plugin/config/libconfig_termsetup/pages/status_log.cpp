// Status pane entries.
#include "plugin/config/libconfig_termsetup/pages/status_log.h"

#include "plugin/config/libconfig_termsetup/pages/term_text.h"

#include <cwchar>

namespace termsetup {

std::wstring StatusEntry(uint32_t message, intptr_t result, const std::wstring& caption, int hour, int minute,
                         int second)
{
    const bool isGet = message == UM_CFG_GET_START || message == UM_CFG_GET_RESULT;
    const bool isSet = message == UM_CFG_SET_START || message == UM_CFG_SET_RESULT;
    // An unrelated message gives an empty entry before the language table is asked for anything.
    if (!isGet && !isSet)
        return std::wstring();
    wchar_t stamp[32];
    // A time of day takes ten characters, as in "[09:05:07]", and the terminator.
    std::swprintf(stamp, 32, L"[%02d:%02d:%02d]", hour, minute, second);
    std::wstring entry = stamp;
    entry += L"\r\n";
    entry += TermTextW(isGet ? 16600 : 16601);
    entry += L"[" + caption + L"]";
    entry += TermTextW(12050);
    // A start ignores the result argument. For a result message, exactly 1 means success and any
    // other value gives the failure text.
    if (message == UM_CFG_GET_START || message == UM_CFG_SET_START)
        entry += L"......\r\n\r\n";
    else
        entry += TermTextW(result == 1 ? 15001 : 15002) + L"\r\n";
    return entry;
}

} // namespace termsetup
