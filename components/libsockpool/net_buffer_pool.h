#pragma once
// The socket pool's send buffers: a fixed number of 16 KiB blocks, made on
// first use and reused. A descriptor names its block by a token in
// pReserved that also carries the pool's generation, so a descriptor from an
// earlier pool, a copy of a receive descriptor or a made-up one is refused.
#include "components/libsockpool/sockpool.h"

#include <cstdint>
#include <memory>
#include <new>
#include <mutex>
#include <vector>

class CNetBufferPool {
public:
    static constexpr uint32_t kBufferSize = 16 * 1024;

    CNetBufferPool(int count, uint32_t generation);
    CNetBufferPool(const CNetBufferPool&) = delete;
    CNetBufferPool& operator=(const CNetBufferPool&) = delete;

    // 0 and a held block in the descriptor; 1 when none is left.
    int Get(SOCKPOOL_NETIO* descriptor);
    // Gives a held block back and clears the descriptor; 1 for anything else.
    int Free(SOCKPOOL_NETIO* descriptor);
    // A held block with 1..capacity bytes to send passes to the pool: 0, or 1
    // (the caller keeps it).
    int TakeForSend(const SOCKPOOL_NETIO& descriptor);
    // Returns a block taken for sending once it was sent or dropped.
    void ReleaseSent(const SOCKPOOL_NETIO& descriptor);

private:
    enum class State { Free, Held, Sending };
    struct Block {
        std::unique_ptr<uint8_t[]> data;
        State state = State::Free;
    };

    // The block a descriptor names, or null.
    Block* Find(const SOCKPOOL_NETIO& descriptor);
    void* Token(size_t index) const;

    std::mutex m_mutex;
    const size_t m_limit;
    const uint32_t m_generation;
    std::vector<Block> m_blocks;      // made so far
    std::vector<size_t> m_freeBlocks; // indexes of made blocks that are free
};
