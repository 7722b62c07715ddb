// Writes the alarm sound the program ships: a short two-tone PCM wave
// (8 kHz, mono, 16-bit), made at build time so that no recording is kept
// in the tree. Usage: alarm-sound <output.wav>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

constexpr uint32_t kRate = 8000;
constexpr double kPi = 3.14159265358979323846;
constexpr double kToneSeconds = 0.25;
constexpr int kTones = 4;                 // high, low, high, low
constexpr double kFrequencies[2] = {960.0, 640.0};
constexpr double kAmplitude = 0.45 * 32767.0;
constexpr uint32_t kFadeSamples = 80;     // 10 ms each side of a tone: no clicks

void PutLe(std::string& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

std::string AlarmWave()
{
    const uint32_t toneSamples = static_cast<uint32_t>(kToneSeconds * kRate);
    const uint32_t sampleCount = toneSamples * kTones;
    const uint32_t dataBytes = sampleCount * 2;
    std::string wave = "RIFF";
    PutLe(wave, 36 + dataBytes, 4);
    wave += "WAVEfmt ";
    PutLe(wave, 16, 4);
    PutLe(wave, 1, 2);         // PCM
    PutLe(wave, 1, 2);         // mono
    PutLe(wave, kRate, 4);
    PutLe(wave, kRate * 2, 4); // bytes per second
    PutLe(wave, 2, 2);         // block align
    PutLe(wave, 16, 2);        // bits per sample
    wave += "data";
    PutLe(wave, dataBytes, 4);
    for (uint32_t i = 0; i < sampleCount; ++i) {
        const uint32_t inTone = i % toneSamples;
        const double frequency = kFrequencies[(i / toneSamples) % 2];
        const uint32_t edge = inTone < toneSamples - inTone ? inTone : toneSamples - inTone;
        const double fade = edge < kFadeSamples ? static_cast<double>(edge) / kFadeSamples : 1.0;
        const double value = kAmplitude * fade * std::sin(2.0 * kPi * frequency * i / kRate);
        PutLe(wave, static_cast<uint16_t>(static_cast<int16_t>(std::lround(value))), 2);
    }
    return wave;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output.wav>\n", argv[0]);
        return 2;
    }
    const std::string wave = AlarmWave();
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(wave.data(), static_cast<std::streamsize>(wave.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "alarm-sound: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
