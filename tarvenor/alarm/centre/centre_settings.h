#pragma once
// The link's settings file: the program folder's file is the read-only
// default, reads take the user's copy when there is one and writes go only to
// the copy. The password never goes into the file: key Passwrod stays
// empty and the password lives in the desktop's secret store.
#include <map>
#include <set>
#include <string>

struct CentreSettingsValues {
    std::set<int> codes;                 // AlarmType
    std::map<int, std::wstring> texts;   // ALARM32_Language, for each code of the list
    int receive = 1;                     // ALARM32 Enable
    std::set<int> shielded;              // AlarmShield
    int shield = 0;                      // AlarmShieldEnable
    int forward = 0;                     // ALARM32_Convert Enable
    std::map<int, std::wstring> convert; // ALARM32_Convert client key -> value as written
    std::wstring serverIp;
    int serverPort = 6906;
    std::wstring userName;
    std::wstring legacyPassword;         // a password an older file still holds
};

class CentreSettingsFile {
public:
    // programFile: the program folder's file; userFile: the user's copy.
    CentreSettingsFile(std::string programFile, std::string userFile);

    CentreSettingsValues Load() const;

    // Each writes one key (or deletes it with a null value) into the user's copy.
    bool Write(const wchar_t* section, const wchar_t* key, const wchar_t* value) const;
    bool WriteInt(const wchar_t* section, const wchar_t* key, int value) const;

    const std::string& ProgramFile() const { return m_programFile; }
    const std::string& UserFile() const { return m_userFile; }

private:
    std::string m_programFile;
    std::string m_userFile;
};

namespace centre_settings {
inline constexpr wchar_t kSection[] = L"ALARM32";
inline constexpr wchar_t kConvertSection[] = L"ALARM32_Convert";
inline constexpr wchar_t kLanguageSection[] = L"ALARM32_Language";
// The secret store's server name for the centre's account.
inline constexpr wchar_t kSecretServer[] = L"alarm-centre";
} // namespace centre_settings
