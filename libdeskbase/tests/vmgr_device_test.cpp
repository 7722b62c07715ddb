// The device manager: its copies across updates, lookups, lists, counters,
// live pushes racing updates, and its exports.
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrdev.h"
#include "libdeskbase/model/device/dev_base.h"
#include "libdeskbase/model/device/factory_device.h"
#include "libdeskbase/model/live_note.h"
#include "libdeskbase/model/live_registry.h"
#include "libdeskbase/model/managers/vmgr_device.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/tests/model_fixture.h"
#include "platform/local_clock.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace vmgr_device_test {

namespace {

constexpr time_t kNow = 1760000000; // 2025-10-09 08:53:20 UTC

struct DeviceDeleter {
    void operator()(CDevBase* dev) const { delete dev; }
};
using DevicePtr = std::unique_ptr<CDevBase, DeviceDeleter>;

_GPSVehicleState State(const std::string& idno, uint32_t packedTime, int lng = 113000000)
{
    _GPSVehicleState st{};
    std::memcpy(st.szDevIDNO, idno.data(), std::min(idno.size(), sizeof(st.szDevIDNO)));
    st.Gps.GpsTime = packedTime;
    st.Gps.nLongitude = lng;
    st.Gps.nLatitude = 22000000;
    return st;
}

uint32_t GpsTimeOf(CDevBase* dev)
{
    if (!dev) {
        ADD_FAILURE() << "no device";
        return 0;
    }
    _GPSVehicleState st{};
    dev->CopyVehiRunning(st);
    return st.Gps.GpsTime;
}

long H(const CDevBase* dev) { return reinterpret_cast<long>(dev); }

class VMgrDeviceTest : public model_test::ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        m_liveAtStart = deskbase::LiveCount(deskbase::ObjKind::Device);
    }

    void TearDown() override
    {
        m_mgr.FreeDevInfo();
        COMMONMGRDEV_FreeDevInfo();
        m_sources.clear();
        // Every copy and source is gone again.
        EXPECT_EQ(deskbase::LiveCount(deskbase::ObjKind::Device), m_liveAtStart);
        ModelTest::TearDown();
    }

    // A caller's device (as the load builds them); kept until the test ends.
    CDevBase* Source(int id, const std::string& idno, int type, int online = 0, uint32_t time = 0)
    {
        DevicePtr dev(deskbase::DeviceFactory().CreateObject(type));
        _tagGPSVehiDevRelation rel{};
        rel.nDevID = id;
        std::memcpy(rel.szDevIDNO, idno.data(), std::min(idno.size(), sizeof(rel.szDevIDNO)));
        rel.nDevType = type;
        dev->SetDevRelationInfo(&rel);
        dev->SetOnline(online);
        if (time) {
            const _GPSVehicleState st = State(idno, time);
            dev->UpdateVehiRunning(&st, 0);
        }
        m_sources.push_back(std::move(dev));
        return m_sources.back().get();
    }

    void Update(const std::vector<CDevBase*>& devices)
    {
        m_mgr.UpdateDevInfo(devices.data(), static_cast<int>(devices.size()));
    }

    static void UpdateExport(const std::vector<CDevBase*>& devices)
    {
        std::vector<long> handles;
        for (CDevBase* dev : devices)
            handles.push_back(H(dev));
        COMMONMGRDEV_UpdateDevInfo(handles.data(), static_cast<int>(handles.size()));
    }

    CVMgrDevice m_mgr;
    std::vector<DevicePtr> m_sources;
    int m_liveAtStart = 0;
};

TEST_F(VMgrDeviceTest, SameListTwiceKeepsObjectsAndTakesOnlyNewerStates)
{
    const uint32_t t0 = PackedLocal(kNow - 60), t1 = PackedLocal(kNow), t2 = PackedLocal(kNow + 60);
    CDevBase* a = Source(1, "A", 1, 1, t1);
    CDevBase* b = Source(2, "B", 3, 0, t1);
    Update({a, b});
    CDevBase* ca = m_mgr.FindDvsDeviceByID(1);
    CDevBase* cb = m_mgr.FindDvsDeviceByID(2);
    ASSERT_TRUE(ca && cb);
    EXPECT_NE(ca, a); // copies, not the caller's objects
    EXPECT_EQ(ca->GetOnline(), 1);
    EXPECT_EQ(GpsTimeOf(ca), t1);
    EXPECT_EQ(ca->GetDevVehicleHandle(), 0);
    const uint64_t tokenA = ca->GetLiveToken(), tokenB = cb->GetLiveToken();
    const int live = deskbase::LiveCount(deskbase::ObjKind::Device);

    // The same list again, a with an older state, b with a newer one and gone online.
    const _GPSVehicleState older = State("A", t0), newer = State("B", t2);
    a->UpdateVehiRunning(&older, 0);
    b->UpdateVehiRunning(&newer, 0);
    b->SetOnline(1);
    Update({a, b});
    EXPECT_EQ(deskbase::LiveCount(deskbase::ObjKind::Device), live);
    EXPECT_EQ(m_mgr.FindDvsDeviceByID(1), ca);
    EXPECT_EQ(m_mgr.FindDvsDeviceByID(2), cb);
    EXPECT_EQ(ca->GetLiveToken(), tokenA); // the same objects, not new ones at old addresses
    EXPECT_EQ(cb->GetLiveToken(), tokenB);
    EXPECT_EQ(GpsTimeOf(ca), t1);
    EXPECT_EQ(GpsTimeOf(cb), t2);
    EXPECT_EQ(cb->GetOnline(), 1);
    EXPECT_EQ(m_mgr.FindDvsDeviceByIDNO("A"), ca);
    EXPECT_TRUE(m_mgr.HoldsDevice(ca));
    EXPECT_FALSE(m_mgr.HoldsDevice(a));

    // A shorter list deletes the rest; an empty one empties the manager.
    Update({b});
    EXPECT_EQ(m_mgr.FindDvsDeviceByID(1), nullptr);
    EXPECT_EQ(m_mgr.FindDvsDeviceByIDNO("A"), nullptr);
    EXPECT_EQ(deskbase::LiveCount(deskbase::ObjKind::Device), live - 1);
    m_mgr.UpdateDevInfo(nullptr, 0);
    EXPECT_TRUE(m_mgr.GetAllDeviceStatus().empty());
}

TEST_F(VMgrDeviceTest, ChangedNumberAndTypeUpdateInPlace)
{
    Update({Source(7, "OLD", DEV_TYPE_DVS)});
    CDevBase* dev = m_mgr.FindDvsDeviceByIDNO("OLD");
    ASSERT_NE(dev, nullptr);
    ASSERT_TRUE(dev->IsKindOf(CDevDvs::RuntimeClass()));

    Update({Source(7, "NEW", DEV_TYPE_VORU)});
    EXPECT_EQ(m_mgr.FindDvsDeviceByIDNO("NEW"), dev);
    EXPECT_EQ(m_mgr.FindDvsDeviceByIDNO(L"NEW"), dev);
    EXPECT_EQ(m_mgr.FindDvsDeviceByIDNO("OLD"), nullptr);
    EXPECT_EQ(m_mgr.FindDvsDeviceByIDNO("new"), nullptr); // case-sensitive
    // Kind kept; record and type property follow the source.
    EXPECT_TRUE(dev->IsKindOf(CDevDvs::RuntimeClass()));
    EXPECT_EQ(dev->GetDevRelationInfo()->nDevType, DEV_TYPE_VORU);
    EXPECT_EQ(dev->GetDevInt(3), DEV_TYPE_VORU);
}

TEST_F(VMgrDeviceTest, SharedIdKeepsFirstAndSharedNumberKeepsLowerId)
{
    // Ids: the first of two handles wins, also through the export (and its
    // non-device handles are skipped).
    int notADevice = 0;
    std::vector<long> handles = {0, H(Source(4, "FIRST", 1)), reinterpret_cast<long>(&notADevice),
                                 H(Source(4, "SECOND", 1))};
    COMMONMGRDEV_UpdateDevInfo(handles.data(), static_cast<int>(handles.size()));
    EXPECT_NE(COMMONMGRDEV_FindDvsDeviceByIDNO("FIRST"), 0);
    EXPECT_EQ(COMMONMGRDEV_FindDvsDeviceByIDNO("SECOND"), 0);
    int* ids = nullptr;
    int count = -1;
    COMMONMGRDEV_GetAllDeviceStatus(&ids, count);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(ids[0], 4);
    LIBCOMMON_Release(ids);

    // Numbers: the lower id keeps the text, whatever the order given.
    Update({Source(30, "SAME", 1), Source(20, "SAME", 1)});
    EXPECT_EQ(m_mgr.FindDvsDeviceByIDNO("SAME"), m_mgr.FindDvsDeviceByID(20));
}

TEST_F(VMgrDeviceTest, FilterTable)
{
    UpdateExport({Source(1, "T1ON", 1, 1), Source(2, "T3OFF", 3, 0), Source(3, "T2ON", 2, 1),
                  Source(4, "T4OFF", 4, 0), Source(5, "T7ON", 7, 1)});
    struct Row {
        int online, type, fee;
        std::vector<int> ids;
    };
    const Row rows[] = {
        {-1, -1, -1, {1, 2, 3, 4}},          // tested like any value: types 1-4 only
        {0x11, 0x1111, 0x11, {1, 2, 3, 4}},
        {0x11, 0x1111, 0x100, {}},           // a device's fee state is always 1
        {0x1, 0x1111, 0x1, {1, 3}},
        {0x10, 0x1111, 0x1, {2, 4}},
        {0x11, 0x10, 0x1, {2}},
        {0x11, 0x100, 0x1, {3}},
        {0x11, 0x1000, 0x1, {4}},
        {0, 0x1111, 0x1, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.online << "," << row.type << "," << row.fee);
        long* out = nullptr;
        int count = -1;
        EXPECT_EQ(COMMONMGRDEV_GetAllDevMap(&out, count, row.online, row.type, row.fee),
                  static_cast<int>(row.ids.size()));
        ASSERT_EQ(count, static_cast<int>(row.ids.size()));
        EXPECT_EQ(out == nullptr, row.ids.empty()); // nothing allocated for none
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(out[i], COMMONMGRDEV_FindDvsDeviceByID(row.ids[static_cast<size_t>(i)]));
        LIBCOMMON_Release(out);
        // The count alone with no array.
        count = -1;
        EXPECT_EQ(COMMONMGRDEV_GetAllDevMap(nullptr, count, row.online, row.type, row.fee), count);
        EXPECT_EQ(count, static_cast<int>(row.ids.size()));
    }

    const long on = COMMONMGRDEV_FindDvsDeviceByID(1);
    EXPECT_EQ(COMMONMGRDEV_IsMatchOnline(on, 0x1), 1);
    EXPECT_EQ(COMMONMGRDEV_IsMatchOnline(on, 0x10), 0);
    EXPECT_EQ(COMMONMGRDEV_IsMatchDevType(on, 0x1), 1);
    EXPECT_EQ(COMMONMGRDEV_IsMatchDevArrears(on, 0x1), 1);
    EXPECT_EQ(COMMONMGRDEV_IsMatchDev(on, 0x1, 0x1, 0x1), 1);
    EXPECT_EQ(COMMONMGRDEV_IsMatchDev(on, 0x1, 0x10, 0x1), 0);
    // Handle 0, something that is not a device, and a deleted device.
    int notADevice = 0;
    long deleted = 0;
    {
        DevicePtr gone(deskbase::DeviceFactory().CreateObject(1));
        gone->SetOnline(1);
        deleted = H(gone.get());
    }
    for (const long bad : {0L, reinterpret_cast<long>(&notADevice), deleted}) {
        EXPECT_EQ(COMMONMGRDEV_IsMatchOnline(bad, -1), 0);
        EXPECT_EQ(COMMONMGRDEV_IsMatchDevType(bad, -1), 0);
        EXPECT_EQ(COMMONMGRDEV_IsMatchDevArrears(bad, -1), 0);
        EXPECT_EQ(COMMONMGRDEV_IsMatchDev(bad, -1, -1, -1), 0);
    }
}

TEST_F(VMgrDeviceTest, ListsInIdOrderAndFindAfterFree)
{
    const std::string longNumber(32, 'N'); // fills the field, no terminator
    UpdateExport({Source(9, "NINE", 1), Source(2, "TWO", 1), Source(5, longNumber, 3)});
    int* ids = nullptr;
    int count = 0;
    COMMONMGRDEV_GetAllDeviceStatus(&ids, count);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(std::vector<int>(ids, ids + count), (std::vector<int>{2, 5, 9}));
    LIBCOMMON_Release(ids);

    _tagGPSDeviceIDNO* numbers = nullptr;
    COMMONMGRDEV_GetAllDev(&numbers, count);
    ASSERT_EQ(count, 3);
    EXPECT_STREQ(numbers[0].szIDNO, "TWO");
    EXPECT_EQ(std::string(numbers[1].szIDNO), longNumber.substr(0, 31));
    EXPECT_STREQ(numbers[2].szIDNO, "NINE");
    LIBCOMMON_Release(numbers);

    // A 32-character number is found by its whole text, narrow and wide.
    EXPECT_EQ(COMMONMGRDEV_FindDvsDeviceByIDNO(longNumber.c_str()), COMMONMGRDEV_FindDvsDeviceByID(5));
    EXPECT_EQ(COMMONMGRDEV_FindDvsDeviceByIDNO(std::wstring(L"TWO")), COMMONMGRDEV_FindDvsDeviceByID(2));
    EXPECT_EQ(COMMONMGRDEV_FindDvsDeviceByIDNO(static_cast<const char*>(nullptr)), 0);
    EXPECT_EQ(COMMONMGRDEV_FindDvsDeviceByIDNO(std::wstring(L"NOPE")), 0);

    EXPECT_EQ(COMMONMGRDEV_FreeDevInfo(), 1);
    EXPECT_EQ(COMMONMGRDEV_FindDvsDeviceByIDNO("TWO"), 0);
    EXPECT_EQ(COMMONMGRDEV_FindDvsDeviceByIDNO(std::wstring(L"TWO")), 0);
    EXPECT_EQ(COMMONMGRDEV_FindDvsDeviceByID(2), 0);
    long* handles = nullptr;
    count = -1;
    COMMONMGRDEV_GetAllDevMap(&handles, count, -1, -1, -1);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(handles, nullptr);
}

TEST_F(VMgrDeviceTest, StatisticsCountOnlineAndLost)
{
    platform::ScopedManualTime clock(kNow);
    Setting(INI_ID_DEV_LOST_TIME, 72);
    const uint32_t recent = PackedLocal(kNow - 3600), old = PackedLocal(kNow - 73 * 3600);
    UpdateExport({Source(1, "ON1", 1, 1, old), Source(2, "ON2", 3, 1, recent), Source(3, "LOST", 1, 0, old)});
    int total = -1, online = -1, lost = -1, disk = -1;
    COMMONMGRDEV_GetStaticsInfo(total, online, lost, disk);
    EXPECT_EQ(total, 3);
    EXPECT_EQ(online, 2);
    EXPECT_EQ(lost, 1);
    EXPECT_EQ(disk, 0);

    // Within the lost time an offline device is not lost.
    Update({Source(4, "OFF", 1, 0, recent)});
    m_mgr.GetStaticsInfo(total, online, lost, disk);
    EXPECT_EQ(total, 1);
    EXPECT_EQ(online, 0);
    EXPECT_EQ(lost, 0);
}

TEST_F(VMgrDeviceTest, PushFindsByBoundedNumberAndTakesOnlyNewer)
{
    const std::string longNumber(32, '7');
    Update({Source(1, longNumber, 1), Source(2, "SHORT", 1)});
    const uint32_t t1 = PackedLocal(kNow), t2 = PackedLocal(kNow + 1);
    EXPECT_EQ(m_mgr.UpdateRunningByIDNO(State(longNumber, t1)), 1);
    EXPECT_EQ(GpsTimeOf(m_mgr.FindDvsDeviceByID(1)), t1);
    EXPECT_EQ(m_mgr.UpdateRunningByIDNO(State(longNumber, t1)), 0); // not newer
    EXPECT_EQ(m_mgr.UpdateRunningByIDNO(State("UNKNOWN", t2)), 0);
    _GPSVehicleState st = State("SHORT", t2);
    EXPECT_EQ(COMMONMGRDEV_UpdateVehiRunningByIDNO(&st), 0); // the library's manager has no devices
    EXPECT_EQ(COMMONMGRDEV_UpdateVehiRunningByIDNO(nullptr), 0);
    UpdateExport({Source(2, "SHORT", 1)});
    EXPECT_EQ(COMMONMGRDEV_UpdateVehiRunningByIDNO(&st), 1);
    EXPECT_EQ(GpsTimeOf(reinterpret_cast<CDevBase*>(COMMONMGRDEV_FindDvsDeviceByID(2))), t2);

    // The lock is re-entrant for work that calls the manager.
    bool ran = false;
    EXPECT_TRUE(deskbase::WithDeviceManagerLock([&] { ran = COMMONMGRDEV_FindDvsDeviceByIDNO("SHORT") != 0; }));
    EXPECT_TRUE(ran);
    EXPECT_FALSE(deskbase::WithDeviceManagerLock({}));
}

TEST_F(VMgrDeviceTest, PushesRaceUpdatesThatAddAndRemoveDevices)
{
    constexpr int kDevices = 64;
    std::vector<CDevBase*> all, half;
    for (int i = 0; i < kDevices; ++i) {
        CDevBase* dev = Source(i + 1, "R" + std::to_string(i), 1 + i % 4);
        all.push_back(dev);
        if (i % 2 == 0)
            half.push_back(dev);
    }
    Update(all);

    std::atomic<bool> stop{false};
    std::atomic<int> taken{0};
    std::atomic<int> passes{0};
    std::thread pusher([&] {
        time_t t = kNow;
        do {
            for (int i = 0; i < kDevices; ++i)
                taken += m_mgr.UpdateRunningByIDNO(State("R" + std::to_string(i), PackedLocal(++t)));
            int a = 0, b = 0, c = 0, d = 0;
            m_mgr.GetStaticsInfo(a, b, c, d);
            ++passes;
        } while (!stop.load());
    });
    // Both sides keep going until each has done a fair share alongside the other.
    for (int round = 0; round < 300 || passes.load() < 50; ++round)
        Update(round % 2 ? all : half);
    stop = true;
    pusher.join();

    EXPECT_GT(taken.load(), 0);
    Update(all);
    EXPECT_EQ(m_mgr.GetAllDeviceStatus().size(), static_cast<size_t>(kDevices));
    for (int i = 0; i < kDevices; ++i)
        ASSERT_EQ(m_mgr.FindDvsDeviceByIDNO(("R" + std::to_string(i)).c_str()), m_mgr.FindDvsDeviceByID(i + 1));
}

// Look-ups by number do not wait for updates: one that runs beside an update
// finds a device that stays through it, as the same object.
TEST_F(VMgrDeviceTest, LookupsByNumberBesideUpdatesFindDevicesThatStay)
{
    constexpr int kDevices = 400; // an update long enough for look-ups to meet it
    std::vector<CDevBase*> all, half;
    std::vector<std::string> stayingNumbers;
    for (int i = 0; i < kDevices; ++i) {
        CDevBase* dev = Source(i + 1, "L" + std::to_string(i), 1 + i % 4);
        all.push_back(dev);
        if (i % 2 == 0) {
            half.push_back(dev);
            stayingNumbers.push_back("L" + std::to_string(i));
        }
    }
    Update(all);
    std::vector<CDevBase*> staying;
    for (const std::string& number : stayingNumbers)
        staying.push_back(m_mgr.FindDvsDeviceByIDNO(number.c_str()));
    std::atomic<bool> stop{false};
    std::atomic<int> passes{0}, wrong{0};
    std::thread reader([&] {
        while (!stop.load()) {
            for (size_t i = 0; i < staying.size(); ++i)
                if (m_mgr.FindDvsDeviceByIDNO(stayingNumbers[i].c_str()) != staying[i])
                    ++wrong; // in every list: never missing, never another object
            ++passes;
        }
    });
    for (int round = 0; round < 100 || passes.load() < 50; ++round)
        Update(round % 2 ? all : half);
    stop = true;
    reader.join();
    EXPECT_NE(staying[0], nullptr);
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(m_mgr.FindDvsDeviceByIDNO("L1"), m_mgr.FindDvsDeviceByID(2));
}

// The look-up export notes the device it finds live for the thread's next
// handle check. While updates replace a device by another of the same
// number (the old copy deleted), the note never takes a deleted device for
// live.
TEST_F(VMgrDeviceTest, ADeviceFoundByNumberBesideUpdatesIsNotedLiveOnlyWhileItLives)
{
    constexpr int kOthers = 1000; // an update long enough for look-ups to meet it
    std::vector<CDevBase*> first{Source(1, "SWAP", 1)}, second{Source(2, "SWAP", 2)};
    for (int i = 0; i < kOthers; ++i) {
        CDevBase* dev = Source(10 + i, "O" + std::to_string(i), 1 + i % 4);
        first.push_back(dev);
        second.push_back(dev);
    }
    UpdateExport(first);
    std::atomic<bool> stop{false};
    std::atomic<int> passes{0}, checked{0}, wrong{0};
    std::thread reader([&] {
        while (!stop.load()) {
            const long dev = COMMONMGRDEV_FindDvsDeviceByIDNO("SWAP");
            ++passes;
            if (!deskbase::IsNotedLive(dev, deskbase::ObjKind::Device))
                continue; // the look-up met a change: the next check asks the registry
            // Asked of the registry itself, without the note: while no
            // object came or went since the note, it must find the device.
            const uint64_t noted = deskbase::t_liveNote.changes;
            deskbase::t_liveNote = {};
            const bool live = deskbase::IsLive(dev, deskbase::ObjKind::Device);
            if (deskbase::LiveChanges() != noted)
                continue;
            ++checked;
            if (!live)
                ++wrong;
        }
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (int round = 0; (round < 400 || checked.load() < 200) && std::chrono::steady_clock::now() < deadline;
         ++round) {
        UpdateExport(round % 2 ? first : second);
        // The reader looks a few times between updates.
        for (const int seen = passes.load(); passes.load() < seen + 3 && std::chrono::steady_clock::now() < deadline;)
            std::this_thread::yield();
    }
    stop = true;
    reader.join();
    EXPECT_GE(checked.load(), 200);
    EXPECT_EQ(wrong.load(), 0);
}

// A push holds the manager's lock shared: it does not wait for lists and
// counters walking the devices (they hold it shared too), but it waits for an
// update, which holds it exclusive and may delete the device.
TEST_F(VMgrDeviceTest, PushesDoNotWaitForListsButForUpdates)
{
    UpdateExport({Source(3, "PUSHED", 1)});
    const long dev = COMMONMGRDEV_FindDvsDeviceByIDNO("PUSHED");
    ASSERT_NE(dev, 0);
    const _GPSVehicleState first = State("PUSHED", PackedLocal(kNow));
    const _GPSVehicleState second = State("PUSHED", PackedLocal(kNow + 1));

    std::promise<int> pushed;
    std::future<int> result = pushed.get_future();
    std::thread pusher;
    EXPECT_TRUE(deskbase::WithDeviceManagerShared([&] { // a list walking the devices
        pusher = std::thread([&] {
            const int byExport = COMMONDEV_UpdateVehiRunning(dev, &first, 1);
            pushed.set_value(byExport + COMMONMGRDEV_UpdateVehiRunningByIDNO(&second));
        });
        ASSERT_EQ(result.wait_for(std::chrono::seconds(20)), std::future_status::ready);
        EXPECT_EQ(result.get(), 2);
    }));
    pusher.join();

    std::atomic<int> late{-1};
    const _GPSVehicleState third = State("PUSHED", PackedLocal(kNow + 2));
    EXPECT_TRUE(deskbase::WithDeviceManagerLock([&] { // as an update holds it
        pusher = std::thread([&] { late = COMMONDEV_UpdateVehiRunning(dev, &third, 1); });
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(late.load(), -1); // still waiting
    }));
    pusher.join();
    EXPECT_EQ(late.load(), 1);
    EXPECT_EQ(GpsTimeOf(reinterpret_cast<CDevBase*>(dev)), PackedLocal(kNow + 2));
}

// Pushes and lists side by side while updates add and remove devices.
TEST_F(VMgrDeviceTest, PushesAndListsRaceUpdates)
{
    constexpr int kDevices = 32;
    std::vector<CDevBase*> all, half;
    for (int i = 0; i < kDevices; ++i) {
        CDevBase* dev = Source(i + 1, "W" + std::to_string(i), 1 + i % 4, i % 2);
        all.push_back(dev);
        if (i % 2 == 0)
            half.push_back(dev);
    }
    Update(all);
    std::atomic<bool> stop{false};
    std::atomic<int> pushes{0}, walks{0};
    std::thread pusher([&] {
        time_t t = kNow;
        while (!stop.load()) {
            for (int i = 0; i < kDevices; ++i)
                m_mgr.UpdateRunningByIDNO(State("W" + std::to_string(i), PackedLocal(++t)));
            ++pushes;
        }
    });
    std::thread walker([&] {
        while (!stop.load()) {
            (void)m_mgr.GetAllDevMap(-1, -1, -1);
            (void)m_mgr.GetAllDev();
            int a = 0, b = 0, c = 0, d = 0;
            m_mgr.GetStaticsInfo(a, b, c, d);
            ++walks;
        }
    });
    for (int round = 0; round < 200 || pushes.load() < 50 || walks.load() < 50; ++round)
        Update(round % 2 ? all : half);
    stop = true;
    pusher.join();
    walker.join();
    Update(all);
    EXPECT_EQ(m_mgr.GetAllDeviceStatus().size(), static_cast<size_t>(kDevices));
}

} // namespace

} // namespace vmgr_device_test
