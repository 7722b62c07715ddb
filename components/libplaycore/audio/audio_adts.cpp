/*
 * Writes the header that goes before a raw AAC frame, and cuts a run of framed data apart again by
 * following the length in each header. The two functions share no state.
 */
#include "components/libplaycore/audio/audio_adts.h"

#include <iterator>

namespace playcore {

namespace {

// The position in this table is the code written to the header, so the order must not change.
constexpr int kAdtsRates[] = {96000, 88200, 64000, 48000, 44100, 32000, 24000, 22050, 16000, 12000, 11025, 8000, 7350};

// Only exact rates match: 44100 gives 4, 22000 gives -1.
int RateIndex(int sampleRate)
{
    for (int i = 0; i < static_cast<int>(std::size(kAdtsRates)); ++i)
        if (kAdtsRates[i] == sampleRate)
            return i;
    return -1;
}

} // namespace

bool WriteAdtsHeader(uint8_t* out, int objectType, int sampleRate, int channels, int payloadBytes)
{
    const int rateIndex = RateIndex(sampleRate);
    // The length field counts the header too, so the largest payload is 8191 - 7 = 8184 bytes.
    const int frameBytes = payloadBytes + kAdtsHeaderBytes;
    if (!out || rateIndex < 0 || objectType < 1 || objectType > 4 || channels < 1 || channels > 7 ||
        payloadBytes < 0 || frameBytes > kAdtsMaxFrameBytes)
        return false;
    const int profile = objectType - 1;
    out[0] = 0xFF;
    out[1] = 0xF1; // sync, MPEG-4, layer 0, no CRC
    // LC at 44100 Hz in stereo gives 0x40 | 0x10 = 0x50 here, and the channels' low bits make the
    // next byte start at 0x80. A 400 byte payload has length 407, which puts 0x32 in byte 4 and
    // 0xFF in byte 5.
    out[2] = static_cast<uint8_t>((profile << 6) | (rateIndex << 2) | ((channels >> 2) & 0x1));
    out[3] = static_cast<uint8_t>(((channels & 0x3) << 6) | ((frameBytes >> 11) & 0x3));
    out[4] = static_cast<uint8_t>((frameBytes >> 3) & 0xFF);
    out[5] = static_cast<uint8_t>(((frameBytes & 0x7) << 5) | 0x1F); // buffer fullness 0x7FF (variable rate)
    out[6] = 0xFC;                                                    // ... and one raw block
    return true;
}

// The spans point into data, which must outlive them. On failure the frames found so far stay in
// the list; empty data succeeds with none.
bool SplitAdtsFrames(std::span<const uint8_t> data, std::vector<std::span<const uint8_t>>* frames)
{
    frames->clear();
    size_t pos = 0;
    while (pos < data.size()) {
        const size_t left = data.size() - pos;
        if (left < static_cast<size_t>(kAdtsHeaderBytes))
            return false;
        const uint8_t* h = data.data() + pos;
        // The mask ignores the MPEG version and CRC bits, so 0xF1 and 0xF9 both pass.
        if (h[0] != 0xFF || (h[1] & 0xF6) != 0xF0) // sync word and layer 0
            return false;
        const size_t headerBytes = (h[1] & 0x01) ? 7 : 9; // 9 with a CRC
        const size_t frameBytes = (static_cast<size_t>(h[3] & 0x03) << 11) | (static_cast<size_t>(h[4]) << 3) |
                                  (static_cast<size_t>(h[5]) >> 5);
        // Refusing short lengths also ensures that pos moves forward.
        if (frameBytes <= headerBytes || frameBytes > left)
            return false;
        frames->push_back(data.subspan(pos, frameBytes));
        pos += frameBytes;
    }
    return true;
}

} // namespace playcore
