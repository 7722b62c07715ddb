// Scripted changes over the fleet's fixed description.
#include "tools/platform-sim/fleet_changes.h"

#include "tools/platform-sim/fleet.h"

namespace sim {

namespace {

// An added vehicle's SIM is this number plus its place in m_added, so the third one gets
// 13900000002. The value needs 64 bits.
constexpr long long kFirstAddedSim = 13900000000LL;

} // namespace

// Only offline ids are stored, so an id that was never set, even one the fleet lacks, reads as
// online. m_generation is left alone here.
void FleetChanges::SetOnline(const std::string& deviceId, bool online)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (online)
        m_offline.erase(deviceId);
    else
        m_offline.insert(deviceId);
}

bool FleetChanges::IsOnline(const std::string& deviceId) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_offline.count(deviceId) == 0;
}

// Takes no lock itself: std::mutex is not recursive and the callers already hold m_lock. The
// deleted mark is tested first because a deleted vehicle still stands in the fixed list or in
// m_added.
bool FleetChanges::Known(const Fleet& fleet, int vehicleId) const
{
    const auto edit = m_edits.find(vehicleId);
    if (edit != m_edits.end() && edit->second.deleted)
        return false;
    // Fixed vehicles own the ids 1 to N. Testing for at least 1 first keeps a negative id from
    // turning into a huge size_t.
    if (vehicleId >= 1 && static_cast<size_t>(vehicleId) <= fleet.Vehicles().size())
        return true;
    for (const FleetVehicle& v : m_added)
        if (v.id == vehicleId)
            return true;
    return false;
}

bool FleetChanges::RenameVehicle(const Fleet& fleet, int vehicleId, const std::string& name)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (!Known(fleet, vehicleId))
        return false;
    // Creates the entry on the first change. Added vehicles are edited here too, so m_added keeps
    // the values they were added with.
    Edit& edit = m_edits[vehicleId];
    edit.name = name;
    edit.renamed = true;
    ++m_generation;
    return true;
}

bool FleetChanges::MoveVehicle(const Fleet& fleet, int vehicleId, int group)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (!Known(fleet, vehicleId) || fleet.FindGroup(group) == nullptr)
        return false;
    m_edits[vehicleId].group = group;
    ++m_generation;
    return true;
}

bool FleetChanges::SetChannels(const Fleet& fleet, int vehicleId, int channels)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Refusing negatives keeps -1 free to mean unchanged, and 255 is the most the vehicle record's
    // one-byte channel count can hold.
    if (!Known(fleet, vehicleId) || channels < 0 || channels > 255)
        return false;
    m_edits[vehicleId].channels = channels;
    ++m_generation;
    return true;
}

bool FleetChanges::DeleteVehicle(const Fleet& fleet, int vehicleId)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (!Known(fleet, vehicleId))
        return false;
    m_edits[vehicleId].deleted = true;
    ++m_generation;
    return true;
}

std::string FleetChanges::AddVehicle(const Fleet& fleet, const std::string& name, int group, int channels)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Deleting never shrinks m_added, so n is not used twice and ids stay unique. In a fleet of
    // 50, the first addition gets id 51, device X10001 and number VX10001.
    const size_t n = m_added.size();
    FleetVehicle v;
    v.deviceId = "X" + std::to_string(10001 + n);
    v.name = name;
    // An unknown group falls back to the last one, which relies on the fleet having at least one
    // group.
    v.group = fleet.FindGroup(group) ? group : fleet.Groups().back().id;
    v.id = static_cast<int>(fleet.Vehicles().size() + n + 1);
    v.number = "V" + v.deviceId;
    v.channels = channels;
    v.sim = std::to_string(kFirstAddedSim + static_cast<long long>(n));
    v.deviceCount = 1;
    m_added.push_back(v);
    ++m_generation;
    return v.deviceId;
}

void FleetChanges::Current(const Fleet& fleet, std::vector<FleetVehicle>& vehicles,
                           std::vector<FleetDevice>& devices) const
{
    vehicles.clear();
    devices.clear();
    std::lock_guard<std::mutex> guard(m_lock);
    const std::vector<FleetDevice>& fixed = fleet.AllDevices();
    // Copies one vehicle and its devices into the results with its edit applied, or leaves both
    // out if it was deleted. The caller holds m_lock throughout.
    auto take = [&](FleetVehicle v, const FleetDevice* own, size_t ownCount) {
        const auto it = m_edits.find(v.id);
        if (it != m_edits.end()) {
            const Edit& edit = it->second;
            if (edit.deleted)
                return;
            // A generation-7 server names a vehicle by its number: both change.
            if (edit.renamed) {
                v.name = edit.name;
                v.number = edit.name;
            }
            if (edit.group >= 0)
                v.group = edit.group;
            if (edit.channels >= 0)
                v.channels = edit.channels;
        }
        // Positions are taken afresh from the output lists, since a deletion shifts everything
        // behind it: without the first vehicle, the second gets index 0.
        const size_t index = vehicles.size();
        v.firstDevice = devices.size();
        for (size_t k = 0; k < ownCount; ++k) {
            FleetDevice dev = own[k];
            dev.vehicle = index;
            // The vehicle's channel count belongs to its main device; other devices keep their
            // own.
            if (dev.main)
                dev.channels = v.channels;
            devices.push_back(std::move(dev));
        }
        vehicles.push_back(std::move(v));
    };
    for (const FleetVehicle& v : fleet.Vehicles())
        take(v, fixed.data() + v.firstDevice, static_cast<size_t>(v.deviceCount));
    // Added devices are numbered after the fixed ones. The number advances before take can drop a
    // deleted vehicle, so later devices keep their ids.
    int nextDeviceId = static_cast<int>(fixed.size()) + 1;
    for (const FleetVehicle& v : m_added) {
        FleetDevice dev;
        dev.id = nextDeviceId++;
        dev.deviceId = v.deviceId;
        dev.main = true;
        dev.channels = v.channels;
        dev.sim = v.sim;
        take(v, &dev, 1);
    }
}

bool FleetChanges::HasDevice(const Fleet& fleet, const std::string& deviceId) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (const FleetDevice* dev = fleet.FindDevice(deviceId)) {
        const auto it = m_edits.find(fleet.Vehicles()[dev->vehicle].id);
        return it == m_edits.end() || !it->second.deleted;
    }
    for (const FleetVehicle& v : m_added)
        if (v.deviceId == deviceId) {
            const auto it = m_edits.find(v.id);
            return it == m_edits.end() || !it->second.deleted;
        }
    return false;
}

uint64_t FleetChanges::Generation() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_generation;
}

} // namespace sim
