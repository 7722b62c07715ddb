#pragma once
// The name record of one registered alarm, as the plug-in hands it to the
// host (528 bytes, 32-bit Windows layout).
#include <cstddef>
#include <cstdint>

#pragma pack(push, 4)

struct _tagAlarmTypeName {
    int32_t nStartType;
    int32_t nEndType;      // -1 when the alarm has no end type
    char16_t szName[260];  // at most 259 characters and a terminating zero
};

#pragma pack(pop)

static_assert(sizeof(_tagAlarmTypeName) == 528);
static_assert(offsetof(_tagAlarmTypeName, nEndType) == 4);
static_assert(offsetof(_tagAlarmTypeName, szName) == 8);

// The host's callback of PA_GetAlarmShield: its user value first.
using AlarmTypeNameCallback = void (*)(void* user, const _tagAlarmTypeName* name);

// An alarm body is the host's alarm record from its byte 32 on; the type is
// the signed 16-bit value at byte 144 of the record.
constexpr size_t kAlarmBodyTypeOffset = 144 - 32;
