#pragma once
// The operator's devices held in libdeskbase's device manager: built from
// the downloaded relation records, kept up to date by the pushed positions,
// and printed with the model's position, speed, heading and address texts.
#include "base/fleet_records.h"
#include "base/status_records.h"

#include <string>
#include <vector>

namespace cli {

class FleetModel {
public:
    // Brings libdeskbase into its working state (folders, settings, its
    // language file) and opens the reverse geocoder.
    FleetModel();
    // Empties the device manager and closes the geocoder.
    ~FleetModel();
    FleetModel(const FleetModel&) = delete;
    FleetModel& operator=(const FleetModel&) = delete;

    // Fills the vehicle and device managers from the downloaded records, as
    // one device-list block; without relations (a sixth-generation server)
    // each vehicle carries its own terminal. Returns the devices held.
    int Load(const std::vector<_tagGPSDEVGroup>& groups, const std::vector<_tagGPSDevInfo>& vehicles,
             const std::vector<_tagGPSVehiDevRelation>& relations);
    // Hands a pushed record to its device and its vehicle; true when the
    // device took it.
    bool Push(const _GPSVehicleState& record);
    // Asks the geocoder for every device's address.
    void ParseAddresses();
    // One line per device, in device id order, then the fleet's counters.
    std::vector<std::string> Summary() const;
    // The event line of a platform message (type 113, sub-types 22 to 32)
    // as the program's event pane shows it, in UTF-8; empty for other records.
    static std::string PlatformMessageText(const _tagGPSVehicleAlarm& record);
};

} // namespace cli
