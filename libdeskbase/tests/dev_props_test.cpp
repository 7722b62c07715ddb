// Device property indices, read through the exports over two fixture
// devices: every integer and text index against its expected value.
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/device/dev_base.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/tests/model_fixture.h"
#include "platform/local_clock.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace dev_props_test {

namespace {

using model_test::Put;
using model_test::Text;

constexpr time_t kNow = 1780000000;

class DevPropsTest : public model_test::ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        Setting(INI_ID_DEV_LOST_TIME, 72);
        m_clock = std::make_unique<platform::ScopedManualTime>(kNow);

        // A: main VORU, protocol 1, maker 4, online, no status.
        _tagGPSVehiDevRelation a{};
        a.nDevID = 1234;
        Put(a.szVehiIDNO, "VEH-A");
        Put(a.szDevIDNO, "DEV-A");
        Put(a.szSIM, "13800000001");
        Put(a.szChnList, "1,2,3,4");
        Put(a.szIOInList, "1,2");
        Put(a.szIOOutList, "1");
        // Bits 0, 3, 5, 7 and 9; B below has 1, 6, 7 and 10. Bit 7 is the only shared one, which
        // matches index 63, the only generation 7 row where both expect 1.
        a.uiCapability = (1u << 0) | (1u << 3) | (1u << 5) | (1u << 7) | (1u << 9);
        a.nDevType = DEV_TYPE_VORU;
        a.nDevSubType = 7;
        a.ucMainDev = 1;
        a.cProtocol = 1;
        // 200 does not fit in a signed byte and becomes 200 - 256 = -56, the value index 12 is
        // expected to give, so the property keeps the sign.
        a.cAttribute = static_cast<int8_t>(200);
        a.cDiskType = 3;
        a.cFactoryType = 4;
        a.nOnline = 1;
        Put(a.Tail.Names.szIONameLow[0], "Door");
        a.Tail.Names.ucTempCount = 1;
        Put(a.Tail.Names.szTempName[0], "Cold box");
        Put(a.Tail.Names.szTextA, "Text A");
        Put(a.Tail.Names.szTextB, "Text B");
        Put(a.Tail.Names.szTextC, "Text C");
        Put(a.Tail.Names.szTextD, "Text D");
        Put(a.Tail.Names.szTextE, "Text E");
        Put(a.szRecText, "Record A");
        m_a = std::make_unique<CDevVORU>();
        m_a->SetDevRelationInfo(&a);
        // The address has its first octet in the lowest byte: C0, A8, 01, 14 read from the low end
        // are 192, 168, 1, 20, the text expected at index 13. The port comes back at index 6.
        m_a->SetIPPort(0x1401A8C0, 6605);
        m_a->SetAlarm(1);
        m_a->SetParseAddressState(3);
        m_a->SetGPSAddress(L"Harbour Road 1");
        m_a->SetGPSCity(L"Port Ardent");
        // A gets no status record, and a fresh status holder starts with its updated flag set (see
        // dev_status_test); this call clears it.
        m_a->SetUpdateVehiRunning(0);

        // B: mobile device, protocol 6, maker 27, offline, a status four days
        // old on the mobile network.
        _tagGPSVehiDevRelation b{};
        b.nDevID = 99;
        Put(b.szDevIDNO, "DEV-B");
        Put(b.szChnList, "");
        Put(b.szIOInList, "3,1,3");
        b.uiCapability = (1u << 1) | (1u << 6) | (1u << 7) | (1u << 10);
        b.nDevType = DEV_TYPE_MOBILE;
        b.cProtocol = 6;
        b.cDiskType = -1;
        b.cFactoryType = 27;
        m_b = std::make_unique<CDevVORU>();
        m_b->SetDevRelationInfo(&b);
        _GPSVehicleState st{};
        Put(st.szDevIDNO, "DEV-B");
        st.Gps.GpsTime = PackedLocal(kNow - 96 * 3600);
        st.Gps.nLongitude = 113000000;
        st.Gps.nLatitude = 22000000;
        st.Gps.uiStatus1 = kGpsStatus1Valid;
        st.Gps.uiStatus2 = 1u << 11;
        m_b->UpdateVehiRunning(&st, 0);
    }

    void TearDown() override
    {
        // gtest destroys the fixture's members only after TearDown has returned, so the devices
        // and then the clock are released here by hand, while the base fixture's set-up still
        // stands.
        m_a.reset();
        m_b.reset();
        m_clock.reset();
        ModelTest::TearDown();
    }

    // The exports take a device as a long that holds its address. The handle owns nothing and is
    // usable only until TearDown resets m_a; long has to be as wide as a pointer.
    long A() const { return reinterpret_cast<long>(m_a.get()); }
    long B() const { return reinterpret_cast<long>(m_b.get()); }

    std::unique_ptr<platform::ScopedManualTime> m_clock;
    std::unique_ptr<CDevBase> m_a, m_b;
};

struct IntRow {
    int index, a, b;
};

// Generation 6 (the fixture's default).
const IntRow kIntRows[] = {
    {1, 1234, 99},  {2, 4, 1},     {3, 1, 2},    {4, 7, 0},    {5, 2, 2},   {6, 6605, 0}, {7, 1, 1},
    {8, 2, 2},      {9, 1, 6},     {10, 4, 27},  {11, 3, -1},  {12, -56, 0}, {13, 0, 1},  {14, 0, 1},
    {15, 1, 0},     {17, 0, 1},    {18, 0, 0},   {19, 1, 0},   {20, 1, 0},  {21, 0, 1},   {22, 0, 0},
    {25, 1, 0},     {42, 0, 0},    {43, 0, 1},   {44, 3, 0},   {45, 1, 1},  {48, 1, 0},   {49, 0, 0},
    {50, 0, 0},     {51, 1, 1},    {52, 0, 0},   {53, 0, 1},   {54, 1, 0},  {55, 1, 1},   {56, 1, 1},
    {57, 1, 1},     {58, 1, 1},    {59, 1, 0},   {60, 0, 1},   {61, 0, 0},  {62, 0, 0},   {63, 1, 0},
    {64, 1, 0},     {65, 0, 1},    {66, 0, 1},   {68, 1, 0},
    // Not properties.
    {16, 0, 0},     {46, 0, 0},    {47, 0, 0},   {67, 0, 0},   {0, 0, 0},   {-1, 0, 0},   {69, 0, 0},
    {1000, 0, 0},
};

TEST_F(DevPropsTest, IntegerIndicesOnGeneration6)
{
    // Indices 23, 24 and 26 to 41 are left to the maker test below. Row 25 belongs to the same
    // run: A has protocol 1 and maker 4, the fourth in that test's list, and 22 + 3 = 25.
    for (const IntRow& r : kIntRows) {
        SCOPED_TRACE(r.index);
        EXPECT_EQ(r.a, COMMONDEV_GetDevInt(A(), r.index));
        EXPECT_EQ(r.b, COMMONDEV_GetDevInt(B(), r.index));
        EXPECT_EQ(0, COMMONDEV_GetDevInt(0, r.index));
    }
    // 5 and 8 always agree.
    EXPECT_EQ(COMMONDEV_GetDevInt(A(), 5), COMMONDEV_GetDevInt(A(), 8));
    EXPECT_EQ(COMMONDEV_GetDevInt(B(), 5), COMMONDEV_GetDevInt(B(), 8));
}

TEST_F(DevPropsTest, CapabilityIndicesOnGeneration7)
{
    // The server generation changes what the same devices return: B's index 55, for one, is 1 on
    // generation 6 and 0 here. The switch therefore has to come before the reads.
    SetServerV7(true);
    // A: bits 0, 3, 5, 7, 9; B: bits 1, 6, 7, 10.
    const IntRow rows[] = {
        {55, 1, 0}, {56, 1, 0}, {57, 0, 1}, {58, 0, 0}, {59, 1, 0}, {60, 0, 1},
        {61, 0, 0}, {62, 0, 0}, {63, 1, 1}, {64, 1, 0}, {65, 0, 1},
    };
    for (const IntRow& r : rows) {
        SCOPED_TRACE(r.index);
        EXPECT_EQ(r.a, COMMONDEV_GetDevInt(A(), r.index));
        EXPECT_EQ(r.b, COMMONDEV_GetDevInt(B(), r.index));
    }
}

TEST_F(DevPropsTest, MakerIndicesNeedProtocol1)
{
    // Index 22 + k tests maker type kMakers[k].
    const int kMakers[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 18, 20, 21, 22, 24};
    // The 21 makers fill indices 22 to 42 without gaps although the maker numbers have gaps: k =
    // 14 is maker 16 at index 36, since 15 is not in the list.
    for (int k = 0; k < 21; ++k) {
        SCOPED_TRACE(kMakers[k]);
        m_a->SetFactoryType(static_cast<char>(kMakers[k]));
        for (int index = 22; index <= 42; ++index)
            EXPECT_EQ(index == 22 + k ? 1 : 0, COMMONDEV_GetDevInt(A(), index)) << index;
        // With protocol 6 the matching index gives 0 for the same maker. Protocol 1 is put back
        // for the next maker and for the loop after this one, whose zeros must come from the maker
        // alone.
        m_a->SetProtocol(6);
        EXPECT_EQ(0, COMMONDEV_GetDevInt(A(), 22 + k));
        m_a->SetProtocol(1);
    }
    for (int maker : {15, 19, 23, 0, -1}) {
        m_a->SetFactoryType(static_cast<char>(maker));
        for (int index = 22; index <= 42; ++index)
            EXPECT_EQ(0, COMMONDEV_GetDevInt(A(), index)) << maker << " " << index;
    }
}

TEST_F(DevPropsTest, TextIndices)
{
    struct StrRow {
        int index, sub;
        std::wstring a;
    };
    // A sub-index without a stored name falls back to a generic one with a number counted from 1:
    // A has one temperature name, so 6/1 is text 39600 followed by 2, and 16/1 is "IO_ 2".
    const StrRow rows[] = {
        {1, 0, L""}, // no vehicle link installed
        {2, 0, L"DEV-A"},
        {3, 0, L""},
        {4, 0, L"13800000001"},
        {5, 0, L""},
        {6, 0, L"Cold box"},
        {6, 1, Text(39600) + L"2"},
        {7, 0, L"Text A"},
        {8, 0, L"Text B"},
        {9, 0, L"Text C"},
        {10, 0, L"Text D"},
        {11, 0, L"Text E"},
        {12, 0, L"Record A"},
        {13, 0, L"192.168.1.20"},
        {14, 0, L"Harbour Road 1"},
        {15, 0, L"Port Ardent"},
        {16, 0, L"Door"},
        {16, 1, L"IO_ 2"},
        {17, 0, L""},
        {0, 0, L""},
        {-1, 0, L""},
    };
    for (const StrRow& r : rows) {
        SCOPED_TRACE(testing::Message() << r.index << "/" << r.sub);
        EXPECT_EQ(r.a, COMMONDEV_GetDevStr(A(), r.index, r.sub));
        EXPECT_EQ(L"", COMMONDEV_GetDevStr(0, r.index, r.sub));
    }
    EXPECT_EQ(L"Door", COMMONDEV_GetDevStr(A(), 16));
    EXPECT_EQ(L"DEV-B", COMMONDEV_GetDevStr(B(), 2));
}

TEST_F(DevPropsTest, DvsHasNoFreeTextIndices)
{
    // The copy keeps A's five free texts and the name Door, so the empty strings and the generic
    // IO_1 below come from the device kind and not from missing data.
    _tagGPSVehiDevRelation d = *m_a->GetDevRelationInfo();
    d.nDevType = DEV_TYPE_DVS;
    CDevDvs dvs;
    dvs.SetDevRelationInfo(&d);
    const long h = reinterpret_cast<long>(&dvs);
    for (int index = 7; index <= 11; ++index)
        EXPECT_EQ(L"", COMMONDEV_GetDevStr(h, index)) << index;
    EXPECT_EQ(1, COMMONDEV_GetDevInt(h, 49));
    EXPECT_EQ(0, COMMONDEV_GetDevInt(h, 48));
    EXPECT_EQ(0, COMMONDEV_GetDevInt(h, 51));
    EXPECT_EQ(L"IO_1", COMMONDEV_GetDevStr(h, 16));
}

TEST_F(DevPropsTest, PropertyViewOfTheTail)
{
    _tagGPSVehiDevRelation r = *m_b->GetDevRelationInfo();
    // p refers into the local record r, so a change made through it reaches the device only with
    // the next SetDevRelationInfo.
    auto& p = r.Tail.Props;
    p.ucStateA = 1;
    Put(p.szPropText1, std::string(19, '1'));
    Put(p.szPropText2, "second");
    Put(p.szPropText3, "third text");
    p.ucStateB = 2;
    m_b->SetDevRelationInfo(&r);
    // The two state texts run in opposite directions: state A takes 20062 for 1 and 20063 for 2,
    // while state B takes 20061 for 1 and 20060 for 2.
    EXPECT_EQ(Text(20062), m_b->GetPropertyStateAText());
    EXPECT_EQ(std::wstring(19, L'1'), m_b->GetPropertyText1()); // full field, ends at 296
    EXPECT_EQ(L"second", m_b->GetPropertyText2());
    EXPECT_EQ(L"third text", m_b->GetPropertyText3());
    EXPECT_EQ(Text(20060), m_b->GetPropertyStateBText());
    EXPECT_EQ(L"", m_b->GetPropertyEmptyText());

    p.ucStateA = 2;
    p.ucStateB = 1;
    m_b->SetDevRelationInfo(&r);
    EXPECT_EQ(Text(20063), m_b->GetPropertyStateAText());
    EXPECT_EQ(Text(20061), m_b->GetPropertyStateBText());
    p.ucStateA = 3;
    p.ucStateB = 0;
    m_b->SetDevRelationInfo(&r);
    EXPECT_EQ(L"", m_b->GetPropertyStateAText());
    EXPECT_EQ(L"", m_b->GetPropertyStateBText());
}

} // namespace

} // namespace dev_props_test
