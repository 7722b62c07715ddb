/*
 * Simulates vehicles driving around squares and packs their state into status and alarm records.
 * The constructor lays out the whole description; afterwards Step moves the vehicles, and the
 * record methods look a device up and fill in its position at that moment. Start runs a thread
 * that calls Step and RaiseAlarm when they are due, and Stop, also called by the destructor, joins
 * it. Positions, listeners and settings share one lock, while a second one serves only to stop the
 * timer; the two are not held together. Vehicles added later live in a map of their own, which
 * Step and the records cover but the description does not.
 */
#include "tools/platform-sim/fleet.h"

#include "tools/platform-sim/push_kinds.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace sim {

namespace {

// Every vehicle drives around a square of this many steps per side.
constexpr int kSideSteps = 20;
// Step length in millionths of a degree (about 100 m).
constexpr int32_t kStepMicroDeg = 1000;
// Millionths of a degree, like all positions here: 113.9 east and 22.5 north.
constexpr int32_t kBaseLongitude = 113900000;
constexpr int32_t kBaseLatitude = 22500000;
// Route squares sit on a grid of 10 columns and 100 rows; each further
// thousand vehicles shifts the grid a little east.
constexpr int32_t kGridMicroDeg = 30000;
constexpr int32_t kLayerMicroDeg = 2000;

// Channel counts of the vehicles' first devices, by index; other devices
// have kOtherDeviceChannels.
constexpr int kVehicleChannels[] = {4, 8, 4, 1};
constexpr int kOtherDeviceChannels = 2;
// Device n of the whole fleet, counted from 0, gets this number plus n. It exceeds 32 bits, hence
// long long.
constexpr long long kFirstSim = 13800000000LL;

// Cuts the id to 31 bytes, so the field stays terminated, and clears the rest of it.
void CopyId(char (&dest)[32], const std::string& id)
{
    std::memset(dest, 0, sizeof(dest));
    std::memcpy(dest, id.data(), std::min(id.size(), sizeof(dest) - 1));
}

// Packs the current time in UTC. The reentrant gmtime_r is used because records are built on
// several threads; its years count from 1900 and its months from 0, hence the two additions.
uint32_t NowPacked()
{
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    return GpsTimePack(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min,
                       parts.tm_sec);
}

// Where a vehicle is on its route.
struct VehicleState {
    int32_t originLongitude = 0;
    int32_t originLatitude = 0;
    int32_t longitude = 0;
    int32_t latitude = 0;
    // Runs from 0 to 79 and wraps to 0 at the origin corner.
    uint32_t position = 0;     // steps along the square
    uint32_t mileage = 0;      // metres
    uint32_t heading = 0;      // degrees
    bool parkedAccOff = false; // reports only that
};

// The fleet groups must keep the ids 1 to 3, because the constructor deals vehicles out to 1 + i %
// 3.
std::vector<FleetGroup> MakeGroups()
{
    return {
        {1001, "Tarvenor Transport", 0, kFleetGroupCompany},
        {1002, "Harbour Depot", 1001, kFleetGroupSubCompany},
        {1, "Fleet North", 1001, kFleetGroupFleet},
        {2, "Fleet South", 1002, kFleetGroupFleet},
        {3, "Fleet Harbour", 1002, kFleetGroupFleet},
    };
}

} // namespace

struct Fleet::Impl {
    // The description, fixed at construction.
    std::vector<FleetGroup> groups;
    std::vector<FleetVehicle> vehicles;
    std::vector<FleetDevice> devices;
    std::vector<std::string> deviceIds;
    // Holds indexes rather than pointers, so it stays right while the constructor is still
    // appending devices.
    std::unordered_map<std::string, size_t> deviceIndex;   // id -> index into devices
    std::vector<FleetUser> users;
    std::vector<uint32_t> alarmShield;
    std::vector<FleetMarker> markers;
    FleetChanges changes;

    // Changing state, under lock.
    mutable std::mutex lock;
    std::vector<VehicleState> states;   // one per vehicle
    std::unordered_map<std::string, VehicleState> joined; // vehicles added since, by device id
    uint32_t steps = 0;
    std::map<int, AlarmListener> listeners;
    int nextListener = 1;
    int alarmEveryMs = 0;
    bool alarmKindsMixed = false;
    int16_t alarmType = 2;
    // Counts on without wrapping; the timer reduces it modulo the number of vehicles and of kinds.
    size_t nextAlarmVehicle = 0;
    std::string webAddress;
    int webPort = 0;

    std::mutex timerLock;
    std::condition_variable timerWake;
    bool stopping = false;
    std::thread timer;

    // The vehicle state of a device, or null; under lock.
    VehicleState* Find(const std::string& id)
    {
        // All devices of a vehicle share one state, so moving or parking "10001-2" does the same
        // to "10001".
        if (const auto it = deviceIndex.find(id); it != deviceIndex.end())
            return &states[devices[it->second].vehicle];
        // The pointer is for use under the lock only, since Step and the setters change the state
        // behind it.
        const auto added = joined.find(id);
        return added == joined.end() ? nullptr : &added->second;
    }
    // The search only reads, so it is shared by casting const away and handing the result back as
    // const.
    const VehicleState* Find(const std::string& id) const { return const_cast<Impl*>(this)->Find(id); }

    void FillGps(const VehicleState& v, _tagGPSVehicleGps& gps) const
    {
        gps.GpsTime = NowPacked();
        // Speed in tenths of km/h fills the low 14 bits and fuel in hundredths starts at bit 14,
        // so a speed must stay below 16384 or it spills into the fuel.
        gps.uiSpeedFuel = 400 | (5000u << 14);   // 40.0 km/h, fuel 50.00
        gps.uiMileage = v.mileage;
        gps.uiDirection = v.heading;
        gps.uiStatus1 = kGpsStatus1Valid | kGpsStatus1Acc;
        gps.nLongitude = v.longitude;
        gps.nLatitude = v.latitude;
        gps.sAltitude = 20;
        gps.usSatellite = 8;
        // Replaces the moving speed and drops the ACC bit, then returns before FillStatusWords
        // could add alarms or inputs. Time, mileage and position set above remain.
        if (v.parkedAccOff) {
            gps.uiSpeedFuel = 5000u << 14;
            gps.uiStatus1 = kGpsStatus1Valid | (1u << 13) | (1u << 8); // parked, disk present
            gps.nStateDuration = 600;
            return;
        }
        FillStatusWords(v, gps);
    }

    // Status words that change along the route, so that the status and
    // alarm texts of the demo vary: parking and overspeed, disk states,
    // inputs, video loss, temperatures, a fence flag and a safety alarm.
    static void FillStatusWords(const VehicleState& v, _tagGPSVehicleGps& gps)
    {
        // Vehicles start 30000 millionths of a degree apart: each its own phase.
        const uint32_t phase = v.position + v.mileage / 1000 + static_cast<uint32_t>(v.originLongitude / 30000);
        // Vehicle 0 after three steps has phase 3 + 0 + 3796 = 3799. Its remainder by 10 is 9, so
        // ACC is off, and by 16 it is 7, so its disk is faulty. The differing divisors make the
        // conditions overlap in changing combinations.
        if (phase % 10 == 9)
            gps.uiStatus1 &= ~kGpsStatus1Acc;
        // Parked and overspeed are exclusive, as both use nStateDuration. The parked time ranges
        // from 30 to 270 seconds.
        if (phase % 8 == 0) {
            gps.uiStatus1 |= 1u << 13; // parked
            gps.nStateDuration = static_cast<int32_t>(60 * (phase % 5) + 30);
        } else if (phase % 8 == 3) {
            gps.uiStatus1 |= 1u << 14; // overspeed
            gps.nStateDuration = 45;
        }
        const uint32_t disk = phase % 16 == 7 ? 2u : 1u; // 1 present, 2 faulty
        gps.uiStatus1 |= disk << 8;
        gps.uiStatus1 |= 1u << (20 + phase % 3);     // one of inputs 1-3
        // The remainder is at most 3, so only the lower two of the three bits are ever set here.
        gps.uiStatus1 |= (phase % 4) << 10;          // three-bit state
        if (phase % 5 == 0)
            gps.uiStatus3 |= 1u;                     // video loss on channel 1
        if (phase % 12 == 5)
            gps.uiStatus2 |= 1u << 6;                // fence flag
        if (phase % 20 == 10)
            gps.uiStatus4 |= 1u << 3;                // safety alarm (type 2)
        gps.sTemperature[0] = static_cast<int16_t>(40 + phase % 30);
        // Runs from -50 to -31, so that clients also meet negative values.
        gps.sTemperature[1] = static_cast<int16_t>(-50 + phase % 20);
    }
};

Fleet::Fleet(int count, int devicesPerVehicle) : m_impl(std::make_unique<Impl>())
{
    Impl& d = *m_impl;
    // Must come before the casts to size_t below, where a negative count would turn into a huge
    // reservation.
    count = std::max(count, 0);
    devicesPerVehicle = std::max(devicesPerVehicle, 1);
    d.groups = MakeGroups();
    d.users = {{2, "operator1", 1001}, {3, "operator2", 1002}, {4, "viewer", 1002}};
    d.alarmShield = {5, 11, 18, 49};
    d.markers = {{1, "North Gate", kBaseLongitude, kBaseLatitude + 50000},
                 {2, "Fuel Station", kBaseLongitude + 40000, kBaseLatitude + 10000},
                 {3, "Harbour Yard", kBaseLongitude + 120000, kBaseLatitude - 20000}};

    const size_t total = static_cast<size_t>(count) * static_cast<size_t>(devicesPerVehicle);
    d.vehicles.reserve(static_cast<size_t>(count));
    d.states.reserve(static_cast<size_t>(count));
    d.devices.reserve(total);
    d.deviceIds.reserve(total);
    d.deviceIndex.reserve(total);
    for (int i = 0; i < count; ++i) {
        // With two devices per vehicle, the vehicle of index 1 is "10002": its firstDevice is 2,
        // its devices are "10002" and "10002-2" with ids 3 and 4, and their SIM numbers end in 2
        // and 3.
        const std::string first = std::to_string(10001 + i);
        FleetVehicle v;
        v.deviceId = first;
        v.name = "Vehicle " + std::to_string(i + 1);
        v.group = 1 + i % 3;
        v.id = i + 1;
        v.number = "V" + first;
        v.channels = kVehicleChannels[i % 4];
        // Taken before the inner loop appends, while the size is still the index of this vehicle's
        // first device.
        v.firstDevice = d.devices.size();
        v.deviceCount = devicesPerVehicle;
        for (int k = 0; k < devicesPerVehicle; ++k) {
            FleetDevice dev;
            dev.id = static_cast<int>(d.devices.size()) + 1;
            dev.deviceId = k == 0 ? first : first + "-" + std::to_string(k + 1);
            dev.vehicle = static_cast<size_t>(i);
            dev.main = k == 0;
            dev.channels = k == 0 ? v.channels : kOtherDeviceChannels;
            dev.sim = std::to_string(kFirstSim + static_cast<long long>(d.devices.size()));
            // The size is the index the device is about to get, so this has to precede the
            // push_back. The id is also copied to deviceIds before dev is moved from.
            d.deviceIndex.emplace(dev.deviceId, d.devices.size());
            d.deviceIds.push_back(dev.deviceId);
            d.devices.push_back(std::move(dev));
        }
        v.sim = d.devices[v.firstDevice].sim;
        d.vehicles.push_back(std::move(v));

        VehicleState s;
        // RouteOf depends only on the index and constants, so it can be called while the fleet is
        // still being built.
        const FleetRoute route = RouteOf(static_cast<size_t>(i));
        s.originLongitude = route.longitude;
        s.originLatitude = route.latitude;
        s.longitude = s.originLongitude;
        s.latitude = s.originLatitude;
        s.heading = 90;
        d.states.push_back(s);
    }
}

Fleet::~Fleet()
{
    // The timer thread uses this object, so it has to be joined before m_impl goes away.
    Stop();
}

bool Fleet::Start(int periodMs)
{
    Impl& d = *m_impl;
    // A running timer is left alone and keeps its old period; call Stop first to change it.
    if (d.timer.joinable())
        return true;
    if (periodMs <= 0)
        periodMs = 1000;
    {
        std::lock_guard<std::mutex> g(d.timerLock);
        // Clears the flag of an earlier Stop, without which a restarted thread would end at once.
        d.stopping = false;
    }
    d.timer = std::thread([this, periodMs] {
        Impl& t = *m_impl;
        // The first step waits a full period, whereas the first alarm is due at the first wake-up.
        auto nextStep = std::chrono::steady_clock::now() + std::chrono::milliseconds(periodMs);
        auto nextAlarm = std::chrono::steady_clock::now();
        std::unique_lock<std::mutex> g(t.timerLock);
        while (!t.stopping) {
            // Wakes at least about every 100 ms even with a long period, so that alarms with a
            // shorter interval are raised in time. An early wake-up does no harm, since the due
            // times are compared below.
            t.timerWake.wait_for(g, std::chrono::milliseconds(std::min(periodMs, 100)));
            if (t.stopping)
                break;
            const auto now = std::chrono::steady_clock::now();
            // Released while stepping and calling listeners, so that Stop can set its flag
            // meanwhile. It is taken again before the loop tests stopping.
            g.unlock();
            if (now >= nextStep) {
                Step();
                // Counted from now and not from the missed due time, so a delayed thread does not
                // catch up with a burst of steps.
                nextStep = now + std::chrono::milliseconds(periodMs);
            }
            int every = 0;
            std::string alarmDevice;
            PushKind kind{2, 0};
            {
                std::lock_guard<std::mutex> l(t.lock);
                every = t.alarmEveryMs;
                kind.type = t.alarmType;
                // The test for an empty fleet also protects the modulo below from dividing by
                // zero. Only vehicles of the fixed description take turns; with 4 of them, counter
                // 5 picks index 1.
                if (every > 0 && now >= nextAlarm && !t.vehicles.empty()) {
                    alarmDevice = t.vehicles[t.nextAlarmVehicle % t.vehicles.size()].deviceId;
                    if (t.alarmKindsMixed)
                        kind = MixedPushKinds()[t.nextAlarmVehicle % MixedPushKinds().size()];
                    ++t.nextAlarmVehicle;
                }
            }
            if (!alarmDevice.empty()) {
                // RaiseAlarm takes the same lock, which is not recursive, so the call has to stay
                // outside the block above.
                RaiseAlarm(alarmDevice, kind.type, kind.subType);
                nextAlarm = now + std::chrono::milliseconds(every);
            }
            g.lock();
        }
    });
    return true;
}

// Can be called repeatedly or without a Start, as joinable() is then false. A listener running on
// the timer thread must not call it: the thread would be joining itself.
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

FleetChanges& Fleet::Changes()
{
    return m_impl->changes;
}

const FleetChanges& Fleet::Changes() const
{
    return m_impl->changes;
}

std::string Fleet::AddVehicle(const std::string& name, int group, int channels)
{
    // Called before the lock is taken, because it is handed this fleet and may call back into it.
    const std::string deviceId = m_impl->changes.AddVehicle(*this, name, group, channels);
    std::vector<FleetVehicle> vehicles;
    std::vector<FleetDevice> devices;
    // AddVehicle returns only the device id, so the vehicle id that selects the route is looked up
    // in the current list.
    m_impl->changes.Current(*this, vehicles, devices);
    const auto added = std::find_if(vehicles.begin(), vehicles.end(),
                                    [&](const FleetVehicle& v) { return v.deviceId == deviceId; });
    // It drives the route of its vehicle id, as its track history does.
    const FleetRoute route = RouteOf(added != vehicles.end() ? static_cast<size_t>(added->id - 1) : vehicles.size());
    VehicleState s;
    s.originLongitude = s.longitude = route.longitude;
    s.originLatitude = s.latitude = route.latitude;
    s.heading = 90;
    std::lock_guard<std::mutex> g(m_impl->lock);
    // From here on Step moves the vehicle and Find knows it. Vehicles(), AllDevices() and
    // FindDevice() stay as they were built.
    m_impl->joined[deviceId] = s;
    return deviceId;
}

const std::vector<FleetGroup>& Fleet::Groups() const
{
    return m_impl->groups;
}

const std::vector<FleetVehicle>& Fleet::Vehicles() const
{
    return m_impl->vehicles;
}

const std::vector<std::string>& Fleet::Devices() const
{
    return m_impl->deviceIds;
}

const std::vector<FleetDevice>& Fleet::AllDevices() const
{
    return m_impl->devices;
}

bool Fleet::HasDevice(const std::string& deviceId) const
{
    // Covers the fixed description only, so a device that joined through AddVehicle is not found.
    return FindDevice(deviceId) != nullptr;
}

const FleetDevice* Fleet::FindDevice(const std::string& deviceId) const
{
    const auto it = m_impl->deviceIndex.find(deviceId);
    // The pointer stays valid for the fleet's life, since the vector does not grow after
    // construction.
    return it == m_impl->deviceIndex.end() ? nullptr : &m_impl->devices[it->second];
}

const FleetGroup* Fleet::FindGroup(int id) const
{
    for (const FleetGroup& g : m_impl->groups)
        if (g.id == id)
            return &g;
    return nullptr;
}

const std::vector<FleetUser>& Fleet::Users() const
{
    return m_impl->users;
}

const std::vector<uint32_t>& Fleet::AlarmShield() const
{
    return m_impl->alarmShield;
}

const std::vector<FleetMarker>& Fleet::Markers() const
{
    return m_impl->markers;
}

// Vehicle 1234 lies in column 4, row 23 and layer 1: longitude 113900000 + 120000 + 2000 =
// 114022000, latitude 22500000 + 690000 = 23190000. The side of 20000 is shorter than the grid
// distance of 30000, so squares of one layer do not touch. Origins repeat after 100000 vehicles.
FleetRoute Fleet::RouteOf(size_t vehicle) const
{
    const int32_t i = static_cast<int32_t>(vehicle);
    return FleetRoute{kBaseLongitude + (i % 10) * kGridMicroDeg + ((i / 1000) % 100) * kLayerMicroDeg,
                      kBaseLatitude + ((i / 10) % 100) * kGridMicroDeg, kSideSteps * kStepMicroDeg};
}

int Fleet::MakeDemoMobileVehicles()
{
    int count = 0;
    // Indexes 3, 7, 11 and so on; a fleet of 10 vehicles gives 2. The flags are written without
    // the lock, so this belongs before other threads read the vehicles.
    for (size_t i = 3; i < m_impl->vehicles.size(); i += 4) {
        m_impl->vehicles[i].mobileStyle = true;
        ++count;
    }
    return count;
}

bool Fleet::MakeDemoVideoOnlyVehicle()
{
    constexpr size_t kVehicle = 2;
    if (m_impl->vehicles.size() <= kVehicle)
        return false;
    // Every device of that vehicle is changed, found by its vehicle index. Like the flags above,
    // the capabilities are written without the lock.
    for (FleetDevice& device : m_impl->devices)
        if (device.vehicle == kVehicle)
            device.capabilities = kFleetCapVideo | kFleetCapText | kFleetCapFuel;
    return true;
}

void Fleet::SetWebServer(const std::string& address, int port)
{
    // Both values change under one lock; the getters return copies, so no reference to the string
    // escapes it.
    std::lock_guard<std::mutex> g(m_impl->lock);
    m_impl->webAddress = address;
    m_impl->webPort = port;
}

std::string Fleet::WebAddress() const
{
    std::lock_guard<std::mutex> g(m_impl->lock);
    return m_impl->webAddress;
}

int Fleet::WebPort() const
{
    std::lock_guard<std::mutex> g(m_impl->lock);
    return m_impl->webPort;
}

// Moves all vehicles under one lock, so a record never shows a half-updated position.
void Fleet::Step()
{
    std::lock_guard<std::mutex> g(m_impl->lock);
    // These pointers into the vector and the map hold only because nothing can be inserted while
    // the lock is held.
    std::vector<VehicleState*> moving;
    moving.reserve(m_impl->states.size() + m_impl->joined.size());
    for (VehicleState& v : m_impl->states)
        moving.push_back(&v);
    for (auto& [device, v] : m_impl->joined)
        moving.push_back(&v);
    for (VehicleState* state : moving) {
        VehicleState& v = *state;
        // Position 45 gives side 2 and along 5: 15000 east and 20000 north of the origin, heading
        // 270. Working from the origin each time avoids accumulated error and lets SetPosition
        // relocate a route. A corner belongs to the side that begins there, so position 20 already
        // heads north.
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
        // In metres, matching the approximate length of a step.
        v.mileage += 100;
    }
    // Counts calls, not vehicles, so it also advances for an empty fleet.
    ++m_impl->steps;
}

uint32_t Fleet::Steps() const
{
    std::lock_guard<std::mutex> g(m_impl->lock);
    return m_impl->steps;
}

_GPSVehicleState Fleet::RunningRecord(const std::string& deviceId) const
{
    // The zero fill is what an unknown device returns apart from its id.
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
    // The device is not looked up, so an unknown id gets the same kind of record.
    record.uiDataKind = 1;
    return record;
}

_tagGPSVehicleAlarm Fleet::AlarmRecord(const std::string& deviceId, int16_t alarmType, int16_t subType) const
{
    // Shared by all fleets of the process and atomic, since alarms may be built on several threads
    // at once. The first alarm of 10001 gets "ALM1-10001".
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
    // A known device's alarm carries exactly the time of its position. For an unknown one GpsTime
    // is still 0, so the clock is read here.
    record.AlarmTime = record.Gps.GpsTime != 0 ? uint32_t{record.Gps.GpsTime} : NowPacked();
    return record;
}

int Fleet::AddAlarmListener(AlarmListener listener)
{
    std::lock_guard<std::mutex> g(m_impl->lock);
    // Ids start at 1 and are not handed out again, so a late removal cannot hit a newer listener.
    const int id = m_impl->nextListener++;
    m_impl->listeners.emplace(id, std::move(listener));
    return id;
}

void Fleet::RemoveAlarmListener(int id)
{
    std::lock_guard<std::mutex> g(m_impl->lock);
    // An unknown id is ignored. A RaiseAlarm that has already copied the list may still call the
    // listener after this returns, so whatever it captured must last that long.
    m_impl->listeners.erase(id);
}

void Fleet::RaiseAlarm(const std::string& deviceId, int16_t alarmType, int16_t subType)
{
    // Built before the lock below is taken, because AlarmRecord locks it too.
    const _tagGPSVehicleAlarm record = AlarmRecord(deviceId, alarmType, subType);
    std::vector<AlarmListener> listeners;
    {
        std::lock_guard<std::mutex> g(m_impl->lock);
        // Copied so that the calls happen without the lock: a listener may then use the fleet or
        // remove itself without a deadlock.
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
    // Zero or less stops the timed alarms. The timer reads this at each wake-up, but an alarm
    // already scheduled keeps its due time, so a new interval counts from the alarm after it.
    m_impl->alarmEveryMs = alarmEveryMs;
}

void Fleet::SetAlarmType(int16_t alarmType)
{
    std::lock_guard<std::mutex> g(m_impl->lock);
    m_impl->alarmType = alarmType;
}

void Fleet::SetAlarmKindsMixed(bool mixed)
{
    std::lock_guard<std::mutex> g(m_impl->lock);
    m_impl->alarmKindsMixed = mixed;
}

void Fleet::SetPosition(const std::string& deviceId, int32_t longitude, int32_t latitude)
{
    std::lock_guard<std::mutex> g(m_impl->lock);
    VehicleState* state = m_impl->Find(deviceId);
    if (!state)
        return;
    VehicleState& v = *state;
    // The given point becomes the south-west corner of the square, and the next step leads east
    // from it. Mileage is kept, and RouteOf still returns the original route.
    v.originLongitude = v.longitude = longitude;
    v.originLatitude = v.latitude = latitude;
    v.position = 0;
}

void Fleet::ParkWithAccOff(const std::string& deviceId)
{
    std::lock_guard<std::mutex> g(m_impl->lock);
    // Shows in the next record built for any device of the vehicle. An unknown id is ignored.
    if (VehicleState* v = m_impl->Find(deviceId))
        v->parkedAccOff = true;
}

} // namespace sim
