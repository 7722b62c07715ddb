/*
 * Cuts an Annex-B byte stream into NAL units and answers from them which codec it is, whether it
 * holds a slice and whether decoding can start there. Each question is one pass of ForEachNalUnit
 * with a lambda that sets flags from the unit's first bytes. Nothing is kept between calls, and
 * visitors get pointers into the caller's buffer.
 */
#include "components/libplaycore/player/nal_units.h"

namespace playcore {

namespace {

// Position of the next 00 00 01 at or after from, or size.
size_t FindStartCode(const uint8_t* data, size_t size, size_t from)
{
    for (size_t i = from; i + 3 <= size; ++i) {
        if (data[i + 2] > 1) {
            i += 2; // no start code can begin before i + 3
            continue;
        }
        if (data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 1)
            return i;
    }
    return size;
}

// Reads the Exp-Golomb numbers at the start of a slice header.
class BitReader {
public:
    BitReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    // Counts the zeros before the first 1 bit, then reads that many bits more. 00101 has two zeros
    // and the rest 01, so the value is 3 + 1 = 4. More than 31 zeros fail, which keeps the shift
    // within 32 bits; running out of data fails too.
    bool ReadUe(uint32_t& value)
    {
        int zeros = 0;
        for (;;) {
            int bit = 0;
            if (!ReadBit(bit))
                return false;
            if (bit)
                break;
            if (++zeros > 31)
                return false;
        }
        uint32_t rest = 0;
        for (int i = 0; i < zeros; ++i) {
            int bit = 0;
            if (!ReadBit(bit))
                return false;
            rest = (rest << 1) | static_cast<uint32_t>(bit);
        }
        value = ((1u << zeros) - 1) + rest;
        return true;
    }

private:
    bool ReadBit(int& bit)
    {
        if (m_position >= m_size * 8)
            return false;
        bit = (m_data[m_position / 8] >> (7 - m_position % 8)) & 1;
        ++m_position;
        return true;
    }

    const uint8_t* m_data;
    size_t m_size;
    size_t m_position = 0;
};

bool IsAvcIntraSlice(const uint8_t* nal, size_t length)
{
    BitReader reader(nal + 1, length - 1);
    uint32_t firstMb = 0;
    uint32_t sliceType = 0;
    if (!reader.ReadUe(firstMb) || !reader.ReadUe(sliceType))
        return false;
    return sliceType % 5 == 2 || sliceType % 5 == 4; // I or SI
}

} // namespace

void ForEachNalUnit(const uint8_t* data, size_t size, const std::function<void(const uint8_t*, size_t)>& visit)
{
    if (!data)
        return;
    size_t start = FindStartCode(data, size, 0);
    while (start < size) {
        const size_t begin = start + 3;
        const size_t next = FindStartCode(data, size, begin);
        size_t end = next;
        // From 00 00 01 65 88 00 00 00 01 the visitor gets 65 88. A unit with nothing left is not
        // visited, so visitors may read nal[0] without a check.
        while (end > begin && data[end - 1] == 0)
            --end;
        if (end > begin)
            visit(data + begin, end - begin);
        start = next;
    }
}

VideoCodec DetectVideoCodec(const uint8_t* data, size_t size)
{
    bool hevcVps = false;
    bool hevcOther = false;
    bool avcSps = false;
    bool avcIdr = false;
    ForEachNalUnit(data, size, [&](const uint8_t* nal, size_t length) {
        const uint8_t first = nal[0];
        if (first & 0x80)
            return; // forbidden bit
        if (length >= 2) {
            const int type = (first >> 1) & 0x3F;
            const int layer = ((first & 1) << 5) | (nal[1] >> 3);
            const int temporalPlus1 = nal[1] & 7;
            // Parameter sets and key slices of the base layer carry temporal id 0.
            if (layer == 0 && temporalPlus1 == 1) {
                if (type == 32)
                    hevcVps = true;
                else if (type == 33 || type == 34 || (type >= 16 && type <= 21))
                    hevcOther = true;
            }
        }
        const int avcType = first & 0x1F;
        if (avcType == 7)
            avcSps = true;
        else if (avcType == 5)
            avcIdr = true;
    });
    // The order settles mixed signs. An H.264 unit can look like an H.265 one: 28 01 is type 8 in
    // H.264 and type 20 in H.265. An H.264 parameter set therefore outranks every H.265 sign but
    // type 32.
    if (hevcVps)
        return VideoCodec::H265;
    if (avcSps)
        return VideoCodec::H264;
    if (hevcOther)
        return VideoCodec::H265;
    if (avcIdr)
        return VideoCodec::H264;
    return VideoCodec::Unknown;
}

bool HasSlice(const uint8_t* data, size_t size, VideoCodec codec)
{
    bool found = false;
    ForEachNalUnit(data, size, [&](const uint8_t* nal, size_t) {
        if (codec == VideoCodec::H265)
            found = found || ((nal[0] >> 1) & 0x3F) < 32;
        else if (codec == VideoCodec::H264)
            found = found || ((nal[0] & 0x1F) >= 1 && (nal[0] & 0x1F) <= 5);
    });
    return found;
}

bool IsRandomAccess(const uint8_t* data, size_t size, VideoCodec codec)
{
    bool found = false;
    ForEachNalUnit(data, size, [&](const uint8_t* nal, size_t length) {
        if (found)
            return;
        if (codec == VideoCodec::H265) {
            const int type = (nal[0] >> 1) & 0x3F;
            found = type >= 16 && type <= 21;
        } else if (codec == VideoCodec::H264) {
            const int type = nal[0] & 0x1F;
            found = type == 5 || (type == 1 && length > 1 && IsAvcIntraSlice(nal, length));
        }
    });
    return found;
}

} // namespace playcore
