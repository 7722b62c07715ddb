#pragma once
// Whole media frames queued between a producer and a consumer thread in a
// fixed memory budget: the bytes in one circular buffer, the descriptions in
// a circle of slots. Every operation takes the ring's lock.
#include "base/mutex_lock.h"

#include <cstdint>
#include <memory>

struct FrameRingInfo {
    uint32_t kind;   // as the producer gives it
    uint32_t length; // bytes
    uint32_t stamp1;
    uint32_t stamp2;
};

class CFrameRing {
public:
    CFrameRing() = default;
    ~CFrameRing();
    CFrameRing(const CFrameRing&) = delete;
    CFrameRing& operator=(const CFrameRing&) = delete;

    // Room for frameCount frames and byteCapacity bytes; 1. When memory runs
    // out the ring stays empty and refuses every Put.
    int Init(int frameCount, int byteCapacity);
    int Reset();
    int Count();
    // 1 stored; 0 refused (no free slot or too few free bytes; nothing changes).
    int Put(const FrameRingInfo& info, const void* data);
    // 1 when the oldest frame was taken (copied to destination unless it is null).
    int Get(FrameRingInfo& info, void* destination);
    // Get, but only a frame of at most maxLength bytes; -1 when the oldest is
    // longer (info describes it; it stays queued).
    int GetFitting(FrameRingInfo& info, void* destination, uint32_t maxLength);
    void Free();

private:
    struct Slot {
        FrameRingInfo info{};
        Slot* next = nullptr;
    };

    void ResetLocked();

    CMutexLock m_lock;
    std::unique_ptr<uint8_t[]> m_data;
    int32_t m_capacity = 0;
    int32_t m_read = 0;
    int32_t m_write = 0;
    int32_t m_freeBytes = 0;
    uint32_t m_lastStamp1 = 0;
    uint32_t m_lastStamp2 = 0;
    int32_t m_slotCount = 0;
    std::unique_ptr<Slot[]> m_slots;
    int32_t m_queued = 0;
    Slot* m_readSlot = nullptr;
    Slot* m_writeSlot = nullptr;
};
