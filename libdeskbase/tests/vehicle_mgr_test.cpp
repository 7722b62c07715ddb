#include "libdeskbase/model/managers/vehicle_mgr.h"

#include "base/status_records.h"
#include "libdeskbase/model/device/dev_base.h"
#include "libdeskbase/model/device/dev_group.h"
#include "libdeskbase/model/device/factory_device.h"
#include "libdeskbase/model/live_registry.h"
#include "libdeskbase/model/managers/vmgr_device.h"
#include "libdeskbase/model/vehicle/vehicle_base.h"
#include "libdeskbase/tests/model_fixture.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace vehicle_mgr_test {

namespace {

using deskbase::LiveCount;
using deskbase::ObjKind;
using model_test::Put;

struct DevSetup {
    int id;
    std::string idno;
    uint32_t time = 0; // packed GPS time of its status record, 0 for none
};

struct VehiSetup {
    int id;
    std::string idno;
    std::string name;
    int group;
    std::vector<std::string> channels;
    std::vector<DevSetup> devices;
};

struct GroupSetup {
    int id;
    int parent;
    int kind;
    std::string name;
};

uint32_t At(int minute) { return GpsTimePack(2024, 5, 1, 10, minute, 0); }

_GPSVehicleState StateFor(const std::string& devIdno, uint32_t time)
{
    _GPSVehicleState st{};
    Put(st.szDevIDNO, devIdno);
    st.Gps.GpsTime = time;
    st.Gps.uiStatus1 = 1;
    return st;
}

std::unique_ptr<CDevBase> MakeDevice(const DevSetup& dev, bool main)
{
    std::unique_ptr<CDevBase> d(deskbase::DeviceFactory().CreateObject(DEV_TYPE_VORU));
    _tagGPSVehiDevRelation rel{};
    rel.nDevID = dev.id;
    rel.nDevType = DEV_TYPE_VORU;
    rel.ucMainDev = main ? 1 : 0;
    Put(rel.szDevIDNO, dev.idno);
    Put(rel.szChnList, "1,2");
    d->SetDevRelationInfo(&rel);
    if (dev.time) {
        const _GPSVehicleState st = StateFor(dev.idno, dev.time);
        d->UpdateVehiRunning(&st, 0);
    }
    return d;
}

// The caller's temporary model of one load.
struct Model {
    std::vector<std::unique_ptr<CDevGroup>> groups;
    std::vector<std::unique_ptr<CVehicleBase>> vehicles;

    Model(const std::vector<GroupSetup>& gs, const std::vector<VehiSetup>& vs)
    {
        for (const GroupSetup& g : gs) {
            _tagGPSDEVGroup rec{};
            rec.nID = g.id;
            rec.nParentID = g.parent;
            rec.cKind = static_cast<int8_t>(g.kind);
            Put(rec.szName, g.name);
            groups.push_back(std::make_unique<CDevGroup>());
            groups.back()->SetGroupInfo(&rec);
        }
        for (const VehiSetup& v : vs) {
            _tagGPSDevInfo rec{};
            rec.nID = v.id;
            rec.nDevType = DEV_TYPE_VORU;
            rec.nGroup = v.group;
            Put(rec.szIDNO, v.idno);
            Put(rec.szName, v.name);
            rec.ucChnCount = static_cast<uint8_t>(v.channels.size());
            for (size_t i = 0; i < v.channels.size(); ++i)
                Put(rec.Names.szChnName[i], v.channels[i]);
            auto vehicle = std::make_unique<CVehicleBase>();
            vehicle->SetVehiIDNO(v.idno.c_str());
            vehicle->SetDevInfo(&rec);
            for (size_t i = 0; i < v.devices.size(); ++i)
                vehicle->AddDevice(MakeDevice(v.devices[i], i == 0).get());
            vehicles.push_back(std::move(vehicle));
        }
    }

    void Apply(CVehicleBaseMgr& mgr)
    {
        std::vector<CVehicleBase*> v;
        for (auto& p : vehicles)
            v.push_back(p.get());
        v.push_back(nullptr); // null handles are skipped
        std::vector<CDevGroup*> g;
        for (auto& p : groups)
            g.push_back(p.get());
        mgr.UpdateVehiInfo(v.data(), static_cast<int>(v.size()), g.data(), static_cast<int>(g.size()));
    }
};

std::vector<std::pair<uint32_t, int>> Records(CVehicleBaseMgr& mgr, bool* complete = nullptr)
{
    std::vector<_tagChangeInfo_S> recs;
    const bool ok = mgr.GetChangeInfo(recs);
    if (complete)
        *complete = ok;
    std::vector<std::pair<uint32_t, int>> out;
    for (const auto& r : recs)
        out.emplace_back(r.uiFlags, r.nID);
    return out;
}

const std::vector<GroupSetup> kGroups = {
    {1, 0, 1, "Company"},
    {2, 1, 2, "Fleet A"},
    {3, 1, 2, "Fleet B"},
};

std::vector<VehiSetup> BaseVehicles()
{
    return {
        {10, "V10", "Truck 10", 2, {"front", "rear"}, {{100, "D100"}}},
        {11, "V11", "Truck 11", 2, {"cab"}, {{110, "D110"}, {111, "D111"}}},
        {12, "V12", "Truck 12", 3, {}, {{120, "D120"}}},
    };
}

class VehicleMgrTest : public model_test::ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        m_savedLink = deskbase::GetDevVehicleLink();
        m_devices = LiveCount(ObjKind::Device);
        m_vehicles = LiveCount(ObjKind::Vehicle);
        m_groups = LiveCount(ObjKind::Group);
        mgr = std::make_unique<CVehicleBaseMgr>();
    }

    void TearDown() override
    {
        mgr.reset();
        // Nothing of the manager's or of the temporary models lives on.
        EXPECT_EQ(m_devices, LiveCount(ObjKind::Device));
        EXPECT_EQ(m_vehicles, LiveCount(ObjKind::Vehicle));
        EXPECT_EQ(m_groups, LiveCount(ObjKind::Group));
        deskbase::SetDevVehicleLink(m_savedLink);
        ModelTest::TearDown();
    }

    // Loads a model and frees the caller's copy right after, as the loader does.
    void Load(const std::vector<GroupSetup>& gs, const std::vector<VehiSetup>& vs)
    {
        Model(gs, vs).Apply(*mgr);
    }

    std::unique_ptr<CVehicleBaseMgr> mgr;
    int m_devices = 0, m_vehicles = 0, m_groups = 0;

private:
    IDevVehicleLink* m_savedLink = nullptr;
};

TEST_F(VehicleMgrTest, FirstLoadThenIdenticalReloadKeepsHandles)
{
    EXPECT_EQ(nullptr, mgr->FindDvsDeviceByID(10));
    EXPECT_EQ(mgr.get(), deskbase::GetDevVehicleLink());

    Load(kGroups, BaseVehicles());
    bool complete = true;
    EXPECT_TRUE(Records(*mgr, &complete).empty());
    EXPECT_FALSE(complete); // first load: rebuild

    CVehicleBase* v11 = mgr->FindDvsDeviceByID(11);
    ASSERT_NE(nullptr, v11);
    EXPECT_EQ(v11, mgr->FindDvsDeviceByIDNO("V11"));
    EXPECT_EQ(nullptr, mgr->FindDvsDeviceByIDNO("v11")); // exact
    EXPECT_EQ(nullptr, mgr->FindDvsDeviceByIDNO(nullptr));
    EXPECT_EQ(v11, mgr->FindVehicleFromDev("D111"));
    EXPECT_EQ(v11, mgr->FindVechicleFromDevID(110));
    EXPECT_EQ(v11, mgr->FindDevByName(L"Truck 11"));
    EXPECT_EQ(v11, mgr->FindDevByNameAndPlate(L"Truck 11"));
    EXPECT_EQ(nullptr, mgr->FindDevByName(L"truck 11"));
    EXPECT_EQ(2, v11->GetDevCount());
    CDevBase* main = mgr->FindDevByVehicleID(11);
    ASSERT_NE(nullptr, main);
    EXPECT_EQ(110, main->GetDevID());
    EXPECT_EQ(main, mgr->FindDevByVehicleIDNO("V11"));
    EXPECT_EQ(1, mgr->CheckGroupID(3));
    EXPECT_EQ(0, mgr->CheckGroupID(4));
    CDevGroup* g2 = mgr->FindDvsGroupByID(2);
    ASSERT_NE(nullptr, g2);
    EXPECT_EQ(L"Fleet A", g2->GetGroupName());

    // The manager holds its own copies; the caller's are gone.
    EXPECT_EQ(3, LiveCount(ObjKind::Vehicle) - m_vehicles);
    EXPECT_EQ(4, LiveCount(ObjKind::Device) - m_devices);
    EXPECT_EQ(3, LiveCount(ObjKind::Group) - m_groups);
    const uint64_t oldToken = main->GetLiveToken();

    Load(kGroups, BaseVehicles());
    complete = false;
    EXPECT_TRUE(Records(*mgr, &complete).empty());
    EXPECT_TRUE(complete);
    EXPECT_EQ(v11, mgr->FindDvsDeviceByID(11));
    EXPECT_EQ(g2, mgr->FindDvsGroupByID(2));
    CDevBase* newMain = mgr->FindDevByVehicleID(11);
    ASSERT_NE(nullptr, newMain);
    // New device copies (tokens are never reused); the old ones are gone.
    EXPECT_NE(oldToken, newMain->GetLiveToken());
    EXPECT_FALSE(deskbase::WithLiveToken(oldToken, [](void*) {}));
    EXPECT_EQ(4, LiveCount(ObjKind::Device) - m_devices);
    EXPECT_EQ(v11, mgr->FindVehicleFromDev("D110"));
}

TEST_F(VehicleMgrTest, ChangeRecordsOfVehiclesAndGroups)
{
    Load(kGroups, BaseVehicles());

    std::vector<GroupSetup> groups = kGroups;
    groups[2].name = "Fleet B2";           // 0x41
    groups.push_back({4, 2, 2, "Fleet C"}); // 0x21, parent held
    std::vector<VehiSetup> vehicles = BaseVehicles();
    vehicles[0].name = "Truck 10b"; // label and group: 0x142
    vehicles[0].group = 3;
    vehicles[1].channels = {"cab2"}; // same count, other name: 0x82
    vehicles.erase(vehicles.begin() + 2); // 12 removed: 0x12
    vehicles.push_back({13, "V13", "Truck 13", 4, {}, {{130, "D130"}}}); // 0x22
    Load(groups, vehicles);

    bool complete = false;
    const auto recs = Records(*mgr, &complete);
    ASSERT_TRUE(complete);
    const std::vector<std::pair<uint32_t, int>> expected = {
        {0x41, 3}, {0x21, 4}, {0x142, 10}, {0x82, 11}, {0x12, 12}, {0x22, 13},
    };
    EXPECT_EQ(expected, recs);

    CVehicleBase* v10 = mgr->FindDvsDeviceByID(10);
    ASSERT_NE(nullptr, v10);
    const auto inGroup3 = mgr->GetGroupDev(3, -1, -1, -1);
    const auto inGroup2 = mgr->GetGroupDev(2, -1, -1, -1);
    EXPECT_NE(inGroup3.end(), std::find(inGroup3.begin(), inGroup3.end(), v10));
    EXPECT_EQ(inGroup2.end(), std::find(inGroup2.begin(), inGroup2.end(), v10));
    EXPECT_EQ(nullptr, mgr->FindDvsDeviceByID(12));
    EXPECT_EQ(nullptr, mgr->FindVehicleFromDev("D120"));
    EXPECT_EQ(nullptr, mgr->FindVechicleFromDevID(120));
    EXPECT_NE(nullptr, mgr->FindVehicleFromDev("D130"));
}

TEST_F(VehicleMgrTest, GroupChangesThatNeedARebuild)
{
    struct Case {
        const char* what;
        std::vector<GroupSetup> groups;
        int status;
    };
    const std::vector<Case> cases = {
        {"held group missing", {{1, 0, 1, "Company"}, {2, 1, 2, "Fleet A"}}, CHANGE_STATUS_GROUP_GONE},
        {"held group moved", {{1, 0, 1, "Company"}, {2, 1, 2, "Fleet A"}, {3, 2, 2, "Fleet B"}},
         CHANGE_STATUS_GROUP_MOVED},
        {"new group under a new group", {kGroups[0], kGroups[1], kGroups[2], {5, 0, 1, "Other"}, {6, 5, 2, "Sub"}},
         CHANGE_STATUS_GROUP_MOVED},
        {"new top-level group", {kGroups[0], kGroups[1], kGroups[2], {7, 0, 1, "Other"}}, CHANGE_STATUS_GROUP_MOVED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mgr = std::make_unique<CVehicleBaseMgr>();
        Load(kGroups, BaseVehicles());
        Load(c.groups, BaseVehicles());
        bool complete = true;
        EXPECT_TRUE(Records(*mgr, &complete).empty());
        EXPECT_FALSE(complete);
        EXPECT_EQ(c.status, deskbase::ChangeRecorder().GetStatus());
        for (const GroupSetup& g : c.groups)
            EXPECT_NE(nullptr, mgr->FindDvsGroupByID(g.id));
    }
    // The missing group is gone from the map, while its node stays in the tree.
    mgr = std::make_unique<CVehicleBaseMgr>();
    Load(kGroups, BaseVehicles());
    Load({kGroups[0], kGroups[1]}, BaseVehicles());
    EXPECT_EQ(nullptr, mgr->FindDvsGroupByID(3));
    EXPECT_EQ(0, mgr->CheckGroupID(3));
    CVehicleBase* v12 = mgr->FindDvsDeviceByID(12);
    const auto all = mgr->GetGroupAllDev(1, -1, -1, -1);
    EXPECT_NE(all.end(), std::find(all.begin(), all.end(), v12));

    // When it comes back under another parent, it hangs under that one only.
    std::vector<GroupSetup> back = {kGroups[0], kGroups[1], {3, 2, 2, "Fleet B"}};
    Load(back, BaseVehicles());
    EXPECT_EQ(std::vector<CVehicleBase*>({v12}), mgr->GetGroupAllDev(3, -1, -1, -1));
    const auto under1 = mgr->GetGroupAllDev(1, -1, -1, -1);
    EXPECT_NE(under1.end(), std::find(under1.begin(), under1.end(), v12));
    back[1].parent = 0; // 2 becomes a top-level group: 3 goes with it
    Load(back, BaseVehicles());
    const auto after = mgr->GetGroupAllDev(1, -1, -1, -1);
    EXPECT_EQ(after.end(), std::find(after.begin(), after.end(), v12));
    const auto under2 = mgr->GetGroupAllDev(2, -1, -1, -1);
    EXPECT_NE(under2.end(), std::find(under2.begin(), under2.end(), v12));
}

TEST_F(VehicleMgrTest, DuplicateIdsAndNumbers)
{
    std::vector<VehiSetup> vehicles = BaseVehicles();
    vehicles.insert(vehicles.begin() + 1, {10, "V10x", "Second 10", 2, {}, {{105, "D105"}}}); // same id
    vehicles.push_back({14, "V11", "Other 11", 3, {}, {{140, "D140"}}});                       // same number
    Load(kGroups, vehicles);

    CVehicleBase* v10 = mgr->FindDvsDeviceByID(10);
    ASSERT_NE(nullptr, v10);
    EXPECT_EQ(L"Truck 10", v10->GetName()); // the first of equal ids
    EXPECT_EQ(nullptr, mgr->FindDvsDeviceByIDNO("V10x"));
    EXPECT_EQ(nullptr, mgr->FindVehicleFromDev("D105"));
    EXPECT_EQ(nullptr, mgr->FindDvsDeviceByID(14)); // skipped, not half entered
    EXPECT_EQ(nullptr, mgr->FindVehicleFromDev("D140"));
    EXPECT_EQ(L"Truck 11", mgr->FindDvsDeviceByIDNO("V11")->GetName());
    EXPECT_EQ(1, mgr->GetDuplicateCount());

    // The same load again: no record claims vehicle 14 was added.
    Load(kGroups, vehicles);
    bool complete = false;
    EXPECT_TRUE(Records(*mgr, &complete).empty());
    EXPECT_TRUE(complete);
    EXPECT_EQ(1, mgr->GetDuplicateCount());
    Load(kGroups, BaseVehicles());
    EXPECT_EQ(0, mgr->GetDuplicateCount());
}

// The device indexes after reloads in which devices change vehicles: a
// device is found on the vehicle that carries it now, also when it moved to
// a vehicle of a lower id; a number two vehicles carry stays with the one it
// named before.
TEST_F(VehicleMgrTest, DevicesAreFoundOnTheVehicleThatCarriesThemNow)
{
    Load(kGroups, BaseVehicles());
    CVehicleBase* v10 = mgr->FindDvsDeviceByID(10);
    CVehicleBase* v11 = mgr->FindDvsDeviceByID(11);
    CVehicleBase* v12 = mgr->FindDvsDeviceByID(12);

    std::vector<VehiSetup> moved = BaseVehicles();
    moved[0].devices.push_back({110, "D110"}); // from vehicle 11 to vehicle 10
    moved[1].devices = {{111, "D111"}};
    moved[2].devices.push_back({111, "D111"}); // vehicle 12 carries D111 too
    Load(kGroups, moved);
    EXPECT_EQ(v10, mgr->FindVehicleFromDev("D110"));
    EXPECT_EQ(v10, mgr->FindVechicleFromDevID(110));
    EXPECT_EQ(v11, mgr->FindVehicleFromDev("D111")); // named vehicle 11 before
    EXPECT_EQ(v11, mgr->FindVechicleFromDevID(111));
    EXPECT_EQ(v12, mgr->FindVehicleFromDev("D120"));
    EXPECT_EQ(4, mgr->GetCount(6)); // D100, D110, D111, D120

    // Vehicle 11 goes: its number passes to vehicle 12, which carries it too.
    moved.erase(moved.begin() + 1);
    Load(kGroups, moved);
    EXPECT_EQ(v12, mgr->FindVehicleFromDev("D111"));
    EXPECT_EQ(v12, mgr->FindVechicleFromDevID(111));
    EXPECT_EQ(v10, mgr->FindVehicleFromDev("D110"));
    EXPECT_EQ(nullptr, mgr->FindVehicleFromDev("D999"));
}

TEST_F(VehicleMgrTest, HeldVehicleTakesANewNumberUnlessTaken)
{
    Load(kGroups, BaseVehicles());
    CVehicleBase* v10 = mgr->FindDvsDeviceByID(10);

    std::vector<VehiSetup> vehicles = BaseVehicles();
    vehicles[0].idno = "V10-new";
    Load(kGroups, vehicles);
    EXPECT_EQ(v10, mgr->FindDvsDeviceByID(10));
    EXPECT_EQ(v10, mgr->FindDvsDeviceByIDNO("V10-new"));
    EXPECT_EQ(nullptr, mgr->FindDvsDeviceByIDNO("V10"));
    EXPECT_STREQ("V10-new", v10->GetVehicleIDNOForChar());
    EXPECT_EQ(0, mgr->GetDuplicateCount());

    // Vehicle 11 asks for a number vehicle 10 holds: it keeps its own.
    CVehicleBase* v11 = mgr->FindDvsDeviceByID(11);
    vehicles[1].idno = "V10-new";
    Load(kGroups, vehicles);
    EXPECT_EQ(v10, mgr->FindDvsDeviceByIDNO("V10-new"));
    EXPECT_EQ(v11, mgr->FindDvsDeviceByIDNO("V11"));
    EXPECT_STREQ("V11", v11->GetVehicleIDNOForChar());
    EXPECT_EQ(1, mgr->GetDuplicateCount());
}

TEST_F(VehicleMgrTest, ReloadKeepsTheNewerRunningState)
{
    // Vehicle 11 has two devices, vehicle 15 three.
    std::vector<VehiSetup> vehicles = BaseVehicles();
    vehicles.push_back({15, "V15", "Truck 15", 3, {}, {{150, "D150"}, {151, "D151"}, {152, "D152"}}});
    Load(kGroups, vehicles);

    // Pushes newer than anything the loader will send.
    for (const char* dev : {"D110", "D111", "D150"}) {
        const _GPSVehicleState st = StateFor(dev, At(30));
        EXPECT_EQ(1, mgr->UpdateRunningByDevIDNO(st, nullptr)) << dev;
    }
    // An older push reaches the device but does not replace its state.
    const _GPSVehicleState older = StateFor("D110", At(20));
    EXPECT_EQ(1, mgr->UpdateRunningByDevIDNO(older, nullptr));

    auto timeOf = [&](int vehicleId, int devId) -> uint32_t {
        CDevBase* d = mgr->FindDvsDeviceByID(vehicleId)->FindDevByID(devId);
        if (!d)
            return 0;
        _GPSVehicleState st{};
        d->CopyVehiRunning(st);
        return st.Gps.GpsTime;
    };

    // The reload carries older states: two devices keep the pushed ones,
    // three devices do not carry anything over.
    vehicles[1].devices = {{110, "D110", At(10)}, {111, "D111", At(10)}};
    vehicles[3].devices = {{150, "D150", At(10)}, {151, "D151"}, {152, "D152"}};
    Load(kGroups, vehicles);
    EXPECT_EQ(At(30), timeOf(11, 110));
    EXPECT_EQ(At(30), timeOf(11, 111));
    EXPECT_EQ(At(10), timeOf(15, 150));

    // A reload with newer states takes them.
    vehicles[1].devices = {{110, "D110", At(40)}, {111, "D111", At(10)}};
    Load(kGroups, vehicles);
    EXPECT_EQ(At(40), timeOf(11, 110));
    EXPECT_EQ(At(30), timeOf(11, 111));

    // A push with a position stores it on the vehicle.
    _tagGPSVehicleGps gps{};
    gps.uiMileage = 12345;
    const _GPSVehicleState st = StateFor("D100", At(50));
    EXPECT_EQ(1, mgr->UpdateRunningByDevIDNO(st, &gps));
    EXPECT_EQ(12345u, mgr->FindDvsDeviceByID(10)->GetVehicleGPS()->uiMileage);
    const _GPSVehicleState unknown = StateFor("NOPE", At(50));
    EXPECT_EQ(0, mgr->UpdateRunningByDevIDNO(unknown, &gps));
}

TEST_F(VehicleMgrTest, CompanyGroupWalkAndCycles)
{
    const std::vector<GroupSetup> groups = {
        {1, 0, 1, "Company"}, {2, 1, 2, "Fleet"},    {3, 2, 2, "Sub"}, {4, 99, 2, "Orphan"},
        {5, 6, 2, "Loop A"},  {6, 5, 2, "Loop B"},   {7, 7, 2, "Self"},
    };
    const std::vector<VehiSetup> vehicles = {
        {20, "V20", "In 5", 5, {}, {{200, "D200"}}},
        {21, "V21", "In 6", 6, {}, {{210, "D210"}}},
        {22, "V22", "In 7", 7, {}, {{220, "D220"}}},
    };
    Load(groups, vehicles);

    EXPECT_EQ(mgr->FindDvsGroupByID(1), mgr->FindCompanyGroupByID(1));
    EXPECT_EQ(mgr->FindDvsGroupByID(1), mgr->FindCompanyGroupByID(3));
    EXPECT_EQ(nullptr, mgr->FindCompanyGroupByID(4)); // parent not held
    EXPECT_EQ(nullptr, mgr->FindCompanyGroupByID(42));
    EXPECT_EQ(nullptr, mgr->FindCompanyGroupByID(5)); // cycle ends the walk
    EXPECT_EQ(nullptr, mgr->FindCompanyGroupByID(6));
    EXPECT_EQ(nullptr, mgr->FindCompanyGroupByID(7));

    // 5 was linked under 6; linking 6 under 5 would close the loop and was
    // refused, so 5's sub-tree holds only its own vehicle.
    CVehicleBase* v20 = mgr->FindDvsDeviceByID(20);
    CVehicleBase* v21 = mgr->FindDvsDeviceByID(21);
    EXPECT_EQ(std::vector<CVehicleBase*>({v20}), mgr->GetGroupAllDev(5, -1, -1, -1));
    EXPECT_EQ(std::vector<CVehicleBase*>({v20, v21}), mgr->GetGroupAllDev(6, -1, -1, -1));
    EXPECT_EQ(std::vector<CVehicleBase*>({mgr->FindDvsDeviceByID(22)}), mgr->GetGroupAllDev(7, -1, -1, -1));

    // Once the data no longer loops, the refused link is made.
    std::vector<GroupSetup> fixed = groups;
    fixed[4].parent = 0;
    Load(fixed, vehicles);
    EXPECT_EQ(std::vector<CVehicleBase*>({v20, v21}), mgr->GetGroupAllDev(5, -1, -1, -1));
    EXPECT_EQ(std::vector<CVehicleBase*>({v21}), mgr->GetGroupAllDev(6, -1, -1, -1));
    Load(groups, vehicles); // and the loop again

    // A reload moves group 2 under its own child 3: the link would close a
    // loop, so 2 is left unlinked (still above 3) and the walk up ends.
    std::vector<VehiSetup> more = vehicles;
    more.push_back({23, "V23", "In 3", 3, {}, {{230, "D230"}}});
    Load(groups, more);
    CVehicleBase* v23 = mgr->FindDvsDeviceByID(23);
    EXPECT_EQ(std::vector<CVehicleBase*>({v23}), mgr->GetGroupAllDev(1, -1, -1, -1));
    std::vector<GroupSetup> moved = groups;
    moved[1].parent = 3;
    Load(moved, more);
    EXPECT_EQ(CHANGE_STATUS_GROUP_MOVED, deskbase::ChangeRecorder().GetStatus());
    EXPECT_EQ(nullptr, mgr->FindCompanyGroupByID(2));
    EXPECT_EQ(nullptr, mgr->FindCompanyGroupByID(3));
    EXPECT_TRUE(mgr->GetGroupAllDev(1, -1, -1, -1).empty());
    EXPECT_EQ(std::vector<CVehicleBase*>({v23}), mgr->GetGroupAllDev(2, -1, -1, -1));
}

// Two groups trade places in one update: the new links are checked against
// the new parents only, so neither is refused as a cycle.
TEST_F(VehicleMgrTest, GroupsTradingPlacesAreBothLinked)
{
    const std::vector<VehiSetup> vehicles = {
        {30, "V30", "In 10", 10, {}, {{300, "D300"}}},
        {31, "V31", "In 11", 11, {}, {{310, "D310"}}},
    };
    Load({{10, 0, 1, "Top"}, {11, 10, 2, "Below"}}, vehicles);
    CVehicleBase* v30 = mgr->FindDvsDeviceByID(30);
    CVehicleBase* v31 = mgr->FindDvsDeviceByID(31);
    EXPECT_EQ(std::vector<CVehicleBase*>({v30, v31}), mgr->GetGroupAllDev(10, -1, -1, -1));

    Load({{10, 11, 1, "Top"}, {11, 0, 2, "Below"}}, vehicles);
    EXPECT_EQ(std::vector<CVehicleBase*>({v30, v31}), mgr->GetGroupAllDev(11, -1, -1, -1));
    EXPECT_EQ(std::vector<CVehicleBase*>({v30}), mgr->GetGroupAllDev(10, -1, -1, -1));
    EXPECT_EQ(2, mgr->GetCount(11, 2));
}

TEST_F(VehicleMgrTest, CheckVehiclePointAndDeviceLink)
{
    Load(kGroups, BaseVehicles());
    CVehicleBase* v12 = mgr->FindDvsDeviceByID(12);
    CVehicleBase* v10 = mgr->FindDvsDeviceByID(10);
    ASSERT_NE(nullptr, v12);
    EXPECT_EQ(v12, mgr->CheckVehiclePoint(v12));
    EXPECT_EQ(nullptr, mgr->CheckVehiclePoint(nullptr));

    // A device asks for its vehicle's names by number (its own number here).
    CDevBase* d100 = v10->GetMainDevice();
    EXPECT_EQ(L"Truck 10", d100->GetVehicleName());
    EXPECT_EQ(L"rear", d100->GetChnName(1));
    std::wstring name;
    EXPECT_TRUE(mgr->GetVehicleName("V10", name));
    EXPECT_EQ(L"Truck 10", name);
    int chn = -1, io = -1;
    EXPECT_TRUE(mgr->GetMainDeviceCounts("D110", chn, io));
    EXPECT_EQ(2, chn);
    EXPECT_FALSE(mgr->GetVehicleName("nobody", name));
    EXPECT_FALSE(mgr->GetChnName(nullptr, 0, name));
    EXPECT_FALSE(mgr->GetChnName("V10", -1, name));

    std::vector<VehiSetup> vehicles = BaseVehicles();
    vehicles.pop_back();
    Load(kGroups, vehicles);
    EXPECT_EQ(nullptr, mgr->CheckVehiclePoint(v12));
    EXPECT_EQ(v10, mgr->CheckVehiclePoint(v10));

    // Everything goes: the group nodes stay, the objects do not.
    Load({}, {});
    EXPECT_EQ(nullptr, mgr->CheckVehiclePoint(v10));
    EXPECT_EQ(nullptr, mgr->FindDvsGroupByID(1));
    EXPECT_EQ(nullptr, mgr->FindVehicleFromDev("D100"));

    int ran = 0;
    deskbase::WithVehicleManagerLock([&] { ++ran; });
    mgr->RunLocked([&] { ++ran; });
    EXPECT_EQ(2, ran);
}

TEST_F(VehicleMgrTest, PushesRaceWithReloads)
{
    // One thread reloads, adding and removing vehicle 16, while another
    // pushes records for its device and for a vehicle that stays.
    std::vector<VehiSetup> with = BaseVehicles();
    with.push_back({16, "V16", "Truck 16", 3, {}, {{160, "D160"}}});
    const std::vector<VehiSetup> without = BaseVehicles();
    auto withModel = std::make_unique<Model>(kGroups, with);
    auto withoutModel = std::make_unique<Model>(kGroups, without);
    withModel->Apply(*mgr);

    std::atomic<bool> stop{false};
    std::atomic<int> taken{0};
    std::atomic<int> pushes{0};
    std::thread pusher([&] {
        for (int i = 1; !stop.load(); ++i) {
            const _GPSVehicleState st = StateFor(i % 2 ? "D160" : "D100", GpsTimePack(2024, 6, 1, -1, -1, -1) + i);
            _tagGPSVehicleGps gps{};
            gps.uiMileage = static_cast<uint32_t>(i);
            taken += mgr->UpdateRunningByDevIDNO(st, &gps);
            ++pushes;
            if (CVehicleBase* v = mgr->FindVehicleFromDev("D100"))
                mgr->RunLocked([&] {
                    if (mgr->CheckVehiclePoint(v))
                        (void)v->GetName();
                });
        }
    });
    // Until both sides have run a good while, however the threads are scheduled.
    for (int round = 0; round < 200 || pushes.load() < 1000; ++round)
        (round % 2 ? withModel : withoutModel)->Apply(*mgr);
    withModel->Apply(*mgr);
    stop = true;
    pusher.join();

    EXPECT_GT(taken.load(), 0);
    EXPECT_NE(nullptr, mgr->FindDvsDeviceByID(16)); // the last load had it
    EXPECT_NE(nullptr, mgr->FindVehicleFromDev("D160"));
    withModel.reset();
    withoutModel.reset();
}

// A vehicle's group id changed behind the manager's back (the vehicle's own
// setter, no export): the vehicle stays filed where it was until it is told
// or the next update comes, and an update that removes it takes it out of
// the node it is filed under, not the one its group id names.
TEST_F(VehicleMgrTest, AVehicleLeavesTheNodeItIsFiledUnder)
{
    Load(kGroups, BaseVehicles());
    CVehicleBase* v10 = mgr->FindDvsDeviceByID(10);
    CVehicleBase* v11 = mgr->FindDvsDeviceByID(11);
    ASSERT_NE(nullptr, v10);
    ASSERT_NE(nullptr, v11);
    int filed = 0;
    EXPECT_TRUE(mgr->GetFiledGroup(v10, filed));
    EXPECT_EQ(2, filed);

    v10->SetGroup(3);
    EXPECT_TRUE(mgr->GetFiledGroup(v10, filed));
    EXPECT_EQ(2, filed);
    v11->SetGroup(3);
    mgr->FollowGroup(v11);
    EXPECT_TRUE(mgr->GetFiledGroup(v11, filed));
    EXPECT_EQ(3, filed);
    EXPECT_EQ((std::vector<CVehicleBase*>{v10}), mgr->GetGroupDev(2, -1, -1, -1));
    EXPECT_EQ(2u, mgr->GetGroupDev(3, -1, -1, -1).size()); // v11 and v12; v10 was not followed
    EXPECT_EQ(2, mgr->GetCount(3, 1));
    EXPECT_EQ(3, mgr->GetCount(1, 2));

    std::vector<VehiSetup> vehicles = BaseVehicles();
    vehicles.erase(vehicles.begin()); // 10 goes; 11 is in group 2 again
    Load(kGroups, vehicles);
    EXPECT_FALSE(mgr->GetFiledGroup(v10, filed));
    EXPECT_EQ((std::vector<CVehicleBase*>{v11}), mgr->GetGroupDev(2, -1, -1, -1));
    EXPECT_EQ(1u, mgr->GetGroupDev(3, -1, -1, -1).size());
    EXPECT_EQ(1, mgr->GetCount(2, 1));
    EXPECT_EQ(1, mgr->GetCount(3, 1));
    EXPECT_EQ(2, mgr->GetCount(1, 2));

    // Not the manager's vehicles: nothing to follow, nothing filed.
    Model own(kGroups, BaseVehicles());
    mgr->FollowGroup(own.vehicles[0].get());
    mgr->FollowGroup(nullptr);
    EXPECT_FALSE(mgr->GetFiledGroup(own.vehicles[0].get(), filed));
    EXPECT_EQ(1, mgr->GetCount(2, 1));
}

// Pushes (status and group changes), the lists, searches and counters, and
// updates that add and remove vehicles, all at once: no push or walk ever
// touches a vehicle an update deletes (ThreadSanitizer, AddressSanitizer),
// and pushes and walks run side by side.
TEST_F(VehicleMgrTest, PushesAndWalksRaceWithReloads)
{
    std::vector<VehiSetup> with = BaseVehicles();
    with.push_back({16, "V16", "Truck 16", 3, {}, {{160, "D160"}}});
    auto withModel = std::make_unique<Model>(kGroups, with);
    auto withoutModel = std::make_unique<Model>(kGroups, BaseVehicles());
    withModel->Apply(*mgr);

    std::atomic<bool> stop{false};
    std::atomic<int> pushes{0}, walks{0};
    std::thread pusher([&] {
        for (int i = 1; !stop.load(); ++i) {
            const _GPSVehicleState st = StateFor(i % 2 ? "D160" : "D111", GpsTimePack(2024, 6, 1, -1, -1, -1) + i);
            _tagGPSVehicleGps gps{};
            gps.uiMileage = static_cast<uint32_t>(i);
            mgr->UpdateRunningByDevIDNO(st, &gps);
            // A group change of a vehicle that comes and goes.
            mgr->RunShared([&] {
                if (CVehicleBase* v = mgr->FindVehicleFromDev("D160")) {
                    v->SetGroup(2 + i % 2);
                    mgr->FollowGroup(v);
                }
            });
            ++pushes;
        }
    });
    std::thread walker([&] {
        while (!stop.load()) {
            (void)mgr->SearchDevice(L"truck", 0);
            (void)mgr->SearchDevice(L"", L"", L"fleet", L"", L"", 0);
            (void)mgr->GetAllDevMap(0, 0x11, 0x1111, 0x111);
            (void)mgr->GetGroupAllDev(1, -1, -1, -1);
            (void)mgr->GetGroupDev(2, 0x11, -1, -1);
            (void)mgr->GetAllDev();
            int a, b, c, d, e, f;
            mgr->GetStaticsInfoEx(a, b, c, d, e, f);
            (void)mgr->GetCount(2);
            (void)mgr->GetCount(1, 4);
            ++walks;
        }
    });
    for (int round = 0; round < 200 || pushes.load() < 1000 || walks.load() < 100; ++round)
        (round % 2 ? withModel : withoutModel)->Apply(*mgr);
    stop = true;
    pusher.join();
    walker.join();

    withModel->Apply(*mgr); // every vehicle back in its load's group
    EXPECT_EQ(2u, mgr->GetGroupDev(2, -1, -1, -1).size());
    EXPECT_EQ(2u, mgr->GetGroupDev(3, -1, -1, -1).size());
    EXPECT_EQ(4, mgr->GetCount(1, 2));
    withModel.reset();
    withoutModel.reset();
}

// Shared holders (pushes, lists) run side by side; an update waits for them
// and they wait for it.
TEST_F(VehicleMgrTest, PushesDoNotWaitForWalksButForUpdates)
{
    Load(kGroups, BaseVehicles());
    const _GPSVehicleState st = StateFor("D100", At(30));
    std::promise<int> pushed;
    std::future<int> result = pushed.get_future();
    std::thread pusher;
    mgr->RunShared([&] { // a list or search walking the vehicles
        pusher = std::thread([&] { pushed.set_value(mgr->UpdateRunningByDevIDNO(st, nullptr)); });
        ASSERT_EQ(std::future_status::ready, result.wait_for(std::chrono::seconds(20)));
        EXPECT_EQ(1, result.get());
    });
    pusher.join();

    std::atomic<int> late{-1};
    mgr->RunLocked([&] { // as an update holds it
        pusher = std::thread([&] { late = mgr->UpdateRunningByDevIDNO(StateFor("D100", At(31)), nullptr); });
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(-1, late.load()); // still waiting
    });
    pusher.join();
    EXPECT_EQ(1, late.load());
}

} // namespace

} // namespace vehicle_mgr_test
