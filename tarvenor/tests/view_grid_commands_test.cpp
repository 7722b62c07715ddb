// The focus cell's device commands of a view page: PTZ and video colour
// over loopback against platform-sim (the request on the wire, the result
// posted to the page and released), the notices on an idle focus cell on
// the tick clock, the device lookup, and the colour requests held.
#include "tarvenor/video/grid/grid_commands.h"
#include "tarvenor/tests/device_tree_env.h"
#include "tarvenor/tests/loopback_login.h"

#include "base/command_records.h"
#include "controls/tests/window_test_target.h"
#include "controls/window/unreached_target.h"
#include "libdeskbase/model/texts/alarm_type_texts.h"
#include "libsvrlink/svrlink_command.h"
#include "platform/tick_clock.h"
#include "tools/platform-sim/command_peer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace view_grid_commands_test {

using namespace std::chrono_literals;
using view_grid::CViewGridCommands;
using view_grid::FocusChannel;
using view_grid::Notice;
using video_color_rules::VideoColor;

// Peer::Install registers its providers under this device type and one of the command numbers
// below, and the tests count received requests by the same pair.
constexpr uint8_t kDeviceType = 2;
constexpr uint16_t kPtzCommand = 9;
constexpr uint16_t kSetColourCommand = 50;
constexpr uint16_t kGetColourCommand = 52;

// The channel given here is the first value in each request body: Playing(7, 2) leads to a body
// whose first number is 2. The vehicle goes to the resolver and is not in the body. An idle cell
// is a default FocusChannel instead.
FocusChannel Playing(int vehicle, int channel) { return {true, true, vehicle, channel}; }

// A resolver that knows one device per selector and logs what was asked.
struct Devices {
    // Kept in call order, so a test can tell a fallback lookup (8, then 1) from a single one.
    std::vector<int> asked; // selectors
    // Both devices are present at the start. A test resets one of them to make that lookup fail
    // from then on, even for commands that already hold the resolver.
    std::optional<view_grid::CommandDevice> bySelector8{view_grid::CommandDevice{0, "10001"}};
    std::optional<view_grid::CommandDevice> bySelector1{view_grid::CommandDevice{0, "10002"}};

    // The returned function captures this object, so Devices must outlive the commands that hold
    // it. Its first argument is ignored: the same device comes back for whatever vehicle is asked.
    view_grid::DeviceResolver Resolver()
    {
        return [this](int, int selector) {
            asked.push_back(selector);
            return selector == 8 ? bySelector8 : selector == 1 ? bySelector1 : std::nullopt;
        };
    }
};

// Writes each value as four bytes, lowest byte first, whatever the byte order of the host. The
// cast to unsigned makes the shift well defined for negatives: 128 gives 80 00 00 00 and -10 gives
// F6 FF FF FF.
std::vector<uint8_t> Le32(std::vector<int32_t> values)
{
    std::vector<uint8_t> bytes;
    for (int32_t v : values)
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    return bytes;
}

// Builds the expected request: a 32-byte id field padded with zeros, then the values. A PTZ body
// with four values is 32 + 16 = 48 bytes long, a colour query with only the channel 36.
std::vector<uint8_t> Body(const std::string& device, std::vector<int32_t> values)
{
    std::vector<uint8_t> body(32, 0);
    // The id must fit in the 32 bytes, as its length is not checked here. A five-character id
    // leaves 27 zero bytes behind it.
    std::memcpy(body.data(), device.data(), device.size());
    const std::vector<uint8_t> tail = Le32(std::move(values));
    body.insert(body.end(), tail.begin(), tail.end());
    return body;
}

// The bodies the server got for one command, and how it answers.
struct Peer {
    // Held by the provider while it records a body and builds the answer, and by Bodies() while it
    // copies. The tests set the answer fields before they send the request that is to use them.
    std::mutex lock;
    std::vector<std::vector<uint8_t>> bodies;
    uint8_t result = 0;
    std::vector<uint8_t> payload;
    // A test that supplies its own payload has to clear this too, as the colour query test does.
    bool defaultPayload = true;
    std::vector<std::chrono::milliseconds> delays; // per request, in order

    // The provider captures this Peer, so the Peer must stay alive as long as requests can reach
    // it. The answer fields are read anew for each request, which lets a test change the result
    // between two commands.
    void Install(sim::CommandPeer& peer, uint16_t command)
    {
        peer.SetProvider(kDeviceType, command, [this](const _tagNetHead&, const std::vector<uint8_t>& body, int) {
            std::lock_guard<std::mutex> guard(lock);
            bodies.push_back(body);
            sim::CommandAnswer answer;
            answer.result = result;
            answer.payload = payload;
            answer.defaultPayload = defaultPayload;
            // The body is already stored, so the first request sees size 1 and takes delays[0].
            // Requests beyond the end of the list keep the answer's own default delay.
            if (bodies.size() <= delays.size())
                answer.delay = delays[bodies.size() - 1];
            return answer;
        });
    }
    // Returns a copy made under the lock, so the caller can compare it while further requests
    // arrive.
    std::vector<std::vector<uint8_t>> Bodies()
    {
        std::lock_guard<std::mutex> guard(lock);
        return bodies;
    }
};

// Runs a command through its whole round trip: the commands object sends it, a Peer answers it in
// the simulator, the result is posted to the page, and the page's handler gives it back to
// HandleResult. Nothing reaches the outcomes until the test dispatches messages, which
// WaitOutcomes does.
class ViewGridCommandsTest : public loopback_login::LoopbackLoginTest {
protected:
    ViewGridCommandsTest() : LoopbackLoginTest(2) {}

    void SetUp() override
    {
        // Settings and English texts of the libraries (the error texts).
        device_tree_env::StartSession(L"gridcommands");
        // A fatal failure inside the base SetUp only leaves that function. The macro makes this
        // one stop as well, so the steps below don't run without a login.
        ASSERT_NO_FATAL_FAILURE(LoopbackLoginTest::SetUp());
        ASSERT_EQ(SVRLINK_MCStartWork(), 0);
        ptz.Install(sim.Commands(), kPtzCommand);
        setColour.Install(sim.Commands(), kSetColourCommand);
        getColour.Install(sim.Commands(), kGetColourCommand);
        // The page: hands each result to the commands, as the window will.
        page.handler = [this](uint32_t msg, wnd::MessagePayload& payload) {
            // Noted before HandleResult gets the payload, since the message may be released there.
            // The tests only pass this pointer to SVRLINK_MCReleaseMsg later and don't read
            // through it.
            handed.push_back(static_cast<_tagMngCmdMsg*>(payload.PeekHandle()));
            outcomes.push_back(commands->HandleResult(msg, payload));
            return LRESULT(0);
        };
        // Built last, when the page has its handler and the providers are installed. It is an
        // optional so that TearDown can destroy it at a chosen moment.
        commands.emplace(page.id, devices.Resolver());
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the commands go while the command service still runs, and the
        // service stops before the login is taken down.
        commands.reset();
        SVRLINK_MCStopWork();
        LoopbackLoginTest::TearDown();
    }

    // The count is the total since the start of the test, not the number of new results, so a
    // second wait in the same test asks for 2.
    bool WaitOutcomes(size_t count)
    {
        return loopback_login::DispatchUntil([&] { return outcomes.size() >= count; });
    }

    Peer ptz;
    Peer setColour;
    Peer getColour;
    Devices devices;
    RecordingTarget page;
    std::optional<CViewGridCommands> commands;
    // Grows in step with handed: entry i of both belongs to the same message.
    std::vector<view_grid::ResultOutcome> outcomes;
    std::vector<_tagMngCmdMsg*> handed;
};

TEST_F(ViewGridCommandsTest, PtzGoesToTheFocusDeviceAndItsResultIsShownAndReleased)
{
    const view_grid::PtzOutcome sent = commands->SendPtzCommand(Playing(7, 2), 22, 5, 128);
    EXPECT_EQ(sent.result, 1);
    EXPECT_TRUE(sent.setRealTime);
    EXPECT_FALSE(sent.notice);
    ASSERT_TRUE(WaitOutcomes(1));
    // The last two arguments change places on the wire: the call passes 22, 5, 128 and the body
    // carries channel 2, then 22, 128, 5.
    EXPECT_EQ(ptz.Bodies(), (std::vector<std::vector<uint8_t>>{Body("10001", {2, 22, 128, 5})}));
    EXPECT_EQ(page.log.size(), 1u);
    // Finding the prefix at position 0 is a starts-with test; the rest of the log entry is left
    // open.
    EXPECT_EQ(page.log[0].rfind("m5120:", 0), 0u); // UM_PTZ_RESULT
    EXPECT_TRUE(outcomes[0].handled);
    EXPECT_FALSE(outcomes[0].error);
    EXPECT_EQ(SVRLINK_MCReleaseMsg(handed[0]), 1) << "the result was released";

    // A server error: its text under title 31066.
    ptz.result = 12;
    ASSERT_EQ(commands->SendPtzCommand(Playing(7, 0), 19, 0, 0).result, 1);
    ASSERT_TRUE(WaitOutcomes(2));
    ASSERT_TRUE(outcomes[1].error);
    EXPECT_EQ(outcomes[1].error->titleId, 31066);
    EXPECT_EQ(outcomes[1].error->showMs, 5000);
    // Checked on its own because two empty strings would also satisfy the comparison below.
    EXPECT_FALSE(outcomes[1].error->text.empty());
    EXPECT_EQ(outcomes[1].error->text, IDIRErrorString(12));
    EXPECT_EQ(SVRLINK_MCReleaseMsg(handed[1]), 1);
}

TEST_F(ViewGridCommandsTest, PtzFallsBackToTheMainDeviceAndNeedsOne)
{
    devices.bySelector8.reset();
    EXPECT_EQ(commands->SendPtzCommand(Playing(7, 1), 0, 0, 64).result, 1);
    // Selector 8 is tried first, and selector 1 only because 8 gave no device.
    EXPECT_EQ(devices.asked, (std::vector<int>{8, 1}));
    ASSERT_TRUE(WaitOutcomes(1));
    EXPECT_EQ(ptz.Bodies().at(0), Body("10002", {1, 0, 64, 0}));

    devices.bySelector1.reset();
    const view_grid::PtzOutcome none = commands->SendPtzCommand(Playing(7, 1), 0, 0, 64);
    EXPECT_EQ(none.result, 0);
    // A playing cell without a device still sets this flag, though nothing was sent. On an idle
    // cell it stays false.
    EXPECT_TRUE(none.setRealTime);
    EXPECT_FALSE(none.notice);
    // The one request is from the first call; the failed lookup added none.
    EXPECT_EQ(sim.Commands().Received(kDeviceType, kPtzCommand), 1);
}

TEST_F(ViewGridCommandsTest, ColourSetAnswersTheColourPageAndGetReadsTheValues)
{
    const VideoColor colour{1, 2, 3, 4, 5};
    const view_grid::ColourOutcome set = commands->SetVideoColor(Playing(7, 3), colour);
    EXPECT_TRUE(set.sent);
    EXPECT_FALSE(set.answerColourPage); // the result answers it
    ASSERT_TRUE(WaitOutcomes(1));
    EXPECT_EQ(setColour.Bodies().at(0), Body("10001", {3, 1, 2, 3, 4, 5}));
    EXPECT_EQ(page.log[0].rfind("m5121:", 0), 0u); // UM_COLOR_RESULT
    // The colour page gets its answer from exactly one place: from the result when the request was
    // sent, or from the call itself when it was not.
    EXPECT_TRUE(outcomes[0].answerColourPage);
    EXPECT_FALSE(outcomes[0].error);
    EXPECT_EQ(SVRLINK_MCReleaseMsg(handed[0]), 1);

    // The negative first value shows that the numbers are read back as signed.
    getColour.payload = Le32({-10, 20, 30, 40, 50});
    getColour.defaultPayload = false;
    ASSERT_TRUE(commands->GetVideoColor(Playing(7, 3)));
    ASSERT_TRUE(WaitOutcomes(2));
    EXPECT_EQ(getColour.Bodies().at(0), Body("10001", {3}));
    ASSERT_TRUE(outcomes[1].colours);
    EXPECT_EQ(*outcomes[1].colours, (VideoColor{-10, 20, 30, 40, 50}));
    EXPECT_FALSE(outcomes[1].answerColourPage);

    // Without a device of selector 8 nothing is sent, and the page is answered at once.
    devices.bySelector8.reset();
    const view_grid::ColourOutcome none = commands->SetVideoColor(Playing(7, 3), colour);
    // Colour requests have no fallback: selector 1 still has a device here, yet nothing is sent.
    EXPECT_FALSE(none.sent);
    EXPECT_TRUE(none.answerColourPage);
    EXPECT_FALSE(commands->GetVideoColor(Playing(7, 3)));
    EXPECT_EQ(sim.Commands().Received(kDeviceType, kSetColourCommand), 1);
}

TEST_F(ViewGridCommandsTest, ANewColourRequestGivesUpTheOneItReplaces)
{
    // The first answer is held back 400 ms, so its request is still open when the second one
    // replaces it.
    setColour.delays = {400ms, 0ms, 0ms};
    ASSERT_TRUE(commands->SetVideoColor(Playing(7, 0), {1, 1, 1, 1, 1}).sent);
    ASSERT_TRUE(commands->SetVideoColor(Playing(7, 0), {2, 2, 2, 2, 2}).sent);
    EXPECT_EQ(commands->HeldColourRequests(), 2u); // the first still waits for its answer
    // The replaced request is still answered, so both results must be awaited before the held
    // count can drop.
    ASSERT_TRUE(WaitOutcomes(2));
    EXPECT_EQ(commands->HeldColourRequests(), 1u); // only the latest is held
    ASSERT_TRUE(commands->SetVideoColor(Playing(7, 0), {3, 3, 3, 3, 3}).sent);
    EXPECT_EQ(commands->HeldColourRequests(), 1u); // the answered one went at once
    ASSERT_TRUE(WaitOutcomes(3));
    for (const auto& outcome : outcomes)
        EXPECT_TRUE(outcome.answerColourPage);
}

TEST_F(ViewGridCommandsTest, AResultForAPageThatIsGoneIsReported)
{
    // The report comes from the library's thread.
    std::mutex lock;
    std::vector<std::pair<wnd::TargetId, uint32_t>> seen;
    wnd::UnreachedTargetHandler previous =
        wnd::SetUnreachedTargetHandler([&](const char*, wnd::TargetId target, uint32_t msg) {
            std::lock_guard<std::mutex> guard(lock);
            seen.emplace_back(target, msg);
        });
    // A target of its own, so that the fixture's page can be checked to have received nothing.
    RecordingTarget gone;
    const wnd::TargetId goneId = gone.id;
    {
        CViewGridCommands lateCommands(goneId, devices.Resolver());
        // The delay leaves time to unregister the target after the send and before the answer.
        ptz.delays = {200ms};
        ASSERT_EQ(lateCommands.SendPtzCommand(Playing(7, 0), 1, 0, 10).result, 1);
        gone.Unregister();
        EXPECT_TRUE(loopback_login::DispatchUntil([&] {
            std::lock_guard<std::mutex> guard(lock);
            return !seen.empty();
        }));
    }
    // Put back before the assertions below, because a failing ASSERT returns at once and the
    // handler refers to locals of this test.
    wnd::SetUnreachedTargetHandler(std::move(previous));
    std::lock_guard<std::mutex> guard(lock);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], std::make_pair(goneId, view_grid::UM_PTZ_RESULT));
    EXPECT_TRUE(page.log.empty());
}

// Notices while the focus cell shows nothing: nothing is sent, and each
// notice comes at most once per period of the tick clock.
TEST(ViewGridCommandNotices, IdleFocusNoticesAreRateLimited)
{
    // Time moves only through Advance, so the edges of each period can be hit exactly. No login or
    // command service is started, as an idle cell sends nothing.
    platform::ScopedManualTicks ticks(1000);
    Devices devices;
    CViewGridCommands commands(1, devices.Resolver());
    const FocusChannel idle{};
    const Notice noVideo{37031, 31066, {}, 5000};

    EXPECT_EQ(commands.SendPtzCommand(idle, 0, 0, 0).notice, noVideo);
    EXPECT_EQ(commands.SendPtzCommand(idle, 0, 0, 0).notice, std::nullopt);
    // The first notice came at tick 1000. Now it is 5999, one short of the period; the next step
    // reaches 6000 and the notice is due again.
    ticks.Advance(4999);
    EXPECT_EQ(commands.SendPtzCommand(idle, 0, 0, 0).notice, std::nullopt);
    ticks.Advance(1);
    const view_grid::PtzOutcome again = commands.SendPtzCommand(idle, 0, 0, 0);
    EXPECT_EQ(again.notice, noVideo);
    EXPECT_EQ(again.result, 0);
    EXPECT_FALSE(again.setRealTime);

    const Notice noColour{38006, 31066, {}, 5000};
    // Comes at tick 6000 together with the PTZ notice, so the two are limited separately. The
    // colour period is 1500 ms, shorter than the 5000 ms the notice is shown: quiet at 7499, due
    // at 7500.
    const view_grid::ColourOutcome first = commands.SetVideoColor(idle, {});
    EXPECT_EQ(first.notice, noColour);
    EXPECT_TRUE(first.answerColourPage);
    ticks.Advance(1499);
    const view_grid::ColourOutcome quiet = commands.SetVideoColor(idle, {});
    EXPECT_EQ(quiet.notice, std::nullopt);
    EXPECT_TRUE(quiet.answerColourPage); // answered all the same
    ticks.Advance(1);
    EXPECT_EQ(commands.SetVideoColor(idle, {}).notice, noColour);
    // The idle check comes before the device lookup, so the resolver was not called.
    EXPECT_TRUE(devices.asked.empty());

    // Digital PTZ: the command does nothing on an idle cell; the zoom
    // buttons and the wheel show the notice, once per 5000 ms for all pages.
    EXPECT_EQ(commands.DigitalPtz(idle, 11).step, std::nullopt);
    EXPECT_EQ(commands.DigitalPtz(idle, 11).notice, std::nullopt);
    CViewGridCommands otherPage(2, devices.Resolver());
    const view_grid::DigitalPtzStep zoomIn{view_grid::DigitalPtzStep::Kind::ZoomIn};
    // Tick 7500, only 1500 after the last PTZ notice with the same text: the zoom limit is
    // separate from that one too.
    const std::optional<Notice> firstZoom = commands.DigitalZoom(idle, zoomIn).notice;
    ticks.Advance(100);
    EXPECT_EQ(otherPage.DigitalZoom(idle, zoomIn).notice, std::nullopt);
    // From 7600 to 12600, which is 5100 after the zoom notice at 7500.
    ticks.Advance(5000);
    EXPECT_EQ(otherPage.DigitalZoom(idle, zoomIn).notice, noVideo);
    EXPECT_EQ(firstZoom, noVideo);

    const FocusChannel playing{true, true, 7, 1};
    EXPECT_EQ(commands.DigitalPtz(playing, 4).step,
              (view_grid::DigitalPtzStep{view_grid::DigitalPtzStep::Kind::PanTo, 250, 250}));
    // On a playing cell the step is handed back unchanged.
    EXPECT_EQ(commands.DigitalZoom(playing, zoomIn).step, zoomIn);
}

} // namespace view_grid_commands_test
