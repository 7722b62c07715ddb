// The area upload's server sessions over the server link library.
#include "tarvenor/fleet/areas/area_upload_link.h"

#include "controls/window/messaging.h"
#include "libsvrlink/svrlink.h"

#include <cstdint>

namespace {

// Undoes User(): the callbacks' user pointer carries the target id itself, not an address, so a
// callback never touches a CAreaUploadLink.
wnd::TargetId AreaUploadTarget(void* user) { return static_cast<wnd::TargetId>(reinterpret_cast<uintptr_t>(user)); }

} // namespace

CAreaUploadLink::~CAreaUploadLink()
{
    CloseUpload();
    CloseDeviceSend();
}

void* CAreaUploadLink::User() const { return reinterpret_cast<void*>(static_cast<uintptr_t>(m_target)); }

void CAreaUploadLink::OnUploadMessage(int kind, int value, void* user)
{
    wnd::Post(AreaUploadTarget(user), UM_UPLOAD_PROGRESS, static_cast<WPARAM>(kind), static_cast<LPARAM>(value));
}

void CAreaUploadLink::OnDeviceSendMessage(int kind, int value, void* user)
{
    wnd::Post(AreaUploadTarget(user), UM_DEVICE_SEND_PROGRESS, static_cast<WPARAM>(kind), static_cast<LPARAM>(value));
}

bool CAreaUploadLink::OpenUpload(const std::string& path)
{
    CloseUpload();
    SVRLINK_ULHANDLE handle = nullptr;
    if (SVRLINK_ULOpenDevParamFile(&handle, path.c_str()) != 0 || !handle)
        return false;
    // Stored before the start, so that after a refused start CloseUpload still has the handle to
    // release.
    m_upload = handle;
    // Bound before the start, so the first message already has a receiver.
    SVRLINK_ULSetUploadMsgCB(handle, User(), &CAreaUploadLink::OnUploadMessage);
    // Here 0 means started, while the device send's start answers 1.
    return SVRLINK_ULStartUpload(handle) == 0;
}

bool CAreaUploadLink::DestFile(int& value, std::string& name)
{
    // The name can be read only while the upload is open, so a caller must fetch it before
    // CloseUpload.
    if (!m_upload)
        return false;
    char buffer[260] = {};
    if (SVRLINK_ULGetDestFileName(m_upload, &value, buffer) != 0)
        return false;
    name = buffer;
    return true;
}

void CAreaUploadLink::CloseUpload()
{
    // The null handle makes a repeated close do nothing, which lets OpenUpload and the destructor
    // call this unconditionally.
    if (!m_upload)
        return;
    SVRLINK_ULStopUpload(m_upload);
    SVRLINK_ULCloseUpload(m_upload);
    m_upload = nullptr;
}

bool CAreaUploadLink::OpenDeviceSend(const std::string& idno, int value, const std::string& name)
{
    CloseDeviceSend();
    SVRLINK_DEVSENDHANDLE handle = nullptr;
    // The file kind and device-side name are fixed; value and name are the caller's, in a run
    // those DestFile gave for the finished upload.
    if (SVRLINK_DUOpenDevUploadFile(&handle, idno.c_str(), kDevFileKind, kDevFileName, value, name.c_str()) != 0 ||
        !handle)
        return false;
    // Kept even if the start below is refused, until CloseDeviceSend or the next open releases it.
    m_send = handle;
    SVRLINK_DUSetDevUploadFileMsgCB(handle, User(), &CAreaUploadLink::OnDeviceSendMessage);
    // 1: the worker started.
    return SVRLINK_DUStartDevUploadFile(handle) == 1;
}

void CAreaUploadLink::CloseDeviceSend()
{
    if (!m_send)
        return;
    SVRLINK_DUStopDevUploadFile(m_send);
    SVRLINK_DUCloseDevUploadFile(m_send);
    m_send = nullptr;
}
