#pragma once
// What the talkback request window decides, without a display: whether an
// arriving request is taken, which row accept and reject act on, and what
// one step of the list timer does (row count, time-outs, prompt sound).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CRequestTalkbackMgr;

namespace request_tb_rules {

// An arriving request: taken only while the layout offers talkback, for a
// device the model holds, and not from the device already in talkback.
// Taken requests show the window when setting 157 is on.
struct Arrival {
    bool take = false;
    bool showWindow = false;
};
Arrival DecideArrival(bool layoutShowsTalkback, bool deviceKnown, bool deviceInTalkback, bool showWindowSetting);

// The row accept acts on: the selection mark, or row 0 when there is none
// and the list holds exactly one row; -1 for nothing.
int AcceptRow(int selectionMark, int rowCount);

// The rows reject deletes, highest first (so earlier deletes leave the
// later indexes valid): the selected rows, or row 0 when nothing is
// selected and the list holds exactly one row.
std::vector<int> RejectRows(std::vector<int> selected, int rowCount);

// Settings 159, 160 and 161.
struct PromptSettings {
    bool play = false;
    std::wstring file;
    int intervalSeconds = 0;
};
PromptSettings ReadPromptSettings();

// Whether the prompt sounds now: with the sound on, a file named and
// requests pending; interval 0 once per new request (prompt count 0), else
// when the interval has passed since the last prompt tick.
bool PromptDue(const PromptSettings& settings, int pending, int promptCount, uint32_t lastPromptTick,
               uint32_t nowTick);

// One step of the list timer.
struct TimerStep {
    std::optional<int> rowCount; // a new row count for the list
    bool repaint = false;
    std::optional<std::wstring> promptFile; // the file name to play once
};

// Runs one timer step against the queue: a changed total sets the row
// count; otherwise pending requests are walked for time-outs, and the
// prompt may sound (its count and tick are stored in the queue).
TimerStep RunTimerStep(CRequestTalkbackMgr& queue, int listRows, const PromptSettings& prompt);

} // namespace request_tb_rules
