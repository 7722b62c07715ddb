#pragma once
// Device parameter files and the requests that hand a stored file to a
// device (SVRLINK_* exports); part of svrlink.h.
//
// The fetch is a receive session: messages fn(kind, code, user) with
// (1, code) failed and (3, 0) finished; every data record of the parameter
// file goes to the data callback fn(data, length, word, user), valid only
// during the call. Start returns 1 when the worker was started, 0 when one
// runs; Stop 1 when a worker was stopped, 0 when none ran.
//
// The device requests are send sessions that carry only their transfer
// parameters: messages (1, code) failed, (2, 0) done, (3, percent)
// progress. Start and Stop return as the fetch's do.
#include "base/transfer_records.h"
#include "libsvrlink/svrlink.h"

#include <cstdint>

typedef void* SVRLINK_DEVCFGHANDLE;   // parameter-file fetch
typedef void* SVRLINK_DEVSENDHANDLE;  // a request to a device

// fn(kind, code, user).
typedef void (*SVRLINK_TransferMsgCB)(int kind, int code, void* user);
// fn(data, length, the record's first word, user).
typedef void (*SVRLINK_DevCfgDataCB)(const void* data, int length, uint32_t word, void* user);

// Parameter-file fetch ------------------------------------------------------

SVRLINK_API int SVRLINK_DLOpenGetDevCfg(SVRLINK_DEVCFGHANDLE* handle, const char* devIdno);
SVRLINK_API int SVRLINK_DLSetGetDCfgMsgCB(SVRLINK_DEVCFGHANDLE handle, void* user, SVRLINK_TransferMsgCB fn);
SVRLINK_API int SVRLINK_DLSetGetDCfgDataCB(SVRLINK_DEVCFGHANDLE handle, void* user, SVRLINK_DevCfgDataCB fn);
SVRLINK_API int SVRLINK_DLStartGetDevCfg(SVRLINK_DEVCFGHANDLE handle);
SVRLINK_API int SVRLINK_DLStopGetDevCfg(SVRLINK_DEVCFGHANDLE handle);
SVRLINK_API int SVRLINK_DLCloseGetDevCfg(SVRLINK_DEVCFGHANDLE handle);

// Load a stored parameter file --------------------------------------------------

SVRLINK_API int SVRLINK_ULOpenSetDevCfg(SVRLINK_DEVSENDHANDLE* handle, const char* devIdno, int svrId,
                                        const char* fileName);
SVRLINK_API int SVRLINK_ULSetSetDCfgMsgCB(SVRLINK_DEVSENDHANDLE handle, void* user, SVRLINK_TransferMsgCB fn);
SVRLINK_API int SVRLINK_ULStartSetDevCfg(SVRLINK_DEVSENDHANDLE handle);
SVRLINK_API int SVRLINK_ULStopSetDevCfg(SVRLINK_DEVSENDHANDLE handle);
SVRLINK_API int SVRLINK_ULCloseSetDevCfg(SVRLINK_DEVSENDHANDLE handle);

// Upgrade from a stored upgrade file -------------------------------------------

SVRLINK_API int SVRLINK_DUOpenDevUpgrade(SVRLINK_DEVSENDHANDLE* handle, const char* devIdno,
                                         const _tagUpgradeFileInfo* info, int svrId, const char* fileName);
SVRLINK_API int SVRLINK_DUSetDevUpMsgCB(SVRLINK_DEVSENDHANDLE handle, void* user, SVRLINK_TransferMsgCB fn);
SVRLINK_API int SVRLINK_DUStartDevUpgrade(SVRLINK_DEVSENDHANDLE handle);
SVRLINK_API int SVRLINK_DUStopDevUgprade(SVRLINK_DEVSENDHANDLE handle);
SVRLINK_API int SVRLINK_DUCloseDevUpgrade(SVRLINK_DEVSENDHANDLE handle);

// Hand a stored file to a device ------------------------------------------------

// devFileName: the name on the device (at most 31 characters; may be empty).
SVRLINK_API int SVRLINK_DUOpenDevUploadFile(SVRLINK_DEVSENDHANDLE* handle, const char* devIdno, int fileKind,
                                            const char* devFileName, int svrId, const char* fileName);
SVRLINK_API int SVRLINK_DUSetDevUploadFileMsgCB(SVRLINK_DEVSENDHANDLE handle, void* user,
                                                SVRLINK_TransferMsgCB fn);
SVRLINK_API int SVRLINK_DUStartDevUploadFile(SVRLINK_DEVSENDHANDLE handle);
SVRLINK_API int SVRLINK_DUStopDevUploadFile(SVRLINK_DEVSENDHANDLE handle);
SVRLINK_API int SVRLINK_DUCloseDevUploadFile(SVRLINK_DEVSENDHANDLE handle);
