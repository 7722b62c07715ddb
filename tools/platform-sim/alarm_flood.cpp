// Floods of generation-7 alarm pairs through the subscription server.
#include "tools/platform-sim/alarm_flood.h"

#include "base/subs_records.h"
#include "tools/platform-sim/fleet.h"
#include "tools/platform-sim/subs_server.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <thread>

namespace sim {

namespace {

// Shared by the whole process, so that two floods do not produce the same alarm ids. The first
// flood gets number 1.
std::atomic<uint32_t> g_floods{0};

uint32_t NowPackedTime()
{
    // The tm fields count years from 1900 and months from 0, hence the additions below: 2024 is
    // held as 124.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return GpsTimePack(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                       local.tm_sec);
}

bool ParseType(const std::string& text, int16_t& type)
{
    // Six characters are enough for the longest value, -32768, and keep strtol far from overflow.
    // The check of *end then rejects trailing text such as "12x".
    if (text.empty() || text.size() > 6)
        return false;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (*end != '\0' || value < -32768 || value > 32767)
        return false;
    type = static_cast<int16_t>(value);
    return true;
}

} // namespace

// Reads comma-separated start:end pairs: "5:6,7:8" gives (5,6) and (7,8). Because the loop also
// runs at the very end of the text, an empty text or a trailing comma yields an empty item and
// fails. On failure types is left unchanged.
bool ParseAlarmFloodTypes(const std::string& text, std::vector<std::pair<int16_t, int16_t>>& types)
{
    std::vector<std::pair<int16_t, int16_t>> parsed;
    size_t at = 0;
    while (at <= text.size()) {
        const size_t comma = std::min(text.find(',', at), text.size());
        const std::string item = text.substr(at, comma - at);
        const size_t colon = item.find(':');
        std::pair<int16_t, int16_t> pair;
        if (colon == std::string::npos || !ParseType(item.substr(0, colon), pair.first) ||
            !ParseType(item.substr(colon + 1), pair.second))
            return false;
        parsed.push_back(pair);
        at = comma + 1;
    }
    types = std::move(parsed);
    return !types.empty();
}

AlarmFloodSequence::AlarmFloodSequence(AlarmFloodPlan plan, const Fleet* fleet)
    : m_plan(std::move(plan)), m_fleet(fleet), m_flood(++g_floods)
{
}

std::string AlarmFloodSequence::AlarmId(uint32_t flood, uint64_t n)
{
    char text[40];
    std::snprintf(text, sizeof(text), "FLOOD%u-%llu", flood, static_cast<unsigned long long>(n));
    return text;
}

// Start and end of alarm n share the device, the type pair and the id. With 3 devices and 2 pairs,
// n = 4 uses device 1 and pair 0. Both lists must be non-empty, which Next checks first.
_tagGPSVehicleAlarm AlarmFloodSequence::Make(uint64_t n, bool end) const
{
    const std::string& device = m_plan.devices[n % m_plan.devices.size()];
    const auto& [startType, endType] = m_plan.types[n % m_plan.types.size()];
    const int16_t type = end ? endType : startType;
    _tagGPSVehicleAlarm record{};
    if (m_fleet) {
        record = m_fleet->AlarmRecord(device, type);
    } else {
        std::memcpy(record.szDevIDNO, device.data(), std::min(device.size(), sizeof(record.szDevIDNO) - 1));
        record.sAlarmType = type;
        record.AlarmTime = NowPackedTime();
    }
    // Replaces whatever id the record has so far; clearing the whole field leaves no tail of a
    // longer one.
    std::memset(record.szAlarmId, 0, sizeof(record.szAlarmId));
    const std::string id = AlarmId(m_flood, n);
    std::memcpy(record.szAlarmId, id.data(), std::min(id.size(), sizeof(record.szAlarmId) - 1));
    record.nParam1 = static_cast<int32_t>(n);
    return record;
}

// Starts and ends are numbered separately, so ends come in the order of their starts. From zero
// counts, 3 alarms with endAfter 1 give start 0, start 1, end 0, start 2, end 1, end 2, then
// false. With alarms at 0 the starts never run out.
bool AlarmFloodSequence::Next(_tagGPSVehicleAlarm& record)
{
    if (m_plan.devices.empty() || m_plan.types.empty())
        return false;
    const bool moreStarts = m_plan.alarms == 0 || m_started < m_plan.alarms;
    // After each start, the end that is due; once the starts are done, every end left.
    const bool endDue = m_ended < m_started && (!moreStarts || m_started - m_ended > m_plan.endAfter);
    if (m_endNext && endDue) {
        m_endNext = false;
        record = Make(m_ended++, true);
        return true;
    }
    if (moreStarts) {
        record = Make(m_started++, false);
        m_endNext = true;
        return true;
    }
    if (m_ended < m_started) {
        record = Make(m_ended++, true);
        return true;
    }
    return false;
}

// State shared with the worker thread: stop and done are guarded by lock, and changed announces
// both.
struct AlarmFlood::Impl {
    std::thread thread;
    std::mutex lock;
    std::condition_variable changed;
    bool stop = false;
    bool done = false;
};

AlarmFlood::AlarmFlood(Fleet& fleet, SubsServer& subs) : m_fleet(fleet), m_subs(subs) {}

// The worker uses this object, and destroying a joinable std::thread would terminate the program.
AlarmFlood::~AlarmFlood() { Stop(); }

bool AlarmFlood::Start(AlarmFloodPlan plan)
{
    // Comes before the checks, so a rejected plan still ends the flood that was running. It also
    // means the counters are reset with no worker left to raise them.
    Stop();
    if (plan.devices.empty() || plan.types.empty() || plan.alarmsPerSecond <= 0)
        return false;
    m_impl = std::make_unique<Impl>();
    m_pushed = 0;
    m_reached = 0;
    Impl* impl = m_impl.get();
    impl->thread = std::thread([this, impl, plan = std::move(plan)]() mutable {
        // Read before the plan is moved into the sequence on the next line.
        const int rate = plan.alarmsPerSecond;
        AlarmFloodSequence sequence(std::move(plan), &m_fleet);
        const auto begin = std::chrono::steady_clock::now();
        _tagGPSVehicleAlarm record{};
        bool more = true;
        while (more) {
            {
                std::unique_lock<std::mutex> guard(impl->lock);
                if (impl->stop)
                    break;
            }
            const auto elapsed =
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begin);
            // Starts due since the beginning, plus one so that the first goes out at once: at 200
            // a second, 1 at 0 ms, 2 at 5 ms and 3 at 12 ms. Measuring from the beginning makes up
            // for late wakeups.
            const uint64_t due = static_cast<uint64_t>(elapsed.count()) * static_cast<uint64_t>(rate) / 1000 + 1;
            // Only starts are paced; ends go out between them. After the last start, once due
            // passes the total, this loop sends all the remaining ends in one go.
            while (more && sequence.Started() < due) {
                more = sequence.Next(record);
                if (!more)
                    break;
                const std::string device(record.szDevIDNO, strnlen(record.szDevIDNO, sizeof(record.szDevIDNO)));
                const int links = m_subs.PushRecord(kSubsKindAlarm, device, &record, sizeof(record));
                // Counts start and end records alike, so a completed flood of 3 alarms pushes 6.
                m_pushed.fetch_add(1);
                if (links > 0)
                    m_reached.fetch_add(1);
            }
            if (!more)
                break;
            std::unique_lock<std::mutex> guard(impl->lock);
            // Sleeps up to 5 ms between batches; Stop cuts the sleep short.
            impl->changed.wait_for(guard, std::chrono::milliseconds(5), [impl] { return impl->stop; });
        }
        std::lock_guard<std::mutex> guard(impl->lock);
        // Set after a stop as well as after the last record.
        impl->done = true;
        impl->changed.notify_all();
    });
    return true;
}

void AlarmFlood::Stop()
{
    if (!m_impl)
        return;
    {
        std::lock_guard<std::mutex> guard(m_impl->lock);
        m_impl->stop = true;
        m_impl->changed.notify_all();
    }
    // The join must come before the reset, because the worker locks and signals through Impl until
    // its last step.
    if (m_impl->thread.joinable())
        m_impl->thread.join();
    m_impl.reset();
}

// False on timeout, and also when no flood was started or it has been stopped. The m_impl pointer
// has no lock of its own, so this must not overlap with Start or Stop.
bool AlarmFlood::WaitDone(std::chrono::milliseconds timeout)
{
    if (!m_impl)
        return false;
    std::unique_lock<std::mutex> guard(m_impl->lock);
    return m_impl->changed.wait_for(guard, timeout, [this] { return m_impl->done; });
}

} // namespace sim
