#pragma once
// Subscription client: follows lists of devices on the platform's server and
// hands every pushed record to the subscription's data entry, on a thread of
// this library. Every call answers 0 on success and 1 on failure.
#include <cstdint>

#if defined(SUBSLINK_BUILD)
#define SUBSLINK_API extern "C" __attribute__((visibility("default")))
#else
#define SUBSLINK_API extern "C"
#endif

using SUBSLINK_HANDLE = void*;

// Subscription kinds.
constexpr int SUBSLINK_KIND_RUNNING = 2;
constexpr int SUBSLINK_KIND_ALARM = 3;

// One entry of a device list: char[32] device id (at most 31 characters,
// zero-filled), then a u32 value; 36 bytes.
struct SUBSLINK_DEVICE {
    char szDevIDNO[32];
    uint32_t uiValue;
};
static_assert(sizeof(SUBSLINK_DEVICE) == 36);

// Every pushed record: entry(value 1, record, length, value 4, user).
using SUBSLINK_DataCB = void (*)(int value1, const uint8_t* record, int length, int value4, void* user);

SUBSLINK_API int SUBSLINK_Initialize(int flag);
SUBSLINK_API int SUBSLINK_UnInitialize();
// The login session the subscriptions present; a running subscription moves to it.
SUBSLINK_API int SUBSLINK_SetSession(const char* session);
SUBSLINK_API int SUBSLINK_OpenSubscribe(SUBSLINK_HANDLE* handle, int kind);
SUBSLINK_API int SUBSLINK_SetSubsServer(SUBSLINK_HANDLE handle, const char* address, int port);
SUBSLINK_API int SUBSLINK_SetSubsDataCB(SUBSLINK_HANDLE handle, void* user, SUBSLINK_DataCB entry);
// A writable buffer of count entries, owned by the library (valid until the
// next CreateDevInfo on the handle or its close).
SUBSLINK_API int SUBSLINK_CreateDevInfo(SUBSLINK_HANDLE handle, SUBSLINK_DEVICE** buffer, int count);
// From now on the subscription follows exactly these devices (null/0: none).
SUBSLINK_API int SUBSLINK_SetSubsDevice(SUBSLINK_HANDLE handle, const SUBSLINK_DEVICE* devices, int count);
SUBSLINK_API int SUBSLINK_StartWork(SUBSLINK_HANDLE handle);
// No data entry runs after StopWork or CloseSubscribe returns.
SUBSLINK_API int SUBSLINK_StopWork(SUBSLINK_HANDLE handle);
SUBSLINK_API int SUBSLINK_CloseSubscribe(SUBSLINK_HANDLE handle);
