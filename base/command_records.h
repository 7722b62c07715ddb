#pragma once
// Device commands: the request bodies that follow the 48-byte command header,
// the sizes of the caller-supplied and kept blocks, and the result message
// handed to the command callbacks. Shared by the client and the loopback
// server; integers little-endian, texts NUL-padded in their fields, bytes not
// named here are 0.
#include "platform/win_types.h"

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// Text message by SMS (2/3; 2/62 extended).
struct _tagMngCmdSMS {
    uint32_t uiReserved;
    char szDevIDNO[32];
    char szPhone[32];     // at most 31 characters
    char szText[140];     // the full width: a 140-character text has no terminator
    uint8_t ucReserved[8];
};

// Text message to a device (2/5; 2/64 extended).
struct _tagMngCmdText {
    char szDevIDNO[32];
    char szText[256];     // at most 255 characters
};

// Text message to several devices (2/68).
struct _tagMngCmdTextMore {
    char szDevIDNO[32];
    char szText[1024];    // at most 1023 characters
    uint8_t ucReserved1[4];
    uint16_t usValueA;
    uint16_t usValueB;
    uint8_t ucFlag;       // always 1
    uint8_t ucReserved2[3];
};

// PTZ control (2/9) and GPS report interval (2/15).
struct _tagMngCmdFourValues {
    char szDevIDNO[32];
    int32_t nValue[4];
};

// Device control (2/7).
struct _tagMngCmdCtrl {
    char szDevIDNO[32];
    int32_t nValue;
    char szText[256];     // at most 255 characters
    char szPwdMd5[256];   // upper-case MD5 hex of the password, empty for none
};

// A device id alone: status read (2/11), flow statistics read (6/38) and reset (6/27).
struct _tagMngCmdDevIDNO {
    char szDevIDNO[32];
};

// User password change (1/9).
struct _tagMngCmdChangePwd {
    char szOldPwdMd5[256]; // MD5 hex, empty for an empty password
    char szNewPwdMd5[256];
};

// Control-user check (2/17).
struct _tagMngCmdCheckCtrlUsr {
    char szDevIDNO[32];
    char szPwdMd5[256];
};

// A device id and one value: motion read (2/19), flow adjustment (2/29), free
// preset (2/48), video colour read (2/52), latest snapshot (2/54).
struct _tagMngCmdDevValue {
    char szDevIDNO[32];
    int32_t nValue;
};

constexpr size_t kMngCmdMotionBytes = 44;
constexpr size_t kMngCmdFlowBytes = 108;
constexpr size_t kMngCmdDispatchBytes = 308;
constexpr size_t kMngCmdTransparentDataBytes = 256;
constexpr size_t kMngCmdTransConfigBytes = 1028;
constexpr size_t kMngCmdTransConfigExBytes = 2052;
constexpr int kMngCmdVideoColorValues = 5;

// Motion-detection parameter setting (2/21).
struct _tagMngCmdSetMotion {
    char szDevIDNO[32];
    int32_t nChannel;
    uint8_t ucMotion[kMngCmdMotionBytes];
};

// Network-flow parameter setting (6/40).
struct _tagMngCmdSetNetFlow {
    char szDevIDNO[32];
    uint8_t ucFlow[kMngCmdFlowBytes];
};

// Map marker deleted (6/23).
struct _tagMngCmdDelMarker {
    uint32_t uiMarkerId;
    uint32_t uiZero;
};

// Dispatch command (2/34).
struct _tagMngCmdDispatch {
    char szDevIDNO[32];
    uint8_t ucDispatch[kMngCmdDispatchBytes];
};

// Transparent serial-port data (2/36).
struct _tagMngCmdTransparentData {
    char szDevIDNO[32];
    int32_t nValue;
    uint8_t ucData[kMngCmdTransparentDataBytes];
    uint32_t uiLength;
};

// Transparent configuration (2/46).
struct _tagMngCmdTransConfig {
    char szDevIDNO[32];
    int32_t nValue;
    uint8_t ucBlock[kMngCmdTransConfigBytes];
    uint8_t ucReserved[4];
};

// Transparent configuration, extended (2/83).
struct _tagMngCmdTransConfigEx {
    char szDevIDNO[32];
    int32_t nValue;
    uint8_t ucBlock[kMngCmdTransConfigExBytes];
    uint8_t ucReserved[4];
};

// Video colour setting (2/50).
struct _tagMngCmdSetVideoColor {
    char szDevIDNO[32];
    int32_t nChannel;
    int32_t nColor[kMngCmdVideoColorValues];
};

// User text message (6/94).
struct _tagMngCmdUserText {
    int32_t nValue;
    char szText[256];     // at most 255 characters
    uint16_t usValueA;
    uint16_t usValueB;
    uint8_t ucReserved[16];
};

// JT/T 809 business request (7/4), sent whole.
struct _tagJT809BusinessReq {
    int32_t nType;        // business type: 1-4 per vehicle, 6-8 the platform link
    char szDevIDNO[32];   // at most 31 characters; empty for the link types
    SYSTEMTIME BeginTime; // types 1, 2 and 4
    SYSTEMTIME EndTime;
    uint8_t ucReserved[512];
};

#pragma pack(pop)

static_assert(sizeof(_tagMngCmdSMS) == 216);
static_assert(offsetof(_tagMngCmdSMS, szDevIDNO) == 4);
static_assert(offsetof(_tagMngCmdSMS, szPhone) == 36);
static_assert(offsetof(_tagMngCmdSMS, szText) == 68);
static_assert(offsetof(_tagMngCmdSMS, ucReserved) == 208);

static_assert(sizeof(_tagMngCmdText) == 288);
static_assert(offsetof(_tagMngCmdText, szText) == 32);

static_assert(sizeof(_tagMngCmdTextMore) == 1068);
static_assert(offsetof(_tagMngCmdTextMore, szText) == 32);
static_assert(offsetof(_tagMngCmdTextMore, usValueA) == 1060);
static_assert(offsetof(_tagMngCmdTextMore, usValueB) == 1062);
static_assert(offsetof(_tagMngCmdTextMore, ucFlag) == 1064);

static_assert(sizeof(_tagMngCmdFourValues) == 48);
static_assert(offsetof(_tagMngCmdFourValues, nValue) == 32);

static_assert(sizeof(_tagMngCmdCtrl) == 548);
static_assert(offsetof(_tagMngCmdCtrl, nValue) == 32);
static_assert(offsetof(_tagMngCmdCtrl, szText) == 36);
static_assert(offsetof(_tagMngCmdCtrl, szPwdMd5) == 292);

static_assert(sizeof(_tagMngCmdDevIDNO) == 32);

static_assert(sizeof(_tagMngCmdChangePwd) == 512);
static_assert(offsetof(_tagMngCmdChangePwd, szNewPwdMd5) == 256);

static_assert(sizeof(_tagMngCmdCheckCtrlUsr) == 288);
static_assert(offsetof(_tagMngCmdCheckCtrlUsr, szPwdMd5) == 32);

static_assert(sizeof(_tagMngCmdDevValue) == 36);
static_assert(offsetof(_tagMngCmdDevValue, nValue) == 32);

static_assert(sizeof(_tagMngCmdSetMotion) == 80);
static_assert(offsetof(_tagMngCmdSetMotion, nChannel) == 32);
static_assert(offsetof(_tagMngCmdSetMotion, ucMotion) == 36);

static_assert(sizeof(_tagMngCmdSetNetFlow) == 140);
static_assert(offsetof(_tagMngCmdSetNetFlow, ucFlow) == 32);

static_assert(sizeof(_tagMngCmdDelMarker) == 8);
static_assert(offsetof(_tagMngCmdDelMarker, uiZero) == 4);

static_assert(sizeof(_tagMngCmdDispatch) == 340);
static_assert(offsetof(_tagMngCmdDispatch, ucDispatch) == 32);

static_assert(sizeof(_tagMngCmdTransparentData) == 296);
static_assert(offsetof(_tagMngCmdTransparentData, nValue) == 32);
static_assert(offsetof(_tagMngCmdTransparentData, ucData) == 36);
static_assert(offsetof(_tagMngCmdTransparentData, uiLength) == 292);

static_assert(sizeof(_tagMngCmdTransConfig) == 1068);
static_assert(offsetof(_tagMngCmdTransConfig, nValue) == 32);
static_assert(offsetof(_tagMngCmdTransConfig, ucBlock) == 36);

static_assert(sizeof(_tagMngCmdTransConfigEx) == 2092);
static_assert(offsetof(_tagMngCmdTransConfigEx, nValue) == 32);
static_assert(offsetof(_tagMngCmdTransConfigEx, ucBlock) == 36);

static_assert(sizeof(_tagMngCmdSetVideoColor) == 56);
static_assert(offsetof(_tagMngCmdSetVideoColor, nChannel) == 32);
static_assert(offsetof(_tagMngCmdSetVideoColor, nColor) == 36);

static_assert(sizeof(_tagMngCmdUserText) == 280);
static_assert(offsetof(_tagMngCmdUserText, szText) == 4);
static_assert(offsetof(_tagMngCmdUserText, usValueA) == 260);
static_assert(offsetof(_tagMngCmdUserText, usValueB) == 262);

static_assert(sizeof(_tagJT809BusinessReq) == 580);
static_assert(offsetof(_tagJT809BusinessReq, szDevIDNO) == 4);
static_assert(offsetof(_tagJT809BusinessReq, BeginTime) == 36);
static_assert(offsetof(_tagJT809BusinessReq, EndTime) == 52);
static_assert(offsetof(_tagJT809BusinessReq, ucReserved) == 68);

// Alarm-shield setting (6/1): a u32 count, then count 32-bit alarm types.
constexpr size_t kMngCmdShieldHeadBytes = 4;

// Caller records sent whole.
constexpr size_t kMngCmdMarkerBytes = 672;       // map marker (6/19)
constexpr size_t kMngCmdMarkerInfoBytes = 36;    // map marker information (6/29)
constexpr size_t kMngCmdMapConfigBytes = 144;    // user map configuration (6/34)
constexpr size_t kMngCmdFixGpsBytes = 44;        // fixed position (2/56); device id in the first 32
constexpr size_t kMngCmdHandleAlarmBytes = 464;  // alarm handling (6/70)
constexpr size_t kMngCmdAck809Bytes = 596;       // 809 platform acknowledgement (7/2)
constexpr size_t kMngCmdJT809Bytes = 580;        // 809 business message (7/4): _tagJT809BusinessReq

// Reply payloads that reading commands keep (exact sizes).
constexpr size_t kMngCmdStatusBytes = 380;       // 2/11
constexpr size_t kMngCmdFreePresetBytes = 36;    // 2/48: the value is the first u32
constexpr size_t kMngCmdVideoColorBytes = 20;    // 2/52: five i32
constexpr size_t kMngCmdSnapshotBytes = 328;     // 2/54
// 6/19 and 6/29 answer the new id in the first u32 of the payload.
constexpr size_t kMngCmdNewIdBytes = 4;

// The datagram buffer of one command: header and body.
constexpr size_t kMngCmdDatagramBytes = 2920;

// Command kinds carried in the result message.
enum MngCmdKind : int32_t {
    kMngCmdKindSMS = 1,
    kMngCmdKindText = 2,
    kMngCmdKindPtz = 3,
    kMngCmdKindCtrl = 4,
    kMngCmdKindReadStatus = 5,
    kMngCmdKindChangeUsrPwd = 6,
    kMngCmdKindGpsInterval = 7,
    kMngCmdKindCheckCtrlUsr = 8,
    kMngCmdKindReadMotionParam = 9,
    kMngCmdKindSetMotionParam = 10,
    kMngCmdKindReadNetFlowStatistics = 11,
    kMngCmdKindSetNetFlowParam = 12,
    kMngCmdKindClearNetFlowStatistics = 13,
    kMngCmdKindAdjustNetFlowStatistics = 14,
    kMngCmdKindSetUsrAlarmShield = 15,
    kMngCmdKindAddMapMarker = 16,
    kMngCmdKindDelMapMarker = 17,
    kMngCmdKindSendDispatchCommand = 18,
    kMngCmdKindAddMapMarkerInfo = 19,
    kMngCmdKindSetUsrMapConfig = 20,
    kMngCmdKindTransparentData = 24,
    kMngCmdKindTransparentConfig = 25,   // both the plain and the extended form
    kMngCmdKindFreePresetGet = 26,
    kMngCmdKindSetVideoColor = 27,
    kMngCmdKindGetVideoColor = 28,       // shared with the latest snapshot
    kMngCmdKindGetLastestSnapshot = 28,
    kMngCmdKindSetDevFixGPS = 29,
    kMngCmdKindDevHandleAlarm = 31,
    kMngCmdKindAck809Platform = 32,
    kMngCmdKindJT809Business = 33,
    kMngCmdKindUserText = 34,
};

// Result codes of the message besides the server's ucResult.
constexpr int32_t kMngCmdResultDevNoResp = 22;   // server: the device did not respond
constexpr int32_t kMngCmdResultTimeout = 101;    // no reply after the last try
// The server said success but the payload is not the block the command
// keeps (wrong size): a failure of the library, the block stays zero.
constexpr int32_t kMngCmdResultBadReply = 102;

// The result message.
//
// The system's 32-bit build hands a 36-byte record of nine 32-bit fields:
// kind, result, six values and the command handle (_tagMngCmdMsg32 below).
// Values may be pointers into the command object and the handle is the
// command's address, so on a 64-bit build they cannot live in 32-bit fields.
// The record handed across our interface therefore keeps kind and result as
// 32-bit fields at 0 and 4 and widens the six values and the handle to
// pointer size: on a 32-bit build it is exactly the 36-byte record with the
// same offsets; on LP64 it is 64 bytes (values at 8, 16, ..., 48, handle at 56).
struct _tagMngCmdMsg {
    int32_t nKind;
    int32_t nResult;      // ucResult of the reply, 101 time-out, 102 unusable reply
    intptr_t nValue[6];   // plain values, or pointers into the command object
    void* hCommand;       // the command handle (as returned by the export's out handle)
};

static_assert(sizeof(intptr_t) == sizeof(void*));
static_assert(offsetof(_tagMngCmdMsg, nKind) == 0);
static_assert(offsetof(_tagMngCmdMsg, nResult) == 4);
static_assert(offsetof(_tagMngCmdMsg, nValue) == 8);
static_assert(offsetof(_tagMngCmdMsg, hCommand) == 8 + 6 * sizeof(void*));
static_assert(sizeof(_tagMngCmdMsg) == 8 + 7 * sizeof(void*));
static_assert(sizeof(void*) != 4 || sizeof(_tagMngCmdMsg) == 36);

// The system's 36-byte layout of the message, for reference and for any
// 32-bit peer; not used for pointers on this build.
#pragma pack(push, 1)
struct _tagMngCmdMsg32 {
    int32_t nKind;
    int32_t nResult;
    uint32_t uiValue[6];
    uint32_t uiHandle;
};
#pragma pack(pop)

static_assert(sizeof(_tagMngCmdMsg32) == 36);
static_assert(offsetof(_tagMngCmdMsg32, nResult) == 4);
static_assert(offsetof(_tagMngCmdMsg32, uiValue) == 8);
static_assert(offsetof(_tagMngCmdMsg32, uiHandle) == 32);
