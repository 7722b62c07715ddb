// The text and list entry points as the host calls them: the module from the
// program folder with its shipped English texts, the vehicles in the model
// the host and the module share.
#include "plugin/alarm/libpluginalarm_standard/alarm_list_records.h"
#include "plugin/alarm/libpluginalarm_standard/tests/alarm_plugin_host.h"
#include "plugin/alarm/libpluginalarm_standard/tests/texts_fixture.h"

#include "base/status_records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace texts_module_test {

using FormatFn = int32_t (*)(const void*, int32_t, void*, char16_t*, int32_t);
using LinkInfoFn = int32_t (*)(int32_t, void*, AlarmLinkInfoCallback);

// The host's name buffer: 260 characters, then the end flag.
struct NameBuffer {
    char16_t name[260];
    int32_t endFlag;
};
static_assert(sizeof(NameBuffer) == 524);

class TextsModuleTest : public texts_test::TextsTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(host.Load(AlarmPluginHost::ProgramFolderModule())) << host.library.LastError();
        format = host.library.Function<FormatFn>("PA_FormatAlarmString");
        linkInfo = host.library.Function<LinkInfoFn>("PA_GetAlarmLinkInfo");
        // Stops before any test could call an entry point that was not found.
        ASSERT_TRUE(format && linkInfo);
        ASSERT_TRUE(host.Prepare(L"english", platform::Utf8ToWide(temp.Path() + "/")));
        Setting(31, 0);
        // Door is the first input, which the link list reports as alarm type 19.
        fleet.Add({81, "V81", {{811, 1, 0, true, "1,2"}}, {"Door"}, {}});
    }

    static _tagGPSVehicleAlarm Alarm(int16_t type)
    {
        _tagGPSVehicleAlarm alarm{};
        alarm.sAlarmType = type;
        return alarm;
    }
    // The entry point takes the record from szAlarmId on, so tests pass this pointer rather than
    // the address of the record.
    static const void* Body(const _tagGPSVehicleAlarm& alarm) { return alarm.szAlarmId; }

    // Declared before the host so that it is destroyed after it: the folder handed to Prepare
    // outlives the host object.
    TempFolder temp{"pluginalarm-texts-module"};
    AlarmPluginHost host;
    FormatFn format = nullptr;
    LinkInfoFn linkInfo = nullptr;
};

TEST_F(TextsModuleTest, FormatsNameAndDescriptionInEnglish)
{
    _tagGPSVehicleAlarm alarm = Alarm(11);
    alarm.nParam1 = 8550;
    NameBuffer name{};
    char16_t description[260] = {};
    ASSERT_EQ(format(Body(alarm), 811, &name, description, 260), 0);
    EXPECT_EQ(std::u16string(name.name), u"Speeding (start)");
    EXPECT_EQ(name.endFlag, 0);
    EXPECT_EQ(std::u16string(description), u"Speed:85.5 km/h");

    // An unknown device: the short form.
    alarm = Alarm(400);
    // Cleared so that the 1 checked below must come from this call, which also shows that a null
    // description buffer is accepted.
    name.endFlag = 0;
    ASSERT_EQ(format(Body(alarm), 4242, &name, nullptr, 0), 0);
    EXPECT_EQ(std::u16string(name.name), u"Alarm(400)");
    EXPECT_EQ(name.endFlag, 1);
}

TEST_F(TextsModuleTest, RefusesMissingBuffers)
{
    const _tagGPSVehicleAlarm alarm = Alarm(11);
    NameBuffer name{};
    // A marker: a refused call returns 1 and must leave the name buffer unchanged.
    name.name[0] = u'K';
    EXPECT_EQ(format(nullptr, 811, &name, nullptr, 0), 1);
    EXPECT_EQ(format(Body(alarm), 811, nullptr, nullptr, 0), 1);
    EXPECT_EQ(name.name[0], u'K');
}

TEST_F(TextsModuleTest, ListsTheVehiclesAlarmTypes)
{
    std::vector<_tagAlarmLinkInfo> seen;
    // Captures nothing, so it converts to the plain function pointer the module expects; the
    // vector travels through the user pointer.
    auto collect = [](void* user, const _tagAlarmLinkInfo* info) {
        // Stores a copy, so the checks after the call do not depend on the module's record.
        static_cast<std::vector<_tagAlarmLinkInfo>*>(user)->push_back(*info);
    };
    ASSERT_EQ(linkInfo(81, &seen, collect), 0);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front().nAlarmType, 2);
    EXPECT_EQ(std::u16string(seen.front().szText), u"Emergency button");
    // The input's own name must appear as the text of its alarm type, wherever it stands in the
    // list.
    bool door = false;
    for (const auto& info : seen)
        door = door || (info.nAlarmType == 19 && std::u16string(info.szText) == u"Door");
    EXPECT_TRUE(door);

    seen.clear();
    // An unknown vehicle returns 1 without a single callback.
    EXPECT_EQ(linkInfo(4242, &seen, collect), 1);
    EXPECT_TRUE(seen.empty());
}

} // namespace texts_module_test
