// A vehicle of the library's manager whose group id changes outside an update
// (a pushed device-information change, COMMONVEHICLE_SetGroup, a new record):
// the group tree follows it at once, counts per group stay right, and a later
// update that removes the vehicle leaves nothing of it in any node (the old
// node used to keep a dangling entry that the group lists then read).
#include "libdeskbase/model/common_array.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/managers/vehicle_mgr.h"
#include "libdeskbase/model/vehicle/vehicle_base.h"
#include "model_fixture.h"

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace vehicle_group_move_test {

namespace {

using model_test::Put;

struct VehicleSetup {
    int id;
    std::string number;
    int group;
};

// 1 > {2, 3}; vehicles V10 and V11 in 2, V12 in 3.
const std::vector<VehicleSetup> kFleet = {{10, "V10", 2}, {11, "V11", 2}, {12, "V12", 3}};

class VehicleGroupMoveTest : public model_test::ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        Empty();
    }
    void TearDown() override
    {
        Empty();
        DropLoad();
        ModelTest::TearDown();
    }
    static void Empty() { COMMONMGRVEHI_UpdateVehiInfo(nullptr, 0, nullptr, 0); }

    // The caller's temporary model of one load, handed to the manager; the
    // caller's objects are deleted right after, as the loader does.
    void Load(const std::vector<VehicleSetup>& fleet)
    {
        for (const auto& [id, parent] : {std::pair{1, 0}, {2, 1}, {3, 1}}) {
            const long group = COMMONFACTORYGROUP_CreateObject();
            _tagGPSDEVGroup rec{};
            rec.nID = id;
            rec.nParentID = parent;
            rec.cKind = static_cast<int8_t>(id == 1 ? 1 : 2);
            Put(rec.szName, "group " + std::to_string(id));
            COMMONGROUP_SetGroupInfo(group, &rec);
            m_groups.push_back(group);
        }
        for (const VehicleSetup& s : fleet) {
            const long vehicle = COMMONFACTORYVEHI_CreateObject(1);
            _tagGPSDevInfo rec{};
            rec.nID = s.id;
            rec.nDevType = 1;
            rec.nGroup = s.group;
            Put(rec.szIDNO, s.number);
            Put(rec.szName, "Truck " + s.number);
            COMMONVEHICLE_SetDevInfo(vehicle, &rec);
            COMMONVEHICLE_SetVehiIDNO(vehicle, s.number.c_str());
            const long dev = COMMONFACTORYDEV_CreateObject(1);
            _tagGPSVehiDevRelation rel{};
            rel.nDevID = 100 + s.id;
            rel.nDevType = 1;
            rel.ucMainDev = 1;
            Put(rel.szVehiIDNO, s.number);
            Put(rel.szDevIDNO, "D" + s.number.substr(1));
            COMMONDEV_SetDevRelationInfo(dev, &rel);
            COMMONVEHICLE_AddDevice(vehicle, dev);
            m_devices.push_back(dev);
            m_vehicles.push_back(vehicle);
        }
        COMMONMGRVEHI_UpdateVehiInfo(m_vehicles.data(), static_cast<int>(m_vehicles.size()), m_groups.data(),
                                     static_cast<int>(m_groups.size()));
        DropLoad();
    }

    void DropLoad()
    {
        if (m_keepLoads) {
            m_kept.insert(m_kept.end(), m_devices.begin(), m_devices.end());
            m_kept.insert(m_kept.end(), m_vehicles.begin(), m_vehicles.end());
            m_kept.insert(m_kept.end(), m_groups.begin(), m_groups.end());
            m_devices.clear();
            m_vehicles.clear();
            m_groups.clear();
            return;
        }
        for (long h : m_kept)
            COMMONFACTORYVEHI_DeleteObject(h); // deletes whatever kind the handle names
        m_kept.clear();
        for (long h : m_devices)
            COMMONFACTORYDEV_DeleteObject(h);
        for (long h : m_vehicles)
            COMMONFACTORYVEHI_DeleteObject(h);
        for (long h : m_groups)
            COMMONFACTORYGROUP_DeleteObject(h);
        m_devices.clear();
        m_vehicles.clear();
        m_groups.clear();
    }

    // The numbers of the vehicles a group list names.
    static std::vector<std::string> GroupList(int group, bool subTree = false)
    {
        long* handles = nullptr;
        int count = 0;
        if (subTree)
            COMMONMGRVEHI_GetGroupAllDev(group, &handles, count, -1, -1, -1);
        else
            COMMONMGRVEHI_GetGroupDev(group, &handles, count, -1, -1, -1);
        std::vector<std::string> numbers;
        for (int i = 0; i < count; ++i) // a vehicle a racing load removed meanwhile reads as null
            if (const char* number = COMMONVEHICLE_GetVehicleIDNOForChar(handles[i]))
                numbers.emplace_back(number);
        LIBCOMMON_Release(handles);
        return numbers;
    }

    // Own vehicles and vehicles of the sub-tree, as the tree's captions count them.
    static std::pair<int, int> Counts(int group)
    {
        return {COMMONMGRVEHI_GetCount(group, 1), COMMONMGRVEHI_GetCount(group, 2)};
    }

    // A device-information change as the server pushes it for a vehicle.
    static _tagGPSDEVDevInfo ChangeOf(long vehicle, int group)
    {
        _tagGPSDEVDevInfo change{};
        const _tagGPSDevInfo* rec = COMMONVEHICLE_GetDeviceInfo(vehicle);
        change.nID = rec->nID;
        std::memcpy(change.szName, rec->szName, sizeof change.szName);
        change.nDevType = rec->nDevType;
        change.nGroup = group;
        change.nOnline = 1;
        return change;
    }

    using Numbers = std::vector<std::string>;

    // Loads' objects kept until the racing threads stop (see the race test).
    bool m_keepLoads = false;

private:
    std::vector<long> m_groups, m_vehicles, m_devices;
    std::vector<long> m_kept;
};

TEST_F(VehicleGroupMoveTest, APushedDeviceInfoChangeMovesTheVehicleAndAReloadRemovesItCleanly)
{
    Load(kFleet);
    const long v10 = COMMONMGRVEHI_FindDvsDeviceByIDNO("V10");
    ASSERT_NE(v10, 0);
    EXPECT_EQ(GroupList(2), (Numbers{"V10", "V11"}));

    const _tagGPSDEVDevInfo change = ChangeOf(v10, 3);
    COMMONVEHICLE_UpdateDevInfo(v10, &change);
    EXPECT_EQ(COMMONVEHICLE_GetDevInt(v10, 6), 3);
    EXPECT_EQ(GroupList(2), (Numbers{"V11"}));
    EXPECT_EQ(GroupList(3), (Numbers{"V10", "V12"}));
    EXPECT_EQ(Counts(2), std::pair(1, 1));
    EXPECT_EQ(Counts(3), std::pair(2, 2));
    EXPECT_EQ(Counts(1), std::pair(0, 3)); // each vehicle once in the sub-tree
    EXPECT_EQ(GroupList(1, true), (Numbers{"V10", "V11", "V12"}));

    // The next load no longer has it: no node keeps it (the group lists would
    // read the deleted vehicle).
    Load({kFleet[1], kFleet[2]});
    EXPECT_EQ(COMMONMGRVEHI_FindDvsDeviceByIDNO("V10"), 0);
    EXPECT_EQ(GroupList(2), (Numbers{"V11"}));
    EXPECT_EQ(GroupList(3), (Numbers{"V12"}));
    EXPECT_EQ(GroupList(1, true), (Numbers{"V11", "V12"}));
    EXPECT_EQ(Counts(2), std::pair(1, 1));
    EXPECT_EQ(Counts(3), std::pair(1, 1));
    EXPECT_EQ(Counts(1), std::pair(0, 2));
}

TEST_F(VehicleGroupMoveTest, SetGroupMovesTheVehicleAndAReloadMovesItOnFromWhereItIs)
{
    Load(kFleet);
    const long v11 = COMMONMGRVEHI_FindDvsDeviceByIDNO("V11");
    ASSERT_NE(v11, 0);

    COMMONVEHICLE_SetGroup(v11, 3);
    EXPECT_EQ(GroupList(2), (Numbers{"V10"}));
    EXPECT_EQ(GroupList(3), (Numbers{"V11", "V12"}));
    EXPECT_EQ(Counts(3), std::pair(2, 2));

    // To a group the manager does not hold: listed there, counted there.
    COMMONVEHICLE_SetGroup(v11, 7);
    EXPECT_EQ(GroupList(3), (Numbers{"V12"}));
    EXPECT_EQ(GroupList(7), (Numbers{"V11"}));
    EXPECT_EQ(Counts(7), std::pair(1, 1));
    EXPECT_EQ(Counts(1), std::pair(0, 2)); // 7 is not below 1

    // The load still has it in group 2: it goes back there from 7, and is in
    // no other node.
    Load(kFleet);
    EXPECT_EQ(COMMONMGRVEHI_FindDvsDeviceByIDNO("V11"), v11); // held in place
    EXPECT_EQ(GroupList(2), (Numbers{"V10", "V11"}));
    EXPECT_EQ(GroupList(3), (Numbers{"V12"}));
    EXPECT_TRUE(GroupList(7).empty());
    EXPECT_EQ(Counts(7), std::pair(0, 0));

    // Moved again, then removed by a load.
    COMMONVEHICLE_SetGroup(v11, 3);
    Load({kFleet[0], kFleet[2]});
    EXPECT_EQ(GroupList(2), (Numbers{"V10"}));
    EXPECT_EQ(GroupList(3), (Numbers{"V12"}));
    EXPECT_EQ(GroupList(1, true), (Numbers{"V10", "V12"}));
    EXPECT_EQ(Counts(1), std::pair(0, 2));
}

TEST_F(VehicleGroupMoveTest, ANewRecordMovesTheVehicleToo)
{
    Load(kFleet);
    const long v12 = COMMONMGRVEHI_FindDvsDeviceByIDNO("V12");
    ASSERT_NE(v12, 0);
    _tagGPSDevInfo rec = *COMMONVEHICLE_GetDeviceInfo(v12);
    rec.nGroup = 2;
    COMMONVEHICLE_SetDevInfo(v12, &rec);
    EXPECT_EQ(GroupList(2), (Numbers{"V10", "V11", "V12"}));
    EXPECT_TRUE(GroupList(3).empty());
    Load({kFleet[0], kFleet[1]});
    EXPECT_EQ(GroupList(2), (Numbers{"V10", "V11"}));
    EXPECT_EQ(Counts(1), std::pair(0, 2));
}

// The caller's own vehicles are not the manager's: changing their group
// leaves the manager's tree alone.
TEST_F(VehicleGroupMoveTest, TheCallersOwnVehicleIsNotFiled)
{
    Load(kFleet);
    const long own = COMMONFACTORYVEHI_CreateObject(1);
    _tagGPSDevInfo rec{};
    rec.nID = 10; // the id of a held vehicle
    rec.nGroup = 2;
    COMMONVEHICLE_SetDevInfo(own, &rec);
    COMMONVEHICLE_SetGroup(own, 3);
    EXPECT_EQ(COMMONVEHICLE_GetDevInt(own, 6), 3);
    EXPECT_EQ(GroupList(2), (Numbers{"V10", "V11"}));
    EXPECT_EQ(GroupList(3), (Numbers{"V12"}));
    COMMONFACTORYVEHI_DeleteObject(own);
}

// Group changes pushed on one thread, lists and counts on another, loads that
// add and remove the moving vehicle on a third: nothing of a removed vehicle
// is ever read (AddressSanitizer, ThreadSanitizer), and at the end every
// vehicle is filed exactly once, under its group.
TEST_F(VehicleGroupMoveTest, GroupPushesRaceListsAndReloads)
{
    // The pusher's handle of V10 goes stale when a load removes V10, and its
    // address can then come back as one of the next load's own objects: those
    // stay until the threads stop, as a caller must keep an object alive while
    // another thread may name it.
    m_keepLoads = true;
    Load(kFleet);
    std::atomic<bool> stop{false};
    std::atomic<int> moves{0}, walks{0};
    std::thread pusher([&] {
        for (int i = 0; !stop.load(); ++i) {
            // The handle may be gone by now: the export then refuses it.
            const long v10 = COMMONMGRVEHI_FindDvsDeviceByIDNO("V10");
            if (!v10)
                continue;
            if (i % 2) {
                COMMONVEHICLE_SetGroup(v10, 2 + i % 3);
            } else {
                _tagGPSDEVDevInfo change{};
                change.nDevType = 1;
                change.nGroup = 2 + i % 3;
                COMMONVEHICLE_UpdateDevInfo(v10, &change);
            }
            ++moves;
        }
    });
    std::thread walker([&] {
        // Counts only: a handle of a list may be gone by the time it is read.
        while (!stop.load()) {
            for (int group : {1, 2, 3, 4}) {
                int count = 0;
                COMMONMGRVEHI_GetGroupDev(group, nullptr, count, 0x11, 0x1111, 0x111); // reads the vehicles
                COMMONMGRVEHI_GetGroupAllDev(group, nullptr, count, -1, -1, -1);
                (void)Counts(group);
            }
            ++walks;
        }
    });
    for (int round = 0; round < 200 || moves.load() < 500 || walks.load() < 50; ++round)
        Load(round % 2 ? kFleet : std::vector<VehicleSetup>{kFleet[1], kFleet[2]});
    stop = true;
    pusher.join();
    walker.join();
    m_keepLoads = false;

    // A last load puts V10 back into group 2, from wherever it was.
    Load(kFleet);
    EXPECT_EQ(GroupList(2), (Numbers{"V10", "V11"}));
    EXPECT_EQ(GroupList(3), (Numbers{"V12"}));
    EXPECT_TRUE(GroupList(4).empty());
    EXPECT_EQ(Counts(1), std::pair(0, 3));
}

} // namespace

} // namespace vehicle_group_move_test
