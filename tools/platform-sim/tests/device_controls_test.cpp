// PTZ and colour commands through the server link library over loopback: the
// server logs them decoded, answers each with its scripted result, and a
// colour reading answers what was set.
#include "libsvrlink/svrlink.h"
#include "testsupport/eventually.h"
#include "tools/platform-sim/command_peer.h"
#include "tools/platform-sim/device_controls.h"
#include "tools/platform-sim/platform_sim.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

using namespace std::chrono_literals;
using sim::DeviceControlRecord;
using sim::DeviceControls;
using sim::VideoColors;
using Kind = DeviceControlRecord::Kind;

// One result message as the callback saw it, copied before it is released.
struct ControlResult {
    int32_t kind = 0;
    int32_t result = 0;
    std::vector<uint8_t> colors;   // a colour reading's block, when it had one
};

class ControlResults {
public:
    // Takes over the message: everything needed is copied out, then the message is released, and
    // the result is stored last. The user pointer must be a ControlResults.
    static void Callback(_tagMngCmdMsg* msg, void* user)
    {
        auto* self = static_cast<ControlResults*>(user);
        ControlResult copy;
        copy.kind = msg->nKind;
        copy.result = msg->nResult;
        // For a colour reading the first value carries the address of the block as a number. Zero
        // means there is no block, and colors then stays empty.
        if (msg->nKind == kMngCmdKindGetVideoColor && msg->nValue[0] != 0) {
            const auto* block = reinterpret_cast<const uint8_t*>(msg->nValue[0]);
            copy.colors.assign(block, block + kMngCmdVideoColorBytes);
        }
        // After this call msg and the block it points to must not be touched. The release comes
        // before the lock, so the mutex is held just for the push.
        SVRLINK_MCReleaseMsg(msg);
        std::lock_guard<std::mutex> guard(self->m_mutex);
        self->m_results.push_back(std::move(copy));
    }
    // Waits for the n-th result (from 0).
    bool Wait(size_t n, ControlResult& out)
    {
        // Results are numbered across the whole test because nothing is removed from the list: the
        // third command sent waits for n = 2.
        const bool came = Eventually([&] {
            std::lock_guard<std::mutex> guard(m_mutex);
            return m_results.size() > n;
        });
        // The predicate has dropped the lock by now, so it is taken again. Index n is still valid
        // as the list can only grow. On a timeout, out is left as it was.
        if (came) {
            std::lock_guard<std::mutex> guard(m_mutex);
            out = m_results[n];
        }
        return came;
    }

private:
    std::mutex m_mutex;
    std::vector<ControlResult> m_results;
};

// Keeps the whole history of codes, so a code that was quickly followed by another is still found
// by WaitFor.
class LoginCodes {
public:
    static void Callback(int code, void* user)
    {
        auto* self = static_cast<LoginCodes*>(user);
        std::lock_guard<std::mutex> guard(self->m_mutex);
        self->m_codes.push_back(code);
    }
    bool WaitFor(int code)
    {
        return Eventually([&] {
            std::lock_guard<std::mutex> guard(m_mutex);
            return std::find(m_codes.begin(), m_codes.end(), code) != m_codes.end();
        });
    }

private:
    std::mutex m_mutex;
    std::vector<int> m_codes;
};

std::vector<uint8_t> ColorBytes(const VideoColors& colors)
{
    // Gives the colours in the raw form that ControlResults stores, so that a reading can be
    // compared byte for byte.
    std::vector<uint8_t> bytes(kMngCmdVideoColorBytes);
    std::memcpy(bytes.data(), colors.data(), bytes.size());
    return bytes;
}

class DeviceControlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_sim.Start());
        ASSERT_EQ(SVRLINK_Initialize(0), 0);
        ASSERT_EQ(SVRLINK_RegLoginMsg(&m_login, &LoginCodes::Callback), 0);
        ASSERT_EQ(SVRLINK_LoginDirSvr("127.0.0.1", m_sim.DirectoryPort(), "", "demo", "demo", 1), 0);
        ASSERT_TRUE(m_login.WaitFor(0)) << "not logged in";
        // Command work is started once the login has been confirmed, and TearDown takes the steps
        // back in reverse order, while the callback targets m_login and m_results still exist.
        ASSERT_EQ(SVRLINK_MCStartWork(), 0);
    }
    void TearDown() override
    {
        SVRLINK_MCStopWork();
        SVRLINK_UnInitialize();
    }

    DeviceControls& Controls() { return m_sim.Commands().Controls(); }

    sim::PlatformSim m_sim{sim::SimOptions{.vehicles = 2}};
    LoginCodes m_login;
    ControlResults m_results;
};

TEST_F(DeviceControlsTest, PtzCommandsAreLoggedDecodedAndAnsweredWithTheirScriptedResult)
{
    // (22, the device did not respond, would be sent again by the client.)
    Controls().SetResult(Kind::Ptz, "10001", 2, 7);
    // This wider rule is set after the narrower one and must not displace it: channel 2 of 10001
    // still answers 7, while its channel 1 answers 0.
    Controls().SetResult(Kind::Ptz, "", sim::kAnyControlChannel, 0);

    struct Row {
        const char* device;
        int channel, command, speed, parameter;
        int32_t result;
    } const rows[] = {
        {"10001", 1, 21, 128, 7, 0},    // call preset 7
        {"10001", 2, 0, 255, 0, 7},     // left, on the refusing channel
        {"10002", 2, 19, 0, 0, 0},      // stop, another device's channel 2
    };
    // The next command is sent after result i has arrived, which makes the order of the server's
    // log equal to the order of the rows.
    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(testing::Message() << row.device << ":" << row.channel);
        ASSERT_EQ(SVRLINK_MCSendPtz(row.device, row.channel, row.command, row.speed, row.parameter, &m_results,
                                    &ControlResults::Callback),
                  0);
        ControlResult got;
        ASSERT_TRUE(m_results.Wait(i, got));
        EXPECT_EQ(got.kind, kMngCmdKindPtz);
        EXPECT_EQ(got.result, row.result);
    }

    const std::vector<DeviceControlRecord> log = Controls().Log();
    // The equal size also shows that no command was sent twice; a repeat would shift the rows
    // compared below.
    ASSERT_EQ(log.size(), std::size(rows));
    for (size_t i = 0; i < log.size(); ++i) {
        EXPECT_EQ(log[i].kind, Kind::Ptz);
        EXPECT_EQ(log[i].device, rows[i].device);
        EXPECT_EQ(log[i].channel, rows[i].channel);
        EXPECT_EQ(log[i].command, rows[i].command);
        EXPECT_EQ(log[i].speed, rows[i].speed);
        EXPECT_EQ(log[i].parameter, rows[i].parameter);
        EXPECT_EQ(log[i].result, rows[i].result);
    }
}

TEST_F(DeviceControlsTest, ColourReadingAnswersWhatWasSetAndARefusedSettingKeepsTheOldColours)
{
    const VideoColors first = {50, 60, 70, 80, 5};
    const VideoColors second = {1, 2, 3, 4, 9};
    // The return value tells whether the call was accepted. The server's verdict comes later
    // through the callback, so a refused setting still returns 0 here.
    auto set = [&](const VideoColors& c) {
        return SVRLINK_MCSetVideoColor("10001", 3, c[0], c[1], c[2], c[3], c[4], &m_results, &ControlResults::Callback,
                                       nullptr);
    };
    auto get = [&](int channel) {
        return SVRLINK_MCGetVideoColor("10001", channel, &m_results, &ControlResults::Callback, nullptr);
    };
    // Reused throughout, since Wait replaces the whole struct and colours of an earlier reading
    // cannot linger.
    ControlResult got;

    ASSERT_EQ(set(first), 0);
    ASSERT_TRUE(m_results.Wait(0, got));
    EXPECT_EQ(got.kind, kMngCmdKindSetVideoColor);
    EXPECT_EQ(got.result, 0);

    ASSERT_EQ(get(3), 0);
    ASSERT_TRUE(m_results.Wait(1, got));
    EXPECT_EQ(got.result, 0);
    EXPECT_EQ(got.colors, ColorBytes(first));

    // A failing setting reaches the client and changes nothing.
    Controls().SetResult(Kind::SetColor, "10001", 3, 8);
    ASSERT_EQ(set(second), 0);
    ASSERT_TRUE(m_results.Wait(2, got));
    EXPECT_EQ(got.result, 8);
    // The rule set above is for SetColor, so this reading is still answered, and with the first
    // colours.
    ASSERT_EQ(get(3), 0);
    ASSERT_TRUE(m_results.Wait(3, got));
    EXPECT_EQ(got.colors, ColorBytes(first));

    // Another channel was never set; a refused reading carries the refusal.
    ASSERT_EQ(get(0), 0);
    ASSERT_TRUE(m_results.Wait(4, got));
    // A channel without a setting reads as zeros; the colours stored for channel 3 do not leak
    // into channel 0.
    EXPECT_EQ(got.colors, ColorBytes(VideoColors{}));
    // The rule names no particular channel, so it also covers channel 3, which answered normally
    // up to here.
    Controls().SetResult(Kind::GetColor, "10001", sim::kAnyControlChannel, 9);
    ASSERT_EQ(get(3), 0);
    ASSERT_TRUE(m_results.Wait(5, got));
    EXPECT_EQ(got.result, 9);

    const std::vector<DeviceControlRecord> log = Controls().Log();
    // Six commands give six records, and record i belongs to result i. A refused setting is logged
    // with the colours it asked for, a reading with the colours it answered.
    ASSERT_EQ(log.size(), 6u);
    EXPECT_EQ(log[0].kind, Kind::SetColor);
    EXPECT_EQ(log[0].channel, 3);
    EXPECT_EQ(log[0].colors, first);
    EXPECT_EQ(log[2].colors, second);
    EXPECT_EQ(log[2].result, 8);
    EXPECT_EQ(log[3].kind, Kind::GetColor);
    EXPECT_EQ(log[3].colors, first);
    EXPECT_EQ(log[5].result, 9);
}

// The command peer's own scripts still come first.
TEST_F(DeviceControlsTest, ACommandPeerScriptOverridesTheScriptedResult)
{
    Controls().SetResult(Kind::Ptz, "10001", sim::kAnyControlChannel, 7);
    sim::CommandAnswer once;
    once.result = 5;
    // The queued answer 5 must win over the rule's 7, both in what the client receives and in what
    // the log records.
    m_sim.Commands().QueueNext({once});
    ASSERT_EQ(SVRLINK_MCSendPtz("10001", 0, 1, 10, 0, &m_results, &ControlResults::Callback), 0);
    ControlResult got;
    ASSERT_TRUE(m_results.Wait(0, got));
    EXPECT_EQ(got.result, 5);
    // Waiting on the log first guarantees that it has a record before back() is called on it.
    ASSERT_TRUE(Controls().WaitFor([](const DeviceControlRecord& r) { return r.command == 1; }, 5s));
    EXPECT_EQ(Controls().Log().back().result, 5);
}

} // namespace
