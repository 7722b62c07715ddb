#pragma once
// One loaded configuration plug-in: binds its VORU_* entry points by name and
// forwards each call, or gives a fixed answer when the plug-in lacks the
// entry point. VORU_SetConfigFunction is the one entry point it must have.
#include "base/config_plugin_records.h"
#include "controls/base/plugin_entity.h"

#include <cstdint>
#include <string>

// The entry points' types, as the host calls them.
namespace configplugin {
using SetConfigFunctionFn = void (*)(ConfigExchangeFunc exchange, ConfigFileFunc file, void* user);
using SetConfigFunctionExFn = void (*)(ConfigExchangeFuncEx exchange, int value);
using NoArgFn = int (*)();
using TextFn = int (*)(const char* text);
using DisplayConfigFn = void* (*)(void* parent, const char* text);
using PreTranslateFn = int (*)(MSG* message);
using SaveFileFn = int (*)(const char* path, int flag);
using SetChannelNumFn = int (*)(unsigned count);
using SetDevTypeFn = int (*)(uint8_t type);
using IsEnableFn = int (*)(int protocol, int factoryType, int mode);
} // namespace configplugin

class CPluginDeviceConfigEntity : public CPluginEntity {
public:
    CPluginDeviceConfigEntity() = default;
    ~CPluginDeviceConfigEntity() override;

    // One member per entry point; the comment gives the answer when missing.
    // Texts go to the plug-in in the legacy code page.
    void SetConfigFunction(ConfigExchangeFunc exchange, ConfigFileFunc file, void* user); // nothing
    void SetConfigFunctionEx(ConfigExchangeFuncEx exchange, int value);                   // nothing
    int IsLoadConfigFile();                                                               // 0
    int GetDisplayWidth();                                                                // 0
    int GetDisplayHeight();                                                               // 0
    int SetLangPath(const std::wstring& path);                                            // 0
    // The plug-in's answer as a handle (null when missing).
    void* DisplayConfig(void* parent, const std::wstring& text);
    int DllPreTranslateMessage(MSG* message);                                             // 0
    int ActivePage();                                                                     // 0
    int SaveLocalCfgFile(const std::wstring& path, int flag);                             // 0
    int SaveLocalCfgFileAll(const std::wstring& path, int flag);                          // 0
    int SetDevChannelNum(int count);                                                      // 0
    int SetDevType(uint8_t type);                                                         // 0
    int IsEnableDll(int protocol, int factoryType, int mode);                             // 0

    bool HasSetUserType() const { return m_setUserType != nullptr; }

protected:
    // 1 (and the module unloaded) without VORU_SetConfigFunction, else 0.
    int ResolveExports() override;
    int ReleaseExports() override;

private:
    configplugin::SetConfigFunctionFn m_setConfigFunction = nullptr;
    configplugin::SetConfigFunctionExFn m_setConfigFunctionEx = nullptr;
    configplugin::NoArgFn m_isLoadConfigFile = nullptr;
    configplugin::NoArgFn m_getDisplayWidth = nullptr;
    configplugin::NoArgFn m_getDisplayHeight = nullptr;
    configplugin::TextFn m_setLangPath = nullptr;
    configplugin::DisplayConfigFn m_displayConfig = nullptr;
    configplugin::PreTranslateFn m_dllPreTranslateMessage = nullptr;
    configplugin::NoArgFn m_activePage = nullptr;
    configplugin::SaveFileFn m_saveLocalCfgFile = nullptr;
    configplugin::SaveFileFn m_saveLocalCfgFileAll = nullptr;
    configplugin::SetChannelNumFn m_setDevChannelNum = nullptr;
    configplugin::SetDevTypeFn m_setDevType = nullptr;
    // Bound only: the host never calls it.
    void* m_setUserType = nullptr;
    configplugin::IsEnableFn m_isEnableDll = nullptr;
};
