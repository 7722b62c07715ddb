#pragma once
// RTP of the media server: pictures cut into single NAL unit and
// fragmentation-unit payloads, packets with the stamps where the client reads
// them, interleaved framing and RTCP sender reports.
#include "tools/platform-sim/media_source.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sim {

constexpr size_t kRtpHeaderSize = 12;
constexpr size_t kRtpMaxPayload = 1400;
constexpr uint8_t kRtpTypeVideo = 96;
constexpr uint8_t kRtpTypeAudio = 97;
constexpr uint8_t kRtpTypeData = 98;
constexpr uint8_t kRtpTypeNotice = 99;
constexpr size_t kSenderReportSize = 28;
constexpr uint8_t kRtcpSenderReport = 200;

// One payload of a picture. Fragments of one NAL unit carry their index and
// count; a single NAL unit has fragmentCount 0.
struct RtpPayload {
    std::vector<uint8_t> bytes;
    int fragmentIndex = 0;
    int fragmentCount = 0;
};

// The payloads of one picture in sending order: parameter sets and SEI as
// single NAL units (an SEI too large for one packet is left out: the client
// takes them whole), slices whole when they fit in maxPayload, otherwise as
// H.264 FU-A or H.265 FU fragments of at most maxPayload bytes.
std::vector<RtpPayload> PacketisePicture(const VideoPicture& picture, bool h265, size_t maxPayload = kRtpMaxPayload);

// A packet: version 2, the marker and payload type, the big-endian sequence
// number, then the 64-bit microsecond stamp as two little-endian words (low
// half at 4, high half at 8), where the client reads them.
std::vector<uint8_t> MakeRtpPacket(uint8_t payloadType, bool marker, uint16_t sequence, uint64_t stampUs,
                                   const uint8_t* payload, size_t size);

// "$", channel, big-endian length, the data.
std::vector<uint8_t> Interleave(uint8_t channel, const std::vector<uint8_t>& data);

// A 28-byte RTCP sender report.
std::vector<uint8_t> MakeSenderReport(uint32_t ssrc, uint64_t stampUs, uint32_t packets, uint32_t octets);

} // namespace sim
