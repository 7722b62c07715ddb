#pragma once
// The terminal user name and password remembered per vehicle, for the SMS
// commands that carry them. User names live in the per-user "DevUserInfo"
// file of 20-byte records; passwords go to the desktop's secret store (the
// file's password field is written zero) and are not remembered where no
// store answers. A password read from an older file moves to the store and
// the file is rewritten as it loads. User-interface thread only.
#include "base/dev_user_records.h"
#include "controls/skin/static_object.h"

#include <map>
#include <optional>
#include <set>
#include <string>

struct DevUserPair {
    std::wstring user;
    std::wstring password;
};

class CDevUserInfo {
public:
    // The longest text handed out (the prompt's limit).
    static constexpr size_t kHandedChars = 6;

    // The per-user folder's "DevUserInfo" file, once after login.
    void LoadCacheFile();
    // The same for a given file path (tests, other folders).
    void LoadCacheFileAt(const std::wstring& path);

    // 1 and the pair (at most 6 characters each, not terminated when 6) when
    // the vehicle has a record; else 0 and the buffers stay as they are.
    int GetDevUserInfo(int vehicleId, wchar_t* user, wchar_t* password);
    std::optional<DevUserPair> Find(int vehicleId);
    // Stores the pair (cut to 7 narrow bytes each) and rewrites the file.
    void SetDevUserInfo(int vehicleId, const std::wstring& user, const std::wstring& password);
    // Rewrites the whole file in ascending vehicle id, password fields zero;
    // passwords not yet in the secret store go there first.
    void SaveCacheFile();

    const std::wstring& CachePath() const { return m_path; }
    size_t Count() const { return m_records.size(); }

private:
    std::optional<std::wstring> Password(int vehicleId);
    std::wstring SecretKey(int vehicleId) const;

    std::map<int, _tagDevUserInfo> m_records; // password fields always zero
    std::wstring m_path;
    // Passwords known in this process; m_unsaved still to go to the store.
    std::map<int, std::wstring> m_passwords;
    std::set<int> m_unsaved;
    std::set<int> m_lookedUp;
};
