#pragma once
// What the offline-file windows decide: the list's texts of one file, the
// default date range, the range and label checks, the record an upload is
// handed, and the progress throttle of the upload window.
#include "base/offline_records.h"

#include <cstdint>
#include <ctime>
#include <string>
#include <utility>

namespace ofl_file {

// Language ids of the offline-file windows.
enum : int32_t {
    kTextListTitle = 39910, kTextNumberColumn = 39649, kTextNameColumn = 39772, kTextStoredColumn = 40101,
    kTextUploaded = 40102, kTextUploadFailed = 40103, kTextQueryDone = 40104, kTextQueryFailed = 40105,
    kTextQuerying = 40106, kTextVersionName = 40107, kTextVersionNumber = 40108, kTextAddTitle = 40109,
    kTextRefresh = 40115, kTextFile = 40117, kTextAddWindowTitle = 40118, kTextDelete = 40119,
    kTextUpload = 40120, kTextNeedVersions = 40124, kTextLabel = 40127, kTextBadRange = 27029,
    kTextOk = 10001, kTextCancel = 10003,
};

constexpr size_t kLabelMaxChars = 32;
constexpr uint32_t kAddProgressPeriodMs = 1500;
constexpr int32_t kOfflineFileKind = 2;

// The version number and version name of a description "number,name"
// (name empty without a comma).
std::pair<std::string, std::string> SplitDescription(const OflFileInfo& info);

// "%4d-%02d-%02d %02d:%02d:%02d".
std::wstring FormatTime(const SYSTEMTIME& time);

struct RowTexts {
    std::wstring number, fileName, versionName, versionNumber, stored;
};
// The texts of the list row at index (0-based) for a file.
RowTexts RowFor(const OflFileEntry& entry, int index);

// A range ends at the last second of its end date, so that a file stored
// late in the day (one just uploaded too) is inside it.
inline constexpr int kRangeEndHour = 23, kRangeEndMinute = 59, kRangeEndSecond = 59;
// The window's first range: the day seven days (604,800 s) before now at
// 00:00:00, and the end of today.
std::pair<SYSTEMTIME, SYSTEMTIME> DefaultRange(std::time_t now);
// False when the end lies before the begin (by date and time).
bool RangeValid(const SYSTEMTIME& begin, const SYSTEMTIME& end);
bool LabelValid(const std::wstring& label);

struct DeviceKind {
    int protocol = 0, factoryType = 0, devType = 0, devTypeEx = 0;
};
// The record an offline-file upload is handed: the file name after the last
// '/' (backslashes count as '/'; empty when the path has no folder), in the
// ANSI code page, at most 63 bytes, terminated; kind 2; the device's kind;
// the description "number,name" cut to 116 bytes.
OflFileInfo UploadInfo(const std::wstring& path, const std::wstring& versionNumber, const std::wstring& versionName,
                       const DeviceKind& device);

// The upload window's title: 40109, and " - " and the status when there is one.
std::wstring AddTitle(const std::wstring& caption, const std::wstring& status);

// Lets a progress value through at most once per period (on the tick clock).
class CProgressThrottle {
public:
    explicit CProgressThrottle(uint32_t periodMs);
    void Restart();
    bool Pass();

private:
    uint32_t m_periodMs;
    uint32_t m_last;
};

} // namespace ofl_file
