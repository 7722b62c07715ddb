// Event lines of the supervision platform's messages.
#include "tarvenor/fleet/push_data/platform_message_text.h"

#include "controls/base/language.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/helpers/text_helpers.h"
#include "libdeskbase/model/texts/alarm_type_texts.h"
#include "libdeskbase/model/texts/gps_texts.h"
#include "platform/code_page.h"

#include <cstdio>
#include <cstring>
#include <string_view>

namespace pushdata {

namespace {

// Labels.
constexpr int kTextVehicle = 1001;
constexpr int kTextPlateColour = 33225;
constexpr int kTextWarnType = 27097;
constexpr int kTextWarnTime = 31083;
constexpr int kTextReason = 33227;
constexpr int kTextValue152 = 33228;
constexpr int kTextValue156 = 33229;
constexpr int kTextText164 = 33230;
constexpr int kTextText428 = 33231;
constexpr int kTextWarnSource = 33233;
constexpr int kTextWarnClass = 33234;
constexpr int kTextPositionTime = 33235;
constexpr int kTextPart1 = 33236;
constexpr int kTextPart2 = 33237;
constexpr int kTextPart3 = 33238;
constexpr int kTextNoticeText = 33239;
// A result value without a text of its own.
constexpr int kTextOtherResult = 33211;

// Sub-types 22 to 26: a vehicle, its plate colour and a result by the value at 156.
struct ResultMessage {
    int subType;
    int title;
    int label;
    int results[4]; // texts of results 0, 1, ...; 0 ends the list
};
// The row for 26 fills all four slots and so has no closing 0; a reader has to bound the index
// itself, as ResultLine does.
constexpr ResultMessage kResultMessages[] = {
    {22, 33200, 33207, {33208, 33209, 33210, 0}},
    {23, 33201, 33212, {33213, 33214, 33215, 0}},
    {24, 33202, 33226, {33216, 33217, 33218, 0}},
    {25, 33203, 33226, {33219, 33220, 0, 0}},
    {26, 33204, 33226, {33221, 33222, 33223, 33224}},
};

std::wstring Lang(int id)
{
    return CLanguage::GetInstance()->GetString(id);
}

// label is a language table id, not the text itself; an empty value still leaves the label and its
// equals sign in the line.
std::wstring Field(int label, const std::wstring& value)
{
    return Lang(label) + L"=" + value;
}

std::wstring Number(int32_t value)
{
    return std::to_wstring(value);
}

// Copies a T out of the record's raw bytes, so a field can be read with another width or type than
// it is declared with, free of alignment and aliasing rules. There is no range check: offset plus
// sizeof(T) has to stay within the record.
template <class T>
T ReadAt(const _tagGPSVehicleAlarm& record, std::size_t offset)
{
    T value{};
    std::memcpy(&value, reinterpret_cast<const unsigned char*>(&record) + offset, sizeof value);
    return value;
}

std::wstring VehicleName(const _tagGPSVehicleAlarm& record)
{
    // One zeroed byte more than the field, so an id that fills szDevIDNO without a terminator
    // still reaches the lookup terminated.
    char device[sizeof record.szDevIDNO + 1] = {};
    std::memcpy(device, record.szDevIDNO, strnlen(record.szDevIDNO, sizeof record.szDevIDNO));
    const long vehicle = COMMONMGRVEHI_FindVehicleFromDev(device);
    // A device the model does not know (0) gives an empty name; the line is still produced.
    return vehicle ? COMMONVEHICLE_GetDevStr(vehicle, 1) : std::wstring();
}

std::wstring PlateColour(const _tagGPSVehicleAlarm& record)
{
    return GetColorByIndex(record.nParam1);
}

std::wstring ResultLine(const ResultMessage& message, const _tagGPSVehicleAlarm& record)
{
    const int32_t result = record.nParam3;
    int text = kTextOtherResult;
    // The range test comes first and guards the index. For sub-type 25, result 1 picks 33220,
    // while result 2 meets a 0 slot and result 7 or -1 fails the range, so these keep
    // kTextOtherResult.
    if (result >= 0 && result < 4 && message.results[result] != 0)
        text = message.results[result];
    return Lang(message.title) + L": " + Field(kTextVehicle, VehicleName(record)) + L", " +
           Field(kTextPlateColour, PlateColour(record)) + L", " + Lang(message.label) + L": " + Lang(text);
}

// Sub-types 30 and 31: a warning of the platform about a vehicle.
std::wstring WarningLine(int title, const _tagGPSVehicleAlarm& record)
{
    // For these sub-types nParam2 carries two 16-bit values: the source in its first two bytes and
    // the warning type in the next two. On a little-endian machine 0x00030001 reads as source 1
    // and type 3. Sub-type 29 instead takes the whole nParam2 as the source and nParam3 as the
    // type.
    const auto source = ReadAt<uint16_t>(record, offsetof(_tagGPSVehicleAlarm, nParam2));
    const auto type = ReadAt<uint16_t>(record, offsetof(_tagGPSVehicleAlarm, nParam2) + 2);
    std::wstring line = Lang(title) + L": " + Field(kTextVehicle, VehicleName(record)) + L", " +
                        Field(kTextPlateColour, PlateColour(record)) + L", " +
                        Field(kTextWarnSource, GetWarnSrc(source)) + L", " +
                        Field(kTextWarnType, GetWarnType(type)) + L", " +
                        Field(kTextWarnTime, FormatFullYearTime(record.EndTime));
    const std::wstring text = RecordText(record, offsetof(_tagGPSVehicleAlarm, szText));
    // The notice text is optional: without it the separator and label are left out too.
    if (!text.empty())
        line += L" ," + Field(kTextNoticeText, text);
    return line;
}

} // namespace

std::wstring RecordText(const _tagGPSVehicleAlarm& record, std::size_t offset)
{
    // Besides giving an empty text, this keeps the unsigned subtraction below from wrapping to a
    // huge limit.
    if (offset >= sizeof record)
        return std::wstring();
    const char* text = reinterpret_cast<const char*>(&record) + offset;
    // The limit is the bytes left in the record, not the size of the field at offset, so a text
    // without a terminator runs on into the fields after it.
    return platform::AnsiToWide(std::string_view(text, strnlen(text, sizeof record - offset)));
}

void SplitThreeParts(const std::wstring& text, std::wstring& first, std::wstring& second, std::wstring& third)
{
    // The outputs are written before text is cut, so none of them may be the same string as text.
    // Only the first two semicolons cut: "a;b;c;d" gives "a", "b" and "c;d".
    first = text;
    second.clear();
    third.clear();
    const std::size_t cut = text.find(L';');
    if (cut == std::wstring::npos)
        return;
    first = text.substr(0, cut);
    // A semicolon at the very end is fine: substr at the string's length returns an empty string,
    // so "a;" leaves second empty.
    const std::wstring rest = text.substr(cut + 1);
    const std::size_t cut2 = rest.find(L';');
    if (cut2 == std::wstring::npos) {
        second = rest;
        return;
    }
    second = rest.substr(0, cut2);
    third = rest.substr(cut2 + 1);
}

std::wstring FormatFullYearTime(_tagGPSTime time)
{
    wchar_t text[64];
    // Year() counts from 2000, so 24 prints as 2024. swprintf takes its limit in characters, hence
    // the division by the element size.
    std::swprintf(text, sizeof text / sizeof text[0], L"%d-%02d-%02d %02d:%02d:%02d", 2000 + time.Year(),
                  time.Month(), time.Day(), time.Hour(), time.Minute(), time.Second());
    return text;
}

PlatformMessageLine FormatPlatformMessageText(int subType, const _tagGPSVehicleAlarm& record)
{
    PlatformMessageLine line;
    // Sub-types 22 to 26 differ only in their text ids, so the table serves them and returns with
    // warn still 0; the switch below handles the rest.
    for (const ResultMessage& message : kResultMessages) {
        if (message.subType == subType) {
            line.text = ResultLine(message, record);
            return line;
        }
    }
    // Shared by 27, 28 and 32; WarningLine reads the same text again for 30 and 31.
    const std::wstring text428 = RecordText(record, offsetof(_tagGPSVehicleAlarm, szText));
    switch (subType) {
    case 27:
        line.text = Lang(33205) + L": " + Field(kTextVehicle, VehicleName(record)) + L", " +
                    Field(kTextPlateColour, PlateColour(record)) + L", " + Lang(kTextReason) + L": " + text428;
        break;
    case 28:
        line.text = Lang(33206) + L": " + Field(kTextValue152, Number(record.nParam2)) + L", " +
                    Field(kTextValue156, Number(record.nParam3)) + L", " +
                    Field(kTextText164, RecordText(record, offsetof(_tagGPSVehicleAlarm, szDesc))) + L", " +
                    Field(kTextText428, text428);
        break;
    case 29: {
        // The value at 164 is read both as the warning class and as the start
        // of the three-part text, as the platform's record has it.
        std::wstring first, second, third;
        // A text with fewer than two semicolons leaves the later parts empty, yet their labels
        // still appear in the line.
        SplitThreeParts(RecordText(record, offsetof(_tagGPSVehicleAlarm, szDesc)), first, second, third);
        line.text = Lang(33232) + L": " + Field(kTextVehicle, VehicleName(record)) + L", " +
                    Field(kTextValue156, Number(record.nParam4)) + L", " +
                    Field(kTextWarnSource, GetWarnSrc(record.nParam2)) + L", " +
                    Field(kTextWarnClass, GetWarnClass(ReadAt<int32_t>(record, offsetof(_tagGPSVehicleAlarm, szDesc)))) +
                    L", " + Field(kTextWarnType, GetWarnType(record.nParam3)) + L", " +
                    Field(kTextWarnTime, FormatGpsTime(_tagGPSTime(record.EndTime))) + L", " +
                    Field(kTextPositionTime, FormatGpsTime(record.Gps.GpsTime)) + L", " + Field(kTextPart1, first) +
                    L", " + Field(kTextPart2, second) + L", " + Field(kTextPart3, third);
        line.warn = 1;
        break;
    }
    case 30:
        line.text = WarningLine(33240, record);
        line.warn = 1;
        break;
    case 31:
        line.text = WarningLine(33241, record);
        line.warn = 1;
        break;
    case 32:
        // The record's text is the whole line, with no title or vehicle, so an empty text gives
        // the same empty line as an unknown sub-type.
        line.text = text428;
        break;
    default:
        break;
    }
    return line;
}

} // namespace pushdata
