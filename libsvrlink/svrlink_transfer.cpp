// The exports of the parameter-file fetch and of the device requests; the
// device requests and the uploads share the send-session bodies.
#include "libsvrlink/svrlink_transfer.h"

#include "libsvrlink/svrlink_send_shared.h"
#include "libsvrlink/transfer/dev_cfg_fetch.h"
#include "libsvrlink/transfer/dev_transfer.h"

#include <new>

namespace {

// Exposes two kinds of session through untyped handles. A fetch handle holds a CIGetDevCfg pointer
// and is used and deleted as that class, while a device request is created as its own kind but
// held as a CIDataSend pointer, so the shared send bodies can set its callback, start, stop and
// close it. Both handle types are void*, so the compiler does not catch one being passed for the
// other.
CIGetDevCfg* Fetch(SVRLINK_DEVCFGHANDLE handle) { return static_cast<CIGetDevCfg*>(handle); }

// Converts to CIDataSend* before the pointer becomes void*, because the shared bodies cast the
// handle straight back to that base. Storing the Kind pointer itself would give them a wrong
// address whenever the base does not sit at the start of the object. The arguments are taken by
// value, so for strings and info only the pointers are copied here.
template <typename Kind, typename... Args>
int TransferOpen(SVRLINK_DEVSENDHANDLE* handle, Args... args)
{
    if (handle == nullptr)
        return 1;
    *handle = static_cast<CIDataSend*>(new (std::nothrow) Kind(args...));
    // 0 means there was a place for the handle; if memory ran out, the handle stored there is
    // null.
    return 0;
}

} // namespace

SVRLINK_API int SVRLINK_DLOpenGetDevCfg(SVRLINK_DEVCFGHANDLE* handle, const char* devIdno)
{
    if (handle == nullptr)
        return 1;
    *handle = new (std::nothrow) CIGetDevCfg(devIdno);
    return 0;
}

SVRLINK_API int SVRLINK_DLSetGetDCfgMsgCB(SVRLINK_DEVCFGHANDLE handle, void* user, SVRLINK_TransferMsgCB fn)
{
    return handle == nullptr ? 1 : Fetch(handle)->SetMsgCB(user, fn);
}

SVRLINK_API int SVRLINK_DLSetGetDCfgDataCB(SVRLINK_DEVCFGHANDLE handle, void* user, SVRLINK_DevCfgDataCB fn)
{
    return handle == nullptr ? 1 : Fetch(handle)->SetDataCB(user, fn);
}

SVRLINK_API int SVRLINK_DLStartGetDevCfg(SVRLINK_DEVCFGHANDLE handle)
{
    // 1 is also the answer for a null handle, so a caller who needs to know that a worker started
    // has to check the handle first.
    return handle == nullptr ? 1 : Fetch(handle)->StartRecv();
}

SVRLINK_API int SVRLINK_DLStopGetDevCfg(SVRLINK_DEVCFGHANDLE handle)
{
    return handle == nullptr ? 1 : Fetch(handle)->StopRecv();
}

SVRLINK_API int SVRLINK_DLCloseGetDevCfg(SVRLINK_DEVCFGHANDLE handle)
{
    if (handle == nullptr)
        return 1;
    // Deleted as CIGetDevCfg, the type it was stored as; SendClose would treat the address as a
    // CIDataSend.
    delete Fetch(handle);
    return 0;
}

SVRLINK_API int SVRLINK_ULOpenSetDevCfg(SVRLINK_DEVSENDHANDLE* handle, const char* devIdno, int svrId,
                                        const char* fileName)
{
    return TransferOpen<CISetDevCfg>(handle, devIdno, svrId, fileName);
}

SVRLINK_API int SVRLINK_ULSetSetDCfgMsgCB(SVRLINK_DEVSENDHANDLE handle, void* user, SVRLINK_TransferMsgCB fn)
{
    // The callback is passed without a cast, so SVRLINK_TransferMsgCB and SessionMsgCB must remain
    // the same type.
    return SendSetMsgCB(handle, user, fn);
}

SVRLINK_API int SVRLINK_ULStartSetDevCfg(SVRLINK_DEVSENDHANDLE handle) { return SendStart(handle); }
SVRLINK_API int SVRLINK_ULStopSetDevCfg(SVRLINK_DEVSENDHANDLE handle) { return SendStop(handle); }
SVRLINK_API int SVRLINK_ULCloseSetDevCfg(SVRLINK_DEVSENDHANDLE handle) { return SendClose(handle); }

SVRLINK_API int SVRLINK_DUOpenDevUpgrade(SVRLINK_DEVSENDHANDLE* handle, const char* devIdno,
                                         const _tagUpgradeFileInfo* info, int svrId, const char* fileName)
{
    return TransferOpen<CULUpgradeDevice>(handle, devIdno, info, svrId, fileName);
}

SVRLINK_API int SVRLINK_DUSetDevUpMsgCB(SVRLINK_DEVSENDHANDLE handle, void* user, SVRLINK_TransferMsgCB fn)
{
    return SendSetMsgCB(handle, user, fn);
}

SVRLINK_API int SVRLINK_DUStartDevUpgrade(SVRLINK_DEVSENDHANDLE handle) { return SendStart(handle); }
SVRLINK_API int SVRLINK_DUStopDevUgprade(SVRLINK_DEVSENDHANDLE handle) { return SendStop(handle); }
SVRLINK_API int SVRLINK_DUCloseDevUpgrade(SVRLINK_DEVSENDHANDLE handle) { return SendClose(handle); }

SVRLINK_API int SVRLINK_DUOpenDevUploadFile(SVRLINK_DEVSENDHANDLE* handle, const char* devIdno, int fileKind,
                                            const char* devFileName, int svrId, const char* fileName)
{
    // The arguments reach the constructor by position. fileKind and svrId are both int and three
    // others are const char*, so swapping two of the same type would still compile.
    return TransferOpen<CULDevUploadFile>(handle, devIdno, fileKind, devFileName, svrId, fileName);
}

SVRLINK_API int SVRLINK_DUSetDevUploadFileMsgCB(SVRLINK_DEVSENDHANDLE handle, void* user,
                                                SVRLINK_TransferMsgCB fn)
{
    return SendSetMsgCB(handle, user, fn);
}

SVRLINK_API int SVRLINK_DUStartDevUploadFile(SVRLINK_DEVSENDHANDLE handle) { return SendStart(handle); }
SVRLINK_API int SVRLINK_DUStopDevUploadFile(SVRLINK_DEVSENDHANDLE handle) { return SendStop(handle); }
SVRLINK_API int SVRLINK_DUCloseDevUploadFile(SVRLINK_DEVSENDHANDLE handle) { return SendClose(handle); }
