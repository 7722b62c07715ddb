// The login window's decisions apart from the window.
#include "tarvenor/shell/login/login_rules.h"

namespace login_rules {

namespace {

// Holds the login window's decisions as functions without state, which take plain values and
// return the outcome for the window to act on. CheckInputs reports the first input that is wrong,
// using Trim and HasControlChars. Remembered entries are written by FormatCredentials and read by
// ParseCredentials, and both searches go through the latter, so they skip any entry it refuses.
constexpr int kTextEmptyUser = 10108;
constexpr int kTextEmptyServer = 10110;
// Our own id: a user name or server address with control characters.
constexpr int kTextControlChars = 10141;

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

// Empty fields are kept, so n commas always give n + 1 fields: "a,,b" gives three and empty text
// gives one empty field.
std::vector<std::wstring> SplitCommas(const std::wstring& text)
{
    std::vector<std::wstring> fields;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(L',', start);
        fields.push_back(text.substr(start, comma == std::wstring::npos ? std::wstring::npos : comma - start));
        if (comma == std::wstring::npos)
            return fields;
        start = comma + 1;
    }
}

} // namespace

// For text that is all blanks, begin reaches end, the second loop does not run and the result is
// empty.
std::wstring Trim(const std::wstring& text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

// Covers 0x00 to 0x1F, 0x7F and 0x80 to 0x9F. A tab counts too, so one inside a name is refused,
// while Trim has already removed those at the ends.
bool HasControlChars(const std::wstring& text)
{
    for (wchar_t c : text) {
        if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0))
            return true;
    }
    return false;
}

// The checks run in a fixed order and the first failure returns. Lengths are measured before
// trimming, so 32 letters and a trailing space make 33 and are refused. The password is checked
// for length alone, since blanks may belong to it.
InputCheck CheckInputs(const std::wstring& user, const std::wstring& password, const std::wstring& server)
{
    InputCheck check;
    if (user.size() > kMaxUserChars) {
        // textId stays 0 here, so a caller must look at lengthMessage as well before taking the
        // inputs as fine.
        check.lengthMessage = true;
        check.maxChars = kMaxUserChars;
        check.focus = InputField::User;
        return check;
    }
    if (password.size() > kMaxPasswordChars) {
        check.lengthMessage = true;
        check.maxChars = kMaxPasswordChars;
        check.focus = InputField::Password;
        return check;
    }
    const std::wstring trimmedUser = Trim(user);
    if (trimmedUser.empty()) {
        check.textId = kTextEmptyUser;
        check.focus = InputField::User;
        return check;
    }
    if (HasControlChars(trimmedUser)) {
        check.textId = kTextControlChars;
        check.focus = InputField::User;
        return check;
    }
    const std::wstring trimmedServer = Trim(server);
    if (trimmedServer.empty()) {
        check.textId = kTextEmptyServer;
        check.focus = InputField::Server;
        return check;
    }
    if (HasControlChars(trimmedServer)) {
        check.textId = kTextControlChars;
        check.focus = InputField::Server;
        return check;
    }
    return check;
}

// Several codes share a text: 3 and 6 give 10118, and 1 and 7 give the same 10120 as an unknown
// code.
int ResultTextId(int code)
{
    switch (code) {
    case 1: return 10120;
    case 3: return 10118;
    case 4: return 10119;
    case 5: return 10122;
    case 6: return 10118;
    case 7: return 10120;
    case 8: return 10131;
    case 9: return 10132;
    case 10: return 50008;
    default: return 10120;
    }
}

std::optional<SavedCredentials> ParseCredentials(const std::wstring& entry)
{
    const std::vector<std::wstring> fields = SplitCommas(entry);
    // A comma inside a field counts as a separator: "a,b,,srv" makes four fields and the whole
    // entry is refused.
    if (fields.size() != 3)
        return std::nullopt;
    return SavedCredentials{fields[0], fields[1], fields[2]};
}

std::wstring FormatCredentials(const std::wstring& user, const std::wstring& server)
{
    // The empty middle field keeps the count at the three ParseCredentials requires: "ann" and
    // "srv" give "ann,,srv".
    return user + L",," + server;
}

std::optional<SavedCredentials> FindCredentials(const std::vector<std::wstring>& entries, const std::wstring& user)
{
    for (const std::wstring& entry : entries) {
        std::optional<SavedCredentials> parsed = ParseCredentials(entry);
        // The comparison is exact, with case and blanks, so the name must be passed in the form in
        // which it was stored.
        if (parsed && parsed->user == user)
            return parsed;
    }
    return std::nullopt;
}

// The indices come in ascending order. Entries removed by them should go from the last to the
// first, or the later indices no longer fit.
std::vector<int> MatchingEntries(const std::vector<std::wstring>& entries, const std::wstring& user,
                                 const std::wstring& server)
{
    std::vector<int> indices;
    for (size_t i = 0; i < entries.size(); ++i) {
        std::optional<SavedCredentials> parsed = ParseCredentials(entries[i]);
        if (parsed && parsed->user == user && parsed->server == server)
            indices.push_back(static_cast<int>(i));
    }
    return indices;
}

// Together with ClickAutoLogin this keeps the rule that automatic login implies remembering.
// Clearing remember clears both boxes, while setting it leaves autoLogin as it was.
CheckPair ClickRemember(CheckPair before)
{
    CheckPair after = before;
    after.remember = !before.remember;
    if (before.remember)
        after.autoLogin = false;
    return after;
}

CheckPair ClickAutoLogin(CheckPair before)
{
    CheckPair after = before;
    after.autoLogin = !before.autoLogin;
    // Only switching on pulls remember along. From both set, a click gives remember true and
    // autoLogin false.
    if (!before.autoLogin)
        after.remember = true;
    return after;
}

} // namespace login_rules
