#pragma once
// The alarm-action records of the plug-in's files: the current and the older
// vehicle records and the older item. The item and the link record exchanged
// with the host are shared with it (base/alarm_plugin_records.h). 32-bit
// little-endian layout, padding written out so that no field moves.
#include "base/alarm_plugin_records.h"

#include <cstddef>
#include <cstdint>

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
