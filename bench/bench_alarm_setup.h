#pragma once
// What the alarm benchmarks start from: the settings and texts as at
// start-up in a private folder, a fleet of numbered trucks in the model, and
// the real alarm plug-in loaded with its files in that folder.
#include "controls/base/language.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/mgr_config.h"
#include "platform/code_page.h"
#include "tarvenor/shell/plugins/alarm_plugin_mgr.h"
#include "testsupport/fleet_block.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace bench {

// XDG_CONFIG_HOME points at a new folder /tmp/<prefix>.XXXXXX, removed with
// the object; the settings are placed there and the texts read from
// languageFile.
class StartupSettings {
public:
    StartupSettings(const std::string& prefix, const char* languageFile)
    {
        std::string pattern = "/tmp/" + prefix + ".XXXXXX";
        if (!mkdtemp(pattern.data()))
            return;
        m_folder = pattern;
        setenv("XDG_CONFIG_HOME", m_folder.c_str(), 1);
        m_placed.emplace();
        m_placed->Init(0);
        CStaticObject<CConfigPelquinINI>::GetInstance()->Init();
        CLanguage::GetInstance()->SetLanguageFile(platform::Utf8ToWide(languageFile));
    }
    ~StartupSettings()
    {
        std::error_code ec;
        if (!m_folder.empty())
            std::filesystem::remove_all(m_folder, ec);
    }
    StartupSettings(const StartupSettings&) = delete;
    StartupSettings& operator=(const StartupSettings&) = delete;

    // Empty when the folder could not be made.
    const std::string& Folder() const { return m_folder; }

private:
    std::string m_folder;
    std::optional<CMgrConfig> m_placed;
};

// Vehicles "V1" to "V<count>" named "Truck <n>", each with its device "D<n>"
// of four channels; false, said on stderr, when the model did not take them.
inline bool LoadTruckFleet(int count)
{
    std::vector<test_fleet::NumberedVehicle> vehicles;
    for (int i = 1; i <= count; ++i)
        vehicles.push_back({i, "Truck " + std::to_string(i)});
    if (!test_fleet::LoadNumbered(vehicles, 100000)) {
        std::fprintf(stderr, "the fleet did not load\n");
        return false;
    }
    return true;
}

// The plug-ins of root in English, their action files in folder; false,
// said on stderr, when none loaded.
inline bool LoadAlarmPlugins(CAlarmPluginMgr& plugins, const char* root, const std::string& folder)
{
    plugins.LoadFrom(platform::Utf8ToWide(root), L"english", platform::Utf8ToWide(folder + "/"));
    if (plugins.GetPluginNames().empty()) {
        std::fprintf(stderr, "the alarm plug-in did not load from %s\n", root);
        return false;
    }
    return true;
}

} // namespace bench
