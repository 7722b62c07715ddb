// The device message senders against platform-sim over loopback: which
// command and bytes each text form puts on the wire, the targets reached,
// the result lines of accepted, refused and unanswered texts and data, and
// answers that reach no window (a failed post, a released sender) given
// back to the library.
#include "tarvenor/alarm/send/send_msg.h"
#include "tarvenor/alarm/send/send_msg_trance_data.h"
#include "tarvenor/alarm/send/send_msg_tts.h"
#include "tarvenor/alarm/send/send_text_form.h"
#include "tarvenor/tests/device_tree_env.h"
#include "tarvenor/tests/loopback_login.h"

#include "controls/base/language.h"
#include "controls/tests/window_test_target.h"
#include "libdeskbase/model/texts/alarm_type_texts.h"
#include "libdeskbase/settings/setting_table.h"
#include "libsvrlink/svrlink_command.h"
#include "platform/code_page.h"
#include "tools/platform-sim/device_texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace send_msg_test {

using namespace std::chrono_literals;
using sim::DeviceTextAnswer;
using sim::DeviceTexts;

// Sends texts and data through the senders that CSendMsg::CreateByType makes and checks both ends
// of the trip. The simulated terminals keep a record of each request they receive, and the answers
// come back as window messages that the page's handler turns into lines through the sender that
// answering points at. The text form hangs on process-wide settings, so a test sets those before
// it sends and SetUp puts them back to zero. Answers become lines only while messages are
// dispatched, so a test waits for its lines before it compares them. The last test needs no
// session.
constexpr uint32_t kAnswerMsg = 0x4FF;
// Device ids of the small fleet: vehicle n has device n, numbered "Dn-1".
constexpr int32_t kBusDevice = 1;   // vehicle "Bus"
constexpr int32_t kBus2Device = 2;  // vehicle "bus"
constexpr int32_t kZedDevice = 4;   // vehicle "Zed"
// An id outside the small fleet, which the senders have to skip.
constexpr int32_t kNoDevice = 999;

// The tail of a refused text's line, as in "V2:(hello)" followed by this string. Transparent data
// does not use it: its line is GETErrorString of the result code.
std::wstring Refused() { return CLanguage::GetInstance()->GetString(39717); }

// Replaces the whole application info, so the fields not set here become zero. The level is stored
// signed, so -1 stays -1 and can be tried as a level. The object is shared by the process: a value
// set here holds until the next call.
void SetTextBytes(int textSwitch, int textLevel)
{
    _tagGPSAppInfo info{};
    info.ucUtf8 = static_cast<uint8_t>(textSwitch);
    info.cServerLevel = static_cast<int8_t>(textLevel);
    CStaticObject<CMgrAppInfo>::GetInstance()->SetAppInfo(info);
}

// The two settings are independent: the seconds stay stored while the switch is off.
void SetSendTime(int on, int seconds)
{
    CConfigPelquinINI* settings = CStaticObject<CConfigPelquinINI>::GetInstance();
    settings->UpdateIniInt(INI_ID_TTS_IS_SEND_TIME, on);
    settings->UpdateIniInt(INI_ID_TTS_SEND_TIME_SECOND, seconds);
}

class SendMsgTest : public loopback_login::LoopbackLoginTest {
protected:
    SendMsgTest() : LoopbackLoginTest(2) {}

    void SetUp() override
    {
        device_tree_env::StartSession(L"sendmsg");
        // Generation 7: devices have numbers of their own ("Dn-1"), apart from their vehicles' ("Vn").
        CStaticObject<CSvrVer>::GetInstance()->SetSvrVer(2);
        // ASSERT leaves SetUp at once, so the steps below can count on the fleet and the login.
        ASSERT_TRUE(device_tree_env::LoadSmallFleet());
        ASSERT_NO_FATAL_FAILURE(LoopbackLoginTest::SetUp());
        ASSERT_EQ(SVRLINK_MCStartWork(), 0);
        // Built on the simulator's command side, so it is made after the base SetUp and dropped
        // before the base TearDown; hence the optional.
        texts.emplace(sim.Commands());
        SetTextBytes(0, 0);
        SetSendTime(0, 0);
        // The baseline for TearDown's check that the test left no sender alive.
        sendersBefore = CSendMsg::LiveSenders();
        // The window: each answer becomes a line, as the text window does.
        page.handler = [this](uint32_t msg, wnd::MessagePayload& payload) {
            // Answers that come while no sender is set make no line.
            if (msg == kAnswerMsg && answering)
                lines.push_back(answering->GetResultText(payload));
            return LRESULT(0);
        };
    }
    void TearDown() override
    {
        // The test's senders were locals and are destroyed by now, so the pointer must not be used
        // by a late message.
        answering = nullptr;
        SVRLINK_MCStopWork();
        texts.reset();
        EXPECT_EQ(CSendMsg::LiveSenders(), sendersBefore);
        // The version object outlives the test, so the value set in SetUp is put back for whatever
        // runs next.
        CStaticObject<CSvrVer>::GetInstance()->SetSvrVer(0);
        LoopbackLoginTest::TearDown();
    }

    // Gives null for a type the factory does not serve; otherwise the sender's answers go to the
    // page.
    CSendMsgPtr Make(int type)
    {
        CSendMsgPtr sender = CSendMsg::CreateByType(type);
        if (sender)
            sender->SetNotify(page.id, kAnswerMsg);
        return sender;
    }
    // Sends text to the devices with a sender that answers to the page.
    void SendText(CSendMsg& sender, const std::wstring& text, const std::vector<int32_t>& devices)
    {
        // Set before sending so that the handler reads the answer with the right sender. There is
        // one pointer only: wait for the lines of one sender before sending with another, or its
        // answers are read by the wrong one.
        answering = &sender;
        sender.SetText(text);
        sender.SendToDevices(devices);
    }
    // The count is the total since lines was last cleared, not the number since the last send.
    // More lines than asked for also satisfy it, so tests compare the contents or the log
    // afterwards.
    bool WaitLines(size_t count)
    {
        return loopback_login::DispatchUntil([&] { return lines.size() >= count; });
    }

    std::optional<DeviceTexts> texts;
    RecordingTarget page;
    CSendMsg* answering = nullptr;
    std::vector<std::wstring> lines;
    size_t sendersBefore = 0;
};

TEST_F(SendMsgTest, OnlyTheFourTypesMakeSendersAndCommandAndSmsSendNothing)
{
    // 17 and 4097 are sums of served types (16 + 1, 4096 + 1): the types are matched whole, not as
    // combined flags.
    for (int type : {2, 17, 0, -1, 4097})
        EXPECT_EQ(CSendMsg::CreateByType(type), nullptr) << type;
    EXPECT_NE(dynamic_cast<CSendMsgTTS*>(CSendMsg::CreateByType(1).get()), nullptr);
    EXPECT_NE(dynamic_cast<CSendMsgCMD*>(CSendMsg::CreateByType(16).get()), nullptr);
    EXPECT_NE(dynamic_cast<CSendMsgSMS*>(CSendMsg::CreateByType(256).get()), nullptr);
    EXPECT_NE(dynamic_cast<CSendMsgTranceData*>(CSendMsg::CreateByType(4096).get()), nullptr);
    // Releasing null has to be harmless.
    CSendMsg::Release(nullptr);

    for (int type : {16, 256}) {
        CSendMsgPtr quiet = Make(type);
        quiet->SetText(L"quiet");
        quiet->SendToDevices({kBusDevice});
        quiet->SendToIdnos({"D1-1"});
        EXPECT_EQ(quiet->GetResultText(0, 0), L"");
    }
    // A text sent after them is the only request the terminals see.
    CSendMsgPtr marker = Make(1);
    SendText(*marker, L"marker", {kZedDevice});
    ASSERT_TRUE(WaitLines(1));
    const std::vector<sim::DeviceTextRecord> log = texts->Log();
    // A send that never happens gives nothing to wait for, so the marker's answer marks the moment
    // to count: one record means the quiet senders added none.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].bytes, "marker");
}

TEST_F(SendMsgTest, EachDeviceIsSentOnceAndUnknownIdsAreSkipped)
{
    CSendMsgPtr sender = Make(1);
    // Four ids give two sends: the second kBus2Device is a duplicate and kNoDevice is unknown.
    SendText(*sender, L"hello", {kBus2Device, kBusDevice, kBus2Device, kNoDevice});
    ASSERT_TRUE(WaitLines(2));
    std::vector<std::string> devices;
    for (const sim::DeviceTextRecord& r : texts->Log())
        devices.push_back(r.device);
    // Sorted because the order in which the two terminals are reached is not part of the rule.
    std::sort(devices.begin(), devices.end());
    EXPECT_EQ(devices, (std::vector<std::string>{"D1-1", "D2-1"}));
    // An accepted text still produces an empty line, which is what lets WaitLines count it.
    EXPECT_EQ(lines, (std::vector<std::wstring>{L"", L""})) << "accepted texts add no line";
}

TEST_F(SendMsgTest, TheTextFormFollowsTheServerSwitchAndLevel)
{
    const std::wstring latin600(600, L'a');
    const std::wstring latin1100(1100, L'b');
    const std::wstring chinese(200, L'\u6C49'); // two bytes in GBK, three in UTF-8
    const std::string gbk = platform::WideToAnsi(chinese);
    const std::string utf8 = platform::WideToUtf8(chinese);
    // The expected cut below relies on two bytes a character (200 * 2 = 400), so stop here if the
    // code page gives anything else.
    ASSERT_EQ(gbk.size(), 400u);
    struct Case {
        int textSwitch;
        int textLevel;
        std::wstring text;
        uint16_t command;
        std::string bytes;
    };
    // Switch 0 gives kText with at most 255 bytes, whatever the level. In the legacy encoding 127
    // characters make 254 bytes and a 128th would need 256, so the cut falls at 254. Switch 1 with
    // level 0 gives kTextEx, also 255 bytes at most, which is exactly 85 characters of three
    // bytes. Switch 1 with the other levels tried gives kTextMore, which carries up to 1023 bytes,
    // so 600 pass uncut and 1100 are cut.
    const std::vector<Case> cases = {
        {1, 2, latin600, DeviceTexts::kTextMore, std::string(600, 'a')},
        {0, 0, latin600, DeviceTexts::kText, std::string(255, 'a')},
        {0, 3, chinese, DeviceTexts::kText, gbk.substr(0, 254)},           // whole characters only
        {1, 0, chinese, DeviceTexts::kTextEx, utf8.substr(0, 255)},        // 85 characters
        {1, 1, latin1100, DeviceTexts::kTextMore, std::string(1023, 'b')},
        {1, 5, latin600, DeviceTexts::kTextMore, std::string(600, 'a')},   // UTF-8, long
        {1, -1, chinese, DeviceTexts::kTextMore, utf8},                    // 600 bytes
    };
    CSendMsgPtr sender = Make(1);
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        // The sender was made before the loop, so each case also shows that a change of settings
        // reaches an existing sender.
        SetTextBytes(c.textSwitch, c.textLevel);
        SendText(*sender, c.text, {kBusDevice});
        // One text at a time, so record i belongs to case i.
        ASSERT_TRUE(texts->WaitForCount(i + 1)) << i;
        const sim::DeviceTextRecord r = texts->Log()[i];
        EXPECT_EQ(r.command, c.command) << i;
        EXPECT_EQ(r.bytes, c.bytes) << i;
        EXPECT_EQ(r.device, "D1-1");
    }
    // The loop waited for the terminals only; collect the answers too, so that the count below
    // starts from a known number.
    ASSERT_TRUE(WaitLines(cases.size()));

    // A switch other than 0 and 1 sends nothing.
    SetTextBytes(2, 0);
    SendText(*sender, L"never", {kBusDevice});
    SetTextBytes(0, 0);
    SendText(*sender, L"after", {kBusDevice});
    ASSERT_TRUE(WaitLines(cases.size() + 1));
    EXPECT_EQ(texts->Log().back().bytes, "after");
    // One record more than the cases: "after" arrived and "never" did not.
    EXPECT_EQ(texts->Log().size(), cases.size() + 1);
}

TEST_F(SendMsgTest, TheLongFormCarriesTheDisplayTimeWhenItIsSet)
{
    // Switch 1 with level 2 selects the long form, the one that carries the time.
    SetTextBytes(1, 2);
    CSendMsgPtr sender = Make(1);
    SetSendTime(1, 30);
    SendText(*sender, L"timed", {kBusDevice});
    // The 30 seconds stay set while the switch is off, so the 0 expected in valueB below comes
    // from the switch and not from the number.
    SetSendTime(0, 30);
    SendText(*sender, L"untimed", {kBusDevice});
    ASSERT_TRUE(WaitLines(2));
    const std::vector<sim::DeviceTextRecord> log = texts->Log();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].bytes, "timed");
    EXPECT_EQ(log[0].valueA, 0);
    EXPECT_EQ(log[0].valueB, 30);
    EXPECT_EQ(log[1].valueB, 0);
}

TEST_F(SendMsgTest, ARefusedTextIsLoggedWithTheVehicleAndTheText)
{
    texts->SetAnswer("D2-1", DeviceTextAnswer{DeviceTextAnswer::Kind::Refuse, 5});
    CSendMsgPtr sender = Make(1);
    SendText(*sender, L"hello", {kBusDevice, kBus2Device});
    ASSERT_TRUE(WaitLines(2));
    // The two answers may come in either order; sorting puts the accepted text's empty line first.
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::wstring>{L"", L"V2:(hello)" + Refused()})) << "the vehicle's name is its number";

    // Level 4 sends UTF-8: the refused text is read back as it was sent.
    lines.clear();
    SetTextBytes(1, 4);
    SendText(*sender, L"\u4F60\u597D", {kBus2Device});
    ASSERT_TRUE(WaitLines(1));
    EXPECT_EQ(lines[0], L"V2:(\u4F60\u597D)" + Refused());
}

TEST_F(SendMsgTest, AnUnansweredCommandIsLoggedAsAFailure)
{
    // 101: what the library reports when a terminal never answered.
    texts->SetAnswer("", DeviceTextAnswer{DeviceTextAnswer::Kind::Refuse, 101});
    CSendMsgPtr text = Make(1);
    SendText(*text, L"anyone", {kBusDevice});
    ASSERT_TRUE(WaitLines(1));
    // The text sender does not show the code: 101 reads the same as the refusal with 5 in the test
    // above.
    EXPECT_EQ(lines[0], L"V1:(anyone)" + Refused());

    CSendMsgPtr data = Make(4096);
    SendText(*data, L"port", {kBusDevice});
    ASSERT_TRUE(WaitLines(2));
    EXPECT_EQ(lines[1], GETErrorString(101));
    // Without this the comparison above would also hold if both strings were empty.
    EXPECT_FALSE(lines[1].empty());
}

TEST_F(SendMsgTest, TransparentDataGoesToTheFirstKnownDeviceOnly)
{
    texts->SetAnswer("D1-1", DeviceTextAnswer{DeviceTextAnswer::Kind::Refuse, 3});
    CSendMsgPtr sender = Make(4096);
    // The unknown id is passed over, D1-1 takes the data, and kBus2Device gets nothing although it
    // is known.
    SendText(*sender, L"AT+RESET", {kNoDevice, kBusDevice, kBus2Device});
    ASSERT_TRUE(WaitLines(1));
    EXPECT_EQ(lines[0], GETErrorString(3));
    ASSERT_FALSE(GETErrorString(3).empty());

    // A default answer accepts, so the next line is empty.
    texts->SetAnswer("D1-1", DeviceTextAnswer{});
    SendText(*sender, L"AT", {kBusDevice});
    ASSERT_TRUE(WaitLines(2));
    EXPECT_EQ(lines[1], L"");
    const std::vector<sim::DeviceTextRecord> log = texts->Log();
    // Two records for two sends: the second known device of the first send was left out.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].command, DeviceTexts::kPortData);
    EXPECT_EQ(log[0].device, "D1-1");
    EXPECT_EQ(log[0].bytes, "AT+RESET");
    EXPECT_EQ(log[0].portValue, 0);

    // No known device: nothing is sent.
    SendText(*sender, L"lost", {kNoDevice});
    SendText(*sender, L"last", {kZedDevice});
    ASSERT_TRUE(WaitLines(3));
    // Two earlier sends plus "last" make three; "lost" left no record.
    EXPECT_EQ(texts->Log().size(), 3u);
    EXPECT_EQ(texts->Log().back().device, "D4-1");
}

TEST_F(SendMsgTest, AnswersThatReachNoWindowAreGivenBack)
{
    UnreachedReports reports;
    // The window is gone when the answer comes: the post fails.
    texts->SetAnswer("", DeviceTextAnswer{DeviceTextAnswer::Kind::Accept, 0, 300ms});
    RecordingTarget gone;
    CSendMsgPtr orphan = CSendMsg::CreateByType(1);
    // Notifies its own target rather than the page, which is why Make is not used here.
    orphan->SetNotify(gone.id, kAnswerMsg);
    // The counter belongs to the class and not to this sender, so the test looks at its growth.
    const size_t givenBack = CSendMsg::AnswersGivenBack();
    orphan->SetText(L"late");
    orphan->SendToDevices({kBusDevice});
    // The answer is held back for 300 ms, which leaves time to remove the target after the send.
    gone.Unregister();
    ASSERT_TRUE(Eventually([&] { return CSendMsg::AnswersGivenBack() > givenBack; }));

    // The sender is released before its answer: the answer reaches nothing.
    CSendMsgPtr released = Make(1);
    released->SetText(L"later");
    released->SendToDevices({kBusDevice});
    // Released within the same 300 ms, while the request is still open.
    released.reset();
    // The orphan's answer was already counted above, so only a second one gets past givenBack + 1.
    ASSERT_TRUE(Eventually([&] { return CSendMsg::AnswersGivenBack() > givenBack + 1; }));
    // Delivers whatever was posted to the page after all; without it the empty log below would
    // prove little.
    wnd::DispatchPendingMessages();
    EXPECT_TRUE(page.log.empty());
    // Both texts did reach the terminal, so it was the answers that found no receiver and not the
    // sends that failed.
    EXPECT_EQ(texts->Log().size(), 2u);
}

TEST(SendTextForm, TheEchoIsReadInTheEncodingItWasSentIn)
{
    using send_text::Encoding;
    // With switch 0 the level does not matter. With switch 1, level 2 is the only one tried here
    // that reads as Legacy; 0, 4, 6 and -3 read as UTF-8.
    EXPECT_EQ(send_text::EchoEncoding(0, 7), Encoding::Legacy);
    EXPECT_EQ(send_text::EchoEncoding(1, 0), Encoding::Utf8);
    EXPECT_EQ(send_text::EchoEncoding(1, 2), Encoding::Legacy);
    EXPECT_EQ(send_text::EchoEncoding(1, 4), Encoding::Utf8);
    EXPECT_EQ(send_text::EchoEncoding(1, -3), Encoding::Utf8);
    EXPECT_EQ(send_text::EchoEncoding(1, 6), Encoding::Utf8);
    // The same character in both encodings: three bytes in UTF-8, two in the legacy code page. A
    // null echo gives an empty text.
    EXPECT_EQ(send_text::WidenEcho(Encoding::Utf8, "\xE4\xBD\xA0"), L"\u4F60");
    EXPECT_EQ(send_text::WidenEcho(Encoding::Legacy, "\xC4\xE3"), L"\u4F60");
    EXPECT_EQ(send_text::WidenEcho(Encoding::Legacy, nullptr), L"");
}

} // namespace send_msg_test
