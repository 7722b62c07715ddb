/*
 * Holds variable-length frames in a byte ring, with a linked circle of slots alongside for their
 * descriptions. Put writes at m_write and m_writeSlot, GetFitting reads at m_read and m_readSlot,
 * and both update m_queued and m_freeBytes so that bytes and slots stay in step. Nothing can be
 * stored until Init has allocated both blocks. ResetLocked rewinds all positions and is shared by
 * Init, Reset and Free.
 */
#include "libmedialink/frame_ring.h"

#include <algorithm>
#include <cstring>
#include <new>

CFrameRing::~CFrameRing() { Free(); }

int CFrameRing::Init(int frameCount, int byteCapacity)
{
    CAutoLock guard(&m_lock);
    m_data.reset();
    m_slots.reset();
    m_capacity = 0;
    m_slotCount = 0;
    if (frameCount >= 0 && byteCapacity > 0) {
        m_data.reset(new (std::nothrow) uint8_t[static_cast<size_t>(byteCapacity)]);
        // One slot beyond frameCount keeps the write slot apart from the read slot when the ring
        // is full, so equal pointers mean empty. For 3 frames there are 4 slots, and Put refuses
        // once 3 are queued.
        m_slots.reset(new (std::nothrow) Slot[static_cast<size_t>(frameCount) + 1]);
    }
    if (!m_data || !m_slots) {
        m_data.reset();
        m_slots.reset();
    } else {
        m_capacity = byteCapacity;
        m_slotCount = frameCount + 1;
        for (int32_t i = 0; i < m_slotCount; ++i)
            m_slots[i].next = &m_slots[(i + 1) % m_slotCount];
    }
    ResetLocked();
    return 1;
}

int CFrameRing::Reset()
{
    CAutoLock guard(&m_lock);
    ResetLocked();
    return 1;
}

// The caller holds m_lock and has already set m_capacity, since the free byte count is taken from
// it.
void CFrameRing::ResetLocked()
{
    m_read = 0;
    m_write = 0;
    m_freeBytes = m_capacity;
    m_queued = 0;
    m_lastStamp1 = 0;
    m_lastStamp2 = 0;
    m_readSlot = m_slots ? &m_slots[0] : nullptr;
    m_writeSlot = m_readSlot;
}

int CFrameRing::Count()
{
    CAutoLock guard(&m_lock);
    return m_queued;
}

int CFrameRing::Put(const FrameRingInfo& info, const void* data)
{
    CAutoLock guard(&m_lock);
    // Once the length is known to fit m_freeBytes, the later cast to int32_t cannot overflow.
    if (!m_data || m_queued > m_slotCount - 2 || info.length > static_cast<uint32_t>(m_freeBytes) ||
        (info.length > 0 && !data))
        return 0;
    m_lastStamp1 = info.stamp1;
    m_lastStamp2 = info.stamp2;
    m_writeSlot->info = info;
    const auto* bytes = static_cast<const uint8_t*>(data);
    const int32_t length = static_cast<int32_t>(info.length);
    const int32_t toEnd = m_capacity - m_write;
    // A frame crossing the end is split: with capacity 10, m_write 8 and length 5, 2 bytes go to
    // the end, 3 to the start, and m_write becomes 3.
    if (toEnd < length) {
        std::memcpy(m_data.get() + m_write, bytes, static_cast<size_t>(toEnd));
        std::memcpy(m_data.get(), bytes + toEnd, static_cast<size_t>(length - toEnd));
        m_write = length - toEnd;
    } else {
        if (length > 0)
            std::memcpy(m_data.get() + m_write, bytes, static_cast<size_t>(length));
        m_write = (m_write + length) % m_capacity;
    }
    m_freeBytes -= length;
    ++m_queued;
    m_writeSlot = m_writeSlot->next;
    return 1;
}

int CFrameRing::Get(FrameRingInfo& info, void* destination)
{
    return GetFitting(info, destination, UINT32_MAX);
}

int CFrameRing::GetFitting(FrameRingInfo& info, void* destination, uint32_t maxLength)
{
    CAutoLock guard(&m_lock);
    if (m_queued <= 0 || m_readSlot == m_writeSlot)
        return 0;
    info = m_readSlot->info;
    if (info.length > maxLength)
        return -1;
    const int32_t length = static_cast<int32_t>(info.length);
    if (destination && length > 0) {
        auto* out = static_cast<uint8_t*>(destination);
        const int32_t toEnd = m_capacity - m_read;
        const int32_t first = std::min(length, toEnd);
        std::memcpy(out, m_data.get() + m_read, static_cast<size_t>(first));
        if (first < length)
            std::memcpy(out + first, m_data.get(), static_cast<size_t>(length - first));
    }
    m_read = (m_read + length) % m_capacity;
    m_freeBytes += length;
    --m_queued;
    m_readSlot = m_readSlot->next;
    return 1;
}

void CFrameRing::Free()
{
    CAutoLock guard(&m_lock);
    m_data.reset();
    m_slots.reset();
    m_capacity = 0;
    m_slotCount = 0;
    ResetLocked();
}
