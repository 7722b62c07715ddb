#pragma once
// The server sessions of the area upload: the parameter-file upload of
// dev_areas.xml and the device send of the stored file. Their callbacks
// only post (kind, value) to the window's target; main thread otherwise.
#include "controls/window/target_registry.h"

#include <cstdint>
#include <string>

class CAreaUploadLink {
public:
    static constexpr uint32_t UM_UPLOAD_PROGRESS = 0x1D00;
    static constexpr uint32_t UM_DEVICE_SEND_PROGRESS = 0x1D01;
    static constexpr int kDevFileKind = 102;
    static constexpr const char* kDevFileName = "dev_areas.xml";

    explicit CAreaUploadLink(wnd::TargetId target) : m_target(target) {}
    ~CAreaUploadLink();
    CAreaUploadLink(const CAreaUploadLink&) = delete;
    CAreaUploadLink& operator=(const CAreaUploadLink&) = delete;

    // Open, bind and start; false when any step refused (no message follows).
    bool OpenUpload(const std::string& path);
    bool DestFile(int& value, std::string& name);
    void CloseUpload();
    bool OpenDeviceSend(const std::string& idno, int value, const std::string& name);
    void CloseDeviceSend();

private:
    static void OnUploadMessage(int kind, int value, void* user);
    static void OnDeviceSendMessage(int kind, int value, void* user);
    void* User() const;

    wnd::TargetId m_target;
    void* m_upload = nullptr;
    void* m_send = nullptr;
};
