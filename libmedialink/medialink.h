#pragma once
// The media library's exported functions (MEDIALINK_*). Every export returns
// 0 for success and 1 for failure unless said otherwise.
#include "libframedec/avdec.h"

#include <cstdint>

#if defined(MEDIALINK_BUILD)
#define MEDIALINK_API extern "C" __attribute__((visibility("default")))
#else
#define MEDIALINK_API extern "C"
#endif

// Starts the decoder front and the socket and thread pools once per process;
// 0 also when already initialised (then nothing changes).
MEDIALINK_API int MEDIALINK_Initialize(int flag, int connections, int buffers, int threads);
MEDIALINK_API int MEDIALINK_UnInitialize();
// The decoder front's handle.
MEDIALINK_API void* MEDIALINK_GetDecHandle();
// The login session text (cut to 39 characters); resolves the directory server again.
MEDIALINK_API int MEDIALINK_SetSession(const char* session);
// The directory server (host cut to 79 characters); resolved at once.
MEDIALINK_API int MEDIALINK_SetDirSvr(const char* host, int port);

// ---- Sessions. A handle is the session object; every export that takes one
// answers 1 for a null handle or -1 and does nothing else.
typedef void* MEDIALINK_HANDLE;
// Messages (MEDIALINK_MSG_* of session/media_messages.h and the families').
typedef void (*MEDIALINK_MsgCB)(int message, void* user);
// Frames: data valid during the call; tag 0x63643000 key video, 0x63643100
// video, "02dc" audio, "99dc" other data, 1 codec notice.
typedef void (*MEDIALINK_DataCB)(const char* data, int length, uint32_t tag, uint32_t stamp1, uint32_t stamp2,
                                 void* user);

// Shared by live video, live audio, talkback, broadcast, snapshots and queries.
MEDIALINK_API int MEDIALINK_SetRealServer(MEDIALINK_HANDLE handle, const char* host, int port, int third);
MEDIALINK_API int MEDIALINK_GetFlowRate(MEDIALINK_HANDLE handle, int* rate);

// ---- Live video.
MEDIALINK_API int MEDIALINK_OpenRealPlay(const char* devId, int channel, int streamType, int fourth, int fifth,
                                         MEDIALINK_HANDLE* handle);
MEDIALINK_API int MEDIALINK_SetRealMsgCallBack(MEDIALINK_HANDLE handle, void* user, MEDIALINK_MsgCB fn);
MEDIALINK_API int MEDIALINK_SetRealDataCallBack(MEDIALINK_HANDLE handle, void* user, MEDIALINK_DataCB fn);
MEDIALINK_API int MEDIALINK_SetRealDataCallBackEx(MEDIALINK_HANDLE handle, void* user, MEDIALINK_DataCB fn);
MEDIALINK_API int MEDIALINK_SetRealDecCallBack(MEDIALINK_HANDLE handle, void* user, AVDEC_DecCallBack fn);
MEDIALINK_API int MEDIALINK_SetRealDisplayCallBack(MEDIALINK_HANDLE handle, void* user, AVDEC_DisplayCallBack fn);
MEDIALINK_API int MEDIALINK_SetRealDecUsrDataCallBack(MEDIALINK_HANDLE handle, void* user,
                                                      AVDEC_UsrDataCallBack fn);
// window: a render target of the player library (null: no decoder).
MEDIALINK_API int MEDIALINK_StartRealPlay(MEDIALINK_HANDLE handle, AVDEC_RenderTarget* window, int streamMode);
MEDIALINK_API int MEDIALINK_StopRealPlay(MEDIALINK_HANDLE handle);
MEDIALINK_API int MEDIALINK_StartView(MEDIALINK_HANDLE handle, AVDEC_RenderTarget* window, int streamMode);
MEDIALINK_API int MEDIALINK_StopView(MEDIALINK_HANDLE handle);
MEDIALINK_API int MEDIALINK_SetStreamMode(MEDIALINK_HANDLE handle, int mode);
MEDIALINK_API int MEDIALINK_SetDelayTime(MEDIALINK_HANDLE handle, int a, int b);
MEDIALINK_API int MEDIALINK_AdjustedWndRect(MEDIALINK_HANDLE handle);
MEDIALINK_API int MEDIALINK_PlaySound(MEDIALINK_HANDLE handle, int on);
MEDIALINK_API int MEDIALINK_RequireAudio(MEDIALINK_HANDLE handle);
MEDIALINK_API int MEDIALINK_SetVolume(MEDIALINK_HANDLE handle, int volume);
MEDIALINK_API int MEDIALINK_CaptureBMP(MEDIALINK_HANDLE handle, const char* file);
MEDIALINK_API int MEDIALINK_CaptureJPEG(MEDIALINK_HANDLE handle, const char* file);
MEDIALINK_API int MEDIALINK_GetDivPlay(MEDIALINK_HANDLE handle, long a, long b);
MEDIALINK_API int MEDIALINK_GetDivRect(MEDIALINK_HANDLE handle, long a, long b);
MEDIALINK_API int MEDIALINK_SetDivHwnd(MEDIALINK_HANDLE handle, long a, long b);
MEDIALINK_API int MEDIALINK_SetDivPlay(MEDIALINK_HANDLE handle, long a, long b);
MEDIALINK_API int MEDIALINK_SetDivRect(MEDIALINK_HANDLE handle, long a, long b);
MEDIALINK_API int MEDIALINK_PtzCtrl(MEDIALINK_HANDLE handle, int a, int b, int c);
MEDIALINK_API int MEDIALINK_CloseRealPlay(MEDIALINK_HANDLE handle);

// ---- Live audio.
MEDIALINK_API int MEDIALINK_RAOpenRealAudio(const char* devId, int channel, int streamType, int fourth, int fifth,
                                            MEDIALINK_HANDLE* handle);
MEDIALINK_API int MEDIALINK_RASetRAudioMsgCallBack(MEDIALINK_HANDLE handle, void* user, MEDIALINK_MsgCB fn);
MEDIALINK_API int MEDIALINK_RAStartRealAudio(MEDIALINK_HANDLE handle);
MEDIALINK_API int MEDIALINK_RAStopRealAudio(MEDIALINK_HANDLE handle);
MEDIALINK_API int MEDIALINK_RAPlaySound(MEDIALINK_HANDLE handle, int on);
MEDIALINK_API int MEDIALINK_RASetVolume(MEDIALINK_HANDLE handle, int volume);
MEDIALINK_API int MEDIALINK_RASetRealServer(MEDIALINK_HANDLE handle, const char* host, int port, int third);
MEDIALINK_API int MEDIALINK_RACloseRealAudio(MEDIALINK_HANDLE handle);

// ---- Talkback. The caller-fed kind gets the device's audio through its
// callback: (payload, length, kind, stamp low, stamp high, user); kind 12
// is the audio head, otherwise the payload starts with its 16-byte sub-head.
typedef void (*MEDIALINK_TalkbackAudioCB)(const char* data, int length, int kind, uint32_t stampLow,
                                          uint32_t stampHigh, void* user);
MEDIALINK_API int MEDIALINK_TBOpenTalkback(const char* devId, int channel, int value, MEDIALINK_HANDLE* handle);
MEDIALINK_API int MEDIALINK_TBOpenTalkbackTran(const char* devId, int channel, int value, MEDIALINK_HANDLE* handle);
MEDIALINK_API int MEDIALINK_TBSetTalkbackMsgCallBack(MEDIALINK_HANDLE handle, void* user, MEDIALINK_MsgCB fn);
MEDIALINK_API int MEDIALINK_TBSetAudioDataCB(MEDIALINK_HANDLE handle, void* user, MEDIALINK_TalkbackAudioCB fn);
MEDIALINK_API int MEDIALINK_TBInputAudioData(MEDIALINK_HANDLE handle, const char* data, int length, int kind,
                                             uint32_t stampLow, uint32_t stampHigh);
MEDIALINK_API int MEDIALINK_TBStartTalkback(MEDIALINK_HANDLE handle);
MEDIALINK_API int MEDIALINK_TBStopTalkback(MEDIALINK_HANDLE handle);
MEDIALINK_API int MEDIALINK_TBPlaySound(MEDIALINK_HANDLE handle, int on);
MEDIALINK_API int MEDIALINK_TBSetVolume(MEDIALINK_HANDLE handle, int volume);
MEDIALINK_API int MEDIALINK_TBSetRealServer(MEDIALINK_HANDLE handle, const char* host, int port, int third);
MEDIALINK_API int MEDIALINK_TBCloseTalkback(MEDIALINK_HANDLE handle);
MEDIALINK_API int MEDIALINK_TBCloseTalkbackTran(MEDIALINK_HANDLE handle);

// ---- Broadcast.
MEDIALINK_API int MEDIALINK_BCOpenBroadcast(MEDIALINK_HANDLE* handle);
MEDIALINK_API int MEDIALINK_BCSetBroadcastMsgCallBack(MEDIALINK_HANDLE handle, void* user, MEDIALINK_MsgCB fn);
MEDIALINK_API int MEDIALINK_BCAddDevice(MEDIALINK_HANDLE handle, const char* devId, int channel);
MEDIALINK_API int MEDIALINK_BCDelDevice(MEDIALINK_HANDLE handle, const char* devId, int channel);
MEDIALINK_API int MEDIALINK_BCStartBroadcast(MEDIALINK_HANDLE handle);
MEDIALINK_API int MEDIALINK_BCStopBroadcast(MEDIALINK_HANDLE handle);
MEDIALINK_API int MEDIALINK_BCSetRealServer(MEDIALINK_HANDLE handle, const char* host, int port, int third);
MEDIALINK_API int MEDIALINK_BCCloseBroadcast(MEDIALINK_HANDLE handle);

// ---- Snapshots. The picture arrives in pieces: (piece, length, offset of the
// piece in the picture, user); messages -12 when the picture is complete,
// -11 on an error frame. The session does not start over by itself.
typedef void (*MEDIALINK_SnapDataCB)(const char* data, int length, uint32_t offset, void* user);
MEDIALINK_API int MEDIALINK_SNOpenSnapshot(MEDIALINK_HANDLE* handle, const char* devId, int channel);
// option: its low byte goes to the device.
MEDIALINK_API int MEDIALINK_SNOpenSnapshotEx(MEDIALINK_HANDLE* handle, const char* devId, int channel, int option);
MEDIALINK_API int MEDIALINK_SNSetSnapDataCB(MEDIALINK_HANDLE handle, void* user, MEDIALINK_SnapDataCB fn);
MEDIALINK_API int MEDIALINK_SNSetSnapMsgCB(MEDIALINK_HANDLE handle, void* user, MEDIALINK_MsgCB fn);
MEDIALINK_API int MEDIALINK_SNStartSnapshot(MEDIALINK_HANDLE handle);
MEDIALINK_API int MEDIALINK_SNStopSnapshot(MEDIALINK_HANDLE handle);
MEDIALINK_API int MEDIALINK_SNSetRealServer(MEDIALINK_HANDLE handle, const char* host, int port, int third);
MEDIALINK_API int MEDIALINK_SNCloseSnapshot(MEDIALINK_HANDLE handle);

// Timed snapshots: whole pictures, one at a time on the manager's own thread:
// (device id, channel, picture, length, user).
typedef void (*MEDIALINK_SnapTimerCB)(const char* devId, int channel, const char* picture, int length, void* user);
MEDIALINK_API int MEDIALINK_SNOpenSnapshotTimer();
// The sweep interval in ms (100 at load); the jobs are stepped at most once a second.
MEDIALINK_API int MEDIALINK_SNSetSnapshotTimerInterval(int ms);
MEDIALINK_API int MEDIALINK_SNSetSnapshotTimerDataCB(void* user, MEDIALINK_SnapTimerCB fn);
// type 0 adds the device channel, 1 removes it, 2 changes its timing:
// interval and burst spacing in seconds, pictures per burst (0: one per
// interval). 1 when the channel is already there (add), absent (remove,
// change) or for another type.
MEDIALINK_API int MEDIALINK_SNSetSnapshotDev(const char* devId, int channel, int type, int interval, int spacing,
                                             int count);
// The picture callback must not call it.
MEDIALINK_API int MEDIALINK_SNStopSnapshotTimer();

// ---- Transparent queries: a query type and a parameter text to one device;
// the answer, unchanged, through (data, length, user); messages -12 at its
// end, -11 on an error frame, each at most once per start.
typedef void (*MEDIALINK_QTDataCB)(const char* data, int length, void* user);
MEDIALINK_API int MEDIALINK_QTOpenQueryTransparent(MEDIALINK_HANDLE* handle, const char* devId);
MEDIALINK_API int MEDIALINK_QTSetQueryTransparentMsgCB(MEDIALINK_HANDLE handle, void* user, MEDIALINK_MsgCB fn);
MEDIALINK_API int MEDIALINK_QTSetQueryTransparentDataCB(MEDIALINK_HANDLE handle, void* user, MEDIALINK_QTDataCB fn);
// parameter: cut to 255 characters.
MEDIALINK_API int MEDIALINK_QTStartQueryTransparent(MEDIALINK_HANDLE handle, int type, const char* parameter);
MEDIALINK_API int MEDIALINK_QTStopQueryTransparent(MEDIALINK_HANDLE handle);
// Queues the query in the manager, which starts one queued query a second and
// the next only after the started one is closed.
MEDIALINK_API int MEDIALINK_QTStartQueryTransparentEX(MEDIALINK_HANDLE handle, int type, const char* parameter);
MEDIALINK_API int MEDIALINK_QTSetRealServer(MEDIALINK_HANDLE handle, const char* host, int port, int third);
// Removes the query from the manager and deletes it.
MEDIALINK_API int MEDIALINK_QTCloseQueryTransparent(MEDIALINK_HANDLE handle);
// Start and stop the manager's thread; both return 1.
MEDIALINK_API int MEDIALINK_QTStartQueryTransparentMgr();
MEDIALINK_API int MEDIALINK_QTStopQueryTransparentMgr();
