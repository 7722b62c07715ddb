#pragma once
// The picture a timed snapshot assembles from its pieces. The buffer starts at
// 1 MiB and grows to fit a piece beyond its end, up to 16 MiB: a piece whose
// offset and length wrap or reach past that limit is refused, so a lying
// frame cannot make the client allocate gigabytes.
#include <cstdint>
#include <memory>
#include <vector>

class CSnapPicture {
public:
    static constexpr uint32_t kInitialSize = 1048576;
    static constexpr uint32_t kMaxSize = 16u * 1024u * 1024u;

    // Fits a piece of length bytes at offset within the limit (no wrap).
    static bool PieceFits(uint32_t offset, uint32_t length);

    // A zeroed buffer at the current size (the size the last pictures needed);
    // nothing received yet.
    void Begin();
    // Copies a piece to its offset, growing the buffer and keeping what it
    // held; false when the piece is refused or no buffer is held.
    bool Put(uint32_t offset, const uint8_t* data, uint32_t length);
    void Free();

    bool HasBuffer() const { return m_buffer != nullptr; }
    uint32_t Size() const { return m_size; }
    uint64_t Received() const { return m_received; }
    // The received bytes from the start (at most the buffer).
    std::vector<uint8_t> Copy() const;

private:
    std::unique_ptr<uint8_t[]> m_buffer;
    uint32_t m_size = kInitialSize;
    uint64_t m_received = 0;
};
