#pragma once
// What the real-time bottom bar shows: the running time, the disk-alarm
// count and the fleet statistics line, the optional date line, where the
// texts start and which text a click hits.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include <wx/gdicmn.h>

namespace real_bottom_rules {

// The counters in the order the vehicle model gives them.
struct Counters {
    int all = 0;        // every vehicle
    int online = 0;
    int lost = 0;       // offline vehicles that count as lost
    int diskAlarm = 0;  // online vehicles with a disk alarm
    int fifth = 0;      // filled only for newer application information
    int sixth = 0;
};

// The statistics are read again every 15 s; the first time 5 s after start.
constexpr uint32_t kStatsPeriodMs = 15000;
constexpr uint32_t kFirstStatsLeadMs = 10000;
constexpr uint32_t kRepaintMs = 1000;
// Red of the disk-alarm text (0x0000FF as the system writes it).
constexpr unsigned char kDiskRed[3] = {255, 0, 0};
// Pages of the device statistics window for a click on text two and three.
constexpr int kDiskAlarmPage = 5;
constexpr int kFleetPage = 0;
constexpr int kStatisticsTitleId = 11003;

// "label: hh:mm:ss", and from 86 401 s on "label: d hh:mm:ss".
std::wstring RunningTime(const std::wstring& label, uint32_t seconds);

struct Labels {
    std::wstring diskAlarm; // 39061
    std::wstring online;    // 39065
    std::wstring lost;      // 39063
    std::wstring fifth;     // 20040 (generation 7)
    std::wstring sixth;     // 10082 (generation 7)
    std::wstring outOfService; // 10096 (generation 6)
    std::wstring total;     // 39066
    std::wstring onlineRate; // 39062
    std::wstring lostRate;  // 39064
};

struct Server {
    bool generation7 = false;
    bool generation6 = false;
    int outOfServiceCount = 0; // generation 6: the model's vehicles of filter 17, 273, 256
};

// Lost rate = lost x 100 / all; the online rate is 100 - lost rate with
// edition bit 5 or 9, else online x 100 / all; both 0 without vehicles.
double LostRate(const Counters& counters);
double OnlineRate(const Counters& counters, bool edition5or9);

std::wstring DiskAlarmText(const Labels& labels, const Counters& counters);
std::wstring FleetText(const Labels& labels, const Counters& counters, const Server& server, bool edition5or9);

// Where the first text starts: centred when the texts fit, else ending
// 15 pixels before the right edge.
int TextStart(int totalWidth, int barWidth, int right);

// Which clickable text holds the point: its statistics page, or none.
std::optional<int> ClickedPage(const wxPoint& point, const wxRect& diskText, const wxRect& fleetText);

// The date line of edition bit 12: "yyyy-mm-dd  weekday  hh:mm:ss".
struct DateTime {
    int year, month, day, weekday, hour, minute, second; // weekday 0 Sunday
};
std::wstring DateLine(const DateTime& when, const std::array<std::wstring, 7>& weekdayNames);
// Language texts of Sunday .. Saturday.
constexpr int kWeekdayFirstText = 80103;

} // namespace real_bottom_rules
