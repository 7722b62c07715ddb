// The media server's "@@@" media connections (live audio, talkback,
// broadcast) and the directory server's media address answers, against raw
// loopback clients.
#include "base/login_records.h"
#include "base/media_records.h"
#include "tools/platform-sim/directory_server.h"
#include "tools/platform-sim/media_server.h"
#include "tools/platform-sim/platform_sim.h"
#include "tools/platform-sim/tests/media_test_client.h"
#include "tools/platform-sim/tests/udp_test_client.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <thread>

namespace {

using namespace std::chrono_literals;
using sim::MediaConnRecord;
using sim::MediaConnScript;
using sim_test::LittleU32;
using sim_test::MediaConnRequest;
using sim_test::MediaSocket;
using sim_test::MediaTestFrame;
using sim_test::ReadMediaFrame;

// Plays a raw client against the simulator's media server and, over UDP, against its directory
// server, checking replies byte by byte. A media connection starts with a request and a 48-byte
// reply head; an accepted one goes on with frames, a status first and then, for live audio and
// talkback, an audio head and audio. What the server received is read from its connection records,
// which fill in on the server's side and so are waited for before being checked. Codecs, scripts
// and faults are set on the servers before the request they should affect.
constexpr uint32_t kConnLiveAudio = 2;
constexpr uint32_t kConnTalkback = 3;
constexpr uint32_t kConnBroadcast = 4;

class MediaConnTest : public sim_test::MediaSimTest {
protected:
    // Connects, sends the request and reads the 48-byte reply.
    std::unique_ptr<MediaSocket> Open(uint32_t kind, _tagNetHead& reply, uint16_t sequence = 7)
    {
        // The socket is handed to the caller, since closing it would end the connection whose
        // frames the test goes on to read.
        auto socket = std::make_unique<MediaSocket>(m_sim->MediaPort());
        EXPECT_TRUE(socket->Send(MediaConnRequest(kind, "10001", 1, 1, sequence)));
        // Cleared first, so a reply that does not arrive in full leaves zeros and not the values
        // of an earlier one.
        reply = {};
        if (socket->Need(kNetHeadSize))
            NetHeadRead(socket->Take(kNetHeadSize).data(), kNetHeadSize, reply);
        return socket;
    }
};

struct AudioCase {
    const char* name;
    sim::AudioCodec codec;
    uint32_t headCodec;
    size_t frameBytes;         // 0: ADTS frames of any size
    uint32_t frameMicroseconds;
};

TEST_F(MediaConnTest, LiveAudioRepliesThenSendsStatusHeadAndFramesOfEachCodec)
{
    // Sizes and durations belong together at 8000 samples a second: 320 bytes of G.711 are 320
    // samples, or 40 ms; G.726 packs the same 320 samples at 4 bits each into 160 bytes; an AAC
    // frame of 1024 samples lasts 128 ms.
    const AudioCase cases[] = {
        {"G.711 A-law", sim::AudioCodec::G711A, 1, 320, 40000},
        {"G.711 mu-law", sim::AudioCodec::G711U, 2, 320, 40000},
        {"G.726", sim::AudioCodec::G726, 3, 160, 40000},
        {"AAC", sim::AudioCodec::AAC, 4, 0, 128000},
    };
    for (const AudioCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before connecting, so that both the audio head and the frames of this connection use
        // the codec.
        Media().SetChannelSetup("10001", 1, {sim::VideoCodec::H264, c.codec, {}});
        _tagNetHead reply{};
        auto socket = Open(kConnLiveAudio, reply);
        EXPECT_EQ(reply.ucMark1, kNetHeadMark1);
        EXPECT_EQ(reply.ucType, 3);
        EXPECT_EQ(reply.usCommand, 4);
        EXPECT_EQ(reply.ucResult, 0);
        EXPECT_EQ(reply.usSequence, 7);
        // The length in the head counts the head itself, so a reply without a payload says 48 and
        // not 0.
        EXPECT_EQ(reply.uiLength, kNetHeadSize);

        auto status = ReadMediaFrame(*socket);
        ASSERT_TRUE(status);
        EXPECT_EQ(status->type, kMediaFrameStatus);
        ASSERT_EQ(status->payload.size(), 4u);
        EXPECT_EQ(LittleU32(status->payload.data()), 0u);

        auto head = ReadMediaFrame(*socket);
        ASSERT_TRUE(head);
        EXPECT_EQ(head->type, kMediaFrameAudioHead);
        ASSERT_EQ(head->payload.size(), 16u);
        // The bytes 50 43 41 48 in wire order, the letters PCAH, read as a little-endian number.
        // The talkback test sends the same mark.
        EXPECT_EQ(LittleU32(head->payload.data()), 0x48414350u);
        EXPECT_EQ(LittleU32(head->payload.data() + 4), c.headCodec);
        EXPECT_EQ(LittleU32(head->payload.data() + 8), 8000u);

        uint64_t lastStamp = 0;
        for (int i = 0; i < 3; ++i) {
            auto frame = ReadMediaFrame(*socket);
            ASSERT_TRUE(frame);
            EXPECT_EQ(frame->type, kMediaFrameAudio);
            ASSERT_GT(frame->payload.size(), 16u);
            const uint8_t* p = frame->payload.data();
            EXPECT_EQ(LittleU32(p), 0u);
            // Each audio payload opens with 16 bytes: a zero word, the length of the data and a
            // 64-bit time stamp. The length leaves those 16 bytes out.
            EXPECT_EQ(LittleU32(p + 4), frame->payload.size() - 16);
            if (c.frameBytes != 0) {
                EXPECT_EQ(LittleU32(p + 4), c.frameBytes);
            } else {
                // One whole ADTS frame: sync word, and its own length field.
                EXPECT_EQ(p[16], 0xFF);
                // The sync word is 12 bits long; the low half of this byte holds other ADTS fields
                // and is masked off.
                EXPECT_EQ(p[17] & 0xF0, 0xF0);
                // ADTS spreads its 13-bit frame length over header bytes 3 to 5, here at 19 to 21
                // behind the 16 bytes. With low bits 0, then 0x10 and 0x60, it gives 128 + 3 =
                // 131, header included.
                const size_t adtsLength = (static_cast<size_t>(p[19] & 0x03) << 11) | (static_cast<size_t>(p[20]) << 3) |
                                          (p[21] >> 5);
                EXPECT_EQ(adtsLength, frame->payload.size() - 16);
            }
            // The stamp is in microseconds, low half first.
            const uint64_t stamp = LittleU32(p + 8) | (static_cast<uint64_t>(LittleU32(p + 12)) << 32);
            // The first frame has nothing to be compared with; only the distance between stamps is
            // fixed, not their start.
            if (i > 0) {
                EXPECT_EQ(stamp - lastStamp, c.frameMicroseconds);
            }
            lastStamp = stamp;
        }
    }
    // Each codec opened a connection of its own, and the records stay after the sockets are gone,
    // so four are expected.
    ASSERT_TRUE(Media().WaitFor([](const auto& c) { return c.size() == 4 && c[0].audioPacketsSent >= 3; }));
    const MediaConnRecord record = Media().Connections()[0];
    EXPECT_EQ(record.kind, MediaConnRecord::Kind::Conn);
    EXPECT_EQ(record.type, 3);
    // The request carries command 3 and the reply checked above carries 4, both under type 3.
    EXPECT_EQ(record.command, 3);
    EXPECT_EQ(record.session, "SESSION");
    EXPECT_EQ(record.requestKind, kConnLiveAudio);
    EXPECT_EQ(record.device, "10001");
    EXPECT_EQ(record.channel, 1u);
    EXPECT_EQ(record.streamType, 1);
}

struct AnswerCase {
    const char* name;
    MediaConnScript script;
    bool reply;
    uint8_t firstFrame;   // 0: nothing follows the reply
    uint32_t status;
};

// Sets only the three fields the cases vary; the others keep the defaults of the script.
MediaConnScript ConnScript(bool answer, uint8_t result, uint32_t status = 0)
{
    MediaConnScript s;
    s.answer = answer;
    s.result = result;
    s.status = status;
    return s;
}

TEST_F(MediaConnTest, RefusesStaysSilentOrReportsAStatusAsScripted)
{
    const AnswerCase cases[] = {
        {"refused 3", ConnScript(true, 3), true, 0, 0},
        {"refused 5", ConnScript(true, 5), true, 0, 0},
        {"never answered", ConnScript(false, 0), false, 0, 0},
        {"accepted 2, status 7", ConnScript(true, 2, 7), true, kMediaFrameStatus, 7},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Queued before connecting, so that the connection opened next takes this script.
        Media().QueueConnScripts({c.script});
        MediaSocket socket(m_sim->MediaPort());
        ASSERT_TRUE(socket.Send(MediaConnRequest(kConnLiveAudio, "10001", 0, 0, 11)));
        if (!c.reply) {
            // Silence can only be shown by waiting: the check passes when not a single byte has
            // come within 400 ms.
            EXPECT_FALSE(socket.Need(1, 400));
            continue;
        }
        ASSERT_TRUE(socket.Need(kNetHeadSize));
        _tagNetHead reply{};
        NetHeadRead(socket.Take(kNetHeadSize).data(), kNetHeadSize, reply);
        EXPECT_EQ(reply.ucResult, c.script.result);
        EXPECT_EQ(reply.usSequence, 11);
        // Results 3 and 5 end with the reply, while result 2 is followed by frames although it is
        // not zero.
        if (c.firstFrame == 0) {
            EXPECT_FALSE(socket.Need(1, 300));
            continue;
        }
        auto frame = ReadMediaFrame(socket);
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->type, c.firstFrame);
        EXPECT_EQ(LittleU32(frame->payload.data()), c.status);
    }
}

TEST_F(MediaConnTest, TalkbackRecordsTheClientsFramesWhileStreaming)
{
    _tagNetHead reply{};
    auto socket = Open(kConnTalkback, reply);
    ASSERT_EQ(reply.ucResult, 0);
    // The status and the audio head come first and have to be read off before any later frame can
    // be looked at.
    ASSERT_TRUE(ReadMediaFrame(*socket));   // status
    auto head = ReadMediaFrame(*socket);
    ASSERT_TRUE(head);
    EXPECT_EQ(head->type, kMediaFrameAudioHead);

    // Same layout as the server's audio head: the mark, codec 1 and 0x1F40, which is 8000.
    const std::vector<uint8_t> clientHead = {'P', 'C', 'A', 'H', 1, 0, 0, 0, 0x40, 0x1F, 0, 0, 1, 0, 16, 0};
    // The 16 leading bytes are a zero word, length 4 and the stamp 0x3E8, or 1000; the last four
    // bytes are the sound itself.
    std::vector<uint8_t> audio = {0, 0, 0, 0, 4, 0, 0, 0, 0xE8, 0x03, 0, 0, 0, 0, 0, 0, 0xD5, 0xD5, 0x55, 0x55};
    std::vector<uint8_t> bytes = MediaTestFrame(kMediaFrameAudioHead, clientHead);
    for (const auto& f : {MediaTestFrame(kMediaFrameAudio, audio), MediaTestFrame(kMediaFrameKeepAlive),
                          MediaTestFrame(kMediaFrameAudio, audio), MediaTestFrame(kMediaFrameBye)})
        bytes.insert(bytes.end(), f.begin(), f.end());
    // In two pieces cut inside a frame.
    ASSERT_TRUE(socket->Send(bytes.data(), 30));
    // The pause makes it likely that the server reads the two pieces separately.
    std::this_thread::sleep_for(50ms);
    ASSERT_TRUE(socket->Send(bytes.data() + 30, bytes.size() - 30));

    // The goodbye is sent last, so once it is counted the frames before it have been handled too.
    ASSERT_TRUE(Media().WaitFor([](const auto& c) { return c.size() == 1 && c[0].goodbyes == 1; }));
    const MediaConnRecord record = Media().Connections()[0];
    EXPECT_EQ(record.requestKind, kConnTalkback);
    // Five frames were sent; the keep-alive and the goodbye are only counted, which leaves the
    // head and the two audio frames.
    ASSERT_EQ(record.frames.size(), 3u);
    EXPECT_EQ(record.frames[0].type, kMediaFrameAudioHead);
    EXPECT_EQ(record.frames[0].payload, clientHead);
    EXPECT_EQ(record.frames[1].type, kMediaFrameAudio);
    EXPECT_EQ(record.frames[1].payload, audio);
    EXPECT_EQ(record.frames[2].payload, audio);
    EXPECT_EQ(record.keepAlives, 1);
    auto frame = ReadMediaFrame(*socket);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->type, kMediaFrameAudio);
}

// The count is passed apart from the devices, so that a test can claim more entries than it sends.
std::vector<uint8_t> BroadcastList(uint32_t count, const std::vector<std::pair<std::string, int32_t>>& devices)
{
    std::vector<uint8_t> out(4);
    std::memcpy(out.data(), &count, 4);
    for (const auto& [id, channel] : devices) {
        _tagBcDevice d{};
        // Copies at most one character less than the field into a zeroed record, so a long id is
        // cut and stays terminated.
        std::strncpy(d.szDevIDNO, id.c_str(), sizeof(d.szDevIDNO) - 1);
        d.iChannel = channel;
        const auto* p = reinterpret_cast<const uint8_t*>(&d);
        out.insert(out.end(), p, p + sizeof(d));
    }
    return out;
}

TEST_F(MediaConnTest, BroadcastDecodesListsAndSendsStatusFrames)
{
    _tagNetHead reply{};
    auto socket = Open(kConnBroadcast, reply);
    ASSERT_EQ(reply.ucResult, 0);
    auto status = ReadMediaFrame(*socket);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->type, kMediaFrameStatus);

    const std::vector<std::pair<std::string, int32_t>> devices = {{"10001", 0}, {"10002", 3}};
    const std::vector<uint8_t> list = MediaTestFrame(kMediaFrameBcList, BroadcastList(2, devices));
    // 8 bytes of frame head and 4 of count make the 12; two entries of 44 bytes bring the frame to
    // 100.
    EXPECT_EQ(list.size(), 12u + 2 * 44u);
    ASSERT_TRUE(socket->Send(list));
    // A count that claims more entries than arrived is not decoded.
    ASSERT_TRUE(socket->Send(MediaTestFrame(kMediaFrameBcList, BroadcastList(3, devices))));
    // Waiting for both frames proves that the second list was handled, so a single decoded list
    // below means it was turned down and not merely late. Its raw frame is still recorded.
    ASSERT_TRUE(Media().WaitFor([](const auto& c) { return c.size() == 1 && c[0].frames.size() == 2; }));
    MediaConnRecord record = Media().Connections()[0];
    ASSERT_EQ(record.broadcastLists.size(), 1u);
    EXPECT_EQ(record.broadcastLists[0], devices);

    Media().SendBroadcastStatus("10002", 7);
    auto frame = ReadMediaFrame(*socket);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->type, kMediaFrameBcStatus);
    // The id field takes the first 36 bytes and the status the last 4.
    ASSERT_EQ(frame->payload.size(), 40u);
    EXPECT_STREQ(reinterpret_cast<const char*>(frame->payload.data()), "10002");
    EXPECT_EQ(LittleU32(frame->payload.data() + 36), 7u);
    // A broadcast streams no audio of its own.
    EXPECT_FALSE(socket->Need(1, 300));
}

// ---- media address answers of the directory server

std::vector<uint8_t> MediaAddressPayload(uint32_t kind)
{
    // The kind stands at offset 0 and the device request at 4; whatever lies behind them stays
    // zero.
    std::vector<uint8_t> payload(628);
    std::memcpy(payload.data(), &kind, 4);
    _tagMediaDevReq req{};
    // Separate from the kind above: this one stays the same in each request, while the outer kind
    // decides which listener's port is answered.
    req.uiRequestKind = 2;
    std::strncpy(req.szDevIDNO, "10001", sizeof(req.szDevIDNO) - 1);
    std::memcpy(payload.data() + 4, &req, sizeof(req));
    return payload;
}

TEST_F(MediaConnTest, DirectoryAnswersMediaAddressRequestsWithTheMediaServer)
{
    sim_test::UdpClient udp;
    const uint16_t directoryPort = m_sim->DirectoryPort();
    // Comes back as the last four bytes of the answer, at offset 252.
    Media().SetAudioEncoderType(3);
    udp.Send(3, 1, 9, MediaAddressPayload(1), directoryPort);
    auto answer = udp.Receive();
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->bytes.size(), 256u);
    const _tagNetHead head = answer->Head();
    EXPECT_EQ(head.ucType, 3);
    EXPECT_EQ(head.usCommand, 2);
    EXPECT_EQ(head.ucResult, 0);
    EXPECT_EQ(head.usSequence, 9);
    EXPECT_EQ(head.uiLength, 256u);
    uint16_t port = 0;
    // Offsets in the answer count from behind the 48-byte head: the port is at 198 of the payload,
    // the address text at 132.
    std::memcpy(&port, answer->bytes.data() + 48 + 198, 2);
    EXPECT_EQ(port, m_sim->MediaPort());
    EXPECT_STREQ(reinterpret_cast<const char*>(answer->bytes.data() + 48 + 4 + 128), "127.0.0.1");
    EXPECT_EQ(LittleU32(answer->bytes.data() + 252), 3u);

    // The data sessions' kinds still get the data listener.
    udp.Send(3, 1, 10, MediaAddressPayload(2), directoryPort);
    answer = udp.Receive();
    ASSERT_TRUE(answer);
    std::memcpy(&port, answer->bytes.data() + 48 + 198, 2);
    // Outer kind 2 gets the data port at the same offset where kind 1 got the media port.
    EXPECT_EQ(port, m_sim->DataPort());
}

TEST_F(MediaConnTest, MediaAddressAnswersTakeRefusalsAndFaults)
{
    sim_test::UdpClient udp;
    const uint16_t directoryPort = m_sim->DirectoryPort();
    sim::DirectoryServer& directory = m_sim->Directory();

    directory.SetMediaAddressRefusal(45);
    udp.Send(3, 1, 1, MediaAddressPayload(1), directoryPort);
    auto answer = udp.Receive();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->Head().ucResult, 45);
    // A refusal is a bare head with the code in its result; no address follows.
    EXPECT_EQ(answer->bytes.size(), kNetHeadSize);
    // The refusal holds until it is cleared, and without this the next steps would be refused as
    // well.
    directory.SetMediaAddressRefusal(0);

    directory.MalformNextReplies(sim::Malform::WrongSequence, 1);
    udp.Send(3, 1, 2, MediaAddressPayload(1), directoryPort);
    answer = udp.Receive();
    ASSERT_TRUE(answer);
    EXPECT_NE(answer->Head().usSequence, 2);
    // The result still says success, so a client can tell this answer is not its own only by
    // comparing the sequence.
    EXPECT_EQ(answer->Head().ucResult, 0);

    directory.ForgeNextReplies(1);
    udp.Send(3, 1, 3, MediaAddressPayload(1), directoryPort);
    answer = udp.Receive();
    ASSERT_TRUE(answer);
    // Here the sequence is right and the sender's port is not the directory's, so a client has to
    // compare the port as well.
    EXPECT_NE(answer->fromPort, directoryPort);
    EXPECT_EQ(answer->Head().usSequence, 3);

    // Comes last because silence stays on, and no request after it would be answered.
    directory.SetSilent(true);
    udp.Send(3, 1, 4, MediaAddressPayload(1), directoryPort);
    EXPECT_FALSE(udp.Receive(400));
}

} // namespace
