#pragma once
// The local recording library: records live streams into the player
// library's recording container, one file per recording handle, named and
// placed by the library under the user's data folder:
//   ${XDG_DATA_HOME:-~/.local/share}/<folder of Initialize>/RecFile/<device>/<YYYY-MM-DD>/<name>.zrec
// with <name> as the decoder front's record names (base/rec_file_name.h).
// A file starts with the stream head (as a data record: the container has
// no head record) or, without a head, with the first key frame; frames
// before the first key frame are dropped, as nothing can play them.
//
// Callbacks run on the thread of the call that caused them (InputRecData on
// the stream's thread, CloseRecHandle on the caller's), never under the
// library's registry lock. Once CloseRecHandle returns, no callback of that
// handle runs again: the file callback has reported the closed file by then.
//
// Answers: 0 success, 1 failure; handles are null on failure.
#include "platform/win_types.h"

#include <cstdint>

#if defined(RECSTORE_BUILD)
#define RECSTORE_API extern "C" __attribute__((visibility("default")))
#else
#define RECSTORE_API extern "C"
#endif

using RECSTORE_HANDLE = void*;

// Message callback: error non-zero when writing failed (value: the errno or
// the player library's answer), 0 when writing works again after a failure.
using RECSTORE_RecMsgCB = void (*)(int error, int value, void* user);
// File callback: kind 0 a file was opened, kind 2 it was closed (with its
// final name, which carries the end time). fileTime is the file's start as
// local time. The reserved values are 0.
using RECSTORE_RecInfoCB = void (*)(int kind, int reserved1, const wchar_t* fileName, int reserved2,
                                    int reserved3, const SYSTEMTIME* fileTime, int reserved4, int reserved5,
                                    int reserved6, int reserved7, void* user);

constexpr int RECSTORE_FILE_OPENED = 0;
constexpr int RECSTORE_FILE_CLOSED = 2;
// Size of the buffer of RECSTORE_GetFileName, in characters.
constexpr int RECSTORE_NAME_SIZE = 260;
// Frame type of a stream head.
constexpr uint32_t RECSTORE_FRAME_HEAD = 1;

// decoder: the decoder front's handle (kept, not used for writing). folder:
// the program's folder name, e.g. "\\orvex\\" (separators either way; made
// safe). The three values are not used.
RECSTORE_API int RECSTORE_Initialize(void* decoder, const wchar_t* folder, int reserved1, int reserved2,
                                     int reserved3);
// The language file of the library's own windows (kept).
RECSTORE_API int RECSTORE_SetLanguage(const wchar_t* languageFile);
// Closes every open handle (each reports its file closed) and forgets the folder.
RECSTORE_API int RECSTORE_UnInitialize();

// A recording of one device channel (0-based); alarmType 0 for a manual
// recording. Refused before Initialize.
RECSTORE_API int RECSTORE_OpenRecHandle(const wchar_t* deviceIdno, int deviceId, int channel, int alarmType,
                                        RECSTORE_HANDLE* handle);
// Plate and alarm texts in the legacy code page; the plate joins the file name.
RECSTORE_API int RECSTORE_SetPlateAndAlarm(RECSTORE_HANDLE handle, const char* plate, const char* alarm);
RECSTORE_API int RECSTORE_SetRecMsgCB(RECSTORE_HANDLE handle, void* user, RECSTORE_RecMsgCB callback);
RECSTORE_API int RECSTORE_SetRecInfoCB(RECSTORE_HANDLE handle, void* user, RECSTORE_RecInfoCB callback);
// One frame: a stream head (1) or a media frame by its tag (base/media_tags.h);
// time1 and time2 are the low and high words of its stamp.
RECSTORE_API int RECSTORE_InputRecData(RECSTORE_HANDLE handle, const void* data, int length, uint32_t frameType,
                                       uint32_t time1, uint32_t time2);
// The path of the file being written into name (RECSTORE_NAME_SIZE
// characters); empty while none is open.
RECSTORE_API int RECSTORE_GetFileName(RECSTORE_HANDLE handle, wchar_t* name);
// Closes the file (reporting it closed) and frees the handle.
RECSTORE_API int RECSTORE_CloseRecHandle(RECSTORE_HANDLE handle);

// ---- Search of the recordings written here ---------------------------------
// A search runs on a thread of its own: the data callback gets one
// _tagRecSearchFile (base/rec_search_records.h) per file found, then the
// message callback reports the end (kind RECSTORE_SEARCH_DONE, value the
// number of files). Files are found by their name under the library's
// folder and checked against their head. Once StopSearch returns, no
// callback of that search runs again.
using RECSTORE_SearchMsgCB = void (*)(int kind, int value, void* user);
using RECSTORE_SearchDataCB = void (*)(const void* record, int length, void* user);

constexpr int RECSTORE_SEARCH_DONE = 1;

RECSTORE_API int RECSTORE_OpenSearchHandle(RECSTORE_HANDLE* handle);
RECSTORE_API int RECSTORE_SetSearchMsgCB(RECSTORE_HANDLE handle, void* user, RECSTORE_SearchMsgCB callback);
RECSTORE_API int RECSTORE_SetSearchDataCB(RECSTORE_HANDLE handle, void* user, RECSTORE_SearchDataCB callback);
// The recordings of one device (empty or null: every device) on one day whose
// time overlaps [beginSecond, endSecond]; channel -1 all, fileClass -1 all.
// Refused before Initialize or while a search of the handle runs.
RECSTORE_API int RECSTORE_StartSearch(RECSTORE_HANDLE handle, const wchar_t* deviceIdno, int channel,
                                      int fileClass, int year, int month, int day, int beginSecond,
                                      int endSecond);
RECSTORE_API int RECSTORE_StopSearch(RECSTORE_HANDLE handle);
// Stops a running search and frees the handle.
RECSTORE_API int RECSTORE_CloseSearchHandle(RECSTORE_HANDLE handle);

// ---- The management window ---------------------------------------------------
// Shows the library's own window over parent (a wxWindow*; main thread, a
// running toolkit): the recordings written here by vehicle and channel, with
// their time and size, to open their folder, play or delete them. One window:
// a later call lists afresh and brings it to the front. options points to
// an integer holding 0 (no other value is defined). 1 without a parent.
RECSTORE_API int RECSTORE_ManageRec(void* parent, int* options);
