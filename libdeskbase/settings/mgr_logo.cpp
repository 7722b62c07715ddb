// The logo picture's choice among the user's, the theme's and the server's.
#include "libdeskbase/settings/mgr_logo.h"

#include "base/module_path.h"
#include "controls/skin/path_manager.h"
#include "libdeskbase/model/helpers/file_helpers.h"
#include "libdeskbase/settings/app_info.h"
#include "libdeskbase/settings/mgr_config.h"
#include "platform/code_page.h"
#include "platform/ini_profile.h"

#include <string>

namespace {

constexpr const wchar_t* kLogoIniName = L"logo.ini";
// The theme's logo folder, relative to the program folder.
constexpr const wchar_t* kThemeLogoFolder = L"Theme/Logo/";
constexpr const wchar_t* kLogoSection = L"LOGO";
constexpr const wchar_t* kLogoPlacementKey = L"LEFTRIGHT";

// Only the non-zero answer counts; the size is there because IsFileEixt takes it.
bool LogoFileExists(const std::wstring& path)
{
    unsigned long size = 0;
    return IsFileEixt(path.c_str(), size) != 0;
}

} // namespace

CMgrLogo::CMgrLogo(const CMgrAppInfo* appInfo) : m_pAppInfo(appInfo) {}

CMgrLogo::~CMgrLogo() = default;
CMgrLogo::CMgrLogo(const CMgrLogo& other) = default;
CMgrLogo& CMgrLogo::operator=(const CMgrLogo& other) = default;

// Run it before asking for any logo path, since they all start from the folder set here. The
// download file lies in the same folder as the final svrlogo.png.
void CMgrLogo::Init(const std::wstring& userFolder)
{
    m_strLogoFolder = userFolder + L"/logo/";
    CStaticObject<CMgrConfig>::GetInstance()->CheckOvxConfigPath(m_strLogoFolder);
    m_strDefineLogo = m_strLogoFolder + L"logo.png";
    m_strTmpLogo = m_strLogoFolder + L"svrlogo.png.tmp";
}

std::wstring CMgrLogo::GetThemeLogoFolder() const
{
    if (!m_strThemeLogoFolder.empty())
        return m_strThemeLogoFolder;
    return platform::Utf8ToWide(CPathManager::GetInstance()->GetLogoPath());
}

// The first existing picture wins. Each call sets m_nLevel anew, so GetLevel describes the latest
// call and is 0 before the first one.
std::wstring CMgrLogo::GetLogoFilePath()
{
    if (LogoFileExists(m_strDefineLogo)) {
        m_nLevel = 1;
        return m_strDefineLogo;
    }
    const std::wstring theme = GetLocalLogoPath();
    if (LogoFileExists(theme)) {
        m_nLevel = 2;
        return theme;
    }
    // Returned without a look at the disk, so the caller must be ready for a file that is not
    // there yet.
    m_nLevel = 3;
    return GetSvrLogoFile();
}

std::wstring CMgrLogo::GetLocalLogoPath() const { return GetThemeLogoFolder() + L"logo_ex.png"; }

std::wstring CMgrLogo::GetSvrLogoURL() const
{
    // Looked up at each call, not in the constructor, so building a CMgrLogo does not depend on
    // another process-wide object being ready. The web address is joined as it is and must end in
    // '/'.
    const CMgrAppInfo* appInfo = m_pAppInfo ? m_pAppInfo : CStaticObject<CMgrAppInfo>::GetInstance();
    return appInfo->GetWebUrl() + L"product/orvex/install/logo.png";
}

std::wstring CMgrLogo::GetUserThemeLogoIni() const
{
    if (!m_strUserThemeLogoIni.empty())
        return m_strUserThemeLogoIni;
    return CStaticObject<CMgrConfig>::GetInstance()->GetUserCopyPath(std::wstring(kThemeLogoFolder) + kLogoIniName);
}

int CMgrLogo::GetLogoShowRect() const
{
    const std::string theme = platform::WideToUtf8(GetThemeLogoFolder() + kLogoIniName);
    // The shipped value serves as the default for the user's copy: with 1 shipped, a user copy
    // without the key gives 1, and one holding 0 gives 0.
    const int shipped = platform::ProfileGetInt(kLogoSection, kLogoPlacementKey, 0, theme);
    return platform::ProfileGetInt(kLogoSection, kLogoPlacementKey, shipped, platform::WideToUtf8(GetUserThemeLogoIni()));
}

void CMgrLogo::SetLogoShowRect(int value)
{
    // Never into the theme of the program folder.
    const std::string ini = platform::WideToUtf8(GetUserThemeLogoIni());
    // Keeps everything up to and including the last '/', which is the ini's folder. It may not
    // exist before the first write.
    MakeDirPath(ini.substr(0, ini.rfind('/') + 1));
    platform::ProfileWriteString(kLogoSection, kLogoPlacementKey, std::to_wstring(value).c_str(), ini);
}
