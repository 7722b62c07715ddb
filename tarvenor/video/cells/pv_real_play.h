#pragma once
// The player of one chosen live channel of a cell: opens the decoder and the
// shared stream of the vehicle's channel, remembers the channel in the
// cell's saved-channel file, and keeps audio going while it waits for a key
// frame after the decoder lost the stream.
#include "tarvenor/video/cells/pv_play.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

class CPVRealPlay : public CPVPlay {
public:
    CPVRealPlay();
    ~CPVRealPlay() override;

    void OnFrame(const unsigned char* data, int length, uint32_t frameType, uint32_t time1,
                 uint32_t time2) override;
    int Stop() override { return Close(); }
    int GetChannel(int* vehicleId, int* channel) override;
    int CaptureBMP(const char* path) override;
    virtual int CaptureJPEG(const char* path);

    // Opens the vehicle's channel (mainStreamFlag 1 main, 0 sub) unless it is
    // shown already; remembers it. The result of the open.
    int OpenChannel(int vehicleId, int channel, int mainStreamFlag);
    // Opens the remembered channel again; privilegeKind non-zero shows why
    // an offline vehicle cannot.
    // The remembered channel again (the cell first asks its page whether
    // another cell shows it): refused while the video device is offline.
    int Reopen(int privilegeKind);
    // 1 when an open channel was closed.
    int Close();
    void ForgetChannel();
    void LoadLastChannel();
    void SaveLastChannel();
    int GetFlowRate(int* rate, int* watermarkError);
    void SetChannel(int vehicleId, int channel, int mainStreamFlag);
    void RestartOpenTick();

    int IsOpen() const { return m_isOpen; }
    int GetMainStreamFlag() const { return m_mainStreamFlag; }
    uint32_t GetOpenTick() const { return m_openTick; }
    int GetFirstPicturePending() const { return m_firstPicturePending.load(); }
    // The saved-channel file of the cell.
    std::wstring GetStateFile() const;

protected:
    bool DropWhileAwaitingKey(uint32_t frameType) const override;
    void OnFrameAccepted() override { m_firstPicturePending = 0; }

private:
    // 0 when the vehicle is missing, else 1 (also when nothing could open).
    int Open(int vehicleId, int channel, int streamType);

    int m_mainStreamFlag = 0;
    int m_isOpen = 0;
    uint32_t m_openTick = 0;
    std::atomic<int> m_firstPicturePending{0};
};
