#pragma once
// Paged and track queries (SVRLINK_* exports); part of svrlink.h.
//
// Each query asks the logged-in directory server over one TCP connection
// and hands every record frame of the answer to the caller's callbacks on
// its worker thread, until the end frame ends it with message (3, 0).
// Failures arrive as (1, code): 101 no server or a failed exchange, 110 the
// connection lost or silent for 60 s, any other code the server's refusal.
// A record pointer is valid only during the call. The record and count
// callbacks are set before Start. Start returns 1 while a worker's thread is
// held (it runs, or it ended by itself and Stop was not called yet).
#include "libsvrlink/svrlink.h"
#include "platform/win_types.h"

#include <cstdint>

// Every paged and track query.
typedef void* SVRLINK_QUERYHANDLE;

// fn(kind, code, user): (1, code) failed, (3, 0) finished.
typedef void (*SVRLINK_QueryMsgCB)(int kind, int code, void* user);
// fn(record body, user): a record or a count record of the query's kind.
typedef void (*SVRLINK_QueryRecordCB)(const void* record, void* user);
// fn(first u32 of the count record, user).
typedef void (*SVRLINK_QueryCountValueCB)(int count, void* user);
// fn(record body, the frame's 16-bit length field (head included), user);
// the body handed over holds that many bytes.
typedef void (*SVRLINK_CustomRecordCB)(const void* record, int frameLength, void* user);
// fn(alarm record, user).
typedef void (*SVRLINK_AlarmQueryRecordCB)(const _tagGPSVehicleAlarm* record, void* user);

// Check-post passages ------------------------------------------------------

SVRLINK_API int SVRLINK_CPOpenCheckPostQuery(SVRLINK_QUERYHANDLE* handle, int page1, int page2);
SVRLINK_API int SVRLINK_CPSetCheckPostQueryMsgCB(SVRLINK_QUERYHANDLE handle, void* user, SVRLINK_QueryMsgCB fn);
// Records (kind 30) when fn and user are both set.
SVRLINK_API int SVRLINK_CPSetCheckPostQueryDataCB(SVRLINK_QUERYHANDLE handle, void* user, SVRLINK_QueryRecordCB fn);
// Count records (kind 29, three i32) when fn is set.
SVRLINK_API int SVRLINK_CPSetCheckPostQueryCountCB(SVRLINK_QUERYHANDLE handle, void* user,
                                                   SVRLINK_QueryRecordCB fn);
SVRLINK_API int SVRLINK_CPStartCheckPostQuery(SVRLINK_QUERYHANDLE handle, int selector, const SYSTEMTIME* begin,
                                              const SYSTEMTIME* end);
// 0 when a running worker was stopped, 1 when none ran.
SVRLINK_API int SVRLINK_CPStopCheckPostQuery(SVRLINK_QUERYHANDLE handle);
SVRLINK_API int SVRLINK_CPCloseCheckPostQuery(SVRLINK_QUERYHANDLE handle);

// Alarms ---------------------------------------------------------------------

SVRLINK_API int SVRLINK_OpenAlarmQuery(SVRLINK_QUERYHANDLE* handle, int page1, int page2);
SVRLINK_API int SVRLINK_SetAlarmQueryMsgCB(SVRLINK_QUERYHANDLE handle, void* user, SVRLINK_QueryMsgCB fn);
// Records (kind 4) when fn and user are both set.
SVRLINK_API int SVRLINK_SetAlarmQueryDataCB(SVRLINK_QUERYHANDLE handle, void* user, SVRLINK_AlarmQueryRecordCB fn);
// Count records (kind 20) when fn and user are both set.
SVRLINK_API int SVRLINK_SetAlarmQueryCountCB(SVRLINK_QUERYHANDLE handle, void* user, SVRLINK_QueryRecordCB fn);
// ids: d device ids of 32 bytes, copied whole; types: t entries of 4 bytes
// (plain, command 3), 8 bytes (Ex, command 30) or 28 bytes (More, command 32).
SVRLINK_API int SVRLINK_StartAlarmQuery(SVRLINK_QUERYHANDLE handle, const char* ids, int d, const void* types,
                                        int t, const SYSTEMTIME* begin, const SYSTEMTIME* end);
SVRLINK_API int SVRLINK_StartAlarmQueryEx(SVRLINK_QUERYHANDLE handle, const char* ids, int d, const void* types,
                                          int t, const SYSTEMTIME* begin, const SYSTEMTIME* end);
SVRLINK_API int SVRLINK_StartAlarmQueryMore(SVRLINK_QUERYHANDLE handle, const char* ids, int d, const void* types,
                                            int t, const SYSTEMTIME* begin, const SYSTEMTIME* end);
// 0 when a running worker was stopped, 1 when none ran.
SVRLINK_API int SVRLINK_StopAlarmQuery(SVRLINK_QUERYHANDLE handle);
SVRLINK_API int SVRLINK_CloseAlarmQuery(SVRLINK_QUERYHANDLE handle);

// Download tasks -----------------------------------------------------------------

SVRLINK_API int SVRLINK_OpenDloadTaskQuery(SVRLINK_QUERYHANDLE* handle, int page1, int page2);
SVRLINK_API int SVRLINK_SetDloadTaskQueryMsgCB(SVRLINK_QUERYHANDLE handle, void* user, SVRLINK_QueryMsgCB fn);
// Task records (kind 27, 688 bytes) when fn and user are both set.
SVRLINK_API int SVRLINK_SetDloadTaskQueryDataCB(SVRLINK_QUERYHANDLE handle, void* user, SVRLINK_QueryRecordCB fn);
// The count (kind 26) when fn and user are both set.
SVRLINK_API int SVRLINK_SetDloadTaskQueryCountCB(SVRLINK_QUERYHANDLE handle, void* user,
                                                 SVRLINK_QueryCountValueCB fn);
// ids: n device ids of 32 bytes (each cut to 31 characters); text cut to 255.
SVRLINK_API int SVRLINK_StartDloadTaskQuery(SVRLINK_QUERYHANDLE handle, const char* ids, int n, int selector,
                                            const char* text, const SYSTEMTIME* begin, const SYSTEMTIME* end);
// 0 when a running worker was stopped, 1 when none ran.
SVRLINK_API int SVRLINK_StopDloadTaskQuery(SVRLINK_QUERYHANDLE handle);
SVRLINK_API int SVRLINK_CloseDloadTaskQuery(SVRLINK_QUERYHANDLE handle);

// Custom query ---------------------------------------------------------------------

SVRLINK_API int SVRLINK_OpenQueryCustom(SVRLINK_QUERYHANDLE* handle);
SVRLINK_API int SVRLINK_SetCustomMsgCB(SVRLINK_QUERYHANDLE handle, void* user, SVRLINK_QueryMsgCB fn);
// Records (kind 25) when fn is set.
SVRLINK_API int SVRLINK_SetCustomDataCB(SVRLINK_QUERYHANDLE handle, void* user, SVRLINK_CustomRecordCB fn);
// The count (kind 24) when fn is set.
SVRLINK_API int SVRLINK_SetCustomCountCB(SVRLINK_QUERYHANDLE handle, void* user, SVRLINK_QueryCountValueCB fn);
// values: n i32; code cut to 3 characters. Also 1 when text is null or has
// 1024 characters or more.
SVRLINK_API int SVRLINK_StartCustomQuery(SVRLINK_QUERYHANDLE handle, const int32_t* values, int n, int kind,
                                         const char* text, const char* code);
// 0 when a running worker was stopped, 1 when none ran.
SVRLINK_API int SVRLINK_StopCustomQuery(SVRLINK_QUERYHANDLE handle);
SVRLINK_API int SVRLINK_CloseCustomQuery(SVRLINK_QUERYHANDLE handle);

// User log ---------------------------------------------------------------------------

SVRLINK_API int SVRLINK_OpenUsrLogQuery(SVRLINK_QUERYHANDLE* handle);
SVRLINK_API int SVRLINK_OpenUsrLogQueryEx(SVRLINK_QUERYHANDLE* handle, int page1, int page2);
SVRLINK_API int SVRLINK_SetUsrLogMsgCB(SVRLINK_QUERYHANDLE handle, void* user, SVRLINK_QueryMsgCB fn);
// Records (kind 5) when fn and user are both set.
SVRLINK_API int SVRLINK_SetUsrLogDataCB(SVRLINK_QUERYHANDLE handle, void* user, SVRLINK_QueryRecordCB fn);
// Count records (kind 21) when fn and user are both set.
SVRLINK_API int SVRLINK_SetUsrLogCountCB(SVRLINK_QUERYHANDLE handle, void* user, SVRLINK_QueryRecordCB fn);
SVRLINK_API int SVRLINK_StartUsrLogQuery(SVRLINK_QUERYHANDLE handle, const int32_t* values, int n,
                                         const SYSTEMTIME* begin, const SYSTEMTIME* end);
// 1 when a running worker was stopped, 0 when none ran.
SVRLINK_API int SVRLINK_StopUsrLogQuery(SVRLINK_QUERYHANDLE handle);
SVRLINK_API int SVRLINK_CloseUsrLogQuery(SVRLINK_QUERYHANDLE handle);

// Transparent-port data ------------------------------------------------------------------

SVRLINK_API int SVRLINK_TPOpenTransPortData(SVRLINK_QUERYHANDLE* handle, int page1, int page2);
SVRLINK_API int SVRLINK_TPSetTransPortMsgCB(SVRLINK_QUERYHANDLE handle, void* user, SVRLINK_QueryMsgCB fn);
// Records (kind 18) when fn is set.
SVRLINK_API int SVRLINK_TPSetTransPortDataCB(SVRLINK_QUERYHANDLE handle, void* user, SVRLINK_QueryRecordCB fn);
// Count records (kind 22) when fn is set.
SVRLINK_API int SVRLINK_TPSetTransPortDataCountCB(SVRLINK_QUERYHANDLE handle, void* user, SVRLINK_QueryRecordCB fn);
// ids: n device ids of 32 bytes (each cut to 31 characters).
SVRLINK_API int SVRLINK_TPStartTransPort(SVRLINK_QUERYHANDLE handle, const char* ids, int n, int selector,
                                         const SYSTEMTIME* begin, const SYSTEMTIME* end);
// 0 when a running worker was stopped, 1 when none ran.
SVRLINK_API int SVRLINK_TPStopTransPort(SVRLINK_QUERYHANDLE handle);
SVRLINK_API int SVRLINK_TPCloseTransPort(SVRLINK_QUERYHANDLE handle);

// Track of a vehicle (command 22 on a server of version 2, else 1) -----------------------

SVRLINK_API int SVRLINK_VTOpenVehiTrack(SVRLINK_QUERYHANDLE* handle);
SVRLINK_API int SVRLINK_VTSetVTrackMsgCB(SVRLINK_QUERYHANDLE handle, void* user, SVRLINK_QueryMsgCB fn);
// Position records (kind 6) when fn is set.
SVRLINK_API int SVRLINK_VTSetVTrackDataCB(SVRLINK_QUERYHANDLE handle, void* user, SVRLINK_QueryRecordCB fn);
// Count records (kind 19) when fn is set.
SVRLINK_API int SVRLINK_VTSetVTrackCountCB(SVRLINK_QUERYHANDLE handle, void* user, SVRLINK_QueryRecordCB fn);
// Per-device count records (kind 28) when fn is set.
SVRLINK_API int SVRLINK_VTSetVTrackDevCountCB(SVRLINK_QUERYHANDLE handle, void* user, SVRLINK_QueryRecordCB fn);
// devIdno cut to 31 characters; the three values go to the server as given.
SVRLINK_API int SVRLINK_VTStartVehiTrack(SVRLINK_QUERYHANDLE handle, const char* devIdno, const SYSTEMTIME* begin,
                                         const SYSTEMTIME* end, int value1, int value2, int value3);
// 1 when a running worker was stopped, 0 when none ran.
SVRLINK_API int SVRLINK_VTStopVehiTrack(SVRLINK_QUERYHANDLE handle);
SVRLINK_API int SVRLINK_VTCloseVehiTrack(SVRLINK_QUERYHANDLE handle);

// Positions inside map areas (command 24 on a server of version 2, else 18) ---------------

SVRLINK_API int SVRLINK_VTOpenVehiTrackInFence(SVRLINK_QUERYHANDLE* handle);
SVRLINK_API int SVRLINK_VTSetVTrackInFenceMsgCB(SVRLINK_QUERYHANDLE handle, void* user, SVRLINK_QueryMsgCB fn);
// Every record frame, whatever its kind, when fn is set.
SVRLINK_API int SVRLINK_VTSetVTrackInFenceDataCB(SVRLINK_QUERYHANDLE handle, void* user, SVRLINK_QueryRecordCB fn);
// list: n i32 values (1 for a null list or n <= 0); texts cut to 255.
SVRLINK_API int SVRLINK_VTStartVehiTrackInFence(SVRLINK_QUERYHANDLE handle, const int32_t* list, int n,
                                                const SYSTEMTIME* begin, const SYSTEMTIME* end, int area1,
                                                int area2, const char* text1, const char* text2, int area3);
// 1 when a running worker was stopped, 0 when none ran.
SVRLINK_API int SVRLINK_VTStopVehiTrackInFence(SVRLINK_QUERYHANDLE handle);
SVRLINK_API int SVRLINK_VTCloseVehiTrackInFence(SVRLINK_QUERYHANDLE handle);
