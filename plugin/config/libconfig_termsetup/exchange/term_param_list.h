#pragma once
// TermParamList, the terminal-parameter list both sides of the exchange speak:
//   read request: count N (1 byte), then N ids, 4 bytes big-endian each;
//   parameter list (write request, read answer): count N (1 byte), then N
//   items back to back: id (4 bytes big-endian), value length L (1 byte),
//   L value bytes.
// The writers never write past the buffer they are given, and a text never
// goes out longer than the parameter's length byte allows: every page gets
// those checks through them.
#include "plugin/config/libconfig_termsetup/exchange/exchange_types.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace termsetup {

// Values are at most 255 bytes (one length byte).
constexpr size_t kMaxValueLength = 255;
// Bytes of an item without its value: id and length.
constexpr size_t kItemHeadLength = 5;

// Builds the read request of the ids (in that order) into data; returns its
// length (1 + 4 * count), 0 when more than 255 ids or the buffer is too small.
size_t BuildReadRequest(const std::vector<uint32_t>& ids, uint8_t* data, size_t capacity);
// The same into a zeroed request block (length set). False when it does not fit.
bool BuildReadRequest(const std::vector<uint32_t>& ids, ConfigExchangeBuffer& request);

// Appends items to a parameter list in a buffer: position starts at 1, count
// at 0; Finish() writes the count into byte 0. A writer that would run past
// the buffer, or a value longer than allowed, appends nothing and returns
// false (the list stays as it was and Overflowed() turns true).
class TermParamWriter {
public:
    TermParamWriter(uint8_t* data, size_t capacity);
    explicit TermParamWriter(ConfigExchangeBuffer& block);
    explicit TermParamWriter(ConfigExchangeBufferEx& block);

    // id, L, then L bytes of source.
    bool AppendBytes(uint32_t id, const uint8_t* source, size_t length);
    // A text in the system ANSI code page, as answers carry it (an ASCII text
    // is one byte per character), L = its byte count; refused when the bytes
    // exceed maxBytes (the parameter's size, at most 255).
    bool AppendText(uint32_t id, std::wstring_view text, size_t maxBytes = kMaxValueLength);
    bool AppendU8(uint32_t id, uint32_t value);  // L 1, the low byte
    bool AppendU16(uint32_t id, uint32_t value); // L 2, low 16 bits big-endian
    bool AppendU32(uint32_t id, uint32_t value); // L 4, big-endian

    // Writes the count into byte 0 and returns the list's length (the position).
    size_t Finish();
    // Finish() and the block's length word.
    void FinishInto(ConfigExchangeBuffer& block);
    void FinishInto(ConfigExchangeBufferEx& block);

    size_t Position() const { return m_position; }
    size_t Count() const { return m_count; }
    bool Overflowed() const { return m_overflowed; }

private:
    bool Reserve(size_t valueLength);
    void WriteHead(uint32_t id, uint8_t lengthByte);

    uint8_t* m_data;
    size_t m_capacity;
    size_t m_position = 1;
    size_t m_count = 0;
    bool m_overflowed = false;
};

// The page base's item writers: each writes one whole item at buffer (which
// has room for `capacity` bytes) and sets outCount to the bytes written;
// false (nothing written, outCount 0) when the item does not fit.
bool PackItemBytes(uint8_t* buffer, size_t capacity, uint32_t id, uint8_t length, const uint8_t* source,
                   size_t& outCount);
// The text in the system ANSI code page, its byte count as the length byte;
// refused when the bytes exceed length (the parameter's size).
bool PackItemText(uint8_t* buffer, size_t capacity, uint32_t id, uint8_t length, std::wstring_view text,
                  size_t& outCount);
bool PackItemU8(uint8_t* buffer, size_t capacity, uint32_t id, uint8_t length, uint32_t value,
                size_t& outCount);
bool PackItemU16(uint8_t* buffer, size_t capacity, uint32_t id, uint8_t length, uint32_t value,
                 size_t& outCount);
bool PackItemU32(uint8_t* buffer, size_t capacity, uint32_t id, uint8_t length, uint32_t value,
                 size_t& outCount);

// One item of an answer: the value bytes stay in the response block.
struct TermParamItem {
    uint32_t id;
    uint8_t length;       // L as the answer says
    const uint8_t* value; // L bytes, all inside the response
};

// The answer walk: count = data[0] as a signed byte (0 or 128 and above: no
// item); items from position 1 on; stops after count items, when the next
// item would start at or beyond the response length, or when an item's head
// or value would run beyond the response length or the buffer (such an item
// is not handed on). length is cut to capacity (a host may leave a longer
// length word than the block holds). Returns the items handed on.
size_t WalkTermParamAnswer(const uint8_t* data, size_t capacity, int32_t length,
                           const std::function<void(const TermParamItem&)>& onItem);
size_t WalkTermParamAnswer(const ConfigExchangeBuffer& response,
                           const std::function<void(const TermParamItem&)>& onItem);
size_t WalkTermParamAnswer(const ConfigExchangeBufferEx& response,
                           const std::function<void(const TermParamItem&)>& onItem);

// The big-endian number of a 1-, 2- or 4-byte value; 0 for other lengths.
uint32_t ReadBigEndian(const uint8_t* value, size_t length);

// The ids of a read request (count and ids, bounded by length and capacity).
std::vector<uint32_t> ParseReadRequest(const uint8_t* data, size_t capacity, int32_t length);

} // namespace termsetup
