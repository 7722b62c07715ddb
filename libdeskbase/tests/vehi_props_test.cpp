// Vehicle property indices over one two-device vehicle and one vehicle
// without devices: every integer index, text index and device selector
// against its expected value, the indices outside the tables, and the
// device handle that text index 28 takes from its caller.
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/device/dev_base.h"
#include "libdeskbase/model/live_registry.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "libdeskbase/model/vehicle/vehicle_base.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/tests/model_fixture.h"
#include "platform/local_clock.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace vehi_props_test {

namespace {

using model_test::Put;
using model_test::Text;

// The fixed present moment of these tests. Record times and the fee period are counted back from
// it, so ages don't depend on when the tests run.
constexpr time_t kNow = 1780000000;

// Lets a DevPtr own what the factory in MakeDev returns, deleting it through CDevBase.
struct DevDeleter {
    void operator()(CDevBase* d) const { delete d; }
};
using DevPtr = std::unique_ptr<CDevBase, DevDeleter>;

// The channel and IO lists are comma-separated and count from 1, while VEHI_DEV_BY_CHN counts
// channels from 0.
struct DevSetup {
    int id;
    const char* number;
    int type;
    int protocol;
    int factory;
    int online;
    uint32_t caps;
    bool main;
    const char* chn;
    const char* ioIn;
    const char* ioOut;
};

// Creates a device of the given type and fills it from one relation record; the caller owns the
// result. The record is a local that ends with the function, so the device must not hold on to its
// address.
DevPtr MakeDev(const DevSetup& s)
{
    DevPtr d(reinterpret_cast<CDevBase*>(COMMONFACTORYDEV_CreateObject(s.type)));
    _tagGPSVehiDevRelation r{};
    r.nDevID = s.id;
    Put(r.szVehiIDNO, "VEH-1");
    Put(r.szDevIDNO, s.number);
    // The prefix keeps the SIM text different from the device number, so a mix-up of the two
    // indices shows.
    Put(r.szSIM, std::string("SIM-") + s.number);
    Put(r.szChnList, s.chn);
    Put(r.szIOInList, s.ioIn);
    Put(r.szIOOutList, s.ioOut);
    r.nDevType = s.type;
    // Protocol and maker are narrowed to signed bytes, so values in DevSetup must stay within -128
    // to 127.
    r.cProtocol = static_cast<int8_t>(s.protocol);
    r.cFactoryType = static_cast<int8_t>(s.factory);
    r.nOnline = s.online;
    r.uiCapability = s.caps;
    r.ucMainDev = s.main ? 1 : 0;
    d->SetDevRelationInfo(&r);
    return d;
}

// Builds a capability mask from bit numbers 0 to 31. Bits({1, 3, 7}) is 2 + 8 + 128 = 138, and
// Bits({0, 2, 4, 8, 9}) is 1 + 4 + 16 + 256 + 512 = 789. Naming a bit twice changes nothing.
constexpr uint32_t Bits(std::initializer_list<int> bits)
{
    uint32_t v = 0;
    for (int b : bits)
        v |= 1u << b;
    return v;
}

// A: main VORU, protocol 1, maker 4, online; capability bits 1, 3, 7.
const DevSetup kDevA = {101, "DEV-A", DEV_TYPE_VORU, 1, 4, 1, Bits({1, 3, 7}), true, "1,2", "1", "2"};
// B: mobile device, protocol 6, maker 21, offline; bits 0, 2, 4, 8, 9.
const DevSetup kDevB = {102, "DEV-B", DEV_TYPE_MOBILE, 6, 21, 0, Bits({0, 2, 4, 8, 9}), false, "3,4", "2", "1"};

// Builds one vehicle in which nearly every property has a value of its own, and one without
// devices. The two devices share no capability bit, so a wrong bit or a wrong device changes the
// result.
class VehiPropsTest : public model_test::ModelTest {
protected:
    // Records differ only in device number and time, since the position is the same for all. The
    // valid flag is set so that they count as real positions.
    static _GPSVehicleState Record(const char* number, time_t when)
    {
        _GPSVehicleState st{};
        Put(st.szDevIDNO, number);
        st.Gps.GpsTime = PackedLocal(when);
        st.Gps.uiStatus1 = kGpsStatus1Valid;
        st.Gps.nLongitude = 113000000;
        st.Gps.nLatitude = 22000000;
        return st;
    }

    void SetUp() override
    {
        ModelTest::SetUp();
        // The clock is fixed before any vehicle exists, because the fee and lost states depend on
        // the present time.
        m_clock = std::make_unique<platform::ScopedManualTime>(kNow);
        Setting(INI_ID_DEV_LOST_TIME, 72);

        _tagGPSDevInfo rec{};
        rec.nID = 4711;
        Put(rec.szIDNO, "VEH-1");
        Put(rec.szName, "Bus 1");
        Put(rec.szNameEx, "ext");
        rec.nDevType = DEV_TYPE_VORU;
        rec.nDevSubType = 7;
        rec.nGroup = 12;
        rec.ucChnCount = 4;
        rec.ucIconType = 2;
        // A negative value checks that the sign survives in both the integer index and the state
        // text.
        rec.cV7State = -2;
        rec.cFeeSwitch = 1; // the service period ended 20 days ago
        rec.cFeeDays = 10;
        // The period starts 30 days back at 1780000000 - 2592000 = 1777408000 and lasts 10 days,
        // or 864000 seconds. It ends at 1778272000, 20 days before kNow, which puts the vehicle in
        // arrears.
        rec.uiFeeStart = static_cast<uint32_t>(kNow - 30 * 86400);
        rec.Names.ucIOCount = 3;
        rec.Names.ucTempCount = 1;
        rec.Names.ucPlateColor = 2;
        // Name slots count from 0, so slot 1, Rear, belongs to channel 2.
        Put(rec.Names.szChnName[0], "Front");
        Put(rec.Names.szChnName[1], "Rear");
        Put(rec.Names.szIONameLow[0], "Door");
        Put(rec.Names.szTempName[0], "Cold");
        Put(rec.Names.szTextA, "Text A");
        Put(rec.Names.szTextB, "Text B");
        Put(rec.Names.szTextC, "Text C");
        Put(rec.Names.szTextD, "Text D");
        Put(rec.Names.szTextE, "Text E");
        Put(rec.Names.szTextF, "Driver F");
        Put(rec.Names.szTextG, "Contact G");
        m_vehicle = std::make_unique<CVehicleBase>();
        // The fee state is worked out while the server counts as generation 6. Tests that switch
        // to generation 7 afterwards still see that state.
        m_vehicle->SetDevInfo(&rec);
        m_vehicle->SetVehiIDNO("VEH-1");
        // The temporary device is deleted at the end of the statement, so the vehicle has to keep
        // a copy and not this pointer. A is added before B; the order-based selectors and Listed()
        // rely on that.
        m_vehicle->AddDevice(MakeDev(kDevA).get());
        m_vehicle->AddDevice(MakeDev(kDevB).get());
        // B's last record is 100 hours old (lost); A's a minute old.
        const _GPSVehicleState old = Record("DEV-B", kNow - 100 * 3600);
        const _GPSVehicleState recent = Record("DEV-A", kNow - 60);
        // Each record is matched to its device by number. B's old record alone makes the whole
        // vehicle count as lost, although A reported a minute ago.
        m_vehicle->UpdateVehiRunning(&old, 1);
        m_vehicle->UpdateVehiRunning(&recent, 1);
        m_vehicle->SetAlarm(5);
        m_vehicle->SetParseAddressState(3);
        m_vehicle->SetIOStatusAlarm(1);
        m_vehicle->SetVehiState(6);
        m_vehicle->SetGPSAddress(L"Main street");
        m_vehicle->SetGPSCity(L"Springfield");
        m_vehicle->SetEleDeclaration(L"declared");
        m_vehicle->SetDriverNameEx(L"driver name");
        m_vehicle->SetDriverID(L"driver id");
        m_vehicle->SetLicense(L"licence");
        m_vehicle->SetOrgName(L"organisation");

        _tagGPSDevInfo empty{};
        empty.nID = 0;
        // Has no devices, names or records, so its results show what each property falls back to.
        m_empty = std::make_unique<CVehicleBase>();
        m_empty->SetDevInfo(&empty);
    }

    void TearDown() override
    {
        // The vehicles go first, while the fixed clock and the base set-up they were built under
        // are still in place.
        m_vehicle.reset();
        m_empty.reset();
        m_clock.reset();
        ModelTest::TearDown();
    }

    // Gives the vehicle's own device in the order added: 0 is A, 1 is B. The vehicle owns it, so
    // the pointer ends with DelDevice or with the vehicle. An index past the list throws from
    // at().
    CDevBase* Listed(size_t i) { return m_vehicle->GetDevList().at(i); }

    std::unique_ptr<platform::ScopedManualTime> m_clock;
    std::unique_ptr<CVehicleBase> m_vehicle;
    std::unique_ptr<CVehicleBase> m_empty;
};

// An index left out of a map is expected to give 0, so the maps list only values that differ from
// 0 or deserve mention. The MAIN entries look at A alone: A has bit 1 but not bit 2, hence 1 for
// MAIN_MOUDLE1 and 0 for MAIN_MOUDLE2. The ANY entries take either device: bit 4 is B's, so
// ANY_MOUDLE4 is 1, and neither has bit 10.
TEST_F(VehiPropsTest, IntegerIndices)
{
    // Generation 6: every device passes IsMoudle0, 5, 6 and 8; IsMoudle7 is bit 0.
    const std::map<int, int> expected = {
        {VEHI_INT_ID, 4711},
        {VEHI_INT_CHN_COUNT, 4},
        {VEHI_INT_DEV_TYPE, 1},
        {VEHI_INT_DEV_TYPE_EX, 7},
        {VEHI_INT_ICON_TYPE, 2},
        {VEHI_INT_GROUP_ID, 12},
        {VEHI_INT_IO_COUNT, 3},
        {VEHI_INT_ALARM, 5},
        {VEHI_INT_PARSE_ADDR_OK, 1},
        {VEHI_INT_COST_STATE, DEV_COST_ARREARS},
        {VEHI_INT_MAIN_DEV_ID, 101},
        {VEHI_INT_DEV_COUNT, 2},
        {VEHI_INT_STATE, 6},
        {VEHI_INT_DEVS_AGREE_MOUDLE0, 1},
        {VEHI_INT_PROTOCOL, 1},
        {VEHI_INT_FACTORY_TYPE, 4},
        {VEHI_INT_ONLINE, 1},
        {VEHI_INT_FACTORY_4, 1}, // 18..31 other than 21 are 0
        {VEHI_INT_PROTOCOL6_GROUP, 0},
        {VEHI_INT_GPS_TIME_VALID, 1},
        {VEHI_INT_STATUS_UPDATED, 1},
        {VEHI_INT_HAS_STATUS, 1},
        {VEHI_INT_PARSE_ADDR_STATE, 3},
        {VEHI_INT_LOST, 1},
        {VEHI_INT_ARREARS, 1},
        {VEHI_INT_IO_STATUS_ALARM, 1},
        {VEHI_INT_ANY_MOUDLE0, 1},
        {VEHI_INT_HAS_CHANNEL, 1},
        {VEHI_INT_ANY_MOUDLE6, 1},
        {VEHI_INT_ANY_MOUDLE8, 1},
        {VEHI_INT_ANY_MOUDLE3, 1},
        {VEHI_INT_MAIN_MOUDLE1, 1},
        {VEHI_INT_MAIN_MOUDLE2, 0},
        {VEHI_INT_ANY_MOUDLE4, 1},
        {VEHI_INT_MAIN_MOUDLE7, 0},
        {VEHI_INT_ANY_MOUDLE9, 1},
        {VEHI_INT_ANY_MOUDLE10, 0},
        {VEHI_INT_ANY_VORU, 1},
        {VEHI_INT_ANY_DVS, 0},
        {VEHI_INT_ANY_MOBILE_STYLE, 0},
        {VEHI_INT_ANY_VEHICLE_STYLE, 1},
        {VEHI_INT_ANY_WIFI, 0},
        {VEHI_INT_ANY_PROTOCOL6, 1},
        {VEHI_INT_V7_STATE, -2},
    };
    // Without devices the main device's values are 0; a never computed
    // display state is 2; one device or none agree on IsMoudle0.
    const std::map<int, int> emptyExpected = {
        {VEHI_INT_PARSE_ADDR_OK, 1}, {VEHI_INT_COST_STATE, 1},  {VEHI_INT_STATE, 2},
        {VEHI_INT_DEVS_AGREE_MOUDLE0, 1}, {VEHI_INT_STATUS_UPDATED, 1},
    };
    // The whole range around the table, 51 and the ends included.
    for (int index = -2; index <= 62; ++index) {
        // Adds the index to a failure message, as the two checks below don't name it themselves.
        SCOPED_TRACE(index);
        const auto it = expected.find(index);
        EXPECT_EQ(it == expected.end() ? 0 : it->second, m_vehicle->GetDevInt(index));
        const auto e = emptyExpected.find(index);
        EXPECT_EQ(e == emptyExpected.end() ? 0 : e->second, m_empty->GetDevInt(index));
    }
    // The smallest and largest integers make sure that a far-off index is rejected and never used
    // to look something up.
    for (int index : {51, 0, -1, 59, INT32_MIN, INT32_MAX})
        EXPECT_EQ(0, m_vehicle->GetDevInt(index)) << index;
}

TEST_F(VehiPropsTest, IntegerIndicesOnGeneration7)
{
    // The switch comes after SetUp, so the same vehicle is asked again under other rules.
    // Capability bits now decide: neither device has bit 6, so ANY_MOUDLE6 falls to 0, B's bit 8
    // keeps ANY_MOUDLE8 at 1, and A's bit 7 makes MAIN_MOUDLE7 1.
    SetServerV7(true);
    const std::pair<int, int> rows[] = {
        // A lacks capability bit 0, B has it: the devices disagree.
        {VEHI_INT_DEVS_AGREE_MOUDLE0, 0},
        {VEHI_INT_ANY_MOUDLE0, 1},
        {VEHI_INT_ANY_MOUDLE6, 0},
        {VEHI_INT_ANY_MOUDLE8, 1},
        {VEHI_INT_MAIN_MOUDLE7, 1},
        {VEHI_INT_V7_STATE, -2},
        // The fee state was computed on a generation-6 server and is kept.
        {VEHI_INT_ARREARS, 1},
    };
    for (const auto& [index, value] : rows)
        EXPECT_EQ(value, m_vehicle->GetDevInt(index)) << index;
    // With no devices there is nothing to disagree, so the answer stays 1 on this generation too.
    EXPECT_EQ(1, m_empty->GetDevInt(VEHI_INT_DEVS_AGREE_MOUDLE0));
}

// Compares each text index with a fixed text or with the getter it should match. Names count from
// 0 but default labels from 1: channel index 12 has no name and gives the label text followed by
// 13, and extra name 1 gives 2.
TEST_F(VehiPropsTest, TextIndices)
{
    CVehicleBase& v = *m_vehicle;
    Setting(INI_ID_IS_SHOW_PLATE, 1); // the tree label then differs from the name
    struct Row {
        int index;
        long sub;
        std::wstring expected;
    };
    // Taken once before the table is built, so that the row and the later search for the main
    // device's number use the same text.
    const std::wstring online = v.GetOnlineText();
    const Row rows[] = {
        {VEHI_STR_NAME, 0, L"Bus 1"},
        {VEHI_STR_MAIN_IDNO, 0, L"DEV-A"},
        {VEHI_STR_CHN_NAME, 1, L"Rear"},
        {VEHI_STR_CHN_NAME, 12, Text(10004) + L"13"},
        {VEHI_STR_MAIN_SIM, 0, L"SIM-DEV-A"},
        {VEHI_STR_NAME_EX, 0, L"ext"},
        {VEHI_STR_IO_NAME, 0, L"Door"},
        {VEHI_STR_IO_NAME, 12, L"IO_ 13"},
        {VEHI_STR_EXTRA_NAME, 0, L"Cold"},
        {VEHI_STR_EXTRA_NAME, 1, Text(39600) + L"2"},
        {VEHI_STR_TEXT_F, 0, L"Driver F"},
        {VEHI_STR_TEXT_G, 0, L"Contact G"},
        {VEHI_STR_GPS_TIME, 0, v.GetGpsTimeText()},
        {VEHI_STR_POSITION, 0, L"Main street"},
        {VEHI_STR_CITY, 0, v.GetCityText()},
        {VEHI_STR_TEXT_A, 0, L"Text A"},
        {VEHI_STR_TEXT_B, 0, L"Text B"},
        {VEHI_STR_TEXT_C, 0, L"Text C"},
        {VEHI_STR_TEXT_D, 0, L"Text D"},
        {VEHI_STR_TEXT_E, 0, L"Text E"},
        {VEHI_STR_ELE_DECLARATION, 0, L"declared"},
        {VEHI_STR_DRIVER_NAME, 0, L"driver name"},
        {VEHI_STR_DRIVER_ID, 0, L"driver id"},
        {VEHI_STR_LICENSE, 0, L"licence"},
        {VEHI_STR_ORG_NAME, 0, L"organisation"},
        {VEHI_STR_DEV_IDNO_LIST, 0, L"Bus 1(DEV-ADEV-B)"},
        {VEHI_STR_ONLINE_TEXT, 0, online},
        {VEHI_STR_PLATE_COLOR, 0, Text(10091)},
        {VEHI_STR_TREE_LABEL, 0, L"Bus 1(" + Text(10091) + L")"},
        {VEHI_STR_NAME_DEV_IDNO, 0, L"Bus 1(DEV-A)"},
        {VEHI_STR_V7_STATE, 0, L""},
    };
    // Empty texts are left out, since the state text is empty on generation 6 and says nothing
    // about a swap.
    std::set<std::wstring> seen;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.index);
        EXPECT_EQ(r.expected, v.GetDevStr(r.index, r.sub));
        // Distinct values, so that two swapped indices cannot pass.
        if (!r.expected.empty()) {
            EXPECT_TRUE(seen.insert(r.expected).second) << "value not distinct";
        }
    }
    // The time row compares the index with this same getter, so two empty texts would agree. This
    // check makes that row mean something.
    EXPECT_FALSE(v.GetGpsTimeText().empty());
    EXPECT_NE(std::wstring::npos, online.find(L"DEV-A"));
    // The state text: the online text when there is no alarm.
    EXPECT_EQ(v.GetStateText(), v.GetDevStr(VEHI_STR_STATE_TEXT));
    // The sub-argument is ignored by the others.
    EXPECT_EQ(L"Bus 1", v.GetDevStr(VEHI_STR_NAME, 7));
    EXPECT_EQ(L"Text A", v.GetDevStr(VEHI_STR_TEXT_A, -1));
    // A negative index of a name is out of range: the default name.
    EXPECT_EQ(Text(10004) + L"0", v.GetDevStr(VEHI_STR_CHN_NAME, -1));

    for (int index : {0, 30, -1, 31, 1000})
        EXPECT_EQ(L"", v.GetDevStr(index)) << index;

    // On generation 7 the name index gives the vehicle's id number instead of its name, and the
    // state text appears with the -2 from SetUp.
    SetServerV7(true);
    EXPECT_EQ(L"VEH-1", v.GetDevStr(VEHI_STR_NAME));
    EXPECT_EQ(Text(33114) + L":-2", v.GetDevStr(VEHI_STR_V7_STATE));
}

// Texts taken from the main device are empty without one, and so is the name with device number,
// which doesn't fall back to the bare name. Default labels don't need a device and still appear.
TEST_F(VehiPropsTest, TextIndicesWithoutDevices)
{
    CVehicleBase& v = *m_empty;
    EXPECT_EQ(L"", v.GetDevStr(VEHI_STR_MAIN_IDNO));
    EXPECT_EQ(L"", v.GetDevStr(VEHI_STR_MAIN_SIM));
    EXPECT_EQ(L"", v.GetDevStr(VEHI_STR_NAME_DEV_IDNO, 0));
    EXPECT_EQ(Text(10004) + L"13", v.GetDevStr(VEHI_STR_CHN_NAME, 12));
    EXPECT_EQ(L"IO_ 13", v.GetDevStr(VEHI_STR_IO_NAME, 12));
    EXPECT_EQ(L"", v.GetDevStr(VEHI_STR_GPS_TIME));
    // Plate colour 0 gives text 10089, where the other vehicle's colour 2 gives 10091.
    EXPECT_EQ(Text(10089), v.GetDevStr(VEHI_STR_PLATE_COLOR));
}

// Text index 28 takes a device handle from its caller: only a live device of
// this vehicle is used.
TEST_F(VehiPropsTest, NameWithDeviceNumberChecksTheHandle)
{
    CVehicleBase& v = *m_vehicle;
    // The sub-argument of GetDevStr is a long, so a device travels as the number of its address.
    auto handle = [](const void* p) { return reinterpret_cast<long>(p); };
    // Zero is not treated as a bad handle: it selects the main device, A.
    EXPECT_EQ(L"Bus 1(DEV-A)", v.GetDevStr(VEHI_STR_NAME_DEV_IDNO, 0));
    EXPECT_EQ(L"Bus 1(DEV-A)", v.GetDevStr(VEHI_STR_NAME_DEV_IDNO, handle(Listed(0))));
    EXPECT_EQ(L"Bus 1(DEV-B)", v.GetDevStr(VEHI_STR_NAME_DEV_IDNO, handle(Listed(1))));

    // A live device that is not one of this vehicle's: the caller's own
    // original, or another vehicle's copy.
    DevPtr foreign = MakeDev(kDevB);
    // This device has B's number and settings, so refusing it shows that the handle is compared by
    // identity and not by content.
    EXPECT_EQ(L"", v.GetDevStr(VEHI_STR_NAME_DEV_IDNO, handle(foreign.get())));
    CVehicleBase other;
    other.AddDevice(foreign.get());
    EXPECT_EQ(L"", v.GetDevStr(VEHI_STR_NAME_DEV_IDNO, handle(other.GetDevList().at(0))));
    // A stale device handle, and handles of other kinds.
    const long stale = handle(foreign.get());
    // The number had to be taken before this reset. Afterwards foreign.get() is null, and its
    // handle 0 would select the main device instead of testing a stale one.
    foreign.reset();
    EXPECT_EQ(L"", v.GetDevStr(VEHI_STR_NAME_DEV_IDNO, stale));
    EXPECT_EQ(L"", v.GetDevStr(VEHI_STR_NAME_DEV_IDNO, handle(&v)));
    // Small and negative numbers are no device addresses; they must be turned down without being
    // followed as pointers.
    EXPECT_EQ(L"", v.GetDevStr(VEHI_STR_NAME_DEV_IDNO, 1));
    EXPECT_EQ(L"", v.GetDevStr(VEHI_STR_NAME_DEV_IDNO, -1));

    // A device deleted from the vehicle is refused afterwards.
    CDevBase* b = Listed(1);
    // Taken while B still exists, because DelDevice ends that object and only its number may be
    // used afterwards.
    const long bHandle = handle(b);
    DevPtr probe = MakeDev(kDevB);
    // The probe is a separate object with B's settings, so the vehicle finds the entry to remove
    // by what the device says, not by its address.
    v.DelDevice(probe.get());
    EXPECT_EQ(1, v.GetDevCount());
    EXPECT_EQ(L"", v.GetDevStr(VEHI_STR_NAME_DEV_IDNO, bHandle));
}

TEST_F(VehiPropsTest, DeviceSelectors)
{
    CVehicleBase& v = *m_vehicle;
    CDevBase* a = Listed(0);
    CDevBase* b = Listed(1);
    // The table below is written in terms of a and b, so a different order in the list stops the
    // test here instead of failing row after row.
    ASSERT_EQ(101, a->GetDevID());
    ASSERT_EQ(102, b->GetDevID());
    // v6 and v7 are the expected devices on each generation; nullptr means that nothing matches.
    // BY_CHN counts from 0, so sub 2 is channel 3 and finds B, while the IO selectors and BY_ORDER
    // count from 1. LAST_NO_MOUDLE0 finds nothing on generation 6, where every device passes, and
    // A on generation 7, where A lacks bit 0. FIRST_MOUDLE7 gives B through bit 0 and then A
    // through bit 7.
    struct Row {
        int selector;
        int sub;
        CDevBase* v6;
        CDevBase* v7;
    };
    // On generation 6 every device passes IsMoudle0, 5, 6 and 8; IsMoudle7
    // is bit 0 there and bit 7 on generation 7.
    const Row rows[] = {
        {VEHI_DEV_MAIN, 0, a, a},
        {VEHI_DEV_BY_CHN, 0, a, a}, // channel 1
        {VEHI_DEV_BY_CHN, 2, b, b}, // channel 3
        {VEHI_DEV_BY_CHN, 4, nullptr, nullptr},
        {VEHI_DEV_BY_IOOUT, 1, b, b},
        {VEHI_DEV_BY_IOOUT, 2, a, a},
        {VEHI_DEV_BY_IOIN, 2, b, b},
        {VEHI_DEV_BY_IOIN, 3, nullptr, nullptr},
        {VEHI_DEV_BY_ID, 102, b, b},
        {VEHI_DEV_BY_ID, 103, nullptr, nullptr},
        {VEHI_DEV_NO_MOUDLE0_OR_FIRST, 0, a, a},
        {VEHI_DEV_PROTOCOL6, 0, b, b},
        {VEHI_DEV_NOT_PROTOCOL6, 0, a, a},
        {VEHI_DEV_LAST_MOUDLE0, 0, b, b},
        {VEHI_DEV_LAST_NO_MOUDLE0, 0, nullptr, a},
        {VEHI_DEV_BY_ORDER, 1, a, a},
        {VEHI_DEV_BY_ORDER, 2, b, b},
        {VEHI_DEV_BY_ORDER, 0, nullptr, nullptr},
        {VEHI_DEV_BY_ORDER, 3, nullptr, nullptr},
        {VEHI_DEV_FIRST_MOUDLE0, 0, a, b},
        {VEHI_DEV_FIRST_MOUDLE5, 0, a, nullptr},
        {VEHI_DEV_FIRST_MOUDLE6, 0, a, nullptr},
        {VEHI_DEV_FIRST_MOUDLE8, 0, a, b},
        {VEHI_DEV_FIRST_MOUDLE3, 0, a, a},
        {VEHI_DEV_FIRST_MOUDLE1, 0, a, a},
        {VEHI_DEV_FIRST_MOUDLE2, 0, b, b},
        {VEHI_DEV_FIRST_MOUDLE4, 0, b, b},
        {VEHI_DEV_FIRST_MOUDLE7, 0, b, a},
        {0, 0, nullptr, nullptr},
        {21, 0, nullptr, nullptr},
        {-1, 0, nullptr, nullptr},
    };
    // Both generations are asked about the same two devices, so a differing answer comes from the
    // rules and not from the data.
    for (bool v7 : {false, true}) {
        SetServerV7(v7);
        for (const Row& r : rows) {
            SCOPED_TRACE(std::to_string(v7) + " selector " + std::to_string(r.selector) + " sub " +
                         std::to_string(r.sub));
            EXPECT_EQ(v7 ? r.v7 : r.v6, v.GetDevInfo(r.selector, r.sub));
        }
        // Without devices every selector finds nothing.
        for (int selector = -1; selector <= 21; ++selector)
            EXPECT_EQ(nullptr, m_empty->GetDevInfo(selector, 1)) << selector;
    }
}

} // namespace

} // namespace vehi_props_test
