#pragma once
// What the check-post list decides without a window: its columns, the text
// of a cell, its row menu, how an answer is written into a record, and when
// the prompt sound plays.
#include "base/checkpost_records.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace check_post {

// Status text of an unanswered row: it gives the row the warning colour.
inline constexpr const wchar_t* kStatusWarning = L"Warning";

struct Column {
    int textId = 0;                 // 0: the fixed heading
    const wchar_t* heading = L"";
    int width = 0;
};
// Id, query time, answer time, query, answer, and the id and status columns.
std::vector<Column> Columns();
constexpr int kIdColumn = 5;
constexpr int kStatusColumn = 6;

bool IsAnswered(const _tagCheckPostRecord& record);
// The text of a cell of the row (index from 0).
std::wstring CellText(const _tagCheckPostRecord& record, int row, int column);

// Commands of the row menu.
constexpr int kCmdDelete = 33362;
constexpr int kCmdClear = 33365;
constexpr int kCmdRefresh = 33360;
constexpr int kCmdVoiceSettings = 33393;
constexpr int kTextDelete = 10036;
constexpr int kTextClear = 83050;
constexpr int kTextRefresh = 83051;
constexpr int kTextVoiceSettings = 83052;

struct MenuFacts {
    bool rowUnderCursor = false;
    bool listEmpty = true;
    bool generation7 = false;
    bool eventMenuSetting = false; // setting 86
};
struct MenuEntry {
    int command = 0; // 0: a separator
    int textId = 0;
    bool operator==(const MenuEntry&) const = default;
};
// The entries in order; the export item follows them when the list is not empty.
std::vector<MenuEntry> MenuEntries(const MenuFacts& facts);

// Writes the operator's answer: its first 255 bytes and a zero, and the
// answer time (packed). Returns false for a null record.
bool WriteAnswer(_tagCheckPostRecord* record, const std::string& answer, uint32_t packedTime);

// The query texts handed to the answer window: sender (at most 40
// characters) and query (at most 476), narrow as received.
std::string SenderText(const _tagCheckPostRecord& record);
std::string QueryText(const _tagCheckPostRecord& record);

// The prompt sound: played once when an answer window has just opened, and
// again every interval seconds (setting 211, 0: never again) while one
// stays open; only while the sound is on (209) and a file is named (210).
class CPromptSoundRule {
public:
    // An answer window opened: play at the next tick.
    void OnAnswerOpened() { m_playNow = true; }
    // One tick of the one-second timer; true when the sound is to play now
    // (the play-now flag is then cleared and the time kept).
    bool Tick(bool soundOn, int openWindows, const std::wstring& file, int intervalSeconds, uint32_t nowTick);
    bool IsPlayNow() const { return m_playNow; }

private:
    bool m_playNow = false;
    bool m_played = false;
    uint32_t m_lastPlay = 0;
};

} // namespace check_post
