// The vehicle manager's read side over a small fleet: filtered lists with
// limits, group lists with and without sub-groups, the two searches, the
// name list, the counters and statistics, and walks over a group tree that
// holds a cycle.
#include "libdeskbase/model/common_array.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/device/dev_base.h"
#include "libdeskbase/model/device/dev_group.h"
#include "libdeskbase/model/device/dev_vehicle_link.h"
#include "libdeskbase/model/vehicle/vehicle_base.h"
#include "libdeskbase/model/managers/vehicle_mgr.h"
#include "libdeskbase/model/managers/vmgr_device.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/tests/model_fixture.h"
#include "platform/local_clock.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace vehicle_lists_test {

// The update refuses to link a group under its own sub-tree, so the cycle
// test plants one in the manager's private tree through a pointer to the
// member (named here by explicit instantiation, where access is not checked).
template <auto Member>
struct GroupTreeAccess {
    friend auto& GroupTreeOf(CVehicleBaseMgr& mgr) { return mgr.*Member; }
};
auto& GroupTreeOf(CVehicleBaseMgr& mgr);
template struct GroupTreeAccess<&CVehicleBaseMgr::m_groupTree>;

namespace {

using model_test::Put;

constexpr time_t kNow = 1780000000; // 2026

struct Clock : model_test::ModelTest {
    using ModelTest::PackedLocal;
};

struct VehicleSetup {
    const char* idno;
    int id;
    int type;
    int group;
    bool online;
    bool arrears;
    bool lost; // offline with an old status record
    const char* textE;
    const char* textF;
    const char* sim;
    int v7State;
};

// IDs are not in number order, so lists that come out in id order fail.
const VehicleSetup kFleet[] = {
    {"V-A", 5, 1, 10, true, false, false, "southside", "alice", "1391111", 1},
    {"V-B", 3, 2, 20, false, true, false, "", "Bob", "1392222", 2},
    {"V-C", 1, 3, 25, true, false, false, "", "carol", "1393333", 2},
    {"V-D", 4, 4, 30, false, false, true, "", "dave", "1394444", 0},
    {"V-E", 2, 7, 10, true, false, false, "", "eve", "1395555", 0},
};

struct GroupSetup {
    int id;
    int parent;
    int kind; // 0: company
    const char* name;
};

// 10 > 20 > 25 and 30 beside them.
const GroupSetup kGroups[] = {
    {10, 0, 0, "North Company"},
    {20, 10, 2, "depot"},
    {25, 20, 2, "yard"},
    {30, 0, 0, "South Company"},
};

std::unique_ptr<CVehicleBase> MakeVehicle(const VehicleSetup& s)
{
    _tagGPSDevInfo rec{};
    rec.nID = s.id;
    Put(rec.szIDNO, s.idno);
    Put(rec.szName, std::string("name ") + s.idno);
    Put(rec.szSIM, s.sim);
    rec.nDevType = s.type;
    rec.nGroup = s.group;
    rec.cV7State = static_cast<int8_t>(s.v7State);
    if (s.arrears) {
        rec.cFeeSwitch = 1;
        rec.uiFeeStart = 1000; // period ended long ago
    }
    Put(rec.Names.szTextE, s.textE);
    Put(rec.Names.szTextF, s.textF);

    auto vehicle = std::make_unique<CVehicleBase>();
    vehicle->SetDevInfo(&rec);
    vehicle->SetVehiIDNO(s.idno);

    _tagGPSVehiDevRelation r{};
    r.nDevID = 100 + s.id;
    Put(r.szVehiIDNO, s.idno);
    Put(r.szDevIDNO, std::string("D") + s.idno);
    Put(r.szSIM, s.sim);
    r.nDevType = DEV_TYPE_VORU;
    r.ucMainDev = 1;
    CDevVORU dev;
    dev.SetDevRelationInfo(&r);
    dev.SetOnline(s.online ? 1 : 0);
    if (s.lost) {
        _GPSVehicleState st{};
        Put(st.szDevIDNO, std::string("D") + s.idno);
        st.Gps.GpsTime = Clock::PackedLocal(kNow - 10 * 3600);
        st.Gps.uiStatus1 = kGpsStatus1Valid;
        dev.UpdateVehiRunning(&st, 0);
    }
    vehicle->AddDevice(&dev);
    return vehicle;
}

std::unique_ptr<CDevGroup> MakeGroup(const GroupSetup& s)
{
    _tagGPSDEVGroup rec{};
    rec.nID = s.id;
    rec.nParentID = s.parent;
    rec.cKind = static_cast<int8_t>(s.kind);
    Put(rec.szName, s.name);
    auto group = std::make_unique<CDevGroup>();
    group->SetGroupInfo(&rec);
    return group;
}

// Loads the fleet into mgr; the inputs are copied and dropped.
void LoadFleet(CVehicleBaseMgr& mgr)
{
    std::vector<std::unique_ptr<CVehicleBase>> vehicles;
    std::vector<CVehicleBase*> vehiclePtrs;
    for (const auto& s : kFleet) {
        vehicles.push_back(MakeVehicle(s));
        vehiclePtrs.push_back(vehicles.back().get());
    }
    std::vector<std::unique_ptr<CDevGroup>> groups;
    std::vector<CDevGroup*> groupPtrs;
    for (const auto& s : kGroups) {
        groups.push_back(MakeGroup(s));
        groupPtrs.push_back(groups.back().get());
    }
    mgr.UpdateVehiInfo(vehiclePtrs.data(), static_cast<int>(vehiclePtrs.size()), groupPtrs.data(),
                       static_cast<int>(groupPtrs.size()));
}

std::vector<std::string> Numbers(const std::vector<CVehicleBase*>& list)
{
    std::vector<std::string> out;
    for (CVehicleBase* v : list)
        out.push_back(v ? v->GetVehicleIDNOForChar() : "(null)");
    return out;
}

using Ids = std::vector<std::string>;
const Ids kAll = {"V-A", "V-B", "V-C", "V-D", "V-E"};

class VehicleListsTest : public model_test::ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        Setting(INI_ID_DEV_LOST_TIME, 1);
        LoadFleet(mgr);
        ASSERT_EQ(5u, mgr.GetAllDevMap(0, -1, -1, -1).size()) << "fleet did not load";
    }
    void TearDown() override
    {
        deskbase::SetDevVehicleLink(&deskbase::VehicleManager());
        ModelTest::TearDown();
    }

    platform::ScopedManualTime clock{kNow};
    CVehicleBaseMgr mgr;
};

TEST_F(VehicleListsTest, AllDevMapFiltersAndLimits)
{
    struct Case {
        int limit, online, type, fee;
        Ids expected;
    };
    const Case cases[] = {
        // The -1 triple takes every vehicle, type 7 included.
        {0, -1, -1, -1, kAll},
        {-1, -1, -1, -1, kAll},
        {1, -1, -1, -1, {"V-A"}},
        {3, -1, -1, -1, {"V-A", "V-B", "V-C"}},
        {10, -1, -1, -1, kAll},
        // Any explicit filter drops the type-7 vehicle.
        {0, -1, -1, 0x111, {"V-A", "V-B", "V-C", "V-D"}},
        {0, 0x11, 0x1111, 0x111, {"V-A", "V-B", "V-C", "V-D"}},
        {0, -1, -1, 0, {}},
        // Online filter.
        {0, 0x1, 0x1111, 0x111, {"V-A", "V-C"}},
        {0, 0x10, 0x1111, 0x111, {"V-B", "V-D"}},
        {0, 0, 0x1111, 0x111, {}},
        // Type filter: 1 -> 0x1, 2 -> 0x100, 3 -> 0x10, 4 -> 0x1000.
        {0, 0x11, 0x11, 0x111, {"V-A", "V-C"}},
        {0, 0x11, 0x100, 0x111, {"V-B"}},
        {0, 0x11, 0x1000, 0x111, {"V-D"}},
        {0, 0x11, 0x111, 0x111, {"V-A", "V-B", "V-C"}},
        // Fee filter: V-B is in arrears.
        {0, 0x11, 0x1111, 0x100, {"V-B"}},
        {0, 0x11, 0x1111, 0x11, {"V-A", "V-C", "V-D"}},
        // The limit counts matches, not vehicles walked.
        {1, 0x10, 0x1111, 0x111, {"V-B"}},
        {1, 0x11, 0x1000, 0x111, {"V-D"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, Numbers(mgr.GetAllDevMap(c.limit, c.online, c.type, c.fee)))
            << "limit " << c.limit << " filters " << std::hex << c.online << " " << c.type << " " << c.fee;
}

TEST_F(VehicleListsTest, MatchFilterAnswersForSingleVehicles)
{
    CVehicleBase* a = mgr.FindDvsDeviceByIDNO("V-A");
    CVehicleBase* e = mgr.FindDvsDeviceByIDNO("V-E");
    ASSERT_TRUE(a && e);
    EXPECT_EQ(1, CVehicleBaseMgr::IsMatchFilter(a, 0x1, 0x1, 0x1));
    EXPECT_EQ(0, CVehicleBaseMgr::IsMatchFilter(a, 0x10, 0x1, 0x1));
    EXPECT_EQ(0, CVehicleBaseMgr::IsMatchFilter(a, 0x1, 0x10, 0x1));
    EXPECT_EQ(0, CVehicleBaseMgr::IsMatchFilter(a, 0x1, 0x1, 0x10));
    // Outside the lists the -1 triple is an ordinary filter.
    EXPECT_EQ(0, CVehicleBaseMgr::IsMatchFilter(e, -1, -1, -1));
    EXPECT_EQ(0, CVehicleBaseMgr::IsMatchFilter(nullptr, -1, -1, -1));
}

TEST_F(VehicleListsTest, GroupListsOwnVehiclesOrWholeSubTree)
{
    struct Case {
        int group;
        bool subTree;
        int online, type, fee;
        Ids expected;
    };
    const Case cases[] = {
        {10, false, -1, -1, -1, {"V-A", "V-E"}},
        {10, true, -1, -1, -1, {"V-A", "V-B", "V-C", "V-E"}},
        {20, false, -1, -1, -1, {"V-B"}},
        {20, true, -1, -1, -1, {"V-B", "V-C"}},
        {25, true, -1, -1, -1, {"V-C"}},
        {30, true, -1, -1, -1, {"V-D"}},
        {10, false, 0x11, 0x1111, 0x111, {"V-A"}},
        {10, true, 0x1, 0x1111, 0x111, {"V-A", "V-C"}},
        {10, true, 0x11, 0x1111, 0x100, {"V-B"}},
        {99, false, -1, -1, -1, {}},
        {99, true, -1, -1, -1, {}},
    };
    for (const auto& c : cases) {
        const auto list = c.subTree ? mgr.GetGroupAllDev(c.group, c.online, c.type, c.fee)
                                    : mgr.GetGroupDev(c.group, c.online, c.type, c.fee);
        EXPECT_EQ(c.expected, Numbers(list)) << "group " << c.group << (c.subTree ? " and below" : "");
    }

    std::vector<int> ids;
    for (CDevGroup* g : mgr.GetGroup())
        ids.push_back(g->GetGroupInfo()->nID);
    EXPECT_EQ((std::vector<int>{10, 20, 25, 30}), ids);
}

TEST_F(VehicleListsTest, SearchOneTextCaseInsensitiveWithLimit)
{
    struct Case {
        std::wstring text;
        int limit;
        Ids expected;
    };
    const Case cases[] = {
        {L"", 0, kAll},
        {L"", -1, kAll},
        {L"", 2, {"V-A", "V-B"}},
        {L"NORTH", 0, {"V-A", "V-E"}},    // own group's name only, not the parent's
        {L"Depot", 0, {"V-B"}},           // group name in lower case
        {L"SOUTH", 0, {"V-A", "V-D"}},    // text E of V-A, group of V-D
        {L"1393", 0, {"V-C"}},            // SIM
        {L"dv-d", 0, {"V-D"}},            // device number list
        {L"BOB", 0, {"V-B"}},             // text F
        {L"south", 1, {"V-A"}},
        {L"nowhere", 0, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, Numbers(mgr.SearchDevice(c.text, c.limit)))
            << "text \"" << platform::WideToUtf8(c.text) << "\" limit " << c.limit;
}

TEST_F(VehicleListsTest, SearchFiveTexts)
{
    struct Case {
        std::wstring a, b, c, d, e;
        int limit;
        Ids expected;
    };
    const Case cases[] = {
        {L"", L"", L"", L"", L"", 0, kAll},
        {L"", L"", L"", L"", L"", 2, {"V-A", "V-B"}},
        // Third text: text E, else the company group's name (found up the tree).
        {L"", L"", L"NORTH", L"", L"", 0, {"V-A", "V-B", "V-C", "V-E"}},
        {L"", L"", L"south", L"", L"", 0, {"V-A", "V-D"}},
        {L"", L"", L"depot", L"", L"", 0, {}}, // a sub-group's own name is not tested
        // The fifth text is tested the same way.
        {L"", L"", L"", L"", L"North", 0, {"V-A", "V-B", "V-C", "V-E"}},
        {L"", L"", L"", L"", L"SOUTHSIDE", 0, {"V-A"}},
        // Every non-empty text must hold.
        {L"1392", L"", L"", L"", L"", 0, {"V-B"}},
        {L"", L"CAROL", L"", L"", L"", 0, {"V-C"}},
        {L"", L"", L"", L"dv-e", L"", 0, {"V-E"}},
        {L"139", L"", L"north", L"", L"", 0, {"V-A", "V-B", "V-C", "V-E"}},
        {L"1393", L"", L"south", L"", L"", 0, {}},
        {L"139", L"", L"north", L"", L"", 2, {"V-A", "V-B"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, Numbers(mgr.SearchDevice(c.a, c.b, c.c, c.d, c.e, c.limit)))
            << platform::WideToUtf8(c.a + L"|" + c.b + L"|" + c.c + L"|" + c.d + L"|" + c.e) << " limit " << c.limit;
}

TEST_F(VehicleListsTest, AllDevNamesCutTo31Characters)
{
    // Give V-C a name that fills the whole 32-byte field.
    const std::string full(32, 'N');
    std::unique_ptr<CVehicleBase> changed[std::size(kFleet)];
    std::vector<CVehicleBase*> ptrs;
    for (size_t i = 0; i < std::size(kFleet); ++i) {
        changed[i] = MakeVehicle(kFleet[i]);
        if (std::string(kFleet[i].idno) == "V-C") {
            _tagGPSDevInfo rec = changed[i]->CopyDeviceInfo();
            std::memcpy(rec.szName, full.data(), sizeof(rec.szName));
            changed[i]->SetDevInfo(&rec);
        }
        ptrs.push_back(changed[i].get());
    }
    std::vector<std::unique_ptr<CDevGroup>> groups;
    std::vector<CDevGroup*> groupPtrs;
    for (const auto& s : kGroups) {
        groups.push_back(MakeGroup(s));
        groupPtrs.push_back(groups.back().get());
    }
    mgr.UpdateVehiInfo(ptrs.data(), static_cast<int>(ptrs.size()), groupPtrs.data(),
                       static_cast<int>(groupPtrs.size()));

    const std::vector<_tagGPSDeviceIDNO> names = mgr.GetAllDev();
    ASSERT_EQ(5u, names.size());
    auto text = [](const _tagGPSDeviceIDNO& item) {
        const char* p = reinterpret_cast<const char*>(&item);
        return std::string(p, strnlen(p, sizeof(item)));
    };
    EXPECT_EQ("name V-A", text(names[0]));
    EXPECT_EQ("name V-B", text(names[1]));
    EXPECT_EQ(std::string(31, 'N'), text(names[2]));
    EXPECT_EQ('\0', reinterpret_cast<const char*>(&names[2])[31]);
    EXPECT_EQ("name V-E", text(names[4]));
}

TEST_F(VehicleListsTest, Counters)
{
    struct Case {
        int kind, expected;
    };
    const Case plain[] = {{1, 5}, {2, 3}, {3, 2}, {4, 1}, {5, 0}, {6, 5}, {7, 0}, {0, 0}, {-1, 0}};
    for (const auto& c : plain)
        EXPECT_EQ(c.expected, mgr.GetCount(c.kind)) << "kind " << c.kind;

    struct GroupCase {
        int group, kind, expected;
    };
    const GroupCase groups[] = {
        {10, 1, 2}, {10, 2, 4}, {10, 3, 2}, {10, 4, 3}, {10, 5, 0}, {10, 0, 0},
        {20, 1, 1}, {20, 2, 2}, {20, 3, 0}, {20, 4, 1}, {30, 2, 1}, {30, 4, 0},
        {99, 1, 0}, {99, 2, 0},
    };
    for (const auto& c : groups)
        EXPECT_EQ(c.expected, mgr.GetCount(c.group, c.kind)) << "group " << c.group << " kind " << c.kind;
}

TEST_F(VehicleListsTest, StatisticsCountStateKindsFromServerLevel6)
{
    struct Case {
        int level, kind1, kind2;
    };
    const Case cases[] = {{5, 0, 0}, {6, 1, 2}, {7, 1, 2}, {-1, 0, 0}};
    for (const auto& c : cases) {
        _tagGPSAppInfo info{};
        info.cServerLevel = static_cast<int8_t>(c.level);
        CStaticObject<CMgrAppInfo>::GetInstance()->SetAppInfo(info);
        int out[6] = {-9, -9, -9, -9, -9, -9};
        mgr.GetStaticsInfoEx(out[0], out[1], out[2], out[3], out[4], out[5]);
        EXPECT_EQ(5, out[0]) << "level " << c.level;
        EXPECT_EQ(3, out[1]);
        EXPECT_EQ(1, out[2]); // V-D: offline with a status 10 h old, limit 1 h
        EXPECT_EQ(0, out[3]);
        EXPECT_EQ(c.kind1, out[4]) << "level " << c.level;
        EXPECT_EQ(c.kind2, out[5]) << "level " << c.level;
    }
}

TEST_F(VehicleListsTest, GroupCycleIsWalkedOnce)
{
    // A link from the bottom group back to the top closes 10 > 20 > 25 > 10.
    auto& tree = GroupTreeOf(mgr);
    ASSERT_TRUE(tree.count(25));
    tree[25].children.insert(10);
    // And a group that is its own child.
    tree[30].children.insert(30);

    // A walk that does not end would hang the run: give it a minute, then stop.
    auto walks = std::async(std::launch::async, [this] {
        const Ids loop = {"V-A", "V-B", "V-C", "V-E"};
        EXPECT_EQ(loop, Numbers(mgr.GetGroupAllDev(10, -1, -1, -1)));
        EXPECT_EQ(loop, Numbers(mgr.GetGroupAllDev(25, -1, -1, -1)));
        EXPECT_EQ(Ids{"V-D"}, Numbers(mgr.GetGroupAllDev(30, -1, -1, -1)));
        EXPECT_EQ(4, mgr.GetCount(20, 2));
        EXPECT_EQ(3, mgr.GetCount(20, 4));
        EXPECT_EQ(1, mgr.GetCount(30, 2));
        EXPECT_EQ(0, mgr.GetCount(30, 4));
    });
    if (walks.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        ADD_FAILURE() << "group walk over a cycle did not end";
        std::_Exit(1);
    }
    // The node's own count is not affected.
    EXPECT_EQ(1, mgr.GetCount(25, 1));
}

// The export hands out the library manager's lists; a null array only counts.
TEST_F(VehicleListsTest, ExportWithNullArrayOnlyCounts)
{
    CVehicleBaseMgr& lib = deskbase::VehicleManager();
    struct Unload {
        CVehicleBaseMgr& mgr;
        ~Unload() { mgr.UpdateVehiInfo(nullptr, 0, nullptr, 0); }
    } unload{lib};
    LoadFleet(lib);
    int count = 0;
    EXPECT_EQ(5, COMMONMGRVEHI_GetAllDevMap(nullptr, count, -1, -1, -1));
    EXPECT_EQ(5, count);
    count = 0;
    EXPECT_EQ(4, COMMONMGRVEHI_GetAllDevMap(nullptr, count, 0x11, 0x1111, 0x111));
    long* handles = nullptr;
    count = 1;
    EXPECT_EQ(1, COMMONMGRVEHI_GetAllDevMap(&handles, count, 0x10, 0x1111, 0x111));
    ASSERT_NE(nullptr, handles);
    EXPECT_EQ(lib.FindDvsDeviceByIDNO("V-B"), reinterpret_cast<CVehicleBase*>(handles[0]));
    LIBCOMMON_Release(handles);
}

} // namespace

} // namespace vehicle_lists_test
