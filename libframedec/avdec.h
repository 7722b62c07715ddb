#pragma once
// The decoder front: the single door to video and audio decoding, drawing,
// audio capture and coding, picture capture and recording files. It holds no
// codec: AVDEC_Initialize loads the player library libplaycore.so from the
// program's plugin/VORU/ folder and each AVDEC_ export forwards to the
// PLAYCORE_ entry of the same name (see playcore.h for the arguments).
//
// Handles:
// - the facade handle (AVDEC_DEC_HANDLE): returned by AVDEC_Initialize and
//   AVDEC_GetDecHandle; every export that takes one uses the initialised
//   facade when given null, and answers 1 when there is none.
// - object handles (AVDEC_HANDLE): a player, writer, reader, audio capture,
//   audio decoder, audio encoder or audio player; made by an Open export and
//   freed by the matching Close export.
//
// Answers: 0 success, 1 failure (null handle, no facade, missing entry), or
// the player library's own answer where the entry's result is passed on.
#include "components/libplaycore/playcore.h"
#include "platform/win_types.h"

#include <cstddef>
#include <cstdint>

#if defined(FRAMEDEC_BUILD)
#define FRAMEDEC_API extern "C" __attribute__((visibility("default")))
#else
#define FRAMEDEC_API extern "C"
#endif

using AVDEC_DEC_HANDLE = void*; // the facade
using AVDEC_HANDLE = void*;     // an object handle

static_assert(sizeof(long) == sizeof(void*), "handles stay pointer-sized");

// The player library's types, passed through unchanged.
using AVDEC_RenderTarget = PLAYCORE_RenderTarget;
using AVDEC_DecCallBack = PLAYCORE_DecCallBack;
using AVDEC_DisplayCallBack = PLAYCORE_DisplayCallBack;
using AVDEC_UsrDataCallBack = PLAYCORE_UsrDataCallBack;
using AVDEC_DecCBEx = PLAYCORE_DecCBEx;
using AVDEC_EndCallBack = PLAYCORE_EndCallBack;
using AVDEC_SourceBufCallBack = PLAYCORE_SourceBufCallBack;
using AVDEC_AudioCaptureCallBack = PLAYCORE_AudioCaptureCallBack;
// The three words of SearchFrame.
using AVDEC_FRAME_POS = PLAYCORE_FRAME_POS;

// The caller's file-information record of AVDEC_GetFileInfo, AVDEC_ReadFileInfo
// and AVDEC_GetRecFileInfo. Each writes only the fields it names.
struct AVDEC_FILE_INFO {
    SYSTEMTIME stBegin; // 0: start time
    SYSTEMTIME stEnd;   // 16: end time (GetRecFileInfo only)
    int32_t iChannel;   // 32: channel, 0-based
    int32_t iAlarm;     // 36: 1 for an alarm recording (GetRecFileInfo only)
    uint32_t uiTotalMs; // 40: length in milliseconds (GetFileInfo, ReadFileInfo)
};
static_assert(sizeof(AVDEC_FILE_INFO) == 44);
static_assert(offsetof(AVDEC_FILE_INFO, stBegin) == 0);
static_assert(offsetof(AVDEC_FILE_INFO, stEnd) == 16);
static_assert(offsetof(AVDEC_FILE_INFO, iChannel) == 32);
static_assert(offsetof(AVDEC_FILE_INFO, iAlarm) == 36);
static_assert(offsetof(AVDEC_FILE_INFO, uiTotalMs) == 40);

// Size of the name buffers of AVDEC_MakeRecName, AVDEC_MakeRecNameEx and
// AVDEC_MakeRecFind (a path buffer), including the terminating zero.
constexpr size_t AVDEC_REC_NAME_SIZE = 260;

// ---- Facade --------------------------------------------------------------
// Creates the facade when needed, loads the player library and returns the
// facade (also when the library could not be loaded). The flag is not used.
FRAMEDEC_API AVDEC_DEC_HANDLE AVDEC_Initialize(int flag);
// The initialised facade, or null before AVDEC_Initialize.
FRAMEDEC_API AVDEC_DEC_HANDLE AVDEC_GetDecHandle();
// Tells the player library to release its resources; it stays loaded.
FRAMEDEC_API void AVDEC_UnInitialize(AVDEC_DEC_HANDLE facade);
FRAMEDEC_API void AVDEC_SetWaterEable(AVDEC_DEC_HANDLE facade, int on);
// The entry's answer (the head length); 0 when the entry is missing.
FRAMEDEC_API int AVDEC_GetFileHeadLength(AVDEC_DEC_HANDLE facade, int kind);
// The entry's answer; 1 when the entry is missing.
FRAMEDEC_API int AVDEC_GetFileHead(AVDEC_DEC_HANDLE facade, int kind, void* head);
// 0 whatever the entry answers, also when it is missing.
FRAMEDEC_API int AVDEC_SetDDrawParam(AVDEC_DEC_HANDLE facade, int parameter);
// Maps a frame tag of the media link to the player's frame code; 0.
FRAMEDEC_API int AVDEC_GetFrmType(AVDEC_DEC_HANDLE facade, uint32_t tag, uint32_t* code);

// ---- Record file names (buffers of AVDEC_REC_NAME_SIZE bytes) -------------
// Writes "<device>[_<name>]-YYMMDD-HHMMSS-HHMMSS-200<k>0<channel+1>00.zrec";
// device "XXXXXXXX" when null or empty; k is '1' for recording type 0, else
// '2'. 1 when a name would not fit the buffer (the buffer then holds "").
FRAMEDEC_API int AVDEC_MakeRecNameEx(AVDEC_DEC_HANDLE facade, const char* deviceId, const char* name,
                                     const SYSTEMTIME* start, const SYSTEMTIME* end, int channel, int recordType,
                                     char* out);
FRAMEDEC_API int AVDEC_MakeRecName(AVDEC_DEC_HANDLE facade, const SYSTEMTIME* start, const SYSTEMTIME* end,
                                   int channel, int recordType, char* out);
// Copies the pattern that finds record files in a folder.
FRAMEDEC_API int AVDEC_MakeRecFind(AVDEC_DEC_HANDLE facade, char* out);
// Reads start time, channel and alarm flag back from a record file path; the
// end time is a copy of the start time. 1 when the name is not recognised
// (the record then holds what it held).
FRAMEDEC_API int AVDEC_GetRecFileInfo(AVDEC_DEC_HANDLE facade, const char* path, AVDEC_FILE_INFO* info);

// ---- Open and close -------------------------------------------------------
// 0 and a new object handle in *handle; 1 when the entry refuses or is
// missing (then *handle is not written).
FRAMEDEC_API int AVDEC_OpenPlayHandle(AVDEC_DEC_HANDLE facade, AVDEC_HANDLE* handle);
FRAMEDEC_API int AVDEC_OpenWriter(AVDEC_DEC_HANDLE facade, AVDEC_HANDLE* handle, const char* path);
FRAMEDEC_API int AVDEC_OpenWriterW(AVDEC_DEC_HANDLE facade, AVDEC_HANDLE* handle, const wchar_t* path);
FRAMEDEC_API int AVDEC_OpenWriterEx(AVDEC_DEC_HANDLE facade, AVDEC_HANDLE* handle, const char* path, int append);
FRAMEDEC_API int AVDEC_OpenWriterWEx(AVDEC_DEC_HANDLE facade, AVDEC_HANDLE* handle, const wchar_t* path,
                                     int append);
FRAMEDEC_API int AVDEC_OpenReader(AVDEC_DEC_HANDLE facade, AVDEC_HANDLE* handle, const char* path);
FRAMEDEC_API int AVDEC_OpenAudioCapture(AVDEC_DEC_HANDLE facade, AVDEC_HANDLE* handle,
                                        AVDEC_AudioCaptureCallBack callback, void* user);
FRAMEDEC_API int AVDEC_OpenAudioDecoder(AVDEC_DEC_HANDLE facade, AVDEC_HANDLE* handle);
FRAMEDEC_API int AVDEC_OpenAudioEncoder(AVDEC_DEC_HANDLE facade, AVDEC_HANDLE* handle, int codec);
FRAMEDEC_API int AVDEC_OpenAudioPlayer(AVDEC_DEC_HANDLE facade, AVDEC_HANDLE* handle);
// 1 for a null handle; otherwise the instance is closed (the entry's answer
// is ignored), the handle freed and the answer is 0.
FRAMEDEC_API int AVDEC_ClosePlayHandle(AVDEC_HANDLE player);
FRAMEDEC_API int AVDEC_CloseWriter(AVDEC_HANDLE writer);
FRAMEDEC_API int AVDEC_CloseReader(AVDEC_HANDLE reader);
FRAMEDEC_API int AVDEC_CloseAudioCapture(AVDEC_HANDLE capture);
FRAMEDEC_API int AVDEC_CloseAudioDecoder(AVDEC_HANDLE decoder);
FRAMEDEC_API int AVDEC_CloseAudioEncoder(AVDEC_HANDLE encoder);
FRAMEDEC_API int AVDEC_CloseAudioPlayer(AVDEC_HANDLE player);

// ---- Instance operations --------------------------------------------------
// 1 for a null handle or a missing entry; otherwise the entry's answer.
FRAMEDEC_API int AVDEC_SetPlayWnd(AVDEC_HANDLE player, AVDEC_RenderTarget* target);
FRAMEDEC_API int AVDEC_SetPlayWndEx(AVDEC_HANDLE player, AVDEC_RenderTarget* target, int index, int flags);
FRAMEDEC_API int AVDEC_AdjustedWndRect(AVDEC_HANDLE player);
FRAMEDEC_API int AVDEC_IFrameToBMP(AVDEC_HANDLE player, const void* data, int length, const char* path);

FRAMEDEC_API int AVDEC_OpenStream(AVDEC_HANDLE player, const void* head, int headLength, int bufferBytes, int mode);
FRAMEDEC_API int AVDEC_StreamSetPlayBuffer(AVDEC_HANDLE player, int frames);
FRAMEDEC_API int AVDEC_SetStreamMode(AVDEC_HANDLE player, int mode);
FRAMEDEC_API int AVDEC_SetStreamAttr(AVDEC_HANDLE player, int attribute, int value);
FRAMEDEC_API int AVDEC_InputStreamData(AVDEC_HANDLE player, const void* data, int length);
// −7 (PLAYCORE_NEED_KEY_FRAME): reset the stream and feed a key frame.
FRAMEDEC_API int AVDEC_InputFrameData(AVDEC_HANDLE player, const void* data, int length, uint32_t code,
                                      uint32_t stamp1, uint32_t stamp2);
FRAMEDEC_API int AVDEC_CloseStream(AVDEC_HANDLE player);
FRAMEDEC_API int AVDEC_GetVideoFrameNum(AVDEC_HANDLE player, uint32_t* frames);
FRAMEDEC_API int AVDEC_GetSourceBufferRemain(AVDEC_HANDLE player, uint32_t* bytes);
FRAMEDEC_API int AVDEC_ResetStream(AVDEC_HANDLE player);
// The entry gets a cleared record; on its answer 0 the three words are copied
// to *found. The answer is the entry's.
FRAMEDEC_API int AVDEC_SearchFrame(AVDEC_HANDLE player, uint32_t stampMs, int direction, int keyOnly,
                                   AVDEC_FRAME_POS* found);
FRAMEDEC_API int AVDEC_SetDelayTime(AVDEC_HANDLE player, int minMs, int maxMs);

FRAMEDEC_API int AVDEC_OpenFile(AVDEC_HANDLE player, const char* path, int flags);
FRAMEDEC_API int AVDEC_CloseFile(AVDEC_HANDLE player);
// Fills start time, channel and length of *info whatever the entry answers; 0.
FRAMEDEC_API int AVDEC_GetFileInfo(AVDEC_HANDLE player, AVDEC_FILE_INFO* info);
FRAMEDEC_API int AVDEC_Play(AVDEC_HANDLE player);
FRAMEDEC_API int AVDEC_Stop(AVDEC_HANDLE player);
FRAMEDEC_API int AVDEC_Pause(AVDEC_HANDLE player, int pause);
FRAMEDEC_API int AVDEC_OneByOne(AVDEC_HANDLE player);
FRAMEDEC_API int AVDEC_PlayOneIFrame(AVDEC_HANDLE player, int forward);
FRAMEDEC_API int AVDEC_SetPlayRate(AVDEC_HANDLE player, int rate);
FRAMEDEC_API int AVDEC_GetPlayTime(AVDEC_HANDLE player, uint32_t* ms);
FRAMEDEC_API int AVDEC_SetPlayTime(AVDEC_HANDLE player, uint32_t ms);
FRAMEDEC_API int AVDEC_SetEndCallBack(AVDEC_HANDLE player, void* user, AVDEC_EndCallBack callback);

FRAMEDEC_API int AVDEC_PlaySound(AVDEC_HANDLE player);
FRAMEDEC_API int AVDEC_StopSound(AVDEC_HANDLE player);
FRAMEDEC_API int AVDEC_SetVolume(AVDEC_HANDLE player, int volume);

FRAMEDEC_API int AVDEC_SetDecCallBack(AVDEC_HANDLE player, void* user, AVDEC_DecCallBack callback);
// Answers 1 and registers nothing; AVDEC_SetUsrDataBackEx registers.
FRAMEDEC_API int AVDEC_SetUsrDataBack(AVDEC_HANDLE player, void* user, AVDEC_UsrDataCallBack callback);
FRAMEDEC_API int AVDEC_SetUsrDataBackEx(AVDEC_HANDLE player, void* user, AVDEC_UsrDataCallBack callback);
FRAMEDEC_API int AVDEC_SetDisplayCallBack(AVDEC_HANDLE player, void* user, AVDEC_DisplayCallBack callback);
FRAMEDEC_API int AVDEC_SetSourceBufCallBack(AVDEC_HANDLE player, uint32_t threshold,
                                            AVDEC_SourceBufCallBack callback, void* user);
FRAMEDEC_API int AVDEC_SetDecCBEx(AVDEC_HANDLE player, void* user, AVDEC_DecCBEx callback);

FRAMEDEC_API int AVDEC_CaptureBMP(AVDEC_HANDLE player, const char* path);
FRAMEDEC_API int AVDEC_CaptureJPEG(AVDEC_HANDLE player, const char* path);
FRAMEDEC_API int AVDEC_FlashWnd(AVDEC_HANDLE player);
FRAMEDEC_API int AVDEC_SetPlayIFrame(AVDEC_HANDLE player, int keyFramesOnly);
FRAMEDEC_API int AVDEC_GetPlayStamp(AVDEC_HANDLE player, uint64_t* stamp);
FRAMEDEC_API int AVDEC_SetColorParams(AVDEC_HANDLE player, int brightness, int contrast, int saturation, int hue,
                                      int reserved);
FRAMEDEC_API int AVDEC_GetColorParams(AVDEC_HANDLE player, int* brightness, int* contrast, int* saturation,
                                      int* hue);
FRAMEDEC_API int AVDEC_ShowOSDText(AVDEC_HANDLE player, int line, const char* text, int x, int y, int reserved,
                                   uint32_t colour);
FRAMEDEC_API int AVDEC_SetMirrorMode(AVDEC_HANDLE player, int mirror);
FRAMEDEC_API int AVDEC_SetZoom(AVDEC_HANDLE player, int x, int y, int percent);
FRAMEDEC_API int AVDEC_SetOffsetStart(AVDEC_HANDLE player, int flag, int xPermille, int yPermille);
FRAMEDEC_API int AVDEC_SetOffsetEnd(AVDEC_HANDLE player, int xPermille, int yPermille);

FRAMEDEC_API int AVDEC_SetFileHead(AVDEC_HANDLE writer, const void* head, int length);
FRAMEDEC_API int AVDEC_WriteFrame(AVDEC_HANDLE writer, const void* data, int length, uint32_t code,
                                  uint32_t stamp1, uint32_t stamp2, int reserved1, int reserved2);
// Like AVDEC_GetFileInfo, but *info is written only on the entry's answer 0,
// and the answer is the entry's.
FRAMEDEC_API int AVDEC_ReadFileInfo(AVDEC_HANDLE reader, AVDEC_FILE_INFO* info);
FRAMEDEC_API int AVDEC_ReadTimeOffset(AVDEC_HANDLE reader, uint32_t ms, uint32_t* offset);

FRAMEDEC_API int AVDEC_AudioDecoderHead(AVDEC_HANDLE decoder, const void* head, int length);
FRAMEDEC_API int AVDEC_AudioDecoderWaveFormat(AVDEC_HANDLE decoder, int* channels, int* sampleRate, int* bits,
                                              int* codec);
FRAMEDEC_API int AVDEC_AudioDecoderFrame(AVDEC_HANDLE decoder, const void* in, int inLength, void* out,
                                         int* outLength);
FRAMEDEC_API int AVDEC_AudioEncoderHead(AVDEC_HANDLE encoder, void* head, int* length);
FRAMEDEC_API int AVDEC_AudioEncoderFrame(AVDEC_HANDLE encoder, const void* pcm, int length, void* out,
                                         int* outLength);
FRAMEDEC_API int AVDEC_AudioEncOneFrame(AVDEC_HANDLE encoder, const void* pcm, int length, void* out,
                                        int* outLength);

FRAMEDEC_API int AVDEC_SetAudioVolume(AVDEC_HANDLE player, int volume);
FRAMEDEC_API int AVDEC_InputAudioHead(AVDEC_HANDLE player, const void* head, int length);
FRAMEDEC_API int AVDEC_InputAudioData(AVDEC_HANDLE player, const void* data, int length, uint32_t stamp1,
                                      uint32_t stamp2);
FRAMEDEC_API int AVDEC_PlayAudioSound(AVDEC_HANDLE player, int on);
FRAMEDEC_API int AVDEC_ResetAudioPlayer(AVDEC_HANDLE player);
