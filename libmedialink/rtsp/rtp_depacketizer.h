#pragma once
// Turns the RTP packets of one video channel into whole H.264 or H.265 access
// units in Annex-B form: single NAL units, fragmentation units and
// aggregation packets are collected until the marker bit; parameter sets
// come back one packet at a time, as soon as they arrive. After a lost
// packet nothing comes until the next SPS (VPS) and key picture.
#include <cstdint>
#include <memory>
#include <vector>

// The two stamp words of a media frame: RTP header bytes 4..7 and 8..11 as
// little-endian words, not byte-swapped.
struct RtpStamps {
    uint32_t s1 = 0;
    uint32_t s2 = 0;
};

class CRtpDepacketizer {
public:
    static constexpr uint32_t kInitialCapacity = 102400;
    static constexpr uint32_t kGrowSlack = 10240;
    // A frame never grows beyond this: a peer that never sets the marker
    // bit must not exhaust memory.
    static constexpr uint32_t kMaxFrameBytes = 4 * 1024 * 1024;
    static constexpr uint8_t kVideoPayloadType = 96;

    explicit CRtpDepacketizer(uint8_t payloadType = kVideoPayloadType);

    // One packet. Returns the finished frame (start codes included) or null.
    // The frame points into this object's buffer or into the packet itself
    // (a parameter set: the four bytes before its payload become its start
    // code), and is valid until the next call. timestamp is the packet's RTP
    // timestamp in host order.
    const uint8_t* Input(uint8_t* packet, uint32_t length, uint32_t& frameLength, uint32_t& timestamp,
                         RtpStamps& stamps);
    void Reset();
    // Switching the codec starts over.
    void SetH265(bool h265);
    bool IsH265() const { return m_h265; }
    bool IsWaitingForKey() const { return m_waitForKey != 0; }
    // How often a frame was dropped for a lost packet or its size; the
    // caller drops what it holds of that picture's key frame.
    uint32_t DropCount() const { return m_drops; }

private:
    struct Header {
        uint8_t byte0 = 0;
        uint8_t byte1 = 0;
        uint16_t sequence = 0;
        uint32_t timestamp = 0;
        uint32_t ssrc = 0;
    };
    // What the payload carries, read once.
    struct Payload {
        const uint8_t* data = nullptr;
        uint32_t length = 0;
        int type = 0;        // the (first) NAL unit's type
        bool fragment = false;
        bool aggregate = false;
        bool start = false;  // fragment with the start bit
        bool allParameterSets = false; // aggregate of parameter sets only
        bool hasKey = false; // holds a key picture (or a piece of one)
        bool hasSequenceStart = false; // holds an SPS (VPS), or a fragment starts one
    };

    bool ReadPayload(const uint8_t* payload, uint32_t length, Payload& out) const;
    bool IsParameterSet(int type) const;
    bool IsKey(int type) const;
    bool IsSequenceStart(int type) const; // SPS (H.264) or VPS (H.265)
    bool Reserve(uint32_t more);
    void Append(const uint8_t* data, uint32_t length);
    void AppendStartCode();
    bool AppendAggregate(const Payload& payload);
    const uint8_t* ReturnParameterSets(const Payload& payload, uint32_t& frameLength);

    Header m_last;
    std::unique_ptr<uint8_t[]> m_buffer;
    uint32_t m_capacity = 0;
    uint32_t m_length = 0;
    uint8_t m_parameterSetSeen = 0;
    uint8_t m_waitForKey = 1;
    uint8_t m_boundary = 0;
    bool m_frameHasKey = false;
    uint16_t m_lastSequence = 1234;
    uint32_t m_drops = 0;
    uint8_t m_payloadType;
    bool m_h265 = false;
    std::vector<uint8_t> m_parameterSets; // an aggregate of parameter sets, unpacked
};
