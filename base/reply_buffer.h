#pragma once
// The payload of a large reply in one anonymous mapping. Room for the length
// a peer announces is reserved as address space only: memory is taken page by
// page as bytes are written, so a peer cannot make us hold more than it sent,
// and the bytes never move while the buffer fills.
#include <cstddef>
#include <cstdint>

class ReplyBuffer {
public:
    ReplyBuffer() = default;
    ~ReplyBuffer();
    ReplyBuffer(ReplyBuffer&& other) noexcept;
    ReplyBuffer& operator=(ReplyBuffer&& other) noexcept;
    ReplyBuffer(const ReplyBuffer&) = delete;
    ReplyBuffer& operator=(const ReplyBuffer&) = delete;

    // Empties the buffer and reserves room for capacity bytes; false (and
    // empty, no room) when the address space cannot be had.
    bool Reserve(size_t capacity);
    // Releases the bytes and the room.
    void Clear();

    // Where the next bytes are written; Room() bytes are free there.
    uint8_t* End() { return m_data + m_size; }
    size_t Room() const { return m_capacity - m_size; }
    // Counts n bytes written at End(); n is at most Room().
    void Commit(size_t n) { m_size += n; }

    // nullptr while no room is reserved.
    const uint8_t* Data() const { return m_data; }
    size_t Size() const { return m_size; }

private:
    uint8_t* m_data = nullptr;
    size_t m_size = 0;
    size_t m_capacity = 0;
};
