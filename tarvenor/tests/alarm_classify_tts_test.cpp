// Enter of a class panel with the TTS switch on, over loopback against
// platform-sim: the text commands for the ticked devices are on their way
// to the server before the JT808 panel is handed the alarms.
#include "tarvenor/alarm/classify/alarm_classify_rules.h"
#include "tarvenor/alarm/send/send_msg.h"
#include "tarvenor/tests/loopback_login.h"

#include "controls/tests/window_test_target.h"
#include "libdeskbase/settings/app_info.h"
#include "libsvrlink/svrlink_command.h"
#include "tools/platform-sim/command_peer.h"

#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace alarm_classify_tts_test {
namespace {

using namespace alarm_classify;

constexpr uint8_t kTextType = 2;
constexpr uint16_t kTextCommand = 5;

// A panel whose TTS goes through a real text sender and whose JT808 window
// notes, when it is handed the alarms, which texts the server has received.
class LoopbackPanel : public IClassifyPanelSteps {
public:
    LoopbackPanel(sim::CommandPeer& peer, wnd::TargetId results) : m_peer(peer)
    {
        m_sender = CSendMsg::CreateByType(CSendMsg::kTypeText);
        m_sender->SetNotify(results, UM_CLASSIFY_TTS_RESULT);
    }
    void SaveText(const std::wstring&) override { steps.push_back("save"); }
    void SendTts(const std::wstring& text) override
    {
        steps.push_back("tts");
        m_sender->SetText(text);
        m_sender->SendToIdnos({"10001", "10003"});
    }
    int CollectAlarms(std::vector<_tagGPSVehicleAlarm>& out) override
    {
        out.resize(2);
        return 2;
    }
    bool EnsurePanelWindow() override { return true; }
    void ShowBusy() override { steps.push_back("busy"); }
    void SendToPanel(uint32_t msg, uintptr_t, intptr_t) override
    {
        if (msg == kPanelAlarms) {
            // Commands go out on the library's thread: they were sent before
            // this call when they arrive without anything more being sent.
            loopback_login::DispatchUntil([&] { return m_peer.Received(kTextType, kTextCommand) >= 2; });
            textsAtHandOver = m_peer.Received(kTextType, kTextCommand);
        }
        steps.push_back(std::to_string(msg));
    }

    std::vector<std::string> steps;
    int textsAtHandOver = -1;

private:
    sim::CommandPeer& m_peer;
    CSendMsgPtr m_sender;
};

class AlarmClassifyTtsTest : public loopback_login::LoopbackLoginTest {
protected:
    AlarmClassifyTtsTest() : LoopbackLoginTest(3) {}

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(LoopbackLoginTest::SetUp());
        ASSERT_EQ(SVRLINK_MCStartWork(), 0);
        // Texts go out as plain text commands.
        CStaticObject<CMgrAppInfo>::GetInstance()->SetAppInfo(_tagGPSAppInfo{});
        sim.Commands().SetProvider(kTextType, kTextCommand,
                                   [this](const _tagNetHead&, const std::vector<uint8_t>& body, int attempt) {
                                       std::lock_guard<std::mutex> guard(lock);
                                       if (attempt == 1 && body.size() >= 64)
                                           devices.insert(std::string(reinterpret_cast<const char*>(body.data())));
                                       return sim::CommandAnswer{};
                                   });
    }
    void TearDown() override
    {
        SVRLINK_MCStopWork();
        LoopbackLoginTest::TearDown();
    }

    std::mutex lock;
    std::set<std::string> devices;
    RecordingTarget results;
};

TEST_F(AlarmClassifyTtsTest, TheTextReachesTheServerBeforeThePanelIsHandedTheAlarms)
{
    CClassifyState state;
    LoopbackPanel panel(sim.Commands(), results.id);
    std::vector<_tagGPSVehicleAlarm> batch;
    EXPECT_EQ(RunEnter(state, L"stop", true, panel, batch), EnterOutcome::kHandedOver);
    EXPECT_EQ(panel.steps, (std::vector<std::string>{"save", "tts", "busy", std::to_string(kPanelAlarms),
                                                     std::to_string(kPanelText), std::to_string(kPanelStart)}));
    EXPECT_EQ(panel.textsAtHandOver, 2);
    std::lock_guard<std::mutex> guard(lock);
    EXPECT_EQ(devices, (std::set<std::string>{"10001", "10003"}));
}

} // namespace
} // namespace alarm_classify_tts_test
