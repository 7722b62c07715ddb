/*
 * Cuts "@@@" frames out of one buffer that received bytes are appended to. InputData advances
 * m_fill, ReleaseFrame advances m_read past a handled frame, and Compact shifts the unread rest to
 * the front. GetFrame hands out a pointer into the buffer itself, so a frame must be handled
 * before a later GetFrame, Compact or AllocBuffer moves or frees its bytes.
 */
#include "base/av_parse.h"

#include "base/net_head.h"

#include <cstring>
#include <new>

namespace {

constexpr uint32_t kHeadSize = 8;
constexpr uint32_t kKeepOnNoMarker = 7; // a marker split across chunks survives

// Position of the next "@@@" at or after from with room for a whole head, or -1.
int64_t FindMarker(const uint8_t* buf, uint32_t from, uint32_t fill)
{
    if (fill < kHeadSize)
        return -1;
    // Stopping here keeps the reads at p + 1 and p + 2 inside the data: with fill 20, last is 12.
    const uint32_t last = fill - kHeadSize; // last start with a whole head
    uint32_t p = from;
    while (p <= last) {
        const void* at = std::memchr(buf + p, '@', last - p + 1);
        if (!at)
            return -1;
        p = static_cast<uint32_t>(static_cast<const uint8_t*>(at) - buf);
        if (buf[p + 1] == '@' && buf[p + 2] == '@')
            return p;
        ++p;
    }
    return -1;
}

} // namespace

void CAVParse::AllocBuffer(uint32_t size)
{
    m_buffer.reset();
    m_capacity = 0;
    m_fill = 0;
    m_read = 0;
    m_frame = {};
    m_buffer.reset(new (std::nothrow) uint8_t[size]);
    if (m_buffer)
        m_capacity = size;
}

void CAVParse::Reset()
{
    m_fill = 0;
    m_read = 0;
    m_frame = {};
}

int CAVParse::InputData(const void* data, uint32_t length)
{
    CAutoLock guard(&m_lock);
    // Compared by subtraction because m_fill + length could wrap for a huge length.
    if (!m_buffer || length > m_capacity - m_fill)
        return 1;
    if (length > 0)
        std::memcpy(m_buffer.get() + m_fill, data, length);
    m_fill += length;
    return 0;
}

const AVParseFrame* CAVParse::GetFrame()
{
    if (!m_buffer || m_fill - m_read < kHeadSize)
        return nullptr;
    uint8_t* buf = m_buffer.get();
    uint32_t from = m_read;
    for (;;) {
        const int64_t found = FindMarker(buf, from, m_fill);
        if (found < 0) {
            if (m_fill >= kKeepOnNoMarker) {
                // The kept bytes lie past any rejected head, which starts at least 8 bytes before
                // m_fill.
                std::memmove(buf, buf + m_fill - kKeepOnNoMarker, kKeepOnNoMarker);
                m_fill = kKeepOnNoMarker;
            }
            m_read = 0;
            return nullptr;
        }
        const uint32_t p = static_cast<uint32_t>(found);
        const uint32_t length = StreamFrameLength(buf + p);
        if (length < kHeadSize || length > m_capacity) {
            from = p + 1; // this head can never make a frame: look for the next marker
            continue;
        }
        if (length <= m_fill - p) {
            m_frame.data = buf + p;
            m_frame.length = length;
            m_frame.type = static_cast<uint16_t>(buf[p + 5] & 0x3F);
            m_frame.offset = p;
            return &m_frame;
        }
        // Moving the partial frame to the front makes room for its remainder, as length is at most
        // the capacity.
        if (p > 0) {
            std::memmove(buf, buf + p, m_fill - p);
            m_fill -= p;
            m_read = 0;
        }
        return nullptr;
    }
}

void CAVParse::ReleaseFrame(const AVParseFrame* frame)
{
    if (!frame)
        return;
    // Taken before m_frame is cleared, because frame normally points to m_frame.
    m_read = frame->offset + frame->length;
    m_frame = {};
}

void CAVParse::Compact()
{
    // With 100 bytes filled and 60 read, 40 move to the front and m_fill becomes 40.
    if (m_read > 0 && m_fill > 0) {
        m_fill -= m_read;
        if (m_fill > 0)
            std::memmove(m_buffer.get(), m_buffer.get() + m_read, m_fill);
        m_read = 0;
    }
}
