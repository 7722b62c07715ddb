// The load of the model from the device-list block, through the exports
// only, as the main program does it after login.
#include "libdeskbase/model/fleet_load.h"

#include "base/device_list_block.h"
#include "base/fleet_relation.h"
#include "base/status_records.h"
#include "libdeskbase/model/common_array.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrdev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/managers/vehicle_mgr.h"
#include "libdeskbase/settings/static_object.h"
#include "libdeskbase/settings/svr_ver.h"

#include <cstring>
#include <string>
#include <unordered_map>
#include <utility>

namespace deskbase {

namespace {

// A text field that may fill its width without a terminator.
template <size_t N>
std::string FieldString(const char (&field)[N])
{
    return std::string(field, strnlen(field, N));
}

template <class T>
T CopyRecord(const T* records, int index)
{
    T rec;
    std::memcpy(&rec, reinterpret_cast<const unsigned char*>(records) + sizeof(T) * static_cast<size_t>(index),
                sizeof(T));
    return rec;
}

// The number of the vehicle's devices and the last of them.
std::pair<int, long> LastDeviceOf(long vehicle)
{
    long* devices = nullptr;
    int count = 0;
    COMMONVEHICLE_GetDevList(vehicle, &devices, count);
    const long last = count > 0 && devices ? devices[count - 1] : 0;
    LIBCOMMON_Release(devices);
    return {count, last};
}

} // namespace

// The devices are the vehicles' own: they go with their vehicles.
FleetLoad::~FleetLoad()
{
    for (long h : m_vehicles)
        COMMONFACTORYVEHI_DeleteObject(h);
    for (long h : m_groups)
        COMMONFACTORYGROUP_DeleteObject(h);
}

bool FleetLoad::Build(const void* data, size_t size, bool skipGroups)
{
    DeviceListRecords block;
    if (!::ParseDeviceListBlock(data, size, block))
        return false;

    // A new load replaces the objects of the previous one.
    {
        FleetLoad previous;
        previous.m_groups.swap(m_groups);
        previous.m_vehicles.swap(m_vehicles);
        previous.m_devices.swap(m_devices);
    }

    if (!skipGroups) {
        m_groups.reserve(static_cast<size_t>(block.groupCount));
        for (int i = 0; i < block.groupCount; ++i) {
            const _tagGPSDEVGroup rec = CopyRecord(block.groups, i);
            const long group = COMMONFACTORYGROUP_CreateObject();
            if (!group)
                continue;
            COMMONGROUP_SetGroupInfo(group, &rec);
            m_groups.push_back(group);
        }
    }

    // The device is made and added as the load sequence says; then, as the
    // vehicle holds a copy of it, our own device is deleted at once and the
    // vehicle's copy stands for it (tied to the vehicle like our own was).
    // One copy less of every device is alive while the managers copy.
    auto addDevice = [this](const _tagGPSVehiDevRelation& rel, long vehicle) {
        const long dev = COMMONFACTORYDEV_CreateObject(rel.nDevType);
        if (!dev)
            return;
        COMMONDEV_SetDevRelationInfo(dev, &rel);
        COMMONDEV_SetDevVehicleHandle(dev, vehicle);
        const int before = LastDeviceOf(vehicle).first;
        COMMONVEHICLE_AddDevice(vehicle, dev);
        COMMONFACTORYDEV_DeleteObject(dev);
        const auto [count, copy] = LastDeviceOf(vehicle);
        if (count <= before || !copy)
            return; // the vehicle could not copy it
        COMMONDEV_SetDevVehicleHandle(copy, vehicle);
        m_devices.push_back(copy);
    };

    const bool v7 = CStaticObject<CSvrVer>::GetInstance()->IsSvrVerV7();
    // The vehicles made, by number; of two with one number the first stays.
    std::unordered_map<std::string, long> byNumber;
    byNumber.reserve(static_cast<size_t>(block.vehicleCount));
    m_vehicles.reserve(static_cast<size_t>(block.vehicleCount));
    for (int i = 0; i < block.vehicleCount; ++i) {
        const _tagGPSDevInfo rec = CopyRecord(block.vehicles, i);
        const long vehicle = COMMONFACTORYVEHI_CreateObject(rec.nDevType);
        if (!vehicle)
            continue;
        m_vehicles.push_back(vehicle);
        COMMONVEHICLE_SetDevInfo(vehicle, &rec);
        const std::string number = FieldString(rec.szIDNO);
        byNumber.emplace(number, vehicle);
        COMMONVEHICLE_SetVehiIDNO(vehicle, number.c_str());
        if (!v7)
            addDevice(MakeRelationFromVehicle(rec), vehicle);
    }

    m_devices.reserve(m_devices.size() + static_cast<size_t>(block.relationCount));
    for (int i = 0; i < block.relationCount; ++i) {
        const _tagGPSVehiDevRelation rel = CopyRecord(block.relations, i);
        const auto found = byNumber.find(FieldString(rel.szVehiIDNO));
        if (found == byNumber.end())
            continue;
        addDevice(rel, found->second);
    }
    return true;
}

void FleetLoad::UpdateManagers()
{
    COMMONMGRVEHI_UpdateVehiInfo(m_vehicles.data(), static_cast<int>(m_vehicles.size()), m_groups.data(),
                                 static_cast<int>(m_groups.size()));
    COMMONMGRDEV_UpdateDevInfo(m_devices.data(), static_cast<int>(m_devices.size()));
}

// The status download in the login task's form: the managers' device and
// vehicle of each record. Coordinates are not converted for the map yet, so
// the device's record and the vehicle's position record both hold the
// position block as received; when a conversion comes it is applied to
// rec.Gps once, before both updates, and the vehicle takes that same block
// (as the live pushes do), not a copy saved before the conversion.
int FleetLoad::ApplyStatus(const void* data, size_t size)
{
    if (!data)
        return 0;
    const auto* bytes = static_cast<const unsigned char*>(data);
    const size_t count = size / sizeof(_GPSVehicleState);
    int taken = 0;
    for (size_t i = 0; i < count; ++i) {
        _GPSVehicleState rec;
        std::memcpy(&rec, bytes + i * sizeof rec, sizeof rec);
        const std::string number = FieldString(rec.szDevIDNO);
        const long dev = COMMONMGRDEV_FindDvsDeviceByIDNO(number.c_str());
        if (!dev)
            continue;
        if (COMMONDEV_UpdateVehiRunning(dev, &rec, 1))
            ++taken;
        const int devId = COMMONDEV_GetDevInt(dev, 1);
        // Found and updated under the manager's shared lock, as live pushes
        // are: a concurrent update cannot delete the vehicle in between, and
        // lists and searches go on.
        WithVehicleManagerShared([&] {
            long vehicle = COMMONMGRVEHI_FindVehicleFromDev(number.c_str());
            if (!vehicle)
                vehicle = COMMONMGRVEHI_FindVechicleFromDevID(devId);
            if (vehicle && COMMONVEHICLE_UpdateVehiRunning(vehicle, &rec, 1))
                COMMONVEHICLE_SetVehicleGPS(vehicle, &rec.Gps);
        });
    }
    return taken;
}

} // namespace deskbase
