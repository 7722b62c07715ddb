// The remembered terminal users: the cache file and the secret store.
#include "tarvenor/devices/send/dev_user_info.h"

#include "libdeskbase/settings/mgr_config.h"
#include "platform/code_page.h"
#include "tarvenor/shell/login/secret_store.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace dev_user_store {

constexpr wchar_t kCacheFileName[] = L"DevUserInfo";

// The length is bounded by the field, so a name that fills it without a terminating zero is not
// read past its end.
std::wstring FieldText(const char (&field)[kDevUserTextBytes])
{
    const size_t length = strnlen(field, kDevUserTextChars);
    return platform::AnsiToWide(std::string_view(field, length));
}

// The field is zeroed first, because a caller may pass an uninitialised one and a shorter text
// must leave no old bytes behind it. The cut counts bytes of the legacy code page, not wide
// characters.
void PutField(char (&field)[kDevUserTextBytes], const std::wstring& text)
{
    std::memset(field, 0, sizeof field);
    const std::string narrow = platform::WideToAnsi(text);
    std::memcpy(field, narrow.data(), std::min(narrow.size(), kDevUserTextChars));
}

// Fields hold one character more than is handed out: a stored "abcdefg" comes back as "abcdef".
std::wstring Handed(const std::wstring& text) { return text.substr(0, CDevUserInfo::kHandedChars); }

} // namespace dev_user_store

void CDevUserInfo::LoadCacheFile()
{
    LoadCacheFileAt(CStaticObject<CMgrConfig>::GetInstance()->GetDevUserInfoPath() + dev_user_store::kCacheFileName);
}

void CDevUserInfo::LoadCacheFileAt(const std::wstring& path)
{
    // The path is kept even when the file does not exist yet, since later saves and secret store
    // lookups depend on it.
    m_path = path;
    std::ifstream in(std::filesystem::path(platform::WideToUtf8(path)), std::ios::binary);
    if (!in)
        return;
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    bool clearPasswords = false;
    for (_tagDevUserInfo record : DecodeDevUserRecords(bytes.data(), bytes.size())) {
        // An older file's password field is cleared even for a record that is dropped.
        clearPasswords = clearPasswords || std::any_of(std::begin(record.szPassword), std::end(record.szPassword),
                                                       [](char c) { return c != 0; });
        // Records already in memory also win over the file, because loading does not empty the map
        // first.
        if (m_records.count(record.nVehiID))
            continue; // the first record of an id stays
        // An older file's password moves to the secret store now.
        const std::wstring password = dev_user_store::FieldText(record.szPassword);
        // Zeroed before the record enters the map, which keeps the rule that m_records never holds
        // a password. The text was copied out just above.
        std::memset(record.szPassword, 0, sizeof record.szPassword);
        m_records.emplace(record.nVehiID, record);
        // Only a password found in the file is marked as looked up. A record with an empty field
        // stays unmarked, so Password can still ask the secret store for it.
        if (!password.empty()) {
            m_passwords[record.nVehiID] = password;
            m_unsaved.insert(record.nVehiID);
            m_lookedUp.insert(record.nVehiID);
        }
    }
    // Rewritten at once, so no password stays on disk in clear.
    if (clearPasswords)
        SaveCacheFile();
}

// Not const, because reading the password may query the secret store and keep the answer. A record
// without a known password still gives a pair, with the password empty.
std::optional<DevUserPair> CDevUserInfo::Find(int vehicleId)
{
    const auto found = m_records.find(vehicleId);
    if (found == m_records.end())
        return std::nullopt;
    DevUserPair pair;
    pair.user = dev_user_store::Handed(dev_user_store::FieldText(found->second.szUser));
    pair.password = dev_user_store::Handed(Password(vehicleId).value_or(std::wstring()));
    return pair;
}

int CDevUserInfo::GetDevUserInfo(int vehicleId, wchar_t* user, wchar_t* password)
{
    const std::optional<DevUserPair> pair = Find(vehicleId);
    if (!pair)
        return 0;
    // Only the characters are copied, without a terminator. The caller needs room for kHandedChars
    // in each buffer, and zeroed buffers one longer if it reads them as strings.
    std::copy(pair->user.begin(), pair->user.end(), user);
    std::copy(pair->password.begin(), pair->password.end(), password);
    return 1;
}

void CDevUserInfo::SetDevUserInfo(int vehicleId, const std::wstring& user, const std::wstring& password)
{
    _tagDevUserInfo record{};
    record.nVehiID = vehicleId;
    dev_user_store::PutField(record.szUser, user);
    m_records[vehicleId] = record;
    // The password as the file would have kept it: 7 narrow bytes at most.
    char field[kDevUserTextBytes];
    dev_user_store::PutField(field, password);
    // Passing the password through a field gives memory the same cut text that goes to the store,
    // so this session and the next agree: "password1" is kept as "passwor".
    m_passwords[vehicleId] = dev_user_store::FieldText(field);
    m_unsaved.insert(vehicleId);
    m_lookedUp.insert(vehicleId);
    SaveCacheFile();
}

void CDevUserInfo::SaveCacheFile()
{
    // m_unsaved is left as it is here, so passwords set before the load reach the store with the
    // first save that has a path.
    if (m_path.empty())
        return; // before the load: memory only
    // Each id in m_unsaved got its m_passwords entry before it was inserted, so the subscript
    // below finds an existing entry.
    for (int vehicleId : m_unsaved) {
        const std::wstring& password = m_passwords[vehicleId];
        // An empty password clears the stored one; otherwise a later run would look up the old
        // password again.
        const SecretResult stored = password.empty() ? secret_store::Clear(m_path, SecretKey(vehicleId))
                                                      : secret_store::Store(m_path, SecretKey(vehicleId), password);
        // The id stays in m_lookedUp, so later calls to Password return nothing without asking the
        // store again.
        if (stored == SecretResult::Unavailable)
            m_passwords.erase(vehicleId); // no store answers: not remembered
    }
    m_unsaved.clear();
    std::ofstream out(std::filesystem::path(platform::WideToUtf8(m_path)), std::ios::binary | std::ios::trunc);
    if (!out)
        return;
    for (const auto& [id, record] : m_records)
        out.write(reinterpret_cast<const char*>(&record), sizeof record);
}

// Memory answers first, then the store, which is asked at most once per vehicle and process, even
// when that lookup fails.
std::optional<std::wstring> CDevUserInfo::Password(int vehicleId)
{
    if (const auto known = m_passwords.find(vehicleId); known != m_passwords.end())
        return known->second;
    // The path is tested before the id is inserted, so a call made before the load does not use up
    // the vehicle's single lookup.
    if (m_path.empty() || !m_lookedUp.insert(vehicleId).second)
        return std::nullopt;
    std::wstring password;
    if (secret_store::Lookup(m_path, SecretKey(vehicleId), password) != SecretResult::Ok)
        return std::nullopt;
    m_passwords[vehicleId] = password;
    return password;
}

// The key must stay the same between runs, since stored passwords are found by it: vehicle 12
// gives "device user 12".
std::wstring CDevUserInfo::SecretKey(int vehicleId) const { return L"device user " + std::to_wstring(vehicleId); }
