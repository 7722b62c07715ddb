#pragma once
// Turns the byte stream of a TCP data connection into whole "@@@" frames.
//
// Per chunk read from the socket: InputData; then GetFrame / handle /
// ReleaseFrame until GetFrame returns null; then Compact. Bytes before a
// marker are skipped. A head whose length could never make a frame (below the
// 8-byte head, or above the buffer) is skipped too, so the stream always
// resynchronises on the next marker.
#include "base/mutex_lock.h"

#include <cstdint>
#include <memory>

struct AVParseFrame {
    const uint8_t* data = nullptr; // the frame's first byte ("@@@")
    uint32_t length = 0;           // whole frame, head included
    uint16_t type = 0;             // low 6 bits of head byte 5
    uint32_t offset = 0;           // of the frame in the buffer
};

class CAVParse {
public:
    CAVParse() = default;
    virtual ~CAVParse() = default;
    CAVParse(const CAVParse&) = delete;
    CAVParse& operator=(const CAVParse&) = delete;

    // Replaces the buffer; on allocation failure the capacity is 0.
    void AllocBuffer(uint32_t size);
    // Forgets every byte held (before each new connection).
    void Reset();
    // 0 when appended; 1 when it does not fit (nothing appended).
    int InputData(const void* data, uint32_t length);
    // The next whole frame, or null when none is complete.
    const AVParseFrame* GetFrame();
    // Consumes the frame returned by GetFrame.
    void ReleaseFrame(const AVParseFrame* frame);
    // Moves the unread rest to the buffer start.
    void Compact();

    uint32_t Capacity() const { return m_capacity; }
    uint32_t Fill() const { return m_fill; }
    // Bytes that InputData accepts right now.
    uint32_t FreeSpace() const { return m_capacity - m_fill; }

private:
    CMutexLock m_lock;
    std::unique_ptr<uint8_t[]> m_buffer;
    uint32_t m_capacity = 0;
    uint32_t m_fill = 0;
    uint32_t m_read = 0;
    AVParseFrame m_frame;
};
