#pragma once
// Wire records of the media sessions: the media-server address request and
// its answer, the device request of the media connections, the audio
// sub-head of talkback and live-audio frames, the broadcast device list, the
// snapshot and transparent-query requests and their item sub-head.
#include "base/net_records.h"

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// Device request of the media sessions: the first 48 bytes of the address
// request's session block and the whole body of a connection request.
struct _tagMediaDevReq {
    uint32_t uiRequestKind;
    char szDevIDNO[32];     // at most 31 characters, then zero
    uint32_t uiChannel;
    int32_t iStreamType;    // the low byte, sign-extended
    uint8_t ucReserved[4];
};

// Media-server address request (type 3, command 1): 676 bytes.
struct _tagMediaAddrReq {
    _tagNetHead head;
    uint32_t uiKindWord;    // 1 live video, audio, talkback, broadcast; families give theirs
    uint8_t block[624];     // the session block; starts with _tagMediaDevReq for most sessions
};

// Answer (type 3, command 2): the 204 bytes from offset 48 are the server
// address record a connection builds its server list from.
struct _tagMediaAddrRet {
    _tagNetHead head;
    uint8_t record[204];    // 4 unread bytes, then _tagServerAddress at record offset 4
    uint32_t uiExtra;       // the talkback encoder type
};

// The 16 bytes after the frame head of a type-4 audio frame.
struct _tagAudioSubHead {
    uint32_t uiWord;        // 0 from the client
    uint32_t uiLength;      // audio bytes after this sub-head
    uint32_t uiStampLow;
    uint32_t uiStampHigh;
};

// One device channel of a broadcast list (type-22 frame: u32 count, then entries).
struct _tagBcDevice {
    char szDevIDNO[32];     // at most 31 characters
    int32_t iChannel;
    uint8_t ucReserved[8];
};

// Status of one broadcast device (type-23 frame payload).
struct _tagBcStatus {
    char szDevIDNO[32];
    uint8_t ucUnused[4];
    int32_t iStatus;
};

// Snapshot request: the session block of the address request (kind word 2)
// and the body of the connection request (command 5). Bytes not named stay 0.
struct _tagSnapReq {
    uint32_t uiRequestKind; // 1
    char szDevIDNO[32];     // at most 31 characters
    uint32_t uiChannel;
    uint8_t ucOption;       // the device's
    uint8_t ucInitFlag;     // 1 when the library was initialised with a non-zero flag
    uint8_t ucReserved[582];
};

// Transparent query request: laid out like the snapshot request.
struct _tagQTReq {
    uint32_t uiRequestKind; // 6
    char szDevIDNO[32];     // at most 31 characters
    uint32_t uiQueryType;
    char szParam[256];      // at most 255 characters
    uint8_t ucReserved[328];
};

// The 8 bytes after the frame head of a type-16 frame of a snapshot or a
// transparent query; the item's bytes follow.
struct _tagItemSubHead {
    uint32_t uiOffset;      // snapshot: of this piece in the picture
    uint32_t uiItemKind;    // 3 picture data, 23 query answer
};

#pragma pack(pop)

static_assert(sizeof(_tagMediaDevReq) == 48);
static_assert(offsetof(_tagMediaDevReq, szDevIDNO) == 4);
static_assert(offsetof(_tagMediaDevReq, uiChannel) == 36);
static_assert(offsetof(_tagMediaDevReq, iStreamType) == 40);
static_assert(sizeof(_tagMediaAddrReq) == 676);
static_assert(offsetof(_tagMediaAddrReq, uiKindWord) == 48);
static_assert(offsetof(_tagMediaAddrReq, block) == 52);
static_assert(sizeof(_tagMediaAddrRet) == 256);
static_assert(offsetof(_tagMediaAddrRet, record) == 48);
static_assert(offsetof(_tagMediaAddrRet, uiExtra) == 252);
static_assert(sizeof(_tagAudioSubHead) == 16);
static_assert(offsetof(_tagAudioSubHead, uiStampLow) == 8);
static_assert(offsetof(_tagAudioSubHead, uiStampHigh) == 12);
static_assert(sizeof(_tagBcDevice) == 44);
static_assert(offsetof(_tagBcDevice, iChannel) == 32);
static_assert(sizeof(_tagBcStatus) == 40);
static_assert(offsetof(_tagBcStatus, iStatus) == 36);
static_assert(sizeof(_tagSnapReq) == 624);
static_assert(offsetof(_tagSnapReq, szDevIDNO) == 4);
static_assert(offsetof(_tagSnapReq, uiChannel) == 36);
static_assert(offsetof(_tagSnapReq, ucOption) == 40);
static_assert(offsetof(_tagSnapReq, ucInitFlag) == 41);
static_assert(sizeof(_tagQTReq) == 624);
static_assert(offsetof(_tagQTReq, szDevIDNO) == 4);
static_assert(offsetof(_tagQTReq, uiQueryType) == 36);
static_assert(offsetof(_tagQTReq, szParam) == 40);
static_assert(sizeof(_tagItemSubHead) == 8);
static_assert(offsetof(_tagItemSubHead, uiItemKind) == 4);

constexpr size_t kMediaAddrRecordSize = 204;   // answer bytes 48 to 251
constexpr size_t kMediaAddrRecordServerOffset = 4; // _tagServerAddress inside the record
constexpr uint16_t kMediaCmdAddress = 1;       // type 3; answer 2
constexpr uint16_t kMediaCmdConnLive = 3;      // live audio, talkback, broadcast; answer 4
constexpr uint16_t kMediaCmdConnItem = 5;      // snapshot, transparent query; answer 6
constexpr uint32_t kMediaKindWordItem = 2;     // address kind word of snapshots and queries
constexpr uint32_t kMediaRequestSnapshot = 1;  // request kinds after that kind word
constexpr uint32_t kMediaRequestQuery = 6;
constexpr uint32_t kMediaItemPicture = 3;      // item kinds of type-16 frames
constexpr uint32_t kMediaItemQueryAnswer = 23;

// Stream frame types of the media connections.
constexpr uint8_t kMediaFrameAudio = 4;
constexpr uint8_t kMediaFrameStatus = 5;
constexpr uint8_t kMediaFrameKeepAlive = 6;
constexpr uint8_t kMediaFrameBye = 8;
constexpr uint8_t kMediaFrameAudioHead = 12;
constexpr uint8_t kMediaFrameBcList = 22;
constexpr uint8_t kMediaFrameBcStatus = 23;

// One recording found by a record search, handed to the caller and passed
// back unchanged to remote playback and to the record download (328 bytes).
struct _tagGPSFile {
    char szFile[242];       // at most 241 characters, then zero
    uint8_t ucValue242;     // copied through from the found item
    uint8_t ucValue243;
    int32_t iBaseOffset;    // server search: where the download starts; device search: 0
    int32_t iValue248;
    int32_t iAlarmKind;     // of alarm recordings
    int32_t iYear;          // full year
    int32_t iMonth;
    int32_t iDay;
    int32_t iBegin;         // seconds of the day
    int32_t iEnd;
    char szDevIDNO[32];     // at most 31 characters
    int32_t iValue308;
    int32_t iFileLen;
    int32_t iFileType;
    int32_t iLocation;      // server search: copied through; device search: 1
    int32_t iValue324;
};
static_assert(sizeof(_tagGPSFile) == 328);
static_assert(offsetof(_tagGPSFile, ucValue242) == 242);
static_assert(offsetof(_tagGPSFile, iBaseOffset) == 244);
static_assert(offsetof(_tagGPSFile, iYear) == 256);
static_assert(offsetof(_tagGPSFile, iBegin) == 268);
static_assert(offsetof(_tagGPSFile, szDevIDNO) == 276);
static_assert(offsetof(_tagGPSFile, iValue308) == 308);
static_assert(offsetof(_tagGPSFile, iFileLen) == 312);
static_assert(offsetof(_tagGPSFile, iLocation) == 320);
static_assert(offsetof(_tagGPSFile, iValue324) == 324);
