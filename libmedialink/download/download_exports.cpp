// The record file download exports (MEDIALINK_DF*).
#include "libmedialink/download/down_file.h"
#include "libmedialink/medialink.h"

#include <new>

// Exposes CIDownFile through plain C handles. Opening creates the object, the calls that use it
// get it back with RecvJobOf, and a handle that yields no object gives 1, as does a null output
// pointer.
MEDIALINK_API int MEDIALINK_DFOpenDownFile(MEDIALINK_HANDLE* handle, int value)
{
    if (handle == nullptr)
        return 1;
    // Without nothrow a failed allocation would throw out of the C interface; here it gives a null
    // handle and 1.
    auto* down = new (std::nothrow) CIDownFile(value);
    *handle = down != nullptr ? RecvJobHandle(down) : nullptr;
    return down != nullptr ? 0 : 1;
}

MEDIALINK_API int MEDIALINK_DFSetRealServer(MEDIALINK_HANDLE handle, const char* host, int port, int /*unused*/)
{
    auto* down = RecvJobOf<CIDownFile>(handle);
    return down != nullptr ? down->SetRealServer(host, port) : 1;
}

MEDIALINK_API int MEDIALINK_DFSetDFileMsgCB(MEDIALINK_HANDLE handle, void* user, MEDIALINK_RecvMsgCB fn)
{
    auto* down = RecvJobOf<CIDownFile>(handle);
    return down != nullptr ? down->SetMsgCB(user, fn) : 1;
}

MEDIALINK_API int MEDIALINK_DFGetDFileMsg(MEDIALINK_HANDLE handle, int* kind, int* value)
{
    auto* down = RecvJobOf<CIDownFile>(handle);
    // Checked here because GetMsg takes references, which cannot be null.
    if (down == nullptr || kind == nullptr || value == nullptr)
        return 1;
    return down->GetMsg(*kind, *value);
}

MEDIALINK_API int MEDIALINK_DFGetFlowRate(MEDIALINK_HANDLE handle, int* rate)
{
    auto* down = RecvJobOf<CIDownFile>(handle);
    if (down == nullptr || rate == nullptr)
        return 1;
    return down->GetFlowRate(*rate);
}

MEDIALINK_API int MEDIALINK_DFStartDownFile(MEDIALINK_HANDLE handle, const _tagGPSFile* file, const char* path)
{
    auto* down = RecvJobOf<CIDownFile>(handle);
    // The path is not tested here, since StartDown itself refuses a null or empty one.
    if (down == nullptr || file == nullptr)
        return 1;
    return down->StartDown(*file, path);
}

MEDIALINK_API int MEDIALINK_DFStopDownFile(MEDIALINK_HANDLE handle)
{
    auto* down = RecvJobOf<CIDownFile>(handle);
    return down != nullptr ? down->StopDown() : 1;
}

MEDIALINK_API int MEDIALINK_DFCloseDownFile(MEDIALINK_HANDLE handle)
{
    // Closing is shared with the search exports, so a change there affects downloads too.
    return MEDIALINK_SFCloseSearchFile(handle);
}
