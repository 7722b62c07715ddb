// The device-command peer over real loopback datagrams: default blocks,
// scripted answers in their order of precedence and the faults.
#include "base/command_records.h"
#include "base/net_head.h"
#include "tools/platform-sim/command_peer.h"
#include "tools/platform-sim/directory_server.h"
#include "tools/platform-sim/platform_sim.h"
#include "tools/platform-sim/tests/udp_test_client.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <optional>

namespace {

using namespace std::chrono_literals;
using sim_test::UdpClient;

// Drives the command peer of a running PlatformSim with datagrams and checks the heads, sizes and
// source ports of its replies. SetUp starts a new simulator for every test, so scripts and
// Received counts do not carry over, and a failed start ends the test before anything is sent.
// Tests script answers through Peer(), send from one UdpClient to the directory's port and take
// replies from that same socket, so replies are matched to requests by their order.
class CommandPeerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(sim.Start()); }

    uint16_t Port() { return sim.DirectoryPort(); }
    sim::CommandPeer& Peer() { return sim.Commands(); }

    sim::PlatformSim sim;
    UdpClient client;
    const std::vector<uint8_t> body36 = std::vector<uint8_t>(36, 0);
};

TEST_F(CommandPeerTest, DefaultRepliesCarryTheBlockAReadingCommandKeeps)
{
    struct Row {
        uint8_t type;
        uint16_t command;
        size_t payload;
    };
    // Each row gives type, command and expected payload size after the head; the last one, 2/5,
    // expects a bare head.
    const Row rows[] = {{2, 11, kMngCmdStatusBytes}, {2, 19, kMngCmdMotionBytes},  {2, 48, kMngCmdFreePresetBytes},
                        {2, 52, kMngCmdVideoColorBytes}, {2, 54, kMngCmdSnapshotBytes}, {2, 83, kMngCmdTransConfigExBytes},
                        {6, 38, kMngCmdFlowBytes},   {6, 29, 4},                  {2, 5, 0}};
    uint16_t sequence = 100;
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << int(row.type) << "/" << row.command);
        client.Send(row.type, row.command, ++sequence, body36, Port());
        auto reply = client.Receive();
        ASSERT_TRUE(reply.has_value());
        const _tagNetHead head = reply->Head();
        EXPECT_TRUE(NetHeadIsValid(head, reply->bytes.size()));
        // A reply keeps the type and adds one to the command, so 2/11 is answered as 2/12.
        EXPECT_TRUE(NetHeadMatch(head, row.type, static_cast<uint16_t>(row.command + 1)));
        EXPECT_EQ(head.usSequence, sequence);
        EXPECT_EQ(head.ucResult, 0);
        EXPECT_EQ(std::string(head.szSession), "SESSION");
        EXPECT_EQ(reply->bytes.size(), kNetHeadSize + row.payload);
        EXPECT_EQ(reply->fromPort, Port());
    }
    EXPECT_EQ(Peer().Received(2, 11), 1);
    // The sequence was raised before each of the nine sends, so it now stands at 109, which only
    // the last row used.
    EXPECT_EQ(Peer().Received(sequence), 1);
}

TEST_F(CommandPeerTest, ScriptsTakeEffectInTheirOrder)
{
    sim::CommandAnswer standing;
    standing.result = 7;
    standing.defaultPayload = false;
    standing.payload = {1, 2, 3};
    // The scripts are set in the reverse of their precedence, so the results below cannot come
    // from the order of these calls.
    Peer().SetAnswer(2, 5, standing);
    sim::CommandAnswer once;
    once.result = 9;
    Peer().QueueNext({once});
    sim::CommandAnswer forSequence;
    forSequence.result = kMngCmdResultDevNoResp;
    Peer().QueueForSequence(40, {forSequence});

    // All three datagrams are identical, down to sequence 40. Each queue holds one answer and is
    // used up by one datagram, which lets the next one fall through to the following source.
    client.Send(2, 5, 40, body36, Port());   // its own queue first
    client.Send(2, 5, 40, body36, Port());   // then the next-datagram queue
    client.Send(2, 5, 40, body36, Port());   // then the standing answer
    const uint8_t expected[] = {kMngCmdResultDevNoResp, 9, 7};
    for (uint8_t result : expected) {
        auto reply = client.Receive();
        ASSERT_TRUE(reply.has_value());
        EXPECT_EQ(reply->Head().ucResult, result);
    }
    EXPECT_EQ(Peer().Received(40), 3);

    // A provider sees the attempt number of the sequence.
    Peer().SetProvider(6, 23, [](const _tagNetHead&, const std::vector<uint8_t>& payload, int attempt) {
        sim::CommandAnswer a;
        // Packs both arguments into the result: 8 payload bytes give 1 * 10 + 8 = 18 on the first
        // attempt and 28 on the second.
        a.result = static_cast<uint8_t>(attempt * 10 + payload.size());
        return a;
    });
    client.Send(6, 23, 41, std::vector<uint8_t>(8, 0), Port());
    client.Send(6, 23, 41, std::vector<uint8_t>(8, 0), Port());
    auto first = client.Receive();
    auto second = client.Receive();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->Head().ucResult, 18);
    EXPECT_EQ(second->Head().ucResult, 28);
}

TEST_F(CommandPeerTest, FaultsDropLieAboutLengthRenameAndForge)
{
    sim::CommandAnswer drop;
    drop.drop = true;
    sim::CommandAnswer liar;
    liar.lengthDelta = 1;
    sim::CommandAnswer renamed;
    renamed.replyType = 9;
    renamed.replyCommand = 99;
    sim::CommandAnswer forged;
    forged.forged = true;
    // One entry is consumed per datagram, in this order, and the dropped answer uses up its entry
    // too.
    Peer().QueueNext({drop, liar, renamed, forged});

    client.Send(2, 9, 1, std::vector<uint8_t>(48, 0), Port());
    client.Send(2, 9, 2, std::vector<uint8_t>(48, 0), Port());
    auto lying = client.Receive();
    ASSERT_TRUE(lying.has_value());
    EXPECT_EQ(lying->Head().usSequence, 2);   // nothing came for 1
    // uiLength normally equals the datagram's size, head included; lengthDelta = 1 makes it claim
    // one byte more than arrived.
    EXPECT_EQ(lying->Head().uiLength, lying->bytes.size() + 1);

    client.Send(2, 9, 3, std::vector<uint8_t>(48, 0), Port());
    auto other = client.Receive();
    ASSERT_TRUE(other.has_value());
    EXPECT_EQ(other->Head().ucType, 9);
    EXPECT_EQ(other->Head().usCommand, 99);

    client.Send(2, 9, 4, std::vector<uint8_t>(48, 0), Port());
    auto fake = client.Receive();
    ASSERT_TRUE(fake.has_value());
    // A forged answer shows in its source port, where the default replies come from Port() itself.
    EXPECT_NE(fake->fromPort, Port());
    // The datagram that got no answer is counted as well.
    EXPECT_EQ(Peer().Received(2, 9), 4);
}

TEST_F(CommandPeerTest, FreePresetWithASessionGoesToThePeer)
{
    // Gives the directory an answer of its own for free presets, so a reply alone would not show
    // who sent it. The block size and the peer's count do.
    sim.Directory().SetFreePresetAnswer(0, 17);
    // With a session: the peer's 36-byte block.
    client.Send(2, 48, 5, body36, Port());
    auto command = client.Receive();
    ASSERT_TRUE(command.has_value());
    EXPECT_EQ(command->bytes.size(), kNetHeadSize + kMngCmdFreePresetBytes);
    EXPECT_EQ(Peer().Received(2, 48), 1);
}

} // namespace
