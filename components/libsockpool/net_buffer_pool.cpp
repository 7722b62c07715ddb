/*
 * Hands out send blocks and tracks each one through Free, Held and Sending under one mutex. Get
 * gives the caller a held block, which goes back through Free or on through TakeForSend; after
 * that only ReleaseSent makes it available again. Descriptors are plain values that can be copied,
 * so the state kept here decides which step is allowed.
 */
#include "components/libsockpool/net_buffer_pool.h"

static_assert(sizeof(uintptr_t) >= 8, "a buffer token holds a generation and an index");

CNetBufferPool::CNetBufferPool(int count, uint32_t generation)
    : m_limit(count > 0 ? static_cast<size_t>(count) : 0), m_generation(generation)
{
}

void* CNetBufferPool::Token(size_t index) const
{
    // The index is stored plus one, so a low half of zero names no block: generation 3 and index 0
    // give 0x300000001.
    const uintptr_t token = (static_cast<uintptr_t>(m_generation) << 32) | static_cast<uintptr_t>(index + 1);
    return reinterpret_cast<void*>(token);
}

CNetBufferPool::Block* CNetBufferPool::Find(const SOCKPOOL_NETIO& descriptor)
{
    const auto token = reinterpret_cast<uintptr_t>(descriptor.pReserved);
    if ((token >> 32) != m_generation)
        return nullptr;
    const uintptr_t number = token & 0xFFFFFFFFu;
    if (number == 0 || number > m_blocks.size())
        return nullptr;
    Block& block = m_blocks[number - 1];
    // A valid token with a changed data pointer is refused too.
    if (block.data.get() != descriptor.pData)
        return nullptr;
    return &block;
}

int CNetBufferPool::Get(SOCKPOOL_NETIO* descriptor)
{
    if (!descriptor)
        return 1;
    std::lock_guard<std::mutex> guard(m_mutex);
    size_t index;
    if (!m_freeBlocks.empty()) {
        index = m_freeBlocks.back();
        m_freeBlocks.pop_back();
    } else if (m_blocks.size() < m_limit) {
        Block block;
        block.data.reset(new (std::nothrow) uint8_t[kBufferSize]);
        if (!block.data)
            return 1;
        // Growing the vector moves the Block objects but not the arrays they own, so pointers
        // handed out earlier stay valid.
        m_blocks.push_back(std::move(block));
        index = m_blocks.size() - 1;
    } else {
        return 1;
    }
    m_blocks[index].state = State::Held;
    descriptor->pData = m_blocks[index].data.get();
    descriptor->uiSize = kBufferSize;
    descriptor->uiLength = 0;
    descriptor->pReserved = Token(index);
    return 0;
}

int CNetBufferPool::Free(SOCKPOOL_NETIO* descriptor)
{
    if (!descriptor)
        return 1;
    std::lock_guard<std::mutex> guard(m_mutex);
    Block* block = Find(*descriptor);
    // Stops a second free through a copied descriptor, and a free while the block is being sent.
    if (!block || block->state != State::Held)
        return 1;
    block->state = State::Free;
    m_freeBlocks.push_back(static_cast<size_t>(block - m_blocks.data()));
    *descriptor = SOCKPOOL_NETIO{};
    return 0;
}

int CNetBufferPool::TakeForSend(const SOCKPOOL_NETIO& descriptor)
{
    if (descriptor.uiLength == 0 || descriptor.uiLength > kBufferSize)
        return 1;
    std::lock_guard<std::mutex> guard(m_mutex);
    Block* block = Find(descriptor);
    if (!block || block->state != State::Held)
        return 1;
    block->state = State::Sending;
    return 0;
}

void CNetBufferPool::ReleaseSent(const SOCKPOOL_NETIO& descriptor)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    Block* block = Find(descriptor);
    if (!block || block->state != State::Sending)
        return;
    block->state = State::Free;
    m_freeBlocks.push_back(static_cast<size_t>(block - m_blocks.data()));
}
