#pragma once
// ADTS framing of AAC: a 7-byte header in front of each raw frame, so that
// every frame carries its own profile, rate and channel count.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace playcore {

constexpr int kAdtsHeaderBytes = 7;
constexpr int kAdtsMaxFrameBytes = 0x1FFF; // 13-bit frame length

// Writes the header for a raw frame of payloadBytes (MPEG-4, no CRC).
// objectType: 1 main, 2 LC, 3 SSR, 4 LTP. False when a value has no ADTS code.
bool WriteAdtsHeader(uint8_t* out, int objectType, int sampleRate, int channels,
                                           int payloadBytes);

// Cuts data into whole ADTS frames (header included). False when data is not
// a run of whole frames: a bad sync word, a frame length shorter than its
// header or running past the end.
bool SplitAdtsFrames(std::span<const uint8_t> data, std::vector<std::span<const uint8_t>>* frames);

} // namespace playcore
