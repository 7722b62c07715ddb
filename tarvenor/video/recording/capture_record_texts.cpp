/*
 * Turns one media entry into what the user reads: cell texts, type and status, the row menu, and
 * the picture's title and details. The functions keep no state; translations and alarm names come
 * in through the lookup callbacks, vehicle names through the model handle. An entry's state and
 * sub-type mean different things for pictures and recordings, so the kind is tested before either
 * is read. The alarm test built on this decides both the warning mark of a row and whether the
 * alarm action is offered.
 */
#include "tarvenor/video/recording/capture_record_texts.h"

#include "base/status_records.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/texts/gps_texts.h"
#include "libdeskbase/model/vehicle/vehi_props.h"

namespace capture_texts {

namespace {

// The one picture alarm type whose name depends on the sub-type as well, see PictureAlarmKey.
constexpr int kCustomAlarmType = 113;

enum : int32_t {
    kTextColumnNumber = 39649,
    kTextColumnTime = 16112,
    kTextColumnVehicle = 69101,
    kTextColumnPlateColour = 10088,
    kTextColumnChannel = 27016,
    kTextColumnType = 27014,
    kTextColumnStatus = 82502,
    kTextColumnFile = 27015,
    kTextMenuPlay = 27042,
    kTextMenuOpenFolder = 27041,
    kTextMenuAlarmAction = 33018,
    kTextMenuClearAll = 27119,
    kTextMenuStop = 16069,
    kTextMenuRemove = 27118,
    kTextVehicle = 1001,
    kTextDevice = 61004,
    kTextChannel = 10004,
};

bool IsRecording(const Entry& entry) { return entry.kind == CCaptureRecordList::kKindRecording; }

// The kind has to be checked too: a manual picture has state 0, the same value as an open
// recording. Any state other than -1 counts as still being written.
bool IsOpenRecording(const Entry& entry)
{
    return IsRecording(entry) && entry.state != CCaptureRecordList::kRecordingFinished;
}

std::wstring ChannelName(const Entry& entry, long vehicle)
{
    return vehicle ? COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_CHN_NAME, entry.channel) : std::wstring();
}

} // namespace

// For a recording the state only tells open from finished, so the alarm is read from the sub-type,
// where 0 means started by hand.
bool IsLinkedToAlarm(const Entry& entry)
{
    if (IsRecording(entry))
        return entry.subType != 0;
    return entry.state != CCaptureRecordList::kPictureManual && entry.state != CCaptureRecordList::kPictureNoType;
}

// A recording packs both numbers in one value: 327793 (0x50071) gives type 113 and sub-type 5. The
// mask after the shift removes the sign bits a negative value would bring in. Call it for linked
// entries only; an unlinked picture would yield 0 or -1 as its type.
void AlarmOfEntry(const Entry& entry, int& type, int& subType)
{
    if (IsRecording(entry)) {
        type = entry.subType & 0xFFFF;
        subType = (entry.subType >> 16) & 0xFFFF;
    } else {
        type = entry.state;
        subType = entry.subType;
    }
}

// Builds the same packing that recordings already store: type 113 with sub-type 5 becomes 5 *
// 65536 + 113 = 327793. For other types the sub-type is left out of the key.
int PictureAlarmKey(const Entry& entry)
{
    return entry.state == kCustomAlarmType ? (entry.subType << 16 | kCustomAlarmType) : entry.state;
}

std::wstring TypeText(const Entry& entry, long vehicle, const TextLookup& text, const AlarmNameLookup& alarmName)
{
    if (IsRecording(entry)) {
        if (entry.subType == 0)
            return text(kTextRecording);
        // The sub-type goes in whole, since it already is the packed key.
        return text(kTextAlarmRecording) + L"(" + alarmName(entry.subType, vehicle) + L")";
    }
    if (entry.state == CCaptureRecordList::kPictureManual)
        return text(kTextManualPicture);
    if (entry.state == CCaptureRecordList::kPictureNoType)
        return text(kTextSnapshot);
    return text(kTextSnapshot) + L"(" + alarmName(PictureAlarmKey(entry), vehicle) + L")";
}

// Pictures are never open recordings, so they take the succeeded text.
std::wstring StatusText(const Entry& entry, const TextLookup& text)
{
    return text(IsOpenRecording(entry) ? kTextWriting : kTextSucceeded);
}

// The position in this list is the column number CellText switches on, so both must change
// together. Without the plate colour its column stays with width 0, which keeps the later numbers
// unchanged, and the file column takes over its 70 (430 + 70 = 500).
std::vector<Column> Columns(bool showPlate)
{
    return {
        {kTextColumnNumber, nullptr, 40, false},
        {kTextColumnTime, nullptr, 110, false},
        {kTextColumnVehicle, nullptr, 80, false},
        {kTextColumnPlateColour, nullptr, showPlate ? 70 : 0, true},
        {kTextColumnChannel, nullptr, 80, false},
        {kTextColumnType, nullptr, 120, false},
        {kTextColumnStatus, nullptr, 80, false},
        {kTextColumnFile, nullptr, showPlate ? 430 : 500, false},
        {0, L"Relation", 0, false},
        {0, L"Status", 0, false},
    };
}

std::wstring CellText(const Entry& entry, int index, int column, long vehicle, const TextLookup& text,
                      const AlarmNameLookup& alarmName)
{
    switch (column) {
    case 0:
        return std::to_wstring(index + 1);
    case 1:
        return FormatGpsTime(_tagGPSTime(entry.time));
    case 2:
        return vehicle ? COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_NAME_DEV_IDNO, 0) : std::wstring();
    case 3:
        return vehicle ? COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_PLATE_COLOR) : std::wstring();
    case 4:
        return ChannelName(entry, vehicle);
    case 5:
        return TypeText(entry, vehicle, text, alarmName);
    case 6:
        return StatusText(entry, text);
    case 7:
        return entry.fileName;
    // Left untranslated because the list control compares this word to colour the row. Column 8,
    // the hidden row id, has no text and falls to the default.
    case 9:
        return IsLinkedToAlarm(entry) ? L"Warning" : L"";
    default:
        return {};
    }
}

std::vector<MenuItem> ContextMenu(const Entry& entry)
{
    std::vector<MenuItem> items;
    if (IsRecording(entry))
        items.push_back({kMenuPlay, kTextMenuPlay, true});
    if (!entry.fileName.empty())
        items.push_back({kMenuOpenFolder, kTextMenuOpenFolder, true});
    if (IsLinkedToAlarm(entry))
        items.push_back({kMenuAlarmAction, kTextMenuAlarmAction, true});
    items.push_back({kMenuClearAll, kTextMenuClearAll, true});
    // A recording still being written can be stopped but not removed, so its remove item is shown
    // disabled, in line with the rule RemoveAt keeps.
    if (IsOpenRecording(entry)) {
        items.push_back({kMenuStopRecording, kTextMenuStop, true});
        items.push_back({kMenuRemove, kTextMenuRemove, false});
    } else {
        items.push_back({kMenuRemove, kTextMenuRemove, true});
    }
    return items;
}

std::vector<MenuItem> ContextMenu(const Entry* entry)
{
    if (entry)
        return ContextMenu(*entry);
    return {{kMenuClearAll, kTextMenuClearAll, true}};
}

std::wstring PictureTitle(const Entry& entry, int index, int count, long vehicle, const TextLookup& text,
                          const AlarmNameLookup& alarmName)
{
    const std::wstring type = TypeText(entry, vehicle, text, alarmName);
    // The index counts from 0 and the title from 1: index 2 of 5 entries reads "3/5".
    const std::wstring place = std::to_wstring(index + 1) + L"/" + std::to_wstring(count);
    if (vehicle)
        return COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_NAME) + L"-" + ChannelName(entry, vehicle) + L" [" + type +
               L" " + place + L"]";
    return std::to_wstring(entry.vehicleId) + L"-" + std::to_wstring(entry.channel) + L" [" + type + L" " + place +
           L"]";
}

// With a vehicle handle of 0 the labels stay and their values are left empty, so the number of
// lines depends on showPlate alone.
std::wstring PictureInfoText(const Entry& entry, long vehicle, bool showPlate, const TextLookup& text)
{
    const std::wstring name = vehicle ? COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_NAME) : std::wstring();
    std::wstring out = text(kTextVehicle) + L":" + name + L"\r\n";
    if (showPlate)
        out += text(kTextColumnPlateColour) + L":" +
               (vehicle ? COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_PLATE_COLOR) : std::wstring()) + L"\r\n";
    out += text(kTextDevice) + L":" +
           (vehicle ? COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_MAIN_IDNO) : std::wstring()) + L"\r\n";
    out += text(kTextChannel) + L":" + ChannelName(entry, vehicle) + L"\r\n";
    return out;
}

} // namespace capture_texts
