#pragma once
// The records a configuration plug-in and its host exchange through the
// VORU_* entry points, declared once for both sides: the parameter exchange
// blocks and callbacks, and the window message the host's loop hands to the
// plug-in on screen. Window handles are the host's toolkit windows as void*.
#include "platform/win_types.h"

#include <cstddef>
#include <cstdint>

// int32 length of the meaningful data bytes, then the data (rest zero).
struct ConfigExchangeBuffer {
    int32_t length;
    uint8_t data[1024];
};
static_assert(sizeof(ConfigExchangeBuffer) == 1028);
static_assert(offsetof(ConfigExchangeBuffer, length) == 0);
static_assert(offsetof(ConfigExchangeBuffer, data) == 4);

// The same with 2048 data bytes, for the extended callback only.
struct ConfigExchangeBufferEx {
    int32_t length;
    uint8_t data[2048];
};
static_assert(sizeof(ConfigExchangeBufferEx) == 2052);
static_assert(offsetof(ConfigExchangeBufferEx, data) == 4);

// isSet 0 reads the ids the request lists (the response holds the answer
// list), 1 writes the request's items. Nonzero = success; on 0 the host has
// already told the operator why. `user` is the pointer the host gave with
// VORU_SetConfigFunction.
using ConfigExchangeFunc = int (*)(int isSet, ConfigExchangeBuffer* request, ConfigExchangeBuffer* response,
                                   void* user);
using ConfigExchangeFuncEx = int (*)(int isSet, ConfigExchangeBufferEx* request,
                                     ConfigExchangeBufferEx* response, void* user);
// The host's file callback (toDevice 0 fetch into path, else upload and
// apply the file at path).
using ConfigFileFunc = int (*)(int toDevice, const char* path, void* user);

// A message as the host's loop pre-translates it (the system's MSG).
struct VoruPoint {
    int32_t x;
    int32_t y;
};
struct MSG {
    void* hwnd;
    uint32_t message;
    WPARAM wParam;
    LPARAM lParam;
    uint32_t time;
    VoruPoint pt;
};
static_assert(offsetof(MSG, message) == sizeof(void*));
static_assert(offsetof(MSG, wParam) == 2 * sizeof(void*));
static_assert(offsetof(MSG, lParam) == 3 * sizeof(void*));
static_assert(offsetof(MSG, time) == 4 * sizeof(void*));
static_assert(offsetof(MSG, pt) == 4 * sizeof(void*) + 4);

namespace voru {
constexpr uint32_t kWmClose = 0x0010;
constexpr uint32_t kWmKeyDown = 0x0100;
constexpr uint32_t kWmKeyUp = 0x0101;
constexpr WPARAM kVkEscape = 27;
} // namespace voru
