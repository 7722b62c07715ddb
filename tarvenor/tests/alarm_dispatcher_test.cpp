// The flow of a pushed alarm through the main window's dispatcher against
// the test alarm plug-ins: a platform user's state never reaches a plug-in,
// the accepting plug-in's handling code becomes its steps in order, an
// alarm picture then goes to every plug-in, and a short record does nothing.
#include "tarvenor/app/main_window/alarm_dispatcher.h"
#include "tarvenor/shell/plugins/alarm_plugin_mgr.h"
#include "tarvenor/tests/alarm_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace alarm_dispatcher_test {

using alarm_dispatch::HandleStep;
using alarm_test_support::MakeAlarm;

class RecordingHost : public IAlarmDispatchHost {
public:
    void OnPlatformUserState(const uint8_t*, std::size_t) override { ++userStates; }
    void OnHandleStep(HandleStep step, int code, const uint8_t*, std::size_t) override
    {
        steps.push_back(step);
        codes.push_back(code);
    }
    int userStates = 0;
    std::vector<HandleStep> steps;
    std::vector<int> codes;
};

TEST(AlarmDispatcher, RoutesAlarmsThroughThePluginsAndCarriesOutTheirCodes)
{
    alarm_test_support::PluginRoot plugins;
    plugins.Place("libpluginalarm_a", "alpha"); // code 9
    plugins.Place("libpluginalarm_b", "beta");  // code 12
    CAlarmPluginMgr mgr;
    mgr.LoadFrom(plugins.Root(), L"english", L"/user/AlarmAction/");
    plugins.ClearCalls();
    CAlarmDispatcher dispatcher(&mgr);

    const auto dispatch = [&](int16_t type, int16_t subType, RecordingHost& host, size_t size = 748) {
        const _tagGPSVehicleAlarm alarm = MakeAlarm("D1", "id", type, subType, 0);
        return dispatcher.Dispatch(reinterpret_cast<const uint8_t*>(&alarm), size, host);
    };
    RecordingHost state, overspeed, beta, picture, shortRecord;
    EXPECT_EQ(dispatch(113, 43, state), -1);
    EXPECT_EQ(state.userStates, 1);
    EXPECT_TRUE(state.steps.empty());
    EXPECT_EQ(dispatch(11, 0, overspeed), 9);
    EXPECT_EQ(overspeed.steps, std::vector<HandleStep>{HandleStep::LinkageByAction});
    EXPECT_EQ(dispatch(400, 0, beta), 12);
    EXPECT_EQ(beta.steps, (std::vector<HandleStep>{HandleStep::EventEntry, HandleStep::DownloadPicture}));
    EXPECT_EQ(beta.codes, (std::vector<int>{12, 12}));
    EXPECT_EQ(dispatch(130, 0, picture), 9);
    EXPECT_EQ(dispatch(11, 0, shortRecord, 747), -1);
    EXPECT_TRUE(shortRecord.steps.empty());

    // Alpha takes type 113 too, yet the user state never reached it; the
    // picture went to both plug-ins after its code.
    const std::vector<std::string> calls = plugins.Calls();
    const std::vector<std::string> expected = {
        "libpluginalarm_alpha.so GetAlarmHandle 11",    "libpluginalarm_beta.so GetAlarmHandle 400",
        "libpluginalarm_alpha.so GetAlarmHandle 130",   "libpluginalarm_alpha.so AlarmPicUpload 130",
        "libpluginalarm_beta.so AlarmPicUpload 130",
    };
    std::vector<std::string> relevant;
    std::copy_if(calls.begin(), calls.end(), std::back_inserter(relevant), [](const std::string& line) {
        return line.find("GetAlarmHandle") != std::string::npos || line.find("AlarmPicUpload") != std::string::npos;
    });
    EXPECT_EQ(relevant, expected);
    mgr.UnloadAll();
}

} // namespace alarm_dispatcher_test
