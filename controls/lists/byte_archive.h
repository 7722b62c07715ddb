#pragma once
// A small archive of plain values for window state that is saved and
// restored (header widths): little-endian 32-bit ints in a byte buffer.
// Loading is bounds-checked: a read past the end fails and leaves the value.
#include <cstddef>
#include <cstdint>
#include <vector>

class CByteArchive {
public:
    // An archive that stores into an empty buffer.
    CByteArchive() = default;
    // An archive that loads from these bytes.
    explicit CByteArchive(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)), m_storing(false) {}

    bool IsStoring() const { return m_storing; }
    bool IsLoading() const { return !m_storing; }

    void WriteInt(int32_t value);
    // False (value unchanged) when fewer than 4 bytes remain.
    bool ReadInt(int32_t& value);

    const std::vector<uint8_t>& GetBytes() const { return m_bytes; }
    size_t GetReadPosition() const { return m_read; }

private:
    std::vector<uint8_t> m_bytes;
    size_t m_read = 0;
    bool m_storing = true;
};
