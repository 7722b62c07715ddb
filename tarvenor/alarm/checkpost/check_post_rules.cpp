// Check-post list rules: columns, cells, menu, answers and the prompt sound.
#include "tarvenor/alarm/checkpost/check_post_rules.h"

#include "libdeskbase/model/texts/gps_texts.h"
#include "platform/code_page.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <cwchar>

namespace check_post {

namespace {

// Decides what the list shows and stores, working on a single record or on plain facts, without a
// window or a lock. Columns and CellText belong together: a column's position in the first is its
// case number in the second. WriteAnswer sets the answer time that IsAnswered tests, which in turn
// controls the warning status. The prompt sound rule keeps its own state between timer ticks.
constexpr size_t kSenderChars = 40;
constexpr size_t kQueryChars = 476;
// The query text starts at 428 of the alarm record and ends with it: read
// no further, or an answer would be taken for the query's end.
constexpr size_t kQueryOffset = offsetof(_tagGPSVehicleAlarm, szText);
constexpr size_t kQueryRoom = sizeof(_tagGPSVehicleAlarm) - kQueryOffset;

const char* QueryField(const _tagCheckPostRecord& record)
{
    // Counts from the start of the whole alarm record, so the text may run on to the record's end.
    return reinterpret_cast<const char*>(&record.Alarm) + kQueryOffset;
}

// A narrow field up to its first zero, at most limit bytes.
std::string NarrowField(const char* field, size_t capacity, size_t limit)
{
    const size_t max = limit < capacity ? limit : capacity;
    // Uses strnlen, so a field filled to its last byte without a zero is still read within its
    // bounds.
    return std::string(field, strnlen(field, max));
}

} // namespace

std::vector<Column> Columns()
{
    return {
        {0, L"ID", 45},  {83046, L"", 150},      {83047, L"", 150},    {83048, L"", 300},
        {83049, L"", 350}, {0, L"Relation", 0}, {0, L"Status", 0},
    };
}

bool IsAnswered(const _tagCheckPostRecord& record) { return record.AnswerTime != 0; }

std::wstring CellText(const _tagCheckPostRecord& record, int row, int column)
{
    switch (column) {
    case 0:
        // Rows count from 0 but are shown from 1.
        return std::to_wstring(row + 1);
    case 1:
        return FormatGpsTime(_tagGPSTime(record.Alarm.AlarmTime));
    case 2:
        return FormatGpsTime(_tagGPSTime(record.AnswerTime));
    case 3:
        return platform::AnsiToWide(QueryText(record));
    case 4:
        return platform::AnsiToWide(NarrowField(record.szAnswer, sizeof record.szAnswer, sizeof record.szAnswer));
    case kStatusColumn:
        return IsAnswered(record) ? std::wstring() : std::wstring(kStatusWarning);
    default:
        return {};
    }
}

std::vector<MenuEntry> MenuEntries(const MenuFacts& facts)
{
    std::vector<MenuEntry> entries;
    if (facts.rowUnderCursor)
        entries.push_back({kCmdDelete, kTextDelete});
    if (!facts.listEmpty)
        entries.push_back({kCmdClear, kTextClear});
    entries.push_back({0, 0});
    entries.push_back({kCmdRefresh, kTextRefresh});
    // Both conditions must hold for the voice settings entry and its separator to appear.
    if (facts.generation7 && facts.eventMenuSetting) {
        entries.push_back({0, 0});
        entries.push_back({kCmdVoiceSettings, kTextVoiceSettings});
    }
    return entries;
}

bool WriteAnswer(_tagCheckPostRecord* record, const std::string& answer, uint32_t packedTime)
{
    if (!record)
        return false;
    // Cleared first, so that a shorter answer leaves no tail of a longer earlier one.
    std::memset(record->szAnswer, 0, sizeof record->szAnswer);
    std::memcpy(record->szAnswer, answer.data(), std::min(answer.size(), sizeof record->szAnswer - 1));
    record->AnswerTime = packedTime;
    return true;
}

std::string SenderText(const _tagCheckPostRecord& record)
{
    return NarrowField(record.Alarm.szDesc, sizeof record.Alarm.szDesc, kSenderChars);
}

std::string QueryText(const _tagCheckPostRecord& record)
{
    return NarrowField(QueryField(record), kQueryRoom, kQueryChars);
}

bool CPromptSoundRule::Tick(bool soundOn, int openWindows, const std::wstring& file, int intervalSeconds,
                            uint32_t nowTick)
{
    // Returning here leaves the play-now flag set, so the tone is still due once sound, window and
    // file are all present.
    if (!soundOn || openWindows <= 0 || file.empty())
        return false;
    // Ticks are milliseconds. With an interval of 10 and a last play at 5000, the tone repeats
    // from 15000 on. The unsigned subtraction stays right when the tick counter wraps past zero.
    const bool again = intervalSeconds > 0 && m_played &&
                       nowTick - m_lastPlay >= static_cast<uint32_t>(intervalSeconds) * 1000u;
    if (!m_playNow && !again)
        return false;
    m_playNow = false;
    m_played = true;
    m_lastPlay = nowTick;
    return true;
}

} // namespace check_post
