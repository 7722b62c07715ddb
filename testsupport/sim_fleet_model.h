#pragma once
// The loopback platform server's fleet loaded into the model as the login's
// download does (deskbase::FleetLoad), for tests and benchmarks.
#include "base/device_list_block.h"
#include "base/fleet_records.h"
#include "libdeskbase/model/fleet_load.h"
#include "tools/platform-sim/fleet.h"
#include "tools/platform-sim/fleet_downloads.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace sim_model {

using RecordEdit = std::function<void(std::vector<_tagGPSDevInfo>&, std::vector<_tagGPSVehiDevRelation>&)>;

// The fleet's records, edited, into both managers: as a seventh-generation
// server sends them (vehicles named by their vehicle numbers, devices in
// relations), or as a sixth-generation one (each vehicle its own terminal).
inline bool Load(const sim::Fleet& fleet, const RecordEdit& edit = {}, bool v7 = true)
{
    std::vector<_tagGPSDEVGroup> groups;
    for (const sim::FleetGroup& group : fleet.Groups())
        groups.push_back(sim::MakeGroupRecord(group));
    std::vector<_tagGPSDevInfo> vehicles;
    for (size_t i = 0; i < fleet.Vehicles().size(); ++i)
        vehicles.push_back(sim::MakeVehicleRecord(fleet, i, v7));
    std::vector<_tagGPSVehiDevRelation> relations;
    for (size_t i = 0; v7 && i < fleet.AllDevices().size(); ++i)
        relations.push_back(sim::MakeRelationRecord(fleet, i));
    if (edit)
        edit(vehicles, relations);
    const int32_t counts[3] = {static_cast<int32_t>(groups.size()), static_cast<int32_t>(vehicles.size()),
                               static_cast<int32_t>(relations.size())};
    std::vector<uint8_t> block;
    const auto put = [&block](const void* data, size_t size) {
        const auto* bytes = static_cast<const uint8_t*>(data);
        block.insert(block.end(), bytes, bytes + size);
    };
    put(counts, sizeof counts);
    put(groups.data(), groups.size() * sizeof(_tagGPSDEVGroup));
    put(vehicles.data(), vehicles.size() * sizeof(_tagGPSDevInfo));
    put(relations.data(), relations.size() * sizeof(_tagGPSVehiDevRelation));
    deskbase::FleetLoad load;
    if (!load.Build(block.data(), block.size()))
        return false;
    load.UpdateManagers();
    return true;
}

} // namespace sim_model
