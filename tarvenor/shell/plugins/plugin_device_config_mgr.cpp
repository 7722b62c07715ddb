// The configuration plug-in manager: loading, the choice per device, message filtering.
#include "tarvenor/shell/plugins/plugin_device_config_mgr.h"

#include "base/log_writer.h"
#include "controls/base/deskbase_helpers.h"
#include "controls/base/plugin_files.h"
#include "libdeskbase/settings/lang_mgr.h"
#include "platform/code_page.h"
#include "tarvenor/shell/plugins/plugin_device_config_entity.h"

namespace {

// Holds the process's one manager and its loading, choosing and unloading of configuration
// plug-ins. LoadFrom fills a map keyed by module file name, and that order decides which plug-in
// FindEntityForDevice asks first. The map owns the entities; the active and default pointers only
// borrow from it, so UnloadAll drops them before it unloads anything.
std::unique_ptr<CPluginDeviceConfigMgr>& Instance()
{
    static std::unique_ptr<CPluginDeviceConfigMgr> instance;
    return instance;
}

void Log(const char* format, const std::wstring& path)
{
    CLogWriter::Write(CLogWriter::GetInstance(), 2, format, platform::WideToUtf8(path).c_str());
}

} // namespace

CPluginDeviceConfigMgr* CPluginDeviceConfigMgr::GetInstance()
{
    auto& instance = Instance();
    if (!instance)
        instance = std::make_unique<CPluginDeviceConfigMgr>();
    return instance.get();
}

// Pointers from an earlier GetInstance, and the entities reached through them, are dead after
// this; the next GetInstance makes a new, empty manager.
void CPluginDeviceConfigMgr::DestroyInstance() { Instance().reset(); }

CPluginDeviceConfigMgr::~CPluginDeviceConfigMgr() { UnloadAll(); }

std::wstring CPluginDeviceConfigMgr::PluginRoot() const
{
    if (!m_root.empty())
        return m_root;
    return std::wstring(GetExeDirW()) + L"plugin/config/";
}

void CPluginDeviceConfigMgr::LoadAll() { LoadFrom(PluginRoot()); }

void CPluginDeviceConfigMgr::LoadFrom(const std::wstring& root)
{
    const CLangMgr* languages = CStaticObject<CLangMgr>::GetInstance();
    for (const std::wstring& path : FindPluginFiles(root, L"libconfig_")) {
        auto entity = std::make_unique<CPluginDeviceConfigEntity>();
        if (entity->Load(path) != 0 || !entity->IsLoaded()) {
            Log("CPluginDeviceConfigMgr::LoadAll %s refused", path);
            continue;
        }
        // For plugin/config/libconfig_a.so the slash is at 13: the name starts at 14 and the
        // folder is the first 14 characters, slash included. Without a slash, npos + 1 wraps to 0
        // and the whole path is the name.
        const size_t slash = path.rfind(L'/');
        const std::string name = platform::WideToAnsi(path.substr(slash + 1));
        // The key is the file name without its folder, so a second LoadAll also ends here for
        // modules already kept.
        if (m_plugins.count(name) != 0) {
            // The earlier module of that name stays; this one is never called.
            entity->Unload();
            Log("CPluginDeviceConfigMgr::LoadAll %s unloaded, name already loaded", path);
            continue;
        }
        entity->SetLangPath(languages->GetFullFilePath(path.substr(0, slash + 1) + L"language/"));
        Log("CPluginDeviceConfigMgr::LoadAll %s", path);
        // Taken before the move, which leaves entity null; the object itself stays at the same
        // address inside the map.
        CPluginDeviceConfigEntity* kept = entity.get();
        m_plugins.emplace(name, std::move(entity));
        if (name == kDefaultModule)
            m_default = kept;
    }
}

CPluginDeviceConfigEntity* CPluginDeviceConfigMgr::FindEntityForDevice(int protocol, int factoryType, int mode)
{
    // When two plug-ins accept a device, the one earlier in byte order wins. The default plug-in
    // is asked in its turn like the others.
    for (auto& [name, entity] : m_plugins) {
        if (entity->IsEnableDll(protocol, factoryType, mode) != 0)
            return entity.get();
    }
    return m_default;
}

int CPluginDeviceConfigMgr::PreTranslateMessage(MSG* message)
{
    return m_active ? m_active->DllPreTranslateMessage(message) : 0;
}

void CPluginDeviceConfigMgr::UnloadAll()
{
    // Cleared first, so PreTranslateMessage answers 0 instead of reaching a plug-in that is being
    // unloaded.
    m_active = nullptr;
    m_default = nullptr;
    for (auto& [name, entity] : m_plugins) {
        entity->Unload();
        entity.reset();
    }
    m_plugins.clear();
}

std::vector<std::string> CPluginDeviceConfigMgr::GetPluginNames() const
{
    std::vector<std::string> names;
    for (const auto& [name, entity] : m_plugins)
        names.push_back(name);
    return names;
}
