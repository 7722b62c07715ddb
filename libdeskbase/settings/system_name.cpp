// The system name and the logo placement of the program's and the operator's logo.ini.
#include "libdeskbase/settings/system_name.h"

#include "controls/base/wide_helpers.h"
#include "libdeskbase/settings/app_info.h"
#include "platform/code_page.h"
#include "platform/ini_profile.h"

#include <filesystem>
#include <system_error>

namespace {

constexpr const wchar_t* kSystemNameIni = L"logo.ini";
constexpr const wchar_t* kSystemNameSection = L"NAME";
constexpr const wchar_t* kSystemNameKey = L"NAME";
constexpr const wchar_t* kSystemLogoSection = L"LOGO";
constexpr const wchar_t* kSystemLogoNameKey = L"NAME";
constexpr const wchar_t* kSystemLogoPlacementKey = L"LEFTRIGHT";
// The name fits the buffer of 260 characters it was read into.
constexpr size_t kSystemNameChars = 259;

// A missing key gives an empty text, which the callers take as "no name here". Longer texts are
// cut to 259 characters without notice.
std::wstring ReadSystemText(const wchar_t* section, const wchar_t* key, const std::string& ini)
{
    std::wstring text = platform::ProfileGetString(section, key, L"", ini);
    if (text.size() > kSystemNameChars)
        text.resize(kSystemNameChars);
    return text;
}

} // namespace

CConfigSystemName::CConfigSystemName(const CMgrAppInfo* appInfo)
    : m_strProgramFolder(GetModuleDirW()), m_pAppInfo(appInfo)
{
}

CConfigSystemName::~CConfigSystemName() = default;
CConfigSystemName::CConfigSystemName(const CConfigSystemName& other) = default;
CConfigSystemName& CConfigSystemName::operator=(const CConfigSystemName& other) = default;

std::string CConfigSystemName::ProgramIni() const { return platform::WideToUtf8(m_strProgramFolder + kSystemNameIni); }

// Run at login, once the per-user folder exists. The program folder is stored first because
// ProgramIni builds the source path from it.
void CConfigSystemName::CheckTarvenorIni(const std::wstring& userFolder, const std::wstring& programFolder)
{
    m_strProgramFolder = programFolder;
    m_strConfigPath = userFolder + L"/" + kSystemNameIni;
    namespace fs = std::filesystem;
    const fs::path target(platform::WideToUtf8(m_strConfigPath));
    const fs::path source(ProgramIni());
    std::error_code ec;
    // An existing per-user file is left alone, so a placement saved by SetLogoShowRect survives
    // the next login. Without a program file nothing is created.
    if (fs::exists(target, ec) || !fs::is_regular_file(source, ec))
        return;
    // skip_existing also protects a file that appears between the test above and the copy.
    fs::copy_file(source, target, fs::copy_options::skip_existing, ec); // a failed copy is not reported
}

std::wstring CConfigSystemName::GetLocalLogoText() const
{
    return ReadSystemText(kSystemNameSection, kSystemNameKey, ProgramIni());
}

int CConfigSystemName::GetLocalLogoShowRect() const
{
    return platform::ProfileGetInt(kSystemLogoSection, kSystemLogoPlacementKey, 0, ProgramIni());
}

std::wstring CConfigSystemName::GetLogoText() const
{
    std::wstring text = GetLocalLogoText();
    if (!text.empty())
        return text;
    return ReadSystemText(kSystemNameSection, kSystemNameKey, platform::WideToUtf8(m_strConfigPath));
}

// Name and placement come from the same file. If the program's logo.ini has a name but no
// LEFTRIGHT, the answer is 0 even when the operator's copy holds 1.
int CConfigSystemName::GetLogoShowRect() const
{
    if (!GetLocalLogoText().empty())
        return GetLocalLogoShowRect();
    return platform::ProfileGetInt(kSystemLogoSection, kSystemLogoPlacementKey, 0,
                                   platform::WideToUtf8(m_strConfigPath));
}

// Writes to the operator's copy only, so GetLogoShowRect returns the new value only while the
// program's logo.ini has no name.
void CConfigSystemName::SetLogoShowRect(int value)
{
    if (m_strConfigPath.empty())
        return; // no operator yet: nothing to write into
    platform::ProfileWriteString(kSystemLogoSection, kSystemLogoPlacementKey, std::to_wstring(value).c_str(),
                                 platform::WideToUtf8(m_strConfigPath));
}

// Uses the same test by which GetLogoText turns to the per-user copy; keep the two in step.
int CConfigSystemName::IsUpdateLogoText() const { return GetLocalLogoText().empty() ? 1 : 0; }

std::wstring CConfigSystemName::GetSvrConfigURL() const
{
    // The library's object is fetched at call time, so the constructor needs no other process-wide
    // object.
    const CMgrAppInfo* appInfo = m_pAppInfo ? m_pAppInfo : CStaticObject<CMgrAppInfo>::GetInstance();
    return appInfo->GetWebUrl() + L"product/orvex/install/" + kSystemNameIni;
}

// Reads NAME from the LOGO section, not the NAME section GetLogoText uses, and does not fall back
// to the operator's copy.
std::wstring CConfigSystemName::GetDefineLogoText() const
{
    return ReadSystemText(kSystemLogoSection, kSystemLogoNameKey, ProgramIni());
}
