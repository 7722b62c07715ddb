// TermParamList: read requests, item writers and the answer walk.
#include "plugin/config/libconfig_termsetup/exchange/term_param_list.h"

#include "platform/code_page.h"

#include <algorithm>
#include <cstring>

namespace termsetup {

namespace {

// Writes and reads parameter lists: a count byte, then items made of a big-endian four-byte id, a
// length byte and the value. A read request carries the count and bare ids only. TermParamWriter
// checks the space for an item, appends it and fills in the count last, in Finish, so callers
// append first, then check for overflow and finish. The Pack functions write one such item into a
// caller's buffer, and the walk hands the items of an answer to a callback, bounded by both the
// block and its stated length.
void PutBigEndian32(uint8_t* at, uint32_t value)
{
    at[0] = static_cast<uint8_t>(value >> 24);
    at[1] = static_cast<uint8_t>(value >> 16);
    at[2] = static_cast<uint8_t>(value >> 8);
    at[3] = static_cast<uint8_t>(value);
}

size_t ClampedLength(size_t capacity, int32_t length)
{
    // Tested before the cast, since a negative length would turn into a huge size_t.
    if (length <= 0)
        return 0;
    return std::min(capacity, static_cast<size_t>(length));
}

} // namespace

size_t BuildReadRequest(const std::vector<uint32_t>& ids, uint8_t* data, size_t capacity)
{
    // One count byte and four per id: three ids need 13 bytes. An empty id list still gives a
    // valid one-byte request.
    const size_t needed = 1 + 4 * ids.size();
    // The count must fit one byte, hence at most 255 ids; on refusal nothing is written.
    if (!data || ids.size() > 255 || needed > capacity)
        return 0;
    data[0] = static_cast<uint8_t>(ids.size());
    for (size_t i = 0; i < ids.size(); ++i)
        PutBigEndian32(data + 1 + 4 * i, ids[i]);
    return needed;
}

bool BuildReadRequest(const std::vector<uint32_t>& ids, ConfigExchangeBuffer& request)
{
    // Cleared first, so a refused list leaves a zeroed block with length 0.
    std::memset(&request, 0, sizeof(request));
    const size_t length = BuildReadRequest(ids, request.data, sizeof(request.data));
    request.length = static_cast<int32_t>(length);
    return length != 0;
}

TermParamWriter::TermParamWriter(uint8_t* data, size_t capacity) : m_data(data), m_capacity(capacity)
{
    // Without a usable buffer the writer starts out overflowed, and the zero capacity makes every
    // later Reserve fail.
    if (!m_data || m_capacity == 0) {
        m_capacity = 0;
        m_overflowed = true;
    }
}

TermParamWriter::TermParamWriter(ConfigExchangeBuffer& block) : TermParamWriter(block.data, sizeof(block.data)) {}

TermParamWriter::TermParamWriter(ConfigExchangeBufferEx& block) : TermParamWriter(block.data, sizeof(block.data))
{
}

bool TermParamWriter::Reserve(size_t valueLength)
{
    // Only checks; the position moves in AppendBytes. The limits are the value length, the
    // one-byte item count and the room left for head and value.
    if (m_capacity == 0 || valueLength > kMaxValueLength || m_count >= 255 ||
        m_position + kItemHeadLength + valueLength > m_capacity) {
        // Stays set even if a shorter item fits later, so the caller can tell that the list is
        // incomplete.
        m_overflowed = true;
        return false;
    }
    return true;
}

void TermParamWriter::WriteHead(uint32_t id, uint8_t lengthByte)
{
    PutBigEndian32(m_data + m_position, id);
    m_data[m_position + 4] = lengthByte;
}

bool TermParamWriter::AppendBytes(uint32_t id, const uint8_t* source, size_t length)
{
    // A null source is fine for an empty value, which becomes an item with a head only.
    if ((length && !source) || !Reserve(length))
        return false;
    WriteHead(id, static_cast<uint8_t>(length));
    if (length)
        std::memcpy(m_data + m_position + kItemHeadLength, source, length);
    // Position and count advance only after the whole item is in place, so a refused item leaves
    // the list as it was.
    m_position += kItemHeadLength + length;
    ++m_count;
    return true;
}

bool TermParamWriter::AppendText(uint32_t id, std::wstring_view text, size_t maxBytes)
{
    // Encoded as the answer's text was decoded, so a value read and written
    // back keeps its bytes.
    const std::string ansi = platform::WideToAnsi(text);
    // The limit counts encoded bytes, not characters. A longer text is refused whole rather than
    // cut, which could split a multi-byte character.
    if (ansi.size() > std::min(maxBytes, kMaxValueLength)) {
        m_overflowed = true;
        return false;
    }
    return AppendBytes(id, reinterpret_cast<const uint8_t*>(ansi.data()), ansi.size());
}

bool TermParamWriter::AppendU8(uint32_t id, uint32_t value)
{
    // Keeps the low byte only: 0x1FF is written as 0xFF.
    const uint8_t bytes[1] = {static_cast<uint8_t>(value)};
    return AppendBytes(id, bytes, 1);
}

bool TermParamWriter::AppendU16(uint32_t id, uint32_t value)
{
    // High byte first: 0x1234 becomes 12 34; bits above 16 are dropped.
    const uint8_t bytes[2] = {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
    return AppendBytes(id, bytes, 2);
}

bool TermParamWriter::AppendU32(uint32_t id, uint32_t value)
{
    uint8_t bytes[4];
    PutBigEndian32(bytes, value);
    return AppendBytes(id, bytes, 4);
}

size_t TermParamWriter::Finish()
{
    if (m_capacity == 0)
        return 0;
    // The count is known only now. This does not look at the overflow flag, so check Overflowed()
    // before sending the list.
    m_data[0] = static_cast<uint8_t>(m_count);
    return m_position;
}

void TermParamWriter::FinishInto(ConfigExchangeBuffer& block)
{
    block.length = static_cast<int32_t>(Finish());
}

void TermParamWriter::FinishInto(ConfigExchangeBufferEx& block)
{
    block.length = static_cast<int32_t>(Finish());
}

namespace {

// The length byte is stored as given, while valueLength decides how many bytes are copied and
// counted.
bool PackItem(uint8_t* buffer, size_t capacity, uint32_t id, uint8_t lengthByte, const uint8_t* value,
              size_t valueLength, size_t& outCount)
{
    // Zero on failure too, so a caller adding it to an offset does not move.
    outCount = 0;
    if (!buffer || kItemHeadLength + valueLength > capacity)
        return false;
    PutBigEndian32(buffer, id);
    buffer[4] = lengthByte;
    if (valueLength)
        std::memcpy(buffer + kItemHeadLength, value, valueLength);
    outCount = kItemHeadLength + valueLength;
    return true;
}

} // namespace

bool PackItemBytes(uint8_t* buffer, size_t capacity, uint32_t id, uint8_t length, const uint8_t* source,
                   size_t& outCount)
{
    outCount = 0;
    if (length && !source)
        return false;
    return PackItem(buffer, capacity, id, length, source, length, outCount);
}

bool PackItemText(uint8_t* buffer, size_t capacity, uint32_t id, uint8_t length, std::wstring_view text,
                  size_t& outCount)
{
    outCount = 0;
    // The length byte is the parameter's size: a longer text would not fit
    // the value the list announces. The item says how many bytes it carries.
    const std::string ansi = platform::WideToAnsi(text);
    // Here length is an upper limit; a shorter text is packed with its real size and no padding.
    if (ansi.size() > length)
        return false;
    return PackItem(buffer, capacity, id, static_cast<uint8_t>(ansi.size()),
                    reinterpret_cast<const uint8_t*>(ansi.data()), ansi.size(), outCount);
}

bool PackItemU8(uint8_t* buffer, size_t capacity, uint32_t id, uint8_t length, uint32_t value, size_t& outCount)
{
    const uint8_t bytes[1] = {static_cast<uint8_t>(value)};
    return PackItem(buffer, capacity, id, length, bytes, 1, outCount);
}

bool PackItemU16(uint8_t* buffer, size_t capacity, uint32_t id, uint8_t length, uint32_t value,
                 size_t& outCount)
{
    // The head carries length as passed while two bytes are written, so pass 2 to keep a later
    // walk aligned.
    const uint8_t bytes[2] = {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
    return PackItem(buffer, capacity, id, length, bytes, 2, outCount);
}

bool PackItemU32(uint8_t* buffer, size_t capacity, uint32_t id, uint8_t length, uint32_t value,
                 size_t& outCount)
{
    uint8_t bytes[4];
    PutBigEndian32(bytes, value);
    return PackItem(buffer, capacity, id, length, bytes, 4, outCount);
}

size_t WalkTermParamAnswer(const uint8_t* data, size_t capacity, int32_t length,
                           const std::function<void(const TermParamItem&)>& onItem)
{
    const size_t end = ClampedLength(capacity, length);
    if (!data || end < 1)
        return 0;
    // Read as signed: 0x80 and above become negative and yield no items, so one walk covers at
    // most 127.
    const int count = static_cast<int8_t>(data[0]);
    if (count <= 0)
        return 0;
    size_t position = 1;
    size_t handed = 0;
    for (int i = 0; i < count; ++i) {
        // A count larger than the data ends the walk here; the items already handed on stay valid.
        if (position >= end || position + kItemHeadLength > end)
            break;
        TermParamItem item;
        item.id = ReadBigEndian(data + position, 4);
        item.length = data[position + 4];
        const size_t valueAt = position + kItemHeadLength;
        // A value running past the answer is not handed on and ends the walk.
        if (valueAt + item.length > end)
            break;
        // Points into the answer block without a copy, so a handler must copy what it needs beyond
        // the block's lifetime. ReadParams frees its block on return.
        item.value = data + valueAt;
        // Without a handler the items are still counted, which makes the walk a plain check.
        if (onItem)
            onItem(item);
        ++handed;
        position = valueAt + item.length;
    }
    return handed;
}

size_t WalkTermParamAnswer(const ConfigExchangeBuffer& response,
                           const std::function<void(const TermParamItem&)>& onItem)
{
    return WalkTermParamAnswer(response.data, sizeof(response.data), response.length, onItem);
}

size_t WalkTermParamAnswer(const ConfigExchangeBufferEx& response,
                           const std::function<void(const TermParamItem&)>& onItem)
{
    return WalkTermParamAnswer(response.data, sizeof(response.data), response.length, onItem);
}

uint32_t ReadBigEndian(const uint8_t* value, size_t length)
{
    if (!value)
        return 0;
    // Only widths 1, 2 and 4 are numbers; others, such as 3, give 0, which looks the same as a
    // real zero.
    switch (length) {
    case 1:
        return value[0];
    case 2:
        return (uint32_t(value[0]) << 8) | value[1];
    case 4:
        return (uint32_t(value[0]) << 24) | (uint32_t(value[1]) << 16) | (uint32_t(value[2]) << 8) | value[3];
    default:
        return 0;
    }
}

std::vector<uint32_t> ParseReadRequest(const uint8_t* data, size_t capacity, int32_t length)
{
    std::vector<uint32_t> ids;
    const size_t end = ClampedLength(capacity, length);
    if (!data || end < 1)
        return ids;
    const size_t count = data[0];
    // Takes only ids that lie wholly inside the data: a count of 3 with a length of 9 yields two,
    // since 1 + 4 * 2 = 9.
    for (size_t i = 0; i < count && 1 + 4 * (i + 1) <= end; ++i)
        ids.push_back(ReadBigEndian(data + 1 + 4 * i, 4));
    return ids;
}

} // namespace termsetup
