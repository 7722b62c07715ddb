// The device-list block and the load of the model from it into both
// managers, and the status download applied after it.
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrdev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/fleet_load.h"
#include "libdeskbase/model/live_registry.h"
#include "model_fixture.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace fleet_load_test {

namespace {

using model_test::Put;

// Collects records and lays them out as one device-list block: a 12-byte head with three 32-bit
// counts, then the 104-byte groups, the 856-byte vehicles and the 960-byte relations, with no gaps
// between them.
struct BlockWriter {
    std::vector<_tagGPSDEVGroup> groups;
    std::vector<_tagGPSDevInfo> vehicles;
    std::vector<_tagGPSVehiDevRelation> relations;

    void Group(int id, int parent, const std::string& name)
    {
        _tagGPSDEVGroup g{};
        g.nID = id;
        g.nParentID = parent;
        Put(g.szName, name);
        groups.push_back(g);
    }
    // The returned reference points into the vehicles vector and is good only until the next
    // Vehicle call, which may move the records. Further fields have to be set before another
    // vehicle is added.
    _tagGPSDevInfo& Vehicle(int id, const std::string& number, int group)
    {
        _tagGPSDevInfo v{};
        v.nID = id;
        Put(v.szIDNO, number);
        Put(v.szName, "Truck " + number);
        Put(v.szSIM, "1390000" + std::to_string(id));
        v.nDevType = 1;
        v.nGroup = group;
        v.ucChnCount = 2;
        vehicles.push_back(v);
        return vehicles.back();
    }
    void Relation(int devId, const std::string& vehicle, const std::string& number, int devType = 1)
    {
        _tagGPSVehiDevRelation r{};
        r.nDevID = devId;
        Put(r.szVehiIDNO, vehicle);
        Put(r.szDevIDNO, number);
        Put(r.szChnList, "1,2");
        r.nDevType = devType;
        r.ucMainDev = 1;
        relations.push_back(r);
    }
    // The block, `lead` bytes into the result (to place it at odd addresses).
    std::vector<uint8_t> Bytes(size_t lead = 0) const
    {
        std::vector<uint8_t> out(lead + 12);
        const int32_t counts[3] = {static_cast<int32_t>(groups.size()), static_cast<int32_t>(vehicles.size()),
                                   static_cast<int32_t>(relations.size())};
        // Copied as bytes because lead can put the counts at an address that does not suit an
        // int32_t; with lead 3 they start at byte 3.
        std::memcpy(out.data() + lead, counts, sizeof counts);
        auto append = [&out](const void* p, size_t n) {
            const auto* b = static_cast<const uint8_t*>(p);
            out.insert(out.end(), b, b + n);
        };
        append(groups.data(), groups.size() * sizeof(_tagGPSDEVGroup));
        append(vehicles.data(), vehicles.size() * sizeof(_tagGPSDevInfo));
        append(relations.data(), relations.size() * sizeof(_tagGPSVehiDevRelation));
        return out;
    }
};

// Unlike BlockWriter, sets the counts and the body length apart from each other, so the head can
// claim more records than the zero bytes after it hold, or a negative number of them.
std::vector<uint8_t> Head(int32_t g, int32_t v, int32_t r, size_t bodyBytes)
{
    std::vector<uint8_t> out(12 + bodyBytes, 0);
    const int32_t counts[3] = {g, v, r};
    std::memcpy(out.data(), counts, sizeof counts);
    return out;
}

class FleetLoadTest : public model_test::ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        // The managers are reached through free functions without an instance, so the tests of one
        // process share them. They are emptied before and after each test so that counts and
        // look-ups start from nothing.
        EmptyManagers();
    }
    void TearDown() override
    {
        EmptyManagers();
        ModelTest::TearDown();
    }
    static void EmptyManagers()
    {
        // Null lists with zero counts replace the managed vehicles and groups by nothing. The
        // devices sit in a manager of their own and are freed by the second call.
        COMMONMGRVEHI_UpdateVehiInfo(nullptr, 0, nullptr, 0);
        COMMONMGRDEV_FreeDevInfo();
    }
    static int ManagerVehicles()
    {
        int count = 0;
        // The vehicle count is the return value here, while the device manager's call below gives
        // its count through the parameter.
        return COMMONMGRVEHI_GetAllDevMap(nullptr, count, -1, -1, -1);
    }
    static int ManagerDevices()
    {
        int count = 0;
        COMMONMGRDEV_GetAllDeviceStatus(nullptr, count);
        return count;
    }
    // Counts the live objects of a kind wherever they are held, so tests compare it with a value
    // taken earlier and not with a fixed number.
    static int Live(deskbase::ObjKind kind) { return deskbase::LiveCount(kind); }
};

TEST_F(FleetLoadTest, ABlockWithZeroCountsMakesNothing)
{
    const std::vector<uint8_t> block = Head(0, 0, 0, 0);
    ASSERT_EQ(block.size(), 12u);
    deskbase::FleetLoad load;
    ASSERT_TRUE(load.Build(block.data(), block.size()));
    EXPECT_TRUE(load.Groups().empty());
    EXPECT_TRUE(load.Vehicles().empty());
    EXPECT_TRUE(load.Devices().empty());
    load.UpdateManagers();
    EXPECT_EQ(ManagerVehicles(), 0);
    EXPECT_EQ(ManagerDevices(), 0);
    long* groups = nullptr;
    int count = 5;
    EXPECT_EQ(COMMONMGRVEHI_GetGroup(&groups, count), 0);
    EXPECT_EQ(groups, nullptr);
}

// Counts are checked against the length before anything is read.
TEST_F(FleetLoadTest, ShortOrLyingBlocksAreRefused)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // A negative count makes the needed length smaller, so a length check alone would let it pass.
    // The one-byte cases sit on the border: one record of each kind needs 104 + 856 + 960 = 1920
    // bytes after the head and gets 1919.
    const Case cases[] = {
        {"empty", {}},
        {"short head", std::vector<uint8_t>(11, 0)},
        {"negative groups", Head(-1, 0, 0, 0)},
        {"negative vehicles", Head(0, -1, 0, 856)},
        {"negative relations", Head(0, 0, -5, 960)},
        {"group one byte short", Head(1, 0, 0, 103)},
        {"vehicle one byte short", Head(0, 1, 0, 855)},
        {"relation one byte short", Head(1, 1, 1, 104 + 856 + 959)},
        {"counts with no records", Head(2, 2, 2, 0)},
        // 960 * 4473925 wraps to 704 in 32 bits.
        {"relation count wrapping 32 bits", Head(0, 0, 4473925, 704)},
        {"largest counts", Head(INT32_MAX, INT32_MAX, INT32_MAX, 64)},
    };
    for (const Case& c : cases) {
        DeviceListRecords block;
        // 77 marks the output before the call: a refused block must leave the count in the
        // caller's structure as it was.
        block.groupCount = 77;
        EXPECT_FALSE(::ParseDeviceListBlock(c.bytes.data(), c.bytes.size(), block)) << c.name;
        EXPECT_EQ(block.groupCount, 77) << c.name;
        deskbase::FleetLoad load;
        EXPECT_FALSE(load.Build(c.bytes.data(), c.bytes.size())) << c.name;
        EXPECT_TRUE(load.Groups().empty() && load.Vehicles().empty() && load.Devices().empty()) << c.name;
    }
    DeviceListRecords block;
    EXPECT_FALSE(::ParseDeviceListBlock(nullptr, 12, block));
}

// Records at any address are read through copies; bytes after the last
// record are ignored.
TEST_F(FleetLoadTest, UnalignedBlockWithTrailingBytesIsRead)
{
    // On generation 6 the vehicle would get a device of its own as well, and the load would list
    // two devices instead of one.
    SetServerV7(true);
    BlockWriter w;
    w.Group(1, 0, "North");
    w.Vehicle(10, "V10", 1);
    w.Relation(100, "V10", "D100");
    // Three bytes in front put the first group at byte 3 + 12 = 15 of the buffer, and start skips
    // them again. The added 0xEE belongs to no record.
    std::vector<uint8_t> bytes = w.Bytes(3);
    bytes.push_back(0xEE);
    const uint8_t* start = bytes.data() + 3;
    const size_t size = bytes.size() - 3;

    DeviceListRecords block;
    ASSERT_TRUE(::ParseDeviceListBlock(start, size, block));
    EXPECT_EQ(block.groupCount, 1);
    EXPECT_EQ(block.vehicleCount, 1);
    EXPECT_EQ(block.relationCount, 1);
    // The parser hands back pointers into the caller's buffer, here 12 + 104 + 856 = 972 bytes
    // from its start, so the buffer has to live as long as they are used.
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(block.relations), start + 12 + 104 + 856);

    deskbase::FleetLoad load;
    ASSERT_TRUE(load.Build(start, size));
    ASSERT_EQ(load.Devices().size(), 1u);
    EXPECT_STREQ(COMMONDEV_GetDevIDNOForChar(load.Devices()[0]), "D100");
    EXPECT_EQ(COMMONDEV_GetDevVehicleHandle(load.Devices()[0]), load.Vehicles()[0]);
    EXPECT_STREQ(COMMONVEHICLE_GetVehiIDNO(load.Vehicles()[0]), "V10");
    EXPECT_NE(COMMONVEHICLE_GetDevice(load.Vehicles()[0], "D100"), 0);
    EXPECT_EQ(COMMONGROUP_GetGroupInfo(load.Groups()[0])->nID, 1);
}

TEST_F(FleetLoadTest, ARelationOfAnUnknownVehicleMakesNoDevice)
{
    SetServerV7(true);
    BlockWriter w;
    w.Vehicle(10, "V10", 0);
    // No vehicle V99 is in the block, so this relation is dropped while the next one, for V10,
    // still goes through.
    w.Relation(100, "V99", "D100");
    w.Relation(101, "V10", "D101");
    const std::vector<uint8_t> bytes = w.Bytes();
    const int devicesBefore = Live(deskbase::ObjKind::Device);
    deskbase::FleetLoad load;
    ASSERT_TRUE(load.Build(bytes.data(), bytes.size()));
    ASSERT_EQ(load.Devices().size(), 1u);
    EXPECT_STREQ(COMMONDEV_GetDevIDNOForChar(load.Devices()[0]), "D101");
    // Only the vehicle's copy: the load deletes its own device as soon as
    // the vehicle holds a copy, and lists the copy.
    EXPECT_EQ(Live(deskbase::ObjKind::Device), devicesBefore + 1);
    EXPECT_EQ(COMMONVEHICLE_GetDevice(load.Vehicles()[0], "D101"), load.Devices()[0]);
}

// A generation-6 server sends no relations: each vehicle gets one device
// built from its record.
TEST_F(FleetLoadTest, GenerationSixBuildsTheRelationFromTheVehicle)
{
    BlockWriter w;
    _tagGPSDevInfo& v = w.Vehicle(10, "V10", 0);
    // Counts turn into lists that run from 1: four channels give 1,2,3,4, an IO count of 2 gives
    // 1,2 in both the input and the output list, and three temperatures give 1,2,3 in the extra
    // list. A count of 0 gives an empty list.
    v.ucChnCount = 4;
    v.Names.ucIOCount = 2;
    v.Names.ucTempCount = 3;
    _tagGPSDevInfo& bare = w.Vehicle(11, "V11", 0);
    bare.ucChnCount = 0;
    w.Relation(100, "V10", "D100"); // relations are still read
    const std::vector<uint8_t> bytes = w.Bytes();

    deskbase::FleetLoad load;
    ASSERT_TRUE(load.Build(bytes.data(), bytes.size()));
    // One device for each of the two vehicles, in their order, then D100 from the relation. The
    // built ones take ID and number from the vehicle, 10 and V10 for the first.
    ASSERT_EQ(load.Devices().size(), 3u);
    const _tagGPSVehiDevRelation* rel = COMMONDEV_GetDevRelationInfo(load.Devices()[0]);
    ASSERT_NE(rel, nullptr);
    EXPECT_EQ(rel->nDevID, 10);
    EXPECT_STREQ(rel->szDevIDNO, "V10");
    EXPECT_STREQ(rel->szChnList, "1,2,3,4");
    EXPECT_STREQ(rel->szIOInList, "1,2");
    EXPECT_STREQ(rel->szIOOutList, "1,2");
    EXPECT_STREQ(rel->szExtraList, "1,2,3");
    EXPECT_EQ(COMMONDEV_GetDevVehicleHandle(load.Devices()[0]), load.Vehicles()[0]);
    EXPECT_NE(COMMONVEHICLE_GetDevice(load.Vehicles()[0], "V10"), 0);

    const _tagGPSVehiDevRelation* empty = COMMONDEV_GetDevRelationInfo(load.Devices()[1]);
    EXPECT_STREQ(empty->szDevIDNO, "V11");
    EXPECT_STREQ(empty->szChnList, "");
    EXPECT_STREQ(empty->szExtraList, "");
    EXPECT_STREQ(COMMONDEV_GetDevIDNOForChar(load.Devices()[2]), "D100");
}

TEST_F(FleetLoadTest, ASmallFleetIsFoundInBothManagers)
{
    SetServerV7(true);
    BlockWriter w;
    w.Group(1, 0, "North");
    w.Group(2, 1, "Depot");
    w.Vehicle(10, "V10", 1);
    w.Vehicle(11, "V11", 2);
    w.Vehicle(12, "V12", 2);
    w.Relation(100, "V10", "D100");
    w.Relation(101, "V11", "D101");
    // V11 gets a second device, of type 3, so the look-ups below must find the vehicle from a
    // device that is not its first.
    w.Relation(102, "V11", "D102", 3);
    w.Relation(103, "V12", "D103");
    const std::vector<uint8_t> bytes = w.Bytes();

    // Taken before the load exists, because the closing checks run after both the load and the
    // managers' copies are gone and must find the same numbers.
    const int vehiclesBefore = Live(deskbase::ObjKind::Vehicle);
    const int devicesBefore = Live(deskbase::ObjKind::Device);
    const int groupsBefore = Live(deskbase::ObjKind::Group);
    {
        deskbase::FleetLoad load;
        ASSERT_TRUE(load.Build(bytes.data(), bytes.size()));
        EXPECT_EQ(load.Groups().size(), 2u);
        EXPECT_EQ(load.Vehicles().size(), 3u);
        EXPECT_EQ(load.Devices().size(), 4u);
        load.UpdateManagers();
        // The managers keep copies, not the load's objects.
        for (long v : load.Vehicles())
            EXPECT_EQ(COMMONVEHICLE_CheckVehiclePoint(v), 0);
    }
    // The load's own objects are gone; the managers' copies stay.
    EXPECT_EQ(ManagerVehicles(), 3);
    EXPECT_EQ(ManagerDevices(), 4);

    const long v11 = COMMONMGRVEHI_FindDvsDeviceByIDNO("V11");
    ASSERT_NE(v11, 0);
    // CheckVehiclePoint gives the handle back when the manager knows it and 0 when it does not, as
    // for the load's vehicles above.
    EXPECT_EQ(COMMONVEHICLE_CheckVehiclePoint(v11), v11);
    EXPECT_EQ(COMMONMGRVEHI_FindDvsDeviceByID(11), v11);
    EXPECT_EQ(COMMONMGRVEHI_FindVehicleFromDev("D102"), v11);
    const int devId = 101;
    EXPECT_EQ(COMMONMGRVEHI_FindVechicleFromDevID(devId), v11);
    EXPECT_EQ(COMMONVEHICLE_GetDevInt(v11, 6), 2); // group
    EXPECT_NE(COMMONVEHICLE_GetDevice(v11, "D102"), 0);
    EXPECT_NE(COMMONMGRVEHI_FindDvsGroupByID(2), 0);
    EXPECT_EQ(COMMONMGRVEHI_CheckGroupID(1), 1);

    const long d102 = COMMONMGRDEV_FindDvsDeviceByIDNO("D102");
    ASSERT_NE(d102, 0);
    EXPECT_EQ(COMMONMGRDEV_FindDvsDeviceByID(102), d102);
    EXPECT_EQ(COMMONDEV_GetDevInt(d102, 3), 3); // device type
    EXPECT_EQ(COMMONMGRDEV_FindDvsDeviceByID(999), 0);
    EXPECT_EQ(COMMONMGRVEHI_FindDvsDeviceByIDNO("V99"), 0);

    // Emptied managers leave no object behind.
    EmptyManagers();
    EXPECT_EQ(Live(deskbase::ObjKind::Vehicle), vehiclesBefore);
    EXPECT_EQ(Live(deskbase::ObjKind::Device), devicesBefore);
    EXPECT_EQ(Live(deskbase::ObjKind::Group), groupsBefore);
}

TEST_F(FleetLoadTest, SkippedGroupsAndASecondBuildReplaceTheLoad)
{
    SetServerV7(true);
    BlockWriter w;
    w.Group(1, 0, "North");
    w.Vehicle(10, "V10", 1);
    w.Relation(100, "V10", "D100");
    const std::vector<uint8_t> bytes = w.Bytes();
    const int vehiclesBefore = Live(deskbase::ObjKind::Vehicle);
    deskbase::FleetLoad load;
    // The third argument leaves the groups out. The vehicle still names group 1, which the load
    // then does not have, and the build succeeds all the same.
    ASSERT_TRUE(load.Build(bytes.data(), bytes.size(), true));
    EXPECT_TRUE(load.Groups().empty());
    ASSERT_TRUE(load.Build(bytes.data(), bytes.size()));
    EXPECT_EQ(load.Groups().size(), 1u);
    // One vehicle more than before, not two: the second Build deletes the one made by the first.
    EXPECT_EQ(Live(deskbase::ObjKind::Vehicle), vehiclesBefore + 1);
}

// The status download after the list reaches the managers' device and
// vehicle, and the vehicle's position record takes the coordinates the
// device got.
TEST_F(FleetLoadTest, StatusReachesDeviceAndVehicleWithTheSameCoordinates)
{
    SetServerV7(true);
    BlockWriter w;
    w.Vehicle(10, "V10", 0);
    w.Relation(100, "V10", "D100");
    w.Relation(101, "V10", "D101");
    const std::vector<uint8_t> bytes = w.Bytes();
    deskbase::FleetLoad load;
    ASSERT_TRUE(load.Build(bytes.data(), bytes.size()));
    // ApplyStatus finds its targets in the managers, so they have to be filled first.
    load.UpdateManagers();

    // Three whole records and 50 left-over bytes, too few for a fourth, which are passed over. Of
    // the three, only the first names a known device: D999 is not in the list and the last has no
    // number, so the result is 1.
    std::vector<uint8_t> status(3 * sizeof(_GPSVehicleState) + 50); // a partial record at the end
    _GPSVehicleState st{};
    Put(st.szDevIDNO, "D101");
    st.Gps.GpsTime = GpsTimePack(2024, 5, 6, 7, 8, 9);
    st.Gps.nLongitude = 113123456;
    st.Gps.nLatitude = 22654321;
    std::memcpy(status.data(), &st, sizeof st);
    Put(st.szDevIDNO, "D999"); // no such device: skipped
    std::memcpy(status.data() + sizeof st, &st, sizeof st);
    std::memset(status.data() + 2 * sizeof st, 0, sizeof st); // empty number
    EXPECT_EQ(load.ApplyStatus(status.data(), status.size()), 1);

    const long dev = COMMONMGRDEV_FindDvsDeviceByIDNO("D101");
    ASSERT_NE(dev, 0);
    ASSERT_NE(COMMONDEV_GetVehiRunning(dev), nullptr);
    EXPECT_EQ(COMMONDEV_GetVehiRunning(dev)->Gps.nLongitude, 113123456);

    const long veh = COMMONMGRVEHI_FindDvsDeviceByIDNO("V10");
    ASSERT_NE(veh, 0);
    const _tagGPSVehicleGps* gps = COMMONVEHICLE_GetVehicleGPS(veh);
    ASSERT_NE(gps, nullptr);
    EXPECT_EQ(gps->nLongitude, COMMONDEV_GetVehiRunning(dev)->Gps.nLongitude);
    EXPECT_EQ(gps->nLatitude, COMMONDEV_GetVehiRunning(dev)->Gps.nLatitude);
    // Asks for the device through the vehicle as well, since this is another way to the record
    // than the look-up in the device manager.
    const long vehDev = COMMONVEHICLE_GetDevice(veh, "D101");
    ASSERT_NE(vehDev, 0);
    ASSERT_NE(COMMONDEV_GetVehiRunning(vehDev), nullptr);
    EXPECT_EQ(COMMONDEV_GetVehiRunning(vehDev)->Gps.nLatitude, 22654321);
    EXPECT_EQ(COMMONVEHICLE_GetVehiTime(veh).uiValue, st.Gps.GpsTime.uiValue);

    EXPECT_EQ(load.ApplyStatus(nullptr, 104), 0);
}

} // namespace

} // namespace fleet_load_test
