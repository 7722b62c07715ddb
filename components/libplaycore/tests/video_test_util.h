#pragma once
// Helpers of the video tests: test media split into frames the way a device
// sends them, a plain libavcodec decode to compare with, and polling waits.
#include <gtest/gtest.h>

#include "base/function_ref.h"
#include "components/libplaycore/ff_handles.h"

#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "components/libplaycore/playcore.h"
#include "testsupport/media_units.h"
#include "testsupport/reference_decode.h"

namespace videotest {

inline std::string MediaPath(const std::string& name)
{
    std::string path = TEST_MEDIA_DIR;
    path.append("/").append(name);
    return path;
}

inline void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

using media::AccessUnit;
using media::ReadFileBytes;
using media::SplitAccessUnits;

inline std::vector<AccessUnit> MediaUnits(const std::string& name)
{
    const bool h265 = name.find("h265") != std::string::npos;
    return SplitAccessUnits(ReadFileBytes(MediaPath(name)), h265);
}

using media::PlaneChecksum;

// A plain decode of a whole test file: the checksum of each picture's Y plane, in order.
inline std::vector<uint64_t> ReferenceLumaChecksums(const std::string& name)
{
    return media::ReferenceLumaChecksums(MediaPath(name), name.find("h265") != std::string::npos);
}

// Polls condition every few milliseconds up to timeoutMs.
inline bool WaitUntil(CFunctionRef<bool()> condition, int timeoutMs = 10000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Stamps of the test frames: 25 frames a second from a 64-bit base.
constexpr uint64_t kBaseStamp = 0x0000000180000000ull;
inline uint64_t FrameStamp(size_t index)
{
    return kBaseStamp + static_cast<uint64_t>(index) * 40000;
}
inline uint32_t Low(uint64_t stamp)
{
    return static_cast<uint32_t>(stamp);
}
inline uint32_t High(uint64_t stamp)
{
    return static_cast<uint32_t>(stamp >> 32);
}

// Feeds frames to a stream player as key and other video frames.
inline int FeedFrame(PLAYCORE_HANDLE player, const AccessUnit& unit, size_t index)
{
    const uint64_t stamp = FrameStamp(index);
    return PLAYCORE_InputFrameData(player, unit.data.data(), static_cast<int>(unit.data.size()),
                                   unit.key ? PLAYCORE_FRAME_KEY : PLAYCORE_FRAME_VIDEO, Low(stamp), High(stamp));
}

} // namespace videotest
