// A vehicle's alarm list: which types its devices, the server generation,
// the settings and its IO inputs offer, with their display texts.
#include "plugin/alarm/libpluginalarm_standard/alarm_list.h"
#include "plugin/alarm/libpluginalarm_standard/tests/texts_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace texts_alarm_list_test {

using texts_test::Fleet;
using texts_test::T;

// Builds the list of alarm types that a vehicle offers and compares it with the devices, inputs,
// settings and server generation set up for it. Each test puts a vehicle into the model through
// fleet, turns the returned handle into a list with the registry's item offsets, and looks at its
// types or texts. Two settings start at 0 in each test, and the base fixture restores them and the
// server generation afterwards. The last test goes through the callback entry point instead, which
// takes the vehicle's id and not its handle.
class AlarmListTest : public texts_test::TextsTest {
protected:
    void SetUp() override
    {
        Setting(61, 0);
        Setting(77, 0);
    }

    static std::vector<int> Types(const AlarmLinkList& list)
    {
        // Keeps the list's own order, so the comparisons with expected also check that types come
        // in ascending order.
        std::vector<int> types;
        for (const auto& [type, text] : list)
            types.push_back(type);
        return types;
    }

    static AlarmLinkList Build(long vehicle)
    {
        return BuildAlarmLinkList(vehicle, CArmTypeRegistry::GetInstance().ItemOffsets());
    }
};

TEST_F(AlarmListTest, TerminalWithTwoInputsOnAGeneration6Server)
{
    const long vehicle = fleet.Add({71, "V71", {{711, 1, 0, true, "1,2"}}, {"Door", "Lamp"}, {}});
    const AlarmLinkList list = Build(vehicle);
    // 19 and 20 are the vehicle's two inputs, which is why they carry the names Door and Lamp
    // below. The other types come from the device and settings.
    const std::vector<int> expected = {2,  3,  4,  6,  9,  10, 11, 14, 15, 18, 19,  20,  27,
                                       28, 29, 30, 31, 32, 33, 34, 155, 157, 159, 162, 166, 168};
    EXPECT_EQ(Types(list), expected);
    EXPECT_EQ(list.at(2), T(31004));
    EXPECT_EQ(list.at(19), L"Door");
    EXPECT_EQ(list.at(20), L"Lamp");
    EXPECT_EQ(list.at(27), T(31027));
}

TEST_F(AlarmListTest, FenceSwitchAndViewModeAndGeneration7)
{
    Setting(61, 1);
    Setting(77, 3);
    ServerV7(true);
    const long vehicle = fleet.Add({72, "V72", {{721, 1, 6, true, "1"}}, {}, {}});
    const AlarmLinkList list = Build(vehicle);
    // The same types 27 to 34 are listed in the test above, where both settings are 0.
    for (int fence : {27, 28, 29, 30, 31, 32, 33, 34})
        EXPECT_EQ(list.count(fence), 0u) << fence;
    // Protocol 6 adds 216; 213 is listed with its own text, not its registered name.
    for (int type : {46, 47, 216, 49, 151, 153, 170, 180, 200, 215, 217, 300, 311, 220, 221, 17, 67})
        EXPECT_EQ(list.count(type), 1u) << type;
    EXPECT_EQ(list.at(213), T(84113));
    EXPECT_EQ(list.at(216), T(30051));
    EXPECT_EQ(list.at(46), T(31068));
    // 266 is the end type of 216. Only the start type belongs in the list.
    EXPECT_EQ(list.count(216 + 50), 0u);
    EXPECT_EQ(list.count(48), 0u);
}

TEST_F(AlarmListTest, ProtocolEightListsBothEmergencyLevels)
{
    const long vehicle = fleet.Add({73, "V73", {{731, 1, 8, true, "1"}}, {}, {}});
    const AlarmLinkList list = Build(vehicle);
    // Reads "[31004](1)[64008]": the plain text of type 2 gains a level, and 48, registered with
    // an empty name, gets its text here with level 5.
    EXPECT_EQ(list.at(2), T(31004) + L"(1)" + T(64008));
    EXPECT_EQ(list.at(48), T(31004) + L"(5)" + T(64008));
}

TEST_F(AlarmListTest, VideoServerGetsTheBaseTypesAndItsInputs)
{
    const long vehicle = fleet.Add({74, "V74", {{741, 3, 0, true, "1"}}, {"Gate"}, {}});
    // Device type 3 gives the five types 2, 3, 4, 10 and 15; 19 is the one input, Gate.
    const std::vector<int> expected = {2, 3, 4, 10, 15, 19};
    EXPECT_EQ(Types(Build(vehicle)), expected);
}

TEST_F(AlarmListTest, TwelveInputsAtMost)
{
    std::vector<std::string> names;
    for (int i = 0; i < 12; ++i)
        names.push_back("In" + std::to_string(i));
    Fleet::VehicleSetup setup{75, "V75", {{751, 3, 0, true, "1"}}, names, {}};
    const long vehicle = fleet.Add(setup);
    // A thirteenth input (the vehicle says it has one) adds nothing.
    _tagGPSDevInfo info = *COMMONVEHICLE_GetDeviceInfo(vehicle);
    // Raises only the count and leaves the names as they are, since the record has room for
    // twelve: eight low and four high.
    info.Names.ucIOCount = 13;
    COMMONVEHICLE_SetDevInfo(vehicle, &info);
    // Makes sure the model really reports 13 inputs; otherwise the limit below would pass without
    // being tested.
    ASSERT_EQ(COMMONVEHICLE_GetDevInt(vehicle, 7), 13);

    const AlarmLinkList list = Build(vehicle);
    // Input types are not contiguous: inputs 0 to 7 are types 19 to 26, and inputs 8 to 11 are
    // types 41 to 44 (33 + 8 to 33 + 11).
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(list.at(19 + i), L"In" + std::to_wstring(i));
    for (int i = 8; i < 12; ++i)
        EXPECT_EQ(list.at(33 + i), L"In" + std::to_wstring(i));
    // The five types of a video server plus twelve inputs, so the thirteenth added no entry.
    EXPECT_EQ(list.size(), 5u + 12u);
}

TEST_F(AlarmListTest, UnregisteredOrTextlessTypesAreLeftOut)
{
    const long vehicle = fleet.Add({76, "V76", {{761, 3, 0, true, "1"}}, {}, {}});
    std::map<int, int> registered = CArmTypeRegistry::GetInstance().ItemOffsets();
    // Works on a copy, so the shared registry is unchanged. Type 3 would otherwise be listed for
    // this device; 4 shows that the rest is still built.
    registered.erase(3);
    const AlarmLinkList list = BuildAlarmLinkList(vehicle, registered);
    EXPECT_EQ(list.count(3), 0u);
    EXPECT_EQ(list.count(4), 1u);
}

TEST_F(AlarmListTest, EntriesReachTheCallbackInAscendingType)
{
    fleet.Add({77, "V77", {{771, 3, 0, true, "1"}}, {"Gate"}, {}});
    std::vector<_tagAlarmLinkInfo> seen;
    auto collect = [](void* user, const _tagAlarmLinkInfo* info) {
        static_cast<std::vector<_tagAlarmLinkInfo>*>(user)->push_back(*info);
    };
    // 77 is the id given in the setup. Six entries are the five types of the device and one input,
    // and the input's 19 is the highest, hence last.
    ASSERT_EQ(GetAlarmLinkInfo(77, &seen, collect), 0);
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_EQ(seen[5].nAlarmType, 19);
    EXPECT_EQ(std::u16string(seen[5].szText), u"Gate");
    for (const _tagAlarmLinkInfo& info : seen) {
        int16_t bodyType = 0;
        // The type also has to be in the body image as a two-byte value, read here by its byte
        // offset from the start of the entry.
        std::memcpy(&bodyType, reinterpret_cast<const unsigned char*>(&info) + 636, sizeof(bodyType));
        EXPECT_EQ(bodyType, info.nAlarmType);
        // All but the type of the body image is zero.
        size_t nonZero = 0;
        for (size_t i = 0; i < sizeof(info.alarmBody); ++i)
            nonZero += info.alarmBody[i] != 0;
        // At most two, as the type is two bytes wide and a small one such as 19 sets just one of
        // them.
        EXPECT_LE(nonZero, 2u);
    }

    seen.clear();
    // An unknown vehicle id gives 1 and the callback isn't called. The list was emptied first so
    // that older entries can't hide a call.
    EXPECT_EQ(GetAlarmLinkInfo(4242, &seen, collect), 1);
    EXPECT_TRUE(seen.empty());
}

} // namespace texts_alarm_list_test
