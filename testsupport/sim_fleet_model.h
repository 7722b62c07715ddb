#pragma once
// The loopback platform server's fleet loaded into the model as the login's
// download does (deskbase::FleetLoad), for tests and benchmarks.
#include "base/device_list_block.h"
#include "base/fleet_records.h"
#include "libdeskbase/model/fleet_load.h"
#include "tools/platform-sim/fleet.h"
#include "tools/platform-sim/fleet_downloads.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace sim_model {

using RecordEdit = std::function<void(std::vector<_tagGPSDevInfo>&, std::vector<_tagGPSVehiDevRelation>&)>;

// The fleet's records, edited, into both managers: as a seventh-generation
// server sends them (vehicles named by their vehicle numbers, devices in
// relations), or as a sixth-generation one (each vehicle its own terminal).
inline bool Load(const sim::Fleet& fleet, const RecordEdit& edit = {}, bool v7 = true)
{
    // Each record made once into a vector of its final size, then copied
    // once into a block of its final size: a 20,000-vehicle fleet is some
    // 50 MiB of records.
    std::vector<_tagGPSDevInfo> vehicles;
    vehicles.reserve(fleet.Vehicles().size());
    for (size_t i = 0; i < fleet.Vehicles().size(); ++i)
        vehicles.push_back(sim::MakeVehicleRecord(fleet, i, v7));
    std::vector<_tagGPSVehiDevRelation> relations;
    const size_t deviceCount = v7 ? fleet.AllDevices().size() : 0;
    relations.reserve(deviceCount);
    for (size_t i = 0; i < deviceCount; ++i)
        relations.push_back(sim::MakeRelationRecord(fleet, i));
    if (edit)
        edit(vehicles, relations);
    const size_t groupCount = fleet.Groups().size();
    const size_t size = kDeviceListHeadSize + groupCount * sizeof(_tagGPSDEVGroup) +
                        vehicles.size() * sizeof(_tagGPSDevInfo) + relations.size() * sizeof(_tagGPSVehiDevRelation);
    const auto block = std::make_unique_for_overwrite<uint8_t[]>(size);
    size_t at = 0;
    const auto put = [&](const void* data, size_t bytes) {
        std::memcpy(block.get() + at, data, bytes);
        at += bytes;
    };
    const int32_t counts[3] = {static_cast<int32_t>(groupCount), static_cast<int32_t>(vehicles.size()),
                               static_cast<int32_t>(relations.size())};
    put(counts, sizeof counts);
    for (const sim::FleetGroup& group : fleet.Groups()) {
        const _tagGPSDEVGroup record = sim::MakeGroupRecord(group);
        put(&record, sizeof record);
    }
    put(vehicles.data(), vehicles.size() * sizeof(_tagGPSDevInfo));
    put(relations.data(), relations.size() * sizeof(_tagGPSVehiDevRelation));
    deskbase::FleetLoad load;
    if (!load.Build(block.get(), size))
        return false;
    load.UpdateManagers();
    return true;
}

} // namespace sim_model
