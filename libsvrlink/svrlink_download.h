#pragma once
// Configuration downloads and one-shot list changes (SVRLINK_* exports); part of svrlink.h.
//
// A download is one request and one reply on a connection of its own to the
// login's server, run on a worker of its own, retried up to the library's
// retry count. Its records reach the caller through up to three callbacks,
// set before Start; a record pointer points into the library's reply buffer
// and is valid only during the call.
//
// End report, after the records of a run that was not stopped (each callback
// only when both its function and its user value are non-zero):
//   record callback    (3, 0, user) on success, (2, result, user) on failure
//   sub-kind callback  (3, -1, 0, user)         (2, -1, result, user)
//   raw callback       (3, 0, 0, user)          (2, 0, 0, user)
// where result is 1 for a connection, exchange or malformed-reply failure,
// otherwise the server's refusing result byte. For those calls, and where a
// kind hands a value rather than a record, the record argument carries the
// value: read it with SvrLinkRecordValue.
#include "libsvrlink/svrlink.h"
#include "platform/win_types.h"

#include <cstdint>

// A download or one-shot handle.
typedef void* SVRLINK_DOWNHANDLE;

// fn(kind, record, user).
typedef void (*SvrLinkRecordCallback)(int kind, const void* record, void* user);
// fn(kind, sub-kind, record, user).
typedef void (*SvrLinkSubKindCallback)(int kind, int subKind, const void* record, void* user);
// fn(kind, buffer, length, user).
typedef void (*SvrLinkRawCallback)(int kind, const void* buffer, int length, void* user);

// The value carried by a record argument (end report codes, one-shot values).
inline intptr_t SvrLinkRecordValue(const void* record)
{
    return reinterpret_cast<intptr_t>(record);
}

// Shared by every download: the callback setters return 0 (1 for a null
// handle); Start returns 1 while a worker is held (also one that ended by
// itself, until Stop) or when none can be created, else 0; Stop returns 1
// when no worker is held, else stops it (no end report) and returns 0; Close
// stops and deletes the handle.

// Application information: record callback (1, whole reply).
SVRLINK_API int SVRLINK_DOWNOpenAppInfo(SVRLINK_DOWNHANDLE* handle);
SVRLINK_API int SVRLINK_DOWNRegAppInfoCB(SVRLINK_DOWNHANDLE handle, void* user, SvrLinkRecordCallback fn);
SVRLINK_API int SVRLINK_DOWNStartAppInfo(SVRLINK_DOWNHANDLE handle);
SVRLINK_API int SVRLINK_DOWNStopAppInfo(SVRLINK_DOWNHANDLE handle);
SVRLINK_API int SVRLINK_DOWNCloseAppInfo(SVRLINK_DOWNHANDLE handle);

// Device list: groups (1, 104 bytes), vehicles (0, 856 bytes) and, on a
// server of kind 2, relations (4, 960 bytes); on a server of kind 2 a raw
// callback set takes the whole reply instead (5, reply, length).
SVRLINK_API int SVRLINK_DEVOpenDevDownEx(SVRLINK_DOWNHANDLE* handle);
// Non-zero: the extended request (ignored on a server of kind 2).
SVRLINK_API int SVRLINK_DEVSetCharEx(SVRLINK_DOWNHANDLE handle, int flag);
SVRLINK_API int SVRLINK_DEVRegDevDownCBEx(SVRLINK_DOWNHANDLE handle, void* user, SvrLinkRecordCallback fn);
SVRLINK_API int SVRLINK_DEVRegDevDownDataCBEx(SVRLINK_DOWNHANDLE handle, void* user, SvrLinkRawCallback fn);
// The two further arguments are not used.
SVRLINK_API int SVRLINK_DEVStartDevDownEx(SVRLINK_DOWNHANDLE handle, int unused1, int unused2);
SVRLINK_API int SVRLINK_DEVStopDevDownEx(SVRLINK_DOWNHANDLE handle);
SVRLINK_API int SVRLINK_DEVCloseDevDownEx(SVRLINK_DOWNHANDLE handle);

// Device status: one 104-byte running state per device asked for (1,
// record); a raw callback set takes the whole reply instead (1, reply, length).
SVRLINK_API int SVRLINK_DEVOpenDevStatusDown(SVRLINK_DOWNHANDLE* handle);
// ids: count device ids of 32 bytes each (count <= 0 empties the list).
SVRLINK_API int SVRLINK_DEVSetStatusDevice(SVRLINK_DOWNHANDLE handle, const char* ids, int count);
SVRLINK_API int SVRLINK_DEVRegDevStatusCB(SVRLINK_DOWNHANDLE handle, void* user, SvrLinkRecordCallback fn);
SVRLINK_API int SVRLINK_DEVRegDevStatusCBEx(SVRLINK_DOWNHANDLE handle, void* user, SvrLinkRawCallback fn);
SVRLINK_API int SVRLINK_DEVStartDevStatusDown(SVRLINK_DOWNHANDLE handle);
SVRLINK_API int SVRLINK_DEVStopDevStatusDown(SVRLINK_DOWNHANDLE handle);
SVRLINK_API int SVRLINK_DEVCloseDevStatusDown(SVRLINK_DOWNHANDLE handle);

// Alarm shield: (1, pointer to each u32).
SVRLINK_API int SVRLINK_DEVOpenArmShieldDown(SVRLINK_DOWNHANDLE* handle);
SVRLINK_API int SVRLINK_DEVRegArmShieldDownCB(SVRLINK_DOWNHANDLE handle, void* user, SvrLinkRecordCallback fn);
SVRLINK_API int SVRLINK_DEVStartArmShieldDown(SVRLINK_DOWNHANDLE handle);
SVRLINK_API int SVRLINK_DEVStopArmShieldDown(SVRLINK_DOWNHANDLE handle);
SVRLINK_API int SVRLINK_DEVCloseArmShieldDown(SVRLINK_DOWNHANDLE handle);

// Map tables: (4, 672 bytes), then (5, 220672 bytes).
SVRLINK_API int SVRLINK_DEVOpenMapTabDown(SVRLINK_DOWNHANDLE* handle);
SVRLINK_API int SVRLINK_DEVRegMapTabDownCB(SVRLINK_DOWNHANDLE handle, void* user, SvrLinkRecordCallback fn);
SVRLINK_API int SVRLINK_DEVStartMapTabDown(SVRLINK_DOWNHANDLE handle);
SVRLINK_API int SVRLINK_DEVStopMapTabDown(SVRLINK_DOWNHANDLE handle);
SVRLINK_API int SVRLINK_DEVCloseMapTabDown(SVRLINK_DOWNHANDLE handle);

// User configuration: sub-kind callback (1, section number, section).
SVRLINK_API int SVRLINK_DEVOpenUserInfoDown(SVRLINK_DOWNHANDLE* handle);
SVRLINK_API int SVRLINK_DEVSetUserInfoConfigDown(SVRLINK_DOWNHANDLE handle, uint32_t value);
SVRLINK_API int SVRLINK_DEVRegUserInfoDownCB(SVRLINK_DOWNHANDLE handle, void* user, SvrLinkSubKindCallback fn);
SVRLINK_API int SVRLINK_DEVStartUserInfoDown(SVRLINK_DOWNHANDLE handle);
SVRLINK_API int SVRLINK_DEVStopUserInfoDown(SVRLINK_DOWNHANDLE handle);
SVRLINK_API int SVRLINK_DEVCloseUserInfoDown(SVRLINK_DOWNHANDLE handle);

// Device addresses: (1, 68 bytes).
SVRLINK_API int SVRLINK_DEVOpenGetDevIP(SVRLINK_DOWNHANDLE* handle);
SVRLINK_API int SVRLINK_DEVSetGetDevIPCB(SVRLINK_DOWNHANDLE handle, void* user, SvrLinkRecordCallback fn);
// ids: count device ids of 32 bytes each; sets them, then starts (Start's result).
SVRLINK_API int SVRLINK_DEVStartGetDevIP(SVRLINK_DOWNHANDLE handle, const char* ids, int count);
SVRLINK_API int SVRLINK_DEVStopGetDevIPt(SVRLINK_DOWNHANDLE handle);
SVRLINK_API int SVRLINK_DEVCloseGetDevIP(SVRLINK_DOWNHANDLE handle);

// Sub-users: (1, 68 bytes). The extended open asks for user information:
// (7, 68 bytes), then (8, 104 bytes); its second value is kept, not sent.
SVRLINK_API int SVRLINK_USROpenDownUsrList(SVRLINK_DOWNHANDLE* handle, uint32_t value, int unused);
SVRLINK_API int SVRLINK_USROpenDownUsrListEx(SVRLINK_DOWNHANDLE* handle, uint32_t value, uint32_t value2);
SVRLINK_API int SVRLINK_USRSetDownUsrListCB(SVRLINK_DOWNHANDLE handle, void* user, SvrLinkRecordCallback fn);
SVRLINK_API int SVRLINK_USRStartDownUsrList(SVRLINK_DOWNHANDLE handle);
SVRLINK_API int SVRLINK_USRStopDownUsrList(SVRLINK_DOWNHANDLE handle);
SVRLINK_API int SVRLINK_USRCloseDownUsrList(SVRLINK_DOWNHANDLE handle);

// Oil-resistance settings: (1, 1064 bytes).
SVRLINK_API int SVRLINK_USROpenDevOliResistance(SVRLINK_DOWNHANDLE* handle);
SVRLINK_API int SVRLINK_USRSetDevOliResistanceCB(SVRLINK_DOWNHANDLE handle, void* user, SvrLinkRecordCallback fn);
SVRLINK_API int SVRLINK_USRStartDevOliResistance(SVRLINK_DOWNHANDLE handle);
SVRLINK_API int SVRLINK_USRStopDevOliResistance(SVRLINK_DOWNHANDLE handle);
SVRLINK_API int SVRLINK_USRCloseDevOliResistance(SVRLINK_DOWNHANDLE handle);

// Snapshot plans: (1, 156 bytes).
SVRLINK_API int SVRLINK_USROpenDevSnapshotPlan(SVRLINK_DOWNHANDLE* handle);
SVRLINK_API int SVRLINK_USRSetDevSnapshotPlanCB(SVRLINK_DOWNHANDLE handle, void* user, SvrLinkRecordCallback fn);
SVRLINK_API int SVRLINK_USRStartDevSnapshotPlan(SVRLINK_DOWNHANDLE handle);
SVRLINK_API int SVRLINK_USRStopDevSnapshotPlan(SVRLINK_DOWNHANDLE handle);
SVRLINK_API int SVRLINK_USRCloseDevSnapshotPlan(SVRLINK_DOWNHANDLE handle);

// Fences: (1, 604 bytes).
SVRLINK_API int SVRLINK_USROpenDevFence(SVRLINK_DOWNHANDLE* handle);
SVRLINK_API int SVRLINK_USRSetDevFence(SVRLINK_DOWNHANDLE handle, void* user, SvrLinkRecordCallback fn);
SVRLINK_API int SVRLINK_USRStartDevFence(SVRLINK_DOWNHANDLE handle);
SVRLINK_API int SVRLINK_USRStopDevFence(SVRLINK_DOWNHANDLE handle);
SVRLINK_API int SVRLINK_USRCloseDevFence(SVRLINK_DOWNHANDLE handle);

// Drive status: (1, 1088 bytes), whenever the function is set.
SVRLINK_API int SVRLINK_USROpenVehiDirveStatus(SVRLINK_DOWNHANDLE* handle);
SVRLINK_API int SVRLINK_USRSetVehiDirveStatus(SVRLINK_DOWNHANDLE handle, void* user, SvrLinkRecordCallback fn);
SVRLINK_API int SVRLINK_USRStartVehiDirveStatus(SVRLINK_DOWNHANDLE handle);
SVRLINK_API int SVRLINK_USRStopVehiDirveStatus(SVRLINK_DOWNHANDLE handle);
SVRLINK_API int SVRLINK_USRCloseVehiDirveStatus(SVRLINK_DOWNHANDLE handle);

// Offline-file information: (1, 256 bytes), whenever the function is set.
SVRLINK_API int SVRLINK_OFLOpenGetFileInfo(SVRLINK_DOWNHANDLE* handle);
SVRLINK_API int SVRLINK_OFLSetGetFileInfo(SVRLINK_DOWNHANDLE handle, int value1, int value2, int value3, int value4,
                                          int value5);
// text (may be null: left as it was) cut to the 64-byte field; a null time
// is sent as zero.
SVRLINK_API int SVRLINK_OFLSetQueryInfo(SVRLINK_DOWNHANDLE handle, const char* text, const SYSTEMTIME* begin,
                                        const SYSTEMTIME* end);
SVRLINK_API int SVRLINK_OFLSetGetFileInfoCB(SVRLINK_DOWNHANDLE handle, void* user, SvrLinkRecordCallback fn);
SVRLINK_API int SVRLINK_OFLStartGetOflFileInfo(SVRLINK_DOWNHANDLE handle);
SVRLINK_API int SVRLINK_OFLStopGetFileInfo(SVRLINK_DOWNHANDLE handle);
SVRLINK_API int SVRLINK_OFLCloseGetFileInfo(SVRLINK_DOWNHANDLE handle);

// Offline tasks: (1, whole reply) when it is not empty.
SVRLINK_API int SVRLINK_OFLOpenGetDevOflTask(SVRLINK_DOWNHANDLE* handle);
// text: at most 39 characters are sent.
SVRLINK_API int SVRLINK_OFLSetGetDevTaskInfo(SVRLINK_DOWNHANDLE handle, const char* text, int value);
SVRLINK_API int SVRLINK_OFLSetGetDevTaskCB(SVRLINK_DOWNHANDLE handle, void* user, SvrLinkRecordCallback fn);
SVRLINK_API int SVRLINK_OFLStartGetDevTask(SVRLINK_DOWNHANDLE handle);
SVRLINK_API int SVRLINK_OFLStopGetDevTask(SVRLINK_DOWNHANDLE handle);
SVRLINK_API int SVRLINK_OFLCloseGetDevTask(SVRLINK_DOWNHANDLE handle);

// Reminders of a kind (1: 300-byte records, 2: 168, 3: 360, 4: 192, other:
// 0): sub-kind callback (1, kind, record) for each, then (1, 0, end of records).
SVRLINK_API int SVRLINK_RMOpenRemindInfo(SVRLINK_DOWNHANDLE* handle, uint32_t kind, const SYSTEMTIME* time);
SVRLINK_API int SVRLINK_RMSetRemindInfoCB(SVRLINK_DOWNHANDLE handle, void* user, SvrLinkSubKindCallback fn);
SVRLINK_API int SVRLINK_RMStartRemindInfo(SVRLINK_DOWNHANDLE handle);
SVRLINK_API int SVRLINK_RMStopRemindInfo(SVRLINK_DOWNHANDLE handle);
SVRLINK_API int SVRLINK_RMCloseRemindInfo(SVRLINK_DOWNHANDLE handle);

// Transparent data: sends the caller's bytes; raw callback (3, reply,
// length), whenever the function is set, and no end report on success.
SVRLINK_API int SVRLINK_OpenUserTransparent(SVRLINK_DOWNHANDLE* handle);
SVRLINK_API int SVRLINK_SetUserTransData(SVRLINK_DOWNHANDLE handle, const void* data, int length);
SVRLINK_API int SVRLINK_RegUserTransparentCB(SVRLINK_DOWNHANDLE handle, void* user, SvrLinkRawCallback fn);
SVRLINK_API int SVRLINK_StartUserTransparent(SVRLINK_DOWNHANDLE handle);
SVRLINK_API int SVRLINK_StopUserTransparent(SVRLINK_DOWNHANDLE handle);
SVRLINK_API int SVRLINK_CloseUserTransparent(SVRLINK_DOWNHANDLE handle);

// One-shot changes: each creates the handle, sets the record callback,
// starts it, stores the handle and returns 0 (1 with no handle when handle
// is null or the map line, fence or task record is null; a null list is sent
// as a count of 0). The handle is released with SVRLINK_CMDReleaseHandle. Id
// lists are count 32-byte device ids; the caller's buffers may be freed
// after the call. The reply comes as (1, 0) for the
// set/delete of settings, plans and fences, as (1, value) for the map line,
// and as (1, whole reply) for the offline and download tasks.

// line: the 220672-byte map-line record.
SVRLINK_API int SVRLINK_CMDAddMapLine(const void* line, void* user, SvrLinkRecordCallback fn,
                                      SVRLINK_DOWNHANDLE* handle);
// records: count 1064-byte oil-resistance records.
SVRLINK_API int SVRLINK_MCSetDevOliResistance(const void* records, int count, void* user, SvrLinkRecordCallback fn,
                                              SVRLINK_DOWNHANDLE* handle);
// records: count 156-byte snapshot plans.
SVRLINK_API int SVRLINK_MCSetDevSnapshotPlan(const void* records, int count, void* user, SvrLinkRecordCallback fn,
                                             SVRLINK_DOWNHANDLE* handle);
// fence: the 604-byte fence record, for count devices.
SVRLINK_API int SVRLINK_MCSetDevFence(const void* fence, const char* ids, int count, void* user,
                                      SvrLinkRecordCallback fn, SVRLINK_DOWNHANDLE* handle);
SVRLINK_API int SVRLINK_MCDelDevFence(const uint32_t* fenceIds, int count, void* user, SvrLinkRecordCallback fn,
                                      SVRLINK_DOWNHANDLE* handle);
// task: the 100-byte offline-task record.
SVRLINK_API int SVRLINK_MCSetDevOflTask(const void* task, void* user, SvrLinkRecordCallback fn,
                                        SVRLINK_DOWNHANDLE* handle);
// text: the 40-byte task field.
SVRLINK_API int SVRLINK_MCCopyDevOflTask(const char* ids, int value, int count, const char* text, void* user,
                                         SvrLinkRecordCallback fn, SVRLINK_DOWNHANDLE* handle);
// ids are sent with at most 31 characters each.
SVRLINK_API int SVRLINK_MCSetMulDevOflTask(const char* ids, int count, int valueA, int valueB, void* user,
                                           SvrLinkRecordCallback fn, SVRLINK_DOWNHANDLE* handle);
SVRLINK_API int SVRLINK_MCDelDevOflTask(const char* ids, int count, void* user, SvrLinkRecordCallback fn,
                                        SVRLINK_DOWNHANDLE* handle);
// records: count 688-byte download-task records.
SVRLINK_API int SVRLINK_MCAddDevDloadTask(const void* records, int count, void* user, SvrLinkRecordCallback fn,
                                          SVRLINK_DOWNHANDLE* handle);
SVRLINK_API int SVRLINK_MCDelDevDloadTask(const uint32_t* taskIds, int count, void* user, SvrLinkRecordCallback fn,
                                          SVRLINK_DOWNHANDLE* handle);
// Stops (no end report) and deletes a one-shot handle: 0, or 1 for null.
SVRLINK_API int SVRLINK_CMDReleaseHandle(SVRLINK_DOWNHANDLE handle);
