#pragma once
// What the alarm query window decides: the request (devices, type items,
// time checks), the page list and the buttons, the cells of a result row and
// the batch selection. No window and no model: the window hands in what it
// read, so every rule is tested without a display.
#include "base/alarm_plugin_records.h"
#include "base/status_records.h"
#include "platform/win_types.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace alarm_query {

// Language texts.
constexpr int kTextTitle = 84310;
constexpr int kTextQuery = 27009;
constexpr int kTextStop = 27103;
constexpr int kTextSelectAll = 1003;
constexpr int kTextInvert = 1004;
constexpr int kTextBatch = 34012;
constexpr int kTextExport = 35016;
constexpr int kTextBegin = 67106;
constexpr int kTextEnd = 67107;
constexpr int kTextType = 27097;
constexpr int kTextDeviceButton = 39602;
constexpr int kTextState = 84006;
constexpr int kTextVehicles = 25032;
constexpr int kTextAll = 82507;
constexpr int kTextNotHandled = 84128;
constexpr int kTextHandled = 84129;
constexpr int kTextAllTypes = 35008;
constexpr int kTextNoVehicle = 25034;
constexpr int kTextBadTimes = 27029;
constexpr int kTextNoneToHandle = 34028;
constexpr int kTextExportName = 35017;

// The single chosen-vehicle entry that means every vehicle.
constexpr int kAllVehicles = -1;
// Custom alarms carry their sub-type in the type key's upper 16 bits.
constexpr int kCustomAlarmType = 113;
// The record's flags byte: bit 0 handled.
constexpr uint8_t kFlagHandled = 0x01;
// The status text that gives a row the list's warning colour.
inline constexpr const wchar_t* kRowWarning = L"Warning";
// Characters of the plug-in's texts and of the handling information.
constexpr int kPluginTextChars = 260;
constexpr size_t kHandlingChars = 256;

// Page size: setting 179, kept in 5..1000.
int ClampPageSize(int value);

// ---- columns
enum Column : int {
    kColVehicle = 0,
    kColPlateColour,
    kColType,
    kColTime,
    kColDescription,
    kColPlace,
    kColStatus,
    kColHandled,
    kColHandler,
    kColHandleTime,
    kColHandleNote,
    kColRelation,
    kColRowStatus,
    kColumnCount
};

struct ColumnLayout {
    int textId = 0;            // 0: the heading below
    const wchar_t* heading = L"";
    int width = 0;
    bool centred = false;
};
std::vector<ColumnLayout> Columns(bool showPlate);

// ---- choices of the two lists
struct Choice {
    int itemData = 0;
    std::wstring text;
};
// Handling state: all (-1), not handled (0), handled (1); text ids in text.
std::vector<Choice> StateChoices(const std::function<std::wstring(int)>& lang);
// All types (item data 0), then every type of the table in table order.
std::vector<Choice> TypeChoices(const std::vector<_tagAlarmTypeName>& types, const std::wstring& allText);

// ---- the request
using DeviceSlot = std::array<char, 32>;
// The 28-byte item of a type query: seven int32, -1 = any.
struct TypeItem {
    int32_t type = -1;
    int32_t subType = -1;
    int32_t state = -1;
    int32_t param1 = -1;
    int32_t param2 = -1;
    int32_t spare1 = -1;
    int32_t spare2 = -1;
};
static_assert(sizeof(TypeItem) == 28);

// The items for the chosen type (0: one per entry of typeKeys that is not 0)
// and handling state.
std::vector<TypeItem> BuildTypeItems(int chosenType, int state, const std::vector<int>& typeKeys);

// Message text id when the query may not run, 0 when it may.
int CheckQuery(const std::vector<int>& chosenVehicles, const SYSTEMTIME& begin, const SYSTEMTIME& end);
// A date's day with another time's time of day.
SYSTEMTIME Combine(const SYSTEMTIME& date, const SYSTEMTIME& timeOfDay);
// Today 00:00:00 and 23:59:59 of the day of now.
SYSTEMTIME DayBegin(const SYSTEMTIME& now);
SYSTEMTIME DayEnd(const SYSTEMTIME& now);

// The device slots: every device for kAllVehicles, else each vehicle's devices.
struct DeviceSource {
    std::function<std::vector<std::string>()> allDevices;
    std::function<std::vector<std::string>(int vehicleId)> vehicleDevices;
};
std::vector<DeviceSlot> BuildDeviceList(const std::vector<int>& chosenVehicles, const DeviceSource& source);

// The chooser's result: all vehicles become the single kAllVehicles entry.
std::vector<int> ChosenVehicles(const std::vector<int>& picked, int vehicleCount);
// The device label: "%s:%s" (vehicles, all) or "%s:%d" (vehicles, number).
std::wstring DeviceLabel(const std::vector<int>& chosen, const std::wstring& vehiclesText,
                         const std::wstring& allText);

// ---- pages
struct PageView {
    int pages = 0;
    std::vector<std::wstring> items;  // a bounded run of page numbers around the current page
    int firstListed = 0;              // page index of items[0]
    int selected = -1;                // page index, not list index
    std::wstring label = L" 0 / 0";
    bool navigation = false;          // the four page buttons and the list
    bool rowActions = false;          // select-all, invert, batch, export
};
PageView MakePageView(int total, int pageSize, int current);

enum class PageMove { kFirst, kPrevious, kNext, kLast };
// The page a button leads to; none when it leads nowhere new.
std::optional<int> MovePage(PageMove move, int current, int pages);

// ---- rows
struct PluginTexts {
    std::wstring type;
    std::wstring description;
};
// What a row needs from the model, the plug-ins and the store.
struct RowSource {
    std::function<std::wstring(const std::string& idno)> vehicleName;
    std::function<std::wstring(const std::string& idno)> plateColour;
    std::function<PluginTexts(const _tagGPSVehicleAlarm&)> pluginTexts;
    std::function<std::wstring(int typeKey, const std::string& idno)> typeName;
    std::function<std::wstring(uint32_t packedTime)> timeText;
    std::function<std::wstring(const _tagGPSVehicleAlarm&)> place;
    std::function<std::wstring(const _tagGPSVehicleAlarm&)> status;
    std::function<std::wstring(int id)> lang;
};
using RowCells = std::array<std::wstring, kColumnCount>;

int TypeKey(const _tagGPSVehicleAlarm& record);
bool IsHandled(const _tagGPSVehicleAlarm& record);
std::string DeviceIdno(const _tagGPSVehicleAlarm& record);
std::string AlarmId(const _tagGPSVehicleAlarm& record);
// The three parts of the handling information, or none with fewer than two "|".
std::optional<std::array<std::wstring, 3>> SplitHandling(const std::wstring& text);
// None when the plug-in gives no type text.
std::optional<RowCells> MakeRow(const _tagGPSVehicleAlarm& record, const RowSource& source);

// The ticked rows' records that are not handled yet (in row order).
std::vector<_tagGPSVehicleAlarm> BatchRecords(const std::vector<_tagGPSVehicleAlarm>& rows,
                                              const std::vector<bool>& ticked);

} // namespace alarm_query
