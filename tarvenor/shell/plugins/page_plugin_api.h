#pragma once
// The entry points of a page plug-in as the host binds them by name, and the
// message record CP_PreTranslateMessage takes. Numbers are 32-bit, texts the
// plug-in fills or takes wide are UTF-16 (char16_t), the language name is
// narrow in the legacy code page.
//
// Windows: the parent given to CP_OpenHandle is the pane, a wxWindow* passed
// as an opaque pointer; the plug-in makes its window a child of it and puts
// its own handle (pointer-sized, opaque to the host) into the place given.
// CP_MoveWnd asks it to cover the parent's client area again.
//
// A plug-in tells the pane a message (0x501, 0x502) by queueing a
// wxThreadEvent of type wxEVT_THREAD to the parent, with the message number as
// the event's id, wParam in its int and lParam in its extra long (any thread).
#include "platform/win_types.h"

#include <cstddef>
#include <cstdint>

// A message as the pane pre-translates it (the system's MSG layout, with a
// pointer-sized window field).
struct PagePluginPoint {
    int32_t x;
    int32_t y;
};
struct PagePluginMsg {
    void* hwnd;
    uint32_t message;
    WPARAM wParam;
    LPARAM lParam;
    uint32_t time;
    PagePluginPoint pt;
};
static_assert(offsetof(PagePluginMsg, hwnd) == 0);
static_assert(offsetof(PagePluginMsg, message) == sizeof(void*));
static_assert(offsetof(PagePluginMsg, wParam) == 2 * sizeof(void*));
static_assert(offsetof(PagePluginMsg, lParam) == 3 * sizeof(void*));
static_assert(offsetof(PagePluginMsg, time) == 4 * sizeof(void*));
static_assert(offsetof(PagePluginMsg, pt) == 4 * sizeof(void*) + 4);

namespace pageplugin {

// Key messages the pane passes on.
constexpr uint32_t kWmKeyDown = 0x0100;
constexpr uint32_t kWmKeyUp = 0x0101;
constexpr uint32_t kWmSysKeyDown = 0x0104;
constexpr uint32_t kWmSysKeyUp = 0x0105;

// CP_MSG codes the host sends: the operator's map configuration when the
// plug-in is attached (value 1, _tagUserMapConfig*), an alarm record
// (SendToPlugin).
constexpr uint32_t kMsgMapConfig = 0x1000001;
constexpr uint32_t kMsgAlarm = 0x2000001;

// Messages a plug-in tells the pane.
constexpr uint32_t kWmPluginNotice = 0x501;   // ignored
constexpr uint32_t kWmDevicesChanged = 0x502; // lParam a code; -2 changes nothing
constexpr intptr_t kDevicesUnchanged = -2;

extern "C" {
using NoArgFn = int32_t (*)();
using SetModuleFn = int32_t (*)(void* module);
using SetLangPathFn = int32_t (*)(const char* language);
using SetUrlFn = int32_t (*)(const char16_t* url, int32_t flag);
using OpenHandleFn = int32_t (*)(void* parent, void** handle);
using MoveWndFn = int32_t (*)(void* handle);
using SendMsgFn = int32_t (*)(uint32_t code, int32_t value, void* data);
using PreTranslateMessageFn = int32_t (*)(void* handle, PagePluginMsg* message);
using TextFn = int32_t (*)(char16_t* buffer, int32_t size);
}

} // namespace pageplugin
