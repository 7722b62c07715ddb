#pragma once
// Configuration downloads and one-shot list changes: request bodies, reply
// heads, record sizes and the (type, command) of every kind. Requests go as
// one command header and body on a TCP connection to the directory server;
// the reply carries the request's command + 1. Shared by the client and the
// loopback server; integers little-endian. The device-status and
// device-address requests start with _tagStatusReq (status_records.h).
#include "base/status_records.h"
#include "platform/win_types.h"

#include <cstddef>
#include <cstdint>

// Request types.
constexpr uint8_t kDownTypeDevice = 2;   // device lists, status and addresses
constexpr uint8_t kDownTypeConfig = 6;   // configuration lists and their changes

// Type 2 commands.
constexpr uint16_t kDownCmdDevStatus = 13;     // device status (answered by the directory server)
constexpr uint16_t kDownCmdDevList = 32;       // device list
constexpr uint16_t kDownCmdDevIP = 58;         // device addresses
constexpr uint16_t kDownCmdDevListEx = 60;     // device list, extended request
constexpr uint16_t kDownCmdDevList808 = 76;    // device list of a kind-2 server

// Type 6 commands.
constexpr uint16_t kDownCmdArmShield = 3;
constexpr uint16_t kDownCmdAppInfo = 17;
constexpr uint16_t kDownCmdMapTab = 21;
constexpr uint16_t kDownCmdAddMapLine = 25;
constexpr uint16_t kDownCmdUserConfig = 49;
constexpr uint16_t kDownCmdSubUsers = 52;
constexpr uint16_t kDownCmdSetOilResistance = 54;
constexpr uint16_t kDownCmdOilResistance = 56;
constexpr uint16_t kDownCmdSetSnapshotPlan = 58;
constexpr uint16_t kDownCmdSnapshotPlan = 60;
constexpr uint16_t kDownCmdSetFence = 62;
constexpr uint16_t kDownCmdFence = 64;
constexpr uint16_t kDownCmdDelFence = 66;
constexpr uint16_t kDownCmdTransparent = 68;
constexpr uint16_t kDownCmdOflFileInfo = 72;
constexpr uint16_t kDownCmdOflTask = 74;
constexpr uint16_t kDownCmdSetOflTask = 76;
constexpr uint16_t kDownCmdCopyOflTask = 78;
constexpr uint16_t kDownCmdDelOflTask = 80;
constexpr uint16_t kDownCmdAddDloadTask = 82;
constexpr uint16_t kDownCmdDelDloadTask = 84;
constexpr uint16_t kDownCmdSetMulOflTask = 86;
constexpr uint16_t kDownCmdDriveStatus = 88;
constexpr uint16_t kDownCmdRemind = 90;
constexpr uint16_t kDownCmdUserInfoEx = 92;

// Record sizes of the replies and of the caller's blocks.
constexpr size_t kDownDevIdSize = 32;            // a device-id field
constexpr size_t kDownGroupSize = 104;           // group (company) record
constexpr size_t kDownVehicleSize = 856;         // vehicle record
constexpr size_t kDownRelationSize = 960;        // vehicle-device relation record
constexpr size_t kDownDevStatusSize = sizeof(_GPSVehicleState); // 104
constexpr size_t kDownUserSize = 68;             // user record
constexpr size_t kDownDevIPSize = 68;            // device-address record
constexpr size_t kDownOilResistanceSize = 1064;
constexpr size_t kDownSnapshotPlanSize = 156;
constexpr size_t kDownFenceSize = 604;
constexpr size_t kDownOflFileSize = 256;
constexpr size_t kDownOflTaskSize = 100;         // the caller's offline-task record
constexpr size_t kDownDloadTaskSize = 688;       // the caller's download-task record
constexpr size_t kDownDriveStatusSize = 1088;
constexpr size_t kDownMapTabSize = 672;
constexpr size_t kDownMapLineSize = 220672;
constexpr size_t kDownAppNameSize = 260;
constexpr char kDownAppName[] = "orvex";

// Reminder records by the kind asked for (others: 0 bytes).
constexpr size_t kDownRemindSize1 = 300;
constexpr size_t kDownRemindSize2 = 168;
constexpr size_t kDownRemindSize3 = 360;
constexpr size_t kDownRemindSize4 = 192;
constexpr size_t DownRemindRecordSize(uint32_t kind)
{
    switch (kind) {
    case 1: return kDownRemindSize1;
    case 2: return kDownRemindSize2;
    case 3: return kDownRemindSize3;
    case 4: return kDownRemindSize4;
    default: return 0;
    }
}

// User configuration reply: u32 flags, then the sections whose bit is set,
// in bit order. Section 5 is taken only when the reply holds it whole.
constexpr int kDownUserConfigSections = 6;
constexpr size_t kDownUserConfigSectionSize[kDownUserConfigSections] = {4, 1028, 144, 552, 4, 28};
constexpr int kDownUserConfigOptionalSection = 5;

// Fields of the list records written to the debug trace.
constexpr size_t kDownNameOffset = 4;                 // name text of groups, vehicles, relations
constexpr size_t kDownRelationName2Offset = 36;       // second text of a relation
constexpr size_t kDownRelationByte256 = 256;          // i8
constexpr size_t kDownRelationByte257 = 257;          // i8
constexpr size_t kDownRelationByte260 = 260;          // i8
constexpr size_t kDownRelationInt264 = 264;           // i32
constexpr size_t kDownStatusTimeOffset = 32;          // u32 packed time of a running state

#pragma pack(push, 1)

// ---- request bodies

// 6/17: the application name, NUL-padded.
struct _tagDownAppInfoReq {
    char szAppName[kDownAppNameSize];
};

// One u32 value: device lists (0), user configuration, sub-users, user information.
struct _tagDownValueReq {
    uint32_t uiValue;
};

// u32 n in front of n caller records, ids or u32 ids (settings, plans,
// deletions, download tasks).
struct _tagDownCountHead {
    uint32_t uiCount;
};

// 6/62: the fence record and the count; n device ids follow. The body is
// (n + 19) x 32 bytes.
struct _tagDownSetFenceReq {
    uint8_t ucFence[kDownFenceSize];
    uint32_t uiCount;
};

// 6/72: offline-file information.
struct _tagDownOflFileInfoReq {
    int32_t nValue[5];
    SYSTEMTIME stBegin;
    SYSTEMTIME stEnd;
    char szText[64];        // copied with the field's width
    uint8_t ucReserved[16];
};

// 6/74: offline tasks.
struct _tagDownOflTaskReq {
    char szText[40];        // at most 39 characters
    int32_t nValue;
    uint8_t ucReserved[16];
};

// 6/86: one task for several devices; n ids of at most 31 characters follow.
struct _tagDownMulOflTaskReq {
    int32_t nValueA;
    int32_t nValueB;
    uint32_t uiCount;
    uint8_t ucReserved[32];
};

// 6/78: a task copied to devices; n device ids follow.
struct _tagDownCopyOflTaskReq {
    char szText[40];        // copied with the field's width
    int32_t nValue;
    uint32_t uiCount;
    uint8_t ucReserved[32];
};

// 6/90: reminders of a kind.
struct _tagDownRemindReq {
    uint32_t uiKind;
    SYSTEMTIME stTime;
};

// ---- reply heads

// 2/32 and 2/60: g groups, then v vehicles, from byte 8.
struct _tagDownDevListRet {
    uint32_t uiGroups;
    uint32_t uiVehicles;
};

// 2/76: g groups, v vehicles, r relations, from byte 12.
struct _tagDownDevList808Ret {
    uint32_t uiGroups;
    uint32_t uiVehicles;
    uint32_t uiRelations;
};

// 6/21: a tables of 672 bytes, then b map lines, from byte 12.
struct _tagDownMapTabRet {
    uint32_t uiTables;
    uint32_t uiLines;
    uint32_t uiReserved;
};

// 6/52: n users from byte 20.
struct _tagDownSubUserRet {
    uint32_t uiCount;
    uint8_t ucReserved[16];
};

// 6/92: a users, then b groups, from byte 20.
struct _tagDownUserInfoExRet {
    uint32_t uiUsers;
    uint32_t uiGroups;
    uint8_t ucReserved[12];
};

// 2/58: n device addresses from byte 8.
struct _tagDownDevIPRet {
    uint32_t uiCount;
    uint32_t uiReserved;
};

#pragma pack(pop)

static_assert(sizeof(_tagDownAppInfoReq) == 260);
static_assert(sizeof(_tagDownValueReq) == 4);
static_assert(sizeof(_tagDownCountHead) == 4);

static_assert(sizeof(_tagDownSetFenceReq) == 608);
static_assert(offsetof(_tagDownSetFenceReq, uiCount) == 604);
static_assert(sizeof(_tagDownSetFenceReq) == 19 * kDownDevIdSize);

static_assert(sizeof(_tagDownOflFileInfoReq) == 132);
static_assert(offsetof(_tagDownOflFileInfoReq, nValue) == 0);
static_assert(offsetof(_tagDownOflFileInfoReq, stBegin) == 20);
static_assert(offsetof(_tagDownOflFileInfoReq, stEnd) == 36);
static_assert(offsetof(_tagDownOflFileInfoReq, szText) == 52);
static_assert(offsetof(_tagDownOflFileInfoReq, ucReserved) == 116);

static_assert(sizeof(_tagDownOflTaskReq) == 60);
static_assert(offsetof(_tagDownOflTaskReq, nValue) == 40);
static_assert(offsetof(_tagDownOflTaskReq, ucReserved) == 44);

static_assert(sizeof(_tagDownMulOflTaskReq) == 44);
static_assert(offsetof(_tagDownMulOflTaskReq, nValueB) == 4);
static_assert(offsetof(_tagDownMulOflTaskReq, uiCount) == 8);
static_assert(offsetof(_tagDownMulOflTaskReq, ucReserved) == 12);

static_assert(sizeof(_tagDownCopyOflTaskReq) == 80);
static_assert(offsetof(_tagDownCopyOflTaskReq, nValue) == 40);
static_assert(offsetof(_tagDownCopyOflTaskReq, uiCount) == 44);
static_assert(offsetof(_tagDownCopyOflTaskReq, ucReserved) == 48);

static_assert(sizeof(_tagDownRemindReq) == 20);
static_assert(offsetof(_tagDownRemindReq, stTime) == 4);

static_assert(sizeof(_tagDownDevListRet) == 8);
static_assert(offsetof(_tagDownDevListRet, uiVehicles) == 4);
static_assert(sizeof(_tagDownDevList808Ret) == 12);
static_assert(offsetof(_tagDownDevList808Ret, uiVehicles) == 4);
static_assert(offsetof(_tagDownDevList808Ret, uiRelations) == 8);
static_assert(sizeof(_tagDownMapTabRet) == 12);
static_assert(offsetof(_tagDownMapTabRet, uiLines) == 4);
static_assert(sizeof(_tagDownSubUserRet) == 20);
static_assert(sizeof(_tagDownUserInfoExRet) == 20);
static_assert(offsetof(_tagDownUserInfoExRet, uiGroups) == 4);
static_assert(sizeof(_tagDownDevIPRet) == 8);

static_assert(sizeof(_tagStatusReq) == 8);
static_assert(kDownRelationInt264 + 4 <= kDownRelationSize);
static_assert(kDownStatusTimeOffset == offsetof(_GPSVehicleState, Gps));
