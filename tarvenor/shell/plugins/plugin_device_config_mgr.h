#pragma once
// The configuration plug-in manager: loads every configuration plug-in of
// <program folder>plugin/config/ once after login, keeps them by module file
// name (narrow, byte order), chooses the plug-in of a device, and hands the
// application's messages to the plug-in on screen first.
//
// Everything runs on the main thread; the manager has no lock.
#include "base/config_plugin_records.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class CPluginDeviceConfigEntity;

class CPluginDeviceConfigMgr {
public:
    // The module whose plug-in serves every device no other plug-in takes.
    static constexpr const char* kDefaultModule = "libconfig_generic.so";

    // The instance, created when first asked; DestroyInstance deletes it
    // (its destructor unloads every plug-in) and forgets it.
    static CPluginDeviceConfigMgr* GetInstance();
    static void DestroyInstance();

    CPluginDeviceConfigMgr() = default;
    virtual ~CPluginDeviceConfigMgr();
    CPluginDeviceConfigMgr(const CPluginDeviceConfigMgr&) = delete;
    CPluginDeviceConfigMgr& operator=(const CPluginDeviceConfigMgr&) = delete;

    // The plug-ins of the root (SetPluginRoot, else <program folder>plugin/config/).
    void LoadAll();
    // The plug-ins under root (ending with '/'). Each is told its language
    // file: the current language's file of <plug-in folder>language/, or
    // its "english" file.
    void LoadFrom(const std::wstring& root);
    // Another root for LoadAll (empty: the program folder's).
    void SetPluginRoot(const std::wstring& root) { m_root = root; }
    std::wstring PluginRoot() const;

    // The first plug-in in file-name order whose VORU_IsEnableDll takes the
    // device, else the default plug-in (may be null).
    CPluginDeviceConfigEntity* FindEntityForDevice(int protocol, int factoryType, int mode);
    // The plug-in on screen, or null.
    void SetActiveEntity(CPluginDeviceConfigEntity* entity) { m_active = entity; }
    CPluginDeviceConfigEntity* GetActiveEntity() const { return m_active; }
    CPluginDeviceConfigEntity* GetDefaultEntity() const { return m_default; }
    // The active plug-in's VORU_DllPreTranslateMessage, else 0; non-zero:
    // the message is handled and goes nowhere else.
    int PreTranslateMessage(MSG* message);

    // Unload and delete every plug-in, in map order.
    void UnloadAll();

    // The module file names kept, in map order.
    std::vector<std::string> GetPluginNames() const;

private:
    std::map<std::string, std::unique_ptr<CPluginDeviceConfigEntity>> m_plugins;
    CPluginDeviceConfigEntity* m_active = nullptr;
    CPluginDeviceConfigEntity* m_default = nullptr;
    std::wstring m_root;
};
