/*
 * Makes up alarm history on demand and answers alarm queries from it. Nothing is stored here: each
 * alarm follows from its device, date and hour, so repeated queries find the same alarm ids, times
 * and kinds. AlarmHistoryAnswer decodes the request into type filters and device ids, has
 * AlarmHistory generate each device's alarms, keeps those AlarmMatches accepts, then sorts them
 * and cuts out the requested page.
 */
#include "tools/platform-sim/alarm_history.h"

#include "base/query_records.h"
#include "tools/platform-sim/fleet.h"
#include "tools/platform-sim/query_server.h"
#include "tools/platform-sim/sim_wire.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <tuple>

namespace sim {

namespace {

constexpr int kHistoryMaxDays = 31;
constexpr int kHistoryMinute = 30;
constexpr int16_t kHistoryCustomType = 113;
constexpr int16_t kHistoryCustomSubType = 7;

// Tuples compare from the first element on, so year before month and so on gives time order.
// Milliseconds are left out.
auto HistoryTimeKey(const SYSTEMTIME& t)
{
    return std::make_tuple(t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
}

// As a count of days the date can be stepped by one and still cross month ends and leap days
// correctly.
std::chrono::sys_days HistoryDay(const SYSTEMTIME& t)
{
    return std::chrono::sys_days(std::chrono::year_month_day(std::chrono::year(t.wYear), std::chrono::month(t.wMonth),
                                                             std::chrono::day(t.wDay)));
}

// Copies at most size - 1 bytes into the cleared field, so longer text is cut and the field still
// ends in a zero. The size must be at least 1.
void HistoryPutText(char* field, size_t size, const std::string& text)
{
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), std::min(text.size(), size - 1));
}

} // namespace

std::vector<_tagGPSVehicleAlarm> AlarmHistory(const Fleet& fleet, const std::string& deviceId,
                                              const SYSTEMTIME& begin, const SYSTEMTIME& end)
{
    std::vector<_tagGPSVehicleAlarm> out;
    // A zero year counts as a time that was not set. Like an unknown device or a reversed range,
    // it gives an empty history.
    if (!fleet.HasDevice(deviceId) || begin.wYear == 0 || end.wYear == 0 || HistoryTimeKey(end) < HistoryTimeKey(begin))
        return out;
    // Read once and copied for every hour, so whatever is not overwritten below is the same in all
    // alarms of the call.
    const _tagGPSVehicleAlarm base = fleet.AlarmRecord(deviceId);
    // The first day counts as one of the 31, hence the minus 1: a range from 1 March to 30 April
    // stops after 31 March.
    const std::chrono::sys_days last = std::min(HistoryDay(end), HistoryDay(begin) + std::chrono::days(kHistoryMaxDays - 1));
    for (std::chrono::sys_days day = HistoryDay(begin); day <= last; day += std::chrono::days(1)) {
        const std::chrono::year_month_day ymd(day);
        for (int hour = 0; hour < 24; ++hour) {
            SYSTEMTIME at{};
            at.wYear = static_cast<uint16_t>(static_cast<int>(ymd.year()));
            at.wMonth = static_cast<uint16_t>(static_cast<unsigned>(ymd.month()));
            at.wDay = static_cast<uint16_t>(static_cast<unsigned>(ymd.day()));
            at.wHour = static_cast<uint16_t>(hour);
            at.wMinute = kHistoryMinute;
            // Trims the first and last day to the range, both ends included: a begin of 08:30:00
            // keeps the 08:30 alarm, a begin of 08:31 starts with 09:30.
            if (HistoryTimeKey(at) < HistoryTimeKey(begin) || HistoryTimeKey(end) < HistoryTimeKey(at))
                continue;
            _tagGPSVehicleAlarm record = base;
            const int kind = hour % 3;
            // Hour 7 gives kind 1, so type 11, and is odd, so handled; hour 8 gives kind 2, the
            // custom type with its sub-type, and is not handled.
            record.sAlarmType = kind == 0 ? 2 : kind == 1 ? 11 : kHistoryCustomType;
            record.sSubType = kind == 2 ? kHistoryCustomSubType : 0;
            record.AlarmTime = GpsTimePack(at.wYear, at.wMonth, at.wDay, at.wHour, at.wMinute, 0);
            char id[40];
            // The date and hour are padded with zeros and stand before the device, so the text
            // order of ids is their time order; the sort in AlarmHistoryAnswer relies on this. The
            // buffer holds 39 characters, 12 of them the prefix, so a device id is cut after 27.
            std::snprintf(id, sizeof(id), "H%04u%02u%02u%02u-%s", at.wYear, at.wMonth, at.wDay, at.wHour,
                          deviceId.c_str());
            HistoryPutText(record.szAlarmId, sizeof(record.szAlarmId), id);
            record.ucFlag = static_cast<uint8_t>(hour % 2);
            // Handling is put 15 minutes after the alarm, with the hour unpadded:
            // "operator|7:45|called the driver". An alarm not handled gets an empty field, which
            // also clears any text from the base record.
            HistoryPutText(record.szDesc, sizeof(record.szDesc),
                    record.ucFlag ? "operator|" + std::to_string(at.wHour) + ":45|called the driver" : std::string());
            out.push_back(record);
        }
    }
    return out;
}

// All three conditions must hold within one filter, while one fitting filter is enough. An empty
// list matches nothing, so a query without type items finds no alarms.
bool AlarmMatches(const _tagGPSVehicleAlarm& record, const std::vector<AlarmTypeFilter>& filters)
{
    const int32_t state = record.ucFlag & 1;
    for (const AlarmTypeFilter& f : filters) {
        if ((f.type == -1 || f.type == record.sAlarmType) && (f.subType == -1 || f.subType == record.sSubType) &&
            (f.state == -1 || f.state == state))
            return true;
    }
    return false;
}

// A payload shorter than the fixed body gives a script without records, not even the count.
QueryScript AlarmHistoryAnswer(const Fleet& fleet, const std::vector<uint8_t>& payload)
{
    QueryScript script;
    _tagAlarmQuery body{};
    if (payload.size() < sizeof(body))
        return script;
    std::memcpy(&body, payload.data(), sizeof(body));
    const int32_t types = std::max(body.nTypeCount, 0);
    std::vector<AlarmTypeFilter> filters;
    for (int32_t i = 0; i < types; ++i) {
        const size_t at = sizeof(body) + static_cast<size_t>(i) * kAlarmTypeEntryMore;
        // Stops at the first item that is not there in full, so a count larger than the payload
        // cannot cause a read past its end.
        if (payload.size() < at + kAlarmTypeEntryMore)
            break;
        int32_t words[3];
        // Only the first three of the item's int32 values are used, but the step to the next item
        // is the full entry size.
        std::memcpy(words, payload.data() + at, sizeof(words));
        filters.push_back({words[0], words[1], words[2]});
    }
    std::vector<std::string> ids;
    // The ids start after the declared number of items, not after the number read above.
    const size_t idsAt = sizeof(body) + static_cast<size_t>(types) * kAlarmTypeEntryMore;
    for (int32_t i = 0; i < body.nDevCount; ++i) {
        const size_t at = idsAt + static_cast<size_t>(i) * kQueryDevIdBytes;
        if (payload.size() < at + kQueryDevIdBytes)
            break;
        ids.push_back(FieldText(reinterpret_cast<const char*>(payload.data() + at), kQueryDevIdBytes));
    }
    // Only a count of zero or less means every device. A positive count whose ids are missing from
    // the payload leaves the list empty and finds nothing.
    if (body.nDevCount <= 0)
        for (const FleetDevice& device : fleet.AllDevices())
            ids.push_back(device.deviceId);
    std::vector<_tagGPSVehicleAlarm> matched;
    for (const std::string& id : ids)
        for (const _tagGPSVehicleAlarm& record : AlarmHistory(fleet, id, body.stBegin, body.stEnd))
            if (AlarmMatches(record, filters))
                matched.push_back(record);
    // Ids begin with the time and end with the device, so this one comparison orders by both. A
    // device named twice in the query has its alarms listed twice.
    std::stable_sort(matched.begin(), matched.end(), [](const _tagGPSVehicleAlarm& a, const _tagGPSVehicleAlarm& b) {
        return std::strncmp(a.szAlarmId, b.szAlarmId, sizeof(a.szAlarmId)) < 0;
    });
    const int32_t total = static_cast<int32_t>(matched.size());
    // With 50 matches, first row 40 and row count 20, this gives rows 40 to 49. A row count of
    // zero or less means all rows from the first on, and a first row past the end gives an empty
    // page.
    const int32_t first = std::clamp(body.nPage1, 0, total);
    const int32_t count = body.nPage2 > 0 ? std::min(body.nPage2, total - first) : total - first;
    // The total is taken before paging, and the two page values go back as they were asked for,
    // not as clamped.
    const int32_t counts[3] = {total, body.nPage1, body.nPage2};
    script.records.push_back({kQueryKindAlarmCount,
                              std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(counts),
                                                   reinterpret_cast<const uint8_t*>(counts) + sizeof(counts))});
    for (int32_t i = first; i < first + count; ++i) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(&matched[static_cast<size_t>(i)]);
        script.records.push_back({kQueryKindAlarm, std::vector<uint8_t>(bytes, bytes + sizeof(_tagGPSVehicleAlarm))});
    }
    return script;
}

} // namespace sim
