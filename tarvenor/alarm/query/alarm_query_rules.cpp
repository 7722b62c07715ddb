// The alarm query window's rules.
#include "tarvenor/alarm/query/alarm_query_rules.h"
#include "tarvenor/alarm/query/page_window.h"

#include "controls/base/system_time.h"
#include "platform/code_page.h"

#include <algorithm>
#include <cstring>

namespace alarm_query {

namespace {

// A fixed narrow field up to its first zero.
std::string NarrowField(const char* field, size_t size)
{
    // A field with no zero in it makes find return the end, so all size bytes are taken and
    // nothing beyond the field is read.
    return std::string(field, std::find(field, field + size, '\0'));
}

} // namespace

int ClampPageSize(int value) { return std::clamp(value, 5, 1000); }

// The entries must stay in the order of the Column enum, because MakeRow fills its cells by those
// indexes. A column that is not wanted gets width 0 instead of being left out, so the indexes
// after it do not shift.
std::vector<ColumnLayout> Columns(bool showPlate)
{
    return {
        {69101, L"", 105, false},
        {10088, L"", showPlate ? 70 : 0, true},
        {20002, L"", 130, false},
        {84000, L"", 120, false},
        {84007, L"", 130, false},
        {84002, L"", 130, false},
        {84004, L"", 150, false},
        {84006, L"", 60, false},
        {34020, L"", 80, false},
        {34019, L"", 110, false},
        {34018, L"", 130, false},
        {0, L"Relation", 0, false},
        {0, L"Status", 0, false},
    };
}

// The item data follow the coding of TypeItem::state, where -1 matches any state.
std::vector<Choice> StateChoices(const std::function<std::wstring(int)>& lang)
{
    return {{-1, lang(kTextAll)}, {0, lang(kTextNotHandled)}, {1, lang(kTextHandled)}};
}

std::vector<Choice> TypeChoices(const std::vector<_tagAlarmTypeName>& types, const std::wstring& allText)
{
    std::vector<Choice> out{{0, allText}};
    for (const _tagAlarmTypeName& type : types) {
        // The search is bounded by the array's 260 units, so a name without a closing zero is
        // taken whole.
        const char16_t* end = std::find(type.szName, type.szName + 260, u'\0');
        out.push_back({type.nStartType, std::wstring(type.szName, end)});
    }
    return out;
}

namespace {

// Splits a type key of the form TypeKey makes. Key 327793 is 5 * 65536 + 113, so it gives type 113
// with sub-type 5; for other types the sub-type stays -1, any.
TypeItem ItemFor(int typeKey, int state)
{
    TypeItem item;
    item.state = state;
    if ((typeKey & 0xFFFF) == kCustomAlarmType) {
        item.type = kCustomAlarmType;
        // Shifting as unsigned keeps sign bits out of the sub-type when the key is negative.
        item.subType = static_cast<int32_t>(static_cast<uint32_t>(typeKey) >> 16);
    } else {
        item.type = typeKey & 0xFFFF;
    }
    return item;
}

} // namespace

// A chosen type yields exactly one item. Type 0 stands for all types and is spread over typeKeys,
// where 0 entries are skipped; with no usable key the result is empty.
std::vector<TypeItem> BuildTypeItems(int chosenType, int state, const std::vector<int>& typeKeys)
{
    std::vector<TypeItem> items;
    if (chosenType != 0) {
        items.push_back(ItemFor(chosenType, state));
        return items;
    }
    for (int key : typeKeys)
        if (key != 0)
            items.push_back(ItemFor(key, state));
    return items;
}

// The vehicles are checked first, so a query with both problems reports the missing vehicle.
int CheckQuery(const std::vector<int>& chosenVehicles, const SYSTEMTIME& begin, const SYSTEMTIME& end)
{
    if (chosenVehicles.empty())
        return kTextNoVehicle;
    // An end equal to the begin is refused too, not just an earlier one.
    if (CompareSystemTime(begin, end) >= 0)
        return kTextBadTimes;
    return 0;
}

SYSTEMTIME Combine(const SYSTEMTIME& date, const SYSTEMTIME& timeOfDay)
{
    // Starting from the date keeps its day of the week along with year, month and day.
    SYSTEMTIME out = date;
    out.wHour = timeOfDay.wHour;
    out.wMinute = timeOfDay.wMinute;
    out.wSecond = timeOfDay.wSecond;
    out.wMilliseconds = 0;
    return out;
}

SYSTEMTIME DayBegin(const SYSTEMTIME& now)
{
    SYSTEMTIME out = now;
    out.wHour = out.wMinute = out.wSecond = out.wMilliseconds = 0;
    return out;
}

SYSTEMTIME DayEnd(const SYSTEMTIME& now)
{
    SYSTEMTIME out = now;
    out.wHour = 23;
    out.wMinute = 59;
    out.wSecond = 59;
    out.wMilliseconds = 0;
    return out;
}

// kAllVehicles counts only as the sole entry. A source function that is not set contributes
// nothing, and a device that two chosen vehicles share is listed twice.
std::vector<DeviceSlot> BuildDeviceList(const std::vector<int>& chosenVehicles, const DeviceSource& source)
{
    std::vector<std::string> numbers;
    if (chosenVehicles.size() == 1 && chosenVehicles.front() == kAllVehicles) {
        if (source.allDevices)
            numbers = source.allDevices();
    } else if (source.vehicleDevices) {
        for (int vehicle : chosenVehicles) {
            const std::vector<std::string> devices = source.vehicleDevices(vehicle);
            numbers.insert(numbers.end(), devices.begin(), devices.end());
        }
    }
    std::vector<DeviceSlot> slots;
    for (const std::string& number : numbers) {
        DeviceSlot slot{};
        // The slot starts zeroed and takes at most 31 of its 32 bytes, so a closing zero always
        // remains; a 40-character number keeps its first 31.
        std::memcpy(slot.data(), number.data(), std::min(number.size(), slot.size() - 1));
        slots.push_back(slot);
    }
    return slots;
}

// Only the counts are compared, so picked must hold distinct vehicles out of the same
// vehicleCount. The empty test matters when there are no vehicles: 0 would equal 0 and an empty
// choice would become all vehicles, which CheckQuery lets through.
std::vector<int> ChosenVehicles(const std::vector<int>& picked, int vehicleCount)
{
    if (!picked.empty() && static_cast<int>(picked.size()) == vehicleCount)
        return {kAllVehicles};
    return picked;
}

std::wstring DeviceLabel(const std::vector<int>& chosen, const std::wstring& vehiclesText,
                         const std::wstring& allText)
{
    if (chosen.size() == 1 && chosen.front() == kAllVehicles)
        return vehiclesText + L":" + allText;
    return vehiclesText + L":" + std::to_wstring(chosen.size());
}

PageView MakePageView(int total, int pageSize, int current)
{
    PageView view;
    // Without results the default view stands: label " 0 / 0", nothing selected, and paging and
    // row actions off.
    if (total <= 0 || pageSize <= 0)
        return view;
    view.pages = BoundedPageCount(total, pageSize);
    // The current page may lie past the end when the total has shrunk: with 3 pages, page 7
    // becomes 2.
    const int page = std::clamp(current, 0, view.pages - 1);
    const PageWindow listed = ListedPages(page, view.pages);
    view.firstListed = listed.first;
    // Page indexes count from 0 but the texts from 1: if the first listed index is 40, the first
    // item reads "41". The list position of the selected page is therefore selected - firstListed.
    for (int i = 0; i < listed.count; ++i)
        view.items.push_back(std::to_wstring(listed.first + i + 1));
    view.selected = page;
    view.label = L" " + std::to_wstring(page + 1) + L" / " + std::to_wstring(view.pages);
    view.navigation = true;
    view.rowActions = true;
    return view;
}

// An empty result lets the caller skip a reload: with 3 pages, kNext leads from 1 to 2 and from 2
// nowhere.
std::optional<int> MovePage(PageMove move, int current, int pages)
{
    if (pages <= 0)
        return std::nullopt;
    const int last = pages - 1;
    switch (move) {
    case PageMove::kFirst:
        return current != 0 ? std::optional<int>(0) : std::nullopt;
    case PageMove::kPrevious:
        return current > 0 ? std::optional<int>(current - 1) : std::nullopt;
    case PageMove::kNext:
        return current < last ? std::optional<int>(current + 1) : std::nullopt;
    case PageMove::kLast:
        return current != last ? std::optional<int>(last) : std::nullopt;
    }
    return std::nullopt;
}

int TypeKey(const _tagGPSVehicleAlarm& record)
{
    if (record.sAlarmType == kCustomAlarmType)
        return static_cast<int>(static_cast<uint16_t>(record.sSubType)) * 65536 + kCustomAlarmType;
    return record.sAlarmType;
}

bool IsHandled(const _tagGPSVehicleAlarm& record) { return (record.ucFlag & kFlagHandled) != 0; }

std::string DeviceIdno(const _tagGPSVehicleAlarm& record)
{
    return NarrowField(record.szDevIDNO, sizeof(record.szDevIDNO));
}

std::string AlarmId(const _tagGPSVehicleAlarm& record)
{
    return NarrowField(record.szAlarmId, sizeof(record.szAlarmId));
}

// Only the first two bars separate, so the last part may contain more of them: "op|10:00|ok|late"
// gives "op", "10:00" and "ok|late".
std::optional<std::array<std::wstring, 3>> SplitHandling(const std::wstring& text)
{
    const size_t first = text.find(L'|');
    if (first == std::wstring::npos)
        return std::nullopt;
    const size_t second = text.find(L'|', first + 1);
    if (second == std::wstring::npos)
        return std::nullopt;
    return std::array<std::wstring, 3>{text.substr(0, first), text.substr(first + 1, second - first - 1),
                                       text.substr(second + 1)};
}

std::optional<RowCells> MakeRow(const _tagGPSVehicleAlarm& record, const RowSource& source)
{
    // The plug-in's type text decides whether there is a row at all, so a source without
    // pluginTexts yields none. The other functions are optional, and a missing one leaves its cell
    // empty or, for the type, falls back.
    const PluginTexts texts = source.pluginTexts ? source.pluginTexts(record) : PluginTexts{};
    if (texts.type.empty())
        return std::nullopt;
    const std::string idno = DeviceIdno(record);
    RowCells cells;
    const std::wstring name = source.vehicleName ? source.vehicleName(idno) : std::wstring();
    cells[kColVehicle] = name + L"(" + platform::AnsiToWide(idno) + L")";
    if (source.plateColour)
        cells[kColPlateColour] = source.plateColour(idno);
    std::wstring typeName = source.typeName ? source.typeName(TypeKey(record), idno) : std::wstring();
    // A name from the type table wins over the plug-in's text, which is known not to be empty
    // here.
    cells[kColType] = typeName.empty() ? texts.type : typeName;
    if (source.timeText)
        cells[kColTime] = source.timeText(record.AlarmTime);
    cells[kColDescription] = texts.description;
    if (source.place)
        cells[kColPlace] = source.place(record);
    if (source.status)
        cells[kColStatus] = source.status(record);
    const bool handled = IsHandled(record);
    if (source.lang)
        cells[kColHandled] = source.lang(handled ? kTextHandled : kTextNotHandled);
    if (handled) {
        // The smaller of the two limits keeps the read inside szDesc. If the text does not split
        // into three parts, the handler, time and note cells stay empty while the row still shows
        // as handled.
        const std::string info = NarrowField(record.szDesc, std::min(sizeof(record.szDesc), kHandlingChars));
        if (const auto parts = SplitHandling(platform::AnsiToWide(info))) {
            cells[kColHandler] = (*parts)[0];
            cells[kColHandleTime] = (*parts)[1];
            cells[kColHandleNote] = (*parts)[2];
        }
    } else {
        // Only rows not handled yet get the warning colour; the text goes into a column of width
        // 0.
        cells[kColRowStatus] = kRowWarning;
    }
    return cells;
}

// Row i belongs to tick i, and the loop ends with the shorter list. Handled rows are left out even
// when ticked, and the result holds copies, so later changes to rows do not reach it.
std::vector<_tagGPSVehicleAlarm> BatchRecords(const std::vector<_tagGPSVehicleAlarm>& rows,
                                              const std::vector<bool>& ticked)
{
    std::vector<_tagGPSVehicleAlarm> out;
    for (size_t i = 0; i < rows.size() && i < ticked.size(); ++i)
        if (ticked[i] && !IsHandled(rows[i]))
            out.push_back(rows[i]);
    return out;
}

} // namespace alarm_query
