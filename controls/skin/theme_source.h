#pragma once
// The one source of the theme: which CPathManager the windows draw with and
// where a picture of the skin is. Dialogs and buttons both resolve their
// pictures here, so an installed theme (the gallery's, a test's) reaches
// every window alike. Main thread.
#include <memory>
#include <string>

#include <wx/string.h>

class CPathManager;

// The installed theme, or the program's (CPathManager::GetInstance()).
const CPathManager& ActiveTheme();
// Installs a theme (null: back to the program's).
void SetActiveTheme(std::shared_ptr<const CPathManager> theme);

// The active theme's style folder, ending in '/'. Never fails.
std::string GetSkinImageFolder();
// GetSkinImageFolder() + name, as a wxString (the folder is UTF-8). Every
// skin picture path is made here.
wxString SkinImagePath(const wxString& name);

// Tests: the active theme is one whose style folder is `folder` (ending in
// '/') while this object lives; the previous theme comes back after.
class ScopedSkinImageFolder {
public:
    explicit ScopedSkinImageFolder(const std::string& folder);
    ~ScopedSkinImageFolder();
    ScopedSkinImageFolder(const ScopedSkinImageFolder&) = delete;
    ScopedSkinImageFolder& operator=(const ScopedSkinImageFolder&) = delete;

private:
    std::shared_ptr<const CPathManager> m_previous;
};
