/*
 * Holds one shared pointer to the installed theme, and every lookup goes through it. While it is
 * null, ActiveTheme falls back to the program's own CPathManager, which is built on the first such
 * call.
 */
#include "controls/skin/theme_source.h"

#include "controls/skin/path_manager.h"

namespace {

std::shared_ptr<const CPathManager>& InstalledTheme()
{
    static std::shared_ptr<const CPathManager> theme;
    return theme;
}

} // namespace

const CPathManager& ActiveTheme()
{
    const auto& theme = InstalledTheme();
    return theme ? *theme : *CPathManager::GetInstance();
}

void SetActiveTheme(std::shared_ptr<const CPathManager> theme)
{
    InstalledTheme() = std::move(theme);
}

std::string GetSkinImageFolder()
{
    return ActiveTheme().GetStylePath();
}

wxString SkinImagePath(const wxString& name)
{
    return wxString::FromUTF8(GetSkinImageFolder()) + name;
}

ScopedSkinImageFolder::ScopedSkinImageFolder(const std::string& folder) : m_previous(InstalledTheme())
{
    // The previous theme was copied in the initializer list, before this replaces it; nested
    // objects must therefore end in reverse order.
    SetActiveTheme(CPathManager::ForStyleFolder(folder));
}

ScopedSkinImageFolder::~ScopedSkinImageFolder()
{
    SetActiveTheme(std::move(m_previous));
}
