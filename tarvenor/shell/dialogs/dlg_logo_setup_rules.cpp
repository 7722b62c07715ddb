// Files of the logo setup window.
#include "tarvenor/shell/dialogs/dlg_logo_setup_rules.h"

#include "controls/skin/path_manager.h"
#include "controls/skin/theme_source.h"
#include "libdeskbase/settings/mgr_config.h"
#include "platform/ini/atomic_file.h"
#include "platform/code_page.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace logo_setup_rules {

namespace fs = std::filesystem;

namespace {

// Works out where the login background and logo files live and copies them about. CLogoSetupFiles
// keeps a temporary folder for its lifetime: MakePreviewCopy and StageLogo write into it, and
// ReplaceUserLogo passes the staged logo on to the operator's path. CopyFileWhole does the
// copying, and a failed copy comes back as false or as a text id for the window to show.
constexpr const char* kLogoFilesLoginBackground = "login_bg.png";

// Directories count as missing here, and so does a path whose state cannot be read.
bool LogoFilesFileExists(const std::string& path)
{
    std::error_code error;
    return !path.empty() && fs::is_regular_file(path, error);
}

} // namespace

std::string UserLoginBackground()
{
    // The same place under the operator's folder as the theme's picture
    // under the program folder.
    const CPathManager& theme = ActiveTheme();
    std::string style = theme.GetStylePath();
    const std::string program = theme.GetProgramDir();
    // Both branches give a path relative to the operator's folder. With program folder /opt/app/,
    // the style /opt/app/Theme/Blue/ becomes Theme/Blue/; a style outside it, such as /srv/Blue/,
    // keeps only its last folder and also becomes Theme/Blue/. The closing slash matters, as
    // parent_path strips it before filename is taken.
    if (!program.empty() && style.compare(0, program.size(), program) == 0)
        style = style.substr(program.size());
    else
        style = "Theme/" + fs::path(style).parent_path().filename().string() + "/";
    const std::wstring relative = platform::Utf8ToWide(style + kLogoFilesLoginBackground);
    return platform::WideToUtf8(CStaticObject<CMgrConfig>::GetInstance()->GetUserCopyPath(relative));
}

std::string LoginBackgroundPath()
{
    const std::string user = UserLoginBackground();
    if (LogoFilesFileExists(user))
        return user;
    return GetSkinImageFolder() + kLogoFilesLoginBackground;
}

int CheckChosenBackground(const Picture& current, const Picture& chosen)
{
    if (!chosen.loaded)
        return kTextUnreadable;
    if (current.loaded && (current.width != chosen.width || current.height != chosen.height))
        return kTextWrongSize;
    return 0;
}

bool CopyFileWhole(const std::string& from, const std::string& to)
{
    std::string bytes;
    // A source that cannot be read ends the copy before the target is touched.
    if (platform::ini::ReadWholeFile(from, bytes) != platform::ini::ReadStatus::Ok)
        return false;
    std::error_code error;
    fs::create_directories(fs::path(to).parent_path(), error);
    return platform::ini::WriteFileAtomically(to, bytes);
}

bool IsSameFile(const std::string& a, const std::string& b)
{
    std::error_code error;
    // equivalent compares the files themselves, so two spellings of a path or a symbolic link
    // still match.
    return LogoFilesFileExists(a) && LogoFilesFileExists(b) && fs::equivalent(a, b, error);
}

CLogoSetupFiles::CLogoSetupFiles(Paths paths) : m_paths(std::move(paths))
{
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tarvenor-logo-XXXXXX";
    // mkdtemp fills in the XXXXXX in place and so needs a writable, null-terminated buffer. If it
    // fails, m_folder stays empty and HasWorkFolder blocks both working copies.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()))
        m_folder = buffer.data();
}

CLogoSetupFiles::~CLogoSetupFiles()
{
    if (m_folder.empty())
        return;
    std::error_code error;
    fs::remove_all(m_folder, error);
}

std::string CLogoSetupFiles::CurrentBackground() const
{
    return LogoFilesFileExists(m_paths.userBackground) ? m_paths.userBackground : m_paths.themeBackground;
}

std::string CLogoSetupFiles::PreviewCopy() const
{
    return m_folder.empty() ? std::string() : m_folder + "/login_bg2.png";
}

std::string CLogoSetupFiles::StagedLogo() const
{
    return m_folder.empty() ? std::string() : m_folder + "/tempLogo.png";
}

bool CLogoSetupFiles::MakePreviewCopy()
{
    return HasWorkFolder() && CopyFileWhole(CurrentBackground(), PreviewCopy());
}

bool CLogoSetupFiles::StageLogo(const std::string& chosen)
{
    return HasWorkFolder() && CopyFileWhole(chosen, StagedLogo());
}

int CLogoSetupFiles::SaveBackground(const std::string& chosen)
{
    // An empty choice or the background already in use counts as done.
    if (chosen.empty() || IsSameFile(chosen, CurrentBackground()))
        return 0;
    return CopyFileWhole(chosen, m_paths.userBackground) ? 0 : kTextNotReplaced;
}

int CLogoSetupFiles::RemoveUserLogo()
{
    std::error_code error;
    if (!fs::exists(m_paths.userLogo, error))
        return 0;
    return fs::remove(m_paths.userLogo, error) ? 0 : kTextNotReplaced;
}

int CLogoSetupFiles::ReplaceUserLogo()
{
    if (!LogoFilesFileExists(StagedLogo()) || !CopyFileWhole(StagedLogo(), m_paths.userLogo))
        return kTextNotReplaced;
    std::error_code error;
    // A staged copy that cannot be removed is no failure: the logo is already in place, and the
    // destructor clears the folder.
    fs::remove(StagedLogo(), error);
    return 0;
}

} // namespace logo_setup_rules
