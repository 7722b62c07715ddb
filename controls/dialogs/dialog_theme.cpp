/*
 * Holds one theme for the whole process in a function-local static and falls back to the
 * CPathManager singleton while none is installed; image paths follow whichever is current.
 */
#include "controls/dialogs/dialog_theme.h"

#include "controls/skin/path_manager.h"

namespace {

std::shared_ptr<const CPathManager>& InstalledTheme()
{
    static std::shared_ptr<const CPathManager> theme;
    return theme;
}

} // namespace

const CPathManager& DialogTheme()
{
    const auto& theme = InstalledTheme();
    return theme ? *theme : *CPathManager::GetInstance();
}

void SetDialogTheme(std::shared_ptr<const CPathManager> theme)
{
    // Replacing the theme may free the old one, so a reference from DialogTheme must not be kept
    // across this call.
    InstalledTheme() = std::move(theme);
}

wxString DialogImagePath(const wxString& name)
{
    return wxString::FromUTF8(DialogTheme().GetStylePath()) + name;
}
