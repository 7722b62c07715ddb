// The motion settings the command peer keeps per device channel, over real
// loopback datagrams: what a write set, a read of the same channel returns;
// other channels and other configuration types are untouched.
#include "base/command_records.h"
#include "base/motion_records.h"
#include "base/net_head.h"
#include "tools/platform-sim/command_peer.h"
#include "tools/platform-sim/motion_store.h"
#include "tools/platform-sim/platform_sim.h"
#include "tools/platform-sim/tests/udp_test_client.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <string>
#include <vector>

namespace motion_store_test {

using sim_test::UdpClient;

// Copies the record's raw bytes, padding included, so T must be trivially copyable. It builds
// request bodies and also turns decoded replies back into bytes for comparison.
template <class T>
std::vector<uint8_t> Bytes(const T& record)
{
    std::vector<uint8_t> out(sizeof record);
    std::memcpy(out.data(), &record, sizeof record);
    return out;
}

// Counting(4, 10) gives 10, 11, 12, 13; past 255 the value wraps to 0. Neighbouring bytes differ,
// so a shifted or truncated copy compares unequal.
std::vector<uint8_t> Counting(size_t size, uint8_t first)
{
    std::vector<uint8_t> out(size);
    std::iota(out.begin(), out.end(), first);
    return out;
}

class MotionStoreTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(sim.Start()); }

    // The reply's payload; its result in result.
    std::vector<uint8_t> Ask(uint16_t command, const std::vector<uint8_t>& body, int& result)
    {
        client.Send(2, command, ++sequence, body, sim.DirectoryPort());
        auto reply = client.Receive();
        EXPECT_TRUE(reply.has_value());
        // Without a reply, result keeps the caller's value and the payload is empty, just as for a
        // reply that is only a head. Callers therefore check result as well as the empty payload.
        if (!reply)
            return {};
        result = reply->Head().ucResult;
        return {reply->bytes.begin() + kNetHeadSize, reply->bytes.end()};
    }

    // The buffer record is nested in the body's ucBlock. length is written as given and not
    // derived from data, which lets a test announce 7 while passing 48 bytes. data must fit
    // ucData, and device must be shorter than szDevIDNO to keep the terminating zero.
    std::vector<uint8_t> Config(const std::string& device, int32_t type, uint32_t length,
                                const std::vector<uint8_t>& data)
    {
        _tagMngCmdTransConfig body{};
        std::memcpy(body.szDevIDNO, device.data(), device.size());
        body.nValue = type;
        _tagMotionConfigBuffer buffer{};
        buffer.uiLength = length;
        std::memcpy(buffer.ucData, data.data(), data.size());
        std::memcpy(body.ucBlock, &buffer, sizeof buffer);
        return Bytes(body);
    }

    sim::PlatformSim sim;
    UdpClient client;
    uint16_t sequence = 500;
};

TEST_F(MotionStoreTest, MotionParametersReadBackPerChannel)
{
    const std::vector<uint8_t> motion = Counting(kMngCmdMotionBytes, 1);
    _tagMngCmdSetMotion set{};
    std::strcpy(set.szDevIDNO, "D7");
    set.nChannel = 2;
    std::memcpy(set.ucMotion, motion.data(), motion.size());
    int result = -1;
    EXPECT_TRUE(Ask(21, Bytes(set), result).empty());
    EXPECT_EQ(result, 0);

    _tagMngCmdDevValue read{};
    std::strcpy(read.szDevIDNO, "D7");
    read.nValue = 2;
    EXPECT_EQ(Ask(19, Bytes(read), result), motion);
    EXPECT_EQ(result, 0);
    read.nValue = 3; // another channel was never set
    EXPECT_EQ(Ask(19, Bytes(read), result), std::vector<uint8_t>(kMngCmdMotionBytes, 0));
    // Looks into the store directly, so a set and a read that merely agree with each other on a
    // wrong channel would still fail.
    EXPECT_EQ(sim.Commands().Motion().Param("D7", 2), motion);
}

TEST_F(MotionStoreTest, CellBlockOfTypeEightGoesToTheChannelLastRead)
{
    const std::vector<uint8_t> cells = Counting(sizeof(_tagMotionCellParam), 10);
    const auto block = [](const std::vector<uint8_t>& payload) {
        EXPECT_EQ(payload.size(), kMngCmdTransConfigBytes);
        return DecodeMotionConfigReply(payload.data(), payload.size());
    };
    int result = -1;
    // Read channel 1 (nothing yet), then write: the block lands on channel 1.
    auto first = block(Ask(46, Config("D9", 8, 1, {1}), result));
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->uiRows, 0u);
    // The write names no channel: its 48 bytes are all cell data. A length of 1 marks a read whose
    // single byte is the channel, so the read above has to come first.
    auto written = block(Ask(46, Config("D9", 8, 48, cells), result));
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(Bytes(*written), cells);

    auto again = block(Ask(46, Config("D9", 8, 1, {1}), result));
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(Bytes(*again), cells);
    EXPECT_EQ(sim.Commands().Motion().Cells("D9", 1), cells);
    // Channel 0 must stay zero, which shows that the block followed the read and did not land on a
    // fixed first channel.
    EXPECT_EQ(sim.Commands().Motion().Cells("D9", 0), std::vector<uint8_t>(48, 0));

    // Another type is not kept: the default zero block answers it.
    const std::vector<uint8_t> other = Ask(46, Config("D9", 4, 48, cells), result);
    EXPECT_EQ(other, std::vector<uint8_t>(kMngCmdTransConfigBytes, 0));
    // A type-8 buffer of neither length is refused.
    EXPECT_TRUE(Ask(46, Config("D9", 8, 7, cells), result).empty());
    EXPECT_EQ(result, 1);
}

} // namespace motion_store_test
