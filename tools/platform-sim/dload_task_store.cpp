/*
 * Holds download tasks in one mutex-guarded list and exposes that list through two servers.
 * InstallDloadTasks registers callbacks: the download server's add and delete requests go to Add
 * and Delete and come back as result 0 or 1, while the query server's task query is decoded into a
 * Filter, run through Matching and cut to one page. Request bytes are checked against their count
 * before the list changes, so a refused request leaves it untouched. AddDemoDloadTasks fills the
 * same list directly through Put.
 */
#include "tools/platform-sim/dload_task_store.h"

#include "base/download_records.h"
#include "base/query_records.h"
#include "tools/platform-sim/download_server.h"
#include "tools/platform-sim/fleet.h"
#include "tools/platform-sim/query_server.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <tuple>

namespace sim {

namespace {

// Copies with memcpy because the offset need not be aligned for a uint32_t; the bytes are taken in
// host order. On false, value keeps what it held.
bool ReadU32At(const std::vector<uint8_t>& bytes, size_t offset, uint32_t& value)
{
    if (offset + sizeof value > bytes.size())
        return false;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return true;
}

// Tuples compare field by field from the year down, which gives time order. Day of week and
// milliseconds are left out, so they can't affect a match.
auto TaskTimeKey(const SYSTEMTIME& t)
{
    return std::make_tuple(t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
}

// A field filled to its last byte has no terminator, so the length is bounded by the field size.
std::string TaskText(const char* field, size_t size)
{
    return std::string(field, strnlen(field, size));
}

std::vector<uint8_t> TaskU32(uint32_t value)
{
    std::vector<uint8_t> bytes(sizeof value);
    std::memcpy(bytes.data(), &value, sizeof value);
    return bytes;
}

} // namespace

bool DloadTaskStore::Add(const std::vector<uint8_t>& request)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // Checked before parsing, so while refusing even a well-formed request fails, with the same
    // false as a short one.
    if (m_refuse)
        return false;
    uint32_t count = 0;
    // The successful read proves at least four bytes are there, so the subtraction can't wrap, and
    // dividing avoids the overflow that count times record size could give. A count of 2 needs 4 +
    // 2 * 688 = 1380 bytes; extra bytes are ignored.
    if (!ReadU32At(request, 0, count) || count == 0 ||
        (request.size() - sizeof count) / sizeof(DloadTaskRecord) < count)
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        DloadTaskRecord record;
        std::memcpy(&record, request.data() + sizeof count + i * sizeof record, sizeof record);
        // Whatever id and state the client sent are overwritten.
        record.nTaskId = m_nextId++;
        record.nState = 0;
        m_tasks.push_back(record);
    }
    return true;
}

bool DloadTaskStore::Delete(const std::vector<uint8_t>& request)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_refuse)
        return false;
    uint32_t count = 0;
    // Unlike Add, a count of 0 is accepted here: nothing is removed and the result is true.
    if (!ReadU32At(request, 0, count) || (request.size() - sizeof count) / sizeof(uint32_t) < count)
        return false;
    std::vector<int32_t> ids;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t id = 0;
        ReadU32At(request, sizeof count + i * sizeof id, id);
        // Every id is looked up before anything is erased, which keeps the delete all or nothing.
        // An id listed twice passes, since its task is still held at the second lookup.
        const auto held = std::find_if(m_tasks.begin(), m_tasks.end(), [id](const DloadTaskRecord& r) {
            return r.nTaskId == static_cast<int32_t>(id);
        });
        if (held == m_tasks.end())
            return false;
        ids.push_back(static_cast<int32_t>(id));
    }
    m_tasks.erase(std::remove_if(m_tasks.begin(), m_tasks.end(),
                                 [&ids](const DloadTaskRecord& r) {
                                     return std::find(ids.begin(), ids.end(), r.nTaskId) != ids.end();
                                 }),
                  m_tasks.end());
    return true;
}

std::vector<DloadTaskRecord> DloadTaskStore::Matching(const Filter& filter) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    std::vector<DloadTaskRecord> out;
    for (const DloadTaskRecord& r : m_tasks) {
        const std::string idno = TaskText(r.szDevIDNO, sizeof r.szDevIDNO);
        // The IDNO must match exactly, while the label below matches as a case-sensitive part.
        if (!filter.idnos.empty() && std::find(filter.idnos.begin(), filter.idnos.end(), idno) == filter.idnos.end())
            continue;
        if (filter.state != -1 && r.nState != filter.state)
            continue;
        if (!filter.label.empty() && TaskText(r.szLabel, sizeof r.szLabel).find(filter.label) == std::string::npos)
            continue;
        // Both ends are inclusive: a task ending at 10:00:00 matches a filter beginning at
        // 10:00:00. A filter whose times are left zero matches no task with a real begin time.
        if (TaskTimeKey(r.stEnd) < TaskTimeKey(filter.begin) || TaskTimeKey(filter.end) < TaskTimeKey(r.stBegin))
            continue;
        out.push_back(r);
    }
    return out;
}

std::vector<DloadTaskRecord> DloadTaskStore::Tasks() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_tasks;
}

// Works even while refusals are on, and keeps the record's own state where Add would reset it.
void DloadTaskStore::Put(const DloadTaskRecord& record)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_tasks.push_back(record);
    m_tasks.back().nTaskId = m_nextId++;
}

void DloadTaskStore::SetState(int32_t taskId, int32_t state)
{
    std::lock_guard<std::mutex> lock(m_lock);
    for (DloadTaskRecord& r : m_tasks)
        if (r.nTaskId == taskId)
            r.nState = state;
}

void DloadTaskStore::Refuse(bool refuse)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_refuse = refuse;
}

void DloadTaskStore::Clear()
{
    std::lock_guard<std::mutex> lock(m_lock);
    // The id counter is not reset, so an id from before the clear is never given to a later task.
    m_tasks.clear();
    m_refuse = false;
}

void InstallDloadTasks(DownloadServer& downloads, QueryServer& queries, DloadTaskStore& store)
{
    // The callbacks keep this pointer after the function returns, so the store must outlive their
    // use by both servers.
    DloadTaskStore* s = &store;
    downloads.SetProvider(kDownTypeConfig, kDownCmdAddDloadTask,
                          [s](const _tagNetHead&, const std::vector<uint8_t>& request) {
                              DownloadReply reply;
                              reply.result = s->Add(request) ? 0 : 1;
                              return reply;
                          });
    downloads.SetProvider(kDownTypeConfig, kDownCmdDelDloadTask,
                          [s](const _tagNetHead&, const std::vector<uint8_t>& request) {
                              DownloadReply reply;
                              reply.result = s->Delete(request) ? 0 : 1;
                              return reply;
                          });
    queries.SetProvider(kQueryCmdDloadTask, [s](const _tagNetHead&, const std::vector<uint8_t>& payload) {
        QueryScript script;
        _tagDloadTaskQuery body{};
        if (payload.size() < sizeof body) {
            script.result = 1;
            return script;
        }
        std::memcpy(&body, payload.data(), sizeof body);
        DloadTaskStore::Filter filter;
        const size_t available = (payload.size() - sizeof body) / kQueryDevIdBytes;
        // The announced count is capped by the ids really present: 5 announced with bytes for 2
        // reads 2. With no ids the filter covers every vehicle.
        const size_t ids = std::min<size_t>(available, body.nDevCount > 0 ? static_cast<size_t>(body.nDevCount) : 0);
        for (size_t i = 0; i < ids; ++i)
            filter.idnos.push_back(
                TaskText(reinterpret_cast<const char*>(payload.data() + sizeof body + i * kQueryDevIdBytes),
                         kQueryDevIdBytes));
        filter.state = body.nSelector;
        filter.label = TaskText(body.szText, sizeof body.szText);
        filter.begin = body.stBegin;
        filter.end = body.stEnd;
        // The count and the page come from this one copy, so they agree even if another thread
        // changes the store meanwhile.
        const std::vector<DloadTaskRecord> all = s->Matching(filter);
        script.records.push_back({kQueryKindDloadTaskCount, TaskU32(static_cast<uint32_t>(all.size()))});
        // nPage1 is the first task's index, nPage2 the page size.
        const size_t first = body.nPage1 > 0 ? static_cast<size_t>(body.nPage1) : 0;
        // A page size of zero or less means everything from the first index on. With 23 matches,
        // index 20 and size 20 send records 20 to 22; an index past the end sends the count alone.
        const size_t size = body.nPage2 > 0 ? static_cast<size_t>(body.nPage2) : all.size();
        for (size_t i = first; i < all.size() && i < first + size; ++i) {
            const auto* bytes = reinterpret_cast<const uint8_t*>(&all[i]);
            script.records.push_back({kQueryKindDloadTask, std::vector<uint8_t>(bytes, bytes + sizeof all[i])});
        }
        return script;
    });
}

namespace {

// Local time daysBack days before today at hour:minute, day of week and
// milliseconds 0 as the add window sends them.
SYSTEMTIME DemoTaskTime(int daysBack, int hour, int minute)
{
    std::time_t now = std::time(nullptr);
    std::tm day{};
    localtime_r(&now, &day);
    // May drop to zero or below; mktime carries it into the previous month, so 5 days before 3
    // March becomes 26 February in a common year.
    day.tm_mday -= daysBack;
    day.tm_hour = hour;
    day.tm_min = minute;
    day.tm_sec = 0;
    // Lets mktime work out daylight saving for the target day instead of reusing today's, which
    // could shift the hour.
    day.tm_isdst = -1;
    std::time_t at = std::mktime(&day);
    std::tm norm{};
    localtime_r(&at, &norm);
    SYSTEMTIME t{};
    t.wYear = static_cast<uint16_t>(norm.tm_year + 1900);
    t.wMonth = static_cast<uint16_t>(norm.tm_mon + 1);
    t.wDay = static_cast<uint16_t>(norm.tm_mday);
    t.wHour = static_cast<uint16_t>(norm.tm_hour);
    t.wMinute = static_cast<uint16_t>(norm.tm_min);
    return t;
}

void DemoTaskText(char* field, size_t size, const std::string& text)
{
    std::memset(field, 0, size);
    // Stops one byte short of the field, so the zero fill always leaves a terminator and longer
    // text is cut.
    std::memcpy(field, text.data(), std::min(text.size(), size - 1));
}

} // namespace

void AddDemoDloadTasks(DloadTaskStore& store, const Fleet& fleet)
{
    static const char* const kDemoTaskLabels[] = {"Morning route", "Depot yard", "Passenger complaint",
                                                  "Accident review", "Night shift"};
    static const int32_t kDemoTaskStates[] = {0, 1, 2, -1};
    const std::vector<FleetVehicle>& vehicles = fleet.Vehicles();
    for (size_t v = 0; v < vehicles.size() && v < 3; ++v) {
        const int tasks = v == 0 ? 23 : 2;
        for (int i = 0; i < tasks; ++i) {
            DloadTaskRecord task{};
            DemoTaskText(task.szDevIDNO, sizeof task.szDevIDNO, vehicles[v].number);
            // The max keeps the modulo from dividing by zero for a vehicle without channels. With
            // 4 channels, task 5 gets channel 1.
            task.nChannel = i % 3 == 0 ? kDloadTaskAllChannels : i % std::max(vehicles[v].channels, 1);
            task.nRecordType = 1 + i % 5;
            const int daysBack = i % 6;
            // Day and hour repeat together every six tasks: tasks 2 and 8 both run 11:00 to 11:30
            // two days back.
            const int hour = 7 + (i * 2) % 12;
            task.stBegin = DemoTaskTime(daysBack, hour, 0);
            task.stEnd = DemoTaskTime(daysBack, hour, 30);
            task.nState = kDemoTaskStates[static_cast<size_t>(i) % std::size(kDemoTaskStates)];
            char label[64];
            std::snprintf(label, sizeof label, "%s %d", kDemoTaskLabels[static_cast<size_t>(i) % std::size(kDemoTaskLabels)],
                          i + 1);
            DemoTaskText(task.szLabel, sizeof task.szLabel, label);
            DemoTaskText(task.szRemark, sizeof task.szRemark, i % 2 == 0 ? "Keep for the insurer" : "");
            // Alarm recording types name the alarms they keep.
            task.nAlarmTypes = task.nRecordType >= 4 ? 0x5 : 0;
            store.Put(task);
        }
    }
}

} // namespace sim
