#pragma once
// The alarm-action records: the current and the older file records, their
// per-alarm-type items and the link record exchanged with the host. 32-bit
// little-endian layout, padding written out so that no field moves.
#include <bit>
#include <cstddef>
#include <cstdint>

static_assert(std::endian::native == std::endian::little, "the records are little-endian");

// Bits of _tagArmActionItemEx::cAction.
constexpr uint8_t ARM_ACTION_PREVIEW = 0x01;
constexpr uint8_t ARM_ACTION_SOUND = 0x02;
constexpr uint8_t ARM_ACTION_ALARM_WINDOW = 0x04;
constexpr uint8_t ARM_ACTION_MAP_LOCK = 0x08;
constexpr uint8_t ARM_ACTION_RECORD = 0x10;
constexpr uint8_t ARM_ACTION_AUTO_CLOSE = 0x20;
constexpr uint8_t ARM_ACTION_SNAPSHOT = 0x40;

// The settings of one alarm type (channel masks: bit n = channel n + 1).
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

constexpr int ARM_ACTION_ITEM_COUNT = 146;

// One vehicle's actions (the key is the vehicle id), or the default record.
struct _tagArmActionEx {
    int32_t nVehicleID;
    int32_t nTimeEnable; // armed-period switch
    int32_t nBeginSecond;
    int32_t nEndSecond;
    _tagArmActionItemEx items[ARM_ACTION_ITEM_COUNT];
};
static_assert(sizeof(_tagArmActionEx) == 13448);
static_assert(offsetof(_tagArmActionEx, nTimeEnable) == 4);
static_assert(offsetof(_tagArmActionEx, nBeginSecond) == 8);
static_assert(offsetof(_tagArmActionEx, nEndSecond) == 12);
static_assert(offsetof(_tagArmActionEx, items) == 16);

// Byte offset of item `slot` inside _tagArmActionEx.
constexpr int ArmActionItemOffset(int slot) { return 16 + 92 * slot; }

// The older item, as far as the conversion reads it.
struct _tagArmActionItem {
    int32_t nReserve;
    int32_t bPreview;
    int32_t nPreviewChannel; // 1-based, one channel
    uint8_t cStreamType;
    uint8_t padding1[3];
    int32_t bSound;
    uint8_t notRead1[32];
    int32_t nSoundCount;
    int32_t bAlarmWindow;
    int32_t bMapLock;
    int32_t bRecord;
    int16_t sRecordSeconds;
    uint8_t notRead2[2];
    int32_t bAutoClose;
    int16_t sPreviewCloseSeconds;
    uint8_t notRead3[22];
};
static_assert(sizeof(_tagArmActionItem) == 100);
static_assert(offsetof(_tagArmActionItem, nPreviewChannel) == 8);
static_assert(offsetof(_tagArmActionItem, cStreamType) == 12);
static_assert(offsetof(_tagArmActionItem, bSound) == 16);
static_assert(offsetof(_tagArmActionItem, nSoundCount) == 52);
static_assert(offsetof(_tagArmActionItem, bAlarmWindow) == 56);
static_assert(offsetof(_tagArmActionItem, bMapLock) == 60);
static_assert(offsetof(_tagArmActionItem, bRecord) == 64);
static_assert(offsetof(_tagArmActionItem, sRecordSeconds) == 68);
static_assert(offsetof(_tagArmActionItem, bAutoClose) == 72);
static_assert(offsetof(_tagArmActionItem, sPreviewCloseSeconds) == 76);

constexpr int ARM_ACTION_OLD_ITEM_COUNT = 48;

// The older vehicle record: the same header, 48 items.
struct _tagArmAction {
    int32_t nVehicleID;
    int32_t nTimeEnable;
    int32_t nBeginSecond;
    int32_t nEndSecond;
    _tagArmActionItem items[ARM_ACTION_OLD_ITEM_COUNT];
};
static_assert(sizeof(_tagArmAction) == 4816);
static_assert(offsetof(_tagArmAction, items) == 16);

// One alarm type's settings of one vehicle, as the host and the plug-in
// exchange them.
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
