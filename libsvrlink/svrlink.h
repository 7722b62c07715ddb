#pragma once
// The server link library's exported functions (SVRLINK_*).
//
// Results are int: 0 success, 1 a null handle or a refusal, unless said
// otherwise. Every Open export creates one session object and stores a
// pointer to it in the out parameter (the handle); the caller owns it until
// it passes the handle to the family's Close. A handle is driven from one
// thread at a time. Callbacks receive the caller's user value last and run
// on the library's threads, never on the caller's; after Stop or Close has
// returned no callback of that handle runs any more.
#include "base/status_records.h"

#include <cstdint>

#if defined(SVRLINK_BUILD)
#define SVRLINK_API extern "C" __attribute__((visibility("default")))
#else
#define SVRLINK_API extern "C"
#endif

// Session handles.
typedef void* SVRLINK_VSHANDLE; // status channel
typedef void* SVRLINK_VRHANDLE; // running-state subscription
typedef void* SVRLINK_VAHANDLE; // alarm subscription

// fn(code, user): login messages (0 logged in, 1 failed, 2 link lost, ...).
typedef void (*SVRLINK_LoginMsgCB)(int code, void* user);
// fn(kind, user): the directory server changed the device list.
typedef void (*SVRLINK_DevChangeCB)(int kind, void* user);
// fn(records, online bytes (one per record, or null when the reply had
// none), count, user).
typedef void (*SVRLINK_VSStatusCB)(const _GPSVehicleState* first, const int8_t* online, int count, void* user);
// fn(104-byte running state, user).
typedef void (*SVRLINK_VRRunningCB)(const _GPSVehicleState* record, void* user);
// fn(552-byte extended state, user).
typedef void (*SVRLINK_VRStateExDataCB)(const _tagVehiStateExData* record, void* user);
// fn(alarm record, its length, user).
typedef void (*SVRLINK_VAAlarmInfoCB)(const _tagGPSVehicleAlarm* record, int length, void* user);

// Library ---------------------------------------------------------------

// Starts the media library and the subscription client. Always 0.
SVRLINK_API int SVRLINK_Initialize(int unused);
// Logs out (the logout datagrams go out first), deletes the login and
// device-change objects, stops the media library and the subscription
// client; the subscription client's result. Open handles are the caller's.
SVRLINK_API int SVRLINK_UnInitialize();
// Sets the retry count (stored as 1 for <= 0, 10 for >= 10); returns count.
SVRLINK_API int SVRLINK_SetRecntCount(int count);
// The 32 lower-case hex digits of text's MD5 and a terminator; 1 when
// length < 33 or a pointer is null.
SVRLINK_API int SVRLINK_Md5Encrypt(const char* text, char* buffer, int length);

// Login -------------------------------------------------------------------

SVRLINK_API int SVRLINK_RegLoginMsg(void* user, SVRLINK_LoginMsgCB fn);
// 0 when the login worker started, 1 without a socket.
SVRLINK_API int SVRLINK_LoginDirSvr(const char* address, int port, const char* first, const char* userName,
                                    const char* password, int mode);
SVRLINK_API int SVRLINK_LogoutDirSvr();
// 1 when not logged in (or a buffer is missing); the texts are always terminated.
SVRLINK_API int SVRLINK_GetDirSvr(char* address, int addressSize, int* port, char* session, int sessionSize);
SVRLINK_API int SVRLINK_SetUserSvrInfo(const char* address, int port);
// 2 for a server of JT/T 808 terminals, else 0.
SVRLINK_API int SVRLINK_GetSvrVersion();
SVRLINK_API int SVRLINK_GetSession(char* buffer, int size);
// The server's result byte, or 1 when the exchange failed.
SVRLINK_API int SVRLINK_CheckLogin(const char* userName, const char* password, const char* address, int port);
SVRLINK_API int SVRLINK_CheckOnline(const char* text, const char* address, int port);
SVRLINK_API int SVRLINK_FreePresetGet(const char* devIdno, uint32_t value, const char* address, int port,
                                      uint32_t* result);

// Device change -------------------------------------------------------------

SVRLINK_API int SVRLINK_DEVDeviceChangeCB(void* user, SVRLINK_DevChangeCB fn);

// Status channel ---------------------------------------------------------------

SVRLINK_API int SVRLINK_VSOpenVehiStatus(SVRLINK_VSHANDLE* handle);
SVRLINK_API int SVRLINK_VSSetStatusCB(SVRLINK_VSHANDLE handle, void* user, SVRLINK_VSStatusCB fn);
// ids: count device ids of 32 bytes each.
SVRLINK_API int SVRLINK_VSSetStatusDevice(SVRLINK_VSHANDLE handle, const char* ids, int count);
SVRLINK_API int SVRLINK_VSStartVSChan(SVRLINK_VSHANDLE handle);
SVRLINK_API int SVRLINK_VSStopVSChan(SVRLINK_VSHANDLE handle);
SVRLINK_API int SVRLINK_VSCloseVehiStatus(SVRLINK_VSHANDLE handle);

// Running-state subscription ----------------------------------------------------

SVRLINK_API int SVRLINK_VROpenVehiRun(SVRLINK_VRHANDLE* handle);
SVRLINK_API int SVRLINK_VRSetRunningCB(SVRLINK_VRHANDLE handle, void* user, SVRLINK_VRRunningCB fn);
SVRLINK_API int SVRLINK_VRSetStateExDataCB(SVRLINK_VRHANDLE handle, void* user, SVRLINK_VRStateExDataCB fn);
// 0 added, 1 when the number is present.
SVRLINK_API int SVRLINK_VRAddDevice(SVRLINK_VRHANDLE handle, int devNumber, const char* devIdno);
// 0 removed, 1 when absent.
SVRLINK_API int SVRLINK_VRDelDevice(SVRLINK_VRHANDLE handle, int devNumber);
SVRLINK_API int SVRLINK_VRStartVRChan(SVRLINK_VRHANDLE handle);
SVRLINK_API int SVRLINK_VRStopVRChan(SVRLINK_VRHANDLE handle);
SVRLINK_API int SVRLINK_VRCloseVehiRun(SVRLINK_VRHANDLE handle);

// Alarm subscription ---------------------------------------------------------------

SVRLINK_API int SVRLINK_VAOpenVehiAlarm(SVRLINK_VAHANDLE* handle);
SVRLINK_API int SVRLINK_VASetAlarmInfoCB(SVRLINK_VAHANDLE handle, void* user, SVRLINK_VAAlarmInfoCB fn);
// ids: count device ids of 32 bytes each; the notice pseudo device is added.
SVRLINK_API int SVRLINK_VASetAlarmDevice(SVRLINK_VAHANDLE handle, const char* ids, int count);
// The subscription client's start and stop results.
SVRLINK_API int SVRLINK_VAStartVAChan(SVRLINK_VAHANDLE handle);
SVRLINK_API int SVRLINK_VAStopVAChan(SVRLINK_VAHANDLE handle);
SVRLINK_API int SVRLINK_VACloseVehiAlarm(SVRLINK_VAHANDLE handle);

// The request families.
#include "libsvrlink/svrlink_command.h"
#include "libsvrlink/svrlink_download.h"
#include "libsvrlink/svrlink_query.h"
#include "libsvrlink/svrlink_http.h"
#include "libsvrlink/svrlink_transfer.h"
#include "libsvrlink/svrlink_upload.h"
