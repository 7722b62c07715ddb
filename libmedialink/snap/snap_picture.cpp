// Assembling a timed snapshot's picture.
#include "libmedialink/snap/snap_picture.h"

#include <algorithm>
#include <cstring>
#include <new>

// Assembles a picture from pieces in whatever order they come. Begin must run first, as Put
// refuses pieces without a buffer; Copy then returns the result, and Free drops the buffer but
// keeps its size for the next Begin.
bool CSnapPicture::PieceFits(uint32_t offset, uint32_t length)
{
    return static_cast<uint64_t>(offset) + length <= kMaxSize;
}

void CSnapPicture::Begin()
{
    m_buffer.reset(new (std::nothrow) uint8_t[m_size]());
    m_received = 0;
}

bool CSnapPicture::Put(uint32_t offset, const uint8_t* data, uint32_t length)
{
    if (m_buffer == nullptr || (data == nullptr && length > 0) || !PieceFits(offset, length))
        return false;
    // Cannot wrap, since PieceFits has already checked the sum in 64 bits.
    const uint32_t end = offset + length;
    if (end > m_size) {
        std::unique_ptr<uint8_t[]> grown(new (std::nothrow) uint8_t[end]());
        if (grown == nullptr)
            return false;
        std::memcpy(grown.get(), m_buffer.get(), m_size);
        m_buffer = std::move(grown);
        m_size = end;
    }
    if (length > 0)
        std::memcpy(m_buffer.get() + offset, data, length);
    m_received += length;
    return true;
}

void CSnapPicture::Free()
{
    m_buffer.reset();
    m_received = 0;
}

std::vector<uint8_t> CSnapPicture::Copy() const
{
    if (m_buffer == nullptr)
        return {};
    // A piece that is sent twice is counted twice, so the count can exceed the buffer and is
    // capped here.
    const size_t length = static_cast<size_t>(std::min<uint64_t>(m_received, m_size));
    return std::vector<uint8_t>(m_buffer.get(), m_buffer.get() + length);
}
