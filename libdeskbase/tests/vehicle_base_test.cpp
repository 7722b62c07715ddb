// The vehicle's core: device list ownership, main device and searches,
// online and state texts, routing of pushed records, the representative
// record, the no-disk timer, lost and disk tests, geocoding answers and the
// vehicle copy.
#include "libdeskbase/model/geo/addr_parse_mgr.h"
#include "libdeskbase/model/common_array.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/device/dev_base.h"
#include "libdeskbase/model/live_registry.h"
#include "libdeskbase/model/texts/status_alarm.h"
#include "libdeskbase/model/vehicle/vehicle_base.h"
#include "libdeskbase/model/managers/vmgr_device.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/tests/model_fixture.h"
#include "platform/local_clock.h"
#include "platform/tick_clock.h"

#include <cstring>
#include <memory>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace vehicle_base_test {

namespace {

using deskbase::LiveCount;
using deskbase::ObjKind;
using model_test::Put;
using model_test::Text;

// Texts outside the test language file's ranges read as the table gives them.
std::wstring Lang(int id) { return CLanguage::GetInstance()->GetString(id); }

// Plain delete through CDevBase. A DevPtr made as a temporary dies at the end of its statement, so
// MakeDev(...).get() may be passed only to calls that copy the device, as AddDevice does, and not
// to ones that keep the pointer.
struct DevDeleter {
    void operator()(CDevBase* d) const { delete d; }
};
using DevPtr = std::unique_ptr<CDevBase, DevDeleter>;

// A device of the factory with a relation record.
DevPtr MakeDev(int id, const std::string& number, int online = 1, uint32_t caps = 0, bool main = false,
               const std::string& chn = "1,2")
{
    // The factory result is reinterpreted, not converted, so this relies on the returned value
    // being the address of the CDevBase object itself.
    DevPtr d(reinterpret_cast<CDevBase*>(COMMONFACTORYDEV_CreateObject(DEV_TYPE_VORU)));
    // Zeroed first, so relation fields that are not set below reach SetDevRelationInfo as 0 or
    // empty text.
    _tagGPSVehiDevRelation r{};
    r.nDevID = id;
    Put(r.szVehiIDNO, "VEH-1");
    Put(r.szDevIDNO, number);
    Put(r.szChnList, chn);
    r.nDevType = DEV_TYPE_VORU;
    r.uiCapability = caps;
    r.ucMainDev = main ? 1 : 0;
    r.nOnline = online;
    d->SetDevRelationInfo(&r);
    return d;
}

// Builds a pushed record at a fixed position. The valid bit is ORed into status1, so a call with
// status1 = 0 and the default valid still yields a word with kGpsStatus1Valid set; pass valid =
// false for a record without a fix.
_GPSVehicleState Record(const std::string& number, uint32_t time, bool valid = true, uint32_t status1 = 0)
{
    _GPSVehicleState st{};
    Put(st.szDevIDNO, number);
    st.Gps.GpsTime = time;
    st.Gps.uiStatus1 = status1 | (valid ? kGpsStatus1Valid : 0);
    st.Gps.nLongitude = 113000000;
    st.Gps.nLatitude = 22000000;
    return st;
}

// Checks object ownership around every test in this fixture: the live counts of devices and
// vehicles must be the same after the test body as before it. Tests also use m_devices0 as the
// base for counts in the middle of a run.
class VehicleBaseTest : public model_test::ModelTest {
protected:
    // The counts are taken after the base class has set itself up, so objects it may create there
    // belong to the baseline.
    void SetUp() override
    {
        ModelTest::SetUp();
        m_devices0 = LiveCount(ObjKind::Device);
        m_vehicles0 = LiveCount(ObjKind::Vehicle);
    }
    // Locals of the test body are already destroyed here, so a higher count is an object nobody
    // freed and a lower one an object freed too often. The comparison has to come before the base
    // class tears down its own state.
    void TearDown() override
    {
        EXPECT_EQ(m_devices0, LiveCount(ObjKind::Device)) << "devices leaked or deleted twice";
        EXPECT_EQ(m_vehicles0, LiveCount(ObjKind::Vehicle));
        ModelTest::TearDown();
    }

    // A vehicle with copies of devices of the given numbers and online states.
    static std::unique_ptr<CVehicleBase> Vehicle(const std::vector<std::pair<std::string, int>>& devs)
    {
        // Device IDs run from 1 in list order, so the ID of a device equals its GetDevByOrder
        // position until the list changes. The vehicle holds copies; the temporaries are gone
        // after each AddDevice statement.
        auto v = std::make_unique<CVehicleBase>();
        int id = 1;
        for (const auto& [number, online] : devs)
            v->AddDevice(MakeDev(id++, number, online).get());
        return v;
    }

    int m_devices0 = 0;
    int m_vehicles0 = 0;
};

TEST_F(VehicleBaseTest, ClassLiveRegistrationAndOwnership)
{
    auto v = std::make_unique<CVehicleBase>();
    EXPECT_STREQ("CVehicleBase", v->GetClassName());
    EXPECT_EQ(nullptr, CVehicleBase::RuntimeClass()->m_pBaseClass);
    // A registry lookup needs both the handle and the right kind: the same address is live as a
    // Vehicle but not as a Device.
    EXPECT_TRUE(deskbase::IsLive(reinterpret_cast<long>(v.get()), ObjKind::Vehicle));
    EXPECT_FALSE(deskbase::IsLive(reinterpret_cast<long>(v.get()), ObjKind::Device));
    EXPECT_NE(0u, v->GetLiveToken());

    // AddDevice twice: two separate copies, untouched by the caller's delete.
    DevPtr src = MakeDev(5, "DEV-5");
    v->AddDevice(src.get());
    v->AddDevice(src.get());
    v->AddDevice(nullptr);
    src.reset();
    const std::vector<CDevBase*> list = v->GetDevList();
    ASSERT_EQ(2u, list.size());
    EXPECT_NE(list[0], list[1]);
    EXPECT_STREQ("DEV-5", list[1]->GetIDNOForChar());
    // The source is already deleted, so the two extra live devices are exactly the vehicle's
    // copies; the null argument added none.
    EXPECT_EQ(m_devices0 + 2, LiveCount(ObjKind::Device));

    // The handle is saved before the reset because the object is gone afterwards. It is then only
    // looked up as a number and not dereferenced.
    const long handle = reinterpret_cast<long>(v.get());
    v.reset(); // deletes both copies
    EXPECT_FALSE(deskbase::IsLive(handle, ObjKind::Vehicle));
    EXPECT_EQ(m_devices0, LiveCount(ObjKind::Device));
}

TEST_F(VehicleBaseTest, AddDeviceCopiesRelationOnlineAndStatus)
{
    // Made offline on purpose: a copy that fell back to the online default of MakeDev would show 1
    // instead of 0.
    DevPtr src = MakeDev(9, "DEV-9", 0);
    const _GPSVehicleState st = Record("DEV-9", GpsTimePack(2024, 5, 6, 7, 8, 9));
    src->UpdateVehiRunning(&st, 0);
    CVehicleBase v;
    v.AddDevice(src.get());
    // Positions are one-based, so 1 is the first device.
    CDevBase* copy = v.GetDevByOrder(1);
    ASSERT_NE(nullptr, copy);
    EXPECT_NE(src.get(), copy);
    EXPECT_EQ(9, copy->GetDevID());
    EXPECT_EQ(0, copy->GetOnline());
    _GPSVehicleState got{};
    copy->CopyVehiRunning(got);
    EXPECT_EQ(0, std::memcmp(&st, &got, sizeof st));
}

// Devices that agree give one word without numbers, and an empty vehicle reads as offline. When
// they differ, the online group comes first and the offline group second, each with its numbers in
// list order. A=0, B=1, C=0, D=0 gives online "(B)", a comma, then offline "(A,C,D)". One online
// device is enough for IsOnline to return 1.
TEST_F(VehicleBaseTest, OnlineTextForAnyNumberOfDevices)
{
    const std::wstring on = Text(20012), off = Lang(19994);
    struct Case {
        std::vector<std::pair<std::string, int>> devs;
        std::wstring text;
        int online;
    } cases[] = {
        {{}, off, 0},
        {{{"A", 1}}, on, 1},
        {{{"A", 0}}, off, 0},
        {{{"A", 1}, {"B", 0}}, on + L"(A)," + off + L"(B)", 1},
        {{{"A", 0}, {"B", 1}}, on + L"(B)," + off + L"(A)", 1},
        {{{"A", 1}, {"B", 1}}, on, 1},
        {{{"A", 0}, {"B", 0}}, off, 0},
        {{{"A", 1}, {"B", 1}, {"C", 1}}, on, 1},
        {{{"A", 0}, {"B", 0}, {"C", 0}}, off, 0},
        {{{"A", 1}, {"B", 0}, {"C", 1}}, on + L"(A,C)," + off + L"(B)", 1},
        {{{"A", 0}, {"B", 1}, {"C", 0}, {"D", 0}}, on + L"(B)," + off + L"(A,C,D)", 1},
    };
    for (const Case& c : cases) {
        auto v = Vehicle(c.devs);
        EXPECT_EQ(c.text, v->GetOnlineText()) << c.devs.size() << " devices";
        EXPECT_EQ(c.online, v->IsOnline());
        // For an offline vehicle the state text is the bare offline word, whatever the number of
        // devices.
        if (!c.online) {
            EXPECT_EQ(off, v->GetStateText());
        }
    }
}

TEST_F(VehicleBaseTest, StateTextShowsAlarmOfRepresentativeRecord)
{
    SetServerV7(true); // the alarms of status words 2 and 4 count on generation 7
    auto one = Vehicle({{"A", 1}});
    _GPSVehicleState st = Record("A", GpsTimePack(2024, 1, 1, 0, 0, 0));
    one->UpdateVehiRunning(&st, 0);
    EXPECT_EQ(Text(20012), one->GetStateText());
    // Same GPS time as the record before, yet the new status word takes effect: a push with an
    // equal time still replaces the stored record.
    st.Gps.uiStatus4 = 1u << 3;
    one->UpdateVehiRunning(&st, 0);
    EXPECT_EQ(Lang(19993), one->GetStateText());

    // Two devices that disagree: the alarm word with the online device.
    auto two = Vehicle({{"A", 0}, {"B", 1}});
    _GPSVehicleState sb = Record("B", GpsTimePack(2024, 1, 1, 0, 0, 0));
    sb.Gps.uiStatus2 = 1u << 31;
    two->UpdateVehiRunning(&sb, 0);
    // The layout of the online text stays; the alarm word merely takes the place of the online
    // word in front of B, while A keeps the offline word.
    EXPECT_EQ(Lang(19993) + L"(B)," + Lang(19994) + L"(A)", two->GetStateText());
}

TEST_F(VehicleBaseTest, AlarmBitsOfStatusWords)
{
    // A recorder without capability bit 0 on a generation-7 server, no fix:
    // the alarm test reads the fence, driving and safety bits only.
    SetServerV7(true);
    DevPtr dev = MakeDev(1, "A");
    struct Case {
        uint32_t s1, s2, s3, s4;
        bool alarm;
    } cases[] = {
        {0, 0, 0, 0, false},
        {0xFFFFFFFFu, 0, 0x3FFFFFFFu, 0, false}, // no driving flags
        {0, 0x01FE7F00u, 0, 0x7, false},         // everything but the alarm and fence bits
        {0, 1u << 15, 0, 0, true},
        {0, 1u << 16, 0, 0, true},
        {0, 1u << 25, 0, 0, true},
        {0, 0, 0, 1u << 3, true},
        {0, 0, 0, 1u << 31, true},
        {0, 1u << 7, 0, 0, true},  // fence flag
        {0, 0, 1u << 30, 0, true}, // driving flag
    };
    for (const Case& c : cases) {
        _tagGPSVehicleGps g{};
        g.uiStatus1 = c.s1;
        g.uiStatus2 = c.s2;
        g.uiStatus3 = c.s3;
        g.uiStatus4 = c.s4;
        EXPECT_EQ(c.alarm, deskbase::IsAlarmStatus(g, dev.get())) << std::hex << c.s2 << " " << c.s4;
    }
    // The same bit raises an alarm with a device in the table above; without a device the answer
    // is false.
    _tagGPSVehicleGps alarm{};
    alarm.uiStatus4 = 1u << 3;
    EXPECT_FALSE(deskbase::IsAlarmStatus(alarm, nullptr));
}

TEST_F(VehicleBaseTest, MainDeviceAndForwards)
{
    // A vehicle without devices must answer these queries with null, 0 or empty text, so callers
    // need no check of the device count first. Opening video is refused with reason 1.
    CVehicleBase empty;
    EXPECT_EQ(nullptr, empty.GetMainDevice());
    EXPECT_EQ(nullptr, empty.GetMainDevIDNO());
    EXPECT_EQ(0, empty.GetMainDevID());
    EXPECT_EQ(0, empty.GetMainProtocol());
    EXPECT_FALSE(empty.IsExistMoudleChn(1));
    EXPECT_EQ(L"", empty.GetMainIDNO());
    EXPECT_EQ(L"", empty.GetNameWithDevIDNO(nullptr));
    empty.SetOnline(1); // nothing to reach
    int reason = 0;
    EXPECT_EQ(0, empty.IsEnableOpenVedio(reason));
    EXPECT_EQ(1, reason);

    // No device is flagged as main here, and the single one still serves as the main device.
    auto one = Vehicle({{"A", 1}});
    ASSERT_NE(nullptr, one->GetMainDevice());
    EXPECT_STREQ("A", one->GetMainDevIDNO());

    CVehicleBase two;
    two.AddDevice(MakeDev(1, "FIRST", 0).get());
    // The main flag outweighs list order: the second device is chosen although the first was added
    // earlier. Its channel list 3,4 is then the one that IsExistMoudleChn searches, with channel
    // numbers as written in the list, not zero-based.
    two.AddDevice(MakeDev(2, "SECOND", 0, 0, true, "3,4").get());
    EXPECT_EQ(L"SECOND", two.GetMainIDNO());
    EXPECT_EQ(2, two.GetMainDevID());
    EXPECT_TRUE(two.IsExistMoudleChn(3));
    EXPECT_FALSE(two.IsExistMoudleChn(1));
    // Setting the vehicle online reaches the main device alone; FIRST stays offline.
    two.SetOnline(1);
    EXPECT_EQ(1, two.GetDevByOrder(2)->GetOnline());
    EXPECT_EQ(0, two.GetDevByOrder(1)->GetOnline());
}

// Three devices with different capability bits make first, last and fallback searches give
// different answers: A has bits 0 and 3, B has none, C has bit 0. Generation 7 is needed, because
// on generation 6 bit 0 counts as set for every device and the searches for it could not tell them
// apart.
TEST_F(VehicleBaseTest, DeviceSearches)
{
    SetServerV7(true);
    CVehicleBase v;
    v.AddDevice(MakeDev(1, "A", 1, 1u << 0 | 1u << 3, false, "1,2").get());
    v.AddDevice(MakeDev(2, "B", 1, 0, false, "3").get());
    v.AddDevice(MakeDev(3, "C", 1, 1u << 0, false, "4").get());
    CDevBase* a = v.GetDevByOrder(1);
    CDevBase* b = v.GetDevByOrder(2);
    CDevBase* c = v.GetDevByOrder(3);
    EXPECT_EQ(nullptr, v.GetDevByOrder(0));
    EXPECT_EQ(nullptr, v.GetDevByOrder(4));
    EXPECT_EQ(b, v.FindDevByChn(2)); // zero-based: channel 3
    EXPECT_EQ(a, v.FindDevByChn(0));
    EXPECT_EQ(nullptr, v.FindDevByChn(9));
    EXPECT_EQ(c, v.FindDevByID(3));
    EXPECT_EQ(a, v.FindFirstMoudle0());
    EXPECT_EQ(c, v.FindLastMoudle0());
    EXPECT_EQ(b, v.FindLastNoMoudle0());
    EXPECT_EQ(b, v.FindLastNoMoudle0OrFirst());
    EXPECT_EQ(a, v.FindFirstMoudle3());
    // With three devices the answer is the last one in the list that is not the argument: C for A,
    // and B for C.
    EXPECT_EQ(c, v.GetOtherInTwoDev(a));
    EXPECT_EQ(b, v.GetOtherInTwoDev(c));
    EXPECT_EQ(a, v.GetDevice("A"));
    EXPECT_EQ(nullptr, v.GetDevice("a")); // exact match only
    EXPECT_EQ(std::vector<CDevBase*>{a}, v.GetDevTTS());
    EXPECT_EQ(0, v.IsAllSameMoudle0());
    EXPECT_TRUE(v.IsAnyMoudle3());
    EXPECT_FALSE(v.IsAnyMoudle4());
    EXPECT_EQ(nullptr, v.FindFirstProtocol6());
    EXPECT_EQ(a, v.FindFirstNotProtocol6());
    EXPECT_EQ(0, v.IsAnyProtocol6());
    EXPECT_EQ(1, v.IsAnyTypeVORU());

    // Two devices, only the first with capability bit 0.
    CVehicleBase pair;
    pair.AddDevice(MakeDev(1, "A", 1, 1u).get());
    pair.AddDevice(MakeDev(2, "B", 1, 0).get());
    EXPECT_EQ(0, pair.IsAllSameMoudle0());
    // B lacks bit 0 and is found directly. After the switch to generation 6 below, no device lacks
    // it, so the same call falls back to the first device, A.
    EXPECT_EQ(pair.GetDevByOrder(2), pair.FindLastNoMoudle0OrFirst());
    SetServerV7(false); // every device has bit 0 on generation 6
    EXPECT_EQ(1, pair.IsAllSameMoudle0());
    EXPECT_EQ(nullptr, pair.FindLastNoMoudle0());
    EXPECT_EQ(pair.GetDevByOrder(1), pair.FindLastNoMoudle0OrFirst());
}

TEST_F(VehicleBaseTest, PushedRecordsRouteWithoutLetterCase)
{
    CVehicleBase v;
    v.AddDevice(MakeDev(1, "Dev-A").get());
    v.AddDevice(MakeDev(2, "Dev-B").get());
    const _GPSVehicleState st = Record("dEV-b", GpsTimePack(2024, 3, 4, 5, 6, 7));
    EXPECT_EQ(1, v.UpdateVehiRunning(&st, 1));
    _GPSVehicleState got{};
    v.GetDevByOrder(2)->CopyVehiRunning(got);
    EXPECT_EQ(st.Gps.GpsTime.uiValue, got.Gps.GpsTime.uiValue);
    // The buffer still holds the record of Dev-B, so a time of 0 proves both that the copy
    // overwrites it and that the push did not reach Dev-A.
    v.GetDevByOrder(1)->CopyVehiRunning(got);
    EXPECT_EQ(0u, got.Gps.GpsTime.uiValue);

    // An unknown number: 0, but the holder takes it.
    const _GPSVehicleState other = Record("NOBODY", GpsTimePack(2024, 3, 4, 5, 6, 8));
    // The return value tells whether a device matched, not whether the record was kept: HasStatus
    // turns 1 although the result is 0.
    EXPECT_EQ(0, v.UpdateVehiRunning(&other, 1));
    EXPECT_EQ(0, std::memcmp(&other, v.GetVehiInitialStatus(), sizeof other));
    EXPECT_EQ(1, v.HasStatus());
    EXPECT_EQ(0, v.UpdateVehiRunning(nullptr, 0));

    // A full-width number without terminator still matches.
    CVehicleBase wide;
    // 32 characters fill the number field completely, so the comparison has to stop at the field
    // width instead of looking for a terminating zero.
    const std::string number(32, 'x');
    wide.AddDevice(MakeDev(1, number).get());
    const _GPSVehicleState full = Record(std::string(32, 'X'), GpsTimePack(2024, 1, 1, 0, 0, 0));
    EXPECT_EQ(1, wide.UpdateVehiRunning(&full, 0));
}

// How the vehicle picks one record out of two devices. A record without a fix is passed over, even
// if its device is online or its time is newer. Among valid ones an online device beats an offline
// one, then the newer time wins, and with equal times B is taken. If no record is valid, the
// holder's own record is used.
TEST_F(VehicleBaseTest, RepresentativeRecord)
{
    SetServerV7(true);
    const uint32_t older = GpsTimePack(2024, 1, 1, 10, 0, 0);
    const uint32_t newer = GpsTimePack(2024, 1, 1, 11, 0, 0);
    struct Case {
        int onA, onB;
        bool validA, validB;
        uint32_t timeA, timeB;
        char expect; // 'A', 'B' or 'H' (the holder's record)
    } cases[] = {
        {1, 1, true, true, older, newer, 'B'},
        {1, 1, true, true, newer, older, 'A'},
        {1, 1, true, true, older, older, 'B'},
        {1, 1, false, true, newer, older, 'B'},
        {1, 0, true, true, older, newer, 'A'},
        {0, 1, true, false, older, newer, 'A'},
        {1, 0, false, false, older, newer, 'H'},
    };
    for (const Case& c : cases) {
        CVehicleBase v;
        v.AddDevice(MakeDev(1, "A", c.onA, 1u).get()); // capability bit 0
        v.AddDevice(MakeDev(2, "B", c.onB, 0).get());
        const _GPSVehicleState a = Record("A", c.timeA, c.validA);
        const _GPSVehicleState b = Record("B", c.timeB, c.validB);
        v.UpdateVehiRunning(&a, 0);
        v.UpdateVehiRunning(&b, 0); // the holder keeps B's
        // The pushes come first, A then B, so the holder's record has the same content as B's. The
        // pointers still tell the two sources apart, which is why the check below compares
        // addresses and not only bytes.
        const _GPSVehicleState* expect = c.expect == 'A'   ? v.GetDevByOrder(1)->GetVehiRunning()
                                         : c.expect == 'B' ? v.GetDevByOrder(2)->GetVehiRunning()
                                                           : v.GetVehiInitialStatus();
        EXPECT_EQ(expect, v.GetVehiRunning()) << "case " << (&c - cases);
        _GPSVehicleState copy{};
        v.CopyVehiRunning(copy);
        EXPECT_EQ(0, std::memcmp(expect, &copy, sizeof copy));
        // The vehicle time has to come from the chosen record as well, not from the last push.
        EXPECT_EQ(expect->Gps.GpsTime.uiValue, v.GetVehiTime().uiValue);
    }

    CVehicleBase one;
    one.AddDevice(MakeDev(1, "A").get());
    // Before the first push a single device has no valid record either, so the vehicle falls back
    // to the holder; its time is then invalid and its text empty.
    EXPECT_EQ(one.GetVehiInitialStatus(), one.GetVehiRunning());
    EXPECT_EQ(0, one.IsGpsTimeValid());
    EXPECT_EQ(L"", one.GetGpsTimeText());
    const _GPSVehicleState a = Record("A", older);
    one.UpdateVehiRunning(&a, 0);
    EXPECT_EQ(1, one.IsGpsTimeValid());
    EXPECT_FALSE(one.GetGpsTimeText().empty());
}

// Removal goes by device ID. The stranger with ID 99 matches nothing, while a separate object with
// ID 2 removes the listed B although its number differs. The argument itself is not deleted in
// either case.
TEST_F(VehicleBaseTest, DelDeviceAndClear)
{
    auto v = Vehicle({{"A", 1}, {"B", 1}, {"C", 1}});
    DevPtr stranger = MakeDev(99, "X");
    v->DelDevice(stranger.get());
    EXPECT_EQ(3, v->GetDevCount());

    DevPtr sameId = MakeDev(2, "other number");
    v->DelDevice(sameId.get());
    ASSERT_EQ(2, v->GetDevCount());
    EXPECT_STREQ("A", v->GetDevByOrder(1)->GetIDNOForChar());
    EXPECT_STREQ("C", v->GetDevByOrder(2)->GetIDNOForChar());
    EXPECT_EQ(m_devices0 + 4, LiveCount(ObjKind::Device)); // two listed, two of the test

    // After this call the pointer that was passed in is dangling, because the listed device is the
    // very object that gets deleted.
    v->DelDevice(v->GetDevByOrder(1)); // the listed device itself
    EXPECT_EQ(1, v->GetDevCount());
    v->ClearDevice();
    EXPECT_EQ(0, v->GetDevCount());
    // The two devices still alive are stranger and sameId, which the test owns.
    EXPECT_EQ(m_devices0 + 2, LiveCount(ObjKind::Device));
}

TEST_F(VehicleBaseTest, UpdatedDeviceListDeletesOnlyDroppedDevices)
{
    auto v = Vehicle({{"A", 1}, {"B", 1}});
    CDevBase* b = v->GetDevByOrder(2);
    // Unlike AddDevice, SetUpDateDeviceList keeps the pointers it is given and takes over
    // ownership. The unique_ptr must therefore let go with release(), or the device would be
    // deleted twice.
    CDevBase* c = MakeDev(3, "C").release();
    CDevBase* d = MakeDev(4, "D").release();
    // B stays, A drops out, C given twice is taken once, a null is left out.
    v->SetUpDateDeviceList({b, c, c, nullptr, d});
    EXPECT_EQ((std::vector<CDevBase*>{b, c, d}), v->GetDevList());
    // Three remain: B, C and D. A was deleted because it is missing from the new list; a second
    // entry for C would have led to a double delete later.
    EXPECT_EQ(m_devices0 + 3, LiveCount(ObjKind::Device));
    EXPECT_STREQ("B", b->GetIDNOForChar()); // still alive

    // The same list again: nothing is deleted.
    v->SetUpDateDeviceList(v->GetDevList());
    EXPECT_EQ(m_devices0 + 3, LiveCount(ObjKind::Device));

    // An empty list drops, and so deletes, every device.
    v->SetUpDateDeviceList({});
    EXPECT_EQ(m_devices0, LiveCount(ObjKind::Device));
    EXPECT_EQ(0, v->GetDevCount());
}

// The function hands out an array that the caller frees with LIBCOMMON_Release, also when the
// count is 0. Passing null for the array is allowed and yields just the count.
TEST_F(VehicleBaseTest, AllDeviceNumbersAlwaysGetAnArray)
{
    CVehicleBase empty;
    _tagGPSDeviceIDNO* out = nullptr;
    int count = -1;
    empty.GetAllDevIDNO(&out, count);
    EXPECT_EQ(0, count);
    EXPECT_NE(nullptr, out);
    LIBCOMMON_Release(out);
    empty.GetAllDevIDNO(nullptr, count);
    EXPECT_EQ(0, count);

    CVehicleBase v;
    v.AddDevice(MakeDev(1, "SHORT").get());
    v.AddDevice(MakeDev(2, std::string(32, 'L')).get());
    out = nullptr;
    v.GetAllDevIDNO(&out, count);
    ASSERT_EQ(2, count);
    ASSERT_NE(nullptr, out);
    EXPECT_STREQ("SHORT", out[0].szIDNO);
    // A number of 32 characters is cut to 31, so each returned entry ends with a zero and can be
    // read as a C string.
    EXPECT_EQ(std::string(31, 'L'), out[1].szIDNO);
    LIBCOMMON_Release(out);
}

TEST_F(VehicleBaseTest, LostAfterSettingHours)
{
    Setting(INI_ID_DEV_LOST_TIME, 72);
    const time_t now = 1700000000;
    // Pins the current time, so the age of the record is exact and does not depend on when the
    // test runs.
    platform::ScopedManualTime clock(now);
    auto v = Vehicle({{"A", 0}});
    // Start values 123 and -1 are markers: when GetLostInfo returns 0 here, it must leave both
    // outputs untouched.
    _tagGPSTime last(123);
    int seconds = -1;
    EXPECT_EQ(0, v->GetLostInfo(last, seconds)); // no status yet
    EXPECT_EQ(123u, last.uiValue);
    EXPECT_EQ(-1, seconds);

    // 73 hours are 262800 seconds, just over the limit of 72 hours (259200 seconds), so the
    // offline vehicle counts as lost. With the limit at 74 hours below, the same record no longer
    // does.
    const _GPSVehicleState st = Record("A", PackedLocal(now - 73 * 3600));
    v->UpdateVehiRunning(&st, 0);
    EXPECT_EQ(1, v->GetLostInfo(last, seconds));
    EXPECT_GE(seconds, 262800);
    EXPECT_EQ(st.Gps.GpsTime.uiValue, last.uiValue);
    EXPECT_EQ(1, v->IsLost());

    Setting(INI_ID_DEV_LOST_TIME, 74);
    seconds = -1;
    EXPECT_EQ(0, v->GetLostInfo(last, seconds));
    EXPECT_EQ(-1, seconds);
    Setting(INI_ID_DEV_LOST_TIME, 72);
    // An online vehicle is not lost, however old its record is.
    v->SetOnline(1);
    EXPECT_EQ(0, v->GetLostInfo(last, seconds));
    EXPECT_EQ(0, v->IsLost());
}

// A missing disk is confirmed only after enough reports in a row and enough time since the run
// began: four reports and 180 seconds with this setting. IsNoDiskConfirmed also returns 1 when
// there is no run at all, so it does not mean by itself that a disk is missing; IsDiskAlarm looks
// at the record too.
TEST_F(VehicleBaseTest, NoDiskConfirmedAfterReportsAndTime)
{
    Setting(INI_ID_DISK_ALARM_TIME, 180);
    platform::ScopedManualTicks ticks(5000);
    auto v = Vehicle({{"A", 1}});
    EXPECT_EQ(1, v->IsNoDiskConfirmed()); // no run
    std::wstring text;
    EXPECT_EQ(0, v->IsDiskAlarm(text)); // no record

    uint32_t t = GpsTimePack(2024, 1, 1, 0, 0, 0);
    // Each report raises the packed time by one, so every push is a newer record.
    auto report = [&](uint32_t status1) {
        const _GPSVehicleState st = Record("A", ++t, true, status1);
        v->UpdateVehiRunning(&st, 1);
    };
    const uint32_t noDisk = 0; // disk 1 state 0, one disk, texts on
    report(noDisk);
    EXPECT_EQ(0, v->IsNoDiskConfirmed());
    text.clear();
    EXPECT_EQ(0, v->IsDiskAlarm(text));
    report(noDisk);
    report(noDisk);
    // 200 seconds exceed the limit of 180, so from here on only the number of reports holds the
    // confirmation back.
    ticks.Advance(200000);
    EXPECT_EQ(0, v->IsNoDiskConfirmed()); // three reports only
    report(noDisk);
    EXPECT_EQ(1, v->IsNoDiskConfirmed());
    text.clear();
    EXPECT_EQ(1, v->IsDiskAlarm(text));
    EXPECT_EQ(Text(63033) + L"(" + Text(63029) + L")", text);

    // A report with the disk present ends the run.
    report(1u << 8);
    // Back to 1 because the run has ended, while IsDiskAlarm gives 0: the present disk has nothing
    // to report.
    EXPECT_EQ(1, v->IsNoDiskConfirmed());
    text.clear();
    EXPECT_EQ(0, v->IsDiskAlarm(text));

    // Four reports but less than 180 s.
    for (int i = 0; i < 5; ++i)
        report(noDisk);
    ticks.Advance(179000);
    EXPECT_EQ(0, v->IsNoDiskConfirmed());
    ticks.Advance(1000);
    EXPECT_EQ(1, v->IsNoDiskConfirmed());

    // A bad disk (state 2) needs no run; a second disk or the texts switch
    // give nothing here.
    report(2u << 8);
    text.clear();
    EXPECT_EQ(1, v->IsDiskAlarm(text));
    EXPECT_EQ(Text(63033) + Text(63031), text);
    report(1u << 31);
    text.clear();
    EXPECT_EQ(0, v->IsDiskAlarm(text));

    // Setting 0: confirmed at once.
    report(noDisk);
    Setting(INI_ID_DISK_ALARM_TIME, 0);
    EXPECT_EQ(1, v->IsNoDiskConfirmed());
    // Offline suppresses the disk alarm even though the run is confirmed.
    v->SetOnline(0);
    text.clear();
    EXPECT_EQ(0, v->IsDiskAlarm(text));
}

// A stored address survives two failures in a row and is dropped from the position text at the
// third, so a brief geocoder outage does not change the display. IsParseAddressOK, by contrast,
// turns false at the first failure.
TEST_F(VehicleBaseTest, AddressFailuresAndGeocoderAnswers)
{
    CVehicleBase v;
    v.SetGPSAddress(L"Main Street");
    for (int i = 0; i < 2; ++i)
        v.SetParseAddressSuc(0);
    EXPECT_EQ(L"Main Street", v.GetPositionText());
    EXPECT_FALSE(v.IsParseAddressOK());
    v.SetParseAddressSuc(1); // resets the count
    EXPECT_TRUE(v.IsParseAddressOK());
    // These are failures three and four overall, yet the address still shows, which proves that
    // the success in between restarted the count.
    v.SetParseAddressSuc(0);
    v.SetParseAddressSuc(0);
    EXPECT_EQ(L"Main Street", v.GetPositionText());
    v.SetParseAddressSuc(0);
    EXPECT_NE(L"Main Street", v.GetPositionText()); // the position text instead

    EXPECT_EQ(Text(20085), v.GetCityText());
    v.SetGPSCity(L"Town");
    EXPECT_EQ(L"Town", v.GetCityText());

    // Answers find the vehicle by its token.
    void* token = reinterpret_cast<void*>(static_cast<uintptr_t>(v.GetLiveToken()));
    v.SetParseAddressState(1);
    CVehicleBase::ParseAddressCB(1, L"Harbour Road", L"Port", 0, token);
    EXPECT_EQ(L"Harbour Road", v.GetPositionText());
    EXPECT_EQ(0, v.GetParseAddressState());
    EXPECT_TRUE(v.IsParseAddressOK());
    CVehicleBase::ParseAddressCB(1, L"", L"", 0, token); // empty: a failure
    EXPECT_FALSE(v.IsParseAddressOK());
    // The failed answer leaves the former address in place, since it is the first failure after a
    // success.
    EXPECT_EQ(L"Harbour Road", v.GetPositionText());

    // An answer for a deleted vehicle does nothing.
    auto gone = std::make_unique<CVehicleBase>();
    void* goneToken = reinterpret_cast<void*>(static_cast<uintptr_t>(gone->GetLiveToken()));
    gone.reset();
    CVehicleBase later; // may reuse the address, never the token
    later.SetParseAddressState(1);
    CVehicleBase::ParseAddressCB(1, L"Nowhere", L"", 0, goneToken);
    // State 1 is still pending: had the answer reached this vehicle, it would have been cleared to
    // 0, as it was for v above.
    EXPECT_EQ(1, later.GetParseAddressState());
    EXPECT_NE(L"Nowhere", later.GetPositionText());

    // Without an open geocoder the request is refused and the state cleared.
    v.SetParseAddressState(1);
    v.ParseCurGPS();
    EXPECT_EQ(0, v.GetParseAddressState());

    v.SetParseAddressGps(5, 6);
    EXPECT_TRUE(v.IsParseAddressGpsSame(5, 6));
    EXPECT_FALSE(v.IsParseAddressGpsSame(5, 7));
}

TEST_F(VehicleBaseTest, DisplayTexts)
{
    auto v = Vehicle({{"A", 1}, {"B", 1}});
    _tagGPSDevInfo rec{};
    Put(rec.szName, "Truck");
    v->SetDevInfo(&rec);
    Setting(INI_ID_IS_SHOW_PLATE, 0);
    EXPECT_EQ(L"Truck", v->GetTreeLabel());
    Setting(INI_ID_IS_SHOW_PLATE, 1);
    EXPECT_EQ(L"Truck(" + v->GetPlateColorText() + L")", v->GetTreeLabel());
    // The device numbers are joined without a separator. In this edition setting they follow the
    // name in brackets; after SetEdition(3, true) they stand alone.
    EXPECT_EQ(L"Truck(AB)", v->GetDevIDNOList());
    SetEdition(3, true);
    EXPECT_EQ(L"AB", v->GetDevIDNOList());
    // With null the main device stands in, here A, the first in the list, as none is flagged.
    EXPECT_EQ(L"Truck(A)", v->GetNameWithDevIDNO(nullptr));
    EXPECT_EQ(L"Truck(B)", v->GetNameWithDevIDNO(v->GetDevByOrder(2)));
}

TEST_F(VehicleBaseTest, PushedValuesAndFlags)
{
    CVehicleBase v;
    EXPECT_EQ(2, v.GetVehiState());
    v.SetVehiState(3);
    v.SetAlarm(1);
    v.SetIOStatusAlarm(1);
    EXPECT_EQ(3, v.GetVehiState());
    EXPECT_EQ(1, v.GetAlarm());
    EXPECT_EQ(1, v.GetIOStatusAlarm());
    v.SetDriverNameEx(L"Ann");
    v.SetDriverID(L"42");
    v.SetLicense(L"L-1");
    v.SetOrgName(L"Org");
    v.SetEleDeclaration(L"Decl");
    EXPECT_EQ(L"Ann", v.GetDriverName());
    EXPECT_EQ(L"42", v.GetDriverID());
    EXPECT_EQ(L"L-1", v.GetLicense());
    EXPECT_EQ(L"Org", v.GetOrgName());
    EXPECT_EQ(L"Decl", v.GetEleDeclaration());

    _tagGPSVehicleStateExDataAlarm ex{};
    ex.uiExFlags = 5;
    ex.nExValue4 = 300;
    v.SetGPSVehicleStateExData(&ex);
    _tagGPSVehicleStateExDataAlarm got{};
    v.GetGPSVehicleStateExData(&got);
    // The whole structure is compared, so fields not set above must also come back unchanged.
    EXPECT_EQ(0, std::memcmp(&ex, &got, sizeof ex));

    _tagGPSVehicleGps gps{};
    gps.nLongitude = 1;
    EXPECT_EQ(1, v.SetVehicleGPS(&gps));
    EXPECT_EQ(1, v.GetVehicleGPS()->nLongitude);
    EXPECT_EQ(0, v.SetVehicleGPS(nullptr));

    v.SetVehiIDNO("VEH-9");
    // Code that keeps this pointer sees later changes: the new number is written into the same
    // storage, so the pointer stays usable but its text does not stay the same.
    const char* before = v.GetVehiIDNO();
    EXPECT_STREQ("VEH-9", v.GetVehicleIDNOForChar());
    v.SetVehiIDNO("VEH-10");
    EXPECT_EQ(before, v.GetVehiIDNO()); // the text stays where it was handed out
    EXPECT_STREQ("VEH-10", before);
}

// The copy receives the vehicle number, information record, holder status, vehicle GPS and
// missing-disk run. Devices, driver name, alarm flag and address text are left behind, so a copy
// starts without them and owns no devices.
TEST_F(VehicleBaseTest, CopyFromTakesRecordStatusAndRun)
{
    Setting(INI_ID_DISK_ALARM_TIME, 180);
    platform::ScopedManualTicks ticks(1000);
    auto src = Vehicle({{"A", 1}});
    src->SetVehiIDNO("VEH-1");
    _tagGPSDevInfo rec{};
    rec.nID = 17;
    Put(rec.szName, "Bus");
    src->SetDevInfo(&rec);
    const _GPSVehicleState st = Record("A", GpsTimePack(2024, 2, 2, 2, 2, 2), true, 0);
    src->UpdateVehiRunning(&st, 0);
    _tagGPSVehicleGps gps{};
    gps.nLatitude = 7;
    src->SetVehicleGPS(&gps);
    src->SetGPSAddress(L"Somewhere");
    src->SetDriverNameEx(L"Ann");
    src->SetAlarm(1);

    CVehicleBase copy;
    copy.CopyFrom(*src);
    EXPECT_STREQ("VEH-1", copy.GetVehiIDNO());
    EXPECT_EQ(17, copy.GetID());
    EXPECT_EQ(L"Bus", copy.GetName());
    EXPECT_EQ(0, std::memcmp(&st, copy.GetVehiInitialStatus(), sizeof st));
    EXPECT_EQ(7, copy.GetVehicleGPS()->nLatitude);
    // The single report started a run that is not yet confirmed, hence 0. A vehicle without a run
    // would answer 1, so this result shows that the run itself was copied.
    EXPECT_EQ(0, copy.IsNoDiskConfirmed()); // the run came along
    EXPECT_EQ(0, copy.GetDevCount());
    EXPECT_EQ(L"", copy.GetDriverName());
    EXPECT_EQ(0, copy.GetAlarm());
    EXPECT_NE(L"Somewhere", copy.GetPositionText());
}

// One thread pushes records for A and B in turn while this one copies the representative record.
// Mileage, longitude and latitude carry the same k, so a copy that mixes two records shows up as
// unequal fields.
TEST_F(VehicleBaseTest, RepresentativeCopyNeverTears)
{
    CVehicleBase v;
    v.AddDevice(MakeDev(1, "A").get());
    v.AddDevice(MakeDev(2, "B").get());
    std::atomic<bool> done{false};
    std::thread pusher([&] {
        for (uint32_t k = 1; k <= 20000; ++k) {
            _GPSVehicleState st = Record(k % 2 ? "A" : "B", GpsTimePack(2024, 1, 1, 0, 0, 0));
            st.Gps.uiMileage = k;
            st.Gps.nLongitude = static_cast<int32_t>(k);
            st.Gps.nLatitude = static_cast<int32_t>(k);
            v.UpdateVehiRunning(&st, 0);
        }
        // Set after the last push to end the reading loop; it is atomic because both threads use
        // it without another lock.
        done = true;
    });
    int torn = 0;
    while (!done) {
        _GPSVehicleState st{};
        v.CopyVehiRunning(st);
        // Mileage 0 means that no push has arrived yet, as k starts at 1, so such a copy is not
        // judged.
        if (st.Gps.uiMileage != 0 &&
            (static_cast<int32_t>(st.Gps.uiMileage) != st.Gps.nLongitude || st.Gps.nLatitude != st.Gps.nLongitude))
            ++torn;
    }
    // The thread refers to v and done by reference, so it has to finish before they go out of
    // scope.
    pusher.join();
    EXPECT_EQ(0, torn);
}

} // namespace

} // namespace vehicle_base_test
