#pragma once
// The device list as one block (counts, then groups, vehicles and relations
// back to back) and the load of the model from it through the exports: the
// caller's temporary groups, vehicles and devices, then both managers
// brought up to date from them.
#include "base/device_list_block.h"
#include "base/fleet_records.h"
#include "libdeskbase/deskbase_api.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace deskbase {

// The block itself is read by ParseDeviceListBlock of base/device_list_block.h.

// The caller's temporary model made from a block: groups and vehicles from
// the COMMONFACTORY* exports, deleted by the destructor. The devices are
// the vehicles' own copies (each made device is deleted as soon as its
// vehicle holds a copy), so they go with their vehicles.
class DESKBASE_API FleetLoad {
public:
    FleetLoad() = default;
    ~FleetLoad(); // deletes vehicles (with their devices), then groups
    FleetLoad(const FleetLoad&) = delete;
    FleetLoad& operator=(const FleetLoad&) = delete;

    // Builds groups, vehicles (with the generation-6 relation when the
    // server is of generation 6) and relation devices as the load sequence
    // says; skipGroups drops the group records. False for a bad block.
    bool Build(const void* data, size_t size, bool skipGroups = false);
    // COMMONMGRVEHI_UpdateVehiInfo, then COMMONMGRDEV_UpdateDevInfo.
    void UpdateManagers();
    // The status download after the list (length / 104 records of
    // _GPSVehicleState), applied to the managers' devices and vehicles. The
    // vehicle's position record takes the same coordinates the device got,
    // as the live pushes do. Returns the records a device took.
    int ApplyStatus(const void* data, size_t size);

    const std::vector<long>& Groups() const { return m_groups; }
    const std::vector<long>& Vehicles() const { return m_vehicles; }
    const std::vector<long>& Devices() const { return m_devices; }

private:
    std::vector<long> m_groups, m_vehicles, m_devices;
};

} // namespace deskbase
