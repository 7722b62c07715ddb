#pragma once
// What the snapshot tests share: the test JPEG the simulator answers with,
// and a collector of the pieces a snapshot session hands out.
#include "testsupport/file_bytes.h"
#include "tools/platform-sim/media_source.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace snap_test {

inline std::vector<uint8_t> TestJpeg()
{
    const std::string bytes = ReadFileBytes(std::string(TEST_MEDIA_DIR) + "/" + sim::kSnapshotPictureFile);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// Bytes of a made-up picture, different at every offset within 251 bytes.
inline std::vector<uint8_t> PatternBytes(size_t size)
{
    std::vector<uint8_t> out(size);
    for (size_t i = 0; i < size; ++i)
        out[i] = static_cast<uint8_t>(i % 251);
    return out;
}

class PieceLog {
public:
    static void Callback(const char* data, int length, uint32_t offset, void* user)
    {
        auto* self = static_cast<PieceLog*>(user);
        std::lock_guard<std::mutex> guard(self->m_mutex);
        self->m_offsets.push_back(offset);
        const size_t end = static_cast<size_t>(offset) + static_cast<size_t>(length);
        if (self->m_picture.size() < end)
            self->m_picture.resize(end);
        std::copy(data, data + length, self->m_picture.begin() + offset);
    }
    std::vector<uint8_t> Picture()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_picture;
    }
    std::vector<uint32_t> Offsets()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_offsets;
    }

private:
    std::mutex m_mutex;
    std::vector<uint8_t> m_picture;
    std::vector<uint32_t> m_offsets;
};

} // namespace snap_test
