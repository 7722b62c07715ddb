#pragma once
// File uploads to the server (SVRLINK_* exports); part of svrlink.h.
//
// Messages fn(kind, value, user): (1, code) failed, (2, 0) stored, (3,
// percent) progress. After (2, 0) the stored name and id are read with
// SVRLINK_ULGetDestFileName and SVRLINK_ULGetDestFileID and handed to the
// device requests of svrlink_transfer.h. An Open whose file cannot be read
// still gives a handle; its Start returns 1.
#include "base/transfer_records.h"
#include "libsvrlink/svrlink.h"
#include "libsvrlink/svrlink_transfer.h"

#include <cstdint>

typedef void* SVRLINK_ULHANDLE;

SVRLINK_API int SVRLINK_ULOpenDevParamFile(SVRLINK_ULHANDLE* handle, const char* path);
SVRLINK_API int SVRLINK_ULOpenDevParamFileW(SVRLINK_ULHANDLE* handle, const wchar_t* path);
SVRLINK_API int SVRLINK_ULOpenDevUpgradeFile(SVRLINK_ULHANDLE* handle, const _tagUpgradeFileInfo* info,
                                             const char* path);
SVRLINK_API int SVRLINK_ULOpenDevUpgradeFileW(SVRLINK_ULHANDLE* handle, const _tagUpgradeFileInfo* info,
                                              const wchar_t* path);
SVRLINK_API int SVRLINK_ULOpenFile2SvrMD5(SVRLINK_ULHANDLE* handle, const char* path, int value);
SVRLINK_API int SVRLINK_ULOpenFile2SvrMD5W(SVRLINK_ULHANDLE* handle, const wchar_t* path, int value);
SVRLINK_API int SVRLINK_ULOpenFile2SvrMD5Ex(SVRLINK_ULHANDLE* handle);
// info: the caller's 232-byte block.
SVRLINK_API int SVRLINK_ULSetFileInfoMD5Ex(SVRLINK_ULHANDLE handle, const char* path, const void* info);
SVRLINK_API int SVRLINK_ULSetFileInfoMD5ExW(SVRLINK_ULHANDLE handle, const wchar_t* path, const void* info);
SVRLINK_API int SVRLINK_ULSetUploadMsgCB(SVRLINK_ULHANDLE handle, void* user, SVRLINK_TransferMsgCB fn);
// 1 when a file is open already or cannot be opened, or the upload cannot
// start its worker; else 0.
SVRLINK_API int SVRLINK_ULStartUpload(SVRLINK_ULHANDLE handle);
// 1 when no file is open, else 0.
SVRLINK_API int SVRLINK_ULStopUpload(SVRLINK_ULHANDLE handle);
SVRLINK_API int SVRLINK_ULCloseUpload(SVRLINK_ULHANDLE handle);
// name: room for 256 characters; gets the stored name, terminated.
SVRLINK_API int SVRLINK_ULGetDestFileName(SVRLINK_ULHANDLE handle, int* svrId, char* name);
SVRLINK_API int SVRLINK_ULGetDestFileID(SVRLINK_ULHANDLE handle, uint32_t* id);
SVRLINK_API int SVRLINK_GetDevUpgradeFileInfo(const char* path, _tagUpgradeFileInfo* info);
SVRLINK_API int SVRLINK_GetDevUpgradeFileInfoW(const wchar_t* path, _tagUpgradeFileInfo* info);
