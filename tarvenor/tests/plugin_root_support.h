#pragma once
// A private plug-in root for the plug-in host tests: test modules copied into
// its folders, and the call log those modules write (one line
// "<module file> <call>" each, to the file an environment variable names).
#include "platform/code_page.h"
#include "testsupport/file_bytes.h"
#include "testsupport/scoped_env.h"
#include "testsupport/temp_folder.h"

#include <dlfcn.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace plugin_root_support {

class ModuleRoot {
public:
    // logVariable must outlive the root (a literal): the environment is put
    // back by that name. Modules are <moduleDir><modulePrefix><module>.so.
    ModuleRoot(const std::string& tempPrefix, const char* logVariable, std::string moduleDir, std::string modulePrefix)
        : m_temp(tempPrefix), m_log(logVariable, m_temp.File("calls.log").c_str()), m_moduleDir(std::move(moduleDir)),
          m_modulePrefix(std::move(modulePrefix))
    {
        std::filesystem::create_directories(m_temp.File("root"));
    }

    // <root>/ with its trailing '/'.
    std::wstring Root() const { return platform::Utf8ToWide(m_temp.File("root/")); }
    std::string RootPath() const { return m_temp.File("root/"); }
    std::string Folder(const std::string& folder) const { return m_temp.File("root/" + folder); }

    // Copies test module <prefix><module>.so into <root>/<folder>/, as
    // fileName when given. Returns the copy's path.
    std::string Place(const std::string& folder, const std::string& module, const std::string& fileName = "") const
    {
        const std::string dir = Folder(folder);
        std::filesystem::create_directories(dir);
        const std::string path = dir + "/" + (fileName.empty() ? m_modulePrefix + module + ".so" : fileName);
        std::filesystem::copy_file(m_moduleDir + m_modulePrefix + module + ".so", path,
                                   std::filesystem::copy_options::overwrite_existing);
        return path;
    }

    // The lines the modules logged: "<module file> <call>".
    std::vector<std::string> Calls() const
    {
        std::vector<std::string> lines;
        std::istringstream in(ReadFileBytes(m_temp.File("calls.log")));
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    // The calls of one module file, without its name.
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
        std::filesystem::remove(m_temp.File("calls.log"), ec);
    }

    const TempFolder& Temp() const { return m_temp; }

private:
    TempFolder m_temp;
    ScopedEnv m_log;
    std::string m_moduleDir;
    std::string m_modulePrefix;
};

// Whether the module at path is mapped in the process now.
inline bool IsResident(const std::string& path)
{
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}

} // namespace plugin_root_support
