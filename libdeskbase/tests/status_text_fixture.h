#pragma once
// Set-up shared by the status and alarm text tests: a vehicle of the
// vehicle manager with devices of chosen types, capabilities and disk types,
// a device of the caller with the same id (found through the manager as the
// texts find it), an empty alarm shield and an empty manager afterwards.
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/device/dev_base.h"
#include "libdeskbase/model/vehicle/vehicle_base.h"
#include "libdeskbase/settings/alarm_shield.h"
#include "libdeskbase/tests/model_fixture.h"

#include <string>
#include <vector>

namespace status_text_test {

struct DevSetup {
    int type = DEV_TYPE_VORU;
    uint32_t caps = 1; // capability bit 0: disks, inputs, channels
    int diskType = 0;
    int protocol = 0;
};

struct VehicleSetup {
    int ioCount = 0;
    int chnCount = 0;
    int tempCount = 0;
    std::vector<DevSetup> devices = {DevSetup{}};
};

class StatusTextFixture : public model_test::ModelTest {
protected:
    static constexpr int kVehicleId = 700;
    static constexpr int kFirstDevId = 7000;

    void SetUp() override
    {
        ModelTest::SetUp();
        EmptyManager();
        Shield()->SetListAlarmShield(nullptr, 0);
    }
    void TearDown() override
    {
        for (long d : m_devices)
            COMMONFACTORYDEV_DeleteObject(d);
        EmptyManager();
        Shield()->SetListAlarmShield(nullptr, 0);
        ModelTest::TearDown();
    }

    static CVMgrDeviceUserAlarmShield* Shield() { return CStaticObject<CVMgrDeviceUserAlarmShield>::GetInstance(); }
    static void EmptyManager() { COMMONMGRVEHI_UpdateVehiInfo(nullptr, 0, nullptr, 0); }
    void ShieldTypes(std::vector<int> keys) { Shield()->SetListAlarmShield(keys.data(), static_cast<int>(keys.size())); }

    static std::string DevNumber(int index) { return "D" + std::to_string(kFirstDevId + index); }

    static _tagGPSVehiDevRelation Relation(int index, const DevSetup& s)
    {
        _tagGPSVehiDevRelation rel{};
        rel.nDevID = kFirstDevId + index;
        rel.nDevType = s.type;
        rel.uiCapability = s.caps;
        rel.cDiskType = static_cast<int8_t>(s.diskType);
        rel.cProtocol = static_cast<int8_t>(s.protocol);
        rel.ucMainDev = index == 0 ? 1 : 0;
        rel.nOnline = 1;
        model_test::Put(rel.szVehiIDNO, "VEH700");
        model_test::Put(rel.szDevIDNO, DevNumber(index));
        return rel;
    }

    // Loads the vehicle into the manager; its handle there.
    long LoadVehicle(const VehicleSetup& setup)
    {
        const long vehicle = CallerVehicle(setup);
        COMMONMGRVEHI_UpdateVehiInfo(const_cast<long*>(&vehicle), 1, nullptr, 0);
        COMMONFACTORYVEHI_DeleteObject(vehicle);
        return COMMONMGRVEHI_FindDvsDeviceByID(kVehicleId);
    }

    // The vehicle as the caller's load builds it, for COMMONMGRVEHI_UpdateVehiInfo;
    // the caller deletes it.
    static long CallerVehicle(const VehicleSetup& setup)
    {
        const long vehicle = COMMONFACTORYVEHI_CreateObject(1);
        _tagGPSDevInfo rec{};
        rec.nID = kVehicleId;
        rec.nDevType = 1;
        rec.ucChnCount = static_cast<uint8_t>(setup.chnCount);
        rec.Names.ucIOCount = static_cast<uint8_t>(setup.ioCount);
        rec.Names.ucTempCount = static_cast<uint8_t>(setup.tempCount);
        for (int i = 0; i < 12; ++i)
            model_test::Put(rec.Names.szChnName[i], "C" + std::to_string(i + 1));
        for (int i = 0; i < 8; ++i)
            model_test::Put(rec.Names.szIONameLow[i], "In" + std::to_string(i + 1));
        for (int i = 0; i < 4; ++i) {
            model_test::Put(rec.Names.szIONameHigh[i], "In" + std::to_string(i + 9));
            model_test::Put(rec.Names.szTempName[i], "T" + std::to_string(i + 1));
        }
        model_test::Put(rec.szIDNO, "VEH700");
        COMMONVEHICLE_SetDevInfo(vehicle, &rec);
        COMMONVEHICLE_SetVehiIDNO(vehicle, "VEH700");
        for (size_t i = 0; i < setup.devices.size(); ++i) {
            const long dev = COMMONFACTORYDEV_CreateObject(setup.devices[i].type);
            const _tagGPSVehiDevRelation rel = Relation(static_cast<int>(i), setup.devices[i]);
            COMMONDEV_SetDevRelationInfo(dev, &rel);
            COMMONVEHICLE_AddDevice(vehicle, dev);
            COMMONFACTORYDEV_DeleteObject(dev);
        }
        return vehicle;
    }

    // A device of the caller with the id of the vehicle's device `index`
    // (or of no vehicle at all when nothing is loaded).
    long Device(const DevSetup& setup, int index = 0)
    {
        const long dev = COMMONFACTORYDEV_CreateObject(setup.type);
        const _tagGPSVehiDevRelation rel = Relation(index, setup);
        COMMONDEV_SetDevRelationInfo(dev, &rel);
        m_devices.push_back(dev);
        return dev;
    }

    // Stores a record for the vehicle's device `index`.
    static void Push(long vehicle, int index, const _tagGPSVehicleGps& gps)
    {
        _GPSVehicleState st{};
        model_test::Put(st.szDevIDNO, DevNumber(index));
        st.Gps = gps;
        COMMONVEHICLE_UpdateVehiRunning(vehicle, &st, 0);
    }

    // A record with a current fix and the status words given.
    static _tagGPSVehicleGps Gps(uint32_t s1 = 0, uint32_t s2 = 0, uint32_t s3 = 0, uint32_t s4 = 0)
    {
        _tagGPSVehicleGps g{};
        g.GpsTime = GpsTimePack(2026, 3, 4, 5, 6, 7);
        g.uiStatus1 = s1 | kGpsStatus1Valid;
        g.uiStatus2 = s2;
        g.uiStatus3 = s3;
        g.uiStatus4 = s4;
        g.nLongitude = 113000000;
        g.nLatitude = 22000000;
        return g;
    }

    std::vector<long> m_devices;
};

using model_test::Text;

} // namespace status_text_test
