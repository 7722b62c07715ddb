#pragma once
// The records an alarm plug-in and its host exchange through the PA_* entry
// points, declared once for both sides (32-bit little-endian Windows layout):
// alarm-type names, a vehicle's alarm list, the action of one alarm type, and
// the name buffer of PA_FormatAlarmString. Also the callbacks that carry them.
#include <bit>
#include <cstddef>
#include <cstdint>

static_assert(std::endian::native == std::endian::little, "the records are little-endian");

// An alarm body is the host's 748-byte alarm record from its byte 32 on (the
// alarm id first); its alarm type is the int16 at body offset 112 (record 144).
constexpr size_t kAlarmBodyOffset = 32;
constexpr size_t kAlarmBodyTypeOffset = 144 - kAlarmBodyOffset;

#pragma pack(push, 4)

// The name of one registered alarm (528 bytes).
struct _tagAlarmTypeName {
    int32_t nStartType;
    int32_t nEndType;      // -1 when the alarm has no end type
    char16_t szName[260];  // at most 259 characters and a terminating zero
};

// One entry of a vehicle's alarm list (1240 bytes).
struct _tagAlarmLinkInfo {
    char16_t szText[260];   // display text, at most 259 characters and a zero
    int32_t nAlarmType;
    // An image of the host's alarm record from its byte 32 on, zero but for
    // the type: the host hands it to the entry points as an alarm body.
    uint8_t alarmBody[716];
};

// The name buffer of PA_FormatAlarmString (524 bytes): the alarm's name and
// whether the alarm type is an end type. The plug-in writes both fields.
struct _tagAlarmNameText {
    char16_t szName[260];  // at most 259 characters and a terminating zero
    int32_t nEndFlag;      // 0 a start type, 1 an end type
};

#pragma pack(pop)

static_assert(sizeof(_tagAlarmTypeName) == 528);
static_assert(offsetof(_tagAlarmTypeName, nEndType) == 4);
static_assert(offsetof(_tagAlarmTypeName, szName) == 8);

static_assert(sizeof(_tagAlarmLinkInfo) == 1240);
static_assert(offsetof(_tagAlarmLinkInfo, nAlarmType) == 520);
static_assert(offsetof(_tagAlarmLinkInfo, alarmBody) == 524);
// The body carries its type at its byte 112 (record byte 144).
constexpr size_t kAlarmLinkBodyTypeOffset = 636;
static_assert(offsetof(_tagAlarmLinkInfo, alarmBody) + kAlarmBodyTypeOffset == kAlarmLinkBodyTypeOffset);

static_assert(sizeof(_tagAlarmNameText) == 524);
static_assert(offsetof(_tagAlarmNameText, nEndFlag) == 520);

// The host's callbacks of PA_GetAlarmShield and PA_GetAlarmLinkInfo, called
// before the entry point returns: the host's user value first.
using AlarmTypeNameCallback = void (*)(void* user, const _tagAlarmTypeName* name);
using AlarmLinkInfoCallback = void (*)(void* user, const _tagAlarmLinkInfo* info);

// Bits of _tagArmActionItemEx::cAction.
constexpr uint8_t ARM_ACTION_PREVIEW = 0x01;
constexpr uint8_t ARM_ACTION_SOUND = 0x02;
constexpr uint8_t ARM_ACTION_ALARM_WINDOW = 0x04;
constexpr uint8_t ARM_ACTION_MAP_LOCK = 0x08;
constexpr uint8_t ARM_ACTION_RECORD = 0x10;
constexpr uint8_t ARM_ACTION_AUTO_CLOSE = 0x20;
constexpr uint8_t ARM_ACTION_SNAPSHOT = 0x40;

// The settings of one alarm type (92 bytes; channel masks: bit n = channel
// n + 1). Padding is written out so that no field moves.
struct _tagArmActionItemEx {
    int32_t nReserve;
    uint32_t uPreviewChannels;
    uint8_t cStreamType;
    char szSoundFile[32];
    uint8_t padding1[3];
    int32_t nSoundCount;
    int16_t sRecordSeconds;
    uint8_t padding2[2];
    int16_t sPreviewCloseSeconds;
    uint8_t padding3[2];
    uint32_t uSnapshotChannels;
    int16_t sSnapshotInterval;
    int16_t sSnapshotCount;
    uint8_t cAction;
    uint8_t padding4[3];
    uint32_t uRecordChannels;
    uint8_t unused[20];
};
static_assert(sizeof(_tagArmActionItemEx) == 92);
static_assert(offsetof(_tagArmActionItemEx, uPreviewChannels) == 4);
static_assert(offsetof(_tagArmActionItemEx, cStreamType) == 8);
static_assert(offsetof(_tagArmActionItemEx, szSoundFile) == 9);
static_assert(offsetof(_tagArmActionItemEx, nSoundCount) == 44);
static_assert(offsetof(_tagArmActionItemEx, sRecordSeconds) == 48);
static_assert(offsetof(_tagArmActionItemEx, sPreviewCloseSeconds) == 52);
static_assert(offsetof(_tagArmActionItemEx, uSnapshotChannels) == 56);
static_assert(offsetof(_tagArmActionItemEx, sSnapshotInterval) == 60);
static_assert(offsetof(_tagArmActionItemEx, sSnapshotCount) == 62);
static_assert(offsetof(_tagArmActionItemEx, cAction) == 64);
static_assert(offsetof(_tagArmActionItemEx, uRecordChannels) == 68);
static_assert(offsetof(_tagArmActionItemEx, unused) == 72);

// One alarm type's settings of one vehicle (112 bytes).
struct _tagArmActionLink {
    int32_t nVehicleID;
    int32_t nAlarmType;
    int32_t nTimeEnable;
    int32_t nBeginSecond;
    int32_t nEndSecond;
    _tagArmActionItemEx item;
};
static_assert(sizeof(_tagArmActionLink) == 112);
static_assert(offsetof(_tagArmActionLink, nAlarmType) == 4);
static_assert(offsetof(_tagArmActionLink, nTimeEnable) == 8);
static_assert(offsetof(_tagArmActionLink, nBeginSecond) == 12);
static_assert(offsetof(_tagArmActionLink, nEndSecond) == 16);
static_assert(offsetof(_tagArmActionLink, item) == 20);
