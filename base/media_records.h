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

// ---- Remote playback and playback download.
#pragma pack(push, 1)

// Playback request: the session block of the address request (kind word 2)
// and the body of the connection request (command 5). Bytes not named stay 0.
struct _tagPlaybackReq {
    uint32_t uiRequestKind; // 5
    char szDevIDNO[32];     // the record's device id, at most 31 characters
    int32_t iFileWord320;   // the record's words at 320 and 324
    int32_t iFileWord324;
    uint8_t ucReserved44[4];
    int32_t iFirstValue;
    int32_t iStartOffsetMs; // from the file's begin; on a reconnect the last received position
    int32_t iEndOffsetMs;   // 0: to the file's end
    int32_t iKeyFrameOnly;
    char szFile[260];       // the record's name
    uint8_t ucYear;         // year - 2000
    uint8_t ucMonth;
    uint8_t ucDay;
    uint8_t ucReserved327;
    int32_t iBegin;         // seconds of the day
    uint8_t ucReserved332[292];
};

// Head of a type-16 playback frame's payload; the data follows.
struct _tagPlayDataHead {
    uint32_t uiWord0;
    uint32_t uiWord4;
    uint32_t uiTag;         // 1 stream head, 2 file information, else a frame tag
    uint32_t uiLength;
    uint64_t u64Stamp;      // microseconds since 1970-01-01
};

// File information of a played stream; only the named words are read.
struct _tagPlayFileInfo {
    uint8_t ucReserved0[8];
    uint32_t uiInfo8;       // non-zero once the server knows the file
    uint8_t ucReserved12[12];
    uint64_t u64FirstStamp; // 0 is kept as 1
    uint32_t uiAttr32;
    uint32_t uiAttr36;
    uint32_t uiAttr40;
    uint32_t uiAttr44;
    uint32_t uiAttr48;
    uint32_t uiAttr52;      // 18: positions in the stream's user data
    uint32_t uiAttr56;
    uint8_t ucAttr60;
    uint8_t ucReserved61[59];
};

// Control frame payload (type 21).
struct _tagPlayCtrl {
    uint32_t uiCommand;     // 2: seek
    uint32_t uiValue;       // the new start offset in ms
};

// A position decoded from the played stream.
struct _tagPlayGpsInfo {
    int32_t iValid;         // 1
    int32_t iValue4;
    uint16_t usDirection;
    uint16_t usValue10;
    double dLongitude;      // degrees, east positive
    double dLatitude;       // degrees, north positive
    uint8_t ucReserved28[16];
};

// The first 512 bytes of a playback download file: 456 bytes of head, then zeros.
struct _tagPlayDownHead {
    uint32_t uiMagic;       // 0x12345678
    uint32_t uiVersion;     // 8
    uint8_t ucReserved8[29];
    uint8_t ucStart[6];     // year - 2000, month, day, hour, minute, second
    uint8_t ucEnd[6];
    uint8_t ucOne49;
    uint8_t ucOne50;
    uint8_t ucOne51;
    uint8_t ucReserved52;
    uint8_t ucOne53;
    uint16_t usOne54;
    uint8_t ucOne56;
    uint8_t ucReserved57[3];
    uint32_t uiOne60;
    uint32_t uiOne64;
    uint32_t uiZero68;
    uint32_t uiZero72;
    uint8_t ucReserved76[104];
    uint32_t uiInfo36;      // file information words
    uint32_t uiInfo52;
    uint32_t uiInfo40;
    uint32_t uiInfo44;
    uint32_t uiInfo48;
    uint8_t ucReserved200[72];
    uint8_t ucInfo60;
    uint8_t ucReserved273[183];
    uint8_t ucZero456[56];
};

// Heads of the frame records of a download file.
struct _tagPlayDownVideoHead {
    uint32_t uiTag;
    uint32_t uiLength;
    uint8_t ucZero8[8];
    uint64_t u64Stamp;
    uint8_t ucZero24[8];
};
struct _tagPlayDownAudioHead {
    uint32_t uiTag;         // "02dc"
    uint32_t uiLength;
    uint64_t u64Stamp;
};
struct _tagPlayDownDataHead {
    uint32_t uiTag;
    uint32_t uiLength;
    uint8_t ucZero8[8];
};

#pragma pack(pop)

static_assert(sizeof(_tagPlaybackReq) == 624);
static_assert(offsetof(_tagPlaybackReq, szDevIDNO) == 4);
static_assert(offsetof(_tagPlaybackReq, iFileWord320) == 36);
static_assert(offsetof(_tagPlaybackReq, iFileWord324) == 40);
static_assert(offsetof(_tagPlaybackReq, iFirstValue) == 48);
static_assert(offsetof(_tagPlaybackReq, iStartOffsetMs) == 52);
static_assert(offsetof(_tagPlaybackReq, iEndOffsetMs) == 56);
static_assert(offsetof(_tagPlaybackReq, iKeyFrameOnly) == 60);
static_assert(offsetof(_tagPlaybackReq, szFile) == 64);
static_assert(offsetof(_tagPlaybackReq, ucYear) == 324);
static_assert(offsetof(_tagPlaybackReq, ucDay) == 326);
static_assert(offsetof(_tagPlaybackReq, iBegin) == 328);
static_assert(sizeof(_tagPlayDataHead) == 24);
static_assert(offsetof(_tagPlayDataHead, uiTag) == 8);
static_assert(offsetof(_tagPlayDataHead, uiLength) == 12);
static_assert(offsetof(_tagPlayDataHead, u64Stamp) == 16);
static_assert(sizeof(_tagPlayFileInfo) == 120);
static_assert(offsetof(_tagPlayFileInfo, uiInfo8) == 8);
static_assert(offsetof(_tagPlayFileInfo, u64FirstStamp) == 24);
static_assert(offsetof(_tagPlayFileInfo, uiAttr36) == 36);
static_assert(offsetof(_tagPlayFileInfo, uiAttr52) == 52);
static_assert(offsetof(_tagPlayFileInfo, uiAttr56) == 56);
static_assert(offsetof(_tagPlayFileInfo, ucAttr60) == 60);
static_assert(sizeof(_tagPlayCtrl) == 8);
static_assert(sizeof(_tagPlayGpsInfo) == 44);
static_assert(offsetof(_tagPlayGpsInfo, usDirection) == 8);
static_assert(offsetof(_tagPlayGpsInfo, usValue10) == 10);
static_assert(offsetof(_tagPlayGpsInfo, dLongitude) == 12);
static_assert(offsetof(_tagPlayGpsInfo, dLatitude) == 20);
static_assert(sizeof(_tagPlayDownHead) == 512);
static_assert(offsetof(_tagPlayDownHead, ucStart) == 37);
static_assert(offsetof(_tagPlayDownHead, ucEnd) == 43);
static_assert(offsetof(_tagPlayDownHead, ucOne49) == 49);
static_assert(offsetof(_tagPlayDownHead, ucOne53) == 53);
static_assert(offsetof(_tagPlayDownHead, usOne54) == 54);
static_assert(offsetof(_tagPlayDownHead, ucOne56) == 56);
static_assert(offsetof(_tagPlayDownHead, uiOne60) == 60);
static_assert(offsetof(_tagPlayDownHead, uiZero72) == 72);
static_assert(offsetof(_tagPlayDownHead, uiInfo36) == 180);
static_assert(offsetof(_tagPlayDownHead, uiInfo52) == 184);
static_assert(offsetof(_tagPlayDownHead, uiInfo48) == 196);
static_assert(offsetof(_tagPlayDownHead, ucInfo60) == 272);
static_assert(offsetof(_tagPlayDownHead, ucZero456) == 456);
static_assert(sizeof(_tagPlayDownVideoHead) == 32);
static_assert(offsetof(_tagPlayDownVideoHead, u64Stamp) == 16);
static_assert(sizeof(_tagPlayDownAudioHead) == 16);
static_assert(sizeof(_tagPlayDownDataHead) == 16);

constexpr uint32_t kMediaRequestPlayback = 5;   // request kind after kind word 2, connection command 5
constexpr uint8_t kMediaFramePlayCtrl = 21;     // client: _tagPlayCtrl
constexpr uint32_t kPlayCtrlSeek = 2;
constexpr uint32_t kPlayTagStreamHead = 1;      // tags of type-16 playback frames besides the frame tags
constexpr uint32_t kPlayTagFileInfo = 2;
constexpr uint32_t kPlayDownMagic = 0x12345678;
constexpr uint32_t kPlayDownHeadBytes = 456;    // of the 512 the head takes
