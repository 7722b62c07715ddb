#pragma once
// One entry of a vehicle's alarm list as the plug-in hands it to the host
// (1240 bytes, 32-bit Windows layout).
#include <cstddef>
#include <cstdint>

#pragma pack(push, 4)

struct _tagAlarmLinkInfo {
    char16_t szText[260];   // display text, at most 259 characters and a zero
    int32_t nAlarmType;
    // An image of the host's alarm record from its byte 32 on, zero but for
    // the type: the host hands it to the entry points as an alarm body.
    uint8_t alarmBody[716];
};

#pragma pack(pop)

static_assert(sizeof(_tagAlarmLinkInfo) == 1240);
static_assert(offsetof(_tagAlarmLinkInfo, nAlarmType) == 520);
static_assert(offsetof(_tagAlarmLinkInfo, alarmBody) == 524);
// The body carries its type at its byte 112 (record byte 144).
constexpr size_t kAlarmLinkBodyTypeOffset = 636;

// The host's callback of PA_GetAlarmLinkInfo: its user value first.
using AlarmLinkInfoCallback = void (*)(void* user, const _tagAlarmLinkInfo* info);
