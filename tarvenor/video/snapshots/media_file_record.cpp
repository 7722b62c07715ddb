/*
 * Turns the raw bytes of a file notice into a Notice, and that into a file record, a local file
 * name or a time text. ReadNotice is the way in, also for FromAlarm, which passes the alarm
 * structure through as bytes. The other functions work on the parsed values and share no state;
 * the packed time is decoded by _tagGPSTime, whose year counts from 2000.
 */
#include "tarvenor/video/snapshots/media_file_record.h"

#include "base/status_records.h"
#include "libdeskbase/model/helpers/file_helpers.h"
#include "platform/code_page.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace media_file {

namespace {

// Offsets of the notice fields.
constexpr size_t kIdnoAt = 0;
constexpr size_t kIdnoWidth = 32;
constexpr size_t kTimeAt = 140;
constexpr size_t kValue148At = 148;
constexpr size_t kClassAt = 152;
constexpr size_t kValue156At = 156;
constexpr size_t kSizeAt = 160;
constexpr size_t kFileTypeAt = 420;
constexpr size_t kPathAt = 428;
constexpr size_t kPathWidth = 242;
constexpr size_t kChannelAt = 687;
// The reader works with plain offsets, so these checks stop the build if the alarm structure moves
// away from them.
static_assert(offsetof(_tagGPSVehicleAlarm, AlarmTime) == kTimeAt);
static_assert(offsetof(_tagGPSVehicleAlarm, nParam1) == kValue148At);
static_assert(offsetof(_tagGPSVehicleAlarm, nParam2) == kClassAt);
static_assert(offsetof(_tagGPSVehicleAlarm, nParam3) == kValue156At);
static_assert(offsetof(_tagGPSVehicleAlarm, nParam4) == kSizeAt);
static_assert(offsetof(_tagGPSVehicleAlarm, usFileType) == kFileTypeAt);
static_assert(offsetof(_tagGPSVehicleAlarm, szText) == kPathAt);
static_assert(offsetof(_tagGPSVehicleAlarm, ucFlag) == kChannelAt);
static_assert(sizeof(_tagGPSVehicleAlarm) == kNoticeSize);

template <typename T>
T ReadAt(const uint8_t* data, size_t at)
{
    T value;
    // Copied rather than cast, because the buffer need not be aligned for T.
    std::memcpy(&value, data + at, sizeof(T));
    return value;
}

// A text field up to its terminator, cut to width - 1 characters.
std::string TextAt(const uint8_t* data, size_t at, size_t width)
{
    const char* text = reinterpret_cast<const char*>(data + at);
    // The scan is bounded, so a field without a terminator is still read safely within its width:
    // the 32-byte id gives at most 31 characters.
    return std::string(text, strnlen(text, width - 1));
}

template <size_t N>
void PutText(char (&field)[N], const std::string& text)
{
    // Clearing the field first and copying at most N - 1 bytes keeps it terminated, with no
    // remains of an older text.
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

} // namespace

bool ReadNotice(const uint8_t* data, size_t length, Notice& out)
{
    // A short or null buffer leaves the output untouched; longer ones are accepted and the excess
    // is ignored.
    if (data == nullptr || length < kNoticeSize)
        return false;
    out.idno = TextAt(data, kIdnoAt, kIdnoWidth);
    out.time = ReadAt<uint32_t>(data, kTimeAt);
    out.value148 = ReadAt<int32_t>(data, kValue148At);
    out.fileClass = ReadAt<int32_t>(data, kClassAt);
    out.value156 = ReadAt<int32_t>(data, kValue156At);
    out.size = ReadAt<uint32_t>(data, kSizeAt);
    out.fileType = ReadAt<uint16_t>(data, kFileTypeAt);
    out.serverPath = TextAt(data, kPathAt, kPathWidth);
    out.channel = data[kChannelAt];
    return true;
}

Notice FromAlarm(const _tagGPSVehicleAlarm& alarm)
{
    Notice notice;
    ReadNotice(reinterpret_cast<const uint8_t*>(&alarm), sizeof alarm, notice);
    return notice;
}

int32_t SecondsOfDay(uint32_t packed)
{
    const _tagGPSTime time(packed);
    // For example, 14:07:09 gives 50400 + 420 + 9 = 50829.
    return time.Hour() * 3600 + time.Minute() * 60 + time.Second();
}

void FillFileRecord(const Notice& notice, _tagGPSFile& record)
{
    const _tagGPSTime time(notice.time);
    PutText(record.szFile, notice.serverPath);
    record.iBaseOffset = notice.value156;
    record.iAlarmKind = static_cast<int16_t>(notice.fileType);
    record.iYear = time.Year() + 2000;
    record.iMonth = time.Month();
    record.iDay = time.Day();
    record.iBegin = SecondsOfDay(notice.time);
    // A notice carries a single moment, so the record begins and ends at the same second.
    record.iEnd = record.iBegin;
    PutText(record.szDevIDNO, notice.idno);
    record.iFileLen = static_cast<int32_t>(notice.size);
    record.iFileType = notice.fileClass;
    record.iLocation = 2;
    record.iValue324 = notice.value148;
}

_tagGPSFile MakeFileRecord(const Notice& notice)
{
    // Zeroed first, since FillFileRecord sets only some of the fields.
    _tagGPSFile record{};
    FillFileRecord(notice, record);
    return record;
}

_tagGPSFile MakePictureRecord(const Notice& notice)
{
    _tagGPSFile record = MakeFileRecord(notice);
    // The channel is added only here; FillFileRecord does not store it.
    record.iValue308 = notice.channel;
    return record;
}

std::wstring LocalName(const Notice& notice)
{
    if (notice.fileClass == kClassPicture) {
        const _tagGPSTime time(notice.time);
        wchar_t name[96];
        // The channel is written counting from 1: channel 0 on 5 March 2024 at 14:07:09 gives
        // J20240305-140709, the class digit, then 10.JPG.
        std::swprintf(name, 96, L"J%04d%02d%02d-%02d%02d%02d%d%d0.JPG", time.Year() + 2000, time.Month(), time.Day(),
                      time.Hour(), time.Minute(), time.Second(), notice.fileClass, notice.channel + 1);
        return name;
    }
    if (notice.fileClass == kClassRecording || notice.fileClass == kClassRecordingAlt)
        return GetFileName(platform::AnsiToWide(notice.serverPath));
    // Other classes get an empty name, which callers have to expect.
    return {};
}

std::wstring TimeText(uint32_t packed)
{
    const _tagGPSTime time(packed);
    wchar_t text[64];
    std::swprintf(text, 64, L"%d-%02d-%02d %02d:%02d:%02d", time.Year() + 2000, time.Month(), time.Day(), time.Hour(),
                  time.Minute(), time.Second());
    return text;
}

} // namespace media_file
