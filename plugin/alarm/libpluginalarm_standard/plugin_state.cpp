// The plug-in's process-wide settings.
#include "plugin/alarm/libpluginalarm_standard/plugin_state.h"

namespace pluginalarm {
namespace {

struct PluginSettings {
    void* module = nullptr;
    std::wstring actionFolder;
};

// The function-local static is built on first use, so the getters and setters below share one
// object whatever the order of static initialisation. ActionFileFolder returns a reference into
// it, whose text changes with the next SetActionFileFolder.
PluginSettings& PluginSettingsInstance()
{
    static PluginSettings settings;
    return settings;
}

} // namespace

void* ModuleHandle() { return PluginSettingsInstance().module; }
void SetModuleHandle(void* handle) { PluginSettingsInstance().module = handle; }
const std::wstring& ActionFileFolder() { return PluginSettingsInstance().actionFolder; }
void SetActionFileFolder(const std::wstring& folder) { PluginSettingsInstance().actionFolder = folder; }

} // namespace pluginalarm
