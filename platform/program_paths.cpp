/*
 * Locates the executable through /proc/self/exe, a loaded module through dladdr, and the user's
 * folders through XDG variables with a fallback under the home folder. The folder results end in
 * '/', so a file name can be appended directly.
 */
#include "platform/program_paths.h"

#include <climits>
#include <dlfcn.h>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace platform {

std::string ProgramPath()
{
    char buf[PATH_MAX];
    // readlink writes no terminator, so the string below is built from the returned length.
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    if (n <= 0)
        return {};
    return std::string(buf, static_cast<size_t>(n));
}

std::string ProgramDir()
{
    const std::string path = ProgramPath();
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {};
    // The slash is kept: "/opt/a/prog" gives "/opt/a/".
    return path.substr(0, slash + 1);
}

std::string ModuleDirOf(const void* address)
{
    Dl_info info{};
    if (!address || dladdr(address, &info) == 0 || !info.dli_fname)
        return {};
    std::string path = info.dli_fname;
    if (path.find('/') == std::string::npos) // the executable, named without a folder
        path = ProgramPath();
    char resolved[PATH_MAX];
    // Follows symbolic links to the folder that really holds the file; if realpath fails, the
    // unresolved path is used.
    if (realpath(path.c_str(), resolved))
        path = resolved;
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

namespace {

// The folder an XDG variable names when it is absolute, else the home
// folder's fallback (from the password database when HOME is unset);
// without a trailing '/'.
std::string XdgFolder(const char* variable, const char* homeFallback)
{
    std::string base;
    if (const char* xdg = std::getenv(variable); xdg && *xdg == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home) {
            const passwd* pw = getpwuid(getuid());
            home = pw ? pw->pw_dir : "";
        }
        base = std::string(home ? home : "") + homeFallback;
    }
    if (!base.empty() && base.back() == '/')
        base.pop_back();
    return base;
}

} // namespace

std::string UserConfigDir()
{
    return XdgFolder("XDG_CONFIG_HOME", "/.config") + "/orvex/";
}

std::string UserCacheDir()
{
    const std::string base = XdgFolder("XDG_CACHE_HOME", "/.cache");
    // A relative HOME such as "u" arrives here as "u/.cache" and is refused.
    if (base.empty() || base.front() != '/')
        return {};
    return base + "/orvex/";
}

} // namespace platform
