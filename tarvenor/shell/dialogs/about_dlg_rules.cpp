// The About box's version line and logo place.
#include "tarvenor/shell/dialogs/about_dlg_rules.h"

#ifndef TARVENOR_FILE_VERSION
#define TARVENOR_FILE_VERSION ""
#endif

namespace about_rules {

// The setting wins over the file version, and either one is cut to kMaxVersionChars.
std::optional<std::wstring> VersionText(const std::wstring& setting117, const std::wstring& fileVersion)
{
    const std::wstring& text = setting117.empty() ? fileVersion : setting117;
    if (text.empty())
        return std::nullopt;
    return text.substr(0, kMaxVersionChars);
}

std::wstring ProgramFileVersion()
{
    const char* stamped = TARVENOR_FILE_VERSION;
    return std::wstring(stamped, stamped + std::char_traits<char>::length(stamped));
}

wxRect LogoRect(const wxRect& secondLine)
{
    const int x = secondLine.x;
    const int y = secondLine.y;
    // A wxRect built from two corners includes both, hence the two -1: a line at (90, 80) gives
    // 37..86 by 65..114, which is 50 x 50.
    return wxRect(wxPoint(x - 53, y - 15), wxPoint(x - 3 - 1, y + 35 - 1));
}

} // namespace about_rules
