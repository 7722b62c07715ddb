// The dispatch command and the device status read against the loopback
// server: every answer reaches the window's target with its own request
// number (also when all requests carry one alarm id), a refusal fails only
// its own device, and the status block is the fleet device's.
#include "controls/window/messaging.h"
#include "libsvrlink/svrlink_command.h"
#include "tarvenor/devices/send/dispatch_requests.h"
#include "tarvenor/devices/send/dispatch_rules.h"
#include "tarvenor/devices/status/dev_status_record.h"
#include "tarvenor/devices/status/dev_status_request.h"
#include "tarvenor/tests/loopback_login.h"
#include "tools/platform-sim/command_peer.h"
#include "tools/platform-sim/device_status.h"
#include "tools/platform-sim/directory_server.h"
#include "tools/platform-sim/fleet.h"

#include <chrono>
#include <cstring>
#include <functional>
#include <map>

namespace dev_status_loopback_test {

// A scripted answer: a result, after a delay.
sim::CommandAnswer AnswerWith(int result, std::chrono::milliseconds delay = std::chrono::milliseconds(0))
{
    // Result 0 stands for success in these tests and 1 for a refusal. The result is narrowed to
    // one byte, so it must lie within 0 to 255.
    sim::CommandAnswer answer;
    answer.result = static_cast<uint8_t>(result);
    answer.delay = delay;
    return answer;
}

// Receives what a window would: the answers arrive as messages at the registered id, and each
// payload is unpacked into the list for its kind. The tests wait on the length of these lists
// while messages are being dispatched.
class AnswerTarget : public wnd::IMessageTarget {
public:
    AnswerTarget() : id(wnd::RegisterTarget(this)) {}
    ~AnswerTarget() { wnd::UnregisterTarget(id); }
    LRESULT ReceiveMessage(uint32_t msg, WPARAM, LPARAM lParam, wnd::MessagePayload& payload) override
    {
        if (msg == dispatch::UM_DISPATCH_ANSWER) {
            // A payload that cannot be taken adds nothing, so a wait for a given number of answers
            // then fails instead of counting a bad one.
            if (auto answer = dispatch::TakeAnswer(static_cast<uint32_t>(lParam), payload))
                dispatchAnswers.push_back(*answer);
        } else if (msg == dev_status::UM_DEV_STATUS_RESULT) {
            if (auto answer = dev_status::TakeStatusAnswer(payload))
                statusAnswers.push_back(*answer);
        }
        return 0;
    }
    void ReceiveHeldTimer(uint32_t) override {}

    wnd::TargetId id;
    std::vector<dispatch::Answer> dispatchAnswers;
    std::vector<dev_status::StatusAnswer> statusAnswers;
};

class DevStatusLoopbackTest : public loopback_login::LoopbackLoginTest {
protected:
    DevStatusLoopbackTest() : LoopbackLoginTest(3) {}
    void SetUp() override
    {
        // A fatal failure inside a called function returns from that function alone. The wrapper
        // makes it end this SetUp too, so no command work starts without a login.
        ASSERT_NO_FATAL_FAILURE(LoopbackLoginTest::SetUp());
        ASSERT_EQ(SVRLINK_MCStartWork(), 0);
    }
    void TearDown() override
    {
        // The command work is stopped before the login under it is taken down, the reverse of
        // SetUp.
        SVRLINK_MCStopWork();
        LoopbackLoginTest::TearDown();
    }
    std::string DeviceId(int index) { return sim.GetFleet().Devices().at(static_cast<size_t>(index)); }

    // As a fixture member the target exists before SetUp and until after TearDown, so its id is
    // still registered while the command work is being stopped.
    AnswerTarget target;
};

TEST_F(DevStatusLoopbackTest, EachDispatchAnswerMarksItsOwnVehicleInAlarmMode)
{
    // The refusal is tied to one device and set before sending, so the other two requests get the
    // default answer.
    sim.Commands().SetDeviceAnswer(2, 34, DeviceId(1), AnswerWith(1));
    dispatch::CDispatchRows rows;
    // Row i belongs to DeviceId(i); the loop below relies on this pairing.
    rows.Fill({{11, L"one"}, {12, L"two"}, {13, L"three"}});
    dispatch::CDispatchAnswers requests;
    requests.Begin();
    _tagDispatchCommand command = dispatch::MakeDispatchCommand(113000000, 22000000, L"meet at the gate");
    dispatch::SetDispatchId(command, "ALARM-0042"); // mode 1: one id for every request
    for (int i = 0; i < 3; ++i) {
        // The number is registered before the request goes out, because the answer brings back
        // just this number and the vehicle is found through it.
        const uint32_t request = requests.Register(rows.Rows()[static_cast<size_t>(i)].vehicleId);
        ASSERT_EQ(dispatch::SendRequest(target.id, request, DeviceId(i), command), 0);
        // Answers are handled after this loop has finished, so the "sending" text cannot overwrite
        // a result.
        rows.SetStatusOf(rows.Rows()[static_cast<size_t>(i)].vehicleId, dispatch::kTextSending);
    }
    ASSERT_TRUE(loopback_login::DispatchUntil([&] { return target.dispatchAnswers.size() == 3; }));
    for (const dispatch::Answer& answer : target.dispatchAnswers) {
        EXPECT_EQ(answer.dispatchId, "ALARM-0042");
        // The answers may come in another order than the requests. Since they share one dispatch
        // id, the request number is what leads back to the right row.
        const auto vehicle = requests.Take(answer.request);
        ASSERT_TRUE(vehicle);
        rows.SetStatusOf(*vehicle, answer.result == 0 ? dispatch::kTextSucceeded : dispatch::kTextFailed);
    }
    EXPECT_EQ(rows.Rows()[0].statusId, dispatch::kTextSucceeded);
    EXPECT_EQ(rows.Rows()[1].statusId, dispatch::kTextFailed);
    EXPECT_EQ(rows.Rows()[2].statusId, dispatch::kTextSucceeded);

    // What the server received: the device IDNO, then the 308-byte record.
    std::vector<sim::RequestRecord> sent;
    // The server records other requests as well, so the dispatch commands are picked out by type
    // and command.
    for (const sim::RequestRecord& r : sim.Directory().Requests())
        if (r.type == 2 && r.command == 34)
            sent.push_back(r);
    ASSERT_EQ(sent.size(), 3u);
    ASSERT_EQ(sent[0].payload.size(), 32u + 308u);
    EXPECT_STREQ(reinterpret_cast<const char*>(sent[0].payload.data()), DeviceId(0).c_str());
    // The record starts right after the 32 bytes of the device number and must arrive unchanged,
    // byte for byte.
    EXPECT_EQ(std::memcmp(sent[0].payload.data() + 32, &command, sizeof command), 0);
}

TEST_F(DevStatusLoopbackTest, TheStatusReadBringsTheFleetDevicesBlock)
{
    ASSERT_EQ(dev_status::RequestStatus(target.id, DeviceId(2)), 0);
    // Set before the request to this device goes out. The request to device 2 is already under way
    // and must not be touched by it.
    sim.Commands().SetDeviceAnswer(2, 11, DeviceId(0), AnswerWith(1));
    ASSERT_EQ(dev_status::RequestStatus(target.id, DeviceId(0)), 0);
    ASSERT_TRUE(loopback_login::DispatchUntil([&] { return target.statusAnswers.size() == 2; }));
    // Keyed by device because the order of the two answers is not fixed.
    std::map<std::string, dev_status::StatusAnswer> byDevice;
    for (const auto& answer : target.statusAnswers)
        byDevice[answer.devIdno] = answer;
    ASSERT_EQ(byDevice.count(DeviceId(2)), 1u);
    const dev_status::StatusAnswer& good = byDevice[DeviceId(2)];
    EXPECT_EQ(good.result, 0);
    ASSERT_TRUE(good.info);
    // The expected block is worked out from the fleet device itself, so a block belonging to
    // another device, or one shifted in transit, would differ.
    const _tagDevStatusInfo expected = sim::DemoDeviceStatus(*sim.GetFleet().FindDevice(DeviceId(2)));
    EXPECT_EQ(std::memcmp(&*good.info, &expected, sizeof expected), 0);
    EXPECT_FALSE(dev_status::DiskRows(*good.info).empty());
    // A find result of 0 means that the text begins with "V3."; a match further in would not pass.
    EXPECT_EQ(dev_status::FieldText(good.info->szVersion).find("V3."), 0u);

    EXPECT_EQ(byDevice[DeviceId(0)].result, 1);
    // A refusal carries the result and the device number but no block, so callers must test info
    // before reading it.
    EXPECT_FALSE(byDevice[DeviceId(0)].info);
}

} // namespace dev_status_loopback_test
