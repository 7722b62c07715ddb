#pragma once
// The theme the dialog bases draw with: the program's CPathManager unless a
// program (the controls gallery, tests) installs another one, for example
// read from a different program folder.
#include <memory>

#include <wx/string.h>

class CPathManager;

// Never null: the installed theme or CPathManager::GetInstance(). Main thread.
const CPathManager& DialogTheme();
// Installs a theme (null: back to the program's). Main thread.
void SetDialogTheme(std::shared_ptr<const CPathManager> theme);
// The theme's style folder + name.
wxString DialogImagePath(const wxString& name);
