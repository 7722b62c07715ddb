#include "base/reply_buffer.h"

#include <sys/mman.h>

#include <utility>

namespace {
constexpr size_t kLargePageBytes = 2u << 20;
} // namespace

ReplyBuffer::~ReplyBuffer()
{
    Clear();
}

ReplyBuffer::ReplyBuffer(ReplyBuffer&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0)),
      m_capacity(std::exchange(other.m_capacity, 0))
{
}

ReplyBuffer& ReplyBuffer::operator=(ReplyBuffer&& other) noexcept
{
    if (this != &other) {
        Clear();
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_capacity = std::exchange(other.m_capacity, 0);
    }
    return *this;
}

bool ReplyBuffer::Reserve(size_t capacity)
{
    Clear();
    if (capacity == 0)
        return true;
    // MAP_NORESERVE: the room is address space; pages are taken when written.
    void* mapped = mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                        -1, 0);
    if (mapped == MAP_FAILED)
        return false;
    // Large pages where the system offers them on request: a fresh page costs
    // a fault each, and at 4 KiB a large reply pays thousands of them. Memory
    // still follows the bytes written, at most one large page ahead.
    if (capacity >= kLargePageBytes)
        madvise(mapped, capacity, MADV_HUGEPAGE);
    m_data = static_cast<uint8_t*>(mapped);
    m_capacity = capacity;
    return true;
}

void ReplyBuffer::Clear()
{
    if (m_data != nullptr)
        munmap(m_data, m_capacity);
    m_data = nullptr;
    m_size = 0;
    m_capacity = 0;
}
