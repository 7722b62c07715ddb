// The real-time bottom bar's texts and hits.
#include "tarvenor/app/work_area/real_bottom_rules.h"

#include <cstdarg>
#include <cwchar>

namespace real_bottom_rules {

namespace {

// Builds the bottom bar's strings from counters, labels and time values, and answers where the
// texts start and which statistics page a click means. Every string goes through FormatWide, and
// the fleet line takes its percentages from OnlineRate and LostRate. Nothing is kept between
// calls, so a result depends on the arguments alone.
constexpr uint32_t kSecondsPerDay = 86400;

std::wstring FormatWide(const wchar_t* format, ...)
{
    wchar_t buffer[512];
    va_list args;
    va_start(args, format);
    const int written = std::vswprintf(buffer, sizeof buffer / sizeof buffer[0], format, args);
    va_end(args);
    // vswprintf returns a negative value when the text and its terminator do not fit into 512 wide
    // characters, so a text that is too long comes back empty, not cut.
    return written < 0 ? std::wstring() : std::wstring(buffer, static_cast<size_t>(written));
}

} // namespace

std::wstring RunningTime(const std::wstring& label, uint32_t seconds)
{
    const unsigned hours = seconds / 3600 % 24;
    const unsigned minutes = seconds / 60 % 60;
    const unsigned secs = seconds % 60;
    // The short form keeps all hours without the modulo: 86400 s gives 24:00:00, while 86401 s
    // gives 1 00:00:01.
    if (seconds <= kSecondsPerDay)
        return FormatWide(L"%ls: %02u:%02u:%02u", label.c_str(), seconds / 3600, minutes, secs);
    return FormatWide(L"%ls: %u %02u:%02u:%02u", label.c_str(), seconds / kSecondsPerDay, hours, minutes, secs);
}

double LostRate(const Counters& counters)
{
    // 100.0 moves the product to double before the division, so 1 lost of 8 gives 12.5 and not 12.
    return counters.all > 0 ? counters.lost * 100.0 / counters.all : 0.0;
}

double OnlineRate(const Counters& counters, bool edition5or9)
{
    if (counters.all <= 0)
        return 0.0;
    // With the edition flag a vehicle that is neither online nor lost counts as online: of 10 with
    // 6 online and 2 lost the rate is 80, otherwise 60.
    return edition5or9 ? 100.0 - LostRate(counters) : counters.online * 100.0 / counters.all;
}

std::wstring DiskAlarmText(const Labels& labels, const Counters& counters)
{
    return FormatWide(L"    %ls:%d", labels.diskAlarm.c_str(), counters.diskAlarm);
}

std::wstring FleetText(const Labels& labels, const Counters& counters, const Server& server, bool edition5or9)
{
    std::wstring text = FormatWide(L"    %ls:%d", labels.online.c_str(), counters.online);
    text += FormatWide(L" / %ls:%d", labels.lost.c_str(), counters.lost);
    // Generation 7 wins when both flags are set.
    if (server.generation7)
        text += FormatWide(L" / %ls:%d / %ls:%d", labels.fifth.c_str(), counters.fifth, labels.sixth.c_str(),
                           counters.sixth);
    else if (server.generation6)
        text += FormatWide(L" / %ls:%d", labels.outOfService.c_str(), server.outOfServiceCount);
    text += FormatWide(L" / %ls:%d", labels.total.c_str(), counters.all);
    text += FormatWide(L"    %ls:%0.2f%%", labels.onlineRate.c_str(), OnlineRate(counters, edition5or9));
    text += FormatWide(L" / %ls:%0.2f%%", labels.lostRate.c_str(), LostRate(counters));
    return text;
}

int TextStart(int totalWidth, int barWidth, int right)
{
    if (totalWidth < barWidth)
        return (barWidth - totalWidth) / 2;
    // The end of the line stays visible and its start may leave the bar: 1200 pixels of text with
    // right at 1000 start at -215.
    return right - totalWidth - 15;
}

std::optional<int> ClickedPage(const wxPoint& point, const wxRect& diskText, const wxRect& fleetText)
{
    // The disk text is tested first and wins where the rectangles overlap.
    if (!diskText.IsEmpty() && diskText.Contains(point))
        return kDiskAlarmPage;
    if (!fleetText.IsEmpty() && fleetText.Contains(point))
        return kFleetPage;
    return std::nullopt;
}

std::wstring DateLine(const DateTime& when, const std::array<std::wstring, 7>& weekdayNames)
{
    // A weekday outside 0 to 6 falls back to index 0, which keeps the array access in range.
    const int weekday = when.weekday >= 0 && when.weekday < 7 ? when.weekday : 0;
    return FormatWide(L"%d-%02d-%02d  %ls  %02d:%02d:%02d", when.year, when.month, when.day,
                      weekdayNames[weekday].c_str(), when.hour, when.minute, when.second);
}

} // namespace real_bottom_rules
