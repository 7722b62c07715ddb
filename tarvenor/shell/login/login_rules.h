#pragma once
// What the login window decides, apart from the window: input checks, the
// text of each login result, the remembered credentials entries and the
// check-box coupling. Plain code, tested without a display.
#include <optional>
#include <string>
#include <vector>

namespace login_rules {

constexpr size_t kMaxUserChars = 32;
constexpr size_t kMaxPasswordChars = 128;
constexpr int kMaxHistory = 30;

// Trims spaces and tabs on both sides.
std::wstring Trim(const std::wstring& text);
bool HasControlChars(const std::wstring& text);

// The language id of the message for the first input that is wrong, or 0
// when all may be sent. user and server are taken as typed (trimmed here).
enum class InputField { None, User, Password, Server };
struct InputCheck {
    int textId = 0;              // 0: fine
    InputField focus = InputField::None;
    bool lengthMessage = false;  // the standard length message, not a text id
    size_t maxChars = 0;         // for the length message
};
InputCheck CheckInputs(const std::wstring& user, const std::wstring& password, const std::wstring& server);

// The text id for a login result code other than 0 and 2.
int ResultTextId(int code);

// One remembered credentials entry "user,password,server"; the password
// field is written empty (the password lives in the secret store).
struct SavedCredentials {
    std::wstring user;
    std::wstring password; // as the entry holds it (empty in entries we write)
    std::wstring server;
};
// Exactly three comma-separated fields, else nothing.
std::optional<SavedCredentials> ParseCredentials(const std::wstring& entry);
std::wstring FormatCredentials(const std::wstring& user, const std::wstring& server);
// The first entry (most recent first) whose user matches exactly.
std::optional<SavedCredentials> FindCredentials(const std::vector<std::wstring>& entries, const std::wstring& user);
// Indices of entries for this user and server (exactly three fields).
std::vector<int> MatchingEntries(const std::vector<std::wstring>& entries, const std::wstring& user,
                                 const std::wstring& server);

// Check boxes see the state before the click: returns the new pair.
struct CheckPair {
    bool remember = false;
    bool autoLogin = false;
};
CheckPair ClickRemember(CheckPair before);
CheckPair ClickAutoLogin(CheckPair before);

} // namespace login_rules
