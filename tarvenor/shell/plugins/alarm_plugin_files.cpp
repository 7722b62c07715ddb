// The scan of the alarm plug-in folders.
#include "tarvenor/shell/plugins/alarm_plugin_files.h"

#include "platform/code_page.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

namespace fs = std::filesystem;

constexpr const wchar_t* kPluginPrefix = L"libpluginalarm_";
constexpr const wchar_t* kModuleSuffix = L".so";

// The entries of a folder that pass the test, by name (the names the folder
// lists are unique, so the order is fixed).
template <class Test>
std::vector<std::wstring> ListNames(const std::wstring& folder, Test test)
{
    std::vector<std::wstring> names;
    std::error_code error;
    fs::directory_iterator it(fs::path(platform::WideToUtf8(folder)), error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        const std::wstring name = platform::Utf8ToWide(it->path().filename().string());
        std::error_code kindError;
        const bool isFolder = it->is_directory(kindError);
        if (!kindError && test(name, isFolder))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

bool MatchesNamePattern(const std::wstring& name, const std::wstring& prefix, const std::wstring& suffix)
{
    return name.size() >= prefix.size() + suffix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
           name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::vector<std::wstring> FindAlarmPluginFiles(const std::wstring& root)
{
    std::vector<std::wstring> files;
    const auto pluginFolders = ListNames(root, [](const std::wstring& name, bool isFolder) {
        return isFolder && MatchesNamePattern(name, kPluginPrefix, L"");
    });
    for (const std::wstring& folderName : pluginFolders) {
        const std::wstring folder = root + folderName + L"/";
        const auto modules = ListNames(folder, [](const std::wstring& name, bool isFolder) {
            return !isFolder && MatchesNamePattern(name, kPluginPrefix, kModuleSuffix);
        });
        for (const std::wstring& module : modules)
            files.push_back(folder + module);
    }
    return files;
}
