#pragma once
// What the page plug-in host and pane tests share: a private plug-in root
// filled with copies of the test plug-ins, the call log they write, and the
// order in which the file system lists a folder.
#include "platform/code_page.h"
#include "testsupport/file_bytes.h"
#include "testsupport/scoped_env.h"
#include "testsupport/temp_folder.h"

#include <dirent.h>
#include <dlfcn.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace page_plugin_test_support {

namespace fs = std::filesystem;

class PageRoot {
public:
    PageRoot() : m_log("TEST_PAGE_PLUGIN_LOG", m_temp.File("calls.log").c_str())
    {
        fs::create_directories(m_temp.File("root"));
    }

    // <root>/ with its trailing '/'.
    std::wstring Root() const { return platform::Utf8ToWide(RootPath()); }
    std::string RootPath() const { return m_temp.File("root/"); }
    std::string Folder(const std::string& folder) const { return m_temp.File("root/" + folder); }

    // Copies test module libclientplugin_<variant>.so ("test", "only_init",
    // "no_init") into <root>/<folder>/ as fileName. Returns the copy's path.
    std::string Place(const std::string& folder, const std::string& variant, const std::string& fileName) const
    {
        const std::string dir = Folder(folder);
        fs::create_directories(dir);
        const std::string path = dir + "/" + fileName;
        fs::copy_file(std::string(TEST_PAGE_PLUGIN_DIR) + "libclientplugin_" + variant + ".so", path,
                      fs::copy_options::overwrite_existing);
        return path;
    }

    // The lines the modules logged: "<module file> <call> <arguments>".
    std::vector<std::string> Calls() const
    {
        std::vector<std::string> lines;
        std::istringstream in(ReadFileBytes(m_temp.File("calls.log")));
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    // The calls of one module, without its file name.
    std::vector<std::string> CallsOf(const std::string& file) const
    {
        std::vector<std::string> calls;
        for (const std::string& line : Calls()) {
            if (line.rfind(file + " ", 0) == 0)
                calls.push_back(line.substr(file.size() + 1));
        }
        return calls;
    }
    void ClearCalls() const
    {
        std::error_code ec;
        fs::remove(m_temp.File("calls.log"), ec);
    }

private:
    TempFolder m_temp{"page-plugins"};
    ScopedEnv m_log;
};

// The entries of a folder in the order the file system lists them.
inline std::vector<std::string> ListedOrder(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        closedir(dir);
    }
    return names;
}

// Whether the module at path is mapped in the process now.
inline bool IsResident(const std::string& path)
{
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}

} // namespace page_plugin_test_support
