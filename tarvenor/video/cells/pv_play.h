#pragma once
// The player of a video cell: a consumer of a shared live stream that feeds
// the frames to a decoder of the decoder front, which draws into the render
// target of the cell's video window. The display callback draws the zoom
// rectangle and the status text over each picture. The player tells its
// cell what to show (view text, title, stream failures) only by posting to
// the cell's target id, so it may run on any thread and outlive no window.
//
// Threads: OnFrame and OnMessage on the media library's threads, the two
// decoder callbacks on the decoder's threads, the rest on the user-interface
// thread or a polling worker. The player lock guards the decoder handle
// (closing waits for a frame being fed); the overlay and the status text
// have locks of their own because the display callback reads them.
#include "base/mutex_lock.h"
#include "libframedec/avdec.h"
#include "tarvenor/video/cells/cell_messages.h"
#include "tarvenor/video/cells/cell_rect.h"
#include "tarvenor/video/streams/pv_data_proc.h"

#include <atomic>
#include <cstdint>
#include <string>

class CPVPlay : public CPVDataProc {
public:
    // Decoder input buffers of the main and the sub stream.
    static constexpr int kMainStreamBuffer = 0x600000;
    static constexpr int kSubStreamBuffer = 0xC0000;
    // The zoom rectangle's and the status text's colours (0x00BBGGRR).
    static constexpr unsigned int kOverlayColour = 0x00FFFF;
    static constexpr unsigned int kStatusColour = 0x00FF00;

    CPVPlay();
    // Closes the decoder and leaves the stream.
    ~CPVPlay() override;

    // Where the player reports and which cell it plays in (set by the cell
    // before it opens anything).
    void SetCellLink(const cells::PVCellLink& link) { m_link = link; }
    const cells::PVCellLink& GetCellLink() const { return m_link; }
    // The render target of the cell's video window; it must outlive every
    // open decoder of this player.
    void SetRenderTarget(AVDEC_RenderTarget* target) { m_target = target; }

    void OnMessage(int code) override;
    void OnFrame(const unsigned char* data, int length, uint32_t frameType, uint32_t time1,
                 uint32_t time2) override;

    virtual int Stop() { return 1; }
    virtual void PlaySound();
    virtual void StopSound();
    virtual void SetVolume(int volume);
    // The channel shown: 1 with it, 0 when the player has none.
    virtual int GetChannel(int* vehicleId, int* channel);
    // The display callback: drawContext is the render target's DrawContext()
    // (a VIDEODRAW_CANVAS*, null for a target without a canvas).
    virtual void DrawOverlay(void* drawContext, int width, int height);
    virtual int CaptureBMP(const char* path);
    void SetColorParams(int brightness, int contrast, int saturation, int hue, int reserved);
    void GetColorParams(int* brightness, int* contrast, int* saturation, int* hue);
    void ShowOSDText(int vehicleId);

    // Opens the decoder for a stream type (0 main, 1 sub) when none is open.
    void OpenDecoder(int streamType, int vehicleId);
    // Closes the decoder and leaves the stream it was attached to.
    void ClosePlay();
    // Opens a polled pair: decoder, stream and picture settings; 1.
    int OpenForPolling(int vehicleId, int channel, int streamType);

    // Keeps the text for the display callback, and tells the cell's view:
    // the text while no picture was shown yet, else none.
    void SetStatusText(const std::wstring& text);
    std::wstring GetStatusText();
    // Posts the cell title of the vehicle's channel with text (play_texts.h).
    void SetTitle(int vehicleId, int channel, const std::wstring& text);

    // The zoom rectangle: rect in client pixels of the video window scaled to
    // the picture; only once a picture size is known. Shown until cleared.
    void SetZoomRect(const cells::CellRect& rect, const cells::CellRect& clientRect);
    void ClearZoomRect();
    void SetOverlayStyle(int focusStyle);
    bool GetZoomRect(cells::CellRect& rect);

    void ApplyPlayMode();
    void SetPlayMode(bool fluency);
    void ApplyDelay();
    void SetMirror(int mode);
    void SetZoom(int x, int y, int percent);
    void SetPanOffset(bool start, int xPermille, int yPermille);
    void AdjustWindowRect();
    void FlashWindow();

    bool IsDecoderOpen();
    int GetPictureShown() const { return m_pictureShown.load(); }
    int GetWatermarkError() const { return m_watermarkError.load(); }
    int GetSoundOn() const { return m_soundOn.load(); }
    int GetStreamType() const { return m_streamType; }
    int GetVehicleId() const { return m_vehicleId; }
    int GetChannelIndex() const { return m_channel; }

protected:
    // Whether a frame is dropped while a key frame is awaited: all but key frames.
    virtual bool DropWhileAwaitingKey(uint32_t frameType) const;
    // The decoder's answer to a frame other than a lost stream.
    virtual void OnFrameAccepted() {}
    // The player reports closed channels to the device pane.
    void SetReportsChannelState(bool reports) { m_reportsChannelState = reports; }
    // Attaches this player to the stream of the key and remembers the key.
    void AttachStream(int vehicleId, int channel, int streamType);
    void PostToCell(uint32_t message, WPARAM wParam, LPARAM lParam, std::wstring text);
    void PostChannelState(int vehicleId, int channel);
    void ApplyChannelOrientation(int vehicleId, int channel);

    CMutexLock m_lock; // guards the decoder handle and its calls
    AVDEC_HANDLE m_decoder = nullptr;
    std::atomic<int> m_soundOn{0};
    std::atomic<int> m_pictureShown{0};
    std::atomic<int> m_vehicleId{0};
    std::atomic<int> m_channel{0};
    int m_streamType = 1;
    int m_waitKeyFrame = 0;
    cells::PVCellLink m_link;

private:
    static void DisplayCallback(void* drawContext, int width, int height, long reserved, void* user);
    static void DecodedCallback(const uint8_t* y, const uint8_t* u, const uint8_t* v, int strideY, int strideUV,
                                int width, int height, uint32_t stamp1, uint32_t stamp2, int watermarkError,
                                void* user);
    void OnDecodedPicture(const uint8_t* y, const uint8_t* u, const uint8_t* v, int strideY, int strideUV, int width,
                          int height, int watermarkError);
    void DeliverHeadToDecoder();

    AVDEC_RenderTarget* m_target = nullptr;
    std::atomic<int> m_displayWidth{0};
    std::atomic<int> m_displayHeight{0};
    std::atomic<int> m_watermarkError{0};

    CMutexLock m_overlayLock;
    int m_overlayOn = 0;
    int m_overlayFocusStyle = 0;
    cells::CellRect m_overlayRect;

    CMutexLock m_textLock;
    std::wstring m_statusText;
    std::string m_statusTextUtf8;

    // The stream key this player is attached to (attached: streamAttached).
    bool m_streamAttached = false;
    int m_attachedVehicle = 0;
    int m_attachedChannel = 0;
    int m_attachedStreamType = 0;
    bool m_reportsChannelState = false;
};
