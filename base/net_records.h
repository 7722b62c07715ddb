#pragma once
// Wire records of the server protocol. All integers are little-endian; the
// records are copied to and from the wire byte for byte, so this code only
// builds for little-endian hosts.
#include <bit>
#include <cstddef>
#include <cstdint>

static_assert(std::endian::native == std::endian::little, "wire records are little-endian");

#pragma pack(push, 1)

// The command header in front of every request and reply.
struct _tagNetHead {
    uint8_t ucMark1;        // 0x23
    uint8_t ucMark2;        // 0x08
    uint16_t usSequence;    // chosen by the sender, echoed in replies
    uint8_t ucResult;       // 0 in requests; result code in replies
    uint8_t ucType;         // request family
    uint16_t usCommand;     // the reply carries request + 1
    uint32_t uiLength;      // header and payload
    char szSession[32];     // not necessarily terminated here
    uint8_t ucTerminator;   // always 0
    uint8_t ucReserved[3];
};

// The head of every "@@@" frame on a data connection.
struct _tagStreamFrameHead {
    char szMarker[3];       // "@@@"
    uint8_t ucLength2;      // 'd', or bits 16-23 of the length in the long form
    uint8_t ucLength3;      // 'c', or bits 24-31 of the length in the long form
    uint8_t ucTypeForm;     // bits 0-5 type; 0x40 short form
    uint16_t usLengthLow;   // bits 0-15 of the length
};

// Head of a type-16 data record: the frame head and two words whose meaning
// belongs to the session kind.
struct _tagStreamRecordHead {
    _tagStreamFrameHead head;
    uint32_t uiWord8;
    uint32_t uiWord12;
};

#pragma pack(pop)

// The address part of the server answers. Natural alignment already gives
// 198 bytes with these offsets; there are no trailing bytes.
struct _tagServerAddress {
    char szAddress1[128];   // host name or dotted address
    char szAddress2[32];
    char szAddress3[32];
    uint8_t ucUnused[2];
    uint16_t usPort;
    uint16_t usServerKind;
};

static_assert(sizeof(_tagNetHead) == 48);
static_assert(offsetof(_tagNetHead, ucMark1) == 0);
static_assert(offsetof(_tagNetHead, ucMark2) == 1);
static_assert(offsetof(_tagNetHead, usSequence) == 2);
static_assert(offsetof(_tagNetHead, ucResult) == 4);
static_assert(offsetof(_tagNetHead, ucType) == 5);
static_assert(offsetof(_tagNetHead, usCommand) == 6);
static_assert(offsetof(_tagNetHead, uiLength) == 8);
static_assert(offsetof(_tagNetHead, szSession) == 12);
static_assert(offsetof(_tagNetHead, ucTerminator) == 44);
static_assert(offsetof(_tagNetHead, ucReserved) == 45);

static_assert(sizeof(_tagStreamFrameHead) == 8);
static_assert(offsetof(_tagStreamFrameHead, szMarker) == 0);
static_assert(offsetof(_tagStreamFrameHead, ucLength2) == 3);
static_assert(offsetof(_tagStreamFrameHead, ucLength3) == 4);
static_assert(offsetof(_tagStreamFrameHead, ucTypeForm) == 5);
static_assert(offsetof(_tagStreamFrameHead, usLengthLow) == 6);

static_assert(sizeof(_tagStreamRecordHead) == 16);
static_assert(offsetof(_tagStreamRecordHead, head) == 0);
static_assert(offsetof(_tagStreamRecordHead, uiWord8) == 8);
static_assert(offsetof(_tagStreamRecordHead, uiWord12) == 12);

static_assert(sizeof(_tagServerAddress) == 198);
static_assert(offsetof(_tagServerAddress, szAddress1) == 0);
static_assert(offsetof(_tagServerAddress, szAddress2) == 128);
static_assert(offsetof(_tagServerAddress, szAddress3) == 160);
static_assert(offsetof(_tagServerAddress, ucUnused) == 192);
static_assert(offsetof(_tagServerAddress, usPort) == 194);
static_assert(offsetof(_tagServerAddress, usServerKind) == 196);

constexpr uint8_t kNetHeadMark1 = 0x23;
constexpr uint8_t kNetHeadMark2 = 0x08;
constexpr uint32_t kNetHeadSize = sizeof(_tagNetHead);
constexpr size_t kNetSessionChars = sizeof(_tagNetHead::szSession);

constexpr uint32_t kStreamFrameHeadSize = sizeof(_tagStreamFrameHead);
constexpr uint32_t kStreamRecordHeadSize = sizeof(_tagStreamRecordHead);
constexpr uint8_t kStreamFrameShortForm = 0x40;
constexpr uint8_t kStreamFrameFormBits = 0xC0;
constexpr uint8_t kStreamFrameTypeBits = 0x3F;
constexpr uint32_t kStreamFrameShortMax = 65535;

// Frame types.
constexpr uint8_t kStreamFrameKeepAlive = 6;      // client: head only
constexpr uint8_t kStreamFrameGoodbye = 8;        // client: head only, after a receive transfer
constexpr uint8_t kStreamFrameEnd = 14;           // both: end of data, head only
constexpr uint8_t kStreamFrameError = 15;         // server: u32 error code at 8
constexpr uint8_t kStreamFrameData = 16;          // both: 16-byte record head, then data
constexpr uint8_t kStreamFrameUploadResult = 18;  // server: 268 bytes after the head
constexpr uint8_t kStreamFrameDeviceResult = 19;  // server: u32 code at 8 (0 = success)
constexpr uint8_t kStreamFrameUploadProgress = 20; // server: u32 total at 8, u32 done at 12
