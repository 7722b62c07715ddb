#pragma once
// A fleet written as a device-list block (groups, vehicles, relations) and
// loaded into the model as the login's download does (deskbase::FleetLoad),
// for tests and benchmarks that need groups and vehicles of their choosing:
// names, groups, device types, channels and devices per vehicle.
#include "base/device_list_block.h"
#include "base/fleet_records.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrdev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/fleet_load.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace test_fleet {

struct Group {
    int id = 0;
    std::string name;
    int parent = 0;
};

struct Vehicle {
    int id = 0;
    std::string name; // also its vehicle number "V<id>" keys it
    int group = 0;
    int devType = 1;
    int channels = 4;
    int devices = 1;
    int iconType = 1; // tree images 15 + 10 x (type - 1) and up
    uint32_t capability = 0; // terminal capability bits of its devices
};

struct Fleet {
    std::vector<Group> groups;
    std::vector<Vehicle> vehicles;
};

template <size_t N>
void PutText(char (&field)[N], const std::string& text)
{
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), std::min(N - 1, text.size()));
}

inline std::string VehicleNumber(int id) { return "V" + std::to_string(id); }
inline std::string DeviceNumber(int vehicleId, int device) { return "D" + std::to_string(vehicleId) + "-" + std::to_string(device + 1); }

// Channel names "CH1", "CH2", ... (at most 12 named).
inline std::vector<uint8_t> MakeBlock(const Fleet& fleet)
{
    size_t relations = 0;
    for (const Vehicle& v : fleet.vehicles)
        relations += static_cast<size_t>(std::max(1, v.devices));
    std::vector<uint8_t> block(kDeviceListHeadSize + sizeof(_tagGPSDEVGroup) * fleet.groups.size() +
                               sizeof(_tagGPSDevInfo) * fleet.vehicles.size() +
                               sizeof(_tagGPSVehiDevRelation) * relations);
    const int32_t counts[3] = {static_cast<int32_t>(fleet.groups.size()), static_cast<int32_t>(fleet.vehicles.size()),
                               static_cast<int32_t>(relations)};
    std::memcpy(block.data(), counts, sizeof counts);
    uint8_t* p = block.data() + kDeviceListHeadSize;
    for (const Group& g : fleet.groups) {
        _tagGPSDEVGroup rec{};
        rec.nID = g.id;
        rec.nParentID = g.parent;
        PutText(rec.szName, g.name);
        std::memcpy(p, &rec, sizeof rec);
        p += sizeof rec;
    }
    for (const Vehicle& v : fleet.vehicles) {
        _tagGPSDevInfo rec{};
        rec.nID = v.id;
        PutText(rec.szIDNO, VehicleNumber(v.id));
        PutText(rec.szName, v.name);
        PutText(rec.szSIM, "139" + std::to_string(10000000 + v.id));
        rec.nDevType = v.devType;
        rec.nGroup = v.group;
        rec.ucChnCount = static_cast<uint8_t>(v.channels);
        rec.ucIconType = static_cast<uint8_t>(v.iconType);
        for (int c = 0; c < std::min(v.channels, 12); ++c)
            PutText(rec.Names.szChnName[c], "CH" + std::to_string(c + 1));
        std::memcpy(p, &rec, sizeof rec);
        p += sizeof rec;
    }
    int deviceId = 1;
    for (const Vehicle& v : fleet.vehicles) {
        for (int d = 0; d < std::max(1, v.devices); ++d) {
            _tagGPSVehiDevRelation rel{};
            rel.nDevID = deviceId++;
            PutText(rel.szVehiIDNO, VehicleNumber(v.id));
            PutText(rel.szDevIDNO, DeviceNumber(v.id, d));
            std::string list;
            for (int c = 0; c < v.channels; ++c)
                list += (c ? "," : "") + std::to_string(c);
            PutText(rel.szChnList, list);
            rel.nDevType = v.devType;
            rel.uiCapability = v.capability;
            rel.ucMainDev = d == 0 ? 1 : 0;
            std::memcpy(p, &rel, sizeof rel);
            p += sizeof rel;
        }
    }
    return block;
}

// The managers take the fleet (an earlier one is brought up to date, with
// its change list, as a reload does).
inline bool Load(const Fleet& fleet)
{
    const std::vector<uint8_t> block = MakeBlock(fleet);
    deskbase::FleetLoad load;
    if (!load.Build(block.data(), block.size()))
        return false;
    load.UpdateManagers();
    return true;
}

// Vehicles numbered "V<id>" in group 1 "Fleet", each with one main device
// "D<id>" (device id deviceIdBase + id) of the channels "1,2,3,4", loaded
// as Load does.
struct NumberedVehicle {
    int id = 0;
    std::string name;
};

inline bool LoadNumbered(const std::vector<NumberedVehicle>& vehicles, int deviceIdBase)
{
    std::vector<uint8_t> block(kDeviceListHeadSize);
    const int32_t counts[3] = {1, static_cast<int32_t>(vehicles.size()), static_cast<int32_t>(vehicles.size())};
    std::memcpy(block.data(), counts, sizeof counts);
    const auto append = [&block](const void* p, size_t n) {
        block.insert(block.end(), static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n);
    };
    _tagGPSDEVGroup group{};
    group.nID = 1;
    PutText(group.szName, "Fleet");
    append(&group, sizeof group);
    for (const NumberedVehicle& vehicle : vehicles) {
        _tagGPSDevInfo rec{};
        rec.nID = vehicle.id;
        rec.nDevType = 1;
        rec.nGroup = 1;
        rec.ucChnCount = 4;
        rec.ucIconType = 1; // as servers send it: type 0 would draw (and read) as a channel in the trees
        PutText(rec.szIDNO, VehicleNumber(vehicle.id));
        PutText(rec.szName, vehicle.name);
        append(&rec, sizeof rec);
    }
    for (const NumberedVehicle& vehicle : vehicles) {
        _tagGPSVehiDevRelation rel{};
        rel.nDevID = deviceIdBase + vehicle.id;
        rel.nDevType = 1;
        rel.ucMainDev = 1;
        PutText(rel.szVehiIDNO, VehicleNumber(vehicle.id));
        PutText(rel.szDevIDNO, "D" + std::to_string(vehicle.id));
        PutText(rel.szChnList, "1,2,3,4");
        append(&rel, sizeof rel);
    }
    deskbase::FleetLoad load;
    if (!load.Build(block.data(), block.size()))
        return false;
    load.UpdateManagers();
    return true;
}

// Empties both managers.
inline void Clear()
{
    COMMONMGRVEHI_UpdateVehiInfo(nullptr, 0, nullptr, 0);
    COMMONMGRDEV_UpdateDevInfo(nullptr, 0);
    COMMONMGRDEV_FreeDevInfo();
}

inline long FindVehicle(int id) { return COMMONMGRVEHI_FindDvsDeviceByID(id); }

// The vehicle's main device goes online or offline.
inline void SetOnline(int vehicleId, bool online)
{
    COMMONDEV_SetOnline(COMMONVEHICLE_GetDevInfo(FindVehicle(vehicleId), 1), online ? 1 : 0);
}

// A large fleet: `companies` top-level groups with `fleetsPerCompany` groups
// each, the vehicles spread over the fleet groups.
inline Fleet Large(int vehicles, int companies, int fleetsPerCompany, int devicesPerVehicle, int channels)
{
    Fleet fleet;
    int id = 1;
    std::vector<int> fleetGroups;
    for (int c = 0; c < companies; ++c) {
        const int company = id++;
        fleet.groups.push_back({company, "Company " + std::to_string(c + 1), 0});
        for (int f = 0; f < fleetsPerCompany; ++f) {
            fleet.groups.push_back({id, "Fleet " + std::to_string(c + 1) + "-" + std::to_string(f + 1), company});
            fleetGroups.push_back(id++);
        }
    }
    for (int v = 0; v < vehicles; ++v) {
        Vehicle vehicle;
        vehicle.id = v + 1;
        vehicle.name = "Truck " + std::to_string(100000 + v);
        vehicle.group = fleetGroups.empty() ? 0 : fleetGroups[static_cast<size_t>(v) % fleetGroups.size()];
        vehicle.devType = 1 + v % 3;
        vehicle.channels = channels;
        vehicle.devices = devicesPerVehicle;
        fleet.vehicles.push_back(vehicle);
    }
    return fleet;
}

} // namespace test_fleet
