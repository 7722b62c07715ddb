// Where the application's profile lives.
#include "controls/combos/app_profile.h"

#include "platform/program_paths.h"

namespace {

// The string is built on the first call, so a path set or read before main runs still finds it
// ready.
std::string& AppProfileOverride()
{
    static std::string path;
    return path;
}

} // namespace

std::string GetAppProfilePath()
{
    if (!AppProfileOverride().empty())
        return AppProfileOverride();
    return platform::UserConfigDir() + "profile.ini";
}

void SetAppProfilePath(const std::string& path)
{
    AppProfileOverride() = path;
}
