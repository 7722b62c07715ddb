#pragma once
// The entry points of the terminal setup plug-in as its host binds them by
// name (dlsym), with the records they take. Window handles are the host's
// toolkit windows (wxWindow*) passed as void*.
#include "plugin/config/libconfig_termsetup/exchange/exchange_types.h"

#include "base/config_plugin_records.h"

#include <cstdint>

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
