// Recordings of every shape the record pages read.
#include "tools/platform-sim/record_shapes.h"

#include <algorithm>
#include <cstdio>

namespace sim {

namespace {

// Takes the start in seconds of the day and a length, and stores the end. Traits not set here keep
// SimRecording's defaults until the caller changes them.
SimRecording ShapeBase(int year, int month, int day, const std::string& name, int begin,
                       int seconds, uint64_t size)
{
    SimRecording r;
    r.name = name;
    r.year = year;
    r.month = month;
    r.day = day;
    r.begin = begin;
    r.end = begin + seconds;
    r.size = size;
    r.type = kShapeClassNormal;
    return r;
}

// Device D1, stem plain and start 28800 give /mnt/sd/D1/plain-28800.264. The start keeps names
// with the same stem apart.
std::string ShapeName(const std::string& devId, const char* stem, int begin)
{
    char name[200];
    std::snprintf(name, sizeof name, "/mnt/sd/%s/%s-%05d.264", devId.c_str(), stem, begin);
    return name;
}

} // namespace

// 2024-05-06, hour 9 and mask 0x0F give H24050609-00000324000F.mdv: the start of the hour in ten
// digits, then the mask in two hex digits. Masking to one byte keeps that last part at two.
std::string HRecordingName(int year, int month, int day, int hour, int mask)
{
    char name[64];
    std::snprintf(name, sizeof name, "H%02d%02d%02d%02d-%010d%02X.mdv", year % 100, month, day, hour, hour * 3600,
                  mask & 0xFF);
    return name;
}

// Each entry changes one trait or a few, and the starts rise from 08:00 to 13:00, so a reader can
// tell the entries apart by time.
std::vector<SimRecording> ShapedRecordings(const std::string& devId, int year, int month, int day)
{
    std::vector<SimRecording> out;
    const int h = 3600;

    SimRecording plain = ShapeBase(year, month, day, ShapeName(devId, "plain", 8 * h), 8 * h, 600, 4096);
    plain.itemChannel = 0;
    out.push_back(plain);

    SimRecording alarm = ShapeBase(year, month, day, ShapeName(devId, "alarm", 8 * h + 900), 8 * h + 900, 60, 5000);
    alarm.type = kShapeClassAlarm;
    alarm.itemChannel = 1;
    alarm.alarmInfo = 0x5;
    out.push_back(alarm);

    SimRecording hName = ShapeBase(year, month, day, "/mnt/sd/" + HRecordingName(year, month, day, 9, 0x0F),
                                   9 * h, 300, 6000);
    hName.itemChannel = 98;
    out.push_back(hName);

    SimRecording masked = ShapeBase(year, month, day, ShapeName(devId, "mask", 9 * h + 600), 9 * h + 600, 120, 7000);
    // Bits 1 and 2 are set and bit 0 is clear, so the mask does not begin at its lowest bit.
    masked.channelMask = 0x6;
    out.push_back(masked);

    // Runs from 09:58 to 10:58 and so crosses an hour boundary.
    SimRecording segment = ShapeBase(year, month, day, ShapeName(devId, "segment", 9 * h + 58 * 60),
                                     9 * h + 58 * 60, 3600, 8192);
    segment.segmentFlag = 1;
    out.push_back(segment);

    SimRecording notice = ShapeBase(year, month, day, ShapeName(devId, "notice", 11 * h), 11 * h, 60, 3000);
    notice.noticeFlag = 1;
    out.push_back(notice);

    // Built by hand because ShapeName would add the device folder and the .264 ending.
    char logName[200];
    std::snprintf(logName, sizeof logName, "/mnt/sd/log/%04d%02d%02d.log", year, month, day);
    SimRecording log = ShapeBase(year, month, day, logName, 12 * h, 3600, 2500);
    out.push_back(log);

    SimRecording server = ShapeBase(year, month, day, ShapeName(devId, "server-alarm", 13 * h), 13 * h, 30, 3500);
    server.type = kShapeClassAlarm;
    // Packs two values into one word: 4 in the upper half, the alarm type beneath it.
    server.alarmInfo = (4 << 16) | kShapeCustomAlarm;
    server.location = 2;
    out.push_back(server);
    return out;
}

std::vector<SimRecording> ManyRecordings(const std::string& devId, int year, int month, int day, int count)
{
    std::vector<SimRecording> out;
    if (count <= 0)
        return out;
    out.reserve(static_cast<size_t>(count));
    // A step prime to count visits every slot once, out of order.
    int step = 7919;
    auto gcd = [](int a, int b) {
        while (b != 0) {
            const int t = a % b;
            a = b;
            b = t;
        }
        return a;
    };
    // 7919 is prime, so the step moves only when count is a multiple of it; a count of 7919 uses
    // 7920.
    while (gcd(step, count) != 1)
        ++step;
    // 1000 recordings get slots of 86 seconds, the last starting at 85914. The minimum of 5 equals
    // the recording length, so neighbours never overlap; beyond 17280 recordings the starts run
    // past the end of the day.
    const int slotSeconds = std::max(5, 86000 / count);
    for (int i = 0; i < count; ++i) {
        // For a count of 1000 the slots run 0, 919, 838 and so on. The product is taken in 64 bits
        // because it outgrows an int at about 271000 recordings.
        const int slot = static_cast<int>((static_cast<long long>(i) * step) % count);
        const int begin = slot * slotSeconds;
        SimRecording r = ShapeBase(year, month, day, ShapeName(devId, "many", begin), begin, 5, 1024);
        r.itemChannel = slot % 4;
        out.push_back(std::move(r));
    }
    return out;
}

} // namespace sim
