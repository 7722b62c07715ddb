#pragma once
// Decisions of the download task windows without a display: the record the
// add window builds, its span checks, the query's paging and the texts of a
// task row.
#include "base/dload_task_records.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace dload_task {

constexpr int kPageSize = 20;
constexpr int kMaxTextChars = 128;      // label and remark edits
constexpr int kColumnCount = 9;

// Recording types (item data 1 to 5) and their language ids.
constexpr int kRecordTypeCount = 5;
int RecordTypeTextId(int recordType);   // 0 outside 1..5
// The alarm-type list applies to recording types 4 and 5 only.
bool AlarmTypesApply(int recordType);
// The alarm-type check list: (language id, bit) in list order.
struct AlarmTypeItem {
    int textId;
    int32_t bit;
};
const std::array<AlarmTypeItem, 7>& AlarmTypeItems();

// The state filter: (language id, value sent) in combo order.
struct StateItem {
    int textId;
    int32_t value;
};
const std::array<StateItem, 4>& StateItems();
// The task-state cell's language id; 0 (empty cell) for an unknown state.
int StateTextId(int32_t state);

// What the add window's controls hold.
struct TaskInput {
    std::string idno;                  // narrow IDNO of the vehicle
    int32_t channel = kDloadTaskAllChannels;
    int32_t recordType = 1;
    SYSTEMTIME day{};                  // year, month, day used
    SYSTEMTIME beginTime{};            // hour, minute, second used
    SYSTEMTIME endTime{};
    std::wstring label;
    std::wstring remark;
    int32_t alarmBits = 0;
};

SYSTEMTIME DayWithTime(const SYSTEMTIME& day, const SYSTEMTIME& time);

enum class SpanCheck { Ok, InPast, NotOrdered };
// now, begin and end as local calendar times. A span is refused when it lies
// entirely in the past, or when begin is not before end.
SpanCheck CheckSpan(const SYSTEMTIME& begin, const SYSTEMTIME& end, const SYSTEMTIME& now);
// Orders two times by year .. second (day of week and milliseconds ignored).
int CompareTimes(const SYSTEMTIME& a, const SYSTEMTIME& b);
int CompareDates(const SYSTEMTIME& a, const SYSTEMTIME& b);

// The record as the add window fills it: id -1, state 0, texts cut to their
// fields at a character boundary, the alarm bits for types 4 and 5 only.
DloadTaskRecord BuildRecord(const TaskInput& input);
// One record per vehicle: the first unchanged, the others with the IDNO of
// the further vehicle (at most 63 bytes).
std::vector<DloadTaskRecord> BuildBatch(const DloadTaskRecord& first, const std::vector<std::string>& moreIdnos);

// A record from bytes the server sent; false for fewer than 688.
bool DecodeRecord(const void* data, size_t size, DloadTaskRecord& out);
// A text field up to its first zero byte (or its end).
std::string FieldText(const char* field, size_t size);

// Paging: 20 tasks a page; the page count is the total / 20, rounded down.
int PageCount(int total);
int PageOffset(int page);
struct PageButtons {
    bool previous = false;
    bool next = false;
};
PageButtons PagingButtons(int pageCount, int page);

// "%02d-%02d-%02d %02d:%02d:%02d" of year, month, day, hour, minute, second.
std::wstring FormatTime(const SYSTEMTIME& t);

// The cells of a task row (the plate colour and the number come from outside).
struct RowTexts {
    std::array<std::wstring, kColumnCount> cells;
};
RowTexts BuildRow(const DloadTaskRecord& record, int number, const std::wstring& plateColour,
                  std::wstring (*lang)(int id));

} // namespace dload_task
