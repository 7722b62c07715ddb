// The parameter configuration host's exchange decisions.
#include "tarvenor/devices/params/param_exchange_rules.h"

#include <algorithm>
#include <cstring>
#include <sys/types.h>

namespace param_exchange {

bool UsesExtendedBlock(int textLevel) { return textLevel >= kExtendedTextLevel; }

bool CopyAnswer(const uint8_t* answer, size_t answerBytes, bool extended, ConfigExchangeBufferEx& reply)
{
    // Cleared before the checks, so a rejected answer leaves an empty block and not the previous
    // reply.
    std::memset(&reply, 0, sizeof reply);
    if (answer == nullptr || answerBytes < sizeof(int32_t))
        return false;
    int32_t length = 0;
    std::memcpy(&length, answer, sizeof length);
    const size_t capacity = extended ? kBlockDataEx : kBlockData;
    // Only the bytes that follow the length word count, capped at the command's block. A 20-byte
    // answer leaves 16: a length word of 100 is cut to 16, and one of -1 becomes 0.
    const size_t available = std::min(answerBytes - sizeof(int32_t), capacity);
    std::memcpy(reply.data, answer + sizeof(int32_t), available);
    reply.length = static_cast<int32_t>(std::clamp<int64_t>(length, 0, static_cast<int64_t>(available)));
    return true;
}

void CopyToCaller(const ConfigExchangeBufferEx& reply, int32_t& length, uint8_t* data, size_t capacity)
{
    // The whole capacity is cleared first, so data must have room for all of it. A 1500-byte reply
    // put into a 1024-byte response yields 1024 bytes and a length of 1024.
    const size_t bound = std::min(capacity, kBlockDataEx);
    std::memset(data, 0, capacity);
    std::memcpy(data, reply.data, bound);
    length = static_cast<int32_t>(std::clamp<int64_t>(reply.length, 0, static_cast<int64_t>(bound)));
}

void CopyToCaller(const ConfigExchangeBufferEx& reply, ConfigExchangeBuffer& response)
{
    CopyToCaller(reply, response.length, response.data, sizeof response.data);
}

void CopyToCaller(const ConfigExchangeBufferEx& reply, ConfigExchangeBufferEx& response)
{
    CopyToCaller(reply, response.length, response.data, sizeof response.data);
}

void CopyRequest(int32_t length, const uint8_t* data, size_t capacity, ConfigExchangeBufferEx& block)
{
    std::memset(&block, 0, sizeof block);
    // The copy goes by capacity and not by length, so data must be readable for that many bytes
    // even when the length is small.
    const size_t copied = std::min(capacity, kBlockData);
    std::memcpy(block.data, data, copied);
    block.length = static_cast<int32_t>(std::clamp<int64_t>(length, 0, static_cast<int64_t>(copied)));
}

CExchangeGuard::CExchangeGuard(Clock clock) : m_clock(std::move(clock)) {}

std::chrono::steady_clock::time_point CExchangeGuard::Now() const
{
    return m_clock ? m_clock() : std::chrono::steady_clock::now();
}

uint32_t CExchangeGuard::Begin()
{
    ++m_ticket;
    m_open = true;
    m_deadline = Now() + kAnswerWait;
    return m_ticket;
}

bool CExchangeGuard::Accept(uint32_t ticket)
{
    if (!Waiting(ticket))
        return false;
    // Closing the exchange here makes a second answer to the same ticket fail the Waiting check.
    m_open = false;
    return true;
}

void CExchangeGuard::End(uint32_t ticket)
{
    // A late End from a replaced exchange must not close the newer one.
    if (ticket == m_ticket)
        m_open = false;
}

bool CExchangeGuard::Waiting(uint32_t ticket) const
{
    // The comparison is strict: at exactly the deadline the wait is already over.
    return m_open && ticket == m_ticket && Now() < m_deadline;
}

bool PieceWithinLimit(uint64_t offset, size_t length, uint64_t limit)
{
    // Subtracting from the limit avoids the wraparound that offset + length could have with a huge
    // offset.
    return offset <= limit && length <= limit - offset;
}

CFetchFileWriter::CFetchFileWriter(std::FILE* file, uint64_t limit) : m_file(file), m_limit(limit) {}

bool CFetchFileWriter::Write(const void* data, size_t length, uint64_t offset)
{
    if (m_failed || m_file == nullptr)
        return false;
    if (!PieceWithinLimit(offset, length, m_limit) || (length != 0 && data == nullptr)) {
        m_failed = true;
        return false;
    }
    if (offset > m_size) {
        // An earlier overwrite may have left the position inside the file, so go back to the end
        // first. With 100 bytes written and a piece at 5000, the gap of 4900 is filled with 4096
        // and then 804 zeros, which leaves the position at the piece's offset.
        if (fseeko(m_file, static_cast<off_t>(m_size), SEEK_SET) != 0) {
            m_failed = true;
            return false;
        }
        static const char kZeros[4096] = {};
        uint64_t gap = offset - m_size;
        while (gap > 0) {
            const size_t step = static_cast<size_t>(std::min<uint64_t>(gap, sizeof kZeros));
            if (std::fwrite(kZeros, 1, step, m_file) != step) {
                m_failed = true;
                return false;
            }
            gap -= step;
        }
    } else if (fseeko(m_file, static_cast<off_t>(offset), SEEK_SET) != 0) {
        m_failed = true;
        return false;
    }
    if (length != 0 && std::fwrite(data, 1, length, m_file) != length) {
        m_failed = true;
        return false;
    }
    // An overwrite inside the file must not shrink the recorded size.
    m_size = std::max<uint64_t>(m_size, offset + length);
    return true;
}

} // namespace param_exchange
