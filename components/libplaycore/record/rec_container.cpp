/*
 * Converts between the bytes of a recording and the values the program works with: the file head,
 * the record heads, frame codes and calendar times. RecordHeadSize decides which tags are known,
 * and both EncodeRecordHead and DecodeRecordHead rest on it. Heads are moved with memcpy, so the
 * byte buffers need no alignment. The functions keep no state between calls, and an all-zero
 * RecTime stands for no time.
 */
#include "components/libplaycore/record/rec_container.h"

#include <chrono>
#include <cstring>
#include <ctime>

namespace playcore {

RecFileHead MakeEmptyHead()
{
    RecFileHead head;
    // Clears the reserved bytes as well, so none of them holds leftover memory. Both times become
    // zero, which IsZero recognises.
    std::memset(&head, 0, sizeof head);
    head.magic = kRecMagic;
    head.version = kRecVersion;
    head.one49[0] = head.one49[1] = head.one49[2] = 1;
    head.one53 = 1;
    head.one54 = 1;
    head.one56 = 1;
    head.one60 = 1;
    head.one64 = 1;
    return head;
}

std::optional<RecFileHead> DecodeHead(const uint8_t* bytes, size_t available)
{
    if (!bytes || available < kRecHeadBytes)
        return std::nullopt;
    RecFileHead head;
    std::memcpy(&head, bytes, sizeof head);
    // The magic alone decides; the version is copied but not compared.
    if (head.magic != kRecMagic)
        return std::nullopt;
    return head;
}

size_t RecordHeadSize(uint32_t tag)
{
    switch (tag) {
    case kTagKeyVideo:
    case kTagVideo:
        return sizeof(RecVideoHead);
    case kTagAudio:
        return sizeof(RecAudioHead);
    case kTagData:
        return sizeof(RecDataHead);
    default:
        return 0;
    }
}

// Together with FrameCodeOfTag this maps four codes both ways. They differ on unknown input: here
// there is no value, there it is PLAYCORE_FRAME_OTHER.
std::optional<uint32_t> TagOfFrameCode(uint32_t code)
{
    switch (code) {
    case PLAYCORE_FRAME_KEY:
        return kTagKeyVideo;
    case PLAYCORE_FRAME_VIDEO:
        return kTagVideo;
    case PLAYCORE_FRAME_AUDIO:
        return kTagAudio;
    case PLAYCORE_FRAME_DATA:
        return kTagData;
    default:
        return std::nullopt;
    }
}

uint32_t FrameCodeOfTag(uint32_t tag)
{
    switch (tag) {
    case kTagKeyVideo:
        return PLAYCORE_FRAME_KEY;
    case kTagVideo:
        return PLAYCORE_FRAME_VIDEO;
    case kTagAudio:
        return PLAYCORE_FRAME_AUDIO;
    case kTagData:
        return PLAYCORE_FRAME_DATA;
    default:
        return PLAYCORE_FRAME_OTHER;
    }
}

size_t EncodeRecordHead(uint32_t tag, uint32_t length, uint64_t stamp, uint8_t* out)
{
    const size_t size = RecordHeadSize(tag);
    if (size == 0)
        return 0;
    std::memset(out, 0, size);
    if (tag == kTagAudio) {
        const RecAudioHead head{tag, length, stamp};
        std::memcpy(out, &head, sizeof head);
    } else if (tag == kTagData) {
        // The stamp is dropped for data records, whose head has no field for it.
        RecDataHead head{};
        head.tag = tag;
        head.length = length;
        std::memcpy(out, &head, sizeof head);
    } else {
        // Only the two video tags get here, since unknown ones have already returned 0.
        RecVideoHead head{};
        head.tag = tag;
        head.length = length;
        head.stamp = stamp;
        std::memcpy(out, &head, sizeof head);
    }
    return size;
}

std::optional<RecRecord> DecodeRecordHead(const uint8_t* bytes, size_t available, uint64_t offset)
{
    // Eight bytes hold the tag and the length, the part all record heads share. The tag then tells
    // the full size: a video tag with 20 bytes available gives nothing, as its head needs 32.
    if (!bytes || available < 8)
        return std::nullopt;
    uint32_t tag = 0;
    std::memcpy(&tag, bytes, sizeof tag);
    const size_t size = RecordHeadSize(tag);
    if (size == 0 || available < size)
        return std::nullopt;
    RecRecord record;
    record.offset = offset;
    record.tag = tag;
    record.headSize = static_cast<uint32_t>(size);
    std::memcpy(&record.length, bytes + 4, sizeof record.length);
    if (tag == kTagAudio) {
        std::memcpy(&record.stamp, bytes + offsetof(RecAudioHead, stamp), sizeof record.stamp);
        // Tells a real stamp of 0 from a record that has none.
        record.hasStamp = true;
    } else if (tag != kTagData) {
        std::memcpy(&record.stamp, bytes + offsetof(RecVideoHead, stamp), sizeof record.stamp);
        record.hasStamp = true;
    }
    return record;
}

namespace {

// Limits before narrowing, since a plain cast would turn 300 into 44. Both limits must lie within
// 0..255.
uint8_t Clamp8(int value, int low, int high)
{
    return static_cast<uint8_t>(value < low ? low : (value > high ? high : value));
}

} // namespace

RecTime RecTimeFromSystemTime(const PLAYCORE_SYSTEMTIME& time)
{
    RecTime out;
    // Years outside 2000..2255 move to the nearest end: 1999 gives 0 and 2300 gives 255. Month and
    // day may be 0, so an all-zero input stays all zero.
    out.year = Clamp8(static_cast<int>(time.wYear) - 2000, 0, 255);
    out.month = Clamp8(time.wMonth, 0, 12);
    out.day = Clamp8(time.wDay, 0, 31);
    out.hour = Clamp8(time.wHour, 0, 23);
    out.minute = Clamp8(time.wMinute, 0, 59);
    out.second = Clamp8(time.wSecond, 0, 59);
    return out;
}

PLAYCORE_SYSTEMTIME SystemTimeFromRecTime(const RecTime& time)
{
    PLAYCORE_SYSTEMTIME out{};
    // Without this an unset time would come out as a date in the year 2000.
    if (IsZero(time))
        return out;
    out.wYear = static_cast<uint16_t>(2000 + time.year);
    out.wMonth = time.month;
    out.wDay = time.day;
    out.wHour = time.hour;
    out.wMinute = time.minute;
    out.wSecond = time.second;
    using namespace std::chrono;
    const year_month_day date{year{2000 + time.year}, month{time.month}, day{time.day}};
    // An impossible date such as 30 February keeps weekday 0, which is also the number of Sunday.
    if (date.ok())
        out.wDayOfWeek = static_cast<uint16_t>(weekday{sys_days{date}}.c_encoding());
    return out;
}

// Works through a count of seconds, so months and leap years come out right: 1 March 2024 00:00:10
// minus 20 seconds is 29 February 23:59:50. An invalid date, or a result outside 2000..2255,
// returns the input unchanged.
RecTime AddSeconds(const RecTime& time, int64_t seconds)
{
    using namespace std::chrono;
    const year_month_day date{year{2000 + time.year}, month{time.month}, day{time.day}};
    if (!date.ok())
        return time;
    const sys_seconds start = sys_days{date} + hours{time.hour} + minutes{time.minute} + std::chrono::seconds{time.second};
    const sys_seconds later = start + std::chrono::seconds{seconds};
    // Rounds down to midnight, which leaves a remainder of less than a day for the clock fields.
    const sys_days laterDay = floor<days>(later);
    const year_month_day laterDate{laterDay};
    const hh_mm_ss clock{later - laterDay};
    const int laterYear = static_cast<int>(laterDate.year()) - 2000;
    if (laterYear < 0 || laterYear > 255)
        return time;
    RecTime out;
    out.year = static_cast<uint8_t>(laterYear);
    out.month = static_cast<uint8_t>(static_cast<unsigned>(laterDate.month()));
    out.day = static_cast<uint8_t>(static_cast<unsigned>(laterDate.day()));
    out.hour = static_cast<uint8_t>(clock.hours().count());
    out.minute = static_cast<uint8_t>(clock.minutes().count());
    out.second = static_cast<uint8_t>(clock.seconds().count());
    return out;
}

RecTime LocalRecTimeNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    RecTime out;
    // tm_year counts from 1900 and tm_mon from 0, so 2025 arrives as 125 and is stored as 25.
    out.year = Clamp8(local.tm_year + 1900 - 2000, 0, 255);
    out.month = static_cast<uint8_t>(local.tm_mon + 1);
    out.day = static_cast<uint8_t>(local.tm_mday);
    out.hour = static_cast<uint8_t>(local.tm_hour);
    out.minute = static_cast<uint8_t>(local.tm_min);
    // tm_sec may be 60 in a leap second, which is stored as 59.
    out.second = Clamp8(local.tm_sec, 0, 59);
    return out;
}

// No real date matches, because its month and day start at 1.
bool IsZero(const RecTime& time)
{
    return time.year == 0 && time.month == 0 && time.day == 0 && time.hour == 0 && time.minute == 0 &&
           time.second == 0;
}

} // namespace playcore
