// The exports of the file uploads; a handle is a CIDataSend pointer to a
// CULFile, so the shared send bodies serve it too.
#include "libsvrlink/svrlink_upload.h"

#include "libsvrlink/svrlink_send_shared.h"
#include "libsvrlink/upload/upgrade_file_info.h"
#include "libsvrlink/upload/upload_file.h"
#include "platform/code_page.h"

#include <new>

namespace {

// Runs file uploads behind one handle type: an Open picks the upload class, and the later calls
// work on it through its bases. The handle holds a CIDataSend pointer, so it is cast back to that
// base first and only then down to CULFile. Setting the callback and closing use the shared send
// bodies, whereas Start and Stop call CULFile's own methods.
CULFile* Upload(SVRLINK_ULHANDLE handle) { return static_cast<CULFile*>(static_cast<CIDataSend*>(handle)); }

// The type of path in Args selects the constructor, so the char and wchar_t exports share this
// body and no text is converted here.
template <typename Kind, typename... Args>
int UploadOpen(SVRLINK_ULHANDLE* handle, Args... args)
{
    if (handle == nullptr)
        return 1;
    *handle = static_cast<CIDataSend*>(new (std::nothrow) Kind(args...));
    return 0;
}

} // namespace

SVRLINK_API int SVRLINK_ULOpenDevParamFile(SVRLINK_ULHANDLE* handle, const char* path)
{
    return UploadOpen<CULDevParamFile>(handle, path);
}

SVRLINK_API int SVRLINK_ULOpenDevParamFileW(SVRLINK_ULHANDLE* handle, const wchar_t* path)
{
    return UploadOpen<CULDevParamFile>(handle, path);
}

SVRLINK_API int SVRLINK_ULOpenDevUpgradeFile(SVRLINK_ULHANDLE* handle, const _tagUpgradeFileInfo* info,
                                             const char* path)
{
    return UploadOpen<CULDevUpgradeFile>(handle, info, path);
}

SVRLINK_API int SVRLINK_ULOpenDevUpgradeFileW(SVRLINK_ULHANDLE* handle, const _tagUpgradeFileInfo* info,
                                              const wchar_t* path)
{
    return UploadOpen<CULDevUpgradeFile>(handle, info, path);
}

SVRLINK_API int SVRLINK_ULOpenFile2SvrMD5(SVRLINK_ULHANDLE* handle, const char* path, int value)
{
    return UploadOpen<CULFile2SvrMD5>(handle, path, value);
}

SVRLINK_API int SVRLINK_ULOpenFile2SvrMD5W(SVRLINK_ULHANDLE* handle, const wchar_t* path, int value)
{
    return UploadOpen<CULFile2SvrMD5>(handle, path, value);
}

// Created without a file; SVRLINK_ULSetFileInfoMD5Ex or its wide form supplies the path and info
// afterwards.
SVRLINK_API int SVRLINK_ULOpenFile2SvrMD5Ex(SVRLINK_ULHANDLE* handle) { return UploadOpen<CULFile2SvrMD5Ex>(handle); }

SVRLINK_API int SVRLINK_ULSetFileInfoMD5Ex(SVRLINK_ULHANDLE handle, const char* path, const void* info)
{
    if (handle == nullptr)
        return 1;
    // This downcast is unchecked, so the handle must come from SVRLINK_ULOpenFile2SvrMD5Ex; with
    // another upload kind the behaviour is undefined. No length accompanies info, so the caller
    // must supply as many bytes as SetFileInfo reads.
    static_cast<CULFile2SvrMD5Ex*>(Upload(handle))->SetFileInfo(path, static_cast<const uint8_t*>(info));
    return 0;
}

SVRLINK_API int SVRLINK_ULSetFileInfoMD5ExW(SVRLINK_ULHANDLE handle, const wchar_t* path, const void* info)
{
    if (handle == nullptr)
        return 1;
    static_cast<CULFile2SvrMD5Ex*>(Upload(handle))->SetFileInfo(path, static_cast<const uint8_t*>(info));
    return 0;
}

SVRLINK_API int SVRLINK_ULSetUploadMsgCB(SVRLINK_ULHANDLE handle, void* user, SVRLINK_TransferMsgCB fn)
{
    return SendSetMsgCB(handle, user, fn);
}

SVRLINK_API int SVRLINK_ULStartUpload(SVRLINK_ULHANDLE handle)
{
    return handle == nullptr ? 1 : Upload(handle)->StartUpload();
}

SVRLINK_API int SVRLINK_ULStopUpload(SVRLINK_ULHANDLE handle)
{
    return handle == nullptr ? 1 : Upload(handle)->StopUpload();
}

SVRLINK_API int SVRLINK_ULCloseUpload(SVRLINK_ULHANDLE handle) { return SendClose(handle); }

SVRLINK_API int SVRLINK_ULGetDestFileName(SVRLINK_ULHANDLE handle, int* svrId, char* name)
{
    if (handle == nullptr)
        return 1;
    int id = 0;
    // The export takes no buffer size, so a non-null name must have room for 256 bytes. The local
    // id lets svrId be null.
    Upload(handle)->GetDestFileName(id, name, name ? 256 : 0);
    if (svrId != nullptr)
        *svrId = id;
    return 0;
}

SVRLINK_API int SVRLINK_ULGetDestFileID(SVRLINK_ULHANDLE handle, uint32_t* id)
{
    if (handle == nullptr)
        return 1;
    // With a null id nothing is looked up, and the result is still 0.
    if (id != nullptr)
        *id = Upload(handle)->GetDestFileID();
    return 0;
}

SVRLINK_API int SVRLINK_GetDevUpgradeFileInfo(const char* path, _tagUpgradeFileInfo* info)
{
    if (path == nullptr || info == nullptr)
        return 1;
    // The one narrow path serves as both path arguments, which the wide variant fills with
    // different encodings.
    ReadUpgradeFileInfo(path, path, *info);
    return 0;
}

SVRLINK_API int SVRLINK_GetDevUpgradeFileInfoW(const wchar_t* path, _tagUpgradeFileInfo* info)
{
    if (path == nullptr || info == nullptr)
        return 1;
    // The same name is passed first as UTF-8, then in the ANSI code page. Plain ASCII gives equal
    // bytes, but é is C3 A9 in UTF-8 and E9 in code page 1252, so the order matters.
    ReadUpgradeFileInfo(platform::WideToUtf8(path), platform::WideToAnsi(path), *info);
    return 0;
}
