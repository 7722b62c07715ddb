#pragma once
// Device commands and the command manager (SVRLINK_* exports); part of svrlink.h.
//
// Use: SVRLINK_MCStartWork once (after SVRLINK_Initialize), log in, then send
// commands; SVRLINK_MCStopWork at the end. Every command export queues one
// command and returns 0 (queued and sent), 101 (not logged in: nothing is
// kept) or 1 (refused: an input longer than its field, a missing record,
// nothing sent). Its result arrives once as a _tagMngCmdMsg through the
// command's own callback (fn, user) when the export took one, else through
// the manager's callback (SVRLINK_MCRegMsgCB); a delivered message is the
// caller's until SVRLINK_MCReleaseMsg. Result codes: the server's ucResult
// (0 success), 101 no reply after the last try, 102 the server said success
// but the reply is not the block the command keeps.
//
// Values in the message that are pointers point into the command object and
// stay valid while the caller holds the message or the command's handle.
// An out handle, when given, holds one more reference until
// SVRLINK_MCReleaseHandle. Passwords are carried only as MD5 hex texts.
#include "base/command_records.h"
#include "libsvrlink/svrlink.h"

#include <cstdint>

typedef void* SVRLINK_MCHANDLE; // a device command

// fn(message, user): a command's result, on the manager's worker thread.
typedef void (*SVRLINK_MCMsgCB)(_tagMngCmdMsg* msg, void* user);

// Command manager ---------------------------------------------------------------

// 0 when the manager started; 1 when it already runs.
SVRLINK_API int SVRLINK_MCStartWork();
// Stops the manager; commands whose handle or message the caller still
// holds stay alive until released. 0.
SVRLINK_API int SVRLINK_MCStopWork();
SVRLINK_API int SVRLINK_MCRegMsgCB(void* user, SVRLINK_MCMsgCB fn);
// Frees a result message and its reference to the command. 1 for null or a
// message already released.
SVRLINK_API int SVRLINK_MCReleaseMsg(_tagMngCmdMsg* msg);
// Clears the command's callback and releases the caller's reference. 1 for
// null or a handle already released.
SVRLINK_API int SVRLINK_MCReleaseHandle(SVRLINK_MCHANDLE handle);

// Device commands ----------------------------------------------------------------
// Device ids have at most 31 characters.

// SMS (2/3; Ex 2/62): phone at most 31 characters, text at most 140 (a text
// of 140 fills its field without a terminator). value is carried in the
// message only. Results through the manager's callback.
SVRLINK_API int SVRLINK_MCSendSMS(const char* devIdno, int value, const char* phone, const char* text);
SVRLINK_API int SVRLINK_MCSendSMSEx(const char* devIdno, int value, const char* phone, const char* text);
// Text (2/5; Ex 2/64): at most 255 characters.
SVRLINK_API int SVRLINK_MCSendText(const char* devIdno, const char* text, void* user, SVRLINK_MCMsgCB fn);
SVRLINK_API int SVRLINK_MCSendTextEx(const char* devIdno, const char* text, void* user, SVRLINK_MCMsgCB fn);
// Text to several devices (2/68): at most 1023 characters.
SVRLINK_API int SVRLINK_MCSendTextMoreEx(const char* devIdno, const char* text, void* user, SVRLINK_MCMsgCB fn);
SVRLINK_API int SVRLINK_MCSendTextMoreEx2(const char* devIdno, const char* text, int valueA, int valueB, void* user,
                                          SVRLINK_MCMsgCB fn);
// Device control (2/7): text at most 255 characters; the password is sent as
// its upper-case MD5 hex text.
SVRLINK_API int SVRLINK_MCSendCtrl(const char* devIdno, int value, const char* text, const char* password);
SVRLINK_API int SVRLINK_MCSendPtz(const char* devIdno, int a, int b, int c, int d, void* user, SVRLINK_MCMsgCB fn);
// Free preset (2/48): value 1 of the message points to the u32 value.
SVRLINK_API int SVRLINK_MCFreePresetGet(const char* devIdno, int channel, void* user, SVRLINK_MCMsgCB fn,
                                        SVRLINK_MCHANDLE* handle);
// Device status (2/11): value 2 points to the 380-byte status block.
SVRLINK_API int SVRLINK_MCReadDevStatus(const char* devIdno, void* user, SVRLINK_MCMsgCB fn);
// Password change (1/9), sent once; values 1 and 2 are the MD5 hex texts.
SVRLINK_API int SVRLINK_MCChangeUsrPwd(const char* currentPassword, const char* newPassword, void* user,
                                       SVRLINK_MCMsgCB fn, SVRLINK_MCHANDLE* handle);
SVRLINK_API int SVRLINK_MCSetGpsInterval(const char* devIdno, int a, int b, int c, int d);
SVRLINK_API int SVRLINK_MCCheckCtrlUsr(const char* devIdno, const char* password);
// Motion parameters (2/19 read, 2/21 set): 44-byte motion block.
SVRLINK_API int SVRLINK_MCReadMotionParam(const char* devIdno, int channel, void* user, SVRLINK_MCMsgCB fn,
                                          SVRLINK_MCHANDLE* handle);
SVRLINK_API int SVRLINK_MCSetMotionParam(const char* devIdno, int channel, const void* motion, void* user,
                                         SVRLINK_MCMsgCB fn, SVRLINK_MCHANDLE* handle);
// Network flow (6/38 read, 6/40 set, 6/27 reset, 2/29 adjust): 108-byte flow block.
SVRLINK_API int SVRLINK_MCReadNetFlowStatistics(const char* devIdno, void* user, SVRLINK_MCMsgCB fn,
                                                SVRLINK_MCHANDLE* handle);
SVRLINK_API int SVRLINK_MCSetNetFlowParam(const char* devIdno, const void* flow, void* user, SVRLINK_MCMsgCB fn,
                                          SVRLINK_MCHANDLE* handle);
SVRLINK_API int SVRLINK_MCClearNetFlowStatistics(const char* devIdno, void* user, SVRLINK_MCMsgCB fn,
                                                 SVRLINK_MCHANDLE* handle);
SVRLINK_API int SVRLINK_MCAdjustNetFlowStatistics(const char* devIdno, int value, void* user, SVRLINK_MCMsgCB fn,
                                                  SVRLINK_MCHANDLE* handle);
// Alarm shield (6/1), sent once: count alarm types (0 to 717).
SVRLINK_API int SVRLINK_MCSetUsrAlarmShield(const int32_t* types, int count, void* user, SVRLINK_MCMsgCB fn,
                                            SVRLINK_MCHANDLE* handle);
// Map markers (6/19 with a 672-byte record, 6/29 with a 36-byte record; value
// 2 of the message is the new id), 6/23 deletes one.
SVRLINK_API int SVRLINK_MCAddMapMarker(const void* marker, void* user, SVRLINK_MCMsgCB fn, SVRLINK_MCHANDLE* handle);
SVRLINK_API int SVRLINK_MCAddMapMarkerInfo(const void* info, void* user, SVRLINK_MCMsgCB fn,
                                           SVRLINK_MCHANDLE* handle);
SVRLINK_API int SVRLINK_MCDelMapMarker(uint32_t markerId, void* user, SVRLINK_MCMsgCB fn, SVRLINK_MCHANDLE* handle);
// Dispatch command (2/34): 308-byte dispatch block.
SVRLINK_API int SVRLINK_MCSendDispatchCommand(const char* devIdno, const void* dispatch, void* user,
                                              SVRLINK_MCMsgCB fn, SVRLINK_MCHANDLE* handle);
// User map configuration (6/34), sent once: 144-byte record.
SVRLINK_API int SVRLINK_MCSetUsrMapConfig(const void* config, void* user, SVRLINK_MCMsgCB fn,
                                          SVRLINK_MCHANDLE* handle);
// Transparent configuration (2/46 with a 1028-byte block, 2/83 with 2052);
// value 1 of the message points to the kept reply block.
SVRLINK_API int SVRLINK_MCTransparentConfig(const char* devIdno, int value, const void* block, void* user,
                                            SVRLINK_MCMsgCB fn, SVRLINK_MCHANDLE* handle);
SVRLINK_API int SVRLINK_MCTransparentConfigEx(const char* devIdno, int value, const void* block, void* user,
                                              SVRLINK_MCMsgCB fn, SVRLINK_MCHANDLE* handle);
// Serial-port data (2/36): 0 to 256 bytes.
SVRLINK_API int SVRLINK_MCTransparentPortData(const char* devIdno, int value, const void* data, int length,
                                              void* user, SVRLINK_MCMsgCB fn, SVRLINK_MCHANDLE* handle);
// Video colours (2/52 read: value 1 points to five i32; 2/50 set).
SVRLINK_API int SVRLINK_MCGetVideoColor(const char* devIdno, int channel, void* user, SVRLINK_MCMsgCB fn,
                                        SVRLINK_MCHANDLE* handle);
SVRLINK_API int SVRLINK_MCSetVideoColor(const char* devIdno, int channel, int color1, int color2, int color3,
                                        int color4, int color5, void* user, SVRLINK_MCMsgCB fn,
                                        SVRLINK_MCHANDLE* handle);
// Fixed position (2/56): 44-byte record beginning with the device id.
SVRLINK_API int SVRLINK_MCSetDevFixGPS(const void* position, void* user, SVRLINK_MCMsgCB fn,
                                       SVRLINK_MCHANDLE* handle);
// Alarm handling (6/70, 464 bytes) and the 809 platform records (7/2, 596
// bytes; 7/4, 580 bytes).
SVRLINK_API int SVRLINK_MCSetDevHandleAlarm(const void* record, void* user, SVRLINK_MCMsgCB fn,
                                            SVRLINK_MCHANDLE* handle);
SVRLINK_API int SVRLINK_MCAck809Platform(const void* record, void* user, SVRLINK_MCMsgCB fn,
                                         SVRLINK_MCHANDLE* handle);
SVRLINK_API int SVRLINK_MCJT809Business(const void* record, void* user, SVRLINK_MCMsgCB fn,
                                        SVRLINK_MCHANDLE* handle);
// User text (6/94): at most 255 characters.
SVRLINK_API int SVRLINK_MCSendUserText(int value, const char* text, int valueA, int valueB, void* user,
                                       SVRLINK_MCMsgCB fn, SVRLINK_MCHANDLE* handle);
// Latest snapshot (2/54): value 1 points to the 328-byte snapshot block.
SVRLINK_API int SVRLINK_MCGetLastestSnapshot(const char* devIdno, int channel, void* user, SVRLINK_MCMsgCB fn,
                                             SVRLINK_MCHANDLE* handle);
