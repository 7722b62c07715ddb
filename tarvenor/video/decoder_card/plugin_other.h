#pragma once
// The host of the decoder-card library (plugin/other/libother_KT5500RW.so
// of the program folder): it loads the library, opens the card's devices
// (at most 4, of at most 8 channels each), gives cells card outputs and
// copies every decoded picture of a cell that has an output to the card.
// Without the library file nothing is offered and cells play as usual.
//
// Decoded pictures arrive on the cells' decoder threads; the picture path
// and Initialize, CloseAllDevices and ApplySplitCount exclude each other,
// so no channel closes and no buffer goes while a picture is copied.
#include "controls/base/plugin_entity.h"
#include "controls/skin/static_object.h"
#include "tarvenor/video/decoder_card/card_assignments.h"
#include "tarvenor/video/decoder_card/decoder_card_exports.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

class CPluginOther : public CPluginEntity, public CStaticObject<CPluginOther> {
public:
    static constexpr int kMaxDevices = 4;
    static constexpr int kMaxChannels = 8;
    static constexpr int kBuffersPerChannel = 4;
    static constexpr int kFrameRate = 25;

    // The running program's folder.
    CPluginOther();
    // Another program folder, ending in '/' (tests).
    explicit CPluginOther(std::wstring programFolder);
    ~CPluginOther() override;

    // Unloads, then loads the file and resolves the entry points: 0 when
    // loaded, else -1 (logged "%s Err:%d").
    int Load(const std::wstring& path) override;

    // Loads the library from the program folder and opens every device.
    void Initialize();
    // Closes every device, frees its buffers, ends the library and unloads it.
    void CloseAllDevices();
    // LO_UnInitialize's result; 1 without it.
    int UnInitialize();
    // The library file is in the program folder.
    bool IsPluginPresent() const;
    std::wstring GetPluginPath() const;
    // Devices opened by the last Initialize.
    int GetDeviceCount();

    // A cell opened or closed its decoder; two cells changed places.
    void OpenCellChannel(int pageId, int cell);
    void CloseCellChannel(int pageId, int cell);
    void SwapCells(int pageA, int cellA, int pageB, int cellB);
    // A decoded 4:2:0 picture of a cell, with the decoder's values in the
    // decoder's order: width bytes of each of height luminance rows.
    void OnDecodedPicture(int pageId, int cell, const unsigned char* lumaPlane, int lumaStride,
                          const unsigned char* chromaPlaneA, const unsigned char* chromaPlaneB, int chromaStride,
                          int width, int height);
    int GetAssignmentCount();
    std::wstring GetAssignmentText(int row, int column);
    // Every device takes setting 152 as its split count and closes its
    // channels; they open again with the next picture.
    void ApplySplitCount();

    // Set while a picture is copied to the card (any thread may look).
    static bool IsCopying() { return s_copying.load(); }

protected:
    int ResolveExports() override;
    int ReleaseExports() override;

private:
    struct Device {
        int info1 = 0;
        int info2 = 0;
        int channelCount = 0;
        int info4 = 0;
        long deviceHandle = 0;
        long channelHandle[kMaxChannels] = {};
        uint32_t lastInputTick[kMaxChannels] = {};
        int splitCount = 1;
        int pictureHeight[kMaxChannels] = {};
        int pictureWidth[kMaxChannels] = {};
        int frameRate = kFrameRate;
        std::unique_ptr<unsigned char[]> buffers[kMaxChannels][kBuffersPerChannel];
        int bufferSize[kMaxChannels] = {};
    };
    struct Target {
        int device = 0;
        int channel = 0;
        int subPicture = 0;
    };

    bool FindTarget(int pageId, int cell, Target& target);
    void CloseChannel(Device& device, int channel);
    void OpenChannel(Device& device, int channel, int width, int height);
    void ClearDevices();

    std::wstring m_programFolder;
    CCardAssignments m_assignments;

    // Guards everything below and the loaded module.
    std::mutex m_cardLock;
    int m_deviceCount = 0;
    Device m_devices[kMaxDevices];
    LO_InitializeFn m_initialize = nullptr;
    LO_UnInitializeFn m_unInitialize = nullptr;
    LO_Dec_GetDeviceCountFn m_getDeviceCount = nullptr;
    LO_Dec_GetDeviceInfomationFn m_getDeviceInfomation = nullptr;
    LO_Dec_OpenDeviceFn m_openDevice = nullptr;
    LO_Dec_CloseDeviceFn m_closeDevice = nullptr;
    LO_Dec_OpenChannelFn m_openChannel = nullptr;
    LO_Dec_CloseChannelFn m_closeChannel = nullptr;
    LO_Dec_InputDataFn m_inputData = nullptr;

    static std::atomic<bool> s_copying;
};
