#pragma once
// A media file that a terminal announced as an alarm (the 748-byte alarm
// record), read through a bounds-checked decoder, and what the media file
// lists make of it: the file record a download takes, the local file name
// and the texts of the rows. Names from the server are made safe before
// they become part of a local path.
#include "base/media_records.h"

#include <cstddef>
#include <cstdint>
#include <string>

struct _tagGPSVehicleAlarm;

namespace media_file {

constexpr size_t kNoticeSize = 748;
// File classes of a notice.
constexpr int32_t kClassPicture = 1;
constexpr int32_t kClassRecording = 2;
constexpr int32_t kClassRecordingAlt = 5;

// The fields of a notice the lists read.
struct Notice {
    std::string idno;        // terminal IDNO (system code page), at most 31 characters
    uint32_t time = 0;       // packed device time
    int32_t value148 = 0;    // copied to the file record's last field
    int32_t fileClass = 0;
    int32_t value156 = 0;    // copied to the file record's offset field
    uint32_t size = 0;       // bytes
    uint16_t fileType = 0;
    std::string serverPath;  // system code page, at most 241 characters
    uint8_t channel = 0;     // from 0
};

// False when fewer than kNoticeSize bytes arrived.
bool ReadNotice(const uint8_t* data, size_t length, Notice& out);
Notice FromAlarm(const _tagGPSVehicleAlarm& alarm);

// Overwrites the fields a notice gives (path, offset, file type, date,
// begin and end, IDNO, size, class, location 2, last field); the others
// keep what record holds.
void FillFileRecord(const Notice& notice, _tagGPSFile& record);
_tagGPSFile MakeFileRecord(const Notice& notice);
// The record a picture cell takes: the file record with the notice's channel
// at 308, which picks the cell's picture slot.
_tagGPSFile MakePictureRecord(const Notice& notice);

// Seconds since midnight of the packed time.
int32_t SecondsOfDay(uint32_t packed);
// The local name: class 1 "J%04d%02d%02d-%02d%02d%02d%d%d0.JPG" (date, time,
// class, channel + 1); classes 2 and 5 the last part of the server path made
// safe; otherwise empty.
std::wstring LocalName(const Notice& notice);
// "%d-%02d-%02d %02d:%02d:%02d" of the packed time (year + 2000).
std::wstring TimeText(uint32_t packed);

} // namespace media_file
