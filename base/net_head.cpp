/*
 * Builds and reads the two heads of the server protocol: the command header and the frame head of
 * data connections. Received bytes are first copied into a record by the Read functions, which
 * check the size, and the record is then tested or measured. Frame lengths come in two forms, so
 * StreamFrameInit and StreamFrameLength must agree on which bytes hold the length.
 */
#include "base/net_head.h"

#include <cstring>

void NetHeadInit(_tagNetHead& head, uint8_t type, uint16_t command, uint32_t totalLength,
                 const char* session, uint16_t sequence)
{
    // Clearing first pads a short session with zeros and zeroes the reserved bytes, so no old
    // memory goes out on the wire.
    head = _tagNetHead{};
    head.ucMark1 = kNetHeadMark1;
    head.ucMark2 = kNetHeadMark2;
    head.usSequence = sequence;
    head.ucResult = 0;
    head.ucType = type;
    head.usCommand = command;
    head.uiLength = totalLength;
    if (session != nullptr)
        std::memcpy(head.szSession, session, strnlen(session, kNetSessionChars));
    head.ucTerminator = 0;
}

bool NetHeadIsValid(const _tagNetHead& head, size_t receivedLength)
{
    return head.ucMark1 == kNetHeadMark1 && head.ucMark2 == kNetHeadMark2 && head.uiLength == receivedLength;
}

bool NetHeadMatch(const _tagNetHead& head, uint8_t type, uint16_t command)
{
    return head.ucMark1 == kNetHeadMark1 && head.ucMark2 == kNetHeadMark2 && head.ucType == type &&
           head.usCommand == command;
}

bool NetHeadRead(const void* data, size_t size, _tagNetHead& head)
{
    if (data == nullptr || size < sizeof(head))
        return false;
    std::memcpy(&head, data, sizeof(head));
    return true;
}

void StreamFrameInit(_tagStreamFrameHead& head, uint8_t type, uint32_t length)
{
    head.szMarker[0] = '@';
    head.szMarker[1] = '@';
    head.szMarker[2] = '@';
    head.ucLength2 = 'd';
    head.ucLength3 = 'c';
    head.ucTypeForm = static_cast<uint8_t>((type & kStreamFrameTypeBits) | kStreamFrameShortForm);
    head.usLengthLow = static_cast<uint16_t>(length & 0xFFFF);
    // The long form reuses the 'd' and 'c' bytes for the upper half. Length 70000 is 0x11170: the
    // low word holds 0x1170, ucLength2 becomes 1, ucLength3 becomes 0, and the short-form bit is
    // cleared.
    if (length > kStreamFrameShortMax) {
        head.ucLength2 = static_cast<uint8_t>((length >> 16) & 0xFF);
        head.ucLength3 = static_cast<uint8_t>((length >> 24) & 0xFF);
        head.ucTypeForm = static_cast<uint8_t>(head.ucTypeForm & ~kStreamFrameShortForm);
    }
}

uint32_t StreamRecordInit(_tagStreamRecordHead& head, size_t dataLength, uint32_t word12, uint32_t word8)
{
    // Compared before adding, so the sum below cannot wrap; 100 data bytes give a total of 116.
    if (dataLength > UINT32_MAX - kStreamRecordHeadSize)
        return 0;
    const auto total = static_cast<uint32_t>(dataLength + kStreamRecordHeadSize);
    StreamFrameInit(head.head, kStreamFrameData, total);
    head.uiWord8 = word8;
    head.uiWord12 = word12;
    return total;
}

uint32_t StreamFrameLength(const _tagStreamFrameHead& head)
{
    // The form decides first, because in a short head bytes 3 and 4 are the letters "dc" and would
    // otherwise be read as length bits.
    if ((head.ucTypeForm & kStreamFrameFormBits) != 0)
        return head.usLengthLow;
    return static_cast<uint32_t>(head.usLengthLow) | (static_cast<uint32_t>(head.ucLength2) << 16) |
           (static_cast<uint32_t>(head.ucLength3) << 24);
}

uint32_t StreamFrameLength(const uint8_t* head)
{
    _tagStreamFrameHead frame;
    std::memcpy(&frame, head, sizeof(frame));
    return StreamFrameLength(frame);
}

bool StreamFrameHeadRead(const void* data, size_t size, _tagStreamFrameHead& head)
{
    if (data == nullptr || size < sizeof(head))
        return false;
    std::memcpy(&head, data, sizeof(head));
    return true;
}
