// The device user prompt's decisions.
#include "tarvenor/devices/send/dev_user_rules.h"

#include <algorithm>

namespace dev_user {

std::wstring InitialUser(const std::wstring& user, const std::wstring& defaultUser)
{
    return user.empty() ? defaultUser : user;
}

bool SaveInitiallyChecked(const std::wstring& user, const std::wstring& password)
{
    return !user.empty() && !password.empty();
}

// Explicit ranges are used instead of a locale-aware test, so accented and full-width letters are
// refused whatever the locale.
bool IsPlainAlphanumeric(const std::wstring& text)
{
    return std::all_of(text.begin(), text.end(), [](wchar_t c) {
        return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9');
    });
}

// The order decides which message appears. An empty user with password "a-b" reports the bad
// character, not the emptiness, because an empty text passes the character check.
std::optional<Refusal> CheckEntry(const std::wstring& user, const std::wstring& password)
{
    if (!IsPlainAlphanumeric(user) || !IsPlainAlphanumeric(password))
        return Refusal{kTextBadChar, std::nullopt};
    if (user.empty() || password.empty())
        return Refusal{kTextEmpty, std::nullopt};
    // Exactly six characters pass; seven are refused, with 6 handed along for the message.
    if (user.size() > kMaxChars || password.size() > kMaxChars)
        return Refusal{kTextTooLong, kMaxChars};
    return std::nullopt;
}

bool ShouldStore(bool save, const std::wstring& user, const std::wstring& password, const std::wstring& initialUser,
                 const std::wstring& initialPassword)
{
    // An unchanged pair is not stored again even with "save" checked, and a change to either text
    // is enough to store both.
    return save && (user != initialUser || password != initialPassword);
}

std::wstring Title(const std::wstring& title, const std::wstring& vehicleName)
{
    // "User" with vehicle "Bus 5" gives "User-Bus 5"; without a name no dash is added.
    return vehicleName.empty() ? title : title + L"-" + vehicleName;
}

} // namespace dev_user
