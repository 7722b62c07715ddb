// One configuration plug-in: binding by name, forwarding, fixed answers.
#include "tarvenor/shell/plugins/plugin_device_config_entity.h"

#include "platform/code_page.h"

// Binds the VORU_* functions of one configuration plug-in to function pointers and forwards calls
// through them. ResolveExports fills the pointers and ReleaseExports clears them, both as
// overrides of CPluginEntity's virtual methods. Without VORU_SetConfigFunction the module is
// unloaded again; any other missing name leaves a null pointer, and its forwarder then answers 0
// or null or does nothing. Wide texts are converted to narrow ones just before the call.
CPluginDeviceConfigEntity::~CPluginDeviceConfigEntity()
{
    // Must happen in this destructor: once the base destructor runs, virtual calls no longer reach
    // this class's ReleaseExports.
    ReleaseExports();
    CPluginEntity::Unload();
}

int CPluginDeviceConfigEntity::ResolveExports()
{
    m_setConfigFunction = Function<configplugin::SetConfigFunctionFn>("VORU_SetConfigFunction");
    // Looked up first, so a module without it is dropped before any other name is bound.
    if (!m_setConfigFunction) {
        Unload();
        return 1;
    }
    m_setConfigFunctionEx = Function<configplugin::SetConfigFunctionExFn>("VORU_SetConfigFunctionEx");
    m_isLoadConfigFile = Function<configplugin::NoArgFn>("VORU_IsLoadConfigFile");
    m_getDisplayWidth = Function<configplugin::NoArgFn>("VORU_GetDisplayWidth");
    m_getDisplayHeight = Function<configplugin::NoArgFn>("VORU_GetDisplayHeight");
    m_setLangPath = Function<configplugin::TextFn>("VORU_SetLangPath");
    m_displayConfig = Function<configplugin::DisplayConfigFn>("VORU_DisplayConfig");
    m_dllPreTranslateMessage = Function<configplugin::PreTranslateFn>("VORU_DllPreTranslateMessage");
    m_activePage = Function<configplugin::NoArgFn>("VORU_ActivePage");
    m_saveLocalCfgFile = Function<configplugin::SaveFileFn>("VORU_SaveLocalCfgFile");
    m_saveLocalCfgFileAll = Function<configplugin::SaveFileFn>("VORU_SaveLocalCfgFileAll");
    m_setDevChannelNum = Function<configplugin::SetChannelNumFn>("VORU_SetDevChannelNum");
    m_setDevType = Function<configplugin::SetDevTypeFn>("VORU_SetDevType");
    // Kept as an untyped address, since HasSetUserType only compares it with null.
    m_setUserType = Symbol("VORU_SetUserType");
    m_isEnableDll = Function<configplugin::IsEnableFn>("VORU_IsEnableDll");
    return 0;
}

int CPluginDeviceConfigEntity::ReleaseExports()
{
    // Each pointer set in ResolveExports needs its line here; one left out would still point into
    // the module's code after unloading.
    m_setConfigFunction = nullptr;
    m_setConfigFunctionEx = nullptr;
    m_isLoadConfigFile = nullptr;
    m_getDisplayWidth = nullptr;
    m_getDisplayHeight = nullptr;
    m_setLangPath = nullptr;
    m_displayConfig = nullptr;
    m_dllPreTranslateMessage = nullptr;
    m_activePage = nullptr;
    m_saveLocalCfgFile = nullptr;
    m_saveLocalCfgFileAll = nullptr;
    m_setDevChannelNum = nullptr;
    m_setDevType = nullptr;
    m_setUserType = nullptr;
    m_isEnableDll = nullptr;
    return 0;
}

void CPluginDeviceConfigEntity::SetConfigFunction(ConfigExchangeFunc exchange, ConfigFileFunc file, void* user)
{
    // With no return value, a caller can't learn from this call that the callbacks were not handed
    // over.
    if (m_setConfigFunction)
        m_setConfigFunction(exchange, file, user);
}

void CPluginDeviceConfigEntity::SetConfigFunctionEx(ConfigExchangeFuncEx exchange, int value)
{
    // Optional, unlike SetConfigFunction: a plug-in may load without it, and the exchange callback
    // is then silently dropped.
    if (m_setConfigFunctionEx)
        m_setConfigFunctionEx(exchange, value);
}

int CPluginDeviceConfigEntity::IsLoadConfigFile() { return m_isLoadConfigFile ? m_isLoadConfigFile() : 0; }

// A caller must be ready for 0, which stands for a missing entry point as well as for a plug-in
// that reports 0.
int CPluginDeviceConfigEntity::GetDisplayWidth() { return m_getDisplayWidth ? m_getDisplayWidth() : 0; }

int CPluginDeviceConfigEntity::GetDisplayHeight() { return m_getDisplayHeight ? m_getDisplayHeight() : 0; }

int CPluginDeviceConfigEntity::SetLangPath(const std::wstring& path)
{
    if (!m_setLangPath)
        return 0;
    // The named local keeps the converted text alive during the call. The pointer is invalid after
    // the return, so a plug-in that needs the text later must copy it.
    const std::string narrow = platform::WideToAnsi(path);
    return m_setLangPath(narrow.c_str());
}

void* CPluginDeviceConfigEntity::DisplayConfig(void* parent, const std::wstring& text)
{
    if (!m_displayConfig)
        return nullptr;
    const std::string narrow = platform::WideToAnsi(text);
    // The handle isn't stored in the entity, so the caller has to keep it.
    return m_displayConfig(parent, narrow.c_str());
}

int CPluginDeviceConfigEntity::DllPreTranslateMessage(MSG* message)
{
    // 0 matches the filter's test, where only a nonzero answer from the manager means that the
    // event was taken.
    return m_dllPreTranslateMessage ? m_dllPreTranslateMessage(message) : 0;
}

int CPluginDeviceConfigEntity::ActivePage() { return m_activePage ? m_activePage() : 0; }

int CPluginDeviceConfigEntity::SaveLocalCfgFile(const std::wstring& path, int flag)
{
    if (!m_saveLocalCfgFile)
        return 0;
    const std::string narrow = platform::WideToAnsi(path);
    // flag is passed on unchanged, and the plug-in's own result is returned without
    // interpretation.
    return m_saveLocalCfgFile(narrow.c_str(), flag);
}

int CPluginDeviceConfigEntity::SaveLocalCfgFileAll(const std::wstring& path, int flag)
{
    if (!m_saveLocalCfgFileAll)
        return 0;
    const std::string narrow = platform::WideToAnsi(path);
    return m_saveLocalCfgFileAll(narrow.c_str(), flag);
}

int CPluginDeviceConfigEntity::SetDevChannelNum(int count)
{
    // count must not be negative: the cast would turn -1 into 4294967295 with a 32-bit unsigned.
    return m_setDevChannelNum ? m_setDevChannelNum(static_cast<unsigned>(count)) : 0;
}

int CPluginDeviceConfigEntity::SetDevType(uint8_t type) { return m_setDevType ? m_setDevType(type) : 0; }

int CPluginDeviceConfigEntity::IsEnableDll(int protocol, int factoryType, int mode)
{
    // A plug-in without this entry point gives 0 for every combination of protocol, factoryType
    // and mode.
    return m_isEnableDll ? m_isEnableDll(protocol, factoryType, mode) : 0;
}
