#pragma once
// What the device user prompt decides without a display: the user name it
// starts with, whether "save" starts checked, the checks of OK in their
// order, and whether the pair is stored.
#include <optional>
#include <string>

namespace dev_user {

inline constexpr int kTemplateId = 184;
inline constexpr int kMaxChars = 6;
inline constexpr int kUserEditChars = 10;

// Language texts.
inline constexpr int kTextTitle = 39731;
inline constexpr int kTextSave = 39732;
inline constexpr int kTextEmpty = 39733;
inline constexpr int kTextTooLong = 39734; // formatted with the limit
inline constexpr int kTextBadChar = 39735;
inline constexpr int kTextApplyToOthers = 39736;
inline constexpr int kTextUser = 10101;
inline constexpr int kTextPassword = 10102;

// The user name a prompt starts with: the given one, or the default name.
std::wstring InitialUser(const std::wstring& user, const std::wstring& defaultUser);
// "Save" starts checked when both texts are known.
bool SaveInitiallyChecked(const std::wstring& user, const std::wstring& password);
// Only ASCII letters and digits (an empty text passes).
bool IsPlainAlphanumeric(const std::wstring& text);

struct Refusal {
    int text = 0;
    std::optional<int> limit; // the number the text is formatted with
    bool operator==(const Refusal&) const = default;
};
// Why OK is refused, checked in this order: characters of the user name,
// of the password, emptiness, length; nothing when accepted.
std::optional<Refusal> CheckEntry(const std::wstring& user, const std::wstring& password);

// Whether an accepted pair is stored: "save" checked and a text changed.
bool ShouldStore(bool save, const std::wstring& user, const std::wstring& password, const std::wstring& initialUser,
                 const std::wstring& initialPassword);

// The title: the title text, then "-" and the vehicle's name when known.
std::wstring Title(const std::wstring& title, const std::wstring& vehicleName);

} // namespace dev_user
