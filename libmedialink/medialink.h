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

// ---- Record search and record file download. Both report (kind, code)
// pairs: kind 1 a failure with its code (101 no server, 110 connection lost,
// 102 a local write failure, or the server's refusal), kind 3 the end of the
// search or file, and for downloads kind 4 the progress (bytes written).
struct _tagGPSFile;
typedef void (*MEDIALINK_RecvMsgCB)(int kind, int code, void* user);
// A found recording, valid during the call.
typedef void (*MEDIALINK_SearchFileCB)(const _tagGPSFile* file, void* user);
// kind 1: through the device's media server; 2 and 4: through the directory
// server; any other kind gives a null handle (and 0).
MEDIALINK_API int MEDIALINK_SFOpenSrchFile(MEDIALINK_HANDLE* handle, const char* devId, int kind, int selector);
MEDIALINK_API int MEDIALINK_SFSetRealServer(MEDIALINK_HANDLE handle, const char* host, int port, int unused);
MEDIALINK_API int MEDIALINK_SFSetSearchMsgCB(MEDIALINK_HANDLE handle, void* user, MEDIALINK_RecvMsgCB fn);
// 0 and the pending message (then taken), else 1.
MEDIALINK_API int MEDIALINK_SFGetSearchMsg(MEDIALINK_HANDLE handle, int* kind, int* code);
MEDIALINK_API int MEDIALINK_SFSetSearchFileCB(MEDIALINK_HANDLE handle, void* user, MEDIALINK_SearchFileCB fn);
MEDIALINK_API int MEDIALINK_SFSetSearchParam(MEDIALINK_HANDLE handle, int value);
MEDIALINK_API int MEDIALINK_SFSetSearchCompanyID(MEDIALINK_HANDLE handle, int id);
// Both starts: 0 when the search was started, 1 when one runs (either kind).
MEDIALINK_API int MEDIALINK_SFStartSearchFile(MEDIALINK_HANDLE handle, int year, int month, int day, int fileType,
                                              int channel, int beginSecond, int endSecond, int extra);
MEDIALINK_API int MEDIALINK_SFStartSearchFileEx(MEDIALINK_HANDLE handle, int beginYear, int beginMonth,
                                                int beginDay, int beginSecond, int endYear, int endMonth,
                                                int endDay, int endSecond, int fileType, int channel, int extra);
// 1 after stopping a running search, 0 when none ran.
MEDIALINK_API int MEDIALINK_SFStopSearchFile(MEDIALINK_HANDLE handle);
MEDIALINK_API int MEDIALINK_SFCloseSearchFile(MEDIALINK_HANDLE handle);

MEDIALINK_API int MEDIALINK_DFOpenDownFile(MEDIALINK_HANDLE* handle, int value);
MEDIALINK_API int MEDIALINK_DFSetRealServer(MEDIALINK_HANDLE handle, const char* host, int port, int unused);
MEDIALINK_API int MEDIALINK_DFSetDFileMsgCB(MEDIALINK_HANDLE handle, void* user, MEDIALINK_RecvMsgCB fn);
MEDIALINK_API int MEDIALINK_DFGetDFileMsg(MEDIALINK_HANDLE handle, int* kind, int* value);
MEDIALINK_API int MEDIALINK_DFGetFlowRate(MEDIALINK_HANDLE handle, int* rate);
// Into the file at path, resuming from the size it has; 1 when a download
// runs or the file cannot be opened.
MEDIALINK_API int MEDIALINK_DFStartDownFile(MEDIALINK_HANDLE handle, const _tagGPSFile* file, const char* path);
// Stops; an empty file is removed.
MEDIALINK_API int MEDIALINK_DFStopDownFile(MEDIALINK_HANDLE handle);
MEDIALINK_API int MEDIALINK_DFCloseDownFile(MEDIALINK_HANDLE handle);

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

// ---- Remote playback and playback download of a found recording (the
// record a search delivered, unchanged). Messages besides the sessions':
// -12 the end of the file or of the download, -11 an error frame from the
// server (the session asks and connects again), -16 the last buffered frame
// was shown after the end of the file.
struct _tagGPSFile;
// Positions of a playback: (_tagPlayGpsInfo, or the raw position text for
// records of location 2 and 4; the user data's length and code; user).
typedef void (*MEDIALINK_PBGpsCB)(const void* info, int length, uint32_t code, void* user);
MEDIALINK_API int MEDIALINK_PBOpenPlayBack(MEDIALINK_HANDLE* handle);
MEDIALINK_API int MEDIALINK_PBSetPlayMsgCallBack(MEDIALINK_HANDLE handle, void* user, MEDIALINK_MsgCB fn);
MEDIALINK_API int MEDIALINK_PBSetRealServer(MEDIALINK_HANDLE handle, const char* host, int port, int third);
MEDIALINK_API int MEDIALINK_PBSetGPSInfoCallBack(MEDIALINK_HANDLE handle, void* user, MEDIALINK_PBGpsCB fn);
// 0 and the pending message, else 1.
MEDIALINK_API int MEDIALINK_PBGetPlayMsg(MEDIALINK_HANDLE handle, int* message);
// startMs, endMs: from the file's begin (a start above begin x 1000 is taken
// as a time of day); endMs 0: to the file's end. window null: no decoder.
MEDIALINK_API int MEDIALINK_PBStartPlayback(MEDIALINK_HANDLE handle, const _tagGPSFile* file, int first, int startMs,
                                            int endMs, int keyFrame, AVDEC_RenderTarget* window, int streamMode);
// Into the file at path (append: after what it holds, keeping its head).
MEDIALINK_API int MEDIALINK_PBStartDown(MEDIALINK_HANDLE handle, const _tagGPSFile* file, int first, int startMs,
                                        int endMs, int keyFrame, const char* path, int append);
MEDIALINK_API int MEDIALINK_PBAdjustedWndRect(MEDIALINK_HANDLE handle);
MEDIALINK_API int MEDIALINK_PBStopPlayback(MEDIALINK_HANDLE handle);
// Keeps the downloaded file.
MEDIALINK_API int MEDIALINK_PBStopDown(MEDIALINK_HANDLE handle);
MEDIALINK_API int MEDIALINK_PBGetFlowRate(MEDIALINK_HANDLE handle, int* rate);
MEDIALINK_API int MEDIALINK_PBPlaySound(MEDIALINK_HANDLE handle, int on);
MEDIALINK_API int MEDIALINK_PBSetVolume(MEDIALINK_HANDLE handle, int volume);
MEDIALINK_API int MEDIALINK_PBPause(MEDIALINK_HANDLE handle, int on);
MEDIALINK_API int MEDIALINK_PBSetPlayRate(MEDIALINK_HANDLE handle, int rate);
// Seek to ms from the file's begin; 1 before the server told the file.
MEDIALINK_API int MEDIALINK_PBSetPlayTime(MEDIALINK_HANDLE handle, int ms);
// Key frames only; the server learns it from the next request.
MEDIALINK_API int MEDIALINK_PBSetPlayIFrame(MEDIALINK_HANDLE handle, int on);
MEDIALINK_API int MEDIALINK_PBGetPlayTime(MEDIALINK_HANDLE handle, int* ms);
MEDIALINK_API int MEDIALINK_PBGetDownTime(MEDIALINK_HANDLE handle, int* ms);
MEDIALINK_API int MEDIALINK_PBCaptureBMP(MEDIALINK_HANDLE handle, const char* path);
// Stops and deletes the session; a download's file is kept.
MEDIALINK_API int MEDIALINK_PBClosePlayback(MEDIALINK_HANDLE handle);
