// Video RTP depacketiser (H.264 and H.265).
#include "libmedialink/rtsp/rtp_depacketizer.h"

#include <cstring>
#include <new>

namespace {

// Rebuilds H.264 or H.265 frames from RTP packets and returns them as NAL units with start codes.
// Input checks the RTP header, has ReadPayload sort the payload into single unit, aggregate or
// fragment, and then either returns parameter sets at once or collects bytes in m_buffer until the
// marker bit ends the frame. After a Reset, nothing comes out until a sequence start has been
// seen, and collecting begins only at a key picture or parameter set. Packets must be passed in
// sequence order, as none are reordered.
constexpr uint8_t kRtpStartCode[4] = {0, 0, 0, 1};
constexpr uint32_t kRtpFixedHeadBytes = 12;

constexpr int kRtpH264StapA = 24;
constexpr int kRtpH264FuA = 28;
constexpr int kRtpH265Aggregate = 48;
constexpr int kRtpH265Fragment = 49;
constexpr int kRtpH265Paci = 50;

uint16_t RtpBig16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }

uint32_t RtpBig32(const uint8_t* p)
{
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// Reads the bytes in the opposite order to RtpBig32: 00 00 01 00 is 256 there and 65536 here.
uint32_t RtpLittle32(const uint8_t* p)
{
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

} // namespace

CRtpDepacketizer::CRtpDepacketizer(uint8_t payloadType)
    : m_buffer(new (std::nothrow) uint8_t[kInitialCapacity]), m_payloadType(payloadType)
{
    // Capacity 0 goes with a null buffer, and Input then returns null for every packet.
    m_capacity = m_buffer ? kInitialCapacity : 0;
}

// Drops the unfinished frame and brings back the wait for a sequence start and a key picture.
// m_lastSequence is kept; Input updates it before calling here, so the next packet in order is not
// taken for another gap.
void CRtpDepacketizer::Reset()
{
    m_length = 0;
    m_parameterSetSeen = 0;
    m_waitForKey = 1;
    m_boundary = 0;
    m_frameHasKey = false;
}

void CRtpDepacketizer::SetH265(bool h265)
{
    // Bytes and parameter sets of the other codec are of no use after a change; repeating the
    // current value disturbs nothing.
    if (h265 != m_h265)
        Reset();
    m_h265 = h265;
}

bool CRtpDepacketizer::IsParameterSet(int type) const
{
    // SEI messages (39 here, 6 for H.264) are treated like parameter sets, so they too are
    // returned at once.
    if (m_h265)
        return type == 32 || type == 33 || type == 34 || type == 39;
    return type == 7 || type == 8 || type == 6;
}

// H.265: every random-access picture (BLA, IDR, CRA), not IDR_W_RADL alone:
// encoders commonly start with IDR_N_LP and continue with CRA pictures.
bool CRtpDepacketizer::IsKey(int type) const { return m_h265 ? (type >= 16 && type <= 21) : type == 5; }

bool CRtpDepacketizer::IsSequenceStart(int type) const { return m_h265 ? type == 32 : type == 7; }

// Sorts a payload without copying it or changing the object; false means malformed or unsupported.
// It reads p[0] unchecked, so the payload must have at least one byte, which Input ensures.
bool CRtpDepacketizer::ReadPayload(const uint8_t* p, uint32_t length, Payload& out) const
{
    out.data = p;
    out.length = length;
    // H.264 keeps the type in the low five bits, H.265 in bits 1 to 6 of its first byte: 0x67
    // gives 7, and 0x40 gives 32.
    const int nalType = m_h265 ? (p[0] >> 1) & 0x3F : p[0] & 0x1F;
    const int fragmentType = m_h265 ? kRtpH265Fragment : kRtpH264FuA;
    const int aggregateType = m_h265 ? kRtpH265Aggregate : kRtpH264StapA;
    if (nalType == fragmentType) {
        const uint32_t headerBytes = m_h265 ? 3 : 2;
        if (length < headerBytes)
            return false;
        // The top bit marks the first fragment and the low bits hold the type of the split unit:
        // in H.264, 0x85 starts a unit of type 5.
        const uint8_t fuHeader = p[headerBytes - 1];
        out.fragment = true;
        out.start = (fuHeader & 0x80) != 0;
        out.type = m_h265 ? fuHeader & 0x3F : fuHeader & 0x1F;
        out.hasKey = IsKey(out.type);
        out.hasSequenceStart = out.start && IsSequenceStart(out.type);
        return true;
    }
    if (nalType == aggregateType) {
        uint32_t offset = m_h265 ? 2 : 1;
        if (length < offset)
            return false;
        bool first = true;
        bool allParameterSets = true;
        while (offset < length) {
            if (length - offset < 2)
                return false;
            const uint32_t size = RtpBig16(p + offset);
            offset += 2;
            // Because each size is checked here, AppendAggregate and ReturnParameterSets can walk
            // the same bytes without tests. In a 10-byte H.264 payload, units of 4 and 1 bytes fit
            // exactly: 1 + 2 + 4 + 2 + 1.
            if (size == 0 || size > length - offset)
                return false;
            const int type = m_h265 ? (p[offset] >> 1) & 0x3F : p[offset] & 0x1F;
            if (first)
                out.type = type;
            first = false;
            allParameterSets = allParameterSets && IsParameterSet(type);
            out.hasKey = out.hasKey || IsKey(type);
            out.hasSequenceStart = out.hasSequenceStart || IsSequenceStart(type);
            offset += size;
        }
        if (first)
            return false;
        out.aggregate = true;
        out.allParameterSets = allParameterSets;
        return true;
    }
    // Packet kinds this receiver does not take apart (STAP-B, MTAP, FU-B, PACI).
    if (m_h265 ? nalType == kRtpH265Paci : (nalType >= 25 && nalType <= 27) || nalType == 29)
        return false;
    out.type = nalType;
    out.hasKey = IsKey(nalType);
    out.hasSequenceStart = IsSequenceStart(nalType);
    return true;
}

bool CRtpDepacketizer::Reserve(uint32_t more)
{
    // This test also keeps m_length within kMaxFrameBytes, so the subtraction cannot wrap.
    if (more > kMaxFrameBytes - m_length)
        return false;
    if (more <= m_capacity - m_length)
        return true;
    // The slack lets small packets that follow fit without another copy.
    const uint32_t capacity = m_length + more + kGrowSlack;
    std::unique_ptr<uint8_t[]> bigger(new (std::nothrow) uint8_t[capacity]);
    if (!bigger)
        return false;
    std::memcpy(bigger.get(), m_buffer.get(), m_length);
    m_buffer = std::move(bigger);
    m_capacity = capacity;
    return true;
}

// Does not check for room, so Reserve must have succeeded for the whole amount first.
void CRtpDepacketizer::Append(const uint8_t* data, uint32_t length)
{
    std::memcpy(m_buffer.get() + m_length, data, length);
    m_length += length;
}

void CRtpDepacketizer::AppendStartCode() { Append(kRtpStartCode, sizeof kRtpStartCode); }

// Each unit of an (already checked) aggregation packet with its start code.
bool CRtpDepacketizer::AppendAggregate(const Payload& payload)
{
    uint32_t offset = m_h265 ? 2 : 1;
    uint32_t needed = 0;
    // Adding up the output first means one Reserve and no half-written aggregate. Units of 4 and 1
    // bytes need 8 + 5 = 13 bytes, as each gets a four-byte start code.
    for (uint32_t at = offset; at < payload.length;) {
        const uint32_t size = RtpBig16(payload.data + at);
        needed += sizeof kRtpStartCode + size;
        at += 2 + size;
    }
    if (!Reserve(needed))
        return false;
    while (offset < payload.length) {
        const uint32_t size = RtpBig16(payload.data + offset);
        AppendStartCode();
        Append(payload.data + offset + 2, size);
        offset += 2 + size;
    }
    return true;
}

// Uses a vector of its own because m_buffer may hold an unfinished frame; the next call overwrites
// the result.
const uint8_t* CRtpDepacketizer::ReturnParameterSets(const Payload& payload, uint32_t& frameLength)
{
    m_parameterSets.clear();
    for (uint32_t offset = m_h265 ? 2 : 1; offset < payload.length;) {
        const uint32_t size = RtpBig16(payload.data + offset);
        m_parameterSets.insert(m_parameterSets.end(), kRtpStartCode, kRtpStartCode + sizeof kRtpStartCode);
        m_parameterSets.insert(m_parameterSets.end(), payload.data + offset + 2, payload.data + offset + 2 + size);
        offset += 2 + size;
    }
    frameLength = static_cast<uint32_t>(m_parameterSets.size());
    return m_parameterSets.data();
}

// The result points into packet, m_parameterSets or m_buffer, so it must be used or copied before
// the next call and before packet is reused. Null means no frame is ready; timestamp and stamps
// are filled even then, once the length test has passed.
const uint8_t* CRtpDepacketizer::Input(uint8_t* packet, uint32_t length, uint32_t& frameLength,
                                       uint32_t& timestamp, RtpStamps& stamps)
{
    frameLength = 0;
    if (!m_buffer || packet == nullptr || length <= kRtpFixedHeadBytes)
        return nullptr;
    m_last.byte0 = packet[0];
    m_last.byte1 = packet[1];
    m_last.sequence = RtpBig16(packet + 2);
    m_last.timestamp = RtpBig32(packet + 4);
    m_last.ssrc = RtpBig32(packet + 8);
    timestamp = m_last.timestamp;
    stamps.s1 = RtpLittle32(packet + 4);
    stamps.s2 = RtpLittle32(packet + 8);
    // The top two bits must say RTP version 2. In the second byte the marker is split from the
    // type: 0xE0 is type 96 with the marker set.
    if ((m_last.byte0 & 0xC0) != 0x80 || (m_last.byte1 & 0x7F) != m_payloadType)
        return nullptr;
    const bool marker = (m_last.byte1 & 0x80) != 0;
    const uint16_t sequence = m_last.sequence;

    // A packet that cannot be read counts as lost: its sequence number is
    // not taken, so the next packet starts over.
    Payload payload;
    if (!ReadPayload(packet + kRtpFixedHeadBytes, length - kRtpFixedHeadBytes, payload))
        return nullptr;

    const bool single = !payload.fragment && !payload.aggregate;
    if (payload.hasSequenceStart)
        m_parameterSetSeen = 1;
    if (!m_parameterSetSeen)
        return nullptr;

    // Parameter sets come back at once, whatever frame is being collected.
    if ((single && IsParameterSet(payload.type)) || (payload.aggregate && payload.allParameterSets)) {
        // Taken without a gap test, so the count goes on from here: after a set numbered 100,
        // packet 101 is in order.
        m_lastSequence = sequence;
        m_boundary = 1;
        if (payload.aggregate)
            return ReturnParameterSets(payload, frameLength);
        // The start code overwrites the last four header bytes in the caller's packet, which were
        // read above, and saves a copy. A 20-byte packet with 8 payload bytes returns 12 bytes
        // from offset 8.
        std::memcpy(packet + kRtpFixedHeadBytes - sizeof kRtpStartCode, kRtpStartCode, sizeof kRtpStartCode);
        frameLength = payload.length + static_cast<uint32_t>(sizeof kRtpStartCode);
        return packet + kRtpFixedHeadBytes - sizeof kRtpStartCode;
    }

    // Waiting for a key picture: only an access unit that begins at a boundary
    // (after a marker or a parameter set) with a key picture or a parameter
    // set passes; the packets of a passed unit follow it.
    if (m_waitForKey && m_length == 0) {
        const bool startsUnit = single || payload.aggregate || payload.start;
        const bool opensKey = payload.hasKey || IsParameterSet(payload.type);
        const bool atBoundary = m_boundary || IsParameterSet(payload.type);
        if (!startsUnit || !atBoundary || !opensKey) {
            // A skipped packet still counts for order and boundary: its marker lets the next
            // packet open a unit, and its number keeps the skip from looking like a loss.
            m_boundary = marker ? 1 : 0;
            m_lastSequence = sequence;
            return nullptr;
        }
    }

    // The cast makes 0 follow 65535. A repeated or late packet fails this test too, and the packet
    // that reveals the gap is dropped with the frame.
    if (sequence != static_cast<uint16_t>(m_lastSequence + 1)) {
        m_lastSequence = sequence;
        Reset();
        ++m_drops;
        return nullptr;
    }
    m_lastSequence = sequence;

    bool taken = false;
    if (payload.fragment) {
        const uint32_t headerBytes = m_h265 ? 3 : 2;
        const uint32_t data = payload.length - headerBytes;
        if (payload.start) {
            const uint32_t nalHeaderBytes = m_h265 ? 2 : 1;
            taken = Reserve(sizeof kRtpStartCode + nalHeaderBytes + data);
            if (taken) {
                AppendStartCode();
                const uint8_t* p = payload.data;
                uint8_t nalHeader[2];
                if (m_h265) {
                    // The unit's own header is rebuilt from the fragment's type and the remaining
                    // bits of the payload header: 0x62 with fragment header 0x93 gives 0x26, type
                    // 19.
                    nalHeader[0] = static_cast<uint8_t>(((p[2] & 0x3F) << 1) | (p[0] & 0x81));
                    nalHeader[1] = p[1];
                } else {
                    // Likewise for H.264: 0x7C with type 5 gives 0x65.
                    nalHeader[0] = static_cast<uint8_t>((p[0] & 0xE0) | payload.type);
                }
                Append(nalHeader, nalHeaderBytes);
            }
        } else {
            // Later fragments continue the same unit, so they add neither start code nor header.
            taken = Reserve(data);
        }
        if (taken)
            Append(payload.data + headerBytes, data);
    } else if (payload.aggregate) {
        taken = AppendAggregate(payload);
    } else {
        taken = Reserve(sizeof kRtpStartCode + payload.length);
        if (taken) {
            AppendStartCode();
            Append(payload.data, payload.length);
        }
    }
    if (!taken) {
        Reset();
        ++m_drops;
        return nullptr;
    }
    m_boundary = 0;
    m_frameHasKey = m_frameHasKey || payload.hasKey;
    if (!marker)
        return nullptr;

    frameLength = m_length;
    // Only the length is cleared; the bytes stay in m_buffer for the caller until the next frame
    // overwrites them.
    m_length = 0;
    m_boundary = 1;
    // The wait ends only when a frame with a key picture is complete; one that opened with
    // parameter sets alone leaves it on.
    if (m_frameHasKey)
        m_waitForKey = 0;
    m_frameHasKey = false;
    return m_buffer.get();
}
