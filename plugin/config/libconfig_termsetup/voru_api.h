#pragma once
// The entry points of the terminal setup plug-in as its host binds them by
// name (dlsym), with the records they take. Window handles are the host's
// toolkit windows (wxWindow*) passed as void*.
#include "plugin/config/libconfig_termsetup/exchange/exchange_types.h"

#include "platform/win_types.h"

#include <cstdint>

// A message as the host's loop pre-translates it (the system's MSG).
struct VoruPoint {
    int32_t x;
    int32_t y;
};
struct MSG {
    void* hwnd;
    uint32_t message;
    WPARAM wParam;
    LPARAM lParam;
    uint32_t time;
    VoruPoint pt;
};

namespace voru {
constexpr uint32_t kWmClose = 0x0010;
constexpr uint32_t kWmKeyDown = 0x0100;
constexpr WPARAM kVkEscape = 27;
} // namespace voru

extern "C" {
using VoruSetLangPathFn = int (*)(const char* path);
using VoruGetDisplaySizeFn = int (*)();
using VoruSetConfigFunctionFn = void (*)(ConfigExchangeFunc exchange, ConfigFileFunc file, void* user);
using VoruSetConfigFunctionExFn = void (*)(ConfigExchangeFuncEx exchange, int value);
using VoruDisplayConfigFn = void* (*)(void* parent, const char* path);
using VoruDllPreTranslateMessageFn = int (*)(MSG* msg);
using VoruSaveLocalCfgFileFn = int (*)(const char* path, int flag);
using VoruSetDevChannelNumFn = int (*)(unsigned count);
using VoruIsEnableDllFn = int (*)(int deviceType, int deviceModel, int hostFlag);
using VoruNoArgFn = int (*)();
}

#define TERMSETUP_EXPORT extern "C" __attribute__((visibility("default")))

TERMSETUP_EXPORT int VORU_SetLangPath(const char* path);
TERMSETUP_EXPORT int VORU_GetDisplayWidth();
TERMSETUP_EXPORT int VORU_GetDisplayHeight();
TERMSETUP_EXPORT void VORU_SetConfigFunction(ConfigExchangeFunc exchange, ConfigFileFunc file, void* user);
TERMSETUP_EXPORT void VORU_SetConfigFunctionEx(ConfigExchangeFuncEx exchange, int value);
// Returns 0 (the host's exchange mode reads no window handle).
TERMSETUP_EXPORT void* VORU_DisplayConfig(void* parent, const char* path);
TERMSETUP_EXPORT int VORU_DllPreTranslateMessage(MSG* msg);
TERMSETUP_EXPORT int VORU_SaveLocalCfgFile(const char* path, int flag);
TERMSETUP_EXPORT int VORU_SetDevChannelNum(unsigned count);
TERMSETUP_EXPORT int VORU_IsEnableDll(int deviceType, int deviceModel, int hostFlag);
TERMSETUP_EXPORT int VORU_IsLoadConfigFile();
TERMSETUP_EXPORT int VORU_ActivePage();
