// I/O fault time window rules.
#include "tarvenor/alarm/io_time/dlg_juxa_io_time_rules.h"

#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"

#include <cwctype>

// Converts the hours setting to text and back, with Store relying on Parse to make a number of
// whatever was typed.
std::wstring CJuxaIOTimeRules::Load(CConfigPelquinINI& settings)
{
    return std::to_wstring(settings.ReadIniInt(INI_ID_JUXAIO_TIME_OUT));
}

int CJuxaIOTimeRules::Parse(const std::wstring& text)
{
    int value = 0;
    size_t digits = 0;
    // "12a5" gives 12 and empty text gives 0; stopping after four digits keeps value far from
    // overflow.
    for (wchar_t c : text) {
        if (digits == kMaxDigits || !std::iswdigit(static_cast<wint_t>(c)))
            break;
        value = value * 10 + (c - L'0');
        ++digits;
    }
    return value;
}

int CJuxaIOTimeRules::Store(CConfigPelquinINI& settings, const std::wstring& text)
{
    const int hours = Parse(text);
    settings.WriteIniInt(INI_ID_JUXAIO_TIME_OUT, hours);
    return hours;
}
