/*
 * Holds the decisions of the download task windows as functions without window state. On the way
 * out, control values become a record in BuildRecord and one record per vehicle in BuildBatch, the
 * form the link's Add takes. On the way in, DecodeRecord copies the server's bytes and BuildRow
 * turns the record into cell texts. The paging functions share kPageSize with the query, so
 * offsets and page counts stay in step with what is requested.
 */
#include "tarvenor/devices/tasks/dload_task_rules.h"

#include "base/text_helpers.h"
#include "platform/code_page.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <tuple>

namespace dload_task {

// Type 1 gives 82511 and type 5 gives 82515; BuildRow shows the 0 of other types as an empty cell.
int RecordTypeTextId(int recordType)
{
    return recordType >= 1 && recordType <= kRecordTypeCount ? 82510 + recordType : 0;
}

bool AlarmTypesApply(int recordType)
{
    return recordType == 4 || recordType == 5;
}

// Each bit is a separate power of two, so choices can be combined: the first and third items give
// 1 + 4 = 5.
const std::array<AlarmTypeItem, 7>& AlarmTypeItems()
{
    static const std::array<AlarmTypeItem, 7> items{
        {{16127, 1}, {16128, 2}, {16129, 4}, {16130, 8}, {16131, 16}, {16132, 32}, {16133, 64}}};
    return items;
}

// The position is not the value: the item at index 0 sends -1 and the one at index 3 sends 2, so a
// selection has to be translated through this table.
const std::array<StateItem, 4>& StateItems()
{
    static const std::array<StateItem, 4> items{{{82507, -1}, {82508, 0}, {82509, 1}, {82510, 2}}};
    return items;
}

int StateTextId(int32_t state)
{
    switch (state) {
    case -1: return 82502;
    case 0: return 82508;
    case 1: return 82509;
    case 2: return 82510;
    default: return 0;
    }
}

// BuildRecord uses one day for both ends, so a span cannot cross midnight: 23:00 to 01:00 puts the
// end before the begin, which CheckSpan reports as NotOrdered.
SYSTEMTIME DayWithTime(const SYSTEMTIME& day, const SYSTEMTIME& time)
{
    SYSTEMTIME t{};
    t.wYear = day.wYear;
    t.wMonth = day.wMonth;
    t.wDay = day.wDay;
    t.wHour = time.wHour;
    t.wMinute = time.wMinute;
    t.wSecond = time.wSecond;
    return t;
}

int CompareDates(const SYSTEMTIME& a, const SYSTEMTIME& b)
{
    // Tuples compare from the left, so the year decides first, then the month, then the day:
    // February 1 is later than January 31.
    const auto ka = std::make_tuple(a.wYear, a.wMonth, a.wDay);
    const auto kb = std::make_tuple(b.wYear, b.wMonth, b.wDay);
    return ka < kb ? -1 : (kb < ka ? 1 : 0);
}

int CompareTimes(const SYSTEMTIME& a, const SYSTEMTIME& b)
{
    const auto ka = std::make_tuple(a.wYear, a.wMonth, a.wDay, a.wHour, a.wMinute, a.wSecond);
    const auto kb = std::make_tuple(b.wYear, b.wMonth, b.wDay, b.wHour, b.wMinute, b.wSecond);
    return ka < kb ? -1 : (kb < ka ? 1 : 0);
}

SpanCheck CheckSpan(const SYSTEMTIME& begin, const SYSTEMTIME& end, const SYSTEMTIME& now)
{
    // Tested before the order, so a reversed span that is wholly past is InPast. At 12:00, 10:00
    // to 11:00 is refused, but 11:00 to 13:00 passes because its end is still ahead.
    if (CompareTimes(now, begin) > 0 && CompareTimes(now, end) > 0)
        return SpanCheck::InPast;
    // Equal times are refused too, so an accepted span is at least one second long.
    if (CompareTimes(begin, end) >= 0)
        return SpanCheck::NotOrdered;
    return SpanCheck::Ok;
}

DloadTaskRecord BuildRecord(const TaskInput& input)
{
    DloadTaskRecord record;
    // Clears every byte, which also supplies the terminator that the IDNO copy below leaves room
    // for.
    std::memset(&record, 0, sizeof record);
    record.nTaskId = kDloadTaskUnstored;
    std::memcpy(record.szDevIDNO, input.idno.data(), std::min(input.idno.size(), sizeof record.szDevIDNO - 1));
    record.nChannel = input.channel;
    record.nRecordType = input.recordType;
    record.stBegin = DayWithTime(input.day, input.beginTime);
    record.stEnd = DayWithTime(input.day, input.endTime);
    record.nState = 0;
    // A text whose UTF-8 form is longer than its field keeps the whole
    // characters that fit (128 Chinese characters take 384 bytes).
    WideToUtf8Cut(input.label.c_str(), record.szLabel, static_cast<int>(sizeof record.szLabel));
    WideToUtf8Cut(input.remark.c_str(), record.szRemark, static_cast<int>(sizeof record.szRemark));
    // Bits left over from another recording type are dropped: type 2 with bits 5 stores 0.
    record.nAlarmTypes = AlarmTypesApply(input.recordType) ? input.alarmBits : 0;
    return record;
}

std::vector<DloadTaskRecord> BuildBatch(const DloadTaskRecord& first, const std::vector<std::string>& moreIdnos)
{
    std::vector<DloadTaskRecord> records{first};
    for (const std::string& idno : moreIdnos) {
        DloadTaskRecord copy = first;
        // Without this the tail of the first IDNO would survive: copying "99" over "12345" would
        // leave "99345".
        std::memset(copy.szDevIDNO, 0, sizeof copy.szDevIDNO);
        std::memcpy(copy.szDevIDNO, idno.data(), std::min(idno.size(), sizeof copy.szDevIDNO - 1));
        records.push_back(copy);
    }
    return records;
}

bool DecodeRecord(const void* data, size_t size, DloadTaskRecord& out)
{
    // On refusal the output is left untouched; bytes beyond the record's size are ignored.
    if (data == nullptr || size < sizeof(DloadTaskRecord))
        return false;
    std::memcpy(&out, data, sizeof out);
    return true;
}

std::string FieldText(const char* field, size_t size)
{
    // strnlen stops at the field's size, so a field filled to its last byte is not read past its
    // end.
    return std::string(field, strnlen(field, size));
}

int PageCount(int total)
{
    return total > 0 ? total / kPageSize : 0;
}

int PageOffset(int page)
{
    // A negative page counts as page 0; page 2 starts at task 40.
    return std::max(0, page) * kPageSize;
}

// The page count serves as the index of the last page. With 45 tasks it is 2: page 0 offers only
// next, page 1 both and page 2 only previous. With a count of 0 both stay off.
PageButtons PagingButtons(int pageCount, int page)
{
    PageButtons buttons;
    if (pageCount >= 1) {
        buttons.previous = page != 0;
        buttons.next = page != pageCount;
    }
    return buttons;
}

std::wstring FormatTime(const SYSTEMTIME& t)
{
    wchar_t text[64];
    // The widths are minimums, so a four-digit year prints in full. Six fields of at most five
    // digits and five separators make 35 characters, well within the buffer.
    std::swprintf(text, std::size(text), L"%02d-%02d-%02d %02d:%02d:%02d", t.wYear, t.wMonth, t.wDay, t.wHour,
                  t.wMinute, t.wSecond);
    return text;
}

RowTexts BuildRow(const DloadTaskRecord& record, int number, const std::wstring& plateColour,
                  std::wstring (*lang)(int id))
{
    auto utf8Cell = [](const char* field, size_t size) {
        std::wstring text = platform::Utf8ToWide(FieldText(field, size));
        // The limit counts wide characters after the conversion, not bytes of the field.
        if (text.size() > 520)
            text.resize(520);
        return text;
    };
    auto langText = [lang](int id) { return id != 0 && lang != nullptr ? lang(id) : std::wstring(); };
    RowTexts row;
    // The index of a cell is its column, so a new column means renumbering here and raising
    // kColumnCount.
    row.cells[0] = std::to_wstring(number);
    row.cells[1] = utf8Cell(record.szDevIDNO, sizeof record.szDevIDNO);
    row.cells[2] = plateColour;
    row.cells[3] = utf8Cell(record.szLabel, sizeof record.szLabel);
    row.cells[4] = langText(RecordTypeTextId(record.nRecordType));
    row.cells[5] = FormatTime(record.stBegin);
    row.cells[6] = FormatTime(record.stEnd);
    row.cells[7] = langText(StateTextId(record.nState));
    row.cells[8] = utf8Cell(record.szRemark, sizeof record.szRemark);
    return row;
}

} // namespace dload_task
