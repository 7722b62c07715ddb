#pragma once
// A PCM wave of 8 kHz mono 16-bit: sampleCount samples of a square tone
// (8,000 samples a second).
#include <cstdint>
#include <string>

namespace test_wave {

inline void PutLe(std::string& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

inline std::string SquareToneWave(uint32_t sampleCount)
{
    const uint32_t dataBytes = sampleCount * 2;
    std::string w = "RIFF";
    PutLe(w, 36 + dataBytes, 4);
    w += "WAVEfmt ";
    PutLe(w, 16, 4);
    PutLe(w, 1, 2);     // PCM
    PutLe(w, 1, 2);     // mono
    PutLe(w, 8000, 4);  // rate
    PutLe(w, 16000, 4); // bytes per second
    PutLe(w, 2, 2);     // block align
    PutLe(w, 16, 2);    // bits
    w += "data";
    PutLe(w, dataBytes, 4);
    for (uint32_t i = 0; i < sampleCount; ++i)
        PutLe(w, (i / 20) % 2 ? 0x2000u : 0xE000u, 2);
    return w;
}

} // namespace test_wave
