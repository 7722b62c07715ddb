// The video RTP depacketiser fed hand-made packets: single NAL units,
// fragments, aggregates, losses, foreign payload types and a frame that
// never ends.
#include "libmedialink/rtsp/rtp_depacketizer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using RtpBytes = std::vector<uint8_t>;

// The payload type has a default so that a case names it only when it differs, as the one with 97
// does.
struct RtpIn {
    uint16_t sequence;
    bool marker;
    RtpBytes payload;
    uint8_t payloadType = 96;
};

// Builds the fixed 12-byte RTP header in network byte order and appends the payload. 0x80 means
// version 2 without padding, extension or CSRC entries. The marker shares a byte with the payload
// type, so a marked packet of type 96 has 0xE0 there; sequence 65534 becomes FF FE.
RtpBytes MakeRtpPacket(const RtpIn& in, uint32_t timestamp = 0x01020304, uint32_t ssrc = 0x0A0B0C0D)
{
    RtpBytes packet = {0x80, static_cast<uint8_t>((in.marker ? 0x80 : 0) | in.payloadType),
                    static_cast<uint8_t>(in.sequence >> 8), static_cast<uint8_t>(in.sequence),
                    static_cast<uint8_t>(timestamp >> 24), static_cast<uint8_t>(timestamp >> 16),
                    static_cast<uint8_t>(timestamp >> 8), static_cast<uint8_t>(timestamp),
                    static_cast<uint8_t>(ssrc >> 24), static_cast<uint8_t>(ssrc >> 16),
                    static_cast<uint8_t>(ssrc >> 8), static_cast<uint8_t>(ssrc)};
    packet.insert(packet.end(), in.payload.begin(), in.payload.end());
    return packet;
}

// Everything the depacketiser returns for the packets, in order.
std::vector<RtpBytes> RtpFeed(CRtpDepacketizer& depacketizer, const std::vector<RtpIn>& packets)
{
    std::vector<RtpBytes> frames;
    for (const RtpIn& in : packets) {
        // Lives for one round of the loop only. A returned frame may point into this buffer, so it
        // is copied out before the round ends.
        RtpBytes packet = MakeRtpPacket(in);
        uint32_t length = 0;
        uint32_t timestamp = 0;
        // The stamps and the timestamp are dropped here; a test of its own checks them.
        RtpStamps stamps;
        if (const uint8_t* frame =
                depacketizer.Input(packet.data(), static_cast<uint32_t>(packet.size()), length, timestamp, stamps))
            frames.emplace_back(frame, frame + length);
    }
    return frames;
}

RtpBytes RtpCat(std::initializer_list<RtpBytes> parts)
{
    RtpBytes out;
    for (const RtpBytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// The start code the depacketiser puts before each NAL unit it returns.
const RtpBytes kRtpStart = {0, 0, 0, 1};
const RtpBytes kRtpSps = {0x67, 0x42, 0x00, 0x1E};
const RtpBytes kRtpPps = {0x68, 0xCE, 0x38, 0x80};
const RtpBytes kRtpSei = {0x06, 0x05, 0x01, 0x80};
const RtpBytes kRtpP = {0x41, 0x9A, 0x11, 0x22};
// An IDR slice (header 0x65) in three FU-A pieces: indicator 0x7C (NRI 3, type 28).
const RtpBytes kRtpIdrStart = {0x7C, 0x85, 0xB8, 0x01};
// The second byte of a fragment holds the start bit 0x80, the end bit 0x40 and the NAL type. So
// 0x85 starts a type 5 unit, 0x05 continues it and 0x45 ends it.
const RtpBytes kRtpIdrMiddle = {0x7C, 0x05, 0x02, 0x03};
const RtpBytes kRtpIdrEnd = {0x7C, 0x45, 0x04};
// What the three pieces must become. The header is the top three bits of the indicator plus the
// type: (0x7C & 0xE0) | (0x85 & 0x1F) = 0x65. The bodies B8 01, 02 03 and 04 follow, without their
// two leading bytes.
const RtpBytes kRtpIdr = {0x65, 0xB8, 0x01, 0x02, 0x03, 0x04};

// Puts a 16-bit big-endian size before each unit. The four-byte SPS and PPS together make 1 + 6 +
// 6 = 13 bytes, with 00 04 before each of them.
RtpBytes RtpStapA(std::initializer_list<RtpBytes> units)
{
    RtpBytes out = {0x78}; // NRI 3, type 24
    for (const RtpBytes& unit : units) {
        out.push_back(static_cast<uint8_t>(unit.size() >> 8));
        out.push_back(static_cast<uint8_t>(unit.size()));
        out.insert(out.end(), unit.begin(), unit.end());
    }
    return out;
}

} // namespace

// Each row lists packets and the exact frames they must yield. A parameter set comes back at once,
// whereas a picture is held until its marker. After a loss nothing is returned until an SPS is
// seen again, and pictures wait for a key picture.
TEST(RtpDepacketizer, H264Cases)
{
    const struct {
        const char* name;
        // Numbers normally run on by one, so a gap means a loss: in the lost-fragment row 15 is
        // followed by 17, which ruins that picture and the P pictures 18 and 19. In the wrap row
        // 65535 is followed by 0 and must not count as a gap.
        std::vector<RtpIn> packets;
        // Some rows break the payload instead of the numbering. A lone 0x7C lacks the second FU-A
        // byte, and the broken STAP-A announces 9 bytes where one follows; both must have the
        // effect of a lost packet. In the SEI row the fragments rebuild to header (0x1C & 0xE0) |
        // 6 = 0x06, and the SEI is returned joined to the IDR after it.
        std::vector<RtpBytes> frames;
    } cases[] = {
        {"nothing before the first SPS", {{10, true, kRtpP}, {11, false, kRtpPps}}, {}},
        {"parameter sets at once, FU-A start/middle/end until the marker, then a single NAL",
         {{10, false, kRtpSps}, {11, false, kRtpPps}, {12, false, kRtpIdrStart}, {13, false, kRtpIdrMiddle}, {14, true, kRtpIdrEnd},
          {15, true, kRtpP}},
         {RtpCat({kRtpStart, kRtpSps}), RtpCat({kRtpStart, kRtpPps}), RtpCat({kRtpStart, kRtpIdr}), RtpCat({kRtpStart, kRtpP})}},
        {"a P picture before the first key picture is dropped",
         {{10, false, kRtpSps}, {11, true, kRtpP}, {12, false, kRtpPps}, {13, false, kRtpIdrStart}, {14, false, kRtpIdrMiddle},
          {15, true, kRtpIdrEnd}},
         {RtpCat({kRtpStart, kRtpSps}), RtpCat({kRtpStart, kRtpPps}), RtpCat({kRtpStart, kRtpIdr})}},
        {"payload type 97 on the video channel is dropped",
         {{10, false, kRtpSps}, {11, false, kRtpPps}, {12, true, RtpCat({{0x65}, kRtpP}), 97}},
         {RtpCat({kRtpStart, kRtpSps}), RtpCat({kRtpStart, kRtpPps})}},
        {"lost FU-A middle: nothing until SPS, PPS and the next IDR",
         {{10, false, kRtpSps}, {11, false, kRtpPps}, {12, false, kRtpIdrStart}, {13, false, kRtpIdrMiddle}, {14, true, kRtpIdrEnd},
          {15, false, kRtpIdrStart}, {17, true, kRtpIdrEnd}, {18, true, kRtpP}, {19, true, kRtpP},
          {20, false, kRtpSps}, {21, false, kRtpPps}, {22, false, kRtpIdrStart}, {23, false, kRtpIdrMiddle}, {24, true, kRtpIdrEnd},
          {25, true, kRtpP}},
         {RtpCat({kRtpStart, kRtpSps}), RtpCat({kRtpStart, kRtpPps}), RtpCat({kRtpStart, kRtpIdr}), RtpCat({kRtpStart, kRtpSps}), RtpCat({kRtpStart, kRtpPps}),
          RtpCat({kRtpStart, kRtpIdr}), RtpCat({kRtpStart, kRtpP})}},
        {"sequence numbers wrap at 65536",
         {{65534, false, kRtpSps}, {65535, false, kRtpIdrStart}, {0, false, kRtpIdrMiddle}, {1, true, kRtpIdrEnd}},
         {RtpCat({kRtpStart, kRtpSps}), RtpCat({kRtpStart, kRtpIdr})}},
        {"an SEI in fragments opens the key picture it precedes",
         {{10, false, kRtpSps}, {11, false, kRtpPps}, {12, false, {0x1C, 0x86, 0x05}}, {13, false, {0x1C, 0x46, 0x01, 0x80}},
          {14, false, kRtpIdrStart}, {15, false, kRtpIdrMiddle}, {16, true, kRtpIdrEnd}},
         {RtpCat({kRtpStart, kRtpSps}), RtpCat({kRtpStart, kRtpPps}), RtpCat({kRtpStart, kRtpSei, kRtpStart, kRtpIdr})}},
        {"STAP-A of parameter sets comes back at once, a STAP-A with a picture at its marker",
         {{10, false, RtpStapA({kRtpSps, kRtpPps})}, {11, true, RtpStapA({kRtpSei, {0x65, 0x88}})}, {12, true, kRtpP}},
         {RtpCat({kRtpStart, kRtpSps, kRtpStart, kRtpPps}), RtpCat({kRtpStart, kRtpSei, kRtpStart, {0x65, 0x88}}), RtpCat({kRtpStart, kRtpP})}},
        {"too short FU-A and broken STAP-A count as lost",
         {{10, false, kRtpSps}, {11, false, kRtpIdrStart}, {12, false, {0x7C}}, {13, true, kRtpIdrEnd}, {14, false, kRtpSps},
          {15, false, {0x78, 0x00, 0x09, 0x67}}, {16, false, kRtpIdrStart}, {17, true, kRtpIdrEnd}},
         {RtpCat({kRtpStart, kRtpSps}), RtpCat({kRtpStart, kRtpSps})}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new object per row, because the last sequence number and the wait for a key picture
        // carry over between calls.
        CRtpDepacketizer depacketizer;
        EXPECT_EQ(RtpFeed(depacketizer, c.packets), c.frames);
    }
}

TEST(RtpDepacketizer, H265FragmentsGetTheirTwoByteHeaderBack)
{
    // VPS, SPS, PPS as single units; an IDR_W_RADL (19) slice in two FU pieces
    // with payload header type 49, layer 0, tid 1; then a CRA (21) and a
    // trailing picture (type 1).
    const RtpBytes vps = {0x40, 0x01, 0x0C};
    const RtpBytes sps = {0x42, 0x01, 0x01};
    const RtpBytes pps = {0x44, 0x01, 0xC1};
    // The first byte gives 0x62 >> 1 = 49, the fragment type. The third is the FU header: 0x93 is
    // the start bit 0x80 plus type 19, and 0x53 in the last piece is the end bit 0x40 plus 19. The
    // rebuilt header is 19 << 1 = 0x26 followed by the unchanged 0x01.
    const RtpBytes fuStart = {0x62, 0x01, 0x93, 0xAF, 0x01};
    const RtpBytes fuEnd = {0x62, 0x01, 0x53, 0x02};
    const RtpBytes trail = {0x02, 0x01, 0xD0};
    const RtpBytes cra = {0x2A, 0x01, 0xAF};
    CRtpDepacketizer depacketizer;
    // Set before the first packet, since the two codecs keep the unit type in different bits: 0x40
    // is a VPS in H.265 but type 0 in H.264.
    depacketizer.SetH265(true);
    const std::vector<RtpBytes> frames =
        RtpFeed(depacketizer, {{1, false, vps}, {2, false, sps}, {3, false, pps}, {4, false, fuStart},
                            {5, true, fuEnd}, {6, true, trail}, {7, false, {0x62, 0x01}}, {8, true, cra}});
    const std::vector<RtpBytes> expected = {RtpCat({kRtpStart, vps}), RtpCat({kRtpStart, sps}), RtpCat({kRtpStart, pps}),
                                         RtpCat({kRtpStart, {0x26, 0x01, 0xAF, 0x01, 0x02}}), RtpCat({kRtpStart, trail})};
    // Packet 7 has the payload header but no FU header. The numbers 1 to 8 have no gap, so the
    // loss has to be noticed from the length alone.
    EXPECT_EQ(frames, expected) << "a 2-byte FU is dropped as lost; the CRA after it waits for a VPS";

    // After a loss a CRA picture is a key picture too.
    const std::vector<RtpBytes> resumed = RtpFeed(depacketizer, {{20, false, vps}, {21, true, cra}, {22, true, trail}});
    // The same object goes on, and the jump from 8 to 20 is one more gap. A VPS followed by the
    // CRA is enough to resume; SPS and PPS are not required in between.
    EXPECT_EQ(resumed, (std::vector<RtpBytes>{RtpCat({kRtpStart, vps}), RtpCat({kRtpStart, cra}), RtpCat({kRtpStart, trail})}));
}

TEST(RtpDepacketizer, FrameWithoutMarkerIsCappedAndDropped)
{
    CRtpDepacketizer depacketizer;
    std::vector<RtpIn> packets = {{1, false, kRtpSps}, {2, false, kRtpPps}, {3, false, kRtpIdrStart}};
    RtpBytes middle = {0x7C, 0x05};
    // Two header bytes and 1398 bytes of picture data in each piece.
    middle.resize(1400, 0xAB);
    uint16_t sequence = 4;
    // The division rounds down, so one extra piece already passes the cap and the second adds a
    // margin. With a cap of 10000 it would be 7 + 2 = 9 pieces, or 12582 bytes.
    const size_t pieces = CRtpDepacketizer::kMaxFrameBytes / (middle.size() - 2) + 2;
    for (size_t i = 0; i < pieces; ++i)
        packets.push_back({sequence++, false, middle});
    // The end piece with its marker must not bring back the dropped picture. Afterwards sequence
    // holds the next number, so the group below follows without a gap and tests only the recovery.
    packets.push_back({sequence++, true, kRtpIdrEnd});
    const std::vector<RtpBytes> frames = RtpFeed(depacketizer, packets);
    ASSERT_EQ(frames.size(), 2u) << "the parameter sets only: the endless picture was dropped";
    // Dropping the picture must also ask for a new key picture, because later pictures could refer
    // to the lost one.
    EXPECT_TRUE(depacketizer.IsWaitingForKey());

    // The next group of pictures comes through as usual.
    const std::vector<RtpBytes> next = RtpFeed(depacketizer, {{sequence, false, kRtpSps},
                                                        {static_cast<uint16_t>(sequence + 1), false, kRtpIdrStart},
                                                        {static_cast<uint16_t>(sequence + 2), true, kRtpIdrEnd}});
    // The SPS and the IDR picture; no PPS was sent in this group and none is needed.
    EXPECT_EQ(next.size(), 2u);
}

TEST(RtpDepacketizer, StampsAreTheRawHeaderWordsAndShortPacketsYieldNothing)
{
    CRtpDepacketizer depacketizer;
    // Kept in a named buffer, because the frame returned below points into it.
    RtpBytes packet = MakeRtpPacket({7, false, kRtpSps}, 0x11223344, 0x55667788);
    uint32_t length = 0;
    uint32_t timestamp = 0;
    RtpStamps stamps;
    const uint8_t* frame =
        depacketizer.Input(packet.data(), static_cast<uint32_t>(packet.size()), length, timestamp, stamps);
    ASSERT_NE(frame, nullptr);
    // The timestamp is decoded from network order, while the stamps keep the header bytes as they
    // lie in memory: 11 22 33 44 gives 0x11223344 here and 0x44332211 in s1.
    EXPECT_EQ(timestamp, 0x11223344u);
    EXPECT_EQ(stamps.s1, 0x44332211u) << "bytes 4..7 as a little-endian word";
    // Taken the same way from bytes 8 to 11, the SSRC 55 66 77 88.
    EXPECT_EQ(stamps.s2, 0x88776655u);
    // The payload starts at byte 12, so the four-byte start code lies over the SSRC. Input
    // therefore writes into the caller's packet, and the frame is valid only as long as that
    // buffer is.
    EXPECT_EQ(frame, packet.data() + 8) << "a parameter set is returned in place";

    RtpBytes headerOnly = MakeRtpPacket({8, true, {}});
    // Twelve bytes are the header alone, with no payload to return.
    EXPECT_EQ(depacketizer.Input(headerOnly.data(), 12, length, timestamp, stamps), nullptr);
    RtpBytes version1 = MakeRtpPacket({8, true, kRtpP});
    // The top two bits hold the RTP version: 0x40 >> 6 = 1, where 2 is required.
    version1[0] = 0x40;
    EXPECT_EQ(depacketizer.Input(version1.data(), static_cast<uint32_t>(version1.size()), length, timestamp, stamps),
              nullptr);
}
