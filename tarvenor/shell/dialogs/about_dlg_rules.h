#pragma once
// What the About box shows: the version line and where its logo goes.
#include <optional>
#include <string>

#include <wx/gdicmn.h>

namespace about_rules {

constexpr int kMaxVersionChars = 260;

// Setting 117 when it holds text, else the program's own file version; none
// when both are empty (the line keeps its default text). At most 260
// characters are taken.
std::optional<std::wstring> VersionText(const std::wstring& setting117, const std::wstring& fileVersion);

// The program's file version, as the build stamps it (empty when it does not).
std::wstring ProgramFileVersion();

// The 50 x 50 logo square ending 3 pixels left of the second line's left
// edge, 15 pixels above its top.
wxRect LogoRect(const wxRect& secondLine);

} // namespace about_rules
