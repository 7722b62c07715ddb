#pragma once
// The server sessions of the file sending and upgrade windows: the upload
// of a file to the server (as an upgrade file or a parameter file) and one
// request to a device at a time (hand it the stored file, or run an upgrade
// session from it). The library's callbacks only post (kind, value) to the
// window's target; everything else runs on the main thread.
#include "base/transfer_records.h"
#include "controls/window/target_registry.h"

#include <cstdint>
#include <string>

class CFileTransferLink {
public:
    static constexpr uint32_t UM_UPLOAD_MSG = 0x1D00;
    static constexpr uint32_t UM_DEVICE_MSG = 0x1D01;

    explicit CFileTransferLink(wnd::TargetId target) : m_target(target) {}
    ~CFileTransferLink();
    CFileTransferLink(const CFileTransferLink&) = delete;
    CFileTransferLink& operator=(const CFileTransferLink&) = delete;

    // Open, bind and start; false when any step refused (no message follows).
    bool OpenUpgradeUpload(const std::wstring& path, const _tagUpgradeFileInfo& info);
    bool OpenParamUpload(const std::wstring& path);
    // A plain file for the server's download folder (checked by its MD5).
    bool OpenMd5Upload(const std::wstring& path, int fileType);
    // The stored file's id and name (at most 259 characters).
    bool DestFile(int& id, std::string& name);
    void CloseUpload();
    bool UploadOpen() const { return m_upload != nullptr; }

    bool OpenDeviceFile(const std::string& idno, int fileKind, int id, const std::string& name);
    bool OpenDeviceUpgrade(const std::string& idno, const _tagUpgradeFileInfo& info, int id, const std::string& name);
    void CloseDevice();
    bool DeviceOpen() const { return m_device != nullptr; }

private:
    enum class DeviceKind { None, File, Upgrade };
    static void OnUploadMessage(int kind, int value, void* user);
    static void OnDeviceMessage(int kind, int value, void* user);
    bool StartUpload(void* handle);
    void* User() const;

    wnd::TargetId m_target;
    void* m_upload = nullptr;
    void* m_device = nullptr;
    DeviceKind m_deviceKind = DeviceKind::None;
};
