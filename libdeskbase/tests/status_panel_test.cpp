// The running status panel: which panel a device gets, the line break rule,
// mileage in track playback, temperatures, generation-7 driver lines, and
// that texts of servers and devices are escaped in its HTML.
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_status_panel.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/status_panel/line_break.h"
#include "libdeskbase/model/texts/gps_texts.h"
#include "libdeskbase/model/vehicle/vehicle_base.h"
#include "libdeskbase/settings/setting_table.h"
#include "model_fixture.h"

#include <string>
#include <vector>

namespace status_panel_test {

namespace {

using model_test::Put;
using model_test::Text;

// Builds one vehicle with a device, loads it into the vehicle manager, asks for the panel HTML of
// a position record, and searches that string for label and value fragments. Fragments come from
// the language table by id, so the checks hold in whichever language is loaded. The panel finds
// its vehicle through the manager, so SetUp must finish the vehicle before loading it, and later
// edits must go through ManagerVehicle rather than m_vehicle. Settings, edition and server
// generation are shared state which a test switches between panel calls.
bool Has(const std::wstring& text, const std::wstring& part) { return text.find(part) != std::wstring::npos; }

// Label markup of a line with language text id.
std::wstring Label(int id) { return L"<span class =\"b\">" + Text(id) + L":</span>"; }

class StatusPanelTest : public model_test::ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        m_vehicle = COMMONFACTORYVEHI_CreateObject(1);
        // Zero-initialised, so fields not set below are zero or empty.
        _tagGPSDevInfo rec{};
        rec.nID = 81;
        Put(rec.szIDNO, "V81");
        Put(rec.szName, "Truck 81");
        rec.nDevType = 1;
        rec.Names.ucTempCount = 2;
        Put(rec.Names.szTempName[0], "Front");
        Put(rec.Names.szTempName[1], "Back");
        // Holds markup on purpose: a panel that shows this text unescaped would contain a raw
        // italic tag.
        Put(rec.Names.szTextF, "<i>Bob</i>");
        COMMONVEHICLE_SetDevInfo(m_vehicle, &rec);
        COMMONVEHICLE_SetVehiIDNO(m_vehicle, "V81");
        m_device = NewDevice(801, "D801", 1);
        COMMONVEHICLE_AddDevice(m_vehicle, m_device);
        // Comes after the record, number and device are set, because the manager works on its own
        // copy from here on.
        COMMONMGRVEHI_UpdateVehiInfo(&m_vehicle, 1, nullptr, 0);
    }

    void TearDown() override
    {
        // An empty list clears the manager, so vehicle 81 does not stay behind for the next test.
        COMMONMGRVEHI_UpdateVehiInfo(nullptr, 0, nullptr, 0);
        // Adding a device to the vehicle does not hand over its handle. m_device is in this list
        // too, so it needs no delete of its own.
        for (long h : m_devices)
            COMMONFACTORYDEV_DeleteObject(h);
        COMMONFACTORYVEHI_DeleteObject(m_vehicle);
        ModelTest::TearDown();
    }

    // Returns an online main device of vehicle V81 whose handle the fixture deletes in TearDown.
    // Only SetUp adds its device to the vehicle; a test that calls this gets a device merely
    // related to V81 by number.
    long NewDevice(int id, const std::string& number, int type)
    {
        const long dev = COMMONFACTORYDEV_CreateObject(type);
        _tagGPSVehiDevRelation rel{};
        rel.nDevID = id;
        Put(rel.szVehiIDNO, "V81");
        Put(rel.szDevIDNO, number);
        rel.nDevType = type;
        rel.ucMainDev = 1;
        COMMONDEV_SetDevRelationInfo(dev, &rel);
        COMMONDEV_SetOnline(dev, 1);
        m_devices.push_back(dev);
        return dev;
    }

    // The manager's copy of the vehicle.
    CVehicleBase* ManagerVehicle() { return reinterpret_cast<CVehicleBase*>(COMMONMGRVEHI_FindVechicleFromDevID(801)); }

    // A record with position, time and two temperatures. Mileage stays 0, which suppresses the
    // mileage line until a test sets it.
    static _tagGPSVehicleGps Record()
    {
        _tagGPSVehicleGps g{};
        g.GpsTime = GpsTimePack(2024, 5, 6, 7, 8, 9);
        g.uiStatus1 = 1u | (1u << 8);
        g.nLongitude = 113000000;
        g.nLatitude = 22000000;
        // Temperatures are in tenths of a degree: 215 is shown as 21.5 and -30 as -3.0.
        g.sTemperature[0] = 215;
        g.sTemperature[1] = -30;
        return g;
    }

    long m_vehicle = 0;
    long m_device = 0;
    std::vector<long> m_devices;
};

} // namespace

// The column is the number of characters before the comma: 25 is still too early, 26 takes the
// break. Text without a comma stays whole, however long.
TEST(StatusPanelLineBreak, BreaksOnceAfterTheFirstCommaPastColumn25)
{
    // Twenty characters of padding, so five more put the comma at 25 and six put it at 26. In the
    // fourth case the commas before the tail stand at 10 and 36: the first is too early, the
    // second takes the break, and the comma inside the tail gets none.
    const std::wstring a20(20, L'a');
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"abcd,efg", L"abcd,efg"},                                              // comma at 4
        {a20 + L"12345,x", a20 + L"12345,x"},                                    // comma at 25
        {a20 + L"123456,x", a20 + L"123456,<br/>x"},                             // comma at 26
        {L"0123456789," + a20 + L"56789,tail,more", L"0123456789," + a20 + L"56789,<br/>tail,more"}, // 10 and 30
        {std::wstring(40, L'x'), std::wstring(40, L'x')},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(deskbase::InsertPanelLineBreak(in), out) << in;
    // The inserted break must remain markup while the text's own tag is escaped, so escaping may
    // not run over the finished result.
    EXPECT_EQ(deskbase::EscapeWithPanelLineBreak(a20 + L"<&>45x,<b>"), a20 + L"&lt;&amp;&gt;45x,<br/>&lt;b&gt;");
}

// Device handle 0 is valid input and yields an empty text, not a panel with blank lines.
TEST_F(StatusPanelTest, NoDeviceGivesEmptyTexts)
{
    EXPECT_EQ(COMMON_GetVehicleRunningStaus(Record(), 0, 0, 0.f, 0, L""), L"");
    EXPECT_EQ(COMMON_FormatDevOtherStatus(0, Record()), L"");
}

TEST_F(StatusPanelTest, FullPanelEscapesTextsOfTheServer)
{
    const std::wstring panel = COMMON_GetVehicleRunningStaus(Record(), m_device, 0, 0.f, 0, L"");
    EXPECT_TRUE(Has(panel, Label(16112))) << panel;
    EXPECT_TRUE(Has(panel, Label(26019) + L"&lt;i&gt;Bob&lt;/i&gt;<br/>")) << panel;
    // Searches the whole panel, so the raw name may not slip in through another line either.
    EXPECT_FALSE(Has(panel, L"<i>")) << panel;
    EXPECT_TRUE(Has(panel, Label(61004) + L"D801<br/>")) << panel;
    EXPECT_TRUE(Has(panel, Label(27035) + Text(20012))) << panel; // online prefix of live mode

    // A track point's address is shown escaped as well.
    const std::wstring track = COMMON_GetVehicleRunningStaus(Record(), m_device, 1, 0.f, 0, L"<script>x</script>");
    EXPECT_TRUE(Has(track, Label(27109) + L"&lt;script&gt;x&lt;/script&gt;<br/>")) << track;
    EXPECT_FALSE(Has(track, Text(20012))) << track; // no online prefix in track playback
}

// The fourth argument is the track mileage and the fifth picks the form: 0 shows track and
// odometer mileage, 1 the track mileage alone. A record mileage of 0 drops the line even though 50
// is passed.
TEST_F(StatusPanelTest, MileageLine)
{
    _tagGPSVehicleGps rec = Record();
    rec.uiMileage = 0;
    EXPECT_FALSE(Has(COMMON_GetVehicleRunningStaus(rec, m_device, 1, 50.f, 0, L""), Label(39631)));

    rec.uiMileage = 1000000;
    // The offset is a percentage: 50 becomes 55. The odometer grows by the same 5, which is 5000
    // in uiMileage, hence 1005000 below.
    Setting(INI_ID_LI_CHENG_OFFEST, 10);
    _tagGPSVehicleGps odometer = rec;
    odometer.uiMileage = 1005000;
    const std::wstring both = COMMON_GetVehicleRunningStaus(rec, m_device, 1, 50.f, 0, L"");
    EXPECT_TRUE(Has(both, Label(39631) + FormatLiCheng2String(55.0, 0) + L"/" + FormatLiCheng2String(odometer)))
        << both;
    const std::wstring only = COMMON_GetVehicleRunningStaus(rec, m_device, 1, 50.f, 1, L"");
    EXPECT_TRUE(Has(only, Label(39631) + FormatLiCheng2String(55.0, 1) + L"&nbsp")) << only;

    // The record and offset stay as they were, so the missing lines can only come from the
    // edition.
    SetEdition(12, true); // no speed and mileage lines in this edition
    const std::wstring none = COMMON_GetVehicleRunningStaus(rec, m_device, 1, 50.f, 0, L"");
    EXPECT_FALSE(Has(none, Label(39631)));
    EXPECT_FALSE(Has(none, Label(20007)));
}

TEST_F(StatusPanelTest, TemperaturesShareALineUntilTheLast)
{
    const std::wstring panel = COMMON_GetVehicleRunningStaus(Record(), m_device, 0, 0.f, 0, L"");
    const std::wstring front = L"<span class =\"b\">Front:</span>21.5\u2103&nbsp&nbsp&nbsp&nbsp&nbsp";
    const std::wstring back = L"<span class =\"b\">Back:</span>-3.0\u2103<br/>";
    // Asserted rather than expected, since the order check below means something only when both
    // positions were found.
    ASSERT_TRUE(Has(panel, front)) << panel;
    ASSERT_TRUE(Has(panel, back)) << panel;
    EXPECT_LT(panel.find(front), panel.find(back));
}

TEST_F(StatusPanelTest, DriverBlockAndDeclarationOnlyLiveOnGeneration7)
{
    CVehicleBase* v = ManagerVehicle();
    ASSERT_NE(v, nullptr);
    // Set on the manager's copy, before both generations are tried, so the first panel lacks these
    // lines because of the generation and not for want of data.
    v->SetDriverNameEx(L"Ann & Co");
    v->SetDriverID(L"ID-7");
    v->SetEleDeclaration(L"Declared");

    const std::wstring v6 = COMMON_GetVehicleRunningStaus(Record(), m_device, 0, 0.f, 0, L"");
    EXPECT_FALSE(Has(v6, Label(84214)));
    EXPECT_FALSE(Has(v6, Label(84202)));

    SetServerV7(true);
    const std::wstring v7 = COMMON_GetVehicleRunningStaus(Record(), m_device, 0, 0.f, 0, L"");
    // In generation 7 this line takes the driver name set above, where the older generation shows
    // szTextF of the vehicle record.
    EXPECT_TRUE(Has(v7, Label(26019) + L"Ann &amp; Co<br/>")) << v7;
    EXPECT_TRUE(Has(v7, Label(84214) + Text(84209) + L":Ann &amp; Co," + Text(84210) + L"(ID-7)<br/>")) << v7;
    EXPECT_TRUE(Has(v7, Label(84202) + L"Declared<br/>")) << v7;

    const std::wstring track = COMMON_GetVehicleRunningStaus(Record(), m_device, 1, 0.f, 0, L"");
    EXPECT_FALSE(Has(track, Label(84214)));
}

TEST_F(StatusPanelTest, FixedVideoServerAlwaysGetsItsOwnPanel)
{
    const long dvs = NewDevice(802, "S802", 3);
    // Runs live mode and track playback, as the device type must decide the panel before the mode
    // does.
    for (int trackPoint : {0, 1}) {
        const std::wstring panel = COMMON_GetVehicleRunningStaus(Record(), dvs, trackPoint, 0.f, 0, L"");
        EXPECT_TRUE(Has(panel, Label(10101))) << panel;
        EXPECT_TRUE(Has(panel, Label(39793))) << panel;
        EXPECT_FALSE(Has(panel, Label(20007))) << panel;
    }
    EXPECT_EQ(COMMON_FormatDevOtherStatus(dvs, Record()), L"");
}

TEST_F(StatusPanelTest, MobileDeviceGetsTheShortPanel)
{
    const long mobile = NewDevice(803, "M803", 2);
    // Works on a copy of the relation and stores it back, so the number and id given by NewDevice
    // are kept.
    _tagGPSVehiDevRelation rel = *COMMONDEV_GetDevRelationInfo(mobile);
    rel.cProtocol = 2;
    COMMONDEV_SetDevRelationInfo(mobile, &rel);
    const std::wstring panel = COMMON_GetVehicleRunningStaus(Record(), mobile, 0, 0.f, 0, L"");
    for (int id : {16112, 27109, 70222, 20050, 20051, 20052, 20053, 20055, 39791, 20056, 39793})
        EXPECT_TRUE(Has(panel, Label(id))) << id << " " << panel;
    EXPECT_FALSE(Has(panel, Label(20007)));
}

TEST_F(StatusPanelTest, OtherStatusTextOfAVehicleStyleDevice)
{
    const long dev = NewDevice(804, "D804", 1);
    _tagGPSVehiDevRelation rel = *COMMONDEV_GetDevRelationInfo(dev);
    // These names sit in the device's own relation. The result must show Sam, not the name in the
    // vehicle record.
    Put(rel.Tail.Names.szTextF, "Sam");
    Put(rel.Tail.Names.szTextG, "555");
    COMMONDEV_SetDevRelationInfo(dev, &rel);
    const std::wstring text = COMMON_FormatDevOtherStatus(dev, Record());
    // Searching backwards from position 0 can match only at the start, so this checks the prefix
    // and leaves the rest of the text free.
    EXPECT_EQ(text.rfind(Text(26019) + L":Sam(" + Text(39791) + L": 555)", 0), 0u) << text;
}

} // namespace status_panel_test
