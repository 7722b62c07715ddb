/*
 * Finds the program's folder and name once, on first use, and creates missing folders from the top
 * down.
 */
#include "base/module_path.h"

#include "platform/program_paths.h"

#include <sys/stat.h>

const std::string& GetModuleDir()
{
    static const std::string dir = platform::ProgramDir();
    return dir;
}

const std::string& GetExeName()
{
    static const std::string name = [] {
        const std::string path = platform::ProgramPath();
        // Without a '/', rfind gives npos and npos + 1 wraps to 0, so the whole path is kept.
        std::string base = path.substr(path.rfind('/') + 1);
        const size_t dot = base.rfind('.');
        // A leading dot starts no extension: ".tool" stays whole, while "a.b.c" becomes "a.b".
        if (dot != std::string::npos && dot > 0)
            base.resize(dot);
        return base;
    }();
    return name;
}

bool MakeDirPath(const std::string& path)
{
    struct stat st {};
    if (path.empty())
        return false;
    if (stat(path.c_str(), &st) == 0)
        return true;
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return false;
    if (slash > 0)
        MakeDirPath(path.substr(0, slash));
    mkdir(path.c_str(), 0755);
    return false;
}
