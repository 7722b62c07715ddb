// The fleet's document-expiry reminders.
#include "tools/platform-sim/fleet_reminders.h"

#include "base/download_records.h"
#include "base/remind_records.h"
#include "tools/platform-sim/download_server.h"
#include "tools/platform-sim/fleet.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace sim {

namespace {

// Binding the array by reference deduces N from the field itself, so the limit is the field's own
// size. Longer text is cut to N - 1 characters and still ends in a zero.
template <size_t N>
void PutText(char (&field)[N], const std::string& text)
{
    std::snprintf(field, N, "%s", text.c_str());
}

// Copies the record's memory as it lies, padding included, so Record must be a plain structure
// without pointers or owning members. Callers start from a zeroed record, which leaves unset
// fields zero on the wire.
template <class Record>
std::vector<uint8_t> RecordBytes(const Record& record)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
    return std::vector<uint8_t>(bytes, bytes + sizeof(record));
}

// Fills in the year, month and day only; the weekday and time stay zero. AddDays needs no more
// than these three.
SYSTEMTIME LocalDate()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    SYSTEMTIME today{};
    today.wYear = static_cast<uint16_t>(local.tm_year + 1900);
    today.wMonth = static_cast<uint16_t>(local.tm_mon + 1);
    today.wDay = static_cast<uint16_t>(local.tm_mday);
    return today;
}

// A position naming the next page: zero for the first, else a marker year
// and the index of the next record.
SYSTEMTIME PositionOf(size_t next)
{
    SYSTEMTIME position{};
    if (next != 0) {
        // Year 1 tells an index apart from the zero position that means the first page. With 120
        // records, the first reply carries year 1 and 50 in wMilliseconds, which
        // BuildReminderReply reads back as the index to start from.
        position.wYear = 1;
        position.wMilliseconds = static_cast<uint16_t>(std::min<size_t>(next, 0xFFFF));
    }
    return position;
}

// Appends the four bytes in the host's byte order; memcpy makes the write independent of the
// vector's alignment.
void AppendWord(std::vector<uint8_t>& out, uint32_t value)
{
    const size_t at = out.size();
    out.resize(at + sizeof(value));
    std::memcpy(out.data() + at, &value, sizeof(value));
}

} // namespace

SYSTEMTIME AddDays(const SYSTEMTIME& date, int days)
{
    std::tm day{};
    day.tm_year = date.wYear - 1900;
    day.tm_mon = date.wMonth - 1;
    day.tm_mday = date.wDay + days;
    day.tm_hour = 12; // clear of daylight-saving steps
    // timegm brings an out-of-range day into the calendar and fills in the weekday: 30 January
    // plus 3 enters as 33 January and leaves as 2 February. Negative days go back over month and
    // year ends the same way.
    timegm(&day);
    SYSTEMTIME out{};
    out.wYear = static_cast<uint16_t>(day.tm_year + 1900);
    out.wMonth = static_cast<uint16_t>(day.tm_mon + 1);
    out.wDay = static_cast<uint16_t>(day.tm_mday);
    out.wDayOfWeek = static_cast<uint16_t>(day.tm_wday);
    return out;
}

std::vector<std::vector<uint8_t>> BuildReminderRecords(const Fleet& fleet, uint32_t kind, const SYSTEMTIME& today)
{
    std::vector<std::vector<uint8_t>> records;
    const std::vector<FleetVehicle>& vehicles = fleet.Vehicles();
    for (size_t i = 0; i < vehicles.size(); ++i) {
        const FleetVehicle& vehicle = vehicles[i];
        // With today at 10 June, the first four vehicles get 5 June, 10 June, 13 June and 8
        // September; the fifth starts again at 5 June.
        const SYSTEMTIME expiry = AddDays(today, kReminderExpiryOffsets[i % 4]);
        // A fixed 365 days, not a calendar year: across a 29 February, an expiry of 5 June 2024
        // gives a start of 6 June 2023.
        const SYSTEMTIME start = AddDays(expiry, -365);
        const std::string tag = std::to_string(i + 1);
        switch (kind) {
        case 1: {
            _tagRemindInsurance r{};
            r.nVehiID = vehicle.id;
            PutText(r.szTextA, "INS-" + tag);
            PutText(r.szTextB, "Insurer " + tag);
            PutText(r.szTextC, "C" + tag);
            r.nValue = static_cast<int32_t>(1000 * (i + 1));
            PutText(r.szTextD, "Policy " + tag);
            r.stStart = start;
            r.stExpiry = expiry;
            r.nRemindDays = kReminderRemindDays;
            records.push_back(RecordBytes(r));
            break;
        }
        case 2: {
            _tagRemindTransport r{};
            r.nVehiID = vehicle.id;
            PutText(r.szTextA, "TP-" + tag);
            PutText(r.szTextB, "Office " + tag);
            r.stStart = start;
            r.stExpiry = expiry;
            r.nRemindDays = kReminderRemindDays;
            records.push_back(RecordBytes(r));
            break;
        }
        case 3: {
            _tagRemindLicense r{};
            r.nVehiID = vehicle.id;
            PutText(r.szTextA, "LIC-" + tag);
            PutText(r.szTextB, "Class " + tag);
            PutText(r.szTextC, "Authority " + tag);
            r.stStart = start;
            r.stExpiry = expiry;
            r.nRemindDays = kReminderRemindDays;
            records.push_back(RecordBytes(r));
            break;
        }
        case 4: {
            _tagRemindDriver r{};
            // Drivers are numbered from 1 by position instead of carrying the vehicle's id, and
            // their kind alternates between 1 and 2.
            r.nID = static_cast<int32_t>(i + 1);
            PutText(r.szName, "Driver " + tag);
            r.nKind = i % 2 == 0 ? 1 : 2;
            PutText(r.szTextA, "ID-" + tag);
            PutText(r.szTextB, "DL-" + tag);
            r.stExpiry = expiry;
            r.nRemindDays = kReminderRemindDays;
            records.push_back(RecordBytes(r));
            break;
        }
        // An unknown kind leaves at the first vehicle, while the list is still empty.
        default: return records;
        }
    }
    return records;
}

std::vector<uint8_t> BuildReminderReply(const Fleet& fleet, const std::vector<uint8_t>& request,
                                        const SYSTEMTIME& today)
{
    _tagDownRemindReq head{};
    // A short request leaves the rest of the head zero, so a missing position asks for the first
    // page; extra bytes are ignored.
    std::memcpy(&head, request.data(), std::min(request.size(), sizeof(head)));
    // The whole list is rebuilt for each page and no cursor is kept between requests. Pages
    // therefore join up only while the order of the fleet's vehicles stays the same.
    const std::vector<std::vector<uint8_t>> all = BuildReminderRecords(fleet, head.uiKind, today);
    // Limiting the index to the list's size keeps end from falling below first, so the unsigned
    // count cannot wrap. An index at or past the end yields no records and a zero next position.
    const size_t first = head.stTime.wYear == 1 ? std::min<size_t>(head.stTime.wMilliseconds, all.size()) : 0;
    const size_t end = std::min(all.size(), first + kReminderPageRows);
    std::vector<uint8_t> payload;
    AppendWord(payload, static_cast<uint32_t>(end - first));
    for (size_t i = first; i < end; ++i)
        payload.insert(payload.end(), all[i].begin(), all[i].end());
    // For 120 records the pages start at 0, 50 and 100, and the replies name 50, 100 and then
    // zero, which ends the client's round.
    const SYSTEMTIME next = PositionOf(end < all.size() ? end : 0);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&next);
    payload.insert(payload.end(), bytes, bytes + sizeof(next));
    return payload;
}

void InstallFleetReminders(DownloadServer& downloads, const Fleet& fleet)
{
    // The provider keeps this pointer, so the fleet must outlive its use by the download server.
    // The date is taken anew for each request, so a run past midnight moves on to the new day.
    const Fleet* f = &fleet;
    downloads.SetProvider(kDownTypeConfig, kDownCmdRemind,
                          [f](const _tagNetHead&, const std::vector<uint8_t>& request) {
                              DownloadReply reply;
                              reply.payload = BuildReminderReply(*f, request, LocalDate());
                              return reply;
                          });
}

} // namespace sim
