#pragma once
// Texts of the plug-in's own language file by id.
#include <string>

#include <wx/string.h>

namespace termsetup {

std::wstring TermTextW(int id);
inline wxString TermText(int id) { return wxString(TermTextW(id)); }

} // namespace termsetup
