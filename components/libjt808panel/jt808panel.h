#pragma once
// The JT808 panel component: pages of JT/T 808 operations on a vehicle, as
// windows inside a host window, behind plain C entry points.
//
// A panel is a child window of the host's window, made by Dll_CreateWindow
// for a page kind (JT808_PageKind). Handles are pointer-sized and non-zero;
// a stale or made-up handle finds nothing. Every entry point is for the main
// thread; off it, or on a bad argument, it does nothing and returns non-zero
// (the size queries return 0).
//
// Handing data over (CP808_Msg): the vehicle id (0x3403), the check-post
// record (0x3408) and the alarm records (0x3413) are kept as the data of the
// next panel that Dll_CreateWindow makes, which takes them. The overlay
// callback (0x3411) is kept likewise and bound to the panel named by 0x3414,
// which then tells the host it is ready by calling the callback with 0 (hide
// the overlay). Records are copied at the call; the caller keeps nothing
// alive for the component.
//
// Answers to the host (JT808_ParentMessage): a panel tells its parent window
// by queuing a Jt808PanelEvent (jt808panel_event.h, event type
// JT808_EVT_PANEL_MESSAGE) to it, carrying the message number, wParam and
// lParam; the host binds that event and turns it into its own numbered
// message. For 0x3417 wParam is the address of the answer text, a
// zero-terminated narrow text that lives as long as the event.
#include <cstdint>

#if defined(JT808PANEL_BUILD)
#define JT808PANEL_API __attribute__((visibility("default")))
#else
#define JT808PANEL_API
#endif

extern "C" {

// Page kinds. 0..38 are pages; any other kind makes no panel.
enum JT808_PageKind {
    JT808_PAGE_FIRST = 0,
    JT808_PAGE_ALARM_HANDLING = 11, // the alarms handed over (0x3413 or 0x3418)
    JT808_PAGE_CHECKPOST = 32,      // a platform check-post inquiry (0x3408) and its answer
    JT808_PAGE_PLATFORM_MSG = 34,   // a platform message with its alarm record
    JT808_PAGE_ALARM_REPORT = 35,   // alarm handling report of a vehicle
    JT808_PAGE_LAST = 38,
};

// Messages to the component: CP808_Msg(message, wParam, lParam).
enum JT808_PanelMessage : uint32_t {
    JT808_MSG_VEHICLE = 0x3403,          // wParam 1, lParam the vehicle id
    JT808_MSG_CHECKPOST_RECORD = 0x3408, // wParam 1, lParam the address of a 596-byte check-post record
    JT808_MSG_OVERLAY_CALLBACK = 0x3411, // wParam the user value, lParam a JT808_OverlayCallback
    JT808_MSG_ALARM_RECORDS = 0x3413,    // wParam the count, lParam the address of the first 748-byte record
    JT808_MSG_PANEL_READY = 0x3414,      // wParam the panel's handle, lParam 0
    JT808_MSG_CALLNAME_REPLY = 13334,    // wParam the user value, lParam a JT808_CallNameReply (null: none)
};

// Messages to one panel: DLL_WindowMsg(handle, message, wParam, lParam).
enum JT808_WindowMessage : uint32_t {
    JT808_WMSG_OPEN = 0x341D,          // (0, 0) once after creation
    JT808_WMSG_ALARM_RECORDS = 0x3418, // (count, address of the 748-byte records): replaces the panel's alarms
    JT808_WMSG_HANDLING_TEXT = 0x3419, // (address of a zero-terminated UTF-8 text, 0)
    JT808_WMSG_START = 0x341A,         // (0, 0) starts the handling: the page waits for the operator's answer
};

// Messages a panel sends its parent (Jt808PanelEvent).
enum JT808_ParentMessage : uint32_t {
    JT808_PMSG_ALARM_STATE = 0x3406,       // lParam: the state flag for every alarm handed over (0 = none)
    JT808_PMSG_CHECKPOST_ANSWER = 0x3417,  // wParam: address of the answer text
    JT808_PMSG_CHECKPOST_VOICE = 0x3421,   // open the check-post voice settings
};

// State flags of JT808_PMSG_ALARM_STATE.
enum JT808_AlarmState {
    JT808_STATE_NONE = 0,
    JT808_STATE_HANDLED = 2,
};

// Controls of a panel, for automation and tests (wxWindow ids inside it).
enum JT808_ControlId {
    JT808_ID_HANDLED = 7101,       // answers 0x3406 with JT808_STATE_HANDLED
    JT808_ID_NOT_HANDLED = 7102,   // answers 0x3406 with JT808_STATE_NONE
    JT808_ID_ANSWER_TEXT = 7103,   // check-post page: the answer
    JT808_ID_SEND_ANSWER = 7104,   // check-post page: answers 0x3417 with the text above
    JT808_ID_VOICE = 7105,         // check-post page: answers 0x3421
    JT808_ID_SUMMARY = 7106,       // what the panel was handed, as text
};

// Record sizes the component reads.
enum { JT808_ALARM_RECORD_BYTES = 748, JT808_CHECKPOST_RECORD_BYTES = 596 };

// Called by a panel on the main thread: *show non-zero shows the host's
// loading overlay, 0 (or a null pointer) hides it.
typedef void (*JT808_OverlayCallback)(void* user, int* show);
// Called on the main thread with the answer to a roll call: the device id
// text of the running state handed over, and 0 when the call was taken.
typedef void (*JT808_CallNameReply)(void* user, const char* deviceId, int result);

// Folder of the component's language files ("" or null: built-in texts).
JT808PANEL_API void Dll_SetLangPath(const char* path);

// The panel's size in pixels for the page kind at kind (null: 0).
JT808PANEL_API int Dll_GetWindowWidth(const int* kind);
JT808PANEL_API int Dll_GetWindowHeight(const int* kind);

// Makes the panel of a page kind as a child of parent (a wxWindow*) and
// stores its handle at *handle (0 on failure). 0 on success.
JT808PANEL_API int Dll_CreateWindow(void* parent, long* handle, int kind);
// Places the panel at the top-left of its parent, at its page size.
JT808PANEL_API int Dll_MoveWindow(long handle);
JT808PANEL_API int Dll_DestroyWindow(long handle);

// Data and callbacks (JT808_PanelMessage). 0 when taken.
JT808PANEL_API int CP808_Msg(uint32_t message, uintptr_t wParam, intptr_t lParam);
// Messages to one panel (JT808_WindowMessage). 0 when taken.
JT808PANEL_API int DLL_WindowMsg(long handle, uint32_t message, uintptr_t wParam, intptr_t lParam);
// Roll call of a device: state is its running state record (bytes long,
// the device id text at its start, zero-terminated within the first 32
// bytes). The reply comes later, on the main thread, to the callback
// registered with message 13334. 0 when taken.
JT808PANEL_API int DLL808_CallName(const void* state, int bytes);

// The calls the component took, one line each ("CP808_Msg 0x3403 1 42"),
// oldest first, for diagnostics and tests; and forgetting them.
JT808PANEL_API int JT808_GetCallLog(char* buffer, int capacity);
JT808PANEL_API void JT808_ClearCallLog();
// The wxWindow* of a panel (null for an unknown handle), for tests.
JT808PANEL_API void* JT808_GetPanelWindow(long handle);

} // extern "C"
