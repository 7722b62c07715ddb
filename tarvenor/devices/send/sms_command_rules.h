#pragma once
// The SMS configuration commands to terminals: their texts byte for byte
// ("*user,password,receipt,command"), their SMS kinds, and the refusals
// before anything is sent: a value holding a separator of the text (",",
// ":", "*") or a control character, and a text over 69 characters or over
// the 140 bytes an SMS carries in the legacy code page (never cut).
#include <optional>
#include <string>

namespace sms_cmd {

inline constexpr int kKindReboot = 11;
inline constexpr int kKindSetting = 9;
inline constexpr size_t kMaxChars = 69;
inline constexpr size_t kMaxAnsiBytes = 140;

inline constexpr int kTypeReboot = 0;
inline constexpr int kTypeCentre = 1;
inline constexpr int kType3G = 2;

// Language texts.
inline constexpr int kTextPortBad = 61000;
inline constexpr int kTextAddressBad = 61001;
inline constexpr int kTextTitle = 61002;
inline constexpr int kTextNoPhone = 61008;
inline constexpr int kTextNoNumber = 61009;
inline constexpr int kTextNoSim = 61010;
inline constexpr int kTextNoRows = 61016;
inline constexpr int kTextBadValue = 61031;
inline constexpr int kTextTooLong = 61032;
inline constexpr int kTextSendFailed = 61020;

// The part every message starts with.
struct Head {
    std::wstring user;
    std::wstring password;
    bool receipt = false;
    std::wstring phone; // sent only with the receipt
};

struct Message {
    std::wstring text;
    int kind = kKindSetting;
    bool operator==(const Message&) const = default;
};

// A message, or the language text of its refusal.
struct Built {
    std::optional<Message> message;
    int refusal = 0;
};

// No ",", ":", "*" and no control character.
bool IsSafeValue(const std::wstring& value);

// "*user,password," then "1,phone" or "0,110".
std::wstring HeadText(const Head& head);

Built Reboot(const Head& head, const std::wstring& closeDelay, const std::wstring& restartDelay);
Built Centre(const Head& head, const std::wstring& address, const std::wstring& port);
// Item 0 "ON", 1 "OFF", anything else nothing.
Built Dialling(const Head& head, int item);
Built SetNumber(const Head& head, const std::wstring& number);
// Always with the receipt: head.receipt is ignored.
Built GetState(const Head& head, const std::wstring& stateKind);

} // namespace sms_cmd
