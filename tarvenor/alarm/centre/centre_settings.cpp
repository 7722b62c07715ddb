/*
 * Loads the link's settings into one struct and writes single keys back. Load picks its path once,
 * so its values come from the same file, while Write asks for the copy's path on each call. The
 * code list has to be read before the texts, because each code forms the key of its own text.
 * Values come back as plain data; a later Write does not change a struct already loaded.
 */
#include "tarvenor/alarm/centre/centre_settings.h"

#include "platform/ini_profile.h"
#include "platform/user_copy.h"
#include "tarvenor/alarm/centre/centre_list_form.h"

#include <cstdint>
#include <cwchar>
#include <string>
#include <utility>


CentreSettingsFile::CentreSettingsFile(std::string programFile, std::string userFile)
    : m_programFile(std::move(programFile)), m_userFile(std::move(userFile))
{
}

CentreSettingsValues CentreSettingsFile::Load() const
{
    const std::string path = platform::UserCopyReadPath(m_programFile, m_userFile);
    CentreSettingsValues v;
    auto text = [&](const wchar_t* section, const wchar_t* key, const wchar_t* fallback, size_t limit) {
        std::wstring value = platform::ProfileGetString(section, key, fallback, path);
        // Longer values are cut to the limit, counted in wide characters, and not rejected.
        if (value.size() > limit)
            value.resize(limit);
        return value;
    };
    v.codes = centre_list_form::Read(text(centre_settings::kSection, L"AlarmType", L"", 1023));
    v.receive = platform::ProfileGetInt(centre_settings::kSection, L"Enable", 1, path);
    v.shielded = centre_list_form::Read(text(centre_settings::kSection, L"AlarmShield", L"", 1023));
    v.shield = platform::ProfileGetInt(centre_settings::kSection, L"AlarmShieldEnable", 0, path);
    v.serverIp = text(centre_settings::kSection, L"ServerIP", L"", 255);
    v.serverPort = platform::ProfileGetInt(centre_settings::kSection, L"ServerPort", 6906, path);
    v.userName = text(centre_settings::kSection, L"UserName", L"", 255);
    v.legacyPassword = text(centre_settings::kSection, L"Passwrod", L"", 255);
    v.forward = platform::ProfileGetInt(centre_settings::kConvertSection, L"Enable", 0, path);
    for (int code : v.codes) {
        wchar_t key[16];
        // The key has at least three upper-case hexadecimal digits: code 0x1A looks up "01A".
        std::swprintf(key, 16, L"%03X", static_cast<unsigned>(code));
        v.texts[code] = text(centre_settings::kLanguageSection, key, L"", 258);
    }
    for (const auto& [key, value] : platform::ProfileGetSection("ALARM32_Convert", path)) {
        // This only filters characters, so a key such as "-" or "1-2" gets through; stoll throws
        // on the first, which the catch skips, and reads the second as 1.
        if (key.empty() || key.find_first_not_of("-0123456789") != std::string::npos)
            continue;
        try {
            const long long parsed = std::stoll(key);
            // Parsing as long long lets a key such as 2147483648 be recognised as too large for
            // int and skipped, where a plain cast would change it.
            if (parsed < INT32_MIN || parsed > INT32_MAX)
                continue;
            v.convert[static_cast<int>(parsed)] = std::wstring(value.begin(), value.end());
        } catch (...) {
        }
    }
    return v;
}

bool CentreSettingsFile::Write(const wchar_t* section, const wchar_t* key, const wchar_t* value) const
{
    const std::string path = platform::UserCopyWritePath(m_programFile, m_userFile);
    // Without a path for the user's copy nothing is written and the caller gets false.
    if (path.empty())
        return false;
    return platform::ProfileWriteString(section, key, value, path);
}

bool CentreSettingsFile::WriteInt(const wchar_t* section, const wchar_t* key, int value) const
{
    wchar_t text[16];
    // The longest int, -2147483648, takes 11 characters plus the terminator, so 16 are enough.
    std::swprintf(text, 16, L"%d", value);
    return Write(section, key, text);
}
