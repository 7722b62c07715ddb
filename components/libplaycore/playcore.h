#pragma once
// The player library: video decoding and drawing, local file playback, the
// recording container, picture capture, audio coding, capture and playback.
// libframedec loads it from the program folder's plugin/VORU/ and forwards
// each AVDEC_ call to the PLAYCORE_ entry of the same name.
//
// Every entry answers 0 on success and a non-zero code on failure, unless
// said otherwise. Handles are opaque instance pointers made by an Open entry
// and released by the matching Close entry.
#include "platform/win_types.h"

#include <cstdint>

#if defined(PLAYCORE_BUILD)
#define PLAYCORE_API extern "C" __attribute__((visibility("default")))
#else
#define PLAYCORE_API extern "C"
#endif

using PLAYCORE_HANDLE = void*;

// Frame codes of InputFrameData and WriteFrame.
constexpr uint32_t PLAYCORE_FRAME_HEAD = 1;            // stream head
constexpr uint32_t PLAYCORE_FRAME_HEAD2 = 2;           // second head kind
constexpr uint32_t PLAYCORE_FRAME_KEY = 0x63643030;    // "00dc" key video
constexpr uint32_t PLAYCORE_FRAME_VIDEO = 0x63643130;  // "01dc" other video
constexpr uint32_t PLAYCORE_FRAME_AUDIO = 0x63643230;  // "02dc" audio
constexpr uint32_t PLAYCORE_FRAME_DATA = 0x63643930;   // "09dc" other data
constexpr uint32_t PLAYCORE_FRAME_OTHER = 0x63643939;  // "99dc" unknown

// Answers.
constexpr int PLAYCORE_OK = 0;
constexpr int PLAYCORE_ERR_PARAM = 1;
constexpr int PLAYCORE_ERR_STATE = 2;      // e.g. no stream or file open
constexpr int PLAYCORE_ERR_DECODE = 3;
constexpr int PLAYCORE_ERR_FILE = 4;
constexpr int PLAYCORE_ERR_FULL = 5;       // stream buffer full
constexpr int PLAYCORE_ERR_NO_PICTURE = 6; // nothing decoded yet
constexpr int PLAYCORE_NEED_KEY_FRAME = -7; // decoder lost the stream: reset and feed a key frame

// Stream modes.
constexpr int PLAYCORE_STREAM_REALTIME = 2;
constexpr int PLAYCORE_STREAM_FLUENCY = 3;

// Mirror bits.
constexpr int PLAYCORE_MIRROR_LEFT_RIGHT = 0x01;
constexpr int PLAYCORE_ROTATE_180 = 0x02;
constexpr int PLAYCORE_ROTATE_90 = 0x04;
constexpr int PLAYCORE_ROTATE_270 = 0x08;
constexpr int PLAYCORE_MIRROR_UPSIDE_DOWN = 0x10;
constexpr int PLAYCORE_STRETCH = 0x20;

// Audio codecs of OpenAudioEncoder and of the audio head.
constexpr int PLAYCORE_AUDIO_G711A = 1;
constexpr int PLAYCORE_AUDIO_G711U = 2;
constexpr int PLAYCORE_AUDIO_G726 = 3; // 32 kbit/s
constexpr int PLAYCORE_AUDIO_AAC = 4;

// The 16-byte head that describes an audio stream (AudioEncoderHead writes
// it, AudioDecoderHead and InputAudioHead read it).
struct PLAYCORE_AUDIO_HEAD {
    uint32_t uiMagic;      // "PCAH" = 0x48414350
    uint32_t uiCodec;      // PLAYCORE_AUDIO_*
    uint32_t uiSampleRate; // 8000
    uint16_t usChannels;   // 1
    uint16_t usBits;       // 16 (of the PCM side)
};
static_assert(sizeof(PLAYCORE_AUDIO_HEAD) == 16);
constexpr uint32_t PLAYCORE_AUDIO_MAGIC = 0x48414350;

// Seconds, minutes, ... as the Windows SYSTEMTIME (8 x u16, 16 bytes).
using PLAYCORE_SYSTEMTIME = SYSTEMTIME;

// The 64-byte block of GetFileInfo and ReadFileInfo.
struct PLAYCORE_FILE_INFO {
    PLAYCORE_SYSTEMTIME stBegin; // 0: start of the recording
    uint32_t uiTotalMs;          // 16: length in milliseconds
    uint32_t uiChannel;          // 20: channel (0-based)
    uint32_t uiFrameCount;       // 24
    uint32_t uiVideoWidth;       // 28
    uint32_t uiVideoHeight;      // 32
    uint8_t reserved[28];
};
static_assert(sizeof(PLAYCORE_FILE_INFO) == 64);

// The record of SearchFrame: where the found key frame lies.
struct PLAYCORE_FRAME_POS {
    uint32_t uiOffset; // byte offset in the file
    uint32_t uiStamp;  // milliseconds from the start
    uint32_t uiLength; // bytes
};
static_assert(sizeof(PLAYCORE_FRAME_POS) == 12);

// Where pictures are drawn. SetPlayWnd takes a pointer to one of these (the
// caller keeps it alive until SetPlayWnd(null) or ClosePlayHandle). Present
// runs on the player's thread with a decoded 4:2:0 picture and the view
// settings; the target draws it (rotation, mirror, zoom, pan, OSD, colour).
struct PLAYCORE_OSD_LINE {
    const char* text; // legacy code page; empty lines are not passed
    int x, y;
    uint32_t colour;  // COLORREF 0x00BBGGRR
};
struct PLAYCORE_PICTURE {
    const uint8_t* planes[3];
    int strides[3];
    int width, height;
    uint64_t stamp;     // the frame's stamp (stamp 2 << 32 | stamp 1)
    int mirror;         // PLAYCORE_MIRROR_* / ROTATE_* / STRETCH bits
    int zoomX, zoomY, zoomPercent;   // zoom centre (pixels of the picture) and percent (100 = none)
    int panX, panY;     // pan offset in thousandths of the picture
    int brightness, contrast, saturation, hue; // 0..128, 64 neutral
    const PLAYCORE_OSD_LINE* osd;
    int osdCount;
};
class PLAYCORE_RenderTarget {
public:
    virtual ~PLAYCORE_RenderTarget() = default;
    virtual void Present(const PLAYCORE_PICTURE& picture) = 0;
    // The window changed size or must be repainted (AdjustedWndRect, FlashWnd).
    virtual void Refresh() {}
    // The drawing context handed to the display callback (nullptr headless).
    virtual void* DrawContext() { return nullptr; }
    // After Present and the display callback: the picture with its overlay
    // is complete and may be shown.
    virtual void Presented() {}
};

// Callbacks; the user value comes last.
using PLAYCORE_DecCallBack = void (*)(const uint8_t* y, const uint8_t* u, const uint8_t* v, int strideY,
                                      int strideUV, int width, int height, uint32_t stamp1, uint32_t stamp2,
                                      int watermarkError, void* user);
using PLAYCORE_DisplayCallBack = void (*)(void* drawContext, int width, int height, long reserved, void* user);
using PLAYCORE_UsrDataCallBack = void (*)(const uint8_t* data, int length, uint32_t code, void* user);
using PLAYCORE_DecCBEx = void (*)(const PLAYCORE_PICTURE* picture, void* user);
using PLAYCORE_EndCallBack = void (*)(PLAYCORE_HANDLE player, void* user);
using PLAYCORE_SourceBufCallBack = void (*)(PLAYCORE_HANDLE player, uint32_t remaining, void* user);
using PLAYCORE_AudioCaptureCallBack = void (*)(const uint8_t* pcm, int length, void* user);

// Library.
PLAYCORE_API int PLAYCORE_Initialize();
PLAYCORE_API int PLAYCORE_UnInitialize();
PLAYCORE_API int PLAYCORE_SetWaterEable(int on);
PLAYCORE_API int PLAYCORE_GetFileHeadLength(int kind);
PLAYCORE_API int PLAYCORE_GetFileHead(int kind, void* head);
PLAYCORE_API int PLAYCORE_SetDDrawParam(int parameter);

// Player instances.
PLAYCORE_API int PLAYCORE_OpenPlayHandle(PLAYCORE_HANDLE* player);
PLAYCORE_API int PLAYCORE_ClosePlayHandle(PLAYCORE_HANDLE player);
PLAYCORE_API int PLAYCORE_SetPlayWnd(PLAYCORE_HANDLE player, PLAYCORE_RenderTarget* target);
PLAYCORE_API int PLAYCORE_SetPlayWndEx(PLAYCORE_HANDLE player, PLAYCORE_RenderTarget* target, int index, int flags);
PLAYCORE_API int PLAYCORE_AdjustedWndRect(PLAYCORE_HANDLE player);
// Decodes the key frame in data and writes it as a BMP file.
PLAYCORE_API int PLAYCORE_IFrameToBMP(PLAYCORE_HANDLE player, const void* data, int length, const char* path);

// Stream input.
PLAYCORE_API int PLAYCORE_OpenStream(PLAYCORE_HANDLE player, const void* head, int headLength, int bufferBytes,
                                     int mode);
PLAYCORE_API int PLAYCORE_StreamSetPlayBuffer(PLAYCORE_HANDLE player, int frames);
PLAYCORE_API int PLAYCORE_SetStreamMode(PLAYCORE_HANDLE player, int mode);
PLAYCORE_API int PLAYCORE_SetStreamAttr(PLAYCORE_HANDLE player, int attribute, int value);
PLAYCORE_API int PLAYCORE_InputStreamData(PLAYCORE_HANDLE player, const void* data, int length);
PLAYCORE_API int PLAYCORE_InputFrameData(PLAYCORE_HANDLE player, const void* data, int length, uint32_t code,
                                         uint32_t stamp1, uint32_t stamp2);
PLAYCORE_API int PLAYCORE_CloseStream(PLAYCORE_HANDLE player);
PLAYCORE_API int PLAYCORE_GetVideoFrameNum(PLAYCORE_HANDLE player, uint32_t* frames);
PLAYCORE_API int PLAYCORE_GetSourceBufferRemain(PLAYCORE_HANDLE player, uint32_t* bytes);
PLAYCORE_API int PLAYCORE_ResetStream(PLAYCORE_HANDLE player);
PLAYCORE_API int PLAYCORE_SearchFrame(PLAYCORE_HANDLE player, uint32_t stampMs, int direction, int keyOnly,
                                      PLAYCORE_FRAME_POS* found);
PLAYCORE_API int PLAYCORE_SetDelayTime(PLAYCORE_HANDLE player, int minMs, int maxMs);

// File playback.
PLAYCORE_API int PLAYCORE_OpenFile(PLAYCORE_HANDLE player, const char* path, int flags);
PLAYCORE_API int PLAYCORE_CloseFile(PLAYCORE_HANDLE player);
PLAYCORE_API int PLAYCORE_GetFileInfo(PLAYCORE_HANDLE player, PLAYCORE_FILE_INFO* info);
PLAYCORE_API int PLAYCORE_Play(PLAYCORE_HANDLE player);
PLAYCORE_API int PLAYCORE_Stop(PLAYCORE_HANDLE player);
PLAYCORE_API int PLAYCORE_Pause(PLAYCORE_HANDLE player, int pause);
PLAYCORE_API int PLAYCORE_OneByOne(PLAYCORE_HANDLE player);
PLAYCORE_API int PLAYCORE_PlayOneIFrame(PLAYCORE_HANDLE player, int forward);
// rate: 1..16 faster (x rate), -1..-16 slower (/ rate), 0 normal.
PLAYCORE_API int PLAYCORE_SetPlayRate(PLAYCORE_HANDLE player, int rate);
PLAYCORE_API int PLAYCORE_GetPlayTime(PLAYCORE_HANDLE player, uint32_t* ms);
PLAYCORE_API int PLAYCORE_SetPlayTime(PLAYCORE_HANDLE player, uint32_t ms);
PLAYCORE_API int PLAYCORE_SetEndCallBack(PLAYCORE_HANDLE player, void* user, PLAYCORE_EndCallBack callback);

// Sound of the player's audio frames.
PLAYCORE_API int PLAYCORE_PlaySound(PLAYCORE_HANDLE player);
PLAYCORE_API int PLAYCORE_StopSound(PLAYCORE_HANDLE player);
PLAYCORE_API int PLAYCORE_SetVolume(PLAYCORE_HANDLE player, int volume); // 0..100

// Callbacks of a player.
PLAYCORE_API int PLAYCORE_SetDecCallBack(PLAYCORE_HANDLE player, void* user, PLAYCORE_DecCallBack callback);
PLAYCORE_API int PLAYCORE_SetUsrDataBack(PLAYCORE_HANDLE player, void* user, PLAYCORE_UsrDataCallBack callback);
PLAYCORE_API int PLAYCORE_SetDisplayCallBack(PLAYCORE_HANDLE player, void* user, PLAYCORE_DisplayCallBack callback);
PLAYCORE_API int PLAYCORE_SetSourceBufCallBack(PLAYCORE_HANDLE player, uint32_t threshold,
                                               PLAYCORE_SourceBufCallBack callback, void* user);
PLAYCORE_API int PLAYCORE_SetDecCBEx(PLAYCORE_HANDLE player, void* user, PLAYCORE_DecCBEx callback);

// Pictures and view.
PLAYCORE_API int PLAYCORE_CaptureBMP(PLAYCORE_HANDLE player, const char* path);
PLAYCORE_API int PLAYCORE_CaptureJPEG(PLAYCORE_HANDLE player, const char* path);
PLAYCORE_API int PLAYCORE_FlashWnd(PLAYCORE_HANDLE player);
PLAYCORE_API int PLAYCORE_SetPlayIFrame(PLAYCORE_HANDLE player, int keyFramesOnly);
PLAYCORE_API int PLAYCORE_GetPlayStamp(PLAYCORE_HANDLE player, uint64_t* stamp);
PLAYCORE_API int PLAYCORE_SetColorParams(PLAYCORE_HANDLE player, int brightness, int contrast, int saturation,
                                         int hue, int reserved);
PLAYCORE_API int PLAYCORE_GetColorParams(PLAYCORE_HANDLE player, int* brightness, int* contrast, int* saturation,
                                         int* hue);
PLAYCORE_API int PLAYCORE_ShowOSDText(PLAYCORE_HANDLE player, int line, const char* text, int x, int y,
                                      int reserved, uint32_t colour);
PLAYCORE_API int PLAYCORE_SetMirrorMode(PLAYCORE_HANDLE player, int mirror);
PLAYCORE_API int PLAYCORE_SetZoom(PLAYCORE_HANDLE player, int x, int y, int percent);
PLAYCORE_API int PLAYCORE_SetOffsetStart(PLAYCORE_HANDLE player, int flag, int xPermille, int yPermille);
PLAYCORE_API int PLAYCORE_SetOffsetEnd(PLAYCORE_HANDLE player, int xPermille, int yPermille);

// Recording container writer and reader.
PLAYCORE_API int PLAYCORE_OpenWriter(PLAYCORE_HANDLE* writer, const char* path);
PLAYCORE_API int PLAYCORE_OpenWriterW(PLAYCORE_HANDLE* writer, const wchar_t* path);
PLAYCORE_API int PLAYCORE_OpenWriterEx(PLAYCORE_HANDLE* writer, const char* path, int append);
PLAYCORE_API int PLAYCORE_OpenWriterWEx(PLAYCORE_HANDLE* writer, const wchar_t* path, int append);
// head: a PLAYCORE_FILE_INFO (its start time and channel go into the file head).
PLAYCORE_API int PLAYCORE_SetFileHead(PLAYCORE_HANDLE writer, const void* head, int length);
PLAYCORE_API int PLAYCORE_WriteFrame(PLAYCORE_HANDLE writer, const void* data, int length, uint32_t code,
                                     uint32_t stamp1, uint32_t stamp2, int reserved1, int reserved2);
PLAYCORE_API int PLAYCORE_CloseWriter(PLAYCORE_HANDLE writer);
PLAYCORE_API int PLAYCORE_OpenReader(PLAYCORE_HANDLE* reader, const char* path);
PLAYCORE_API int PLAYCORE_ReadFileInfo(PLAYCORE_HANDLE reader, PLAYCORE_FILE_INFO* info);
// Byte offset of the first key frame at or after ms from the start.
PLAYCORE_API int PLAYCORE_ReadTimeOffset(PLAYCORE_HANDLE reader, uint32_t ms, uint32_t* offset);
PLAYCORE_API int PLAYCORE_CloseReader(PLAYCORE_HANDLE reader);

// Audio: microphone capture (8 kHz, 16-bit mono PCM in 20 ms blocks).
PLAYCORE_API int PLAYCORE_OpenAudioCapture(PLAYCORE_HANDLE* capture, PLAYCORE_AudioCaptureCallBack callback,
                                           void* user);
PLAYCORE_API int PLAYCORE_CloseAudioCapture(PLAYCORE_HANDLE capture);
// Audio decoder: head first, then frames to 16-bit PCM.
PLAYCORE_API int PLAYCORE_OpenAudioDecoder(PLAYCORE_HANDLE* decoder);
PLAYCORE_API int PLAYCORE_AudioDecoderHead(PLAYCORE_HANDLE decoder, const void* head, int length);
PLAYCORE_API int PLAYCORE_AudioDecoderWaveFormat(PLAYCORE_HANDLE decoder, int* channels, int* sampleRate,
                                                 int* bits, int* codec);
// out/outLength: in the capacity, out the bytes written.
PLAYCORE_API int PLAYCORE_AudioDecoderFrame(PLAYCORE_HANDLE decoder, const void* in, int inLength, void* out,
                                            int* outLength);
PLAYCORE_API int PLAYCORE_CloseAudioDecoder(PLAYCORE_HANDLE decoder);
// Audio encoder of one codec (PLAYCORE_AUDIO_*).
PLAYCORE_API int PLAYCORE_OpenAudioEncoder(PLAYCORE_HANDLE* encoder, int codec);
PLAYCORE_API int PLAYCORE_AudioEncoderHead(PLAYCORE_HANDLE encoder, void* head, int* length);
// Encodes PCM; keeps a partial frame for the next call.
PLAYCORE_API int PLAYCORE_AudioEncoderFrame(PLAYCORE_HANDLE encoder, const void* pcm, int length, void* out,
                                            int* outLength);
// Encodes exactly one frame's worth of PCM.
PLAYCORE_API int PLAYCORE_AudioEncOneFrame(PLAYCORE_HANDLE encoder, const void* pcm, int length, void* out,
                                           int* outLength);
PLAYCORE_API int PLAYCORE_CloseAudioEncoder(PLAYCORE_HANDLE encoder);
// Audio player: head, then encoded frames, played through the sound device.
PLAYCORE_API int PLAYCORE_OpenAudioPlayer(PLAYCORE_HANDLE* player);
PLAYCORE_API int PLAYCORE_SetAudioVolume(PLAYCORE_HANDLE player, int volume);
PLAYCORE_API int PLAYCORE_InputAudioHead(PLAYCORE_HANDLE player, const void* head, int length);
PLAYCORE_API int PLAYCORE_InputAudioData(PLAYCORE_HANDLE player, const void* data, int length, uint32_t stamp1,
                                         uint32_t stamp2);
PLAYCORE_API int PLAYCORE_PlayAudioSound(PLAYCORE_HANDLE player, int on);
PLAYCORE_API int PLAYCORE_ResetAudioPlayer(PLAYCORE_HANDLE player);
PLAYCORE_API int PLAYCORE_CloseAudioPlayer(PLAYCORE_HANDLE player);
