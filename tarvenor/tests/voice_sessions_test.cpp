// The voice session objects against the simulator's media server, and the
// call-service request against its HTTP side, over real sockets.
#include "base/sock.h"
#include "controls/base/language.h"
#include "controls/window/messaging.h"
#include "controls/window/target_registry.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/settings/app_info.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/static_object.h"
#include "libdeskbase/settings/svr_ver.h"
#include "libmedialink/session/media_messages.h"
#include "libmedialink/tests/media_session_fixture.h"
#include "tarvenor/shell/services/msg_helpers.h"
#include "tarvenor/video/voice/sessions/voice_broadcast.h"
#include "tarvenor/video/voice/sessions/voice_call_service.h"
#include "tarvenor/video/voice/sessions/voice_messages.h"
#include "tarvenor/video/voice/sessions/voice_monitor.h"
#include "tarvenor/video/voice/sessions/voice_talkback.h"
#include "testsupport/eventually.h"
#include "testsupport/fleet_block.h"
#include "tools/platform-sim/http_server.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace voice_sessions_test {

using namespace std::chrono_literals;

// The numbered settings with their defaults, unless a test before made them.
void RegisterSettings()
{
    CConfigPelquinINI* settings = CStaticObject<CConfigPelquinINI>::GetInstance();
    // Writing a setting's own value back changes nothing, so the update serves as a probe: a
    // result of 0 is taken to mean that the table has no entry yet, and only then does Init run.
    // This lets fixtures and tests call the function repeatedly.
    if (settings->UpdateIniInt(INI_ID_IS_CHANNEL5_MONITOR, settings->ReadIniInt(INI_ID_IS_CHANNEL5_MONITOR)) == 0)
        settings->Init();
}

// The window that registers with the sessions, without a display.
struct VoiceWindow : wnd::IMessageTarget {
    // The id is what a session's SetNotify takes. The destructor gives it up, so the registry does
    // not keep a pointer to a dead window.
    VoiceWindow() : id(wnd::RegisterTarget(this)) {}
    ~VoiceWindow() { wnd::UnregisterTarget(id); }
    LRESULT ReceiveMessage(uint32_t msg, WPARAM wParam, LPARAM lParam, wnd::MessagePayload&) override
    {
        // The casts bring a code that travelled as an unsigned WPARAM back to its sign, so -13 is
        // stored as -13 and compares equal to the expected value.
        received.push_back({static_cast<int>(msg), static_cast<int>(wParam), static_cast<int>(lParam)});
        return 0;
    }
    void ReceiveHeldTimer(uint32_t) override {}
    // Delivers posts until one of msg with code arrived (bounded by real time).
    bool WaitFor(uint32_t msg, int code)
    {
        // Posted messages reach the window only when this thread dispatches them, so each poll
        // pumps first and looks afterwards. The list is not cleared here, so a message that came
        // before the call also satisfies it.
        return Eventually([&] {
            wnd::DispatchPendingMessages();
            for (const auto& m : received)
                if (m[0] == static_cast<int>(msg) && m[1] == code && m[2] == 0)
                    return true;
            return false;
        });
    }
    wnd::TargetId id;
    // Message, wParam and lParam of each delivery, in order of arrival.
    std::vector<std::array<int, 3>> received;
};

// Vehicles 7 (channels 0-5, device id 1), 8 (device id 2) and 9 (device id 3)
// in the model; the media library points at the simulator.
class VoiceSessions : public media_test::MediaSimFixture {
protected:
    // Monitoring is started by device id, while a broadcast takes vehicle ids: device 1 belongs to
    // vehicle 7.
    static constexpr int kBus7Device = 1;
    static constexpr int kBus8Device = 2;

    void SetUp() override
    {
        MediaSimFixture::SetUp();
        RegisterSettings();
        // A sixth-generation server: the vehicle is its own device, and its
        // number is the device's IDNO.
        CStaticObject<CSvrVer>::GetInstance()->SetSvrVer(0);
        test_fleet::Fleet fleet;
        fleet.groups.push_back({1, "Fleet", 0});
        // The fifth value is the channel count: 6 gives channels 0 to 5 here, while the 4 of
        // vehicles 8 and 9 leaves their channel 6 unknown.
        fleet.vehicles.push_back({7, "Bus 7", 1, 1, 6, 1, 1});
        fleet.vehicles.push_back({8, "Bus 8", 1, 1, 4, 1, 1});
        fleet.vehicles.push_back({9, "Bus 9", 1, 1, 4, 1, 1});
        ASSERT_TRUE(test_fleet::Load(fleet));
        // Read only after RegisterSettings, so that a registered value is kept for TearDown to put
        // back. The settings object is shared by all tests of the process.
        m_channel5Monitor = Settings()->ReadIniInt(INI_ID_IS_CHANNEL5_MONITOR);
    }
    void TearDown() override
    {
        // The sessions are single instances that outlive a test. Talkback and monitor are
        // released, while the broadcast instance stays and so must be stopped and lose its window
        // id by hand, or the next test would start with them.
        CVoiceTalkback::ReleaseInstance();
        CVoiceMonitor::ReleaseInstance();
        CVoiceBroadcast::GetInstance()->Stop();
        CVoiceBroadcast::GetInstance()->SetNotify(wnd::kNoTarget, 0);
        Settings()->UpdateIniInt(INI_ID_IS_CHANNEL5_MONITOR, m_channel5Monitor);
        // Drains what the ending sessions posted while m_window still exists, and before the
        // fixture below takes the media server down.
        wnd::DispatchPendingMessages();
        MediaSimFixture::TearDown();
        test_fleet::Clear();
    }
    static CConfigPelquinINI* Settings() { return CStaticObject<CConfigPelquinINI>::GetInstance(); }
    // Waits for the count of media connections, then gives them.
    std::vector<sim::MediaConnRecord> WaitConnections(size_t count)
    {
        // An EXPECT, because a fatal assertion cannot be used in a function that returns a value.
        // After a timeout the records come back as they are, with the wanted count in the failure
        // text. More connections than asked for also pass.
        EXPECT_TRUE(Eventually([&] { return ConnRecords().size() >= count; })) << count;
        return ConnRecords();
    }

    VoiceWindow m_window;

private:
    int m_channel5Monitor = 0;
};

TEST_F(VoiceSessions, TalkbackRunsOnceForOneDeviceAndTellsItsWindow)
{
    CVoiceTalkback* talkback = CVoiceTalkback::GetInstance();
    EXPECT_EQ(CVoiceTalkback::GetInstance(), talkback);
    talkback->SetNotify(m_window.id, UM_VOICE_TALKBACK);
    // The calls of the session objects return 0 when they took effect and 1 when they were refused
    // or had nothing to act on.
    EXPECT_EQ(talkback->Stop(), 1) << "idle";
    EXPECT_EQ(talkback->PlaySound(), 1) << "idle";
    EXPECT_FALSE(talkback->IsDevice(L"D7-1"));

    ASSERT_EQ(talkback->Start(L"D7-1", 0), 0);
    EXPECT_TRUE(talkback->IsRunning());
    // The refusal must leave the running session as it was: the checks below still find D7-1 and
    // not D8-1.
    EXPECT_EQ(talkback->Start(L"D8-1", 0), 1) << "one talkback at a time";
    EXPECT_TRUE(talkback->IsDevice(L"D7-1")) << "the open session is kept";
    EXPECT_FALSE(talkback->IsDevice(L"D8-1"));
    EXPECT_FALSE(talkback->IsDevice(L"d7-1")) << "exact comparison";
    EXPECT_EQ(talkback->PlaySound(), 0);
    talkback->SetVolume(80);

    const auto records = WaitConnections(1);
    EXPECT_EQ(records[0].device, "D7-1");
    EXPECT_EQ(records[0].channel, 0u);
    EXPECT_TRUE(m_window.WaitFor(UM_VOICE_TALKBACK, MEDIALINK_MSG_CONN_ACCEPTED)) << "the library's code as wParam";

    EXPECT_EQ(talkback->Stop(), 0);
    EXPECT_FALSE(talkback->IsRunning());
    EXPECT_FALSE(talkback->IsDevice(L"D7-1"));
    EXPECT_EQ(talkback->Stop(), 1);
    // The records keep finished connections too, so one record after the stop means that only one
    // was ever opened.
    EXPECT_EQ(ConnRecords().size(), 1u) << "the second start opened nothing";
}

// Releasing the instance ends its session: the media server sees the connection go.
TEST_F(VoiceSessions, ReleasingTheTalkbackClosesItsSession)
{
    ASSERT_EQ(CVoiceTalkback::GetInstance()->Start(L"D8-1", 0), 0);
    WaitConnections(1);
    CVoiceTalkback::ReleaseInstance();
    // The server notices the closed connection on its own time, after ReleaseInstance has
    // returned, so the flag is polled. The record itself stays in the list and can be read at
    // index 0.
    EXPECT_TRUE(Eventually([&] { return ConnRecords().at(0).finished; }));
    EXPECT_FALSE(CVoiceTalkback::GetInstance()->IsRunning()) << "a new, idle instance";
}

// One monitoring run: what is asked for, what the media server should then see, and what the
// session should remember. The last two differ when the channel is redirected.
struct MonitorCase {
    const char* what;
    int device;
    int channel;
    int channel5Monitor;
    const char* askedDevice; // of the media server
    uint32_t askedChannel;
    // The channel that IsChannel must answer to, which is the one passed to Start even if the
    // server was asked for another.
    int storedChannel;
};

TEST_F(VoiceSessions, MonitorAsksForTheRealChannelAndKeepsWhatItMonitors)
{
    // Channels count from 0, so the fifth is 4. With the setting at 1, a start on channel 4 asks
    // the server for channel 0 while the session still answers to 4; channel 3 is not touched by
    // the setting. A single channel is asked for under the vehicle's number, V7.
    const MonitorCase cases[] = {
        {"a channel", kBus7Device, 2, 0, "V7", 2, 2},
        {"the fifth channel", kBus7Device, 4, 0, "V7", 4, 4},
        {"the fifth channel as monitoring channel", kBus7Device, 4, 1, "V7", 0, 4},
        {"another channel with the setting", kBus7Device, 3, 1, "V7", 3, 3},
        // Found by its id, the device keeps its own IDNO.
        {"the whole device", kBus8Device, kVoiceWholeDevice, 1, "D8-1", kVoiceWholeDevice, kVoiceWholeDevice},
    };
    CVoiceMonitor* monitor = CVoiceMonitor::GetInstance();
    monitor->SetNotify(m_window.id, UM_VOICE_MONITOR);
    // Finished connections stay in the records, so each case waits for one more than the case
    // before, and the last record is its own.
    size_t opened = 0;
    for (const MonitorCase& c : cases) {
        SCOPED_TRACE(c.what);
        Settings()->UpdateIniInt(INI_ID_IS_CHANNEL5_MONITOR, c.channel5Monitor);
        ASSERT_EQ(monitor->Start(c.device, c.channel), 0);
        // Has to come while the first start is still running. If it opened a connection as well,
        // the counts of the later cases would no longer match.
        EXPECT_EQ(monitor->Start(c.device, c.channel), 1) << "already running";
        const auto records = WaitConnections(++opened);
        EXPECT_EQ(records.back().device, c.askedDevice);
        EXPECT_EQ(records.back().channel, c.askedChannel);
        EXPECT_TRUE(monitor->IsRunning());
        EXPECT_TRUE(monitor->IsChannel(c.device, c.storedChannel));
        EXPECT_EQ(monitor->PlaySound(1), 0);
        EXPECT_EQ(monitor->Stop(), 0);
        EXPECT_FALSE(monitor->IsChannel(c.device, c.storedChannel));
        // A stopped monitor holds device 0 and channel -1, so this pair matches exactly when
        // nothing is monitored.
        EXPECT_TRUE(monitor->IsChannel(0, -1));
    }
    EXPECT_EQ(monitor->Stop(), 1);
    EXPECT_EQ(monitor->PlaySound(1), 1);
    // The window collects over all the runs above, so one running message from any of them is
    // enough.
    EXPECT_TRUE(m_window.WaitFor(UM_VOICE_MONITOR, MEDIALINK_MSG_RUNNING));
}

TEST_F(VoiceSessions, MonitorOfAnUnknownDeviceOrChannelOpensNothing)
{
    CVoiceMonitor* monitor = CVoiceMonitor::GetInstance();
    // Two ways of looking up are tried with the same unknown id: a channel is resolved through the
    // vehicle that owns the device, the whole device through its own id.
    EXPECT_EQ(monitor->Start(999, 1), 1) << "no vehicle owns the device";
    EXPECT_EQ(monitor->Start(999, kVoiceWholeDevice), 1) << "no such device";
    // Vehicle 8 exists but has only four channels, so the failure comes from the channel and not
    // from the device.
    EXPECT_EQ(monitor->Start(kBus8Device, 6), 1) << "no device of the vehicle has the channel";
    EXPECT_FALSE(monitor->IsRunning());
    EXPECT_TRUE(monitor->IsChannel(0, -1));
    EXPECT_EQ(Media().Connections().size(), 0u);
}

TEST_F(VoiceSessions, BroadcastGoesToTheMainDevicesOfTheVehiclesThatResolve)
{
    CVoiceBroadcast* broadcast = CVoiceBroadcast::GetInstance();
    broadcast->SetNotify(m_window.id, UM_VOICE_BROADCAST);
    EXPECT_EQ(broadcast->Stop(), 1);
    EXPECT_EQ(broadcast->Start({404, 405}), 1) << "no vehicle with a main device";
    EXPECT_FALSE(broadcast->IsRunning());

    // The vehicles are passed as 9, 404, 7, and the list that the server receives further down is
    // V7, V9: the unknown one is dropped and the order is not that of the call.
    ASSERT_EQ(broadcast->Start({9, 404, 7}), 0) << "the unknown vehicle is left out";
    EXPECT_TRUE(broadcast->IsRunning());
    EXPECT_EQ(broadcast->Start({8}), 1);
    // The whole broadcast uses one connection, and its list arrives some time after the connection
    // opens, so both are polled together. The assertion is fatal because the lines below index the
    // first record and its first list.
    ASSERT_TRUE(Eventually([&] {
        const auto records = ConnRecords();
        return records.size() == 1 && !records[0].broadcastLists.empty();
    }));
    const auto records = ConnRecords();
    EXPECT_EQ(records[0].requestKind, 4u);
    EXPECT_EQ(records[0].broadcastLists[0], (std::vector<std::pair<std::string, int32_t>>{{"V7", 0}, {"V9", 0}}));
    EXPECT_TRUE(m_window.WaitFor(UM_VOICE_BROADCAST, MEDIALINK_MSG_RUNNING));
    EXPECT_EQ(broadcast->Stop(), 0);
    EXPECT_FALSE(broadcast->IsRunning());
}

// A negative code reads back as itself; with no window, or one that is gone,
// the message goes nowhere.
TEST_F(VoiceSessions, MessagesReachOnlyARegisteredWindow)
{
    CVoiceTalkback* talkback = CVoiceTalkback::GetInstance();
    // The callback is called directly, with the session object as its second argument, so the code
    // can be chosen freely and no media connection is needed.
    CVoiceTalkback::MsgCallback(-13, talkback);
    // Dispatching before the check matters: without it an empty list could just mean that the
    // message was still waiting.
    wnd::DispatchPendingMessages();
    EXPECT_TRUE(m_window.received.empty()) << "no window set";

    talkback->SetNotify(m_window.id, UM_VOICE_TALKBACK);
    CVoiceTalkback::MsgCallback(-13, talkback);
    CVoiceMonitor::GetInstance()->SetNotify(m_window.id, UM_VOICE_MONITOR);
    CVoiceMonitor::MsgCallback(-2, CVoiceMonitor::GetInstance());
    wnd::DispatchPendingMessages();
    // Comparing the whole list also shows that the first -13, sent while no window was set, is not
    // delivered later.
    EXPECT_EQ(m_window.received, (std::vector<std::array<int, 3>>{{static_cast<int>(UM_VOICE_TALKBACK), -13, 0},
                                                                 {static_cast<int>(UM_VOICE_MONITOR), -2, 0}}));

    m_window.received.clear();
    {
        // The inner scope ends the window while the broadcast still holds its id, so the callback
        // below posts to an id that is no longer registered.
        VoiceWindow gone;
        CVoiceBroadcast::GetInstance()->SetNotify(gone.id, UM_VOICE_BROADCAST);
    }
    CVoiceBroadcast::MsgCallback(0, CVoiceBroadcast::GetInstance());
    wnd::DispatchPendingMessages();
    EXPECT_TRUE(m_window.received.empty());
}

// ---- The call service ----

TEST(DeviceCallRules, TheUrlNamesTheServiceAndEscapesEachValue)
{
    EXPECT_EQ(CVoiceTalkBackZurv::BuildCallUrl("10.1.2.3", 8000, L"admin", L"D7-1", L"13800000000"),
              "http://10.1.2.3:8000/devicecall.aspx?account=admin&devId=D7-1&phone=13800000000");
    // Unescaped, the & would begin another parameter, the # would cut the query off, and the line
    // break would end the request line and start a header of its own.
    EXPECT_EQ(CVoiceTalkBackZurv::BuildCallUrl("svc", 81, L"a&b=c", L"D 1#x", L"1\r\nHost: evil"),
              "http://svc:81/devicecall.aspx?account=a%26b%3Dc&devId=D%201%23x&phone=1%0D%0AHost%3A%20evil");
    // 1,023 characters at most: 52 for the frame around the values.
    const std::string frame = CVoiceTalkBackZurv::BuildCallUrl("svc", 81, L"", L"", L"");
    // 1,023 less the 52 of the frame leaves 971 digits, which need no escaping. One digit more
    // gives an empty string instead of a shortened URL.
    const std::wstring fits(1023 - frame.size(), L'9');
    EXPECT_EQ(CVoiceTalkBackZurv::BuildCallUrl("svc", 81, L"", L"", fits).size(), 1023u);
    EXPECT_EQ(CVoiceTalkBackZurv::BuildCallUrl("svc", 81, L"", L"", fits + L"9"), "");
    // 400 spaces become 1,200 characters of %20, which with the frame make 1,252 and pass the
    // limit, though the unescaped text would fit.
    EXPECT_EQ(CVoiceTalkBackZurv::BuildCallUrl("svc", 81, L"", L"", std::wstring(400, L' ')), "")
        << "escaped, the value is three times as long";
}

TEST(DeviceCallRules, TheReplyMustBeBracedAndCarryTheQuotedCode)
{
    struct Case {
        const char* body;
        int answered;
        int code;
    };
    // The braces must be the very first and last characters, so a leading space or a trailing line
    // feed is enough to fail. The code also needs its closing quote.
    const Case cases[] = {
        {"{\"ErrorCode\":\"3\"}", 1, 3},
        {"{\"Msg\":\"ok\",\"ErrorCode\":\"0\",\"x\":1}", 1, 0},
        {"{\"ErrorCode\":\"12\"}", 1, 12},
        {" {\"ErrorCode\":\"3\"}", 0, -1},
        {"{\"ErrorCode\":\"3\"}\n", 0, -1},
        {"{\"Result\":\"3\"}", 0, -1},
        {"{\"ErrorCode\":\"3}", 0, -1},
        {"", 0, -1},
    };
    for (const Case& c : cases) {
        // Starts at -1 so that the check below shows that a failed parse leaves the caller's value
        // alone.
        int code = -1;
        EXPECT_EQ(CVoiceTalkBackZurv::ParseCallReply(c.body, code), c.answered) << c.body;
        EXPECT_EQ(code, c.code) << c.body;
    }
    // Only the first 1,023 characters count: a closing brace past them is not seen.
    const std::string padded = "{\"ErrorCode\":\"3\"," + std::string(1100, ' ') + "}";
    // The text before the spaces is 17 characters long, so the closing brace is character 1,118
    // and lies outside the part that is read.
    int code = -1;
    EXPECT_EQ(CVoiceTalkBackZurv::ParseCallReply(padded, code), 0);
    std::string exact = "{\"ErrorCode\":\"4\"";
    // 16 characters of text, 1,006 spaces and the brace make exactly 1,023, the longest reply
    // whose closing brace still counts.
    exact += std::string(1022 - exact.size(), ' ') + "}";
    EXPECT_EQ(CVoiceTalkBackZurv::ParseCallReply(exact, code), 1);
    EXPECT_EQ(code, 4);
}

TEST(DeviceCallRules, ResultTexts)
{
    // The codes 0, 3 and 6 give 10600 plus the code, while 7 and -1 fall outside and share 10534.
    // Without an answer the code plays no part: 3 then gives 10574.
    EXPECT_EQ(CVoiceTalkBackZurv::ResultTextId(true, 0), 10600);
    EXPECT_EQ(CVoiceTalkBackZurv::ResultTextId(true, 3), 10603);
    EXPECT_EQ(CVoiceTalkBackZurv::ResultTextId(true, 6), 10606);
    EXPECT_EQ(CVoiceTalkBackZurv::ResultTextId(true, 7), 10534);
    EXPECT_EQ(CVoiceTalkBackZurv::ResultTextId(true, -1), 10534);
    EXPECT_EQ(CVoiceTalkBackZurv::ResultTextId(false, 3), 10574);
}

// The service on the simulator's HTTP side (the directory port).
class DeviceCallLoopback : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_sim.Start()); }
    void TearDown() override { m_sim.Stop(); }
    sim::HttpServer& Http() { return m_sim.Http(); }
    uint16_t Port() { return m_sim.DirectoryPort(); }
    std::string Url(const wchar_t* phone = L"13800000000")
    {
        // Needs the port of the running simulator, so it can be used only after SetUp.
        return CVoiceTalkBackZurv::BuildCallUrl("127.0.0.1", Port(), L"admin", L"D7-1", phone);
    }
    static sim::HttpAnswer Answer(std::string body)
    {
        sim::HttpAnswer answer;
        answer.body = std::move(body);
        return answer;
    }

    sim::PlatformSim m_sim;
};

TEST_F(DeviceCallLoopback, TheRequestLineHoldsTheWholeUrlAndHostTheService)
{
    Http().SetAnswer(Answer("{\"ErrorCode\":\"3\"}"));
    const std::string url = Url(L"138 0000&x");
    int code = -1;
    ASSERT_EQ(CVoiceTalkBackZurv::RequestCallResult("127.0.0.1", Port(), url, code), 1);
    EXPECT_EQ(code, 3);
    EXPECT_EQ(CVoiceTalkBackZurv::ResultTextId(true, code), 10603);
    const auto requests = Http().Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].requestLine, "GET http://127.0.0.1:" + std::to_string(Port()) +
                                           "/devicecall.aspx?account=admin&devId=D7-1&phone=138%200000%26x HTTP/1.1");
    // The header is compared as a whole line, so it must hold the host alone, without the port
    // that the request line carries.
    EXPECT_NE(std::find(requests[0].headers.begin(), requests[0].headers.end(), "Host: 127.0.0.1"),
              requests[0].headers.end());
}

TEST_F(DeviceCallLoopback, AnAnswerWithoutTheCodeOrAClosedServiceFails)
{
    // The answers are handed out one per request in this order, so the loop below meets the
    // missing opening brace, the missing code and the closed connection in turn, and the chunked
    // answer is left for the last request.
    std::vector<sim::HttpAnswer> answers = {Answer("ErrorCode\":\"3\""), Answer("{\"Result\":\"3\"}")};
    sim::HttpAnswer closed;
    closed.closeAtOnce = true;
    answers.push_back(closed);
    sim::HttpAnswer chunkedCode = Answer("{\"ErrorCode\":\"5\"}");
    chunkedCode.contentLength = false;
    // The chunks of 10 (hex a) and 7 bytes split the key ErrorCode before its last letter, so the
    // code is found only if the body is joined before it is parsed.
    chunkedCode.raw = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                      "a\r\n{\"ErrorCod\r\n7\r\ne\":\"5\"}\r\n0\r\n\r\n";
    answers.push_back(chunkedCode);
    Http().QueueAnswers(answers);
    for (int expected : {0, 0, 0}) {
        int code = -1;
        EXPECT_EQ(CVoiceTalkBackZurv::RequestCallResult("127.0.0.1", Port(), Url(), code), expected);
        EXPECT_EQ(code, -1);
    }
    int code = -1;
    EXPECT_EQ(CVoiceTalkBackZurv::RequestCallResult("127.0.0.1", Port(), Url(), code), 1) << "a chunked answer";
    EXPECT_EQ(code, 5);
}

TEST(DeviceCallRefused, ARefusedConnectionFails)
{
    // A port that was just free: nothing listens there.
    uint16_t port = 0;
    {
        const int s = socket(AF_INET, SOCK_STREAM, 0);
        ASSERT_GE(s, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The port in the zeroed address is 0, which lets the system pick a free one; getsockname
        // then tells which. The socket never listens and is closed before the request, so the
        // connection is refused.
        ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        socklen_t length = sizeof address;
        ASSERT_EQ(getsockname(s, reinterpret_cast<sockaddr*>(&address), &length), 0);
        port = ntohs(address.sin_port);
        close(s);
    }
    const std::string url = CVoiceTalkBackZurv::BuildCallUrl("127.0.0.1", port, L"a", L"b", L"c");
    int code = -1;
    EXPECT_EQ(CVoiceTalkBackZurv::RequestCallResult("127.0.0.1", port, url, code), 0);
    EXPECT_EQ(CVoiceTalkBackZurv::ResultTextId(false, code), 10574);
}

std::wstring SourceFile(const char* relative)
{
    // Going up three times from this source file passes tarvenor/tests and tarvenor and ends at
    // the root of the source tree, to which the relative path is added.
    return (std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / relative).wstring();
}

// The whole way: the settings name the service, the request runs off the main
// thread, and the result text is shown on it.
TEST_F(DeviceCallLoopback, TheResultTextIsShownOnTheMainThread)
{
    // The expected texts below are English, so the language file must be set before any result
    // text is looked up.
    CLanguage::GetInstance()->SetLanguageFile(SourceFile("dist/Language/english"));
    // This fixture does not register the settings itself, and the host and port below are read
    // from them.
    RegisterSettings();
    CConfigPelquinINI* settings = CStaticObject<CConfigPelquinINI>::GetInstance();
    // Kept for the end of the test, because other tests use the same settings object.
    const std::wstring savedHost = settings->ReadIniStr(INI_ID_ZURV_IP);
    const int savedPort = settings->ReadIniInt(INI_ID_ZURV_PORT);
    settings->UpdateIniStr(INI_ID_ZURV_IP, L"127.0.0.1");
    settings->UpdateIniInt(INI_ID_ZURV_PORT, Port());
    // The login name becomes the account of the request; its space shows up as op%20one in the
    // target checked below.
    CStaticObject<CMgrAppInfo>::GetInstance()->SetLoginInfo(L"127.0.0.1", 6605, L"", L"op one", L"", L"");
    std::vector<std::wstring> shown;
    // Takes the place of the message box and collects its text. It holds a reference to the local
    // list, so it must be removed before the test returns.
    SetMsgTipResponder([&](const std::wstring& text, const std::wstring&, int) {
        shown.push_back(text);
        return 1;
    });
    Http().QueueAnswers({Answer("{\"ErrorCode\":\"3\"}"), Answer("no braces")});

    CVoiceTalkBackZurv* service = CVoiceTalkBackZurv::GetInstance();
    EXPECT_EQ(service->RequestCall(L"D7-1", L"139", true), 1);
    EXPECT_EQ(service->RequestCall(L"D7-1", L"139", true), 1);
    // With false the request is still sent, which makes three at the server, but its result adds
    // no text to the two expected.
    EXPECT_EQ(service->RequestCall(L"D7-1", L"139", false), 1);
    // Nothing has been dispatched since the requests began, so a text here would have been shown
    // from within RequestCall or off the main thread.
    EXPECT_TRUE(shown.empty()) << "nothing waits on the service";
    EXPECT_TRUE(Eventually([&] {
        wnd::DispatchPendingMessages();
        // The silent request leaves no text behind, so the pending count is the only sign that it
        // has finished too.
        return service->PendingRequests() == 0 && shown.size() == 2;
    }));
    // One more round, so that an unwanted third text still in the queue would show up in the
    // comparison.
    wnd::DispatchPendingMessages();
    EXPECT_EQ(shown, (std::vector<std::wstring>{L"The call service could not call the device (result 3).",
                                                L"The call request to the call service failed."}));
    const auto requests = Http().Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_NE(requests[0].target.find("?account=op%20one&devId=D7-1&phone=139"), std::string::npos)
        << requests[0].target;

    // Too long a URL is refused at once, without a connection.
    shown.clear();
    // The failure text is shown inside the call itself, so no dispatch is needed before the check.
    EXPECT_EQ(service->RequestCall(L"D7-1", std::wstring(1100, L'1'), true), 0);
    EXPECT_EQ(shown, std::vector<std::wstring>{L"The call request to the call service failed."});
    EXPECT_EQ(Http().Requests().size(), 3u);

    SetMsgTipResponder({});
    settings->UpdateIniStr(INI_ID_ZURV_IP, savedHost);
    settings->UpdateIniInt(INI_ID_ZURV_PORT, savedPort);
}

} // namespace voice_sessions_test
