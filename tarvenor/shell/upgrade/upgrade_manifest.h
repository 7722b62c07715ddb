#pragma once
// The upgrade manifest upgrade.ini of the program folder (installed product
// version and modules) and the start of the external updater.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct UpgradeModuleRecord {
    std::string name;    // section name, at most 31 characters
    std::string version; // at most 126 characters
    std::string path;
    std::string sha1;
    int32_t fileLength = 0;
};

class CUpgradeManifest {
public:
    CUpgradeManifest() = default;

    // Reads <programFolder>upgrade.ini (programFolder ends with "/"). A missing
    // file leaves an empty product version. Returns true when the file was read.
    bool Read(const std::wstring& programFolder);
    // The leading decimal digits of the product version; 0 when empty or non-numeric.
    int32_t GetVersionNumber() const;

    const std::string& GetProductVersion() const { return m_version; }
    const std::string& GetProductSha1() const { return m_sha1; }
    const std::string& GetKeyModule() const { return m_keyModule; }
    const std::map<std::string, UpgradeModuleRecord>& GetModules() const { return m_modules; }
    const std::wstring& GetProgramFolder() const { return m_programFolder; }
    const std::wstring& GetManifestPath() const { return m_manifestPath; }

private:
    std::string m_version;   // at most 30 characters
    std::string m_sha1;      // at most 126
    std::string m_keyModule; // at most 30
    std::wstring m_programFolder;
    std::wstring m_manifestPath;
    std::map<std::string, UpgradeModuleRecord> m_modules;
};

// The updater program under the program folder.
std::wstring UpdaterPath(const std::wstring& programFolder);
// The updater's one argument: "<program file>;orvex;<server>,<port>;orvex;<web port>".
std::wstring UpdaterArgument(const std::wstring& programFileName, const std::wstring& serverAddress,
                             uint16_t serverPort, int32_t webPort);
// Starts the updater with an argument vector (no shell) when it exists in
// the program folder and a server address is known. True when it started.
bool LaunchUpdaterProcess(const std::wstring& programFolder, const std::wstring& programFileName,
                          const std::wstring& serverAddress, uint16_t serverPort, int32_t webPort);
// The same from the logged-in server of CMgrAppInfo and the running program's folder and name.
bool LaunchUpdaterForLoggedInServer();

// Whether the platform's offer is newer than the installed client.
inline bool IsUpgradeOffered(int32_t installedVersion, int32_t offeredVersion)
{
    return offeredVersion > 0 && installedVersion < offeredVersion;
}
