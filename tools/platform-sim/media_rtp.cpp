/*
 * Turns encoded pictures into the bytes that go down the RTSP connection. A picture is first cut
 * into payloads, each payload gets an RTP header, and the packet is then wrapped in an interleaved
 * frame; sender reports take the same wrapping. The functions keep no state, so sequence numbers,
 * stamps, markers and packet counts come from the caller.
 */
#include "tools/platform-sim/media_rtp.h"

#include <algorithm>
#include <cstring>

namespace sim {

namespace {

constexpr uint8_t kRtpVersion2 = 0x80;
constexpr uint8_t kH264FuA = 28;
constexpr uint8_t kH265Fu = 49;
constexpr uint8_t kFuStart = 0x80;
constexpr uint8_t kFuEnd = 0x40;
// Seconds from 1900 (NTP) to 1970.
constexpr uint64_t kNtpUnixOffset = 2208988800ULL;

void PutBigEndian16(uint8_t* out, uint16_t value)
{
    out[0] = static_cast<uint8_t>(value >> 8);
    out[1] = static_cast<uint8_t>(value);
}

void PutBigEndian32(uint8_t* out, uint32_t value)
{
    out[0] = static_cast<uint8_t>(value >> 24);
    out[1] = static_cast<uint8_t>(value >> 16);
    out[2] = static_cast<uint8_t>(value >> 8);
    out[3] = static_cast<uint8_t>(value);
}

// The NAL header is not sent as such: its type moves to the FU header and its other bits to the
// first bytes of each fragment. A 3000-byte H.264 unit at 1400 leaves 2999 data bytes and room for
// 1398, so the fragments hold 1398, 1398 and 203. maxPayload must exceed fuHeader, or room is 0 or
// wraps.
void AddFragments(const std::vector<uint8_t>& nal, bool h265, size_t maxPayload, std::vector<RtpPayload>& out)
{
    const size_t nalHeader = h265 ? 2 : 1;
    const size_t fuHeader = h265 ? 3 : 2;
    const size_t room = maxPayload - fuHeader;
    const size_t data = nal.size() - nalHeader;
    const int count = static_cast<int>((data + room - 1) / room);
    const uint8_t type = static_cast<uint8_t>(NalType(nal[0], h265));
    for (int i = 0; i < count; ++i) {
        const size_t from = nalHeader + static_cast<size_t>(i) * room;
        const size_t size = std::min(room, nal.size() - from);
        RtpPayload p;
        p.fragmentIndex = i;
        p.fragmentCount = count;
        p.bytes.reserve(fuHeader + size);
        uint8_t flags = 0;
        if (i == 0)
            flags |= kFuStart;
        if (i == count - 1)
            flags |= kFuEnd;
        if (h265) {
            // The bits in 0x81 belong to other fields than the type, so they stay, and 49 fills
            // the six bits between them.
            p.bytes.push_back(static_cast<uint8_t>((nal[0] & 0x81) | (kH265Fu << 1)));
            p.bytes.push_back(nal[1]);
            p.bytes.push_back(static_cast<uint8_t>(flags | type));
        } else {
            // The top three bits stay and 28 replaces the type. The first fragment of a unit that
            // starts with 0x65 begins 0x7C, 0x85.
            p.bytes.push_back(static_cast<uint8_t>((nal[0] & 0xE0) | kH264FuA));
            p.bytes.push_back(static_cast<uint8_t>(flags | type));
        }
        p.bytes.insert(p.bytes.end(), nal.begin() + static_cast<std::ptrdiff_t>(from),
                       nal.begin() + static_cast<std::ptrdiff_t>(from + size));
        out.push_back(std::move(p));
    }
}

} // namespace

std::vector<RtpPayload> PacketisePicture(const VideoPicture& picture, bool h265, size_t maxPayload)
{
    std::vector<RtpPayload> out;
    const size_t nalHeader = h265 ? 2 : 1;
    for (const std::vector<uint8_t>& nal : picture.nals) {
        // A unit with no bytes after its header has nothing to carry and gets no packet.
        if (nal.size() <= nalHeader)
            continue;
        const int type = NalType(nal[0], h265);
        if (nal.size() <= maxPayload) {
            out.push_back(RtpPayload{nal, 0, 0});
        } else if (IsParameterSetOrSei(type, h265)) {
            // The client takes these whole, never from fragments: a large
            // parameter set goes alone in a larger packet, a large SEI
            // (encoder information) is left out.
            if (type != (h265 ? 39 : 6))
                out.push_back(RtpPayload{nal, 0, 0});
        } else {
            AddFragments(nal, h265, maxPayload, out);
        }
    }
    return out;
}

std::vector<uint8_t> MakeRtpPacket(uint8_t payloadType, bool marker, uint16_t sequence, uint64_t stampUs,
                                   const uint8_t* payload, size_t size)
{
    std::vector<uint8_t> packet(kRtpHeaderSize + size);
    packet[0] = kRtpVersion2;
    packet[1] = static_cast<uint8_t>((marker ? 0x80 : 0) | (payloadType & 0x7F));
    PutBigEndian16(packet.data() + 2, sequence);
    // The high word lies where RTP normally has the SSRC, so these packets carry no source id.
    const uint32_t low = static_cast<uint32_t>(stampUs);
    const uint32_t high = static_cast<uint32_t>(stampUs >> 32);
    std::memcpy(packet.data() + 4, &low, sizeof(low));
    std::memcpy(packet.data() + 8, &high, sizeof(high));
    // Lets a caller pass a null payload with size 0.
    if (size > 0)
        std::memcpy(packet.data() + kRtpHeaderSize, payload, size);
    return packet;
}

std::vector<uint8_t> Interleave(uint8_t channel, const std::vector<uint8_t>& data)
{
    // The 16-bit length holds every packet made here (at most a few KB).
    const size_t size = std::min<size_t>(data.size(), 0xFFFF);
    std::vector<uint8_t> out(4 + size);
    out[0] = '$';
    out[1] = channel;
    PutBigEndian16(out.data() + 2, static_cast<uint16_t>(size));
    std::memcpy(out.data() + 4, data.data(), size);
    return out;
}

std::vector<uint8_t> MakeSenderReport(uint32_t ssrc, uint64_t stampUs, uint32_t packets, uint32_t octets)
{
    std::vector<uint8_t> report(kSenderReportSize);
    report[0] = kRtpVersion2;
    report[1] = kRtcpSenderReport;
    // RTCP counts the length in 32-bit words less one: 28 / 4 - 1 = 6.
    PutBigEndian16(report.data() + 2, kSenderReportSize / 4 - 1);
    PutBigEndian32(report.data() + 4, ssrc);
    const uint64_t seconds = stampUs / 1000000 + kNtpUnixOffset;
    // The remainder is below 1000000, so the shift fits in 64 bits. Half a second, 500000, gives
    // 0x80000000.
    const uint64_t fraction = ((stampUs % 1000000) << 32) / 1000000;
    PutBigEndian32(report.data() + 8, static_cast<uint32_t>(seconds));
    PutBigEndian32(report.data() + 12, static_cast<uint32_t>(fraction));
    // One second, 1000000, gives 90000; the cast keeps the low 32 bits, so the value wraps.
    PutBigEndian32(report.data() + 16, static_cast<uint32_t>(stampUs * 9 / 100));   // 90 kHz clock
    PutBigEndian32(report.data() + 20, packets);
    PutBigEndian32(report.data() + 24, octets);
    return report;
}

} // namespace sim
