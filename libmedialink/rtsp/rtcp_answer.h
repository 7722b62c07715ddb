#pragma once
// The answer to an RTCP sender report on the video RTCP channel: an
// interleaved 28-byte packet (0x81, 200, length 24) carrying the report's
// bytes 4 to 27.
#include <cstddef>
#include <cstdint>

constexpr size_t kRtcpAnswerBytes = 32;

// Writes the 32 interleaved bytes for channel; false when the packet is not
// a sender report or is shorter than 28 bytes (nothing is written).
bool MakeSenderReportAnswer(const uint8_t* packet, size_t length, uint8_t channel, uint8_t out[kRtcpAnswerBytes]);
