#pragma once
// What the document-expiry notices decide, without windows: days left and
// the state of a document, its cell texts and sort keys, the order of a
// sorted list, when a kind's next reminder query is due, the tab captions
// and the offline list's texts.
#include "controls/skin/colorref_value.h"
#include "platform/win_types.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace chuan_tip_rules {

// Days left of a document: kExpired, kNormal (more than its remind days
// left) or the days left (1 ... remind days), to be reminded.
constexpr int kExpired = -1;
constexpr int kNormal = 0;

// The days left of a document expiring on `expiry` with `remindDays`, seen
// on `today` (times of day ignored). An expiry date that is no calendar
// date counts as expired.
int DaysLeft(const SYSTEMTIME& expiry, int remindDays, const SYSTEMTIME& today);

// Today's local date.
SYSTEMTIME LocalToday();

// The state text ("Expired", "Normal", "Remaid"), which also selects the row colour.
const wchar_t* StateText(int daysLeft);
// The three state texts with their row colours, in registration order.
std::vector<std::pair<std::wstring, COLORREF>> StateColors();
// The offline list's single state and its colour.
constexpr wchar_t kOfflineStatus[] = L"NoSpeed";
constexpr COLORREF kOfflineColor = MakeColorRef(128, 128, 128);

// The days-left cell: expiredText, empty, or the count pattern with the days
// ("%1" stands for the number).
std::wstring DaysLeftText(int daysLeft, const std::wstring& expiredText, const std::wstring& countPattern);
// Its sort key: "ERR", empty, or the days as ten digits.
std::wstring DaysLeftSortKey(int daysLeft);
// An integer cell: "%d", or "%010d" as a sort key.
std::wstring IntegerCell(int value, bool sortKey);
// A narrow text field of `size` bytes (its terminator may be missing), at
// most maxChars characters, converted from the legacy code page.
std::wstring FieldText(const char* field, size_t size, size_t maxChars);

// The ids in sorted order: each row's key text (the column's sort key, a
// blank and its tie text) ascending, rows of equal keys in their earlier
// order; descending is the ascending order read from its end.
std::vector<int32_t> SortedIds(const std::vector<std::pair<int32_t, std::wstring>>& keyed, bool ascending);

// A kind's next reminder query waits this long after the end of its last one.
constexpr uint32_t kQueryIntervalMs = 30000;
// What the worker does with a kind on a pass: poll the running query, start
// the next one, or wait. The tick comparison is wrap-safe.
enum class PassStep { kPoll, kStart, kWait };
PassStep StepOf(bool running, uint32_t nowTick, uint32_t lastEndTick);
// The query counts that read the list again from its first record.
inline bool IsRestartQuery(int32_t queryCount) { return queryCount % 8 == 0; }

// Whether the window opens by itself at the end of the start-up: a
// generation-7 server, the provincial standard on (setting 168) and a server
// level above 5.
inline bool OpensAfterLogin(bool serverV7, bool provincialStandard, int serverLevel)
{
    return serverV7 && provincialStandard && serverLevel > 5;
}

// A tab caption with a row count: the current caption cut before its last
// "(" and "(count)" appended.
std::wstring CaptionWithCount(const std::wstring& caption, int count);
// The offline tab's caption: the text alone without rows, else with "(count)".
std::wstring OfflineCaption(const std::wstring& text, int count);

// Whether a device goes into the offline list: every device with a limit of
// 0 hours, otherwise one whose lost-time query reported it offline longer.
inline bool ListedOffline(int limitHours, int lostResult) { return limitHours == 0 || lostResult != 0; }
// The lost-time query's limit in minutes for `hours`, kept inside int.
int LimitMinutes(int hours);
// The offline duration: empty for 0 seconds or less, "hh:mm:ss" under a
// day, else "days<blank>daysWord<blank>hh:mm:ss".
std::wstring OfflineDurationText(int seconds, const std::wstring& daysWord);
// The hours box's text as the setting's value: its leading integer (0
// without one), negative values as 0.
int ParseHours(const std::wstring& text);

} // namespace chuan_tip_rules
