/*
 * Appends each int with its lowest byte first and rebuilds it from the read position, so ints must
 * be read in the order they were written; 258 is stored as 2, 1, 0, 0.
 */
#include "controls/lists/byte_archive.h"

void CByteArchive::WriteInt(int32_t value)
{
    const auto u = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        m_bytes.push_back(static_cast<uint8_t>(u >> shift));
}

bool CByteArchive::ReadInt(int32_t& value)
{
    if (m_bytes.size() - m_read < 4)
        return false;
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i)
        u |= static_cast<uint32_t>(m_bytes[m_read + static_cast<size_t>(i)]) << (8 * i);
    m_read += 4;
    value = static_cast<int32_t>(u);
    return true;
}
