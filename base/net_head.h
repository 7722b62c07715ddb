#pragma once
// The 48-byte command header and the "@@@" stream frame head: building,
// checking and bounds-checked reading from received bytes.
#include "base/net_records.h"

#include <cstddef>
#include <cstdint>

// Writes every field of the header: marks, sequence, ucResult 0, type,
// command, total length, and the session cut to 32 characters (empty for
// null), always followed by a 0 at offset 44.
void NetHeadInit(_tagNetHead& head, uint8_t type, uint16_t command, uint32_t totalLength,
                 const char* session, uint16_t sequence);

// Marks are right and the length field equals the received length.
bool NetHeadIsValid(const _tagNetHead& head, size_t receivedLength);

// Marks, type and command (the expected reply command) match.
bool NetHeadMatch(const _tagNetHead& head, uint8_t type, uint16_t command);

// Copies a header out of received bytes; false when fewer than 48 arrived.
bool NetHeadRead(const void* data, size_t size, _tagNetHead& head);

// Writes "@@@dc", the type with the short-form bit and the low 16 bits of the
// length; a length above 65535 is written in the long form instead.
void StreamFrameInit(_tagStreamFrameHead& head, uint8_t type, uint32_t length);
inline void StreamFrameInit(_tagStreamFrameHead* head, uint8_t type, uint32_t length)
{
    if (head != nullptr)
        StreamFrameInit(*head, type, length);
}

// A type-16 record head for dataLength bytes of data, with the two words.
// Returns the total length (dataLength + 16), or 0 and writes nothing when
// that does not fit in 32 bits.
uint32_t StreamRecordInit(_tagStreamRecordHead& head, size_t dataLength, uint32_t word12, uint32_t word8);

// Total frame length, head included: the short form when either of bits 6
// and 7 of the type byte is set, else the long form.
uint32_t StreamFrameLength(const _tagStreamFrameHead& head);
// The same from raw bytes; the caller has checked that 8 bytes are there.
uint32_t StreamFrameLength(const uint8_t* head);

// The frame type (low 6 bits of byte 5).
inline uint8_t StreamFrameType(const _tagStreamFrameHead& head)
{
    return head.ucTypeForm & kStreamFrameTypeBits;
}

// Copies a frame head out of received bytes; false when fewer than 8 arrived.
bool StreamFrameHeadRead(const void* data, size_t size, _tagStreamFrameHead& head);
