// The alarm names and descriptions, formatted directly against a vehicle in
// the model; the language file reads "[N]" for text id N.
#include "plugin/alarm/libpluginalarm_standard/alarm_texts.h"
#include "plugin/alarm/libpluginalarm_standard/alarm_texts_helpers.h"
#include "plugin/alarm/libpluginalarm_standard/tests/texts_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace texts_format_test {

using texts_test::T;

// Formats hand-built alarm records against a vehicle placed in the model and compares the name,
// the description, their written flags and the end flag with texts looked up by id. The fixture
// sets up the vehicle and the speed unit before each of its tests, and most cases then go through
// Full(). Some cases take the short form used when no vehicle applies. The plain tests cover
// duration text, the copy into the host's buffers and the decoding of a raw record.
constexpr int kVehicleId = 90;
constexpr int kDeviceId = 901;

class TextsFormatTest : public texts_test::TextsTest {
protected:
    void SetUp() override
    {
        // Order matters here: Lamp is the second input and the last list names the channels, which
        // the input and channel tests rely on.
        vehicle = fleet.Add({kVehicleId,
                             "TRUCK90",
                             {{kDeviceId, 1, 0, true, "1,2,3,4"}},
                             {"Door", "Lamp"},
                             {"Front", "Cabin", "Rear", "Side"}});
        // A fatal failure in SetUp keeps the test body from running, so the cases use both handles
        // without checking them.
        ASSERT_NE(vehicle, 0);
        device = COMMONVEHICLE_GetDevInfo(vehicle, 1);
        ASSERT_NE(device, 0);
        // Setting 31 selects the speed unit; 0 is km/h, which the cases expect unless they change
        // it.
        Setting(31, 0);
    }

    AlarmText Full(const AlarmTextFields& alarm) const { return FormatAlarmFull(alarm, vehicle, device); }

    static AlarmTextFields Alarm(int type)
    {
        AlarmTextFields f;
        f.type = static_cast<int16_t>(type);
        return f;
    }

    long vehicle = 0;
    long device = 0;
};

TEST_F(TextsFormatTest, SpeedingFollowsTheSpeedUnit)
{
    AlarmTextFields alarm = Alarm(11);
    // Hundredths of a km/h: 8550 is 85.5 km/h, about 53.1 mp/h or 46.2 kn.
    alarm.b = 8550;
    const std::pair<int, std::wstring> units[] = {
        {0, T(31110) + L":85.5 km/h"}, {1, T(31110) + L":53.1 mp/h"}, {2, T(31110) + L":46.2 kn"}};
    for (const auto& [unit, description] : units) {
        // The unit is changed between calls, so the formatter has to pick up the current setting
        // each time.
        Setting(31, unit);
        const AlarmText text = Full(alarm);
        EXPECT_EQ(text.description, description) << unit;
        EXPECT_TRUE(text.descriptionWritten);
        EXPECT_EQ(text.name, T(31067) + L" " + T(31019));
        EXPECT_EQ(text.endFlag, 0);
    }
}

TEST_F(TextsFormatTest, SpeedingEndAndKinds)
{
    // An end type lies 50 above its start type: 61 ends 11, as 52 ends 2 and 66 ends 16.
    AlarmTextFields alarm = Alarm(61);
    alarm.b = 8550;
    AlarmText text = Full(alarm);
    // Written but empty is not the same as unwritten: an unwritten text leaves the host's buffer
    // as it was.
    EXPECT_TRUE(text.descriptionWritten);
    EXPECT_EQ(text.description, L"");
    EXPECT_EQ(text.endFlag, 1);
    EXPECT_EQ(text.name, T(31067) + L" " + T(31020));

    alarm = Alarm(11);
    // The field a picks the kind of speeding; 7 is no known kind and gives an empty name.
    alarm.a = 2;
    EXPECT_EQ(Full(alarm).name, T(31053) + L" " + T(31019));
    alarm.a = 7;
    EXPECT_EQ(Full(alarm).name, L"");

    // 178 keeps its registered name, with the speed described.
    alarm = Alarm(179);
    // Unlike type 61, this end type still describes the speed.
    alarm.b = 1000;
    text = Full(alarm);
    EXPECT_EQ(text.name, T(31167) + L" " + T(31020));
    EXPECT_EQ(text.endFlag, 1);
    EXPECT_EQ(text.description, T(31110) + L":10.0 km/h");
}

TEST(TextsDuration, SpacePaddedFields)
{
    // A larger unit appears only once its size is exceeded: 3600 stays 60 minutes and 0 seconds,
    // and 60 stays 60 seconds, while 61 becomes 1 minute and 1 second.
    const std::pair<int, std::wstring> cases[] = {
        {3725, L" 1: 2: 5"}, {3600, L"60: 0"}, {61, L" 1: 1"}, {60, L"60"}, {5, L" 5"}, {0, L""}};
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(alarm_texts::FormatDuration(seconds), text) << seconds;
}

TEST_F(TextsFormatTest, FatigueDurations)
{
    AlarmTextFields alarm = Alarm(14);
    alarm.c = 3725;
    EXPECT_EQ(Full(alarm).description, T(63005) + L"( 1: 2: 5) ");
    // With c at zero the duration comes from a instead; zero there too leaves the brackets empty.
    alarm.c = 0;
    alarm.a = 0;
    EXPECT_EQ(Full(alarm).description, T(63005) + L"() ");
    alarm.a = 61;
    // A nonzero b appends a second text with its own duration.
    alarm.b = 30;
    EXPECT_EQ(Full(alarm).description, T(63005) + L"( 1: 1) " + T(63006) + L"(30)");
}

TEST_F(TextsFormatTest, AccNamesAndChannelLists)
{
    // Start and end have separate name texts here, so no start or end suffix is added.
    AlarmText text = Full(Alarm(66));
    EXPECT_EQ(text.name, T(31022));
    EXPECT_EQ(text.endFlag, 1);
    text = Full(Alarm(16));
    EXPECT_EQ(text.name, T(31021));
    EXPECT_EQ(text.endFlag, 0);

    AlarmTextFields alarm = Alarm(4);
    // Binary 101, one bit per channel: channels 0 and 2.
    alarm.a = 5;
    // The names of channels 0 and 2 as the model gives them.
    const std::wstring first = COMMONDEV_GetDevStr(COMMONMGRDEV_FindDvsDeviceByID(kDeviceId), 3, 0);
    const std::wstring third = COMMONDEV_GetDevStr(COMMONMGRDEV_FindDvsDeviceByID(kDeviceId), 3, 2);
    // Guards the comparison below, which would prove little with blank or equal channel names.
    ASSERT_FALSE(first.empty());
    ASSERT_NE(first, third);
    EXPECT_EQ(Full(alarm).description, first + L"," + third);
    alarm.a = static_cast<int16_t>(0xFFF0); // channels beyond the device's four are left out
    EXPECT_EQ(Full(alarm).description, L"");
    // A device id the model does not hold gives an empty list.
    EXPECT_EQ(alarm_texts::FormatChannelList(4242, 1), L"");
}

TEST_F(TextsFormatTest, IoInputsTakeTheVehiclesInputName)
{
    // Input alarms start at type 19, so 70 - 50 = 20 is the second input, Lamp.
    AlarmText text = Full(Alarm(70));
    EXPECT_EQ(text.name, L"Lamp " + T(31020));
    EXPECT_EQ(text.endFlag, 1);
}

TEST_F(TextsFormatTest, RegisteredNameOnlyAndUnregisteredTypes)
{
    AlarmText text = Full(Alarm(45));
    EXPECT_EQ(text.name, T(30052) + L" " + T(31019));
    EXPECT_FALSE(text.descriptionWritten);

    // With a vehicle, an unregistered type still writes its name, as an empty text; the short form
    // names it by number and sets the end flag.
    text = Full(Alarm(400));
    EXPECT_TRUE(text.nameWritten);
    EXPECT_EQ(text.name, L"");
    EXPECT_EQ(text.endFlag, 0);

    text = FormatAlarmShort(Alarm(400));
    EXPECT_EQ(text.name, T(31001) + L"(400)");
    EXPECT_EQ(text.endFlag, 1);
    EXPECT_FALSE(text.descriptionWritten);
}

TEST_F(TextsFormatTest, FlagsLevelsAndPlaces)
{
    AlarmTextFields alarm = Alarm(3);
    alarm.a = 0x105; // X, Z and bit 8
    EXPECT_EQ(Full(alarm).description, L"XZ " + T(84157) + L"," + T(84165));
    alarm.a = 0;
    EXPECT_FALSE(Full(alarm).descriptionWritten);

    // The level in b is part of the start name only; the end type 52 leaves it out.
    alarm = Alarm(2);
    alarm.b = 5;
    EXPECT_EQ(Full(alarm).name, T(31004) + L"5" + T(64008) + L" " + T(31019));
    alarm = Alarm(52);
    alarm.b = 5;
    EXPECT_EQ(Full(alarm).name, T(31004) + L" " + T(31020));

    alarm = Alarm(200);
    alarm.c = 77; // neither a marker nor a region
    EXPECT_EQ(Full(alarm).description, T(84121) + L"(77)," + T(84120) + L"(" + T(84123) + L")");

    alarm = Alarm(220);
    alarm.b = 80;
    // The set upper bits must be masked off. The text shows whole km/h cut down, not rounded, so
    // 95.5 reads 95; the limit in b is already whole km/h.
    alarm.speedWord = 0xFFFFC000u | 955; // 95.5 km/h in the low 14 bits
    EXPECT_EQ(Full(alarm).description, T(32101) + L"(80km/h), " + T(32100) + L"(95km/h)");
}

TEST_F(TextsFormatTest, DriverCardUpdatesTheVehicle)
{
    AlarmTextFields alarm = Alarm(116);
    // Split at the semicolons; the second part, the fleet, comes last in the description.
    alarm.text1 = "Li Lei;Fleet A;ID77;LIC9";
    const AlarmText text = Full(alarm);
    EXPECT_EQ(text.name, T(84208));
    EXPECT_EQ(text.description, T(84209) + L"(Li Lei);" + T(84210) + L"(ID77);" + T(84211) + L"(LIC9);" + T(84212) +
                                    L"(Fleet A)");
    // Formatting has a side effect: the four card fields are stored in the vehicle's strings 19 to
    // 22.
    EXPECT_EQ(COMMONVEHICLE_GetDevStr(vehicle, 19), L"Li Lei");
    EXPECT_EQ(COMMONVEHICLE_GetDevStr(vehicle, 20), L"ID77");
    EXPECT_EQ(COMMONVEHICLE_GetDevStr(vehicle, 21), L"LIC9");
    EXPECT_EQ(COMMONVEHICLE_GetDevStr(vehicle, 22), L"Fleet A");
}

TEST_F(TextsFormatTest, UnknownBsmKindWritesNothing)
{
    AlarmTextFields alarm = Alarm(110);
    alarm.b = 7;
    const AlarmText text = Full(alarm);
    EXPECT_FALSE(text.nameWritten);
    EXPECT_FALSE(text.descriptionWritten);

    // 262 units are 524 bytes, room for 260 characters and the four-byte end flag; the fill shows
    // that nothing was touched.
    std::vector<char16_t> name(262, u'N');
    std::vector<char16_t> description(260, u'D');
    WriteAlarmText(text, name.data(), description.data(), 260);
    EXPECT_EQ(name[0], u'N');
    EXPECT_EQ(description[0], u'D');

    alarm.b = 1;
    EXPECT_EQ(Full(alarm).name, T(31085));
}

TEST_F(TextsFormatTest, ShortFormatterForOtherDevices)
{
    AlarmTextFields alarm = Alarm(11);
    alarm.b = 8550;
    EXPECT_EQ(FormatAlarmForDevice(alarm, kDeviceId).name, T(31067) + L" " + T(31019));
    EXPECT_EQ(FormatAlarmForDevice(alarm, 4242).name, T(31001) + L"(11)");
    // Edition bit 11 gives every device property 50.
    CStaticObject<CVersionsMgr>::GetInstance()->SetVersionValue(1 << 11);
    // The device is still known, but with property 50 it takes the short form.
    EXPECT_EQ(FormatAlarmForDevice(alarm, kDeviceId).name, T(31001) + L"(11)");

    alarm = Alarm(81);
    // Tenths of a km/h in all three fields: 123 reads 12.30, 800 reads 80.00 and 200 reads 20.00.
    alarm.speedWord = 123;
    alarm.c = 800;
    alarm.d = 200;
    const AlarmText text = FormatAlarmShort(alarm);
    EXPECT_EQ(text.name, T(31031) + T(31020));
    EXPECT_EQ(text.endFlag, 1);
    EXPECT_EQ(text.description,
              T(31052) + L" " + T(31110) + L":12.30 km/h, " + T(31111) + L":80.00 km/h, " + T(31112) + L":20.00 km/h");
}

// The host's buffers: the name with its end flag at byte 520, the
// description cut inside the caller's maximum.
TEST(TextsWrite, BuffersAndLimits)
{
    AlarmText text;
    text.nameWritten = true;
    text.name = std::wstring(300, L'n');
    text.endFlag = 1;
    text.descriptionWritten = true;
    text.description = L"0123456789ABCDEF";

    // Four guard bytes follow the 524-byte record to catch a write past the end flag.
    std::vector<unsigned char> name(524 + 4, 0xEE);
    std::vector<char16_t> description(20, u'#');
    // A maximum of 10 includes the closing zero, so nine characters remain.
    WriteAlarmText(text, name.data(), description.data(), 10);
    char16_t cut[260];
    std::memcpy(cut, name.data(), sizeof(cut));
    // 300 characters are cut to 259 plus the closing zero.
    EXPECT_EQ(std::u16string(cut), std::u16string(259, u'n'));
    int32_t flag = 0;
    std::memcpy(&flag, name.data() + 520, sizeof(flag));
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(name[524], 0xEE);
    EXPECT_EQ(std::u16string(description.data()), u"012345678");
    EXPECT_EQ(description[10], u'#');

    // No description buffer: the name alone.
    std::vector<unsigned char> nameOnly(524, 0);
    WriteAlarmText(text, nameOnly.data(), nullptr, 0);
    EXPECT_EQ(nameOnly[0], 'n');
}

TEST(TextsBody, DecodesByRecordOffsetsAndBoundsTheTexts)
{
    // No byte of the fill is zero, so a text ends only where the test puts a zero or where the
    // decoder stops.
    std::vector<unsigned char> record(748, 'x');
    // Copies as many bytes as the value's type has, hence the explicit integer types below.
    auto put = [&](size_t offset, auto value) { std::memcpy(record.data() + offset, &value, sizeof(value)); };
    // Bits 14 and 15 are set beside the speed; the low 14 bits hold 600 tenths, 60 km/h.
    put(72, uint32_t{0xC000u | 600});
    put(144, int16_t{-3});
    put(146, int16_t{7});
    put(148, int32_t{-8});
    put(160, int32_t{12});
    put(420, int16_t{2});
    std::memcpy(record.data() + 164, "abc", 4);
    // The second text has no zero inside its field.
    const AlarmTextFields f = DecodeAlarmBody(record.data() + 32);
    EXPECT_EQ(f.type, -3);
    EXPECT_EQ(f.a, 7);
    EXPECT_EQ(f.b, -8);
    EXPECT_EQ(f.e, 12);
    EXPECT_EQ(f.f, 2);
    EXPECT_EQ(f.text1, "abc");
    EXPECT_EQ(f.text2, std::string(259, 'x'));
    EXPECT_EQ(f.SpeedKmh(), 60);
}

} // namespace texts_format_test
