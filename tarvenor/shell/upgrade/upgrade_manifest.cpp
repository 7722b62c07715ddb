// Reading upgrade.ini and starting the updater with an argument vector.
#include "tarvenor/shell/upgrade/upgrade_manifest.h"

#include "base/log_writer.h"
#include "controls/base/process_start.h"
#include "libdeskbase/settings/app_info.h"
#include "platform/code_page.h"
#include "platform/ini_profile.h"
#include "platform/program_paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>

namespace {

constexpr char kProductSection[] = "PRODUCT";
// These limits count bytes of the stored text, not characters, and longer values are cut without
// an error.
constexpr size_t kShortTextMax = 30;  // product version and key module
constexpr size_t kLongTextMax = 126;  // digests, module versions and paths
constexpr size_t kSectionNameMax = 31;
constexpr wchar_t kUpdaterRelativePath[] = L"Upgrade/Upgrade.exe";
constexpr wchar_t kFieldSeparator[] = L";orvex;";

// A missing key gives an empty string. A 35-byte version read with the limit of 30 keeps its first
// 30 bytes.
std::string ReadText(const std::string& section, const char* key, size_t maxChars, const std::string& path)
{
    std::string value = platform::ProfileGetString(section, key, "", path);
    if (value.size() > maxChars)
        value.resize(maxChars);
    return value;
}

// No control characters and none of the characters that separate the
// updater's fields: the address goes into one argument the updater splits.
bool IsPlainAddress(const std::wstring& address)
{
    if (address.empty())
        return false;
    for (wchar_t c : address) {
        if (c < 0x20 || c == 0x7f || c == L';' || c == L',')
            return false;
    }
    return true;
}

} // namespace

// The folder is joined to the file name without a separator, so it must end with a slash. Reading
// again replaces the earlier product fields and modules.
bool CUpgradeManifest::Read(const std::wstring& programFolder)
{
    m_programFolder = programFolder;
    m_manifestPath = programFolder + L"upgrade.ini";
    const std::string path = platform::WideToUtf8(m_manifestPath);

    m_modules.clear();
    m_version = ReadText(kProductSection, "VERSION", kShortTextMax, path);
    m_sha1 = ReadText(kProductSection, "SHA1", kLongTextMax, path);
    m_keyModule = ReadText(kProductSection, "KEY_MODULE", kShortTextMax, path);

    struct stat info {};
    // Checked after the product fields are read, so a missing file returns false with those fields
    // empty and no modules, not with values from an earlier read.
    if (stat(path.c_str(), &info) != 0)
        return false;
    for (const std::string& section : platform::ProfileSectionNames(path)) {
        if (section == kProductSection) // exact spelling: "product" is a module
            continue;
        // Two sections that agree in their first 31 bytes count as the same module, and the first
        // one wins. The values are still read with the full section name, as the shortened one
        // would not match the file.
        const std::string name = section.substr(0, kSectionNameMax);
        if (m_modules.count(name))
            continue;
        UpgradeModuleRecord module;
        module.name = name;
        module.version = ReadText(section, "VERSION", kLongTextMax, path);
        module.path = ReadText(section, "PATH", kLongTextMax, path);
        module.sha1 = ReadText(section, "SHA1", kLongTextMax, path);
        module.fileLength = platform::ProfileGetInt(section, "FILE_LENGTH", 0, path);
        m_modules.emplace(name, std::move(module));
    }
    return true;
}

// Stops at the first character that is not a digit: "7.2.1" gives 7, "v3" gives 0 and "3000000000"
// gives INT32_MAX. The limit is tested after each digit, so the 64-bit value cannot overflow
// however long the text is.
int32_t CUpgradeManifest::GetVersionNumber() const
{
    int64_t value = 0;
    for (char c : m_version) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            break;
        value = value * 10 + (c - '0');
        if (value > INT32_MAX)
            return INT32_MAX;
    }
    return static_cast<int32_t>(value);
}

// Plain joining again: without the trailing slash the folder name would run into "Upgrade".
std::wstring UpdaterPath(const std::wstring& programFolder)
{
    return programFolder + kUpdaterRelativePath;
}

// With program "client", server "host", port 6605 and web port 80 the result is
// "client;orvex;host,6605;orvex;80". The updater depends on this order and these separators.
std::wstring UpdaterArgument(const std::wstring& programFileName, const std::wstring& serverAddress,
                             uint16_t serverPort, int32_t webPort)
{
    return programFileName + kFieldSeparator + serverAddress + L"," + std::to_wstring(serverPort) +
           kFieldSeparator + std::to_wstring(webPort);
}

bool LaunchUpdaterProcess(const std::wstring& programFolder, const std::wstring& programFileName,
                          const std::wstring& serverAddress, uint16_t serverPort, int32_t webPort)
{
    // An empty server address also ends here, so the updater is not started without a server to
    // contact.
    if (programFolder.empty() || !IsPlainAddress(serverAddress))
        return false;
    const std::string updater = platform::WideToUtf8(UpdaterPath(programFolder));
    struct stat info {};
    // The regular-file test is needed beside the access test, because a directory can carry
    // execute permission too.
    if (stat(updater.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || access(updater.c_str(), X_OK) != 0)
        return false;

    std::string argument = platform::WideToUtf8(UpdaterArgument(programFileName, serverAddress, serverPort, webPort));
    // The client keeps running; the updater is reaped when it ends.
    if (const int error = StartProgram(updater, {updater, argument}); error != 0) {
        CLogWriter::Write(CLogWriter::GetInstance(), 1, "LaunchUpdater failed:%d", error);
        return false;
    }
    return true;
}

bool LaunchUpdaterForLoggedInServer()
{
    const std::string programPath = platform::ProgramPath();
    const std::string programDir = platform::ProgramDir();
    if (programPath.empty() || programDir.empty())
        return false;
    // Without a slash rfind returns npos, and npos + 1 wraps to 0, so the whole path is taken as
    // the file name.
    const std::string fileName = programPath.substr(programPath.rfind('/') + 1);
    const CMgrAppInfo* appInfo = CStaticObject<CMgrAppInfo>::GetInstance();
    return LaunchUpdaterProcess(platform::Utf8ToWide(programDir), platform::Utf8ToWide(fileName),
                                appInfo->GetDirSvrIP(1), appInfo->GetDirSvrPort(), appInfo->GetWebPort());
}
