#include "tools/platform-sim/fleet.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <thread>

namespace sim {

namespace {

// Every vehicle drives around a square of this many steps per side.
constexpr int kSideSteps = 20;
// Step length in millionths of a degree (about 100 m).
constexpr int32_t kStepMicroDeg = 1000;
constexpr int32_t kBaseLongitude = 113900000;
constexpr int32_t kBaseLatitude = 22500000;

void CopyId(char (&dest)[32], const std::string& id)
{
    std::memset(dest, 0, sizeof(dest));
    std::memcpy(dest, id.data(), std::min(id.size(), sizeof(dest) - 1));
}

uint32_t NowPacked()
{
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    return GpsTimePack(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min,
                       parts.tm_sec);
}

struct VehicleState {
    FleetVehicle info;
    int32_t originLongitude = 0;
    int32_t originLatitude = 0;
    int32_t longitude = 0;
    int32_t latitude = 0;
    uint32_t position = 0;     // steps along the square
    uint32_t mileage = 0;      // metres
    uint32_t heading = 0;      // degrees
};

} // namespace

struct Fleet::Impl {
    mutable std::mutex lock;
    std::vector<VehicleState> vehicles;
    uint32_t steps = 0;
    std::map<int, AlarmListener> listeners;
    int nextListener = 1;
    int alarmEveryMs = 0;
    size_t nextAlarmVehicle = 0;

    std::mutex timerLock;
    std::condition_variable timerWake;
    bool stopping = false;
    std::thread timer;

    const VehicleState* Find(const std::string& id) const
    {
        for (const VehicleState& v : vehicles)
            if (v.info.deviceId == id)
                return &v;
        return nullptr;
    }

    void FillGps(const VehicleState& v, _tagGPSVehicleGps& gps) const
    {
        gps.GpsTime = NowPacked();
        gps.uiSpeedFuel = 400 | (5000u << 14);   // 40.0 km/h, fuel 50.00
        gps.uiMileage = v.mileage;
        gps.uiDirection = v.heading;
        gps.uiStatus1 = kGpsStatus1Valid | kGpsStatus1Acc;
        gps.nLongitude = v.longitude;
        gps.nLatitude = v.latitude;
        gps.sAltitude = 20;
        gps.usSatellite = 8;
    }
};

Fleet::Fleet(int count, int /*devicesPerVehicle*/) : m_impl(std::make_unique<Impl>())
{
    for (int i = 0; i < count; ++i) {
        VehicleState v;
        v.info.deviceId = std::to_string(10001 + i);
        v.info.name = "Vehicle " + std::to_string(i + 1);
        v.info.group = 1 + i % 3;
        v.originLongitude = kBaseLongitude + (i % 10) * 30000;
        v.originLatitude = kBaseLatitude + (i / 10) * 30000;
        v.longitude = v.originLongitude;
        v.latitude = v.originLatitude;
        v.heading = 90;
        m_impl->vehicles.push_back(v);
    }
}

Fleet::~Fleet()
{
    Stop();
}

bool Fleet::Start(int periodMs)
{
    Impl& d = *m_impl;
    if (d.timer.joinable())
        return true;
    if (periodMs <= 0)
        periodMs = 1000;
    {
        std::lock_guard<std::mutex> g(d.timerLock);
        d.stopping = false;
    }
    d.timer = std::thread([this, periodMs] {
        Impl& t = *m_impl;
        auto nextStep = std::chrono::steady_clock::now() + std::chrono::milliseconds(periodMs);
        auto nextAlarm = std::chrono::steady_clock::now();
        std::unique_lock<std::mutex> g(t.timerLock);
        while (!t.stopping) {
            t.timerWake.wait_for(g, std::chrono::milliseconds(std::min(periodMs, 100)));
            if (t.stopping)
                break;
            const auto now = std::chrono::steady_clock::now();
            g.unlock();
            if (now >= nextStep) {
                Step();
                nextStep = now + std::chrono::milliseconds(periodMs);
            }
            int every = 0;
            std::string alarmDevice;
            {
                std::lock_guard<std::mutex> l(t.lock);
                every = t.alarmEveryMs;
                if (every > 0 && now >= nextAlarm && !t.vehicles.empty()) {
                    alarmDevice = t.vehicles[t.nextAlarmVehicle % t.vehicles.size()].info.deviceId;
                    ++t.nextAlarmVehicle;
                }
            }
            if (!alarmDevice.empty()) {
                RaiseAlarm(alarmDevice);
                nextAlarm = now + std::chrono::milliseconds(every);
            }
            g.lock();
        }
    });
    return true;
}

void Fleet::Stop()
{
    Impl& d = *m_impl;
    {
        std::lock_guard<std::mutex> g(d.timerLock);
        d.stopping = true;
    }
    d.timerWake.notify_all();
    if (d.timer.joinable())
        d.timer.join();
}

std::vector<FleetVehicle> Fleet::Vehicles() const
{
    std::lock_guard<std::mutex> g(m_impl->lock);
    std::vector<FleetVehicle> out;
    for (const VehicleState& v : m_impl->vehicles)
        out.push_back(v.info);
    return out;
}

std::vector<std::string> Fleet::Devices() const
{
    std::lock_guard<std::mutex> g(m_impl->lock);
    std::vector<std::string> out;
    for (const VehicleState& v : m_impl->vehicles)
        out.push_back(v.info.deviceId);
    return out;
}

bool Fleet::HasDevice(const std::string& deviceId) const
{
    std::lock_guard<std::mutex> g(m_impl->lock);
    return m_impl->Find(deviceId) != nullptr;
}

void Fleet::Step()
{
    std::lock_guard<std::mutex> g(m_impl->lock);
    for (VehicleState& v : m_impl->vehicles) {
        v.position = (v.position + 1) % (4 * kSideSteps);
        const int side = static_cast<int>(v.position / kSideSteps);
        const int along = static_cast<int>(v.position % kSideSteps);
        const int32_t span = kSideSteps * kStepMicroDeg;
        switch (side) {
        case 0: // east
            v.longitude = v.originLongitude + along * kStepMicroDeg;
            v.latitude = v.originLatitude;
            v.heading = 90;
            break;
        case 1: // north
            v.longitude = v.originLongitude + span;
            v.latitude = v.originLatitude + along * kStepMicroDeg;
            v.heading = 0;
            break;
        case 2: // west
            v.longitude = v.originLongitude + span - along * kStepMicroDeg;
            v.latitude = v.originLatitude + span;
            v.heading = 270;
            break;
        default: // south
            v.longitude = v.originLongitude;
            v.latitude = v.originLatitude + span - along * kStepMicroDeg;
            v.heading = 180;
            break;
        }
        v.mileage += 100;
    }
    ++m_impl->steps;
}

uint32_t Fleet::Steps() const
{
    std::lock_guard<std::mutex> g(m_impl->lock);
    return m_impl->steps;
}

_GPSVehicleState Fleet::RunningRecord(const std::string& deviceId) const
{
    _GPSVehicleState record{};
    CopyId(record.szDevIDNO, deviceId);
    std::lock_guard<std::mutex> g(m_impl->lock);
    if (const VehicleState* v = m_impl->Find(deviceId))
        m_impl->FillGps(*v, record.Gps);
    return record;
}

_tagVehiStateExData Fleet::StateExRecord(const std::string& deviceId) const
{
    _tagVehiStateExData record{};
    CopyId(record.szDevIDNO, deviceId);
    record.uiDataKind = 1;
    return record;
}

_tagGPSVehicleAlarm Fleet::AlarmRecord(const std::string& deviceId, int16_t alarmType, int16_t subType) const
{
    static std::atomic<uint32_t> s_alarmCounter{0};
    _tagGPSVehicleAlarm record{};
    CopyId(record.szDevIDNO, deviceId);
    const std::string alarmId = "ALM" + std::to_string(++s_alarmCounter) + "-" + deviceId;
    std::memcpy(record.szAlarmId, alarmId.data(), std::min(alarmId.size(), sizeof(record.szAlarmId) - 1));
    record.sAlarmType = alarmType;
    record.sSubType = subType;
    {
        std::lock_guard<std::mutex> g(m_impl->lock);
        if (const VehicleState* v = m_impl->Find(deviceId))
            m_impl->FillGps(*v, record.Gps);
    }
    record.AlarmTime = record.Gps.GpsTime != 0 ? record.Gps.GpsTime : NowPacked();
    return record;
}

int Fleet::AddAlarmListener(AlarmListener listener)
{
    std::lock_guard<std::mutex> g(m_impl->lock);
    const int id = m_impl->nextListener++;
    m_impl->listeners.emplace(id, std::move(listener));
    return id;
}

void Fleet::RemoveAlarmListener(int id)
{
    std::lock_guard<std::mutex> g(m_impl->lock);
    m_impl->listeners.erase(id);
}

void Fleet::RaiseAlarm(const std::string& deviceId, int16_t alarmType, int16_t subType)
{
    const _tagGPSVehicleAlarm record = AlarmRecord(deviceId, alarmType, subType);
    std::vector<AlarmListener> listeners;
    {
        std::lock_guard<std::mutex> g(m_impl->lock);
        for (const auto& [id, fn] : m_impl->listeners)
            listeners.push_back(fn);
    }
    for (const AlarmListener& fn : listeners)
        if (fn)
            fn(record);
}

void Fleet::SetAlarmEvery(int alarmEveryMs)
{
    std::lock_guard<std::mutex> g(m_impl->lock);
    m_impl->alarmEveryMs = alarmEveryMs;
}

void Fleet::SetPosition(const std::string& deviceId, int32_t longitude, int32_t latitude)
{
    std::lock_guard<std::mutex> g(m_impl->lock);
    for (VehicleState& v : m_impl->vehicles)
        if (v.info.deviceId == deviceId) {
            v.originLongitude = v.longitude = longitude;
            v.originLatitude = v.latitude = latitude;
            v.position = 0;
        }
}

} // namespace sim
