/*
 * Turns a notice about a stored media file into a file entry for the record server and an alarm
 * record that announces it. Path and size are settled once, in the file entry, and the alarm
 * copies them from there, so both sides agree. PushMediaFileAlarm runs the whole chain and
 * registers the entry before pushing the alarm, so the announced file is already listed when
 * subscribers hear of it. DemoMediaNotice derives varied notices from a running number.
 */
#include "tools/platform-sim/media_file_alarms.h"

#include "base/subs_records.h"
#include "tools/platform-sim/fleet.h"
#include "tools/platform-sim/picture_files.h"
#include "tools/platform-sim/platform_sim.h"
#include "tools/platform-sim/push_kinds.h"
#include "tools/platform-sim/record_server.h"
#include "tools/platform-sim/subs_server.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace sim {

namespace {

// The file class is added to this, so a class 2 file is announced with 262146 bytes and a class 5
// file with 262149.
constexpr uint64_t kAnnouncedRecordingBytes = 256 * 1024;

// A terminated narrow text at a field, cut to the field.
template <size_t N>
void NoticeText(char (&field)[N], const std::string& text)
{
    std::memset(field, 0, N);
    // Copying at most N - 1 bytes keeps the last zero from the memset: in an 8-byte field,
    // "abcdefghij" becomes "abcdefg" and a zero.
    std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

// 13:05:09 gives 46800 + 300 + 9 = 47109.
int NoticeSecondOfDay(const MediaFileNotice& notice)
{
    return notice.hour * 3600 + notice.minute * 60 + notice.second;
}

} // namespace

// An explicit path wins; otherwise class 1 gets a picture name and the other classes an upload
// path built from device, time, channel and class.
std::string MediaFilePath(const MediaFileNotice& notice)
{
    if (!notice.path.empty())
        return notice.path;
    if (notice.fileClass == 1)
        return StandalonePictureName(notice.deviceId, notice.year, notice.month, notice.day,
                                     NoticeSecondOfDay(notice), notice.channel);
    char name[160];
    // Device "10001", 2024-03-07 08:05:09, channel 1 and class 2 give
    // "/upload/10001/20240307-080509-ch1-c2.264". Longer results are cut to 159 characters.
    std::snprintf(name, sizeof(name), "/upload/%s/%04d%02d%02d-%02d%02d%02d-ch%d-c%d.264", notice.deviceId.c_str(),
                  notice.year, notice.month, notice.day, notice.hour, notice.minute, notice.second, notice.channel,
                  notice.fileClass);
    return name;
}

SimRecording MediaFileOf(const MediaFileNotice& notice, const std::shared_ptr<const std::vector<uint8_t>>& jpeg)
{
    SimRecording file;
    file.name = MediaFilePath(notice);
    file.channel = notice.channel;
    file.year = notice.year;
    file.month = notice.month;
    file.day = notice.day;
    file.begin = NoticeSecondOfDay(notice);
    // A notice carries one moment only, so the entry begins and ends in the same second.
    file.end = file.begin;
    file.type = notice.fileClass == 1 ? 1 : 2;
    file.baseOffset = notice.dataOffset;
    // Only a picture with bytes at hand gets real content, tagged with the name set above.
    // Everything else, including class 1 without a JPEG, gets just a size.
    if (notice.fileClass == 1 && jpeg != nullptr && !jpeg->empty())
        file.container = std::make_shared<const std::vector<uint8_t>>(TagPicture(*jpeg, file.name));
    else
        file.size = kAnnouncedRecordingBytes + static_cast<uint64_t>(notice.fileClass);
    return file;
}

_tagGPSVehicleAlarm BuildMediaFileAlarm(const Fleet& fleet, const MediaFileNotice& notice, const SimRecording& file)
{
    _tagGPSVehicleAlarm alarm = fleet.AlarmRecord(notice.deviceId, notice.alarmType, 0);
    alarm.AlarmTime = GpsTimePack(notice.year, notice.month, notice.day, notice.hour, notice.minute, notice.second);
    alarm.EndTime = alarm.AlarmTime;
    alarm.nParam1 = notice.value148;
    alarm.nParam2 = notice.fileClass;
    alarm.nParam3 = notice.dataOffset;
    alarm.nParam4 = static_cast<int32_t>(file.Size());
    // A nonzero type from the notice takes precedence; zero selects 1 for pictures and 2 for the
    // rest.
    alarm.usFileType = notice.fileType != 0 ? notice.fileType : static_cast<uint16_t>(notice.fileClass == 1 ? 1 : 2);
    NoticeText(alarm.szText, file.name);
    alarm.ucFlag = static_cast<uint8_t>(notice.channel);
    return alarm;
}

// With 4 channels, n = 5 gives channel 1 and class 5. A channel count below 1 is treated as 1,
// which avoids a modulo by zero, and the time fields are in UTC.
MediaFileNotice DemoMediaNotice(const std::string& deviceId, int channels, uint64_t n, int64_t unixSeconds)
{
    static const int kClasses[] = {1, 2, 5};
    MediaFileNotice notice;
    notice.deviceId = deviceId;
    notice.channel = static_cast<int>(n % static_cast<uint64_t>(std::max(channels, 1)));
    notice.fileClass = kClasses[n % 3];
    if (notice.fileClass == 1)
        notice.alarmType = kPictureFileAlarmType;
    const std::time_t at = static_cast<std::time_t>(unixSeconds);
    std::tm parts{};
    gmtime_r(&at, &parts);
    notice.year = parts.tm_year + 1900;
    notice.month = parts.tm_mon + 1;
    notice.day = parts.tm_mday;
    notice.hour = parts.tm_hour;
    notice.minute = parts.tm_min;
    notice.second = parts.tm_sec;
    return notice;
}

int PushMediaFileAlarm(PlatformSim& sim, const MediaFileNotice& notice)
{
    SimRecording file = MediaFileOf(notice, TestPictureJpeg(sim.Options().mediaDir));
    // Must be built before the move below, because it reads the file's name and size.
    const _tagGPSVehicleAlarm alarm = BuildMediaFileAlarm(sim.GetFleet(), notice, file);
    sim.Records().AddAnnouncedFile(notice.deviceId, std::move(file));
    return sim.Subs().PushRecord(kSubsKindAlarm, notice.deviceId, &alarm, sizeof(alarm));
}

} // namespace sim
