/*
 * Reads the tile settings from two ini files and builds tile addresses from the template they
 * give. ReadTileSettings looks up each key through SettingOf, and NumberSetting replaces unusable
 * numbers with defaults. TileUrl fills in the template and lets a server name in only after
 * IsSafeHost accepts it.
 */
#include "components/libmapview/tiles/tile_settings.h"

#include "platform/ini_profile.h"
#include "platform/program_paths.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>

namespace mapview {

namespace {

constexpr const char* kTileSection = "Tiles";

// The key's value in the first file that has it.
std::optional<std::string> SettingOf(const std::string& key, const std::string& userFile,
                                     const std::string& programFile)
{
    // The user's file comes first, so its value wins. The search ends at the first match: a bad
    // number there leads to the built-in default, not to the program file's value.
    for (const std::string* file : {&userFile, &programFile}) {
        if (file->empty())
            continue;
        for (const auto& [name, value] : platform::ProfileGetSection(kTileSection, *file))
            if (name.size() == key.size() && std::equal(name.begin(), name.end(), key.begin(), [](char a, char b) {
                    // Keys match without regard to case. The cast to unsigned char is needed
                    // because tolower is undefined for negative values.
                    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
                }))
                return value;
    }
    return std::nullopt;
}

// A value out of range gives the fallback and is not clamped: CacheMB=0 yields 256, not 1. Text
// after the digits, as in "12x", gives the fallback too.
int NumberSetting(const std::optional<std::string>& text, int fallback, int low, int high)
{
    if (!text || text->empty())
        return fallback;
    char* end = nullptr;
    const long v = std::strtol(text->c_str(), &end, 10);
    if (*end != '\0' || v < low || v > high)
        return fallback;
    return static_cast<int>(v);
}

bool IsHostLabelChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

bool IsIpv6Char(char c)
{
    return (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || (c >= '0' && c <= '9') || c == ':' || c == '.';
}

// `name` must not be empty, or the search would match for ever. Inserted text is skipped, so a
// value containing the name is not replaced again.
void ReplaceAll(std::string& text, std::string_view name, const std::string& value)
{
    size_t pos = 0;
    while ((pos = text.find(name, pos)) != std::string::npos) {
        text.replace(pos, name.size(), value);
        pos += value.size();
    }
}

} // namespace

TileSettings ReadTileSettings(const std::string& programDir, const std::string& userConfigDir)
{
    const std::string programFile = programDir.empty() ? std::string() : programDir + "Map/map.ini";
    const std::string userFile = userConfigDir.empty() ? std::string() : userConfigDir + "Map/map.ini";
    TileSettings s;
    s.urlTemplate = SettingOf("Url", userFile, programFile).value_or(std::string());
    // Widened to 64 bits before the shift: 65536 MB is 2^36 bytes, too many for an int.
    s.cacheBytes = static_cast<uint64_t>(NumberSetting(SettingOf("CacheMB", userFile, programFile), 256, 1, 65536))
                   << 20;
    s.timeoutMs = NumberSetting(SettingOf("TimeoutMs", userFile, programFile), 10000, 100, 120000);
    s.retryMs = NumberSetting(SettingOf("RetryMs", userFile, programFile), 15000, 100, 3600000);
    s.workers = NumberSetting(SettingOf("Workers", userFile, programFile), 4, 1, 16);
    return s;
}

std::string TileCacheFolder()
{
    const std::string cache = platform::UserCacheDir();
    return cache.empty() ? std::string() : cache + "tiles/";
}

bool IsSafeHost(std::string_view host)
{
    if (host.empty() || host.size() > 253)
        return false;
    if (host.front() == '[') {
        // The shortest bracketed address is "[::]", four characters.
        if (host.size() < 4 || host.back() != ']')
            return false;
        host = host.substr(1, host.size() - 2);
        return host.find(':') != std::string_view::npos && std::all_of(host.begin(), host.end(), IsIpv6Char);
    }
    if (host.find(':') != std::string_view::npos)
        return std::all_of(host.begin(), host.end(), IsIpv6Char) &&
               std::count(host.begin(), host.end(), ':') >= 2;
    return host.front() != '-' && host.front() != '.' && std::all_of(host.begin(), host.end(), IsHostLabelChar);
}

std::string TileUrl(const std::string& urlTemplate, const std::string& server, int port, int mapType, TileId tile)
{
    if (urlTemplate.empty())
        return {};
    std::string url = urlTemplate;
    if (url.find("{server}") != std::string::npos) {
        // The check matters only when the template names the server; a template with a fixed host
        // works with an empty one.
        if (!IsSafeHost(server))
            return {};
        // Without brackets the colons would be read as the start of a port: "::1" becomes "[::1]".
        const bool bareIpv6 = server.front() != '[' && server.find(':') != std::string::npos;
        ReplaceAll(url, "{server}", bareIpv6 ? "[" + server + "]" : server);
    }
    if (url.find("{port}") != std::string::npos) {
        if (port < 1 || port > 65535)
            return {};
        ReplaceAll(url, "{port}", std::to_string(port));
    }
    ReplaceAll(url, "{type}", std::to_string(mapType));
    ReplaceAll(url, "{z}", std::to_string(tile.z));
    ReplaceAll(url, "{x}", std::to_string(tile.x));
    ReplaceAll(url, "{y}", std::to_string(tile.y));
    return url;
}

} // namespace mapview
