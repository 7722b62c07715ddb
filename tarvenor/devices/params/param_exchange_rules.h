#pragma once
// The parameter configuration host's exchange decisions, apart from its
// window: copying a device's answer into the reply block and on into a
// plug-in's response (every length word bounded by the bytes behind it),
// the late-answer guard of the modal wait, and writing a fetched parameter
// file at the pieces' offsets within a size limit.
#include "base/config_plugin_records.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>

namespace param_exchange {

// Command 46 carries a 1028-byte block, command 83 (servers of text level 6
// or more) a 2052-byte one.
constexpr size_t kBlockData = sizeof(ConfigExchangeBuffer::data);
constexpr size_t kBlockDataEx = sizeof(ConfigExchangeBufferEx::data);
constexpr int kExtendedTextLevel = 6;
// The wait for a device's answer.
constexpr std::chrono::milliseconds kAnswerWait{20000};
// A parameter file is far smaller; a piece reaching past this fails the fetch.
constexpr uint64_t kMaxParamFileBytes = 4u * 1024u * 1024u;

// Whether the server takes the extended command (83).
bool UsesExtendedBlock(int textLevel);

// The device's answer (the block the reply points to, blockBytes long: 1028
// or 2052) into the reply block: the length word is bounded by the data the
// command's block holds and by zero; the data beyond is zeroed. False when
// the answer is shorter than its length word.
bool CopyAnswer(const uint8_t* answer, size_t answerBytes, bool extended, ConfigExchangeBufferEx& reply);

// The reply block into a caller's response of capacity data bytes: at most
// capacity bytes, the length word set to what was copied.
void CopyToCaller(const ConfigExchangeBufferEx& reply, int32_t& length, uint8_t* data, size_t capacity);
void CopyToCaller(const ConfigExchangeBufferEx& reply, ConfigExchangeBuffer& response);
void CopyToCaller(const ConfigExchangeBufferEx& reply, ConfigExchangeBufferEx& response);

// The request as the command sends it: the first 1024 data bytes of the
// caller's block, the length word bounded by them.
void CopyRequest(int32_t length, const uint8_t* data, size_t capacity, ConfigExchangeBufferEx& block);

// One exchange at a time waits for its answer. Each Begin makes a new ticket;
// an answer counts only for the current ticket before its deadline, so one
// that comes after its wait (or for an exchange that a newer one replaced)
// neither ends nor answers the next exchange.
class CExchangeGuard {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    explicit CExchangeGuard(Clock clock = {});

    // A new exchange; its ticket.
    uint32_t Begin();
    // Whether an answer for ticket arriving now is taken (at most once).
    bool Accept(uint32_t ticket);
    // The wait of ticket is over (answered or timed out): later answers are dropped.
    void End(uint32_t ticket);
    // Whether ticket's wait should still run (current, not answered, not past its deadline).
    bool Waiting(uint32_t ticket) const;
    // Whether ticket is still the latest exchange (only the latest reports a failure).
    bool IsLatest(uint32_t ticket) const { return ticket == m_ticket; }
    uint32_t Current() const { return m_ticket; }

private:
    std::chrono::steady_clock::time_point Now() const;

    Clock m_clock;
    uint32_t m_ticket = 0;
    bool m_open = false;
    std::chrono::steady_clock::time_point m_deadline{};
};

// The fetch target: pieces arrive with their offsets; the gap before a
// piece past the end is zero-filled, a piece at a smaller offset overwrites.
// A piece whose end lies past limit fails the fetch: nothing of it is
// written and every later piece is refused.
class CFetchFileWriter {
public:
    explicit CFetchFileWriter(std::FILE* file, uint64_t limit = kMaxParamFileBytes);

    // False when the piece was refused or could not be written.
    bool Write(const void* data, size_t length, uint64_t offset);
    bool Failed() const { return m_failed; }
    uint64_t Size() const { return m_size; }

private:
    std::FILE* m_file;
    uint64_t m_limit;
    uint64_t m_size = 0;
    bool m_failed = false;
};

// Whether a piece of length bytes at offset stays within limit.
bool PieceWithinLimit(uint64_t offset, size_t length, uint64_t limit);

} // namespace param_exchange
