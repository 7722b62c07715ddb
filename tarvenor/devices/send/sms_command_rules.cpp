// The SMS configuration commands' texts and refusals.
#include "tarvenor/devices/send/sms_command_rules.h"

#include "platform/code_page.h"

#include <algorithm>
#include <initializer_list>

namespace sms_cmd {

namespace {

// Joins a common head and a command part into one text, and returns either the message or the id
// of a refusal text. The builders pass their entered values separately as well as inside the
// command, because the finished text holds separators of its own and could not be checked for
// them. The value check precedes the length check, so a text failing both is refused for its
// value.
Built Checked(const Head& head, std::initializer_list<const std::wstring*> values, std::wstring command, int kind)
{
    Built built;
    bool safe = IsSafeValue(head.user) && IsSafeValue(head.password) && (!head.receipt || IsSafeValue(head.phone));
    for (const std::wstring* value : values)
        safe = safe && IsSafeValue(*value);
    if (!safe) {
        built.refusal = kTextBadValue;
        return built;
    }
    std::wstring text = HeadText(head) + command;
    // Both limits are inclusive, and both are needed: characters may take more than one byte in
    // the ANSI code page.
    if (text.size() > kMaxChars || platform::WideToAnsi(text).size() > kMaxAnsiBytes) {
        built.refusal = kTextTooLong;
        return built;
    }
    built.message = Message{std::move(text), kind};
    return built;
}

} // namespace

bool IsSafeValue(const std::wstring& value)
{
    // An empty value passes; the send checks of the dialogs look for missing entries.
    return std::none_of(value.begin(), value.end(), [](wchar_t c) {
        return c == L',' || c == L':' || c == L'*' || c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 ||
               c == 0x2029;
    });
}

std::wstring HeadText(const Head& head)
{
    // User "u" and password "p" without a receipt give "*u,p,0,110"; the commands bring their own
    // leading comma.
    return L"*" + head.user + L"," + head.password + L"," + (head.receipt ? L"1," + head.phone : L"0,110");
}

Built Reboot(const Head& head, const std::wstring& closeDelay, const std::wstring& restartDelay)
{
    return Checked(head, {&closeDelay, &restartDelay}, L",REBOOT:" + closeDelay + L"," + restartDelay, kKindReboot);
}

Built Centre(const Head& head, const std::wstring& address, const std::wstring& port)
{
    return Checked(head, {&address, &port}, L",SETIP:" + address + L":" + port, kKindSetting);
}

Built Dialling(const Head& head, int item)
{
    const wchar_t* state = item == 0 ? L"ON" : item == 1 ? L"OFF" : L"";
    return Checked(head, {}, std::wstring(L",SET3G:") + state, kKindSetting);
}

Built SetNumber(const Head& head, const std::wstring& number)
{
    return Checked(head, {&number}, L",SETNUM:" + number, kKindSetting);
}

Built GetState(const Head& head, const std::wstring& stateKind)
{
    Head withReceipt = head;
    // Setting the flag makes Checked test the phone and HeadText write it.
    withReceipt.receipt = true;
    return Checked(withReceipt, {&stateKind}, L",GETSTATE:" + stateKind, kKindSetting);
}

} // namespace sms_cmd
