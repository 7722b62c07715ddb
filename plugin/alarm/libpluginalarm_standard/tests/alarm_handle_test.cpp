// The handling decision on its own: the order of its tests, with setting 75.
#include "plugin/alarm/libpluginalarm_standard/alarm_handle.h"

#include <gtest/gtest.h>

#include <set>

namespace alarm_handle_test {
namespace {

TEST(AlarmHandleDecision, PictureSettingDecidesTypeWithoutItemOnly)
{
    // Types with an action item as the registry has them: 2 (and its end 52), 18.
    const std::set<int> withItem = {2, 52, 18};
    struct Case {
        int type;
        bool setting75;
        std::set<int> shielded;
        int32_t code;
    };
    for (const Case& c : {Case{130, true, {}, 12}, Case{130, false, {}, 14}, Case{130, true, {130}, 0},
                          Case{2, true, {}, 9}, Case{131, true, {}, 14}, Case{52, false, {2}, 9}}) {
        pluginalarm::AlarmHandleContext context;
        context.autoShowPicture = c.setting75;
        context.isShielded = [&](int t) { return c.shielded.count(t) != 0; };
        context.hasActionItem = [&](int t) { return withItem.count(t) != 0; };
        EXPECT_EQ(pluginalarm::DecideAlarmHandle(c.type, context), c.code) << c.type << " " << c.setting75;
    }
}

} // namespace
} // namespace alarm_handle_test
