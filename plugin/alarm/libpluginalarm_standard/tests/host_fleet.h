#pragma once
// The vehicles a host has loaded before it prepares its plug-ins: a device
// list block put into libdeskbase's managers, as the program's load does.
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/fleet_load.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace host_fleet {

template <size_t N>
void PutText(char (&field)[N], const std::string& text)
{
    std::strncpy(field, text.c_str(), N - 1);
    field[N - 1] = 0;
}

// Group 1 with one vehicle "V<id>" (device "D<id>") for each id.
inline bool LoadVehicles(const std::vector<int32_t>& ids)
{
    std::vector<_tagGPSDEVGroup> groups(1);
    groups[0].nID = 1;
    PutText(groups[0].szName, "Fleet");
    std::vector<_tagGPSDevInfo> vehicles;
    std::vector<_tagGPSVehiDevRelation> relations;
    for (int32_t id : ids) {
        _tagGPSDevInfo v{};
        v.nID = id;
        PutText(v.szIDNO, "V" + std::to_string(id));
        PutText(v.szName, "Truck " + std::to_string(id));
        v.nDevType = 1;
        v.nGroup = 1;
        v.ucChnCount = 4;
        vehicles.push_back(v);
        _tagGPSVehiDevRelation r{};
        r.nDevID = 1000 + id;
        PutText(r.szVehiIDNO, "V" + std::to_string(id));
        PutText(r.szDevIDNO, "D" + std::to_string(id));
        PutText(r.szChnList, "1,2,3,4");
        r.nDevType = 1;
        r.ucMainDev = 1;
        relations.push_back(r);
    }
    std::vector<uint8_t> block(12);
    const int32_t counts[3] = {1, static_cast<int32_t>(vehicles.size()), static_cast<int32_t>(relations.size())};
    std::memcpy(block.data(), counts, sizeof counts);
    auto append = [&block](const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        block.insert(block.end(), b, b + n);
    };
    append(groups.data(), groups.size() * sizeof(_tagGPSDEVGroup));
    append(vehicles.data(), vehicles.size() * sizeof(_tagGPSDevInfo));
    append(relations.data(), relations.size() * sizeof(_tagGPSVehiDevRelation));
    deskbase::FleetLoad load;
    if (!load.Build(block.data(), block.size()))
        return false;
    load.UpdateManagers();
    return true;
}

// The vehicle id the host's editor passes (vehicle integer property 1) of
// the vehicle "V<number>"; 0 when the model has no such vehicle.
inline int32_t VehicleId(int32_t number)
{
    const long vehicle = COMMONMGRVEHI_FindDvsDeviceByIDNO(("V" + std::to_string(number)).c_str());
    return vehicle ? COMMONVEHICLE_GetDevInt(vehicle, 1) : 0;
}

} // namespace host_fleet
