#pragma once
// The call log of the test plug-in modules: each call is appended as one line
// "<module file> <call>" to the file an environment variable names, so a test
// sees the calls of modules that are unloaded by then. Header only: each
// module has its own copy, and dladdr finds the module the copy lives in.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace test_plugin_log {

namespace {

inline std::string OwnPath()
{
    static const int anchor = 0;
    Dl_info info{};
    if (dladdr(&anchor, &info) == 0 || !info.dli_fname)
        return std::string();
    return info.dli_fname;
}

inline std::string OwnFileName()
{
    const std::string path = OwnPath();
    return path.empty() ? std::string("?") : path.substr(path.rfind('/') + 1);
}

inline void Append(const char* variable, const std::string& call)
{
    const char* file = std::getenv(variable);
    if (!file || !*file)
        return;
    if (FILE* out = std::fopen(file, "a")) {
        const std::string line = OwnFileName() + " " + call + "\n";
        std::fwrite(line.data(), 1, line.size(), out);
        std::fclose(out);
    }
}

} // namespace

} // namespace test_plugin_log
