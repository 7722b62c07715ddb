// The alarm classes without a display: filing by start type, class 4 for the
// rest, type changes moving alarms, check marks and what they collect. Start
// types come from the test plug-in "alpha" (11 with end 61, 300 with end 301,
// 21, 38); alarms are filed as the alarm store files them (class -2).
#include "controls/base/language.h"
#include "libdeskbase/settings/setting_table.h"
#include "tarvenor/alarm/classes/alarm_classify_manager.h"
#include "tarvenor/alarm/store/alarm_data_manager.h"
#include "tarvenor/shell/plugins/alarm_plugin_mgr.h"
#include "tarvenor/tests/alarm_test_support.h"

namespace alarm_classes_test {
namespace {

using namespace alarm_test_support;

// Checks how alarms are sorted into five classes: the first of classes 0 to 3 whose type equals
// the alarm's start type takes it, and class 4 takes the rest. The fixture loads a plug-in for the
// start and end types, a small fleet and blank class settings. The tests then file and handle
// records, change class types, and read back counts, devices, marks and settings. The types must
// be loaded before anything is filed, since an end type such as 61 finds its class through them.
// kAll is passed as the class index to mean all classes.
constexpr int kAll = CAlarmClassifyManager::kAllClasses;

class AlarmClassesTest : public AlarmSettingsFixture {
protected:
    void SetUp() override
    {
        AlarmSettingsFixture::SetUp();
        CLanguage::GetInstance()->SetLanguageFile(
            std::filesystem::path(std::string(TARVENOR_SOURCE_DIR) + "/dist/Language/english").wstring());
        plugins.Place("libpluginalarm_a", "alpha");
        mgr.LoadFrom(plugins.Root(), L"english", L"/actions/");
        ASSERT_TRUE(LoadFleet({1, 2, 3}, {2}));
        SetGeneration(7);
        // Blanks the stored types of classes 0 to 3, so that each test starts with no class type
        // in the settings.
        for (int c = 0; c < 4; ++c)
            Settings().WriteIniStrEx(INI_ID_ALARM_CLASSIFY, c, L"");
    }

    void File(const std::string& device, const std::string& id, int16_t type)
    {
        // With kAll the manager picks the class itself. It also answers 1 for an alarm that is
        // already filed, so filing one twice passes here and shows in the counts.
        const _tagGPSVehicleAlarm record = MakeAlarm(device, id, type);
        ASSERT_EQ(classes.AddAlarm(&record, kAll), 1);
    }
    void Handle(const std::string& device, const std::string& id, int16_t type)
    {
        const _tagGPSVehicleAlarm record = MakeAlarm(device, id, type);
        classes.RemoveAlarm(&record, kAll);
    }
    std::vector<int> Counts()
    {
        std::vector<int> counts;
        for (int c = 0; c < 5; ++c)
            counts.push_back(classes.GetAlarmCount(c));
        return counts;
    }
    std::vector<std::string> Devices(int cls)
    {
        std::vector<std::string> devices;
        // Gives each device as number and alarm count: "D1:2" is D1 with two alarms in this class.
        for (const auto& [number, device] : classes.GetClassEntry(cls).devices)
            devices.push_back(number + ":" + std::to_string(device.alarmIds.size()));
        return devices;
    }

    PluginRoot plugins;
    CAlarmPluginMgr mgr;
    // Each object needs the other. The store gets the address of classes before that object is
    // built, while classes needs the store's Types(), so the store has to be declared first.
    CAlarmDataManager store{&mgr, &classes};
    CAlarmClassifyManager classes{&store.Types()};
};

TEST_F(AlarmClassesTest, AnAlarmLandsInTheFirstClassOfItsStartTypeElseInClassFour)
{
    classes.SetClassType(0, 11);
    classes.SetClassType(1, 300);
    classes.SetClassType(3, 300); // a second class of one type (setting 187 never gives one)
    File("D1", "a", 11);
    File("D1", "b", 61);  // an end type: its start type is 11
    File("D2", "c", 301);
    File("D2", "d", 21);
    File("D3", "e", 999); // unknown: its own start type
    File("D1", "a", 11);  // filed twice: counted once
    // Alarms a and b fall to class 0 and c to class 1. Class 3 has the same type as class 1 but
    // comes later and gets nothing; d and e match no class and go to class 4.
    EXPECT_EQ(Counts(), (std::vector<int>{2, 1, 0, 0, 2}));
    EXPECT_EQ(classes.GetAlarmCount(kAll), 5);
    EXPECT_EQ(Devices(0), std::vector<std::string>{"D1:2"});
    EXPECT_EQ(Devices(4), (std::vector<std::string>{"D2:1", "D3:1"}));
    EXPECT_EQ(classes.GetDeviceFlag(0, 0), 1) << "a device's first alarm picks it";

    // One class asked directly.
    const _tagGPSVehicleAlarm other = MakeAlarm("D3", "f", 11);
    // Class 2 has no matching type and refuses. Class 4 accepts when asked directly, although
    // class 0 has type 11, and 7 is no class at all.
    EXPECT_EQ(classes.AddAlarm(&other, 2), 0);
    EXPECT_EQ(classes.AddAlarm(&other, 4), 1);
    EXPECT_EQ(classes.AddAlarm(&other, 7), 0);

    // Handled alarms leave; a device entry goes with its last alarm.
    Handle("D1", "a", 11);
    Handle("D1", "b", 61);
    Handle("D3", "e", 999);
    EXPECT_EQ(Counts(), (std::vector<int>{0, 1, 0, 0, 2}));
    EXPECT_TRUE(Devices(0).empty());
    // D3 remains after e is handled because f was filed in class 4 directly.
    EXPECT_EQ(Devices(4), (std::vector<std::string>{"D2:1", "D3:1"}));
}

TEST_F(AlarmClassesTest, TheTypesOfSetting187SkipATypeAnEarlierClassTook)
{
    // The starting types make the two cases differ: the skipped class 2 keeps its 21, while class
    // 3 loses its 38 to the 0 read from "abc".
    classes.SetClassType(2, 21);
    classes.SetClassType(3, 38);
    Settings().WriteIniStrEx(INI_ID_ALARM_CLASSIFY, 0, L"11");
    Settings().WriteIniStrEx(INI_ID_ALARM_CLASSIFY, 1, L"300");
    Settings().WriteIniStrEx(INI_ID_ALARM_CLASSIFY, 2, L"11");  // taken by class 0: skipped
    Settings().WriteIniStrEx(INI_ID_ALARM_CLASSIFY, 3, L"abc"); // no number: type 0
    classes.LoadClassTypes();
    EXPECT_EQ((std::vector<int>{classes.GetClassType(0), classes.GetClassType(1), classes.GetClassType(2),
                                classes.GetClassType(3)}),
              (std::vector<int>{11, 300, 21, 0}));
    EXPECT_EQ(classes.GetClassName(0), L"Overspeed");
    EXPECT_EQ(classes.GetClassName(3), L"Unknown alarm type");
    EXPECT_EQ(classes.GetClassName(4), L"Other alarms");
    EXPECT_EQ(classes.GetClassName(kAll), L"");
}

TEST_F(AlarmClassesTest, ANewClassTypeMovesItsAlarmsToClassFourAndTheNewTypesAlarmsOutOfIt)
{
    classes.SetClassType(0, 11);
    File("D1", "a1", 11);
    File("D2", "a2", 61);
    File("D1", "b1", 300);
    File("D3", "b2", 301);
    File("D3", "b3", 300);
    File("D1", "c", 21);
    // D3's alarms of type 300 are handled before the change: its device
    // entry must not come into class 0 empty.
    Handle("D3", "b2", 301);
    Handle("D3", "b3", 300);
    EXPECT_EQ(Counts(), (std::vector<int>{2, 0, 0, 0, 2}));

    // a1 and a2 move from class 0 to class 4 and b1 moves the other way, while c stays. Class 4
    // then holds three alarms, a1 and c under D1 and a2 under D2.
    classes.SetClassType(0, 300);
    EXPECT_EQ(classes.GetClassType(0), 300);
    EXPECT_EQ(Settings().ReadIniStrEx(INI_ID_ALARM_CLASSIFY, 0), L"300");
    EXPECT_EQ(Devices(0), std::vector<std::string>{"D1:1"});
    EXPECT_EQ(classes.GetDeviceCount(0), 1);
    EXPECT_EQ(Devices(4), (std::vector<std::string>{"D1:2", "D2:1"}));
    EXPECT_EQ(Counts(), (std::vector<int>{1, 0, 0, 0, 3}));
    std::map<std::string, long> picked;
    // The device that moved in is collected at once, so it arrives with its check mark set.
    EXPECT_EQ(classes.CollectCheckedDevices(0, picked), 1);

    // The same type again changes nothing; back to 11 moves them back.
    classes.SetClassType(0, 300);
    EXPECT_EQ(Counts(), (std::vector<int>{1, 0, 0, 0, 3}));
    classes.SetClassType(0, 11);
    EXPECT_EQ(Devices(0), (std::vector<std::string>{"D1:1", "D2:1"}));
    EXPECT_EQ(Counts(), (std::vector<int>{2, 0, 0, 0, 2}));
    // Class 4 keeps the type it has; other indexes are not classes to type.
    classes.SetClassType(4, 11);
    classes.SetClassType(kAll, 11);
    EXPECT_EQ(classes.GetClassType(4), 0);
}

TEST_F(AlarmClassesTest, CheckMarksPickTheDevicesAndAlarmsCollected)
{
    classes.SetClassType(0, 11);
    File("D1", "a1", 11);
    File("D1", "a2", 11);
    File("D2", "a3", 11);
    File("D3", "x", 21);
    classes.SetDeviceFlag(0, 1, 0); // D2 not picked
    classes.SetDeviceFlag(0, 5, 1); // beyond the devices: nothing
    classes.SetDeviceFlag(kAll, 0, 0);
    EXPECT_EQ(classes.GetDeviceFlag(0, 0), 1);
    EXPECT_EQ(classes.GetDeviceFlag(0, 1), 0);
    // Marks belong to one class at a time: setting through kAll left D1's mark as it was, and
    // reading through kAll gives 0.
    EXPECT_EQ(classes.GetDeviceFlag(kAll, 0), 0);

    std::vector<_tagGPSVehicleAlarm> alarms;
    EXPECT_EQ(classes.CollectCheckedAlarms(0, alarms), 2);
    ASSERT_EQ(alarms.size(), 2u);
    EXPECT_STREQ(alarms[0].szDevIDNO, "D1");
    EXPECT_STREQ(alarms[0].szAlarmId, "a1");
    EXPECT_EQ(alarms[0].sAlarmType, 0) << "nothing but device and id";

    std::map<std::string, long> devices{{"stale", 0}};
    // D2 is left out because its mark was cleared. D3 comes from class 4, where its first alarm
    // had picked it.
    EXPECT_EQ(classes.CollectCheckedDevices(kAll, devices), 2);
    EXPECT_EQ(devices.count("D1") + devices.count("D3"), 2u);
    EXPECT_EQ(devices.count("stale"), 0u) << "all classes: out is cleared first";

    classes.SetAllDeviceFlags(0, 0);
    // No device is picked any more, and the 2 is the size of the list left by the earlier call:
    // the result counts the whole list, not what was added.
    EXPECT_EQ(classes.CollectCheckedAlarms(0, alarms), 2) << "appends nothing more";

    // Column 0 gives the vehicle's name and column 1 its number of alarms; a row past the last
    // device gives an empty text.
    EXPECT_EQ(classes.GetDeviceCellText(0, 0, 0), L"V1");
    EXPECT_EQ(classes.GetDeviceCellText(0, 0, 1), L"2");
    EXPECT_EQ(classes.GetDeviceCellText(0, 9, 1), L"");

    classes.ClearClass(0);
    EXPECT_EQ(Counts(), (std::vector<int>{0, 0, 0, 0, 1}));
    EXPECT_EQ(classes.GetClassType(0), 11);
    classes.ClearClass(kAll);
    EXPECT_EQ(classes.GetAlarmCount(kAll), 0);
    // The per-type index went too: a class taking type 21 starts empty.
    classes.SetClassType(1, 21);
    EXPECT_EQ(classes.GetAlarmCount(1), 0);
}

TEST_F(AlarmClassesTest, TheOperatorPicksAClassTypeAmongTheTypesNoOtherClassTakes)
{
    classes.SetClassType(1, 300);
    std::set<int> othersSeen;
    int currentSeen = -1;
    size_t typesSeen = 0;
    const auto pick = [&](std::optional<int> answer) {
        // answer is captured by value, because the outer lambda's argument is gone by the time the
        // chooser runs. The three Seen variables are captured by reference and record what it was
        // offered.
        return [&, answer](const std::map<int, _tagAlarmTypeName>& types, const std::set<int>& others, int current) {
            typesSeen = types.size();
            othersSeen = others;
            currentSeen = current;
            return answer;
        };
    };
    EXPECT_TRUE(classes.SelectClassType(0, pick(11)));
    // Class 1's type is listed as taken, while the classes without a type add no 0 to the set.
    EXPECT_EQ(othersSeen, std::set<int>{300});
    EXPECT_EQ(currentSeen, 0);
    EXPECT_GT(typesSeen, 5u);
    EXPECT_EQ(classes.GetClassType(0), 11);
    // Three ways to change nothing: the type the class already has, no choice made, and class 4,
    // which takes no type.
    EXPECT_FALSE(classes.SelectClassType(0, pick(11)));
    EXPECT_FALSE(classes.SelectClassType(0, pick(std::nullopt)));
    EXPECT_FALSE(classes.SelectClassType(4, pick(21)));
    EXPECT_EQ(classes.GetClassType(0), 11);
}

} // namespace
} // namespace alarm_classes_test
