/*
 * Looks up integer settings, the short overload handing the default path to the full one.
 */
#include "libmedialink/medialink_config.h"

#include "platform/ini_profile.h"
#include "platform/program_paths.h"

std::string MediaLinkConfigPath()
{
    // The function's own address identifies the library's module; the path is built once.
    static const std::string path =
        platform::ModuleDirOf(reinterpret_cast<const void*>(&MediaLinkConfigPath)) + "libmedialink.ini";
    return path;
}

int MediaLinkConfigInt(const std::string& path, const char* key, int defaultValue)
{
    return platform::ProfileGetInt("CONFIG", key, defaultValue, path);
}

int MediaLinkConfigInt(const char* key, int defaultValue)
{
    return MediaLinkConfigInt(MediaLinkConfigPath(), key, defaultValue);
}
