// The file and upgrade sessions over the server link library.
#include "tarvenor/devices/files/file_transfer_link.h"

#include "controls/window/messaging.h"
#include "libsvrlink/svrlink.h"

#include <cstdint>

namespace {

// Runs at most one upload to the server and one request to a device at a time over the link
// library. Each opening method closes the previous session of its sort, opens a handle, sets the
// callback and starts the worker. The callbacks receive the window's target id, packed into the
// user pointer by User() and unpacked here, and post each message to that target. They never touch
// the link object itself.
wnd::TargetId FileTransferTarget(void* user)
{
    return static_cast<wnd::TargetId>(reinterpret_cast<uintptr_t>(user));
}

} // namespace

CFileTransferLink::~CFileTransferLink()
{
    // Both sessions are stopped before the object goes, so no handle outlives it.
    CloseUpload();
    CloseDevice();
}

void* CFileTransferLink::User() const { return reinterpret_cast<void*>(static_cast<uintptr_t>(m_target)); }

void CFileTransferLink::OnUploadMessage(int kind, int value, void* user)
{
    wnd::Post(FileTransferTarget(user), UM_UPLOAD_MSG, static_cast<WPARAM>(kind), static_cast<LPARAM>(value));
}

void CFileTransferLink::OnDeviceMessage(int kind, int value, void* user)
{
    wnd::Post(FileTransferTarget(user), UM_DEVICE_MSG, static_cast<WPARAM>(kind), static_cast<LPARAM>(value));
}

bool CFileTransferLink::StartUpload(void* handle)
{
    if (!handle)
        return false;
    // The handle is stored before the start, so a refused start is still cleaned up by the next
    // CloseUpload. Until then UploadOpen() stays true although the opening method returned false.
    m_upload = handle;
    // The callback is set before the worker starts, otherwise its first messages could be lost.
    SVRLINK_ULSetUploadMsgCB(handle, User(), &CFileTransferLink::OnUploadMessage);
    // Success is 0 here, whereas the device calls below report a started worker with 1.
    return SVRLINK_ULStartUpload(handle) == 0;
}

bool CFileTransferLink::OpenUpgradeUpload(const std::wstring& path, const _tagUpgradeFileInfo& info)
{
    CloseUpload();
    SVRLINK_ULHANDLE handle = nullptr;
    if (SVRLINK_ULOpenDevUpgradeFileW(&handle, &info, path.c_str()) != 0)
        return false;
    return StartUpload(handle);
}

bool CFileTransferLink::OpenParamUpload(const std::wstring& path)
{
    CloseUpload();
    SVRLINK_ULHANDLE handle = nullptr;
    if (SVRLINK_ULOpenDevParamFileW(&handle, path.c_str()) != 0)
        return false;
    return StartUpload(handle);
}

bool CFileTransferLink::OpenMd5Upload(const std::wstring& path, int fileType)
{
    CloseUpload();
    SVRLINK_ULHANDLE handle = nullptr;
    if (SVRLINK_ULOpenFile2SvrMD5W(&handle, path.c_str(), fileType) != 0)
        return false;
    return StartUpload(handle);
}

bool CFileTransferLink::DestFile(int& id, std::string& name)
{
    if (!m_upload)
        return false;
    char buffer[260] = {};
    if (SVRLINK_ULGetDestFileName(m_upload, &id, buffer) != 0)
        return false;
    // Ends the text even if the library filled all 260 bytes, which leaves at most 259 characters.
    buffer[259] = '\0';
    name = buffer;
    return true;
}

void CFileTransferLink::CloseUpload()
{
    if (!m_upload)
        return;
    // The worker is stopped first and its handle closed after; clearing the member makes a second
    // call do nothing.
    SVRLINK_ULStopUpload(m_upload);
    SVRLINK_ULCloseUpload(m_upload);
    m_upload = nullptr;
}

bool CFileTransferLink::OpenDeviceFile(const std::string& idno, int fileKind, int id, const std::string& name)
{
    CloseDevice();
    SVRLINK_DEVSENDHANDLE handle = nullptr;
    if (SVRLINK_DUOpenDevUploadFile(&handle, idno.c_str(), fileKind, "", id, name.c_str()) != 0 || !handle)
        return false;
    m_device = handle;
    // The kind is stored with the handle because CloseDevice needs it to choose the matching stop
    // and close calls, even after a failed start.
    m_deviceKind = DeviceKind::File;
    SVRLINK_DUSetDevUploadFileMsgCB(handle, User(), &CFileTransferLink::OnDeviceMessage);
    // 1: the worker started.
    return SVRLINK_DUStartDevUploadFile(handle) == 1;
}

bool CFileTransferLink::OpenDeviceUpgrade(const std::string& idno, const _tagUpgradeFileInfo& info, int id,
                                          const std::string& name)
{
    CloseDevice();
    SVRLINK_DEVSENDHANDLE handle = nullptr;
    if (SVRLINK_DUOpenDevUpgrade(&handle, idno.c_str(), &info, id, name.c_str()) != 0 || !handle)
        return false;
    m_device = handle;
    m_deviceKind = DeviceKind::Upgrade;
    SVRLINK_DUSetDevUpMsgCB(handle, User(), &CFileTransferLink::OnDeviceMessage);
    return SVRLINK_DUStartDevUpgrade(handle) == 1;
}

void CFileTransferLink::CloseDevice()
{
    if (!m_device)
        return;
    // Upgrade and file handles share one void pointer, so only m_deviceKind tells which pair of
    // library calls fits.
    if (m_deviceKind == DeviceKind::Upgrade) {
        SVRLINK_DUStopDevUgprade(m_device);
        SVRLINK_DUCloseDevUpgrade(m_device);
    } else {
        SVRLINK_DUStopDevUploadFile(m_device);
        SVRLINK_DUCloseDevUploadFile(m_device);
    }
    m_device = nullptr;
    m_deviceKind = DeviceKind::None;
}
