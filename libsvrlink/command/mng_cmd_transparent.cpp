/*
 * Passes caller data through to a device, either as serial-port bytes or as a configuration block.
 * Both constructors copy the caller's data, so its buffer may go once they return. The
 * configuration command keeps two blocks: the request it sends and, through CIMngCmdReadBlock, the
 * reply it receives.
 */
#include "libsvrlink/command/mng_cmd_transparent.h"

#include "base/net_records.h"

#include <cstring>

CIMngCmdTransparentData::CIMngCmdTransparentData(const std::string& devIdno, int32_t value, const void* data,
                                                 size_t length)
    : CIMngCmd(kMngCmdKindTransparentData, devIdno), m_value(value)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    // Longer input is cut, not refused: 300 bytes given leave 256 stored. Null stores nothing.
    if (bytes != nullptr)
        m_data.assign(bytes, bytes + (length < kMaxData ? length : kMaxData));
}

size_t CIMngCmdTransparentData::BuildBody(uint8_t* dest, size_t capacity)
{
    _tagMngCmdTransparentData body{};
    MngCmdPutText(body.szDevIDNO, kMngCmdDevIdnoChars, m_devIdno);
    body.nValue = m_value;
    if (!m_data.empty())
        std::memcpy(body.ucData, m_data.data(), m_data.size());
    // The stored size, so after a cut it matches the bytes really sent.
    body.uiLength = static_cast<uint32_t>(m_data.size());
    return MngCmdPutBody(dest, capacity, body);
}

void CIMngCmdTransparentData::MsgValues(intptr_t (&values)[6]) const
{
    CIMngCmd::MsgValues(values);
    // Skips the network head to reach the body inside the built datagram, so the datagram must be
    // built before this value is of use.
    values[0] = reinterpret_cast<intptr_t>(Datagram() + sizeof(_tagNetHead));
}

CIMngCmdTransConfigBase::CIMngCmdTransConfigBase(uint16_t command, const std::string& devIdno, int32_t value,
                                                 const void* block, size_t blockBytes)
    : CIMngCmdReadBlock(kMngCmdKindTransparentConfig, 2, command, devIdno, false, 0, blockBytes), m_value(value)
{
    const auto* bytes = static_cast<const uint8_t*>(block);
    // The caller must supply blockBytes readable bytes; null sends a zero block of the same size.
    if (bytes != nullptr)
        m_request.assign(bytes, bytes + blockBytes);
    else
        m_request.assign(blockBytes, 0);
}

size_t CIMngCmdTransConfigBase::BuildBody(uint8_t* dest, size_t capacity)
{
    // Device id, value, block and four zero bytes, as both body records lay out.
    static_assert(offsetof(_tagMngCmdTransConfig, ucBlock) == offsetof(_tagMngCmdTransConfigEx, ucBlock));
    constexpr size_t kHead = offsetof(_tagMngCmdTransConfig, ucBlock);
    constexpr size_t kTail = sizeof(_tagMngCmdTransConfig::ucReserved);
    // Computed from the stored block so one routine serves both sizes: 1028 bytes give kHead +
    // 1032, and 2052 give kHead + 2056.
    const size_t bytes = kHead + m_request.size() + kTail;
    // A result above capacity tells the caller that the body does not fit; nothing has been
    // written to dest by then.
    if (bytes > capacity)
        return capacity + 1;
    // Clearing first is what makes the four tail bytes zero, as no later copy reaches them.
    std::memset(dest, 0, bytes);
    _tagMngCmdDevValue head{};
    MngCmdPutText(head.szDevIDNO, kMngCmdDevIdnoChars, m_devIdno);
    head.nValue = m_value;
    static_assert(sizeof(head) == kHead);
    std::memcpy(dest, &head, sizeof(head));
    std::memcpy(dest + kHead, m_request.data(), m_request.size());
    return bytes;
}

void CIMngCmdTransConfigBase::MsgValues(intptr_t (&values)[6]) const
{
    CIMngCmd::MsgValues(values);
    // This is the reply block, not the request, and it stays zero until a reply of the right size
    // is kept.
    values[0] = reinterpret_cast<intptr_t>(Block());
}
