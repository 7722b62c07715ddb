// The vehicle exports: refusal of 0, stale and foreign handles, ownership of
// added devices, and the copy-out of device lists.
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/live_registry.h"
#include "libdeskbase/model/managers/vehicle_mgr.h"
#include "libdeskbase/model/managers/vmgr_device.h"
#include "model_fixture.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace common_vehicle_test {

namespace {

using model_test::Put;

// The fixture deletes the handles it has created. A test that deletes one itself or hands it to a
// vehicle must call Forget, or TearDown would delete it a second time.
class CommonVehicleTest : public model_test::ModelTest {
protected:
    // Devices may go before the vehicles because AddDevice gives a vehicle its own copies. The
    // base fixture is taken down last, after the objects made on top of it.
    void TearDown() override
    {
        for (long h : m_devices)
            COMMONFACTORYDEV_DeleteObject(h);
        for (long h : m_vehicles)
            COMMONFACTORYVEHI_DeleteObject(h);
        ModelTest::TearDown();
    }

    // Sets the number twice, in the record and as the vehicle's own number, since the two are
    // separate exports. The id 11 is what GetDeviceInfo is checked against later.
    long NewVehicle(const std::string& number)
    {
        const long veh = COMMONFACTORYVEHI_CreateObject(1);
        _tagGPSDevInfo rec{};
        rec.nID = 11;
        Put(rec.szIDNO, number);
        Put(rec.szName, "Truck " + number);
        rec.nDevType = 1;
        COMMONVEHICLE_SetDevInfo(veh, &rec);
        COMMONVEHICLE_SetVehiIDNO(veh, number.c_str());
        m_vehicles.push_back(veh);
        return veh;
    }

    // The device reaches its id, number and SIM through a relation record, which names vehicle V1
    // as its owner. That matches the number the tests give their vehicles.
    long NewDevice(int id, const std::string& number, int devType = 1)
    {
        const long dev = COMMONFACTORYDEV_CreateObject(devType);
        _tagGPSVehiDevRelation rel{};
        rel.nDevID = id;
        Put(rel.szVehiIDNO, "V1");
        Put(rel.szDevIDNO, number);
        Put(rel.szSIM, "13900001111");
        Put(rel.szChnList, "1,2");
        rel.nDevType = devType;
        COMMONDEV_SetDevRelationInfo(dev, &rel);
        m_devices.push_back(dev);
        return dev;
    }

    // Deletes a handle this fixture made (ownership passed on or test of it).
    void Forget(long h)
    {
        // Only takes the handle off both lists; the object itself is not touched, so its new owner
        // remains responsible for it.
        std::erase(m_devices, h);
        std::erase(m_vehicles, h);
    }

    // Builds a report for the device with this number. The time and latitude are fixed, so tests
    // tell their reports apart by longitude.
    static _GPSVehicleState State(const std::string& number, int32_t lng)
    {
        _GPSVehicleState st{};
        Put(st.szDevIDNO, number);
        st.Gps.GpsTime = GpsTimePack(2024, 5, 6, 7, 8, 9);
        st.Gps.nLongitude = lng;
        st.Gps.nLatitude = 22000000;
        return st;
    }

    std::vector<long> m_devices, m_vehicles;
};

// Every export given something that is not a live vehicle gives its empty
// value and leaves out-parameters alone.
TEST_F(CommonVehicleTest, HandlesThatAreNotLiveVehiclesAreRefused)
{
    // Created and deleted at once to get a handle that was valid before but no longer is.
    const long gone = COMMONFACTORYVEHI_CreateObject(1);
    COMMONFACTORYVEHI_DeleteObject(gone);
    const long device = NewDevice(5, "D5"); // a live object of another kind
    const long group = COMMONFACTORYGROUP_CreateObject();
    const _GPSVehicleState st = State("D5", 1);
    _tagGPSDevInfo rec{};
    _tagGPSVehicleGps gps{};

    // emptyFor returns true when the export gave its empty result and left its out-parameters as
    // they were preset. Each entry is run with four kinds of bad handle.
    struct Case {
        const char* name;
        std::function<bool(long)> emptyFor;
    };
    const Case cases[] = {
        {"GetDevInt", [](long h) { return COMMONVEHICLE_GetDevInt(h, 1) == 0; }},
        {"GetDevStr", [](long h) { return COMMONVEHICLE_GetDevStr(h, 2).empty(); }},
        {"GetDevStr sub", [&](long h) { return COMMONVEHICLE_GetDevStr(h, 28, device).empty(); }},
        {"GetDevInfo", [](long h) { return COMMONVEHICLE_GetDevInfo(h, 1) == 0; }},
        {"GetDeviceInfo", [](long h) { return COMMONVEHICLE_GetDeviceInfo(h) == nullptr; }},
        {"GetVehiIDNO", [](long h) { return COMMONVEHICLE_GetVehiIDNO(h) == nullptr; }},
        {"GetVehicleIDNOForChar", [](long h) { return COMMONVEHICLE_GetVehicleIDNOForChar(h) == nullptr; }},
        {"UpdateVehiRunning", [&](long h) { return COMMONVEHICLE_UpdateVehiRunning(h, &st, 1) == 0; }},
        {"SetVehicleGPS", [&](long h) { return COMMONVEHICLE_SetVehicleGPS(h, &gps) == 0; }},
        {"GetVehicleGPS", [](long h) { return COMMONVEHICLE_GetVehicleGPS(h) == nullptr; }},
        {"GetVehiRunning", [](long h) { return COMMONVEHICLE_GetVehiRunning(h) == nullptr; }},
        {"GetVehiInitialStatus", [](long h) { return COMMONVEHICLE_GetVehiInitialStatus(h) == nullptr; }},
        {"GetVehiTime", [](long h) { return COMMONVEHICLE_GetVehiTime(h).uiValue == 0; }},
        {"IsParseAddressGpsSame", [](long h) { return !COMMONVEHICLE_IsParseAddressGpsSame(h, 0, 0); }},
        {"IsDiskAlarm",
         [](long h) {
             // The preset text shows whether a refused call wrote to its out-parameter; the
             // numbers preset in the entries below serve the same purpose.
             std::wstring text = L"keep";
             return COMMONVEHICLE_IsDiskAlarm(h, text) == 0 && text == L"keep";
         }},
        {"GetLostInfo",
         [](long h) {
             _tagGPSTime last(77);
             int seconds = 88;
             return COMMONVEHICLE_GetLostInfo(h, last, seconds) == 0 && last.uiValue == 77 && seconds == 88;
         }},
        {"GetConstsStatus",
         [](long h) {
             int state = 5, days = 6;
             COMMONVEHICLE_GetConstsStatus(h, state, days);
             return state == 5 && days == 6;
         }},
        {"GetDevList",
         [](long h) {
             // An address no allocation would return, only compared and never read through. With
             // 42 as the count, it shows that a refused call touches neither output.
             long* out = reinterpret_cast<long*>(0x1);
             int count = 42;
             COMMONVEHICLE_GetDevList(h, &out, count);
             return count == 42 && out == reinterpret_cast<long*>(0x1);
         }},
        {"GetDevTTS",
         [](long h) {
             long* out = nullptr;
             int count = 42;
             COMMONVEHICLE_GetDevTTS(h, &out, count);
             return count == 42 && out == nullptr;
         }},
        {"GetAllDevIDNO",
         [](long h) {
             _tagGPSDeviceIDNO* out = nullptr;
             int count = 42;
             COMMONMVEHICLE_GetAllDevIDNO(h, &out, count);
             return count == 42 && out == nullptr;
         }},
        {"GetDevice", [](long h) { return COMMONVEHICLE_GetDevice(h, "D5") == 0; }},
        {"GetMainDevIDNO", [](long h) { return COMMONVEHICLE_GetMainDevIDNO(h) == nullptr; }},
        {"GetOtherInTwoDev", [&](long h) { return COMMONVEHICLE_GetOtherInTwoDev(h, device) == 0; }},
        {"IsExistMoudleChn", [](long h) { return !COMMONVEHICLE_IsExistMoudleChn(h, 1); }},
        {"IsExistMoudleIOIn", [](long h) { return !COMMONVEHICLE_IsExistMoudleIOIn(h, 1); }},
        {"IsExistMoudleIOOut", [](long h) { return !COMMONVEHICLE_IsExistMoudleIOOut(h, 1); }},
        {"IsEnableOpenVedio",
         [](long h) {
             int reason = 9;
             return COMMONVEHICLE_IsEnableOpenVedio(h, reason) == 0 && reason == 9;
         }},
        {"CheckVehiclePoint", [](long h) { return COMMONVEHICLE_CheckVehiclePoint(h) == 0; }},
        {"GetGPSVehicleStateExData",
         [](long h) {
             const _tagGPSVehicleStateExDataAlarm data = COMMONVEHICLE_GetGPSVehicleStateExData(h);
             static const _tagGPSVehicleStateExDataAlarm zero{};
             return std::memcmp(&data, &zero, sizeof data) == 0;
         }},
        {"setters do not crash",
         [&](long h) {
             // These return nothing, so the entry passes if they come back and the device is still
             // alive at the end.
             COMMONVEHICLE_SetDevInfo(h, &rec);
             COMMONVEHICLE_SetVehiIDNO(h, "X");
             COMMONVEHICLE_SetOnline(h, 1);
             COMMONVEHICLE_SetGroup(h, 3);
             COMMONVEHICLE_SetProtocol(h, 6);
             COMMONVEHICLE_SetAlarm(h, 1);
             COMMONVEHICLE_SetVehiState(h, 1);
             COMMONVEHICLE_SetIOStatusAlarm(h, 1);
             COMMONVEHICLE_SetUpdateVehiRunning(h, 1);
             COMMONVEHICLE_SetVehiFixGPS(h, 1, 2, 3, 4);
             COMMONVEHICLE_SetGPSAddress(h, L"a");
             COMMONVEHICLE_SetGPSCity(h, L"c");
             COMMONVEHICLE_SetParseAddressState(h, 1);
             COMMONVEHICLE_SetParseAddressSuc(h, 1);
             COMMONVEHICLE_SetParseAddressGps(h, 1, 2);
             COMMONVEHICLE_ParseCurGPS(h);
             COMMONVEHICLE_SetEleDeclaration(h, L"e");
             COMMONVEHICLE_SetDriverNameEx(h, L"d");
             COMMONVEHICLE_SetDriverID(h, L"i");
             COMMONVEHICLE_SetLicense(h, L"l");
             COMMONVEHICLE_SetOrgName(h, L"o");
             COMMONVEHICLE_SetGPSVehicleStateExData(h, _tagGPSVehicleStateExDataAlarm{});
             COMMONVEHICLE_AddDevice(h, device);
             COMMONVEHICLE_DelDevice(h, device);
             COMMONVEHICLE_ClearDevice(h);
             long devs[1] = {device};
             // With a live vehicle this call would take over the device itself. When it is
             // refused, the device has to stay with the caller, or TearDown would delete a handle
             // that is already gone.
             COMMONVEHICLE_SetUpDateDeviceList(h, devs, 1);
             return deskbase::IsLive(device, deskbase::ObjKind::Device); // not taken over
         }},
    };
    // Taken after the test's own device was made. A refused AddDevice that had still made its copy
    // would show as a higher count after the loop.
    const int devicesBefore = deskbase::LiveCount(deskbase::ObjKind::Device);
    for (const Case& c : cases) {
        EXPECT_TRUE(c.emptyFor(0)) << c.name << " with 0";
        EXPECT_TRUE(c.emptyFor(gone)) << c.name << " with a deleted vehicle";
        EXPECT_TRUE(c.emptyFor(device)) << c.name << " with a device handle";
        EXPECT_TRUE(c.emptyFor(group)) << c.name << " with a group handle";
    }
    EXPECT_EQ(deskbase::LiveCount(deskbase::ObjKind::Device), devicesBefore);
    // The fixture doesn't track groups, so the test deletes this one itself.
    COMMONFACTORYGROUP_DeleteObject(group);
}

// The counterpart of the refusal test: with a live vehicle, what the setters store comes back
// through the getters.
TEST_F(CommonVehicleTest, TheVehicleExportsReachTheVehicle)
{
    const long veh = NewVehicle("V1");
    EXPECT_STREQ(COMMONVEHICLE_GetVehiIDNO(veh), "V1");
    EXPECT_STREQ(COMMONVEHICLE_GetVehicleIDNOForChar(veh), "V1");
    EXPECT_EQ(COMMONVEHICLE_GetDeviceInfo(veh)->nID, 11);
    EXPECT_EQ(COMMONVEHICLE_IsEnableGPS(veh, _GPSVehicleState{}), 0);

    // Zeroed first, then two fields are set, so the memcmp below covers both the set values and
    // the untouched ones.
    _tagGPSVehicleStateExDataAlarm data{};
    data.nExLevel1 = 3;
    data.nExValue3b = 99;
    COMMONVEHICLE_SetGPSVehicleStateExData(veh, data);
    const _tagGPSVehicleStateExDataAlarm back = COMMONVEHICLE_GetGPSVehicleStateExData(veh);
    EXPECT_EQ(std::memcmp(&back, &data, sizeof data), 0);

    // A record for a device of the vehicle, named in other case, is taken.
    COMMONVEHICLE_AddDevice(veh, NewDevice(7, "dev7"));
    const _GPSVehicleState st = State("DEV7", 113500000);
    EXPECT_NE(COMMONVEHICLE_UpdateVehiRunning(veh, &st, 1), 0);
    EXPECT_EQ(COMMONVEHICLE_GetVehiTime(veh).uiValue, st.Gps.GpsTime.uiValue);
    // No device of this vehicle has the number D999, so the report is refused with 0.
    const _GPSVehicleState other = State("D999", 1);
    EXPECT_EQ(COMMONVEHICLE_UpdateVehiRunning(veh, &other, 1), 0);

    EXPECT_EQ(COMMONVEHICLE_SetVehicleGPS(veh, &st.Gps), 1);
    EXPECT_EQ(COMMONVEHICLE_GetVehicleGPS(veh)->nLongitude, 113500000);
    // The vehicle is not the manager's.
    EXPECT_EQ(COMMONVEHICLE_CheckVehiclePoint(veh), 0);
}

// The update waits for the vehicle manager's lock held exclusive (as an
// update of the manager holds it), so a manager update in progress cannot
// delete the vehicle between the check and the update.
TEST_F(CommonVehicleTest, UpdateVehiRunningHoldsTheVehicleManagersLock)
{
    const long veh = NewVehicle("V1");
    COMMONVEHICLE_AddDevice(veh, NewDevice(7, "D7"));
    const _GPSVehicleState st = State("D7", 113000002);
    // An update returns 0 or 1, so -1 can only mean that it hasn't finished.
    std::atomic<int> result{-1};
    std::thread pusher;
    // The thread is started while the lock is held but joined only after it is released. Joining
    // inside would never end, because the thread is waiting for this same lock.
    deskbase::WithVehicleManagerLock([&] {
        pusher = std::thread([&] { result = COMMONVEHICLE_UpdateVehiRunning(veh, &st, 1); });
        // Gives the other thread time to reach the lock. If it starts late, the check below still
        // passes, so a slow machine can't make the test fail.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(result.load(), -1); // still waiting
    });
    pusher.join();
    EXPECT_EQ(result.load(), 1);
}

// The push exports hold the vehicle manager's lock shared: lists and
// searches of the manager, which hold it shared too, do not hold them up.
TEST_F(CommonVehicleTest, PushExportsDoNotWaitForTheManagersLists)
{
    const long veh = NewVehicle("V1");
    COMMONVEHICLE_AddDevice(veh, NewDevice(7, "D7"));
    const _GPSVehicleState st = State("D7", 113000003);
    // Lets the test wait for the thread with a time limit. A plain join would hang for good if one
    // of the exports did wait for the shared lock.
    std::promise<int> pushed;
    std::future<int> result = pushed.get_future();
    std::thread pusher;
    deskbase::WithVehicleManagerShared([&] { // a list or search walking the vehicles
        pusher = std::thread([&] {
            // The results are added up: 1 for the update and 1 for the position, plus 0 from the
            // manager's search, which gives the 2 expected below.
            int done = COMMONVEHICLE_UpdateVehiRunning(veh, &st, 1);
            done += COMMONVEHICLE_SetVehicleGPS(veh, &st.Gps);
            COMMONVEHICLE_SetGPSVehicleStateExData(veh, _tagGPSVehicleStateExDataAlarm{});
            // Sets group 5, which SetGroup then changes to 6. The check at the end of the test
            // reads the 6 back, so the calls must also have taken effect in this order.
            _tagGPSDEVDevInfo change{};
            change.nDevType = 1;
            change.nGroup = 5;
            COMMONVEHICLE_UpdateDevInfo(veh, &change);
            COMMONVEHICLE_SetGroup(veh, 6);
            done += COMMONMGRVEHI_UpdateVehiRunningByDevIDNO(&st, &st.Gps); // no manager vehicle has D7
            pushed.set_value(done);
        });
        // On failure this returns from the lambda only. The shared lock is then released and the
        // join below still runs, so the thread isn't left running with references to this test's
        // locals.
        ASSERT_EQ(result.wait_for(std::chrono::seconds(20)), std::future_status::ready);
        EXPECT_EQ(result.get(), 2);
    });
    pusher.join();
    EXPECT_EQ(COMMONVEHICLE_GetDevInt(veh, 6), 6);
}

// An added device is a copy: the caller's device may go, the copy stays with
// the vehicle and goes with it.
TEST_F(CommonVehicleTest, AddDeviceKeepsACopyOwnedByTheVehicle)
{
    // Counted before anything is created, so the later checks can tell exactly which devices are
    // left.
    const int devicesBefore = deskbase::LiveCount(deskbase::ObjKind::Device);
    const long veh = NewVehicle("V1");
    const long dev = NewDevice(7, "D7");
    const _GPSVehicleState st = State("D7", 113000001);
    // Gives the device a report before it is added, to show that the copy takes over the running
    // state as well as the id and SIM.
    ASSERT_EQ(COMMONDEV_UpdateVehiRunning(dev, &st, 1), 1);
    COMMONVEHICLE_AddDevice(veh, dev);
    // A 0 on either side adds nothing; the device count further down would show an extra copy.
    COMMONVEHICLE_AddDevice(veh, 0);
    COMMONVEHICLE_AddDevice(0, dev);
    COMMONFACTORYDEV_DeleteObject(dev);
    // The device was deleted just above, so it must leave the list before TearDown.
    Forget(dev);

    const long copy = COMMONVEHICLE_GetDevice(veh, "D7");
    ASSERT_NE(copy, 0);
    EXPECT_NE(copy, dev);
    EXPECT_EQ(COMMONDEV_GetDevInt(copy, 1), 7);
    EXPECT_STREQ(COMMONDEV_GetSimForChar(copy), "13900001111");
    ASSERT_NE(COMMONDEV_GetVehiRunning(copy), nullptr);
    EXPECT_EQ(COMMONDEV_GetVehiRunning(copy)->Gps.nLongitude, 113000001);
    // The caller's device is gone and the vehicle's copy remains, which makes one more than at the
    // start.
    EXPECT_EQ(deskbase::LiveCount(deskbase::ObjKind::Device), devicesBefore + 1);

    COMMONFACTORYVEHI_DeleteObject(veh); // takes only its copy with it
    Forget(veh);
    EXPECT_FALSE(deskbase::IsLive(copy, deskbase::ObjKind::Device));
    EXPECT_EQ(deskbase::LiveCount(deskbase::ObjKind::Device), devicesBefore);
}

// The caller passes its own device, which is not the object in the vehicle's list. The vehicle has
// to find its matching copy and delete that, leaving the caller's device alive.
TEST_F(CommonVehicleTest, DelDeviceDeletesTheListedCopyNeverTheCallersDevice)
{
    const long veh = NewVehicle("V1");
    const long a = NewDevice(7, "D7");
    const long b = NewDevice(8, "D8");
    COMMONVEHICLE_AddDevice(veh, a);
    COMMONVEHICLE_AddDevice(veh, b);
    // Fetched beforehand, because after DelDevice the vehicle can no longer be asked for this
    // handle.
    const long copyA = COMMONVEHICLE_GetDevice(veh, "D7");

    COMMONVEHICLE_DelDevice(veh, a);
    EXPECT_TRUE(deskbase::IsLive(a, deskbase::ObjKind::Device));
    EXPECT_FALSE(deskbase::IsLive(copyA, deskbase::ObjKind::Device));
    EXPECT_EQ(COMMONVEHICLE_GetDevice(veh, "D7"), 0);
    EXPECT_NE(COMMONVEHICLE_GetDevice(veh, "D8"), 0);

    COMMONVEHICLE_DelDevice(veh, a); // no longer listed: nothing
    COMMONVEHICLE_DelDevice(veh, 0);
    EXPECT_NE(COMMONVEHICLE_GetDevice(veh, "D8"), 0);

    // Deletes the vehicle's remaining copies. Device b, from which one was made, still belongs to
    // the fixture.
    COMMONVEHICLE_ClearDevice(veh);
    EXPECT_EQ(COMMONVEHICLE_GetDevice(veh, "D8"), 0);
    EXPECT_TRUE(deskbase::IsLive(b, deskbase::ObjKind::Device));
}

// SetUpDateDeviceList hands the devices themselves to the vehicle.
TEST_F(CommonVehicleTest, SetUpDateDeviceListTakesTheHandlesThemselves)
{
    const long veh = NewVehicle("V1");
    const long a = NewDevice(7, "D7");
    const long b = NewDevice(8, "D8");
    // Ownership passes to the vehicle below, so the fixture must not delete these two any more.
    Forget(a);
    Forget(b);
    long devs[2] = {a, b};
    COMMONVEHICLE_SetUpDateDeviceList(veh, devs, 2);
    // The same handle comes back, where after AddDevice it would be that of a copy.
    EXPECT_EQ(COMMONVEHICLE_GetDevice(veh, "D8"), b);

    long* list = nullptr;
    int count = 0;
    // The export allocates the array, and the caller gives it back with LIBCOMMON_Release. The
    // handles in it still belong to the vehicle and must not be deleted.
    COMMONVEHICLE_GetDevList(veh, &list, count);
    ASSERT_EQ(count, 2);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list[0], a);
    EXPECT_EQ(list[1], b);
    LIBCOMMON_Release(list);

    // Deleting the vehicle deletes both devices, although they were created outside it.
    COMMONFACTORYVEHI_DeleteObject(veh);
    Forget(veh);
    EXPECT_FALSE(deskbase::IsLive(a, deskbase::ObjKind::Device));
    EXPECT_FALSE(deskbase::IsLive(b, deskbase::ObjKind::Device));
}

// The two list exports treat an empty vehicle differently. GetDevList sets the count to 0 but
// doesn't touch the pointer, so a caller must not rely on it then. GetAllDevIDNO does allocate,
// and the result has to be released even with a count of 0.
TEST_F(CommonVehicleTest, DeviceListsOfAVehicleWithoutDevices)
{
    const long veh = NewVehicle("V1");
    long* list = reinterpret_cast<long*>(0x1);
    int count = 42;
    COMMONVEHICLE_GetDevList(veh, &list, count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(list, reinterpret_cast<long*>(0x1)); // nothing allocated

    _tagGPSDeviceIDNO* numbers = nullptr;
    count = 42;
    COMMONMVEHICLE_GetAllDevIDNO(veh, &numbers, count);
    EXPECT_EQ(count, 0);
    EXPECT_NE(numbers, nullptr); // a zero-length array, released by the caller
    LIBCOMMON_Release(numbers);

    EXPECT_EQ(COMMONVEHICLE_GetMainDevIDNO(veh), nullptr);
    int reason = 0;
    // A live vehicle without devices is refused with reason 1, whereas a handle that is not a
    // vehicle leaves the reason unchanged.
    EXPECT_EQ(COMMONVEHICLE_IsEnableOpenVedio(veh, reason), 0);
    EXPECT_EQ(reason, 1);
}

TEST_F(CommonVehicleTest, DeviceNumbersAreCopiedOutInListOrder)
{
    const long veh = NewVehicle("V1");
    COMMONVEHICLE_AddDevice(veh, NewDevice(7, "D7"));
    // 32 characters take the whole field and leave no room for a terminator, which is the edge
    // case for the copy-out.
    COMMONVEHICLE_AddDevice(veh, NewDevice(8, std::string(32, 'N'))); // fills its field
    _tagGPSDeviceIDNO* numbers = nullptr;
    int count = 0;
    COMMONMVEHICLE_GetAllDevIDNO(veh, &numbers, count);
    ASSERT_EQ(count, 2);
    ASSERT_NE(numbers, nullptr);
    EXPECT_STREQ(numbers[0].szIDNO, "D7");
    // The copied number is cut to 31 characters, so it is terminated and can be read as a C
    // string.
    EXPECT_EQ(std::string(numbers[1].szIDNO), std::string(31, 'N'));
    LIBCOMMON_Release(numbers);

    count = 0;
    // Without a place for the array the count is still given, and there is nothing to release.
    COMMONMVEHICLE_GetAllDevIDNO(veh, nullptr, count);
    EXPECT_EQ(count, 2);
}

} // namespace

} // namespace common_vehicle_test
