#pragma once
// What the alarm handling window decides: the text of the current alarm, the
// buttons and their captions, the count text, the row it moves to, the
// confirmation's request texts and what a confirmation result shows.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace alarm_deal {

// Language texts of the window.
constexpr int kTextGroup = 20042;
constexpr int kTextPrevious = 34007;
constexpr int kTextNext = 34008;
constexpr int kTextConfirm = 36003;
constexpr int kTextConfirmed = 84138;
constexpr int kTextHandle = 84134;
constexpr int kTextHandled = 84129;
constexpr int kTextRemove = 39722;
constexpr int kTextWaiting = 83041;
constexpr int kTextConfirmSucceeded = 82509;
constexpr int kTextConfirmFailed = 82510;

// The server's command number of an alarm confirmation.
constexpr int kConfirmCommand = 33283;
// Longest session id the head carries.
constexpr size_t kSessionChars = 39;

struct DealColumn {
    std::wstring header;
    int width = 0;
};

// One line "header:text\r\n" for every column of non-zero width, in order.
std::wstring AlarmLines(const std::vector<DealColumn>& columns, const std::function<std::wstring(int column)>& cellText);

struct DealFacts {
    bool hasList = false;  // the event pane's list was given
    int row = 0;
    int rows = 0;
    bool hasRecord = false;  // the current row's pair has a record
    bool confirmed = false;
    bool handled = false;
};

struct DealButtons {
    bool previous = false;
    bool next = false;
    bool confirm = false;
    bool handle = false;
    bool remove = false;
    int confirmTextId = kTextConfirm;
    int handleTextId = kTextHandle;
};

DealButtons DecideButtons(const DealFacts& facts);

// "label:row+1/rows"; empty without a list.
std::wstring CountText(const std::wstring& label, bool hasList, int row, int rows);

// The row of message 0x3401: at most the last row, 0 when that is below 1.
int ClampRow(int index, int rows);
// The row after a press on previous or next (unchanged when it cannot move).
int PreviousRow(bool hasList, int row);
int NextRow(int row, int rows);

// The head and the body of the confirmation command (compact JSON). The
// head goes into the request line, which takes no line break: the writer's
// closing newline is left out there.
std::string ConfirmHead(const std::string& deviceNumber, const std::string& session);
std::string ConfirmBody();

// What a confirmation result shows.
struct ConfirmOutcome {
    enum Kind { kConfirmed, kServerError, kFailed, kNothing };
    Kind kind = kNothing;
    int errorCode = 0;  // kServerError: the server's "Error"
};
ConfirmOutcome ReadConfirmResult(int result, const std::optional<std::string>& content);

} // namespace alarm_deal
