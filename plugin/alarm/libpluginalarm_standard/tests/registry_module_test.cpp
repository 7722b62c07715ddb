// The registry's entry points as the host calls them: the module loaded from
// the program folder, prepared in the host's order with its shipped English
// language file.
#include "plugin/alarm/libpluginalarm_standard/registry_records.h"
#include "plugin/alarm/libpluginalarm_standard/tests/alarm_plugin_host.h"

#include "platform/code_page.h"
#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

namespace registry_module_test {

using IsShowAlarmFn = int32_t (*)(const void*);
using GetAlarmShieldFn = int32_t (*)(void*, AlarmTypeNameCallback);

// Checks how the loaded module answers questions about alarm types: whether a type is shown, which
// name record it has, and what an enumeration of the registry delivers. SetUp loads the module,
// resolves the two entry points that the host helper isn't used for here, and only then prepares
// it, because the preparation supplies the names the tests compare. The function pointers point
// into the module and are usable only while host keeps it loaded.
class RegistryModuleTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(temp.Path().empty());
        ASSERT_TRUE(host.Load(AlarmPluginHost::ProgramFolderModule())) << host.library.LastError();
        isShowAlarm = host.library.Function<IsShowAlarmFn>("PA_IsShowAlarm");
        getAlarmShield = host.library.Function<GetAlarmShieldFn>("PA_GetAlarmShield");
        ASSERT_TRUE(isShowAlarm && getAlarmShield);
        ASSERT_TRUE(host.Prepare(L"english", platform::Utf8ToWide(temp.Path() + "/")));
    }

    // An alarm body (the record from its byte 32 on) of that type.
    int32_t IsShow(int16_t type)
    {
        // 716 bytes are the 748 of the full record less the 32 before the body, so the type at
        // byte 144 of the record lies at 144 - 32 = 112 here.
        std::vector<unsigned char> body(716, 0);
        std::memcpy(body.data() + 112, &type, sizeof(type));
        return isShowAlarm(body.data());
    }

    TempFolder temp{"pluginalarm-registry"};
    AlarmPluginHost host;
    IsShowAlarmFn isShowAlarm = nullptr;
    GetAlarmShieldFn getAlarmShield = nullptr;
};

TEST_F(RegistryModuleTest, ShowsStartEndAndItemlessTypesOnly)
{
    // 1 and 51 are a start and end pair without an action item, 127 has no item either, and 311
    // and 361 are a pair with one. 50 and 400 are unregistered; 0 and -1 check the edge below the
    // first type.
    const std::pair<int16_t, int32_t> cases[] = {
        {1, 1}, {51, 1}, {127, 1}, {2, 1}, {311, 1}, {361, 1}, {50, 0}, {400, 0}, {0, 0}, {-1, 0}};
    for (const auto& [type, shown] : cases)
        EXPECT_EQ(IsShow(type), shown) << type;
    EXPECT_EQ(isShowAlarm(nullptr), 0);
}

TEST_F(RegistryModuleTest, FindsTheNameRecordOfAnEndType)
{
    _tagAlarmTypeName name;
    // Filled with a non-zero pattern, so zeros found behind the name must have been written by the
    // call.
    std::memset(&name, 0x5A, sizeof(name));
    ASSERT_EQ(host.FindAlarmShield(52, &name), 1);
    EXPECT_EQ(name.nStartType, 2);
    EXPECT_EQ(name.nEndType, 52);
    EXPECT_EQ(std::u16string(name.szName), u"Emergency button");
    // The rest of the record is zero.
    const char16_t* end = name.szName + std::u16string(name.szName).size();
    EXPECT_TRUE(std::all_of(end, static_cast<const char16_t*>(std::end(name.szName)), [](char16_t c) { return c == 0; }));

    // The output is optional: with null the call still tells whether the type is registered.
    EXPECT_EQ(host.FindAlarmShield(2, nullptr), 1);
    EXPECT_EQ(host.FindAlarmShield(50, &name), 0);
}

TEST_F(RegistryModuleTest, EnumeratesEveryAlarmOnceInAscendingStartType)
{
    std::vector<_tagAlarmTypeName> seen;
    ASSERT_EQ(getAlarmShield(&seen,
                             [](void* user, const _tagAlarmTypeName* name) {
                                 // Stores a copy of the record, so the checks below don't depend
                                 // on the pointer after the callback returns.
                                 static_cast<std::vector<_tagAlarmTypeName>*>(user)->push_back(*name);
                             }),
              0);
    ASSERT_EQ(seen.size(), 119u);
    EXPECT_EQ(seen.front().nStartType, 1);
    EXPECT_EQ(seen.back().nStartType, 311);
    // Strictly less, so this rules out duplicates as well as a wrong order.
    for (size_t i = 1; i < seen.size(); ++i)
        EXPECT_LT(seen[i - 1].nStartType, seen[i].nStartType);

    // Returns a pointer into seen, which stays valid because seen no longer grows. Null means that
    // no record starts with that type.
    auto find = [&](int start) -> const _tagAlarmTypeName* {
        for (const auto& n : seen)
            if (n.nStartType == start)
                return &n;
        return nullptr;
    };
    ASSERT_TRUE(find(48));
    // Type 48 is registered with an empty name and no end type (-1), and must be enumerated all
    // the same.
    EXPECT_EQ(find(48)->szName[0], u'\0');
    EXPECT_EQ(find(48)->nEndType, -1);
    ASSERT_TRUE(find(16));
    EXPECT_EQ(std::u16string(find(16)->szName), u"ACC");
    EXPECT_EQ(find(16)->nEndType, 66);
    ASSERT_TRUE(find(44));
    EXPECT_EQ(std::u16string(find(44)->szName), u"IO_12");
    EXPECT_EQ(find(52), nullptr); // end types are not visited on their own

    // Without a callback there is nothing to deliver, and the call still reports 0.
    EXPECT_EQ(getAlarmShield(nullptr, nullptr), 0);
}

} // namespace registry_module_test
