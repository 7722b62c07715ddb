#pragma once
// Test media split into frames the way a device sends them: Annex-B access
// units, each with its start codes, key units with their parameter sets.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace media {

inline std::vector<uint8_t> ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The NAL units of an Annex-B byte run, without start codes and trailing zero bytes.
inline std::vector<std::vector<uint8_t>> NalPayloads(const uint8_t* data, size_t size)
{
    std::vector<std::vector<uint8_t>> units;
    size_t begin = SIZE_MAX;
    auto close = [&](size_t end) {
        if (begin == SIZE_MAX)
            return;
        while (end > begin && data[end - 1] == 0)
            --end;
        units.emplace_back(data + begin, data + end);
    };
    for (size_t i = 0; i + 2 < size; ++i) {
        if (data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 1) {
            close(i);
            begin = i + 3;
            i += 2;
        }
    }
    close(size);
    return units;
}

struct AccessUnit {
    std::vector<uint8_t> data; // Annex-B, start codes included
    bool key = false;          // holds an IDR/IRAP slice
};

// Groups the NAL units of an elementary stream into access units: a new one
// starts at a parameter set or SEI after a slice, or at the first slice of
// a picture after a slice.
inline std::vector<AccessUnit> SplitAccessUnits(const std::vector<uint8_t>& stream, bool h265)
{
    struct Nal {
        size_t start; // of its start code
        size_t header;
    };
    std::vector<Nal> nals;
    for (size_t i = 0; i + 3 < stream.size(); ++i) {
        if (stream[i] == 0 && stream[i + 1] == 0 && stream[i + 2] == 1) {
            const size_t start = (i > 0 && stream[i - 1] == 0) ? i - 1 : i;
            nals.push_back({start, i + 3});
            i += 2;
        }
    }
    std::vector<AccessUnit> units;
    size_t auStart = 0;
    bool haveSlice = false;
    bool key = false;
    for (size_t n = 0; n < nals.size(); ++n) {
        const size_t h = nals[n].header;
        const int type = h265 ? (stream[h] >> 1) & 0x3F : stream[h] & 0x1F;
        const bool vcl = h265 ? type < 32 : (type >= 1 && type <= 5);
        const size_t payload = h + (h265 ? 2 : 1);
        const bool firstSlice = vcl && payload < stream.size() && (stream[payload] & 0x80) != 0;
        const bool prefix = h265 ? ((type >= 32 && type <= 35) || type == 39 || (type >= 41 && type <= 44))
                                 : (type == 6 || type == 7 || type == 8 || type == 9);
        if (haveSlice && (prefix || firstSlice)) {
            units.push_back({std::vector<uint8_t>(stream.begin() + static_cast<ptrdiff_t>(auStart),
                                                  stream.begin() + static_cast<ptrdiff_t>(nals[n].start)),
                             key});
            auStart = nals[n].start;
            haveSlice = false;
            key = false;
        }
        if (vcl) {
            haveSlice = true;
            key = key || (h265 ? (type >= 16 && type <= 21) : type == 5);
        }
    }
    if (haveSlice)
        units.push_back({std::vector<uint8_t>(stream.begin() + static_cast<ptrdiff_t>(auStart), stream.end()), key});
    return units;
}

} // namespace media
