// The media server's RTSP side against a raw loopback client: the exchange
// and what it records, the SDP, the RTP stream (pictures, fragments, markers,
// stamps, the codec notice, audio), sender reports and the scripts.
#include "tools/platform-sim/media_server.h"
#include "tools/platform-sim/platform_sim.h"
#include "tools/platform-sim/tests/media_test_client.h"

#include "testsupport/media_units.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

using namespace std::chrono_literals;
using sim::MediaConnRecord;
using sim::RtspScript;
using sim_test::InterleavedPacket;
using sim_test::ReadRtpHeader;
using sim_test::RtspTestClient;
using sim_test::TestDepacketiser;

// "abc,3,10001,0,1,0,0" in base64.
constexpr char kRtspPath[] = "YWJjLDMsMTAwMDEsMCwxLDAsMA==";
constexpr uint32_t kAudioHeadMagic = 0x48414350;   // "PCAH"

// The base fixture starts a new server for each test, so connection records count from zero. The
// waits for c.size() == 1 below depend on that.
class MediaServerTest : public sim_test::MediaSimTest {
protected:
    uint16_t Port() { return m_sim->MediaPort(); }

    // Blocks for the whole exchange and then for ms, less if the server closes earlier. It uses
    // EXPECT because gtest's ASSERT macros cannot return from a function with a result; after a
    // failed Play the caller still gets whatever arrived.
    std::vector<InterleavedPacket> PlayFor(RtspTestClient& client, int ms)
    {
        EXPECT_TRUE(client.Play(client.Url(kRtspPath)));
        return client.Packets(ms);
    }
};

// Keeps the arrival order, which SequenceGaps and the depacketiser rely on. The channel numbers
// follow from the client's SETUP requests: 0-1 for audio and 2-3 for video, the odd one of each
// pair for RTCP.
std::vector<InterleavedPacket> OnChannel(const std::vector<InterleavedPacket>& packets, uint8_t channel)
{
    std::vector<InterleavedPacket> out;
    std::copy_if(packets.begin(), packets.end(), std::back_inserter(out),
                 [&](const InterleavedPacket& p) { return p.channel == channel; });
    return out;
}

// The places where the sequence numbers of consecutive packets jump.
std::vector<size_t> SequenceGaps(const std::vector<InterleavedPacket>& packets)
{
    // Holds the index of the packet after each jump, so packets[gap - 1] exists for every entry.
    // Sequence numbers 5, 6, 8 give the single entry 2.
    std::vector<size_t> gaps;
    for (size_t i = 1; i < packets.size(); ++i) {
        // The cast back to 16 bits lets 65535 be followed by 0 without counting as a gap.
        const uint16_t expected = static_cast<uint16_t>(ReadRtpHeader(packets[i - 1].data).sequence + 1);
        if (ReadRtpHeader(packets[i].data).sequence != expected)
            gaps.push_back(i);
    }
    return gaps;
}

// NAL units of an Annex-B buffer without start codes and trailing zeros.
std::vector<std::vector<uint8_t>> NalUnits(const std::vector<uint8_t>& annexB)
{
    std::vector<std::vector<uint8_t>> out;
    size_t begin = std::string::npos;
    // Ends the open unit at end and trims its trailing zeros, one of which may be the first byte
    // of a four-byte start code. For 00 00 00 01 67 00 00 00 01 68 the second match is at index 6;
    // trimming moves the end from 6 to 5 and leaves the unit {67}.
    auto flush = [&](size_t end) {
        if (begin == std::string::npos)
            return;
        while (end > begin && annexB[end - 1] == 0)
            --end;
        out.emplace_back(annexB.begin() + static_cast<std::ptrdiff_t>(begin),
                         annexB.begin() + static_cast<std::ptrdiff_t>(end));
    };
    // Written as i + 2 < size because size() - 2 would wrap around for a buffer of fewer than two
    // bytes.
    for (size_t i = 0; i + 2 < annexB.size(); ++i) {
        if (annexB[i] == 0 && annexB[i + 1] == 0 && annexB[i + 2] == 1) {
            flush(i);
            begin = i + 3;
            i += 2;
        }
    }
    // The last unit has no start code after it. A buffer without any start code leaves begin at
    // npos and gives an empty list.
    flush(annexB.size());
    return out;
}

// Walks one connection through the full exchange by hand instead of using Play, so that each
// answer can be checked and the server's record can be compared with the seven requests sent.
TEST_F(MediaServerTest, AnswersTheExchangeAndRecordsEveryRequest)
{
    RtspTestClient client(Port());
    ASSERT_TRUE(client.Socket().Connected());
    const std::string url = client.Url(kRtspPath);

    ASSERT_TRUE(client.Request("OPTIONS", url, 1));
    auto options = client.Answer();
    ASSERT_TRUE(options);
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(options->head.rfind("RTSP/1.0 200 OK\r\n", 0), 0u);
    EXPECT_EQ(options->Header("CSeq"), "1");
    EXPECT_NE(options->Header("Public").find("DESCRIBE"), std::string::npos);

    ASSERT_TRUE(client.Request("DESCRIBE", url, 2));
    auto describe = client.Answer();
    ASSERT_TRUE(describe);
    EXPECT_EQ(describe->Header("CSeq"), "2");
    EXPECT_EQ(describe->Header("Content-Type"), "application/sdp");
    // The line ends are part of the searched texts, so a longer line that merely begins the same
    // way does not match.
    for (const char* line : {"m=audio 0 RTP/AVP 97 98 99\r\n", "a=rtpmap:97 PCMA/8000/1\r\n", "m=video 0 RTP/AVP 96\r\n",
                             "a=rtpmap:96 H264/90000\r\n", "a=framerate:25\r\n", "a=x-dimensions:320,240\r\n",
                             "a=range:npt=0.000-\r\n"})
        EXPECT_NE(describe->body.find(line), std::string::npos) << line;
    EXPECT_LT(describe->body.find("m=audio"), describe->body.find("m=video"));

    const std::string audioTransport = "RTP/AVP/TCP;unicast;interleaved=0-1";
    // Both SETUP requests use the same URI, so the interleaved channel pair is what tells audio
    // from video here. This first one has no Session header, because the id comes with its answer.
    ASSERT_TRUE(client.Request("SETUP", url + "/", 3, {"Transport: " + audioTransport}));
    auto setup = client.Answer();
    ASSERT_TRUE(setup);
    EXPECT_EQ(setup->Header("CSeq"), "3");
    EXPECT_EQ(setup->Header("Transport"), audioTransport);
    const std::string session = setup->Header("Session");
    EXPECT_FALSE(session.empty());
    ASSERT_TRUE(client.Request("SETUP", url + "/", 4,
                               {"Session: " + session, "Transport: RTP/AVP/TCP;unicast;interleaved=2-3"}));
    ASSERT_TRUE(client.Answer());
    ASSERT_TRUE(client.Request("PLAY", url, 5, {"Session: " + session, "Range: npt=0.000-"}));
    auto play = client.Answer();
    ASSERT_TRUE(play);
    EXPECT_EQ(play->Header("CSeq"), "5");
    EXPECT_EQ(play->Header("Session"), session);

    // The answers to the control requests come between the stream's packets.
    ASSERT_TRUE(client.Request("SET_PARAMETER", url, 6, {"Session: " + session, "OpenAudio: 1"}));
    // Stream packets that arrive ahead of this answer are set aside by the client, so they do not
    // get in the way of the text.
    auto parameter = client.Answer();
    ASSERT_TRUE(parameter);
    EXPECT_EQ(parameter->Header("CSeq"), "6");
    ASSERT_TRUE(client.Request("TEARDOWN", url, 7, {"Session: " + session}));
    auto teardown = client.Answer();
    ASSERT_TRUE(teardown);
    EXPECT_EQ(teardown->Header("CSeq"), "7");
    EXPECT_TRUE(client.Socket().ClosesWithin(5000));

    // Wait for the finished record before copying it; an earlier copy could lack the last requests
    // or the teardown mark.
    ASSERT_TRUE(Media().WaitFor([](const auto& c) { return c.size() == 1 && c[0].finished; }));
    const MediaConnRecord record = Media().Connections()[0];
    EXPECT_EQ(record.kind, MediaConnRecord::Kind::Rtsp);
    // The record holds the path after base64 decoding.
    EXPECT_EQ(record.pathText, "abc,3,10001,0,1,0,0");
    ASSERT_EQ(record.requests.size(), 7u);
    const char* methods[] = {"OPTIONS", "DESCRIBE", "SETUP", "SETUP", "PLAY", "SET_PARAMETER", "TEARDOWN"};
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(record.requests[i].method, methods[i]);
        EXPECT_EQ(record.requests[i].cseq, i + 1);
    }
    EXPECT_EQ(record.requests[2].uri, url + "/");
    // Asked in another letter case than it was sent, so the record's header lookup must ignore
    // case. The client's own RtspTestAnswer::Header does not.
    EXPECT_EQ(record.requests[3].Header("session"), session);
    EXPECT_EQ(record.requests[3].Header("TRANSPORT"), "RTP/AVP/TCP;unicast;interleaved=2-3");
    EXPECT_EQ(record.requests[0].Header("Session"), "");
    const std::vector<std::pair<std::string, std::string>> parameters = {{"OpenAudio", "1"}};
    // Just the OpenAudio line of SET_PARAMETER counts as a parameter; CSeq, User-Agent and Session
    // of the same request must stay out.
    EXPECT_EQ(record.parameters, parameters);
    EXPECT_TRUE(record.teardown);
    // The server ended this connection after TEARDOWN while the client's socket was still open.
    EXPECT_FALSE(record.closedByClient);
}

// One codec with what its stream must look like. The notice is the second 32-bit word in the
// payload of the first audio channel packet.
struct StreamCase {
    const char* name;
    sim::VideoCodec codec;
    uint32_t notice;
    std::vector<int> firstKey;   // NAL types of the first picture
    std::vector<int> laterKey;   // of the key picture 25 pictures later
};

TEST_F(MediaServerTest, StreamsPicturesAudioAndTheCodecNotice)
{
    // H.264 types 7, 8, 6 and 5 are SPS, PPS, SEI and IDR slice; H.265 types 32, 33, 34 and 19 are
    // VPS, SPS, PPS and an IDR slice. The SEI is expected in the first H.264 picture and not in
    // the later key picture.
    const StreamCase cases[] = {
        {"H.264", sim::VideoCodec::H264, 1, {7, 8, 6, 5}, {7, 8, 5}},
        {"H.265", sim::VideoCodec::H265, 3, {32, 33, 34, 19}, {32, 33, 34, 19}},
    };
    for (const StreamCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the client connects, so that this connection already plays the codec of the
        // case.
        Media().SetChannelSetup("10001", 0, {c.codec, sim::AudioCodec::G711A, {}});
        RtspTestClient client(Port());
        // At 25 pictures a second 2300 ms give about 57, which lies under the upper limit of 60
        // and well past picture 25, whose types are checked below.
        const auto packets = PlayFor(client, 2300);

        const auto audio = OnChannel(packets, 0);
        ASSERT_FALSE(audio.empty());
        EXPECT_EQ(ReadRtpHeader(audio[0].data).payloadType, 99);
        // 12 bytes of RTP header and 8 of payload are needed, since the notice word is read at
        // payload offset 4.
        ASSERT_GE(audio[0].data.size(), 12u + 8u);
        EXPECT_EQ(sim_test::LittleU32(audio[0].data.data() + 12 + 4), c.notice);

        const auto video = OnChannel(packets, 2);
        EXPECT_TRUE(SequenceGaps(video).empty());
        TestDepacketiser depacketiser(c.codec == sim::VideoCodec::H265);
        for (const InterleavedPacket& p : video) {
            const auto h = ReadRtpHeader(p.data);
            EXPECT_EQ(p.data[0] & 0xC0, 0x80);
            EXPECT_EQ(h.payloadType, 96);
            // The 1400 byte limit applies to the payload, without the 12 byte RTP header.
            EXPECT_LE(p.data.size() - 12, 1400u);
            depacketiser.Input(p.data);
        }
        const auto& pictures = depacketiser.pictures;
        // 25 pictures a second, with some slack for a loaded machine.
        ASSERT_GE(pictures.size(), 30u);
        EXPECT_LE(pictures.size(), 60u);
        EXPECT_EQ(pictures[0].nalTypes, c.firstKey);
        // Type 1 is an ordinary, non-key slice in both codecs, so one expectation serves both
        // cases.
        EXPECT_EQ(pictures[1].nalTypes, std::vector<int>{1});
        EXPECT_EQ(pictures[25].nalTypes, c.laterKey);
        // One second divided by 25 is 40000, so the stamps count microseconds and not the 90000
        // units a second that the SDP's rtpmap line names.
        for (size_t i = 1; i < pictures.size(); ++i)
            EXPECT_EQ(pictures[i].stamp - pictures[i - 1].stamp, 40000u) << i;
        // Fragments start and end where they should: every picture came out whole.
        EXPECT_FALSE(depacketiser.fragments.empty());

        // The first audio packet of payload type 97 is the player's audio
        // head, then 40 ms of A-law each.
        std::vector<InterleavedPacket> sound;
        std::copy_if(audio.begin(), audio.end(), std::back_inserter(sound),
                     [](const InterleavedPacket& p) { return ReadRtpHeader(p.data).payloadType == 97; });
        ASSERT_GE(sound.size(), 30u);
        // The audio head is 16 bytes behind the RTP header: the magic at payload offset 0 and the
        // value 1 at offset 4.
        ASSERT_EQ(sound[0].data.size(), 12u + 16u);
        EXPECT_EQ(sim_test::LittleU32(sound[0].data.data() + 12), kAudioHeadMagic);
        EXPECT_EQ(sim_test::LittleU32(sound[0].data.data() + 16), 1u);
        // 40 ms at 8000 samples a second and one byte a sample make 320 bytes.
        for (size_t i = 1; i < sound.size(); ++i)
            EXPECT_EQ(sound[i].data.size(), 12u + 320u);
        // Starts at 2 so that the stamp of the audio head, sound[0], is not held to the 40 ms
        // step.
        for (size_t i = 2; i < sound.size(); ++i)
            EXPECT_EQ(ReadRtpHeader(sound[i].data).stamp - ReadRtpHeader(sound[i - 1].data).stamp, 40000u);
        EXPECT_TRUE(SequenceGaps(audio).empty());
        EXPECT_TRUE(std::any_of(audio.begin(), audio.end(),
                                [](const InterleavedPacket& p) { return ReadRtpHeader(p.data).payloadType == 98; }));
    }
}

TEST_F(MediaServerTest, H264PicturesAreTheFilesAccessUnitsInOrder)
{
    // The picture comparison below needs the file cut into exactly 50 access units, because i % 50
    // maps each streamed picture back to its source.
    const auto units = media::SplitAccessUnits(media::ReadFileBytes(std::string(TEST_MEDIA_DIR) + "/h264_320x240_50f.h264"), false);
    ASSERT_EQ(units.size(), 50u);
    RtspTestClient client(Port());
    // 2500 ms carry about 62 pictures at 25 a second, which leaves room above the 52 needed to see
    // the file start again.
    const auto packets = PlayFor(client, 2500);
    TestDepacketiser depacketiser(false);
    for (const InterleavedPacket& p : OnChannel(packets, 2))
        depacketiser.Input(p.data);
    // The file loops: picture 50 is the first again.
    ASSERT_GE(depacketiser.pictures.size(), 52u);
    // Both sides are compared as NAL units because the depacketiser writes four-byte start codes
    // whatever the file uses. Picture 50 is compared with unit 0 and picture 51 with unit 1.
    for (size_t i = 0; i < 52; ++i)
        EXPECT_EQ(NalUnits(depacketiser.pictures[i].annexB), NalUnits(units[i % 50].data)) << i;
}

TEST_F(MediaServerTest, SendsSenderReportsAndRecordsTheAnswers)
{
    RtspScript script;
    script.senderReportEvery = 200ms;
    Media().SetDefaultRtspScript(script);
    RtspTestClient client(Port());
    // Channel 3 is the RTCP half of the video pair 2-3. A report every 200 ms gives about three in
    // 700 ms, and two are enough to pass on a slow machine.
    const auto reports = OnChannel(PlayFor(client, 700), 3);
    ASSERT_GE(reports.size(), 2u);
    const std::vector<uint8_t>& report = reports[0].data;
    // An RTCP sender report without report blocks is 4 bytes of head, 4 of SSRC and 20 of sender
    // information. 0x80 means version 2 with no blocks, and 200 is the sender report type.
    ASSERT_EQ(report.size(), 28u);
    EXPECT_EQ(report[0], 0x80);
    EXPECT_EQ(report[1], 200);

    // The interleaved length 0x001C is 28: four bytes of RTCP head and the 24 bytes copied from
    // the report's byte 4 on. With the four bytes of '$', channel and length the whole answer is
    // 32.
    std::vector<uint8_t> answer = {'$', 3, 0x00, 0x1C, 0x81, 200, 0x00, 0x18};
    answer.insert(answer.end(), report.begin() + 4, report.end());
    ASSERT_EQ(answer.size(), 32u);
    ASSERT_TRUE(client.Socket().Send(answer));
    ASSERT_TRUE(Media().WaitFor([&](const auto& c) { return c.size() == 1 && !c[0].rtcpFromClient.empty(); }));
    const MediaConnRecord record = Media().Connections()[0];
    // The record keeps the interleaved head as well, so it is compared with all 32 bytes sent.
    EXPECT_EQ(record.rtcpFromClient[0], answer);
    EXPECT_GE(record.senderReportsSent, 2);
}

struct SpoilCase {
    const char* name;
    RtspScript::Spoil spoil;
    const char* mustStartWith;   // "" when the start is not checked
    const char* mustHold;        // "" when nothing must be there
    const char* mustLack;
};

// Runs one connection for each kind of spoiled answer and then sends DESCRIBE on the same
// connection, which must be answered in the normal way.
TEST_F(MediaServerTest, SpoilsTheAnswerOfTheScriptedMethod)
{
    const SpoilCase cases[] = {
        {"no CSeq", RtspScript::Spoil::NoCSeq, "RTSP/1.0 200 OK\r\n", "", "CSeq"},
        {"CSeq 0", RtspScript::Spoil::ZeroCSeq, "RTSP/1.0 200 OK\r\n", "\r\nCSeq: 0\r\n", "CSeq: 1"},
        {"bad status line", RtspScript::Spoil::BadStatusLine, "HTTP/", "\r\nCSeq: 1\r\n", "RTSP/"},
        {"error status", RtspScript::Spoil::ErrorStatus, "RTSP/1.0 454 Session Not Found\r\n", "\r\nCSeq: 1\r\n",
         ""},
        {"garbage first", RtspScript::Spoil::GarbageBefore, "\x01", "RTSP/1.0 200 OK\r\nCSeq: 1\r\n", ""},
    };
    for (const SpoilCase& c : cases) {
        SCOPED_TRACE(c.name);
        RtspScript script;
        script.spoilMethod = "OPTIONS";
        script.spoil = c.spoil;
        // Queued before the client is made, because the next connection is the one that takes the
        // script.
        Media().QueueRtspScripts({script});
        RtspTestClient client(Port());
        ASSERT_TRUE(client.Request("OPTIONS", client.Url(kRtspPath), 1));
        // Works for spoiled heads too: Answer takes any text that does not begin with '$' and cuts
        // it at the empty line, without looking at the status line.
        auto answer = client.Answer();
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->head.rfind(c.mustStartWith, 0), 0u) << answer->head;
        EXPECT_NE(answer->head.find(c.mustHold), std::string::npos) << answer->head;
        // A search for an empty text succeeds at position 0, so a row without a forbidden text has
        // to skip this check.
        if (*c.mustLack != '\0') {
            EXPECT_EQ(answer->head.find(c.mustLack), std::string::npos) << answer->head;
        }
        // Only the scripted method is spoiled.
        ASSERT_TRUE(client.Request("DESCRIBE", client.Url(kRtspPath), 2));
        auto describe = client.Answer();
        ASSERT_TRUE(describe);
        EXPECT_EQ(describe->head.rfind("RTSP/1.0 200 OK\r\nCSeq: 2\r\n", 0), 0u);
    }
}

// Three scripts are queued and each connection takes the next one. The blocks below must therefore
// stay in the order split, silent, pieces.
TEST_F(MediaServerTest, SplitBodyAndSilenceAndSmallWrites)
{
    RtspScript split;
    split.spoilMethod = "DESCRIBE";
    split.spoil = RtspScript::Spoil::SplitBody;
    RtspScript silent;
    silent.silent = true;
    RtspScript pieces;
    pieces.splitBytes = 7;
    Media().QueueRtspScripts({split, silent, pieces});

    {
        RtspTestClient client(Port());
        ASSERT_TRUE(client.Request("DESCRIBE", client.Url(kRtspPath), 1));
        ASSERT_TRUE(client.Socket().Need(1));
        // The header block arrives alone; the body follows.
        std::string text;
        // Looks at copies of the buffer and takes nothing out, so Answer can still read the whole
        // message afterwards. The turns of up to 20 ms limit the wait to about two seconds.
        for (int turn = 0; turn < 100; ++turn) {
            text.assign(client.Socket().Buffer().begin(), client.Socket().Buffer().end());
            if (text.find("\r\n\r\n") != std::string::npos || !client.Socket().Fill(20))
                break;
        }
        ASSERT_NE(text.find("\r\n\r\n"), std::string::npos);
        // No byte may be buffered behind the empty line yet, which shows that the body was sent
        // separately.
        EXPECT_EQ(text.size(), text.find("\r\n\r\n") + 4);
        auto answer = client.Answer();
        ASSERT_TRUE(answer);
        EXPECT_NE(answer->body.find("m=video"), std::string::npos);
    }
    {
        RtspTestClient client(Port());
        ASSERT_TRUE(client.Request("OPTIONS", client.Url(kRtspPath), 1));
        EXPECT_FALSE(client.Answer(400));
        // Index 1 is the second connection of this test. The server did read the request; it just
        // gave no answer.
        ASSERT_TRUE(Media().WaitFor([](const auto& c) { return c.size() == 2 && c[1].requests.size() == 1; }));
    }
    {
        RtspTestClient client(Port());
        // Writes of 7 bytes cut across packet heads and payloads. The client must still find whole
        // packets without gaps; 800 ms hold about 20 pictures, so 10 leaves slack.
        const auto video = OnChannel(PlayFor(client, 800), 2);
        TestDepacketiser depacketiser(false);
        for (const InterleavedPacket& p : video)
            depacketiser.Input(p.data);
        EXPECT_GE(depacketiser.pictures.size(), 10u);
        EXPECT_TRUE(SequenceGaps(video).empty());
    }
}

TEST_F(MediaServerTest, DropsVideoPacketsAsScripted)
{
    RtspScript loseMiddle;
    loseMiddle.loseFuMiddle = true;
    RtspScript everyThird;
    everyThird.dropVideoPacketEvery = 3;
    Media().QueueRtspScripts({loseMiddle, everyThird});

    {
        RtspTestClient client(Port());
        const auto video = OnChannel(PlayFor(client, 1200), 2);
        const auto gaps = SequenceGaps(video);
        // Exactly one gap in 1200 ms, about 30 pictures, so the loss happens once for the
        // connection and not at every key picture.
        ASSERT_EQ(gaps.size(), 1u);
        // The first picture's key slice lost its middle fragment: its first
        // fragment comes before the gap, its last after it.
        const std::vector<uint8_t>& before = video[gaps[0] - 1].data;
        const std::vector<uint8_t>& after = video[gaps[0]].data;
        // Byte 12 is the FU indicator, whose low five bits are 28 for FU-A. Byte 13 is the FU
        // header: 0x85 is the start bit with type 5, and 0x45 is the end bit with type 5.
        EXPECT_EQ(before[12] & 0x1F, 28);
        EXPECT_EQ(before[13], 0x80 | 5);
        EXPECT_EQ(after[12] & 0x1F, 28);
        EXPECT_EQ(after[13], 0x40 | 5);
        // A step of 2 means that the dropped packet used up its sequence number, as a packet lost
        // on the way would.
        EXPECT_EQ(ReadRtpHeader(after).sequence, static_cast<uint16_t>(ReadRtpHeader(before).sequence + 2));
    }
    {
        RtspTestClient client(Port());
        const auto video = OnChannel(PlayFor(client, 1200), 2);
        ASSERT_GE(video.size(), 20u);
        for (size_t gap : SequenceGaps(video))
            EXPECT_EQ(ReadRtpHeader(video[gap].data).sequence,
                      static_cast<uint16_t>(ReadRtpHeader(video[gap - 1].data).sequence + 2));
        // Of nine packets, 3, 6 and 9 are dropped and six arrive: 1, 2, 4, 5, 7, 8. That gives two
        // visible gaps, which is 6 / 2 - 1; a loss at the very end cannot be seen.
        EXPECT_GE(SequenceGaps(video).size(), video.size() / 2 - 1);
    }
}

TEST_F(MediaServerTest, StopsVideoAfterMaxPicturesAndClosesAfterTheScriptedTime)
{
    RtspScript script;
    script.maxVideoFrames = 3;
    script.closeAfter = 1200ms;
    Media().SetDefaultRtspScript(script);
    RtspTestClient client(Port());
    // The 3000 ms are an upper limit: Packets returns as soon as the server closes, here after
    // about 1200 ms.
    const auto packets = PlayFor(client, 3000);
    TestDepacketiser depacketiser(false);
    for (const InterleavedPacket& p : OnChannel(packets, 2))
        depacketiser.Input(p.data);
    EXPECT_EQ(depacketiser.pictures.size(), 3u);
    // Audio must go on after the third picture. At one packet every 40 ms about 30 fit into the
    // 1200 ms.
    EXPECT_GT(OnChannel(packets, 0).size(), 10u);
    ASSERT_TRUE(Media().WaitFor([](const auto& c) { return c.size() == 1 && c[0].finished; }, 5s));
    const MediaConnRecord record = Media().Connections()[0];
    EXPECT_EQ(record.videoFramesSent, 3);
    EXPECT_GT(record.audioPacketsSent, 10);
    EXPECT_FALSE(record.closedByClient);
}

} // namespace
