/*
 * Sends a request naming a device, and for some commands a channel, and keeps the fixed-size block
 * that comes back. The constructor fixes the block size, BuildBody writes the request, KeepReply
 * stores a matching reply, and MsgValues then hands out a pointer to the stored bytes. The derived
 * commands differ in numbers, block size and the message slot they fill.
 */
#include "libsvrlink/command/mng_cmd_read.h"

#include <cstring>

CIMngCmdReadBlock::CIMngCmdReadBlock(int32_t kind, uint8_t type, uint16_t command, const std::string& devIdno,
                                     bool withChannel, int32_t channel, size_t blockBytes)
    : CIMngCmd(kind, devIdno), m_channel(channel), m_type(type), m_command(command), m_withChannel(withChannel),
      m_block(blockBytes, 0)
{
}

size_t CIMngCmdReadBlock::BuildBody(uint8_t* dest, size_t capacity)
{
    // The flag, not the channel number, picks the longer record, so channel 0 is still sent as a
    // real channel.
    if (m_withChannel) {
        _tagMngCmdDevValue body{};
        MngCmdPutText(body.szDevIDNO, kMngCmdDevIdnoChars, m_devIdno);
        body.nValue = m_channel;
        return MngCmdPutBody(dest, capacity, body);
    }
    _tagMngCmdDevIDNO body{};
    MngCmdPutText(body.szDevIDNO, kMngCmdDevIdnoChars, m_devIdno);
    return MngCmdPutBody(dest, capacity, body);
}

bool CIMngCmdReadBlock::KeepReply(const uint8_t* payload, size_t length)
{
    // The block is sized once at construction, so the exact match also bounds the copy: for a
    // 44-byte block, a reply of 43 or 45 bytes is refused and the stored bytes stay as they were.
    if (payload == nullptr || length != m_block.size())
        return false;
    std::memcpy(m_block.data(), payload, length);
    return true;
}

CIMngCmdReadStatus::CIMngCmdReadStatus(const std::string& devIdno)
    : CIMngCmdReadBlock(kMngCmdKindReadStatus, 2, 11, devIdno, false, 0, kMngCmdStatusBytes)
{
}

void CIMngCmdReadStatus::MsgValues(intptr_t (&values)[6]) const
{
    CIMngCmd::MsgValues(values);
    // The status block goes in slot 1, while most of the other block readers use slot 0.
    values[1] = reinterpret_cast<intptr_t>(Block());
}

CIMngCmdReadMotionParam::CIMngCmdReadMotionParam(const std::string& devIdno, int32_t channel)
    : CIMngCmdReadBlock(kMngCmdKindReadMotionParam, 2, 19, devIdno, true, channel, kMngCmdMotionBytes)
{
}

void CIMngCmdReadMotionParam::MsgValues(intptr_t (&values)[6]) const
{
    CIMngCmd::MsgValues(values);
    values[0] = m_channel;
    values[1] = reinterpret_cast<intptr_t>(Block());
}

CIMngCmdFreePresetGet::CIMngCmdFreePresetGet(const std::string& devIdno, int32_t channel)
    : CIMngCmdReadBlock(kMngCmdKindFreePresetGet, 2, 48, devIdno, true, channel, kMngCmdFreePresetBytes)
{
}

bool CIMngCmdFreePresetGet::KeepReply(const uint8_t* payload, size_t length)
{
    // The base check must pass first: it guarantees that the block holds this reply before its
    // first four bytes are read.
    if (!CIMngCmdReadBlock::KeepReply(payload, length))
        return false;
    // Copied bytewise in host byte order, which needs no alignment of the block.
    std::memcpy(&m_value, Block(), sizeof(m_value));
    return true;
}

void CIMngCmdFreePresetGet::MsgValues(intptr_t (&values)[6]) const
{
    CIMngCmd::MsgValues(values);
    // The slot carries the address of the value, not the value, and stays 0 behind it until a
    // reply is kept.
    values[0] = reinterpret_cast<intptr_t>(&m_value);
}

CIMngCmdGetVideoColor::CIMngCmdGetVideoColor(const std::string& devIdno, int32_t channel)
    : CIMngCmdReadBlock(kMngCmdKindGetVideoColor, 2, 52, devIdno, true, channel, kMngCmdVideoColorBytes)
{
}

void CIMngCmdGetVideoColor::MsgValues(intptr_t (&values)[6]) const
{
    CIMngCmd::MsgValues(values);
    values[0] = reinterpret_cast<intptr_t>(Block());
}

CIMngCmdGetLastestSnapshot::CIMngCmdGetLastestSnapshot(const std::string& devIdno, int32_t channel)
    : CIMngCmdReadBlock(kMngCmdKindGetLastestSnapshot, 2, 54, devIdno, true, channel, kMngCmdSnapshotBytes)
{
}

void CIMngCmdGetLastestSnapshot::MsgValues(intptr_t (&values)[6]) const
{
    CIMngCmd::MsgValues(values);
    values[0] = reinterpret_cast<intptr_t>(Block());
}
