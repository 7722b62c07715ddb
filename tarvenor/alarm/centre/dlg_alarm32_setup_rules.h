#pragma once
// What the alarm-centre settings window shows and accepts: title and state
// box (never the password), the state colour, the code dialog's check, the
// cells of the receive and forward lists and the conversion choices.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace alarm32_setup_rules {

constexpr unsigned kColourLinkUp = 0x8000;  // green
constexpr unsigned kColourLinkDown = 0xFF;  // red

struct ServerView {
    bool linkUp = false;
    std::wstring ip;
    int port = 0;
    std::wstring user;
    bool passwordSessionOnly = false;
};

// Language texts the window passes in (by id).
using TextOf = std::wstring (*)(int id);

// "%s (%s) %s:%d %s": text 30100, link state, address, port, user.
std::wstring Title(const ServerView& view, TextOf text);
// "%s:%s\r\n%s:%s:%d %s": texts 82502, state, 82503, address, port, user;
// a line more when the password is kept for this session only.
std::wstring StateText(const ServerView& view, TextOf text);
inline unsigned StateColour(bool linkUp) { return linkUp ? kColourLinkUp : kColourLinkDown; }
// Link-state text: 30102 up, 30103 down.
int LinkStateTextId(bool linkUp);
// The password is kept for the session only (no secret store).
constexpr int kTextSessionOnlyPassword = 30127;

// The code dialog's OK: the code (hex digits only, empty reads as 0),
// or the message id to show (30124 bad character, 30125 already listed).
struct CodeCheck {
    std::optional<int> code;
    int messageId = 0;
};
CodeCheck CheckCode(const std::wstring& text, bool addMode, const std::set<int>& codes);

// Receive list cells: number, "%03X", text, 10028 text when shielded.
std::wstring ReceiveCell(int row, int column, const std::set<int>& codes, const std::map<int, std::wstring>& texts,
                         const std::set<int>& shielded, const std::wstring& shieldedText);
// "Warning" for a shielded code while shielding is on.
std::wstring ReceiveStatus(int code, bool shieldOn, const std::set<int>& shielded);

// Conversion choices: " " (-1) first, then "(%03X)%s" per code.
struct Choice {
    std::wstring label;
    int code = -1;
};
std::vector<Choice> ConvertChoices(const std::set<int>& codes, const std::map<int, std::wstring>& texts);
std::wstring Hex3(int code);

} // namespace alarm32_setup_rules
