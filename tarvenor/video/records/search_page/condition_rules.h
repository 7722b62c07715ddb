#pragma once
// Decisions of the record search conditions, without windows: the location
// list and setting 167, the alarm lists, validation, the alarm match and the
// class filter of found files, and the time rules of a search handed in
// from elsewhere.
#include "tarvenor/video/records/search_page/found_file.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace rec_condition {

// Messages of the search page and its condition pane.
enum : uint32_t {
    UM_REC_SEARCH_STATE = 0x1401,
    UM_REC_SEARCH_FILE = 0x1402,
    UM_REC_DEVICE = 0x2403,
    UM_REC_SEARCH_BEGIN = 0x2404,
    UM_REC_PLAY = 0x2405,
    UM_REC_STOP_PLAY = 0x2406,
    UM_REC_PLAY_LOCAL = 0x2407,
    UM_REC_BUSY = 0x2408,
    UM_REC_ALARM_CODE = 0x2409,
};
// Status kinds of UM_REC_SEARCH_STATE.
constexpr int kStateFailed = 1;
constexpr int kStateFinished = 3;

// ---- Location and file type list (item data = file type << 16 | location).
struct LocationEntry {
    uint32_t itemData = 0;
    int locationText = 0;
    int fileTypeText = 0;
};
constexpr uint32_t kLogItem = 0x40001;
constexpr int LocationOf(uint32_t itemData) { return static_cast<int>(itemData & 0xFFFF); }
constexpr int FileTypeOf(uint32_t itemData) { return static_cast<int>(itemData >> 16); }

// The entries that setting 167 (hideBits) leaves, in list order; the log
// entry only while logs are on (setting 53) and bit 0x1 is clear.
std::vector<LocationEntry> LocationEntries(int hideBits, bool logOpen);
// Index to select after a rebuild: the remembered item data, else 0x20001,
// else 0 (-1 for an empty list).
int SelectLocationIndex(const std::vector<LocationEntry>& entries, uint32_t remembered);

// ---- Alarm lists. An item has a code and either a text id, or (textId 0) a
// literal text.
struct AlarmItem {
    int code = 0;
    int textId = 0;
    std::wstring text;  // used when textId is 0, or the format of a composed text
    bool protocol8Suffix = false;  // "%s(%d)%s" of text 31004, 1 and text 64008
};
struct AlarmVehicleFacts {
    bool known = false;
    int mainProtocol = 0;       // vehicle property 15
    bool hasDeviceType3 = false; // vehicle property 53
    bool hasDeviceType1 = false; // vehicle property 52
    std::vector<std::wstring> inputNames;  // vehicle string 6 by input, property 7 of them
};
// List 1545 for device and local searches.
std::vector<AlarmItem> DeviceAlarmList(bool insertAlarm, bool generation7, const AlarmVehicleFacts& vehicle);
// The index to select after a rebuild.
int KeepAlarmSelection(int previous, int count);

// ---- Found files.
// Whether a file's alarm information matches the chosen alarm code, by the
// location kind of the search.
bool MatchAlarm(int location, int code, int information);
// Whether a found file passes the class filter (and, for alarm files, the
// alarm code).
bool AcceptFile(int classFilter, int location, int alarmCode, const _tagGPSFile& file);
// The entry the page hands to the result list: the record, the search's
// file type and location, and the searched device IDNO in place of the
// record's when idno is not empty (at most 31 characters).
SearchFileEntry MakeEntry(const _tagGPSFile& file, int fileType, int location, const std::string& idno);
// The device a search by vehicle names: this computer's recordings (location
// 3) are filed under the device the local recorder writes for, the vehicle's
// positioning device, which need not be its main device; every other
// location by the main device. The main device when the other is empty.
std::wstring SearchDeviceIdno(int location, const std::wstring& mainIdno, const std::wstring& recorderIdno);

// ---- Validation.
struct ValidationInput {
    int beginSecond = 0;       // of the chosen day
    int endSecond = 0;
    uint32_t locationItem = 0; // item data of the selected location entry
    bool byCompany = false;
    bool hasCompany = false;
    bool inspection = false;
    bool hasInspectionList = false;
    bool hasVehicle = false;
};
struct ValidationResult {
    bool ok = false;
    int messageText = 0;         // 0: no message
    int messageArg1 = 0;         // %1 and %2 of a composed message
    int messageArg2 = 0;
    bool focusEndTime = false;
    bool clearDeviceIdno = false;
    int location = 0;
    int fileType = 0;
};
// chooser opens the device chooser for what is missing and tells whether it
// is there afterwards.
ValidationResult Validate(const ValidationInput& in, const std::function<bool()>& chooser);

// ---- Times.
inline int SecondOfDay(int hour, int minute, int second) { return hour * 3600 + minute * 60 + second; }
// The end second for a search handed in with a begin and an end time of day:
// the end when it is later than the begin, else 23:59:59.
int EndSecondFor(int beginSecond, int endSecond);
// Clamps the seconds between inspected vehicles to 5..999.
int ClampInspectionSeconds(int seconds);

// ---- Inspection label.
// "%s (%d / %d)", then "  %d (%s)" while waiting or "  %s" while searching.
std::wstring InspectionLabel(const std::wstring& vehicle, int index, int count, bool cycleRunning, bool searching,
                             int secondsLeft, const std::wstring& secondsText, const std::wstring& searchingText);

} // namespace rec_condition
